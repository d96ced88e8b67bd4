/*
 * Exercises the backup made when the program closes, using a real database file as the session's
 * shared connection and a clock fixed at 15 March 2024. A fixture fills the database and installs
 * it in the global session; a test then sets the due date and folder, runs the close or the due
 * check alone, and looks at the cabinet on disk and the tables left behind. Because the session is
 * global, the tests read the database through it after the run, and only one fixture may be alive
 * at a time.
 */
#include "admin/BackupAlCerrar.h"
#include "admin/RealizarBackup.h"
#include "admin/RespaldoCab.h"

#include "core/db/Connection.h"
#include "core/services/Session.h"
#include "core/startup/SharedSettings.h"
#include "support/SchemaFixture.h"
#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::admin;

namespace {

const QDate kHoy(2024, 3, 15); // the scripted clock's today
// Day and month carry no leading zero, so 15 March gives 15-3. This literal has to change together
// with kHoy and the scripted clock.
const QString kCabinete = QStringLiteral("BackUp_15-3-2024.cab");

// The small feedlot as the shared connection, with print rows left over, a scratch data folder
// and a backup folder; the automatic backup on every 7 days.
struct CloseFixture {
    test::ScriptedServicesScope scripted;
    test::SmallFeedlot feedlot;
    QTemporaryDir data;
    QTemporaryDir backups;
    SharedSettings settings;

    CloseFixture()
    {
        // Three rows make the outcome visible: a count of 3 means the print rows were left alone,
        // 0 that they were cleared.
        for (int i = 0; i < 3; ++i)
            test::insert(feedlot.conn(), "imprimir", { { "uno", QStringLiteral("linea %1").arg(i) } });
        resetSession();
        session().rutaBase = feedlot.db().path();
        session().dataFolder = data.path();
        // The connection leaves the feedlot here, so the rows above are inserted first and later
        // code goes through c().
        session().setConexionBase(std::move(feedlot.db().connection));
        settings.Backup_Automatico = true;
        settings.Dias_Backup = 7;
    }
    // The destructor body runs before the members are destroyed, so the session is reset while the
    // database file and the temporary folders still exist.
    ~CloseFixture() { resetSession(); }

    db::Connection& c() { return session().db(); }
    // Replaces whatever was scheduled, leaving exactly one row for proximo() to read. The date is
    // a QVariant so that a test can store either a QDate or text.
    void programar(const QVariant& fecha, const QString& carpeta)
    {
        c().execute(QStringLiteral("delete from proximo_bk"));
        test::insert(c(), "proximo_bk", { { "fecha", fecha }, { "carpeta", carpeta } });
    }
    QDate proximo() { return c().query(QStringLiteral("select fecha from proximo_bk")).at(0, 0).toDate(); }
    qint64 imprimir() { return c().scalar(QStringLiteral("select count(*) from imprimir")).toInt(); }
};

// Row count per table, leaving out SQLite's own tables. It compares quantities, not contents: a
// changed date in proximo_bk gives the same map, so tests check that date separately.
std::map<QString, qint64> rowCounts(db::Connection& c)
{
    std::map<QString, qint64> out;
    for (const auto& t : c.queryNative(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                                      "name NOT LIKE 'sqlite%'"))
                             .rows()) {
        const QString name = t[0].toString();
        out[name] = c.queryNative(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(name)).at(0, 0).toInt();
    }
    return out;
}

} // namespace

