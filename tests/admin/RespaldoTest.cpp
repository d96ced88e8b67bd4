/*
 * Checks the backup and compaction of an encrypted SQLite database on real files in temporary
 * folders. Some tests work on the file alone, with the database's connection closed first: packing
 * it into a cabinet, reading it back, compacting it, breaking the compaction on purpose. Others go
 * through the session, whose shared connection has to survive the swap of the file beneath it.
 * Most databases here begin with 2000 feeds and lose 1000, so row counts show what was kept and
 * file sizes what was reclaimed.
 */
#include "admin/Compactar.h"
#include "admin/RealizarBackup.h"
#include "admin/RespaldoCab.h"

#include "core/db/Connection.h"
#include "core/schema/BaseSchema.h"
#include "core/schema/SampleFeedlot.h"
#include "core/services/Session.h"
#include "core/startup/SharedSettings.h"
#include "support/SchemaFixture.h"
#include "support/ScriptedServices.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::admin;

namespace {

// A digest compares two files byte for byte. The open is checked with EXPECT because ASSERT cannot
// stand in a function that returns a value.
QByteArray hashOf(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A database with feeds, half of them deleted again (free pages for the compaction).
std::unique_ptr<test::TempDb> feedsDb()
{
    auto db = test::currentSchemaDb();
    auto& c = db->conn();
    // One transaction spares a commit for each of the 2000 inserts. The ids run from 1 in the new
    // table, so the delete leaves 1000 rows, and with 200 padding characters a row it frees at
    // least 200000 bytes.
    db::Transaction tx(c);
    for (int i = 0; i < 2000; ++i)
        test::insert(c, "alimentos",
            { { "descripcion", QStringLiteral("Alimento %1 ").arg(i) + QString(200, QLatin1Char('x')) },
                { "ms", 0.5 } });
    c.execute(QStringLiteral("delete from alimentos where id > 1000"));
    tx.commit();
    return db;
}

qint64 feedCount(db::Connection& c)
{
    return c.scalar(QStringLiteral("select count(*) from alimentos")).toInt();
}

// The shared connection on a test database, given back after the test.
struct SharedDb {
    std::unique_ptr<test::TempDb> db = feedsDb();
    QTemporaryDir folder;
    SharedDb()
    {
        resetSession();
        session().rutaBase = db->path();
        session().dataFolder = folder.path();
        // The session takes over the connection, so from here on tests reach the database through
        // session(), not through db.
        session().setConexionBase(std::move(db->connection));
    }
    // The destructor body runs before the members are destroyed, so the session lets go of the
    // database while its file and folder still exist.
    ~SharedDb() { resetSession(); }
};

} // namespace

TEST(Respaldo, CabinetNames)
{
    EXPECT_EQ(nombreRespaldoAutomatico(QDate(2024, 3, 5)), QStringLiteral("BackUp_5-3-2024.cab"));
    EXPECT_EQ(nombreRespaldoAutomatico(QDate(2024, 11, 25)), QStringLiteral("BackUp_25-11-2024.cab"));
    // The manual name adds the Spanish weekday and the time. 15 March 2024 is a Friday, hence vie,
    // and 9:05 becomes 09_05: hour and minute take two digits, while day and month have no leading
    // zeros in either kind of name.
    EXPECT_EQ(
        nombreRespaldoManual(QDateTime(QDate(2024, 3, 15), QTime(9, 5))), QStringLiteral("BD_vie_15_3_2024_09_05.cab"));
    EXPECT_EQ(nombreRespaldoManual(QDateTime(QDate(2024, 12, 1), QTime(23, 40))),
        QStringLiteral("BD_dom_1_12_2024_23_40.cab"));
}

TEST(Respaldo, CabinetExtractsToTheSameDatabase)
{
    auto db = feedsDb();
    const qint64 feeds = feedCount(db->conn());
    // The file is packed and hashed below, so nothing may hold it open or write to it. The feeds
    // have to be counted before this.
    db->connection.reset();
    QTemporaryDir out;
    const QString other = out.filePath(QStringLiteral("notas.txt"));
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("notas");
    }
    const QString cab = out.filePath(QStringLiteral("BackUp_5-3-2024.cab"));
    QString error;
    ASSERT_TRUE(Respaldo_Cab({ db->path(), other }, cab, &error)) << error.toStdString();
    // A second backup of the day replaces the first.
    ASSERT_TRUE(Respaldo_Cab({ db->path() }, cab, &error)) << error.toStdString();
    // The first cabinet had two files; the second, at the same path, has one. Finding notas.txt
    // here would mean old entries were kept. Entries carry the bare file name, without its folder.
    EXPECT_EQ(Contenido_Cab(cab), QStringList { QStringLiteral("base.db") });
    {
        QFile f(cab);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.read(4), QByteArray("MSCF")); // a Microsoft cabinet
    }

    const QString back = out.filePath(QStringLiteral("extraido"));
    EXPECT_EQ(Extraer_Cab(cab, back, &error), QStringList { QStringLiteral("base.db") }) << error.toStdString();
    EXPECT_EQ(hashOf(QDir(back).filePath(QStringLiteral("base.db"))), hashOf(db->path()));
    auto c = db::Connection::open(QDir(back).filePath(QStringLiteral("base.db")), db::OpenOptions { db->key });
    EXPECT_EQ(feedCount(*c), feeds);

    // Failures leave no cabinet behind and say why.
    EXPECT_FALSE(
        Respaldo_Cab({ out.filePath(QStringLiteral("falta.db")) }, out.filePath(QStringLiteral("x.cab")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("x.cab"))));
    EXPECT_FALSE(Respaldo_Cab({ db->path() }, out.filePath(QStringLiteral("no/existe/x.cab")), &error));
    EXPECT_TRUE(Extraer_Cab(other, back, &error).isEmpty());
}

