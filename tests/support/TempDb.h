#pragma once

#include "core/db/Connection.h"

#include <QTemporaryDir>

#include <memory>

namespace vf::test {

// A new encrypted database in a temporary folder, for one test.
class TempDb {
public:
    explicit TempDb(const QString& key = QStringLiteral("12345678"));
    db::Connection& conn() { return *connection; }
    QString path() const { return dir.filePath(QStringLiteral("base.db")); }
    // Closes and opens the file again (same key).
    void reopen();

    QTemporaryDir dir;
    QString key;
    std::unique_ptr<db::Connection> connection;
};

} // namespace vf::test