TEST(BackupAlCerrar, RunsOnlyWhenDue)
{
    struct Case {
        const char* name;
        QDate fecha; // invalid: no row in proximo_bk
        bool automatico;
        bool corre;
    };
    const Case cases[] = {
        { "due today", kHoy, true, true },
        { "due three days ago", kHoy.addDays(-3), true, true },
        { "due tomorrow", kHoy.addDays(1), true, false },
        { "never scheduled", QDate(), true, true },
        { "automatic backup off", kHoy.addDays(-3), false, false },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CloseFixture f;
        f.settings.Backup_Automatico = k.automatico;
        if (k.fecha.isValid())
            f.programar(k.fecha, f.backups.path());
        else
            f.c().execute(QStringLiteral("delete from proximo_bk"));
        const Outcome o = Backup_Al_Cerrar(session(), f.settings);
        // The outcome is ok whether a backup ran or was not needed; the cabinet, the print rows
        // and the due date tell the two apart.
        EXPECT_TRUE(o.isOk()) << o.text().toStdString() << o.error().description.toStdString();
        EXPECT_TRUE(f.scripted.messages->shown.empty());
        // Never scheduled: the cabinet goes to the data folder, the folder of proximo_bk being empty.
        const QString folder = k.fecha.isValid() ? f.backups.path() : f.data.path();
        EXPECT_EQ(QFile::exists(QDir(folder).filePath(kCabinete)), k.corre);
        // These two stop the test on failure, since the checks below read through this connection.
        ASSERT_NE(session().conexionBase(), nullptr);
        ASSERT_TRUE(session().conexionBase()->isOpen());
        EXPECT_EQ(f.imprimir(), k.corre ? 0 : 3);
        if (k.corre) {
            // The next date counts from today, not from the missed one: due on 12 March and run on
            // the 15th, it becomes 22 March, not the 19th.
            EXPECT_EQ(f.proximo(), kHoy.addDays(7));
        } else if (k.fecha.isValid()) {
            EXPECT_EQ(f.proximo(), k.fecha);
        }
    }
}

TEST(BackupAlCerrar, DueTestSkipsTheTemporaryCopyAndReadsOldTextDates)
{
    CloseFixture f;
    f.programar(kHoy, QString());
    EXPECT_TRUE(Backup_Vencido(f.c(), f.settings, session().rutaBase, kHoy));
    // Same due date as the line above; only the path differs, so the file name alone makes the
    // answer false.
    EXPECT_FALSE(Backup_Vencido(f.c(), f.settings, QStringLiteral("/respaldos/BD_TMP.mdb"), kHoy));
    // A date written as text by an older program.
    f.programar(QStringLiteral("16/03/2024"), QString());
    // The text is read day first: 16 March is not yet due on the 15th, and is due on the 16th.
    EXPECT_FALSE(Backup_Vencido(f.c(), f.settings, session().rutaBase, kHoy));
    EXPECT_TRUE(Backup_Vencido(f.c(), f.settings, session().rutaBase, kHoy.addDays(1)));
}

TEST(BackupAlCerrar, NoFolderSetWritesToTheDataFolderAndKeepsItEmpty)
{
    CloseFixture f;
    f.programar(kHoy, QString());
    ASSERT_TRUE(Backup_Al_Cerrar(session(), f.settings).isOk());
    EXPECT_TRUE(QFile::exists(QDir(f.data.path()).filePath(kCabinete)));
    EXPECT_FALSE(QFile::exists(QDir(f.data.path()).filePath(kArchivoCompactado))) << "removed when done";
    const auto next = f.c().query(QStringLiteral("select fecha, carpeta from proximo_bk"));
    ASSERT_EQ(next.rowCount(), 1);
    EXPECT_EQ(next.at(0, 0).toDate(), kHoy.addDays(7));
    EXPECT_EQ(next.at(0, 1).toString(), QString());
}

