/*
 * Runs the database layer against real files in temporary directories, from opening and locking
 * through transactions, recordsets, schema changes and restricted user SQL to OLE date conversion.
 * Most tests take a test::TempDb, which supplies an open connection with its path and key, and
 * many call makePens for a parent and child table with a cascading relation. Failures are read
 * from the DbError that is thrown, by category, number or Spanish description. The default cache
 * size, the default page size and the TZ variable belong to the whole process, so a test that
 * changes one puts it back before it ends. Tests that need a file closed, replaced or locked reset
 * or add connections in a fixed order, and that order is part of what they check.
 */
#include "core/db/Connection.h"
#include "core/db/OleDate.h"
#include "core/format/VbFormat.h"
#include "core/startup/InstallSettings.h"
#include "support/TempDb.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>

using namespace vf;
using namespace vf::db;

namespace {

// The column order matters to callers, because insertRow and the numeric Recordset indexes go by
// position: in detalle_rodeos, 0 is id_det, 1 id_rodeo, 2 cabezas, 3 kg_cab, 4 fecha and 5 activo.
// A new column belongs at the end, or those tests read the wrong field.
void makePens(Connection& c)
{
    c.executeScript(QStringLiteral(
        "CREATE TABLE rodeos (id VARCHAR(50) PRIMARY KEY, descripcion VARCHAR(255) COLLATE NOCASE, cabezas INTEGER);"
        "CREATE TABLE detalle_rodeos (id_det INTEGER PRIMARY KEY AUTOINCREMENT, id_rodeo VARCHAR(50) "
        "REFERENCES rodeos(id) ON DELETE CASCADE ON UPDATE CASCADE, cabezas INTEGER, kg_cab DOUBLE, "
        "fecha DATETIME, activo YESNO NOT NULL DEFAULT 0);"));
}

} // namespace

TEST(DbOpen, MissingFileIsAnErrorAndCreatesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nada.db"));
    try {
        // The key is irrelevant here: with no file at the path, the error has to be about the file
        // and not about the key.
        Connection::open(path, OpenOptions { QStringLiteral("x") });
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.category(), ErrorCategory::FileMissing);
    }
    // SQLite's plain open call creates a file that does not exist, so the absence of one
    // afterwards is checked separately from the error.
    EXPECT_FALSE(QFile::exists(path));
}

// A backup closes the file under the connection and opens it again: whoever holds the
// connection keeps a working one, with the Jet dialect, and sees what the file holds now.
TEST(DbOpen, ClosedAndReopenedInPlace)
{
    test::TempDb t;
    Connection& c = t.conn();
    makePens(c);
    c.execute(QStringLiteral("INSERT INTO rodeos VALUES ('1', 'Uno', 10)"));
    // The Connection object survives closeFile, so the reference c stays valid; a query in this
    // state throws DbError.
    c.closeFile();
    EXPECT_FALSE(c.isOpen());
    EXPECT_THROW(c.query(QStringLiteral("SELECT * FROM rodeos")), DbError);
    {
        // This second connection lives only for the block, so its row is committed and its handle
        // closed before c reopens the file.
        auto other = Connection::open(t.path(), OpenOptions { t.key });
        other->execute(QStringLiteral("INSERT INTO rodeos VALUES ('2', 'Dos', 20)"));
    }
    c.reopen();
    EXPECT_TRUE(c.isOpen());
    // The asterisks are Jet wildcards. Both 'Uno' and 'Dos' contain an o, which gives 2; SQLite's
    // own LIKE would look for literal asterisks and count 0. The result therefore shows that the
    // reopened connection has both the dialect and the row added by the other one.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM rodeos WHERE descripcion Like '*o*'")).toInt(), 2);
    QFile::remove(t.path());
    c.closeFile();
    EXPECT_THROW(c.reopen(), DbError) << "the file is gone";
}