namespace {
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}
} // namespace

// Random bytes (as an encrypted database's pages are) are stored, text is deflated; the files
// share blocks across their ends, and the cabinet gives them back whole through our reader and
// cabextract, which checks every block's checksum.
TEST(Respaldo, CabinetStoresRandomBlocksDeflatesTheRestAndReadsBackEverywhere)
{
    QTemporaryDir dir;
    QByteArray random(100000, Qt::Uninitialized);
    // A fixed seed makes this xorshift generator give the same bytes in each run, so a failure can
    // be repeated. The state must not be zero, or it would stay zero.
    quint32 x = 2463534242u;
    for (char& c : random) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x >> 24);
    }
    QByteArray text;
    for (int i = 0; text.size() < 90000; ++i)
        text += QStringLiteral("%1;Corral %2;Ración de terminación;%3 kg\r\n").arg(i).arg(i % 200).arg(i * 7).toUtf8();
    // The order matters. A cabinet block holds at most 32768 bytes, so the random file can fill
    // three and leave 1696 bytes to share a fourth with the text. The empty file between them adds
    // no data but must still come back as an entry.
    const std::vector<std::pair<QString, QByteArray>> files = {
        { QStringLiteral("base.mdb"), random },
        { QStringLiteral("vacio.txt"), {} },
        { QStringLiteral("planilla.csv"), text },
        { QStringLiteral("corto.txt"), QByteArray("fin") },
    };
    QStringList paths;
    qint64 total = 0;
    for (const auto& [name, data] : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        paths << f.fileName();
        total += data.size();
    }
    const QString cab = dir.filePath(QStringLiteral("BackUp_5-3-2024.cab"));
    const CabEscrito r = Comprimir_Cab(paths, cab);
    ASSERT_TRUE(r.outcome.isOk()) << r.outcome.error().description.toStdString();
    EXPECT_EQ(r.totalACompactar, total);
    // The random file takes its size again (stored blocks cost a few bytes each), the text far less.
    EXPECT_LT(r.totalCompactado, random.size() + text.size() / 3);
    // Stored blocks keep all 100000 random bytes and the headers come on top, so a smaller figure
    // would mean lost data.
    EXPECT_GT(r.totalCompactado, random.size());

    const QString ours = dir.filePath(QStringLiteral("nuestro"));
    QString error;
    ASSERT_EQ(Extraer_Cab(cab, ours, &error).size(), 4) << error.toStdString();
    for (const auto& [name, data] : files)
        EXPECT_EQ(bytesOf(QDir(ours).filePath(name)), data) << name.toStdString();

    // The skip ends the test here, after our own reader has been checked, so a machine without the
    // tool misses only the comparison with an independent reader.
    if (QStandardPaths::findExecutable(QStringLiteral("cabextract")).isEmpty())
        GTEST_SKIP() << "cabextract is not installed";
    const QString theirs = dir.filePath(QStringLiteral("cabextract"));
    QProcess p;
    p.start(QStringLiteral("cabextract"), { QStringLiteral("-q"), QStringLiteral("-d"), theirs, cab });
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    for (const auto& [name, data] : files)
        EXPECT_EQ(bytesOf(QDir(theirs).filePath(name)), data) << name.toStdString();
}