// A folder that cannot be written: one message, the database open and whole, the date kept.
TEST(BackupAlCerrar, AFolderThatCannotBeWrittenIsToldOnceAndKeepsTheDate)
{
    for (const bool sinReparacion : { false, true }) {
        SCOPED_TRACE(sinReparacion ? "without repair" : "with repair");
        CloseFixture f;
        f.settings.Sin_Reparacion = sinReparacion;
        const QString blocker = f.backups.filePath(QStringLiteral("archivo"));
        {
            QFile file(blocker);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // A regular file cannot contain a folder, so creating this path fails whatever permissions
        // the user running the tests has.
        const QString folder = blocker + QStringLiteral("/respaldos"); // under a file
        f.programar(kHoy.addDays(-3), folder);
        const auto before = rowCounts(f.c());

        const Outcome o = Backup_Al_Cerrar(session(), f.settings);
        ASSERT_TRUE(o.isRefused());
        EXPECT_EQ(o.title(), QStringLiteral("BackUp No finalizado"));
        EXPECT_EQ(o.text(),
            sinReparacion ? QStringLiteral("Fallo el archivo de BackUp \r\nde la Base de Datos")
                          : Aviso_Backup(false, false));
        EXPECT_TRUE(f.scripted.messages->shown.empty()) << "the caller shows it";
        ASSERT_TRUE(session().conexionBase() && session().conexionBase()->isOpen());
        // Still 12 March, so the backup remains due at the next close.
        EXPECT_EQ(f.proximo(), kHoy.addDays(-3));
        auto after = rowCounts(f.c());
        EXPECT_EQ(after[QStringLiteral("imprimir")], 0);
        // The print rows are cleared even when the backup fails. Putting the old count of 3 back
        // lets one comparison cover all the other tables.
        after[QStringLiteral("imprimir")] = before.at(QStringLiteral("imprimir"));
        EXPECT_EQ(after, before);
    }
}

TEST(BackupAlCerrar, CabinetExtractsToTheDatabaseItWasMadeFrom)
{
    CloseFixture f;
    f.programar(kHoy, f.backups.path());
    ASSERT_TRUE(Backup_Al_Cerrar(session(), f.settings).isOk());
    // Counted after the close, when imprimir is already empty as it is in the cabinet; counts
    // taken earlier would differ by those 3 rows.
    const auto source = rowCounts(f.c());
    // Guards against two empty databases comparing equal.
    ASSERT_GT(source.at(QStringLiteral("lectura_carga")), 0);

    QTemporaryDir out;
    QString error;
    const QStringList files = Extraer_Cab(QDir(f.backups.path()).filePath(kCabinete), out.path(), &error);
    ASSERT_EQ(files, QStringList { QStringLiteral("base.db") }) << error.toStdString();
    // The extracted file opens with the source's key. Declared after the temporary folder, the
    // connection closes before that folder is removed.
    auto copy = db::Connection::open(QDir(out.path()).filePath(files.at(0)), db::OpenOptions { f.feedlot.db().key });
    auto copied = rowCounts(*copy);
    // The cabinet was written before the due date moved.
    EXPECT_EQ(copy->query(QStringLiteral("select fecha from proximo_bk")).at(0, 0).toDate(), kHoy);
    EXPECT_EQ(copied, source);
}

TEST(BackupAlCerrar, AnArchivedCopyIsDeletedWithoutABackup)
{
    CloseFixture f;
    f.programar(kHoy.addDays(-3), f.backups.path());
    const QString copia = f.backups.filePath(QStringLiteral("Base_hasta_1_1_2024.mdb"));
    ASSERT_TRUE(QFile::copy(f.feedlot.db().path(), copia));
    session().setConexionBase(db::Connection::open(copia, db::OpenOptions { f.feedlot.db().key }));
    // The shared connection and this setting now name the same file. The date is three days
    // overdue, so an ordinary database would have been backed up here.
    f.settings.Ruta_Base_Archivada = copia;

    EXPECT_TRUE(Backup_Al_Cerrar(session(), f.settings).isOk());
    // No connection is reopened afterwards, so the remaining checks look only at files and
    // settings, not at f.c().
    EXPECT_EQ(session().conexionBase(), nullptr);
    EXPECT_FALSE(QFile::exists(copia));
    EXPECT_TRUE(f.settings.Ruta_Base_Archivada.isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(f.backups.path()).filePath(kCabinete)));
}

// A save still under way is never backed up half-written.
TEST(BackupAlCerrar, AnOpenTransactionIsNotBackedUp)
{
    CloseFixture f;
    f.programar(kHoy, f.backups.path());
    db::Transaction tx(f.c());
    f.c().execute(QStringLiteral("update alimentos set descripcion = 'a medio grabar'"));
    const Outcome o = Backup_Al_Cerrar(session(), f.settings);
    EXPECT_TRUE(o.isRefused());
    EXPECT_FALSE(QFile::exists(QDir(f.backups.path()).filePath(kCabinete)));
    // The refusal neither commits nor rolls back: the transaction still belongs to the code that
    // opened it.
    EXPECT_TRUE(f.c().inTransaction());
    tx.rollback();
    EXPECT_EQ(f.proximo(), kHoy);
    EXPECT_EQ(f.imprimir(), 3);
}
