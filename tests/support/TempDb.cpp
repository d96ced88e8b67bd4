/*
 * Creates a test's encrypted database and reopens it with the same key and cache.
 */
#include "support/TempDb.h"

namespace vf::test {

TempDb::TempDb(const QString& k)
    : key(k)
{
    db::OpenOptions o;
    o.key = key;
    o.cacheMb = 16;
    connection = db::Connection::create(path(), o);
}

void TempDb::reopen()
{
    // Drops the old connection before another opens the file.
    connection.reset();
    db::OpenOptions o;
    o.key = key;
    o.cacheMb = 16;
    connection = db::Connection::open(path(), o);
}

} // namespace vf::test