// An archived copy opened and left: the same object moves to the other file and back; a file
// that does not open leaves it where it was.
TEST(DbOpen, ReopenedOnAnotherFile)
{
    test::TempDb t;
    test::TempDb copia;
    Connection& c = t.conn();
    makePens(c);
    makePens(copia.conn());
    copia.conn().execute(QStringLiteral("INSERT INTO rodeos VALUES ('9', 'Copia', 1)"));
    // Only the connection goes. The TempDb itself stays in scope, so the file is still on disk for
    // c to move to.
    copia.connection.reset();
    // The counter has to rise by one for the reopen that succeeds and stay at that value after the
    // one that throws.
    const quint64 antes = c.openings();

    c.reopen(copia.path());
    EXPECT_EQ(c.path(), copia.path());
    EXPECT_EQ(c.openings(), antes + 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM rodeos WHERE descripcion Like 'Cop*'")).toInt(), 1);

    // A failed reopen must leave the connection usable, so the open state, the path and the
    // counter are compared with their values before the call.
    EXPECT_THROW(c.reopen(t.dir.filePath(QStringLiteral("no_existe.db"))), DbError);
    EXPECT_TRUE(c.isOpen());
    EXPECT_EQ(c.path(), copia.path());
    EXPECT_EQ(c.openings(), antes + 1);

    c.reopen(t.path());
    // The row '9' exists only in the copy, so a count of 0 shows that c is back on its first file,
    // where makePens left the table empty.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM rodeos")).toInt(), 0);
}

TEST(DbOpen, WrongKeyAndNonDatabaseAreNotADatabase)
{
    test::TempDb t(QStringLiteral("clave-buena"));
    makePens(t.conn());
    // Closing the first connection makes the attempts below work on the file alone, with nothing
    // else holding it open.
    t.connection.reset();
    for (const QString& key : { QStringLiteral("clave-mala"), QString() }) {
        try {
            Connection::open(t.path(), OpenOptions { key });
            FAIL() << "opened with " << key.toStdString();
        } catch (const DbError& e) {
            EXPECT_EQ(e.category(), ErrorCategory::NotADatabase);
        }
    }
    // The junk fills 4096 bytes so that the file has a plausible size for a database and has to be
    // rejected for its content. Its size is compared again later to show that the failed open did
    // not extend or truncate it.
    QFile junk(t.dir.filePath(QStringLiteral("junk.db")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    try {
        Connection::open(junk.fileName(), OpenOptions { QStringLiteral("k") });
        FAIL() << "opened a file that is not a database";
    } catch (const DbError& e) {
        EXPECT_EQ(e.category(), ErrorCategory::NotADatabase);
    }
    EXPECT_EQ(QFileInfo(junk.fileName()).size(), 4096) << "left as it was";
    // The right key still opens the file, so the refused attempts above left it intact.
    EXPECT_NO_THROW(Connection::open(t.path(), OpenOptions { QStringLiteral("clave-buena") }));
}

TEST(DbOpen, WriteProtectedFileIsRefused)
{
    test::TempDb t;
    makePens(t.conn());
    t.connection.reset();
    // The permissions are kept because they must be put back on both ways out: the skip for root,
    // to whom the read-only mode does not apply, and the normal end.
    const auto perms = QFile::permissions(t.path());
    QFile::setPermissions(t.path(), QFileDevice::ReadOwner);
    if (QFileInfo(t.path()).isWritable()) { // running as root
        QFile::setPermissions(t.path(), perms);
        GTEST_SKIP();
    }
    try {
        Connection::open(t.path(), OpenOptions { t.key });
        // ADD_FAILURE records the failure and carries on, whereas FAIL would return from the test
        // at once and leave the file without its write permission.
        ADD_FAILURE() << "opened a write-protected file";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), 8); // SQLITE_READONLY
        EXPECT_TRUE(e.description().contains(QStringLiteral("solo lectura")));
    }
    QFile::setPermissions(t.path(), perms);
    EXPECT_NO_THROW(Connection::open(t.path(), OpenOptions { t.key }));
}

TEST(DbOpen, FileLockedByAnotherConnectionIsBusyNotAWrongKey)
{
    test::TempDb t(QStringLiteral("clave"));
    makePens(t.conn());
    // The exclusive transaction holds the file while another connection tries to open it. A file
    // that cannot be read because of a lock must be reported as Busy; taking it for a wrong key
    // would mislead the user.
    t.conn().executeNative(QStringLiteral("BEGIN EXCLUSIVE"));
    t.conn().executeNative(QStringLiteral("INSERT INTO rodeos (id) VALUES ('1')"));
    OpenOptions o { QStringLiteral("clave") };
    // A short time-out keeps the test quick, since the lock is not released until after the
    // attempt has failed.
    o.busyTimeoutMs = 50;
    try {
        Connection::open(t.path(), o);
        FAIL() << "opened a locked file";
    } catch (const DbError& e) {
        EXPECT_EQ(e.category(), ErrorCategory::Busy);
    }
    t.conn().executeNative(QStringLiteral("COMMIT"));
    // The same options succeed once the lock is gone, which confirms that the key was right from
    // the start.
    EXPECT_NO_THROW(Connection::open(t.path(), o));
}

TEST(DbOpen, MissingTableIsMissingObject)
{
    test::TempDb t;
    try {
        t.conn().query(QStringLiteral("SELECT * FROM mi_empresa"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.category(), ErrorCategory::MissingObject);
        EXPECT_NE(e.number(), 0);
    }
    try {
        // insertRow is given values without column names, so it reaches the missing table by
        // another way than a plain query; the error category must be the same.
        t.conn().insertRow(QStringLiteral("mi_empresa"), { QStringLiteral("Velmor") });
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.category(), ErrorCategory::MissingObject);
    }
}

TEST(DbOpen, PageCacheFromTheInstallationSettings)
{
    test::TempDb t;
    t.connection.reset();
    // Opens a new connection at each call, because the cache size is fixed by the options and the
    // defaults in force when the file is opened.
    const auto cacheKb = [&](const OpenOptions& o) {
        return Connection::open(t.path(), o)->queryNative(QStringLiteral("PRAGMA cache_size")).at(0, 0).toInt();
    };
    // SQLite reads a negative cache_size as KiB instead of pages: -256 * 1024 is -262144, that is
    // 256 MB. This relies on the default being untouched when the test starts.
    EXPECT_EQ(cacheKb(OpenOptions { t.key }), -256 * 1024);

    QTemporaryDir folder;
    QFile ini(folder.filePath(QStringLiteral("instalacion.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Base]\nClave=12345678\nCache_MB=64\n\n[Soporte]\nContacto=x\n");
    ini.close();
    // Loading the settings also changes the process-wide default, which is why the same options as
    // before now give 64 MB.
    const auto s = startup::InstallSettings::load(folder.path());
    EXPECT_EQ(s.cacheMb, 64);
    EXPECT_EQ(cacheKb(OpenOptions { t.key }), -64 * 1024);
    // A size set in the options wins over the installation's default: 16 MB here, although the
    // default is 64 at this point.
    OpenOptions small { t.key };
    small.cacheMb = 16;
    EXPECT_EQ(cacheKb(small), -16 * 1024);
    // Both defaults are restored, not just the cache. The settings file above names no
    // Tamano_Pagina, and loading such a file can set the default page size to the old one, as
    // PageSizeFromTheInstallationSettings checks.
    setDefaultCacheMb(256);
    setDefaultPageSize(kNewPageSize);
}

// Whatever size the installation names, a file of 1 KB pages (an older installation's, an old
// backup) and one of 4 KB both open, read and write; a wrong key is still refused.
TEST(DbOpen, FilesOfEitherPageSizeOpen)
{
    QTemporaryDir dir;
    const QString key = QStringLiteral("12345678");
    // Each file is named after its page size and gets one row, so the loops below can find it by
    // number and start from a known count.
    for (const int size : { kOldPageSize, kNewPageSize }) {
        OpenOptions o { key };
        o.pageSize = size;
        auto c = Connection::create(dir.filePath(QString::number(size)), o);
        c->executeNative(QStringLiteral("CREATE TABLE t (a INTEGER)"));
        c->executeNative(QStringLiteral("INSERT INTO t VALUES (?)"), { size });
    }
    // With no size in the options, create falls back on the default, which is expected to be
    // kNewPageSize on entry.
    EXPECT_EQ(Connection::create(dir.filePath(QStringLiteral("nueva")), OpenOptions { key })->pageSize(), kNewPageSize);
    for (const int installation : { kOldPageSize, kNewPageSize }) {
        // The default is moved to each size in turn so that two of the four combinations open a
        // file whose pages differ from it.
        setDefaultPageSize(installation);
        for (const int size : { kOldPageSize, kNewPageSize }) {
            SCOPED_TRACE(std::to_string(installation) + " " + std::to_string(size));
            auto c = Connection::open(dir.filePath(QString::number(size)), OpenOptions { key });
            EXPECT_EQ(c->pageSize(), size);
            c->executeNative(QStringLiteral("INSERT INTO t VALUES (?)"), { installation });
            // reopen has to find the file's real page size again, just as the first open did, and
            // keep the row just written.
            c->reopen();
            EXPECT_EQ(c->pageSize(), size);
            // Each file begins with one row and gains one per installation value: 1 + 1 = 2 in the
            // first pass and 3 in the second.
            EXPECT_EQ(c->queryNative(QStringLiteral("SELECT count(*) FROM t")).at(0, 0).toInt(),
                installation == kOldPageSize ? 2 : 3);
            try {
                Connection::open(dir.filePath(QString::number(size)), OpenOptions { QStringLiteral("otra") });
                ADD_FAILURE() << "a wrong key opened the file";
            } catch (const DbError& e) {
                EXPECT_EQ(e.category(), ErrorCategory::NotADatabase);
            }
        }
    }
    // The loop ends on kNewPageSize already, but an explicit reset keeps later tests independent
    // of the order of the sizes above.
    setDefaultPageSize(kNewPageSize);
}

// The installation's page size: a new installation's files have 4 KB pages; one whose
// settings predate the setting has 1 KB files. Either is written into the file.
TEST(DbOpen, PageSizeFromTheInstallationSettings)
{
    struct Case {
        const char* name;
        const char* file; // null: no file yet
        int expected;
    };
    // The settings map to a size as follows: no file gives the new size, a file without
    // Tamano_Pagina the old one, 4096 and 1024 their own, and an unsupported value such as 3000
    // the new one.
    for (const Case& k : std::vector<Case> {
             { "a new installation", nullptr, kNewPageSize },
             { "an installation from before", "[Base]\nClave=12345678\n", kOldPageSize },
             { "a compacted one", "[Base]\nClave=12345678\nTamano_Pagina=4096\n", kNewPageSize },
             { "an old one", "[Base]\nClave=12345678\nTamano_Pagina=1024\n", kOldPageSize },
             { "a size that is neither", "[Base]\nClave=12345678\nTamano_Pagina=3000\n", kNewPageSize },
         }) {
        SCOPED_TRACE(k.name);
        QTemporaryDir folder;
        // The QFile is destroyed at the end of this block, which flushes and closes it before load
        // reads the settings.
        if (k.file) {
            QFile ini(folder.filePath(QStringLiteral("instalacion.ini")));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(k.file);
        }
        // The default starts at the opposite of the expected size, so the check on defaultPageSize
        // can pass only if load really sets it.
        setDefaultPageSize(k.expected == kOldPageSize ? kNewPageSize : kOldPageSize);
        const auto s = startup::InstallSettings::load(folder.path());
        // Three things must agree: the value returned, the process-wide default, and a second
        // load, which reads whatever the first one left in the folder.
        EXPECT_EQ(s.pageSize, k.expected);
        EXPECT_EQ(defaultPageSize(), k.expected);
        EXPECT_EQ(startup::InstallSettings::load(folder.path()).pageSize, k.expected); // as written
    }
    setDefaultPageSize(kNewPageSize);
}

TEST(DbRelations, DeletingAPenCascadesToItsBatches)
{
    test::TempDb t;
    auto& c = t.conn();
    makePens(c);
    c.execute(
        QStringLiteral("INSERT INTO rodeos VALUES (?, ?, ?)"), { QStringLiteral("1"), QStringLiteral("Corral 1"), 10 });
    c.execute(QStringLiteral("INSERT INTO detalle_rodeos (id_rodeo, cabezas) VALUES ('1', 10)"));
    c.execute(QStringLiteral("DELETE FROM rodeos WHERE id = ?"), { QStringLiteral("1") });
    // The child row was never deleted directly. SQLite leaves foreign keys off by default, so a
    // count of 0 also shows that they are enforced on this connection.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM detalle_rodeos")).toInt(), 0);
}

TEST(DbTransactions, NestedRollbackUndoesOnlyTheInnerWork)
{
    test::TempDb t;
    auto& c = t.conn();
    makePens(c);
    {
        // The first guard opens the transaction and the second, on the same connection, sets a
        // savepoint inside it, so the depth goes 1, 2 and back to 1. A guard destroyed without
        // commit undoes its own level only.
        Transaction outer(c);
        c.execute(QStringLiteral("INSERT INTO rodeos (id) VALUES ('1')"));
        {
            Transaction inner(c);
            EXPECT_EQ(c.transactionDepth(), 2);
            c.execute(QStringLiteral("INSERT INTO rodeos (id) VALUES ('2')"));
        } // not committed: back to the savepoint
        EXPECT_EQ(c.transactionDepth(), 1);
        outer.commit();
    }
    // Row '1' was committed by the outer guard and row '2' went with the inner one, which leaves
    // 1.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM rodeos")).toInt(), 1);

    // A failing statement in a transaction: the guard rolls everything back.
    try {
        // Row '3' goes in before the duplicate '1' throws, so commit is not reached. The guard is
        // destroyed while the exception unwinds, before the catch block runs, and row '3' must
        // vanish too: the count stays 1 and the depth returns to 0.
        Transaction tr(c);
        c.execute(QStringLiteral("INSERT INTO rodeos (id) VALUES ('3')"));
        c.execute(QStringLiteral("INSERT INTO rodeos (id) VALUES ('1')")); // duplicate key
        tr.commit();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.category(), ErrorCategory::Constraint);
    }
    EXPECT_EQ(c.transactionDepth(), 0);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM rodeos")).toInt(), 1);
}

TEST(DbRecordset, PositionalInsertAndUpdateFollowColumnOrder)
{
    test::TempDb t;
    auto& c = t.conn();
    makePens(c);
    c.insertRow(QStringLiteral("rodeos"), { QStringLiteral("7"), QStringLiteral("Siete"), 30 });
    const QDate d(2024, 5, 1);
    // The empty QVariant in the key's place becomes NULL, for which SQLite generates the id. Five
    // values for six columns leave activo to its default, so a shorter list is valid input.
    const qint64 id = c.insertRow(QStringLiteral("detalle_rodeos"), { QVariant(), QStringLiteral("7"), 12, 300.5, d });
    EXPECT_EQ(id, 1);

    Recordset rs
        = c.openTable(QStringLiteral("detalle_rodeos"), QStringLiteral("WHERE id_rodeo = ?"), { QStringLiteral("7") });
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs[0].toInt(), 1);
    EXPECT_DOUBLE_EQ(rs[3].toDouble(), 300.5);
    EXPECT_EQ(rs[4].toDate(), d);
    // The date comes back both as a QDate and as text in day/month/year order.
    EXPECT_EQ(rs[4].toString(), QStringLiteral("01/05/2024"));
    EXPECT_FALSE(rs[5].toBool()); // default of yes/no

    // The order is edit, set, update. A field can be named by position or by name within the same
    // edit, and the snapshot shows the new value after update without running the query again.
    rs.edit();
    rs.set(2, 15);
    rs.set(QStringLiteral("activo"), true);
    rs.update();
    EXPECT_EQ(rs[2].toInt(), 15);
    // True is stored as -1, the Jet convention, and not as 1; SQL that compares a yes/no column
    // with 1 would miss these rows.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT activo FROM detalle_rodeos")).toInt(), -1);

    // After addNew, update inserts the row, returns its generated id and leaves the recordset on
    // it, so rs[0] below is the new key. Fields that were not set are left out.
    rs.addNew();
    rs.set(1, QStringLiteral("7"));
    rs.set(2, 3);
    const qint64 id2 = rs.update();
    EXPECT_EQ(id2, 2);
    EXPECT_EQ(rs.rowCount(), 2);
    EXPECT_EQ(rs[0].toInt(), 2); // the generated key shows in the snapshot

    // Returns to the row with id 1, since the current row is still the one just added; deleting
    // without this would remove id 2.
    rs.moveFirst();
    rs.deleteCurrent();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM detalle_rodeos")).toInt(), 1);
    // AUTOINCREMENT: a deleted id is never reused.
    EXPECT_EQ(c.insertRow(QStringLiteral("detalle_rodeos"), { QVariant(), QStringLiteral("7") }), 3);
}

TEST(DbRecordset, NamesHoldingQuotesStillReachTheirTable)
{
    test::TempDb t;
    auto& c = t.conn();
    // Inside a quoted SQL identifier a doubled quote stands for one quote, so the table is really
    // called pen "A" and its column a"b. The C++ calls take these plain names, and the layer has
    // to double the quotes itself.
    c.executeNative(QStringLiteral(R"(CREATE TABLE "pen ""A""" (id INTEGER PRIMARY KEY, "a""b" VARCHAR(20)))"));
    const QString table = QStringLiteral(R"(pen "A")");
    c.insertRow(table, { 1, QStringLiteral("uno") });
    Recordset rs = c.openTable(table);
    ASSERT_EQ(rs.rowCount(), 1);
    // Insert, update and delete each build their own SQL from the table name, so the three are
    // exercised in turn.
    rs.edit();
    rs.set(QStringLiteral(R"(a"b)"), QStringLiteral("dos"));
    rs.update();
    EXPECT_EQ(
        c.queryNative(QStringLiteral(R"(SELECT "a""b" FROM "pen ""A""")")).at(0, 0).toString(), QStringLiteral("dos"));
    rs.deleteCurrent();
    EXPECT_TRUE(c.queryNative(QStringLiteral(R"(SELECT * FROM "pen ""A""")")).isEmpty());
}

// Each Qt type lands as the SQLite type the Jet columns expect.
TEST(DbBinding, ValuesBindByTheirType)
{
    test::TempDb t;
    auto& c = t.conn();
    const QDate d(2024, 3, 15);
    // The dates are OLE day numbers: 15 March 2024 is day 45366, six in the morning adds 6/24 =
    // 0.25, and 18:00 alone is 0.75. True becomes -1, a char is stored as a letter and not as its
    // code, and the text "12" stays text.
    const struct {
        QVariant value;
        const char* type;
        const char* text;
    } cases[] = {
        { QVariant(), "null", "" },
        { nullValue(), "null", "" },
        { true, "integer", "-1" },
        { false, "integer", "0" },
        { QVariant::fromValue(quint16(7)), "integer", "7" },
        { 2.5f, "real", "2.5" },
        { d, "real", "45366.0" },
        { QDateTime(d, QTime(6, 0)), "real", "45366.25" },
        { QTime(18, 0), "real", "0.75" },
        { QByteArray("ab"), "blob", "ab" },
        { QVariant::fromValue('A'), "text", "A" },
        { QChar(u'ñ'), "text", "ñ" },
        { QStringLiteral("12"), "text", "12" },
    };
    for (const auto& tc : cases) {
        // Both uses of ?1 refer to the same bound value: typeof shows the storage class SQLite
        // received and the cast shows its content. A new statement per case keeps earlier bindings
        // out.
        Statement st = c.prepareNative(QStringLiteral("SELECT typeof(?1), CAST(?1 AS TEXT)"));
        st.bind(1, tc.value);
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.columnText(0), QLatin1String(tc.type)) << tc.value.typeName();
        EXPECT_EQ(st.columnText(1), QString::fromUtf8(tc.text)) << tc.value.typeName();
    }
}

TEST(DbRecordset, EditingTheIntegerKeyFollowsTheRow)
{
    test::TempDb t;
    auto& c = t.conn();
    c.executeNative(QStringLiteral("CREATE TABLE corrales (id INTEGER PRIMARY KEY, nombre VARCHAR(50))"));
    c.insertRow(QStringLiteral("corrales"), { 1, QStringLiteral("Uno") });
    Recordset rs = c.openTable(QStringLiteral("corrales"));
    // An INTEGER PRIMARY KEY is SQLite's rowid itself, so changing id from 1 to 50 also changes
    // what identifies the row. The recordset has to use 50 from here on.
    rs.edit();
    rs.set(0, 50);
    rs.set(1, QStringLiteral("Cincuenta"));
    EXPECT_EQ(rs.update(), 50);
    EXPECT_EQ(rs[0].toInt(), 50);
    c.insertRow(QStringLiteral("corrales"), { 1, QStringLiteral("Otro uno") }); // takes the old id
    // A recordset that still held the old id would now overwrite 'Otro uno', the row that has
    // taken id 1, instead of the one at 50.
    rs.edit();
    rs.set(1, QStringLiteral("Medio"));
    rs.update();
    EXPECT_EQ(
        c.scalar(QStringLiteral("SELECT nombre FROM corrales WHERE id = 1")).toString(), QStringLiteral("Otro uno"));
    EXPECT_EQ(
        c.scalar(QStringLiteral("SELECT nombre FROM corrales WHERE id = 50")).toString(), QStringLiteral("Medio"));
    rs.deleteCurrent();
    // The delete must hit row 50 as well; the remaining row has to be the one with id 1.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM corrales")).toInt(), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT id FROM corrales")).toInt(), 1);
}

TEST(DbRecordset, FieldKindsFromDeclaredTypes)
{
    // The names that begin with LONG are the delicate ones: LONG alone is an integer, LONGTEXT and
    // LONGCHAR are text and LONGBINARY is a blob, so matching on the prefix would misfile three of
    // them. Case must not matter, and a column without a type is Unknown.
    const std::pair<const char*, FieldKind> cases[] = {
        { "INTEGER", FieldKind::Integer },
        { "SMALLINT", FieldKind::Integer },
        { "LONG", FieldKind::Integer },
        { "DOUBLE", FieldKind::Real },
        { "CURRENCY", FieldKind::Currency },
        { "DATETIME", FieldKind::Date },
        { "YESNO", FieldKind::YesNo },
        { "VARCHAR(50)", FieldKind::Text },
        { "LONGTEXT", FieldKind::Text },
        { "longtext", FieldKind::Text },
        { "LONGCHAR", FieldKind::Text },
        { "LONGBINARY", FieldKind::Blob },
        { "BLOB", FieldKind::Blob },
        { "", FieldKind::Unknown },
    };
    for (const auto& [type, kind] : cases)
        EXPECT_EQ(kindFromDeclaredType(type), kind) << type;

    test::TempDb t;
    t.conn().executeNative(QStringLiteral("CREATE TABLE notas (id INTEGER, texto LONGTEXT COLLATE NOCASE)"));
    // The text begins with digits on purpose: if the column were taken for a number, the rest of
    // the sentence could be lost.
    t.conn().insertRow(QStringLiteral("notas"), { 1, QStringLiteral("12 kilos de más") });
    const Recordset rs = t.conn().query(QStringLiteral("SELECT id, texto FROM notas"));
    EXPECT_EQ(rs.fieldKind(1), FieldKind::Text);
    EXPECT_EQ(rs[1].toString(), QStringLiteral("12 kilos de más"));
}

TEST(DbRecordset, FieldsOfATemporaryAreCopies)
{
    // A reference taken from a temporary recordset must not dangle once it is gone.
    static_assert(std::is_same_v<decltype(std::declval<Recordset>().at(0, 0)), Value>);
    static_assert(std::is_same_v<decltype(std::declval<Recordset>().row(0)), Row>);
    static_assert(std::is_same_v<decltype(std::declval<Recordset>()[0]), Value>);
    static_assert(std::is_same_v<decltype(std::declval<Recordset>().field(QString())), Value>);
    // On a named recordset the same call returns a reference, with no copy; only an expiring one
    // has to give its fields by value.
    static_assert(std::is_same_v<decltype(std::declval<const Recordset&>().at(0, 0)), const Value&>);

    test::TempDb t;
    makePens(t.conn());
    t.conn().execute(QStringLiteral("INSERT INTO rodeos (id, descripcion) VALUES ('7', 'Corral siete')"));
    const QString sql = QStringLiteral("SELECT id, descripcion FROM rodeos");
    // Binding a const reference to a returned value extends that value's life to the end of the
    // scope. The three recordsets are gone after their own lines, so the checks below hold only
    // because copies were returned.
    const Value& byName = t.conn().query(sql)[QStringLiteral("descripcion")];
    const Value& byPos = t.conn().query(sql).at(0, 0);
    const Row& row = t.conn().query(sql).row(0);
    EXPECT_EQ(byName.toString(), QStringLiteral("Corral siete"));
    EXPECT_EQ(byPos.toString(), QStringLiteral("7"));
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[1].toString(), QStringLiteral("Corral siete"));
}

// Rows share their recordset's blocks of fields: the rows of a temporary outlive it, and a copy
// (of a row or of the recordset) is its own, whatever each field holds.
TEST(DbRecordset, RowsOutliveTheirRecordsetAndCopiesAreTheirOwn)
{
    test::TempDb t;
    auto& c = t.conn();
    // The six columns cover an integer, a real, a short text, a long text, a blob and a NULL, so
    // that copying and destroying rows meets each of these.
    c.executeNative(
        QStringLiteral("CREATE TABLE v (i INTEGER, r DOUBLE, s VARCHAR(50), l LONGTEXT, b BLOB, n INTEGER)"));
    const QString longText = QStringLiteral("un texto más largo que el que cabe en el campo");
    // One transaction around the loop makes SQLite commit once instead of 5000 times.
    db::Transaction tx(c);
    for (int k = 0; k < 5000; ++k) // more than one block of fields
        c.executeNative(QStringLiteral("INSERT INTO v VALUES (?, ?, ?, ?, ?, NULL)"),
            { k, k + 0.5, QStringLiteral("ñandú %1").arg(k % 10), longText + QString::number(k),
                QByteArray("\0\1", 2) });
    tx.commit();
    const QString sql = QStringLiteral("SELECT * FROM v ORDER BY i");
    // Recomputes the expected fields from the row number, so a mixed-up block shows as a wrong
    // value: row 12 must hold 12, 12.5, "ñandú 2", the long text ending in 12, two bytes and NULL.
    // The blob is built with an explicit length because its first byte is zero.
    const auto check = [&](const Row& r, int k) {
        ASSERT_EQ(r.size(), 6u);
        EXPECT_EQ(r[0].toInt(), k);
        EXPECT_DOUBLE_EQ(r[1].toDouble(), k + 0.5);
        EXPECT_EQ(r[2].toString(), QStringLiteral("ñandú %1").arg(k % 10));
        EXPECT_EQ(r[3].toString(), longText + QString::number(k));
        EXPECT_EQ(r[4].variant().toByteArray(), QByteArray("\0\1", 2));
        EXPECT_TRUE(r[5].isNull());
    };
    int k = 0;
    // Before C++23 a range-for extends the life of what rows() returns but not of the temporary
    // recordset behind it. The rows therefore have to keep their blocks of fields alive by
    // themselves.
    for (const Row& r : c.query(sql).rows())
        check(r, k++);
    EXPECT_EQ(k, 5000);

    Recordset copy;
    Row first;
    {
        Recordset rs = c.query(sql);
        copy = rs;
        first = rs.row(4999);
        Row grown = rs.row(0);
        grown.push_back(Value(QVariant(true)));
        grown.resize(3);
        check(rs.row(0), 0); // growing or cutting a copy leaves the recordset's row as it was
        // std::move selects the overload for an expiring recordset, which returns the row by
        // value. It does not empty rs by itself.
        check(std::move(rs).row(1), 1);
    }
    // By now rs is destroyed, so first and copy must hold on to the data themselves.
    check(first, 4999);
    ASSERT_EQ(copy.rowCount(), 5000);
    check(copy.row(2500), 2500);
    const Value fromVariant(QVariant(QDate(2024, 5, 10)), FieldKind::Date);
    // Makes a second value from fromVariant; both must still give the date, so neither may take
    // the content away from the other.
    Value moved = Value(fromVariant);
    EXPECT_EQ(moved.variant(), QVariant(QDate(2024, 5, 10)));
    EXPECT_EQ(fromVariant.toDate(), QDate(2024, 5, 10));
}

TEST(DbSchema, RebuildKeepsRowsOrderAndRelations)
{
    test::TempDb t;
    auto& c = t.conn();
    makePens(c);
    // Dropping a table in SQLite drops its indexes as well, so this one has to be created again by
    // the rebuild of detalle_rodeos; it is looked up in sqlite_master below.
    c.execute(QStringLiteral("CREATE INDEX ix_det_rodeo ON detalle_rodeos(id_rodeo)"));
    c.execute(QStringLiteral("INSERT INTO rodeos (id) VALUES ('1')"));
    c.execute(QStringLiteral("INSERT INTO detalle_rodeos (id_rodeo, cabezas) VALUES ('1', 5)"));
    // Widen a column's type: the parent is rebuilt, the children must survive.
    c.rebuildTable(QStringLiteral("rodeos"),
        QStringLiteral("CREATE TABLE rodeos (id VARCHAR(255) PRIMARY KEY, descripcion LONGTEXT COLLATE NOCASE, "
                       "cabezas INTEGER)"));
    EXPECT_EQ(c.tableInfo(QStringLiteral("rodeos"))[1].declaredType, QStringLiteral("LONGTEXT"));
    // With foreign keys in force, dropping a parent table in SQLite first deletes its rows, which
    // would cascade into this child. The surviving row shows that the rebuild keeps the cascade
    // from firing.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM detalle_rodeos")).toInt(), 1);
    c.rebuildTable(QStringLiteral("detalle_rodeos"),
        QStringLiteral("CREATE TABLE detalle_rodeos (id_det INTEGER PRIMARY KEY AUTOINCREMENT, id_rodeo "
                       "VARCHAR(50) REFERENCES rodeos(id) ON DELETE CASCADE, cabezas INTEGER, kg_cab DOUBLE, "
                       "fecha DATETIME, activo YESNO NOT NULL DEFAULT 0, nueva INTEGER)"));
    // The new definition has one column more than the old, so the rows must be carried over
    // although the lists of columns differ.
    EXPECT_EQ(c.tableInfo(QStringLiteral("detalle_rodeos")).size(), 7u);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='ix_det_rodeo'")).toInt(), 1);
    // The relation must still point at the rebuilt rodeos, so deleting the parent's rows now does
    // empty the child.
    c.execute(QStringLiteral("DELETE FROM rodeos"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM detalle_rodeos")).toInt(), 0);

    c.begin();
    EXPECT_THROW(c.rebuildTable(QStringLiteral("rodeos"), QStringLiteral("CREATE TABLE rodeos (id TEXT)")), DbError);
    c.rollback();
}

TEST(DbSchema, ProbesAndExistence)
{
    test::TempDb t;
    auto& c = t.conn();
    makePens(c);
    EXPECT_TRUE(c.probe(QStringLiteral("SELECT cabezas FROM rodeos")));
    // probe answers false for a statement that cannot run, here because of an unknown column,
    // where query would throw.
    EXPECT_FALSE(c.probe(QStringLiteral("SELECT rfid FROM rodeos")));
    EXPECT_TRUE(c.tableExists(QStringLiteral("RODEOS")));
    EXPECT_FALSE(c.tableExists(QStringLiteral("pesadas")));
    // Looks the columns up before the table is altered, so the checks that follow would fail if an
    // earlier list were reused. Names match whatever their case.
    EXPECT_TRUE(c.columnExists(QStringLiteral("rodeos"), QStringLiteral("Cabezas")));
    c.execute(QStringLiteral("ALTER TABLE rodeos ADD COLUMN rfid VARCHAR(15)"));
    EXPECT_TRUE(c.columnExists(QStringLiteral("rodeos"), QStringLiteral("rfid")));
    // A schema statement that starts with blanks drops the cached columns too.
    c.executeNative(QStringLiteral("\n  ALTER TABLE rodeos ADD COLUMN peso DOUBLE"));
    EXPECT_TRUE(c.columnExists(QStringLiteral("rodeos"), QStringLiteral("peso")));
    // The five values follow id, descripcion, cabezas, rfid and peso. A column list from before
    // the last ALTER would have no place for 410.5.
    c.insertRow(QStringLiteral("rodeos"), { QStringLiteral("9"), QVariant(), QVariant(), QVariant(), 410.5 });
    EXPECT_DOUBLE_EQ(c.scalar(QStringLiteral("SELECT peso FROM rodeos WHERE id = '9'")).toDouble(), 410.5);
}

TEST(DbReadOnly, UserSqlCannotWrite)
{
    test::TempDb t;
    auto& c = t.conn();
    makePens(c);
    EXPECT_NO_THROW(c.queryReadOnly(QStringLiteral("SELECT count(*) FROM rodeos")));
    // The list goes beyond plain writes: dropping a table, setting a key and attaching another
    // file must be refused as well.
    for (const char* sql :
        { "DELETE FROM rodeos", "UPDATE rodeos SET cabezas=1", "INSERT INTO rodeos (id) VALUES ('x')",
            "DROP TABLE rodeos", "PRAGMA key='x'", "ATTACH DATABASE 'x.db' AS x" }) {
        EXPECT_THROW(c.queryReadOnly(QString::fromLatin1(sql)), DbError) << sql;
    }
    EXPECT_TRUE(c.tableExists(QStringLiteral("rodeos")));
}

// User SQL reads no credential and calls no function that writes or attaches files.
TEST(DbReadOnly, UserSqlReadsNoCredentialAndExportsNothing)
{
    test::TempDb t;
    auto& c = t.conn();
    c.executeScript(QStringLiteral("CREATE TABLE usuario (nick TEXT, clave TEXT); "
                                   "INSERT INTO usuario VALUES ('op', 'secreto'); "
                                   "CREATE TABLE mi_empresa (Empresa_Denominacion TEXT, Clave_Nube TEXT); "
                                   "INSERT INTO mi_empresa VALUES ('La Velmora', 'nube123')"));
    // The Jet operator & joins text and treats Null as empty, so 'x' & clave gives just "x" when
    // the column reads as Null. Any part of the stored value in the result would show that an
    // expression can reach it.
    const Recordset u = c.queryReadOnly(QStringLiteral("SELECT nick, clave, 'x' & clave FROM usuario"));
    EXPECT_EQ(u.at(0, 0).toString(), QStringLiteral("op"));
    EXPECT_TRUE(u.at(0, 1).isNull());
    EXPECT_EQ(u.at(0, 2).toString(), QStringLiteral("x"));
    // The column must be hidden however it is reached: by name, through an asterisk, and through a
    // table alias in the next check.
    EXPECT_TRUE(c.queryReadOnly(QStringLiteral("SELECT * FROM usuario")).at(0, 1).isNull());
    EXPECT_TRUE(c.queryReadOnly(QStringLiteral("SELECT m.Clave_Nube FROM mi_empresa m")).at(0, 0).isNull());
    // In the condition the column is Null too, and Null = 'secreto' is not true, so no row
    // matches. A count of 1 would let a user confirm a guess.
    EXPECT_EQ(
        c.queryReadOnly(QStringLiteral("SELECT count(*) FROM usuario WHERE clave = 'secreto'")).at(0, 0).toInt(), 0);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT clave FROM usuario")).toString(), QStringLiteral("secreto"))
        << "the program's own statements still read it";

    const QString copy = t.dir.filePath(QStringLiteral("copia.db"));
    // The last statement repeats the function in capitals, because SQL function names ignore case
    // and so must the refusal.
    for (const QString& sql : { QStringLiteral("SELECT sqlcipher_export('main')"),
             QStringLiteral("SELECT load_extension('/tmp/x.so')"), QStringLiteral("SELECT SQLCIPHER_EXPORT('x')") })
        EXPECT_THROW(c.queryReadOnly(sql), DbError) << sql.toStdString();
    EXPECT_FALSE(QFile::exists(copy));
}

// User SQL stops within its time limit, when the user cancels, and before it builds a huge
// value; the connection goes on working.
TEST(DbReadOnly, UserSqlBombsAreStopped)
{
    test::TempDb t;
    auto& c = t.conn();
    // The recursion has no end and count(*) would give its single row only after it, so the stop
    // has to work in the middle of a step and cannot wait for a row to arrive.
    const QString endless
        = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n");
    // Returns the text of the error that ended the query, or "not stopped" if it finished, so each
    // limit can be checked by its own message.
    const auto stopped = [&](const UserQueryLimits& limits, const QString& sql) -> QString {
        try {
            c.queryReadOnly(sql, {}, limits);
        } catch (const DbError& e) {
            return e.description();
        }
        return QStringLiteral("not stopped");
    };
    QElapsedTimer clock;
    clock.start();
    UserQueryLimits oneSecond;
    oneSecond.seconds = 1;
    EXPECT_EQ(stopped(oneSecond, endless), QStringLiteral("tiempo agotado"));
    // The limit is one second; the wider margin allows for a slow machine while still failing if
    // the limit is ignored.
    EXPECT_LT(clock.elapsed(), 5000);

    int asked = 0;
    UserQueryLimits cancel;
    // Answers false three times and true from the fourth on, so the query is cancelled only if the
    // callback is asked again and again while it runs.
    cancel.cancelled = [&asked] { return ++asked > 3; };
    EXPECT_EQ(stopped(cancel, endless), QStringLiteral("consulta cancelada"));

    // Default limits apply here. The message is left open and only the stop is required; the small
    // blob below shows that the function itself is allowed.
    EXPECT_NE(stopped({}, QStringLiteral("SELECT length(randomblob(1000000000))")), QStringLiteral("not stopped"));
    EXPECT_EQ(c.queryReadOnly(QStringLiteral("SELECT length(randomblob(1000))")).at(0, 0).toInt(), 1000);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT length(randomblob(100000000))")).toInt(), 100000000)
        << "the limits hold only while user SQL runs";
}

// The rows of user SQL are counted as they arrive: past the memory limit the query stops with
// the limit's message, whether its result is held whole or visited row by row.
TEST(DbReadOnly, UserSqlRowsStopAtTheMemoryLimit)
{
    test::TempDb t;
    auto& c = t.conn();
    // Produces 100 rows of 100000 bytes each, about 10 MB in total, so the limit is passed by the
    // sum and not by any single row.
    const QString rows = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                                        "SELECT i, randomblob(100000) FROM n");
    UserQueryLimits limits;
    limits.maxBytes = 1024 * 1024;
    try {
        c.queryReadOnly(rows, {}, limits);
        ADD_FAILURE() << "not stopped";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), 18);
        EXPECT_EQ(e.description(), resultTooLargeText(limits.maxBytes));
        EXPECT_TRUE(e.description().contains(QStringLiteral("1 MB"))) << e.description().toStdString();
    }
    // The visitor always returns true and so never ends the query itself; the exception can come
    // only from the limit.
    int visited = 0;
    EXPECT_THROW(c.readOnlyRows(rows, {}, limits, [&](const auto&, const Row&) { return ++visited > 0; }), DbError);
    // The limit is 1048576 bytes. Ten rows carry 1000000 and the eleventh brings 1100000, so no
    // more than 11 may be visited.
    EXPECT_LE(visited, 11);
    // Twenty megabytes hold the 10 MB result, so the same query now completes, and bytesRead must
    // count at least the 100 blobs.
    limits.maxBytes = 20 * 1024 * 1024;
    EXPECT_EQ(c.queryReadOnly(rows, {}, limits).rowCount(), 100);
    EXPECT_GE(c.queryReadOnly(rows, {}, limits).bytesRead(), 100 * 100000);
}

// A user statement read row by row may run others between its rows (a report's sub-queries):
// each has limits of its own, and the outer one's stop is in force again after them. The count
// of a statement's rows wraps it whole.
TEST(DbReadOnly, UserStatementsRunBetweenTheRowsOfAnother)
{
    test::TempDb t;
    auto& c = t.conn();
    const QString endless
        = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n");
    // The outer query is cancelled once its callback has been asked more than 50 times. If an
    // inner query left the outer one without its stop, the visitor would end it at 100000 rows and
    // the failure below would be recorded.
    int asked = 0;
    UserQueryLimits outer;
    outer.cancelled = [&asked] { return ++asked > 50; };
    int rows = 0;
    int inner = 0;
    try {
        c.readOnlyRows(endless, {}, outer, [&](const auto&, const Row& r) {
            // The comparison is evaluated before the addition, so inner grows by 1 for each
            // sub-query that gives a positive result. Since i starts at 1 each one does, and inner
            // must equal rows at the end.
            inner += c.queryReadOnly(QStringLiteral("SELECT ? + 1"), { r[0].toInt() }).at(0, 0).toInt() > 0;
            return ++rows < 100000;
        });
        ADD_FAILURE() << "not stopped after " << rows << " rows";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("consulta cancelada"));
    }
    EXPECT_EQ(inner, rows);
    // The statement ends in ORDER BY and a semicolon, which would break a count built by simply
    // putting it in parentheses; the semicolon has to be dealt with first.
    EXPECT_EQ(c.countReadOnly(QStringLiteral("SELECT i FROM (SELECT 1 AS i UNION ALL SELECT 2 UNION ALL SELECT 3) "
                                             "ORDER BY i;")),
        3);
}

// A write waits for a lock another program holds, as long as the busy time-out, instead of
// failing at its first write; past the time-out it says the database is in use.
TEST(DbTransactions, AWriteWaitsForALockHeldElsewhere)
{
    test::TempDb t;
    makePens(t.conn());
    // Closes the connection of the TempDb so that only mine and other compete for the file.
    t.connection.reset();
    auto mine = Connection::open(t.path(), OpenOptions { t.key });
    auto other = Connection::open(t.path(), OpenOptions { t.key });
    other->begin();
    other->execute(QStringLiteral("INSERT INTO rodeos (id) VALUES ('1')"));
    // Started after the insert, so the lock is already held when the main thread asks for it. The
    // main thread leaves other alone until join, so the two threads do not use that connection at
    // the same time.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other->commit();
    });
    {
        // The guard waits here for about 300 ms until the thread commits, which must fit within
        // the default time-out.
        Transaction tx(*mine);
        mine->execute(QStringLiteral("INSERT INTO rodeos (id) VALUES ('2')"));
        tx.commit();
    }
    // Must come before other is used again below, and before the thread object goes out of scope,
    // since destroying a joinable thread ends the program.
    release.join();
    EXPECT_EQ(mine->scalar(QStringLiteral("SELECT count(*) FROM rodeos")).toInt(), 2);

    OpenOptions quick { t.key };
    quick.busyTimeoutMs = 100;
    auto impatient = Connection::open(t.path(), quick);
    other->begin();
    other->execute(QStringLiteral("INSERT INTO rodeos (id) VALUES ('3')"));
    try {
        // The constructor itself has to throw: the lock is asked for at the beginning of the
        // transaction, not at its first write.
        Transaction tx(*impatient);
        ADD_FAILURE() << "began while another held the lock";
    } catch (const DbError& e) {
        EXPECT_EQ(e.category(), ErrorCategory::Busy);
        EXPECT_EQ(e.description(), QStringLiteral("La base de datos está en uso por otro programa."));
    }
    other->rollback();
}

// The database file and its copies are readable by their owner only.
TEST(DbOpen, ANewFileIsTheOwnersOnly)
{
    test::TempDb t;
    const auto perms = QFile::permissions(t.path());
    EXPECT_TRUE(perms & QFileDevice::ReadOwner);
    EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));
}

TEST(OleDate, RoundTrips)
{
    // Day 0 is 30 December 1899, so the 31st is 1.0. The time is the fraction of a day, which
    // makes 0.5 noon.
    EXPECT_DOUBLE_EQ(toOle(QDate(1899, 12, 31)), 1.0);
    EXPECT_DOUBLE_EQ(toOle(QDate(2000, 1, 1)), 36526.0);
    const QDateTime dt = calendarDateTime(QDate(2024, 2, 29), QTime(18, 30));
    EXPECT_EQ(fromOle(toOle(dt)), dt);
    EXPECT_EQ(timeFromOle(0.5), QTime(12, 0));
}

namespace {
// The process's time zone for a scope (the C library reads TZ again at tzset).
struct TimeZoneScope {
    // The old value and whether it existed are read in the initialisers, before the body
    // overwrites TZ. The change affects the whole process for as long as the object lives.
    explicit TimeZoneScope(const char* zone)
        : old(qgetenv("TZ"))
        , had(qEnvironmentVariableIsSet("TZ"))
    {
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZoneScope()
    {
        if (had)
            setenv("TZ", old.constData(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    QByteArray old;
    // Kept apart from old because qgetenv returns an empty array both for an unset variable and
    // for an empty one, and the destructor must remove the former and restore the latter.
    bool had;
};
} // namespace

// Stored dates are calendar readings: the days on which a zone moves its clocks (Argentina
// started daylight saving at midnight in 2007 and 2008; Madrid and Santiago still do) convert
// to and from OLE numbers with no shift, whatever the process's zone.
TEST(OleDate, RoundTripsWithoutTimeZoneShifts)
{
    struct Case {
        QDate date;
        QTime time;
        double ole; // 0: not checked
    };
    // Half an hour is 1/48 of a day. Before day 0 the fraction is added to the magnitude: 29
    // December 1899 is -1, and 6:00 on it is -1.25, not -0.75. In the same way 18:00 on 1 January
    // 1800 is day -36522 written as -36522.75.
    const std::vector<Case> cases = {
        { QDate(2007, 12, 30), QTime(0, 0), 39446 }, // Buenos Aires: 0:00 to 1:00 did not exist
        { QDate(2007, 12, 30), QTime(0, 30), 39446 + 1 / 48.0 },
        { QDate(2008, 3, 15), QTime(23, 30), 0 }, // Buenos Aires: 23:00 to 0:00 came twice
        { QDate(2008, 10, 19), QTime(0, 0), 0 },
        { QDate(2024, 3, 31), QTime(2, 30), 0 }, // Madrid: 2:00 to 3:00 did not exist
        { QDate(2024, 10, 27), QTime(2, 30), 0 }, // Madrid: 2:00 to 3:00 came twice
        { QDate(2024, 9, 8), QTime(0, 15), 0 }, // Santiago: 0:00 to 1:00 did not exist
        { QDate(2024, 5, 10), QTime(23, 59, 59, 999), 0 }, // the last millisecond of a day
        { QDate(2024, 5, 11), QTime(0, 0), 45423 },
        { QDate(1899, 12, 30), QTime(12, 0), 0.5 },
        { QDate(1899, 12, 29), QTime(6, 0), -1.25 }, // before the epoch the time still counts forward
        { QDate(1800, 1, 1), QTime(18, 0), -36522.75 },
    };
    for (const char* zone : { "America/Argentina/Buenos_Aires", "Europe/Madrid", "America/Santiago", "UTC" }) {
        // Restores the previous zone at the end of each pass, before the next one is set.
        TimeZoneScope tz(zone);
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(zone) + " " + k.date.toString(Qt::ISODate).toStdString() + " "
                + k.time.toString(QStringLiteral("HH:mm:ss.zzz")).toStdString());
            const double v = toOle(k.date, k.time);
            if (k.ole != 0) {
                EXPECT_DOUBLE_EQ(v, k.ole);
            }
            // The number must be identical whether it comes from a date and time or from a
            // QDateTime; a shift applied by the zone would show here.
            EXPECT_EQ(toOle(calendarDateTime(k.date, k.time)), v);
            const QDateTime dt = fromOle(v);
            EXPECT_EQ(dt.date(), k.date);
            EXPECT_EQ(dt.time(), k.time);
            EXPECT_EQ(toOle(dt), v);
            // Reads the same number as a date field would hold it, so Value's own conversion is
            // checked along with the free functions.
            const Value read = Value::real(v, FieldKind::Date);
            EXPECT_EQ(read.toDate(), k.date);
            EXPECT_EQ(read.toTime(), k.time);
            // A day later keeps the clock time, and the text of a date reads back as the same
            // reading (a time alone reads as one of 1 January 1900).
            const QDateTime next = fmt::DateAdd(QStringLiteral("d"), 1, dt);
            EXPECT_EQ(next.date(), k.date.addDays(1));
            EXPECT_EQ(next.time(), k.time);
            // Two kinds of case are left out: times with milliseconds, and times on day 0, whose
            // text is read back on another date.
            if (k.time.msec() == 0 && k.date != kOleEpoch) {
                EXPECT_EQ(Value(QVariant(read.toString()), FieldKind::Date).toDateTime(), dt);
            }
        }
        // A fraction that rounds to the next millisecond past midnight is the next day's 0:00.
        const OleParts p = partsFromOle(45422.9999999999);
        // The number is 45422 (10 May 2024) plus a fraction only 0.0000000001 of a day short of
        // the next, about 9 microseconds. Rounded to milliseconds that is a full day, so the date
        // must move on with the time instead of giving 24:00.
        EXPECT_EQ(p.date, QDate(2024, 5, 11));
        EXPECT_EQ(p.time, QTime(0, 0));
        // The nearest whole number is -2, and day -2 is 28 December 1899.
        EXPECT_EQ(partsFromOle(-1.9999999999).date, QDate(1899, 12, 28));
    }
}

// Another file put at the path while a connection is open (a compaction or a restore of another
// program that took no lock, a file copied over it): the connection writes nothing more into the
// file it had, whose work nobody would see, and says why; reading goes on. A transaction that
// began before the replacement commits nothing.
TEST(DbGuards, AReplacedFileTakesNoMoreWrites)
{
    test::TempDb t;
    makePens(t.conn());
    Connection& c = t.conn();
    c.execute(QStringLiteral("INSERT INTO rodeos (id) VALUES ('1')"));
    // Made with the same key, so that c can open this file with the key it already has after the
    // swap.
    test::TempDb other(t.key);
    makePens(other.conn());
    other.connection.reset();

    // Held by pointer so that the test decides when the guard ends: after its commit has been
    // refused and before the next writes are tried.
    auto pending = std::make_unique<Transaction>(c);
    c.execute(QStringLiteral("INSERT INTO rodeos (id) VALUES ('2')"));
    // On POSIX systems rename puts the new file at the path in one step, while a connection that
    // was open keeps the old file, now without a name.
    ASSERT_EQ(std::rename(QFile::encodeName(other.path()).constData(), QFile::encodeName(t.path()).constData()), 0);
    EXPECT_TRUE(c.fileReplaced());
    const auto refused = [](const std::function<void()>& write, const char* what) {
        try {
            write();
            ADD_FAILURE() << what << ": written";
        } catch (const DbError& e) {
            EXPECT_EQ(e.category(), ErrorCategory::Replaced) << what;
            EXPECT_TRUE(e.description().startsWith(QStringLiteral("El archivo de la base de datos fue reemplazado")))
                << what << ": " << e.description().toStdString();
        }
    };
    refused([&] { pending->commit(); }, "commit");
    // Destroying the guard rolls the pending work back. Row '2' is dropped, and the writes that
    // follow are refused on their own account, outside a transaction.
    pending.reset();
    refused([&] { c.execute(QStringLiteral("INSERT INTO rodeos (id) VALUES ('3')")); }, "insert");
    refused([&] { Transaction tx(c); }, "begin");
    // Still reads the old file, where only row '1' was committed; the new connection opened next
    // finds the replacement, whose table is empty.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM rodeos")).toInt(), 1) << "reading goes on";
    auto now = Connection::open(t.path(), OpenOptions { t.key });
    EXPECT_EQ(now->scalar(QStringLiteral("SELECT count(*) FROM rodeos")).toInt(), 0);
    // Opened again, the connection works on the file that is there now.
    c.reopen();
    EXPECT_NO_THROW(c.execute(QStringLiteral("INSERT INTO rodeos (id) VALUES ('4')")));
    // The count comes through the other connection, so it shows that c's row went into the file
    // now at the path.
    EXPECT_EQ(now->scalar(QStringLiteral("SELECT count(*) FROM rodeos")).toInt(), 1);
}

// A read-only connection (an archived copy) refuses every write with its reason, in or out of a
// transaction, and still reads inside one; opening a file again lifts it.
TEST(DbGuards, AReadOnlyConnectionRefusesWritesWithItsReason)
{
    test::TempDb t;
    makePens(t.conn());
    Connection& c = t.conn();
    c.execute(QStringLiteral("INSERT INTO rodeos (id) VALUES ('1')"));
    c.setReadOnly(QStringLiteral("es una copia archivada"));
    for (const bool inTransaction : { false, true }) {
        SCOPED_TRACE(inTransaction);
        // The optional holds a guard only in the second pass. It is destroyed uncommitted at the
        // end of that pass, so the insertRow below runs outside a transaction again.
        std::optional<Transaction> tx;
        if (inTransaction)
            tx.emplace(c);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM rodeos")).toInt(), 1);
        for (const char* sql :
            { "INSERT INTO rodeos (id) VALUES ('2')", "UPDATE rodeos SET cabezas = 3", "DELETE FROM rodeos" }) {
            try {
                c.execute(QString::fromLatin1(sql));
                ADD_FAILURE() << sql;
            } catch (const DbError& e) {
                // The error carries the exact text given to setReadOnly, so the user sees the
                // reason and not a general message.
                EXPECT_EQ(e.category(), ErrorCategory::ReadOnly);
                EXPECT_EQ(e.description(), QStringLiteral("es una copia archivada"));
            }
        }
    }
    // insertRow builds its own statement, so the refusal is checked there as well as in execute.
    EXPECT_THROW(c.insertRow(QStringLiteral("rodeos"), { QStringLiteral("5") }), DbError);
    c.reopen();
    EXPECT_FALSE(c.isReadOnly());
    EXPECT_NO_THROW(c.execute(QStringLiteral("INSERT INTO rodeos (id) VALUES ('2')")));
}
