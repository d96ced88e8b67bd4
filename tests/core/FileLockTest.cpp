// The database's lock file between two programs: another process opens the file through
// db::Connection::open (DbHolder), as a second window of the program does.
#include "core/db/FileLock.h"
#include "core/db/Connection.h"
#include "support/DbHolder.h"
#include "support/TempDb.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vf;
using vf::db::FileLock;

namespace {

FileLock::Status exclusive(const QString& dbPath)
{
    return FileLock::acquire(db::lockFileOf(dbPath), FileLock::Mode::Exclusive).status();
}

} // namespace

TEST(FileLock, AnotherProgramOnTheFileKeepsItFromBeingTakenExclusive)
{
    test::TempDb db;
    // This program's own connections share the lock.
    {
        auto second = db::Connection::open(db.path(), db::OpenOptions { db.key });
        EXPECT_EQ(exclusive(db.path()), FileLock::Status::Held);
    }
    {
        test::DbHolder other(db.path(), db.key);
        ASSERT_TRUE(other.opened()) << other.error().toStdString();
        EXPECT_EQ(exclusive(db.path()), FileLock::Status::InUse);
        db.connection.reset(); // closing ours changes nothing
        EXPECT_EQ(exclusive(db.path()), FileLock::Status::InUse);
    }
    // Gone (it could have been killed: the kernel drops its lock with it).
    EXPECT_EQ(exclusive(db.path()), FileLock::Status::Held);
}

TEST(FileLock, WhileTheFileIsHeldExclusiveAnotherProgramCannotOpenIt)
{
    test::TempDb db;
    FileLock mine = FileLock::acquire(db::lockFileOf(db.path()), FileLock::Mode::Exclusive);
    ASSERT_TRUE(mine.held());
    // This program still opens it (the operation that holds it does so).
    EXPECT_NO_THROW(db.reopen());
    {
        test::DbHolder other(db.path(), db.key);
        EXPECT_FALSE(other.opened());
        EXPECT_TRUE(other.error().startsWith(QStringLiteral("Otra ventana o computadora está compactando")))
            << other.error().toStdString();
    }
    // Released, the hold goes back to shared: another program opens it, and an exclusive
    // request of ours is refused again.
    mine.release();
    test::DbHolder other(db.path(), db.key);
    EXPECT_TRUE(other.opened()) << other.error().toStdString();
    EXPECT_EQ(exclusive(db.path()), FileLock::Status::InUse);
}

TEST(FileLock, LockFilesOfGoneCopiesAreRemovedOnlyWhenNobodyHoldsThem)
{
    QTemporaryDir dir;
    const QString copia = dir.filePath(QStringLiteral("copia.db"));
    {
        FileLock held = FileLock::acquire(db::lockFileOf(copia), FileLock::Mode::Shared);
        ASSERT_TRUE(held.held());
        db::removeLockFile(copia);
        EXPECT_TRUE(QFile::exists(db::lockFileOf(copia)));
    }
    db::removeLockFile(copia);
    EXPECT_FALSE(QFile::exists(db::lockFileOf(copia)));
    EXPECT_FALSE(db::onNetworkShare(copia));
}