TEST(Respaldo, CompactionReplacesTheFileWithACheckedCopy)
{
    auto db = feedsDb();
    const qint64 feeds = feedCount(db->conn());
    // sqlite_stat1 holds the figures ANALYZE gathers for the query planner. Each row becomes one
    // text, sorted by table and index, so two databases compare as lists whatever order the rows
    // were stored in.
    const auto statistics = [](db::Connection& c) {
        QStringList rows;
        for (const auto& r :
            c.queryNative(QStringLiteral("SELECT tbl, idx, stat FROM sqlite_stat1 ORDER BY 1, 2")).rows())
            rows << r.at(0).toString() + QLatin1Char('|') + r.at(1).toString() + QLatin1Char('|') + r.at(2).toString();
        return rows;
    };
    const QStringList planner = statistics(db->conn());
    // Without this guard two empty lists would compare equal, and the check after the compaction
    // would prove nothing.
    ASSERT_FALSE(planner.isEmpty());
    db->connection.reset();
    const qint64 before = QFileInfo(db->path()).size();
    QTemporaryDir work;
    const Outcome r = Compactar(db->path(), db->key, work.path());
    ASSERT_TRUE(r.isOk()) << r.error().description.toStdString();
    auto c = db::Connection::open(db->path(), db::OpenOptions { db->key });
    EXPECT_EQ(feedCount(*c), feeds);
    // The deleted feeds left free pages in the file; the copy does not carry them over, so it has
    // to be smaller.
    EXPECT_LT(QFileInfo(db->path()).size(), before);
    EXPECT_EQ(c->queryNative(QStringLiteral("PRAGMA integrity_check")).at(0, 0).toString(), QStringLiteral("ok"));
    EXPECT_EQ(statistics(*c), planner) << "the planner's statistics come along";
    // The copy is a temporary one: it goes when the compaction ends.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

namespace {
// Every table's row count and a checksum of its rows in rowid order.
std::map<QString, std::pair<qint64, QByteArray>> tableSums(db::Connection& c)
{
    std::map<QString, std::pair<qint64, QByteArray>> out;
    for (const auto& t : c.queryNative(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")).rows()) {
        const QString name = t[0].toString();
        QCryptographicHash h(QCryptographicHash::Sha256);
        qint64 n = 0;
        // The order is asked for because SQLite promises none without it, and equal tables could
        // then give different sums.
        for (const auto& r : c.queryNative(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(name)).rows()) {
            ++n;
            // A null is marked so that it differs from an empty text. The bar after each value
            // keeps columns apart: without it the rows (ab, c) and (a, bc) would feed the same
            // bytes to the hash.
            for (const auto& v : r)
                h.addData((v.isNull() ? QStringLiteral("<null>") : v.toString()).toUtf8() + '|');
        }
        out[name] = { n, h.result() };
    }
    return out;
}
} // namespace

// A file of an older installation (1 KB pages) comes out of the compaction with 4 KB pages
// under the same key, every table with the rows it had.
TEST(Respaldo, CompactionTurnsOldPagesIntoNewOnesAndKeepsEveryRow)
{
    QTemporaryDir work;
    const QString path = work.filePath(QStringLiteral("vieja.db"));
    const QString key = QStringLiteral("12345678");
    db::OpenOptions old { key };
    old.pageSize = db::kOldPageSize;
    std::map<QString, std::pair<qint64, QByteArray>> before;
    {
        auto c = schema::createNewDatabase(path, old);
        sample::generateSampleFeedlot(*c, sample::smallSample());
        EXPECT_EQ(c->pageSize(), db::kOldPageSize);
        before = tableSums(*c);
    }
    // Guards on the sample: with few tables or rows, the comparison after the compaction would say
    // little about keeping everything.
    ASSERT_GT(before.size(), 80u);
    ASSERT_GT(before[QStringLiteral("lectura_carga")].first, 1000);

    // The bar moves while the copy is written, not only between the stages.
    std::vector<std::pair<int, QString>> told;
    const Outcome r = Compactar(path, key, work.path(), {}, [&told](int done, int total, const QString& text) {
        EXPECT_EQ(total, 100);
        told.emplace_back(done, text);
        return true;
    });
    ASSERT_TRUE(r.isOk()) << r.error().description.toStdString();
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front(), std::make_pair(0, textoCompactando()));
    EXPECT_EQ(told.back().first, 100);
    EXPECT_TRUE(
        std::is_sorted(told.begin(), told.end(), [](const auto& a, const auto& b) { return a.first < b.first; }));
    // Reports from the middle of the copying carry no text of their own, so a value strictly
    // between 5 and 70 with an empty text is one of them.
    const auto copying = [](const auto& t) { return t.first > 5 && t.first < 70 && t.second.isEmpty(); };
    EXPECT_TRUE(std::any_of(told.begin(), told.end(), copying));
    auto c = db::Connection::open(path, old); // tried with the old size first, as an old installation does
    // The options still ask for the old size, so the open succeeds only if the new size is tried
    // too; pageSize() tells which one fitted.
    EXPECT_EQ(c->pageSize(), db::kNewPageSize);
    EXPECT_EQ(tableSums(*c), before);
    EXPECT_THROW(db::Connection::open(path, db::OpenOptions { QStringLiteral("otra") }), db::DbError);
}

TEST(Respaldo, CompactionFailureKeepsTheDatabase)
{
    // Throw stands for an error at a step. The other three alter the finished copy and return
    // normally, so it is left to the verification to notice.
    enum class Break { Throw, Damage, CutShort, DropRows };
    struct Case {
        const char* name;
        const char* step;
        Break how;
    };
    // What the check before the replacement must catch, beside the errors of each step.
    const Case cases[] = {
        { "before the copy", "copia", Break::Throw },
        { "before the check", "verificacion", Break::Throw },
        { "copy damaged", "verificacion", Break::Damage },
        { "copy cut short", "verificacion", Break::CutShort },
        { "copy without some rows", "verificacion", Break::DropRows },
        { "before the replacement", "reemplazo", Break::Throw },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto db = feedsDb();
        const qint64 feeds = feedCount(db->conn());
        db->connection.reset();
        const QByteArray original = hashOf(db->path());
        QTemporaryDir work;
        CompactarOpciones o;
        // Compactar calls this with the step's name and the path of the copy. A failed ASSERT in
        // here leaves only the lambda, not the test, and the compaction goes on.
        o.antesDe = [&](const QString& paso, const QString& copia) {
            if (paso != QLatin1String(k.step))
                return;
            QFile f(copia);
            switch (k.how) {
            case Break::Throw:
                throw std::runtime_error("disco lleno");
            case Break::Damage:
                ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                // 8192 bytes cover at least one whole 4 KB page wherever the write starts, so the
                // damage cannot touch just the edges of two pages.
                f.seek(f.size() / 2);
                f.write(QByteArray(8192, '\x5a'));
                break;
            case Break::CutShort:
                ASSERT_TRUE(f.resize(f.size() / 2));
                break;
            case Break::DropRows: {
                // A copy that is sound in itself, with a few rows less than the file.
                db::OpenOptions oo { db->key };
                oo.pageSize = db::kNewPageSize;
                oo.fileLock = false;
                oo.jetDialect = false;
                auto c = db::Connection::open(copia, oo);
                // Ids 991 to 1000 go, leaving 990 of 1000 rows. The copy is still a valid
                // database, so only a comparison with the source can find the loss. The connection
                // closes with this block, before the check runs.
                c->executeNative(QStringLiteral("DELETE FROM alimentos WHERE id > 990"));
                break;
            }
            }
        };
        const Outcome r = Compactar(db->path(), db->key, work.path(), o);
        EXPECT_TRUE(r.isFailed());
        EXPECT_FALSE(r.error().description.isEmpty());
        // An equal hash means the original was not changed at all, which is more than its rows
        // still being readable.
        EXPECT_EQ(hashOf(db->path()), original);
        auto c = db::Connection::open(db->path(), db::OpenOptions { db->key });
        EXPECT_EQ(feedCount(*c), feeds);
    }
}

TEST(Respaldo, BackupOfTheSharedConnection)
{
    SharedDb shared;
    test::ScriptedServicesScope scripted; // today is 15/03/2024
    QStringList steps;
    std::vector<int> bar;
    db::Connection* held = session().conexionBase(); // as an open screen holds it
    const auto r = Respaldar_Base(session(), QString(), true, [&](int done, int total, const QString& t) {
        // Empty texts and repeats of the last one are passed over, so many reports within a stage
        // count as one step.
        if (!t.isEmpty() && (steps.isEmpty() || steps.last() != t))
            steps << t;
        EXPECT_EQ(total, 100);
        bar.push_back(done);
        return true;
    });
    EXPECT_EQ(r.resultadoBackup, QStringLiteral("ok"));
    EXPECT_TRUE(r.reparada) << r.outcome.error().description.toStdString();
    EXPECT_TRUE(r.outcome.isOk());
    EXPECT_EQ(r.aviso, Aviso_Backup(true, true));
    EXPECT_EQ(r.cabinete, QDir(shared.folder.path()).filePath(QStringLiteral("BackUp_15-3-2024.cab")));
    // The backup has to come first, so that the cabinet holds the database as it was before the
    // compaction replaced it.
    EXPECT_EQ(steps,
        (QStringList { QStringLiteral("Realizando Backup... Por Favor Espere"),
            QStringLiteral("Compactando Base de Datos... Por Favor Espere"),
            QStringLiteral("Verificando la Base de Datos compactada... Por Favor Espere"),
            QStringLiteral("Reemplazando la Base de Datos... Por Favor Espere") }));
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
    ASSERT_FALSE(bar.empty());
    EXPECT_EQ(bar.back(), 100);
    // Whoever holds the raw pointer goes on using it, so the same object must be closed and opened
    // again; a new one would leave them with a dangling pointer.
    ASSERT_EQ(session().conexionBase(), held) << "the same connection, open again on the compacted file";
    EXPECT_EQ(feedCount(*held), 1000);
    EXPECT_FALSE(QFile::exists(QDir(shared.folder.path()).filePath(kArchivoCompactado))) << "removed when done";

    // The compaction alone: an empty folder becomes the data folder.
    QString carpeta;
    const Outcome compactada = Compactar(session(), carpeta);
    EXPECT_TRUE(compactada.isOk()) << compactada.error().description.toStdString();
    EXPECT_EQ(carpeta, shared.folder.path());
    ASSERT_NE(session().conexionBase(), nullptr);
    EXPECT_EQ(feedCount(session().db()), 1000);

    // A cabinet that cannot be written: the database is still compacted and open.
    const auto bad = Respaldar_Base(session(), shared.folder.filePath(QStringLiteral("no/existe")), true);
    EXPECT_EQ(bad.resultadoBackup, QStringLiteral("err"));
    EXPECT_TRUE(bad.outcome.isFailed());
    EXPECT_FALSE(bad.reparada);
    EXPECT_EQ(bad.aviso, Aviso_Backup(false, false));
    ASSERT_NE(session().conexionBase(), nullptr);
    EXPECT_EQ(feedCount(session().db()), 1000);
}

TEST(Respaldo, BackupTexts)
{
    // The first argument is the result of the cabinet, the second that of the repair. The texts
    // are compared whole, line breaks included.
    EXPECT_EQ(Aviso_Backup(true, true),
        QStringLiteral("El archivo de BackUp y Reparación \r\nde la Base de Datos se ha "
                       "realizado \r\ncorrectamente."));
    EXPECT_EQ(Aviso_Backup(false, true),
        QStringLiteral("Fallo el archivo de BackUp, \r\npero la Reparación de la Base "
                       "de Datos \r\nse ha realizado correctamente."));
    EXPECT_EQ(Aviso_Backup(true, false),
        QStringLiteral("El archivo de BackUp se \r\nrealizó correctamente, pero "
                       "\r\nfallo Reparación de la Base de Datos."));
    EXPECT_EQ(Aviso_Backup(false, false),
        QStringLiteral("Fallo el archivo de BackUp y \r\nla Reparación de la Base de "
                       "Datos."));
}

TEST(Respaldo, MainWindowBackupMovesTheDueDate)
{
    SharedDb shared;
    test::ScriptedServicesScope scripted; // today is 15/03/2024
    auto& c = session().db();
    // A due date two weeks in the past shows where the next one is counted from: today, 15 March,
    // plus 7 days gives 22 March, not 8 March.
    c.execute(
        QStringLiteral("update proximo_bk set fecha = ?, carpeta = ?"), { QDate(2024, 3, 1), shared.folder.path() });
    SharedSettings settings;
    settings.Dias_Backup = 7;

    const BackupRealizado hecho = Realizar_Backup(session(), settings);
    EXPECT_EQ(hecho.aviso, Aviso_Backup(true, true));
    EXPECT_TRUE(hecho.respaldoOk && hecho.outcome.isOk() && hecho.mensaje.isOk());
    auto next = session().db().query(QStringLiteral("select fecha, carpeta from proximo_bk"));
    ASSERT_EQ(next.rowCount(), 1);
    EXPECT_EQ(next.at(0, 0).toDate(), QDate(2024, 3, 22));
    EXPECT_EQ(next.at(0, 1).toString(), shared.folder.path());
    EXPECT_TRUE(QFile::exists(QDir(shared.folder.path()).filePath(QStringLiteral("BackUp_15-3-2024.cab"))));

    // Without repair: a failed cabinet is to be said at once and the due date stays.
    settings.Sin_Reparacion = true;
    const QString missing = shared.folder.filePath(QStringLiteral("no/existe"));
    // The backup takes its folder from this row, so a path that does not exist makes the cabinet
    // fail. The date goes back to 1 March to see whether it moves.
    session().db().execute(
        QStringLiteral("update proximo_bk set fecha = ?, carpeta = ?"), { QDate(2024, 3, 1), missing });
    const BackupRealizado fallido = Realizar_Backup(session(), settings);
    EXPECT_EQ(fallido.aviso, QString());
    EXPECT_FALSE(fallido.respaldoOk);
    ASSERT_TRUE(fallido.mensaje.isRefused());
    EXPECT_EQ(fallido.mensaje.title(), QStringLiteral("BackUp No finalizado"));
    EXPECT_EQ(fallido.mensaje.text(), QStringLiteral("Fallo el archivo de BackUp \r\nde la Base de Datos"));
    EXPECT_TRUE(scripted.messages->shown.empty()) << "the caller shows it, after the busy window";
    EXPECT_EQ(
        session().db().query(QStringLiteral("select fecha from proximo_bk")).at(0, 0).toDate(), QDate(2024, 3, 1));

    session().db().execute(QStringLiteral("update proximo_bk set carpeta = ?"), { shared.folder.path() });
    EXPECT_EQ(Realizar_Backup(session(), settings).aviso, avisoRespaldoSinReparacion());
}
