/*
 * Checks database backup and restore through cabinets, along with the settings, size labels, mail
 * call and notices around them. Tests that need a database build a Shared, which moves its
 * connection into the global session; the backup and restore calls take that session and must
 * leave its connection open on the working database, whether they succeed, refuse or fail.
 * Failures are injected through the antesDe hooks of the option structs, which throw at a named
 * step. File contents are compared by hash, rows by counting feeds through the session connection.
 * Expected file names depend on one fixed moment, 15 March 2024 at 10:00.
 */
#include "admin/Mantenimiento.h"
#include "admin/RealizarBackup.h"
#include "admin/RespaldoCab.h"
#include "main_window/MensajeRespaldo.h"

#include "core/db/Connection.h"
#include "core/services/ErrorText.h"
#include "core/services/Session.h"
#include "support/SchemaFixture.h"
#include "support/ScriptedServices.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::admin;

namespace {

// Has to agree with the name below: 15 March 2024 is a Friday, hence "vie", and the month is
// written without a leading zero.
const QDateTime kAhora(QDate(2024, 3, 15), QTime(10, 0));
const QString kNombre = QStringLiteral("BD_vie_15_3_2024_10_00.cab");

// A file that cannot be opened gives an empty array, which never equals a real 32-byte digest.
QByteArray hashOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper: the
// calling test is marked as failed but keeps running.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Matches the whole description, so tests can tell which version of the database is in place by
// the feeds it holds.
qint64 feeds(db::Connection& c, const QString& name)
{
    return c.scalar(QStringLiteral("select count(*) from alimentos where descripcion = ?"), { name }).toInt();
}

// The shared connection on a database in a folder of its own, with a second database file
// beside it and the data folder elsewhere.
struct Shared {
    // Declared first so that the scripted services are in place before the database is made and
    // outlive the other members.
    test::ScriptedServicesScope scripted;
    std::unique_ptr<test::TempDb> db = test::currentSchemaDb();
    QTemporaryDir data;
    QTemporaryDir out;
    QString base;
    QString otra;
    Shared()
    {
        // The session is global, so whatever an earlier test left in it is dropped before this
        // database is installed.
        resetSession();
        base = db->path();
        otra = db->dir.filePath(QStringLiteral("otra.db"));
        // The size of 5000 bytes is relied on later: it is added to the expected backup total and
        // sits right at the limits of 4999 and 5000.
        writeFile(otra, QByteArray(5000, 'x'));
        session().rutaBase = base;
        session().dataFolder = data.path();
        // Ownership goes to the session, so db->connection is empty from here on; tests must reach
        // the database through c().
        session().setConexionBase(std::move(db->connection));
    }
    // Runs before the members are destroyed, so the session lets go of the connection while the
    // temporary folders still exist.
    ~Shared() { resetSession(); }
    db::Connection& c() { return session().db(); }
    // Tests the pointer first, so a session left without a connection reads as not open instead of
    // crashing the test.
    bool open() const { return session().conexionBase() && session().conexionBase()->isOpen(); }
    QString cab() const { return out.filePath(kNombre); }
    void addFeed(const QString& name) { test::insert(c(), "alimentos", { { "descripcion", name }, { "ms", 0.5 } }); }
};

} // namespace

// Each result of the backup with its notice and icon; the notice is shown once, so the next
// start-up run (after a feed exit) shows nothing.
TEST(Mantenimiento, BackupNoticeIconFollowsTheResultAndShowsOnce)
{
    struct Case {
        bool cabinete, compactada, reparada;
        QString texto;
        int imagen;
    };
    using M = mw::MensajeRespaldo;
    // A false reparada counts as a failure only when compactada is true. The last row has both
    // false with a good cabinet, and still gets the normal icon and a text of its own.
    const Case cases[] = {
        { true, true, true, Aviso_Backup(true, true), M::kImagenBien },
        { false, true, true, Aviso_Backup(false, true), M::kImagenFallo },
        // "fallo" in lower case: the text alone would show the information icon.
        { true, true, false, Aviso_Backup(true, false), M::kImagenFallo },
        { false, true, false, Aviso_Backup(false, false), M::kImagenFallo },
        { true, false, false, avisoRespaldoSinReparacion(), M::kImagenBien },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.texto.toStdString());
        M m;
        // The failure flag is stored beside the text, so the icon does not have to be worked out
        // from the wording.
        m.guardar({ k.texto, avisoFallido(k.cabinete, k.compactada, k.reparada) });
        // Taking the notice also clears it, which is why the second call below must return
        // nothing.
        const auto a = m.tomar();
        ASSERT_TRUE(a);
        EXPECT_EQ(a->texto, k.texto);
        EXPECT_EQ(a->imagen, k.imagen);
        EXPECT_FALSE(m.tomar()) << "not again at the next run";
    }
}

// Covers the path proposed for a manual backup and the three-line settings file. A folder gets a
// slash only if it lacks one: "/media/usb" and "/datos/feedlot/" both end up with exactly one
// before the file name.
TEST(Mantenimiento, ManualCabinetPathAndSettingsFile)
{
    test::ScriptedServicesScope s;
    QTemporaryDir dir;
    EXPECT_EQ(
        rutaRespaldoManual(QStringLiteral("/datos/feedlot/"), kAhora), QStringLiteral("/datos/feedlot/") + kNombre);
    EXPECT_EQ(rutaRespaldoManual(QStringLiteral("/media/usb"), kAhora), QStringLiteral("/media/usb/") + kNombre);

    struct Case {
        const char* name;
        QByteArray text; // empty: no file
        SeteosMantenimiento expected;
    };
    // The first line loses its file name and keeps the folder "/cabs/"; the second is kept as it
    // is; the third keeps its folder but gets a new name for the given time, so
    // BD_lun_4_3_2024_09_00.cab becomes BD_vie_15_3_2024_10_00.cab. Lines that are absent give
    // empty paths.
    const Case cases[] = {
        { "missing", {}, {} },
        { "one line", "/cabs/BD_lun_4_3_2024_09_00.cab\r\n", { QStringLiteral("/cabs/"), {}, {} } },
        { "three lines", "/cabs/BD_lun_4_3_2024_09_00.cab\r\n/restaurados\r\n/respaldos/BD_lun_4_3_2024_09_00.cab\r\n",
            { QStringLiteral("/cabs/"), QStringLiteral("/restaurados"), QStringLiteral("/respaldos/") + kNombre } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString ini = dir.filePath(QString::fromLatin1(k.name) + QStringLiteral(".ini"));
        if (!k.text.isEmpty())
            writeFile(ini, k.text);
        const auto r = Abrir_Seteos(ini, kAhora);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->rutaRecuperar, k.expected.rutaRecuperar);
        EXPECT_EQ(r->rutaExtraerRecuperar, k.expected.rutaExtraerRecuperar);
        EXPECT_EQ(r->rutaBackUp, k.expected.rutaBackUp);
        // Reading a missing settings file is not an error: it leaves an empty file behind, hence
        // the size of 0 checked below.
        EXPECT_TRUE(QFile::exists(ini));
        if (k.text.isEmpty()) {
            EXPECT_EQ(QFileInfo(ini).size(), 0);
        }
    }
    const QString ini = dir.filePath(QStringLiteral("guardado.ini"));
    ASSERT_TRUE(Guardar_Seteos(ini, { QStringLiteral("/a/x.cab"), QStringLiteral("/b"), QStringLiteral("/c/y.cab") }));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Saving writes the paths unchanged, one per line, each ended by CRLF including the last; the
    // reduction to a folder or a new name happens only on reading.
    EXPECT_EQ(f.readAll(), QByteArray("/a/x.cab\r\n/b\r\n/c/y.cab\r\n"));
}

TEST(Mantenimiento, SizeLabels)
{
    // Units divide by 1024 and round to the nearest whole number, with a dot for thousands:
    // 1000000 / 1024 is 976.6, shown as 977, and 1500000 / 1048576 is 1.43, shown as 1. The switch
    // from bytes to KBytes comes just above 1000, not at 1024, so 1001 already shows as 1 KBytes.
    // There is no unit above MBytes, so 3 GB shows as 3.072.
    const std::pair<qint64, QString> cases[] = {
        { 1000000, QStringLiteral("977 KBytes") },
        { 1000, QStringLiteral("1.000 Bytes") },
        { 1500000, QStringLiteral("1 MBytes") },
        { 1001, QStringLiteral("1 KBytes") },
        { 3LL * 1024 * 1024 * 1024, QStringLiteral("3.072 MBytes") },
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(textoTamano(bytes), text) << bytes;
    EXPECT_EQ(textoPorcentaje(100), QStringLiteral("100% de 100%"));
}

TEST(Mantenimiento, ManualBackupPacksTheFolderWithRisingProgress)
{
    Shared f;
    f.addFeed(QStringLiteral("MARCA"));
    // The working database only: another lying in its folder is not its backup's.
    EXPECT_EQ(archivosBase(f.base), QStringList { QStringLiteral("base.db") });
    QList<int> seen;
    // The two files are passed explicitly, since archivosBase alone would leave out otra.db.
    // Progress runs on a scale of 100 for the whole backup, not per file.
    const BackUpManual r
        = Crear_Back_Up(session(), f.cab(), { f.base, f.otra }, [&](int done, int total, const QString&) {
              EXPECT_EQ(total, 100);
              seen << done;
              return true;
          });
    ASSERT_TRUE(r.outcome) << r.outcome.error().description.toStdString();
    EXPECT_TRUE(r.compactacion);
    EXPECT_TRUE(f.open());
    // The size on disk is read after the call, so it is that of the compacted database, plus the
    // 5000 bytes of otra.db.
    EXPECT_EQ(r.totalACompactar, QFileInfo(f.base).size() + 5000);
    EXPECT_EQ(r.totalCompactado, QFileInfo(f.cab()).size());
    // The cabinet holds a full copy of the database, so group and others must not be able to read
    // it.
    EXPECT_EQ(QFileInfo(f.cab()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last(), 100);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GT(seen.size(), 2) << "counted while reading, not per file";

    EXPECT_EQ(Contenido_Cab(f.cab()), (QStringList { QStringLiteral("base.db"), QStringLiteral("otra.db") }));
    QTemporaryDir back;
    ASSERT_EQ(Extraer_Cab(f.cab(), back.path()).size(), 2);
    // The hashes can match only because nothing writes to the database between the packing and
    // this line.
    EXPECT_EQ(hashOf(back.filePath(QStringLiteral("base.db"))), hashOf(f.base));
    EXPECT_EQ(hashOf(back.filePath(QStringLiteral("otra.db"))), hashOf(f.otra));
}

TEST(Mantenimiento, ManualBackupRefusals)
{
    Shared f;
    // An empty list is refused with a message before any work is done.
    const BackUpManual none = Crear_Back_Up(session(), f.cab(), {});
    EXPECT_EQ(none.outcome.text(), QStringLiteral("No existen archivos a compactar."));
    EXPECT_EQ(none.outcome.title(), QStringLiteral("Error"));

    const QByteArray before = hashOf(f.base);
    BackUpOpciones small;
    // otra.db alone has 5000 bytes, so the limit of 4000 is exceeded whatever the size of the
    // database.
    small.cab.limite = 4000;
    const BackUpManual big = Crear_Back_Up(session(), f.cab(), { f.base, f.otra }, {}, small);
    EXPECT_TRUE(big.outcome.isRefused());
    EXPECT_FALSE(QFile::exists(f.cab()));
    // A refusal must leave neither the cabinet nor a partial file with the .part suffix.
    EXPECT_FALSE(QFile::exists(f.cab() + QStringLiteral(".part")));
    EXPECT_FALSE(QFile::exists(QDir(f.data.path()).filePath(kArchivoCompactado))) << "not even compacted";
    EXPECT_EQ(hashOf(f.base), before);
    EXPECT_TRUE(f.open());
    // The limit is inclusive: 5000 bytes are refused at 4999 and accepted at 5000.
    EXPECT_TRUE(Comprimir_Cab({ f.otra }, f.cab(), {}, { .limite = 4999 }).outcome.isRefused());
    EXPECT_TRUE(Comprimir_Cab({ f.otra }, f.cab(), {}, { .limite = 5000 }).outcome);
}

// The launcher receives a list of separate arguments, compared whole, so their order and the body
// of a single space matter.
TEST(Mantenimiento, MailHandsTheLauncherTheCabinet)
{
    test::ScriptedServicesScope s;
    ASSERT_TRUE(Enviar(QStringLiteral("/r/BD.cab")));
    ASSERT_EQ(s.desktop->launched.size(), 1u);
    EXPECT_EQ(s.desktop->launched[0],
        (QStringList {
            "xdg-email", "--subject", "Backup Sistema Velmor Mas", "--body", " ", "--attach", "/r/BD.cab" }));
    // A launcher that reports failure becomes error 53, with the procedure name in the text and a
    // leading space in the title.
    s.desktop->launchResult = false;
    const Outcome o = Enviar(QStringLiteral("/r/BD.cab"));
    EXPECT_EQ(o.text(), QStringLiteral("Error 53 (No se pudo abrir el programa de correo) in procedure Enviar"));
    EXPECT_EQ(o.title(), QStringLiteral(" Error 53"));
    EXPECT_EQ(o.icon(), MsgIcon::Critical);
}

TEST(Mantenimiento, RestoreRefusalsAndUnreadableCabinet)
{
    Shared f;
    ASSERT_TRUE(Comprimir_Cab({ f.otra }, f.cab()).outcome);
    // The marked numbers are valid here, so only the empty destination can cause the refusal; the
    // next call has a destination but nothing marked.
    EXPECT_EQ(Recuperar_Back_Up(session(), f.cab(), { 1 }, {}).outcome.text(),
        QStringLiteral("Seleccione la carpeta a donde se guardaran los archivos recuperados."));
    EXPECT_EQ(Recuperar_Back_Up(session(), f.cab(), {}, f.out.path()).outcome.text(),
        QStringLiteral("No existen archivos en para recuperar en el archivo .CAB."));
    EXPECT_TRUE(f.open());

    const QString roto = f.out.filePath(QStringLiteral("roto.cab"));
    // Plain text under a .cab name: listing it must give the damaged-file message with the full
    // path, not an empty list.
    writeFile(roto, "no es un cab");
    const auto r = RecuperarCAB(roto);
    EXPECT_EQ(r.outcome().title(), QStringLiteral("Error al recuperar"));
    EXPECT_EQ(r.outcome().text(),
        QStringLiteral("Existe un error en el archivo ") + roto
            + QStringLiteral(".\r\nProbablemente se encuentre dañado."));
    EXPECT_EQ(sinArchivosCab().text(), QStringLiteral("No existen archivos en el .CAB"));
}

// Marks count from 1 in cabinet order, so { 1, 3 } of a, b and c gives a.txt and c.txt.
TEST(Mantenimiento, RestoreExtractsOnlyTheMarkedFiles)
{
    Shared f;
    QStringList files;
    for (const char* n : { "a.txt", "b.txt", "c.txt" }) {
        files << f.out.filePath(QString::fromLatin1(n));
        writeFile(files.last(), QByteArray(n));
    }
    ASSERT_TRUE(Comprimir_Cab(files, f.cab()).outcome);
    QTemporaryDir to;
    QStringList names;
    // The callback can be called several times for one file, or with an empty name, so only the
    // first sight of each name is kept.
    const Recuperacion r = Recuperar_Back_Up(session(), f.cab(), { 1, 3 }, to.path(), [&](int, int, const QString& n) {
        if (!n.isEmpty() && !names.contains(n))
            names << n;
        return true;
    });
    ASSERT_TRUE(r.outcome) << r.outcome.text().toStdString();
    EXPECT_EQ(r.recuperados, (QStringList { QStringLiteral("a.txt"), QStringLiteral("c.txt") }));
    EXPECT_EQ(names, r.recuperados);
    // Hidden entries and folders are listed too, so a temporary folder or file left by the
    // extraction would make this fail.
    EXPECT_EQ(
        QDir(to.path()).entryList(QDir::Files | QDir::Hidden | QDir::AllDirs | QDir::NoDotAndDotDot), r.recuperados)
        << "nothing left aside";
    EXPECT_FALSE(r.baseReemplazada);
    EXPECT_TRUE(f.open());
}

// The cabinet and the working database are made to differ in both directions: EN EL CAB exists
// only in the cabinet and DESPUES only in the working file. After the restore the counts show
// which one is in place.
TEST(Mantenimiento, RestoreIntoTheDatabaseFolderKeepsThePreviousFile)
{
    Shared f;
    f.addFeed(QStringLiteral("EN EL CAB"));
    // The cabinet's database lacks a table the schema check makes.
    f.c().execute(QStringLiteral("drop table Liberaciones"));
    // Must come after the table is dropped and before the rows change, because the cabinet freezes
    // the database as it is at this point.
    ASSERT_TRUE(Comprimir_Cab({ f.base }, f.cab()).outcome);
    f.c().execute(QStringLiteral("delete from alimentos where descripcion = 'EN EL CAB'"));
    f.addFeed(QStringLiteral("DESPUES"));

    const auto list = RecuperarCAB(f.cab());
    ASSERT_TRUE(list);
    const QString folder = QFileInfo(f.base).absolutePath();
    // Tells beforehand whether a restore would overwrite the working database: it returns its
    // absolute path when the destination is its own folder, and an empty string for another
    // folder.
    EXPECT_EQ(baseReemplazada(list.value(), { 1 }, folder, f.base), QFileInfo(f.base).absoluteFilePath());
    EXPECT_EQ(baseReemplazada(list.value(), { 1 }, f.out.path(), f.base), QString());

    const Recuperacion r = Recuperar_Back_Up(session(), f.cab(), { 1 }, folder);
    ASSERT_TRUE(r.outcome) << r.outcome.error().description.toStdString();
    EXPECT_TRUE(r.baseReemplazada);
    ASSERT_TRUE(f.open());
    EXPECT_EQ(feeds(f.c(), QStringLiteral("EN EL CAB")), 1);
    EXPECT_EQ(feeds(f.c(), QStringLiteral("DESPUES")), 0);
    EXPECT_NO_THROW(f.c().query(QStringLiteral("select * from Liberaciones"))) << "the schema check ran";
    // The suffix is the date and time of the restore. The call is given no time, so the expected
    // value relies on the clock in force during the test being at 10:00 on 15 March 2024.
    EXPECT_EQ(r.copiaAnterior, QFileInfo(f.base).absoluteFilePath() + QStringLiteral(".anterior-20240315-100000"));
    // The message says where the replaced file was kept.
    EXPECT_EQ(textoRecuperado(r),
        QStringLiteral("Todas las filas seleccionadas han sidos recuperadas.\r\n\r\nLa base de datos que se "
                       "reemplazó quedó guardada en:\r\n")
            + QDir::toNativeSeparators(r.copiaAnterior));
    // With no kept copy to report, the text stops after the first sentence.
    EXPECT_EQ(textoRecuperado(Recuperacion {}), QStringLiteral("Todas las filas seleccionadas han sidos recuperadas."));
    // The kept file is still encrypted with the fixture's key and must open as a normal database,
    // with the row added after the backup.
    db::OpenOptions o { f.db->key };
    auto previous = db::Connection::open(r.copiaAnterior, o);
    EXPECT_EQ(feeds(*previous, QStringLiteral("DESPUES")), 1);
    EXPECT_EQ(QFileInfo(f.base).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

// Two databases that cannot be used: one is 8192 bytes of filler, the other is valid but made with
// a different key. Both must be rejected before the working file is touched.
TEST(Mantenimiento, DamagedOrForeignDatabaseReplacesNothing)
{
    Shared f;
    f.addFeed(QStringLiteral("ACTUAL"));
    QTemporaryDir other;
    const QString garbage = other.filePath(QStringLiteral("base.db"));
    writeFile(garbage, QByteArray(8192, 'z'));
    test::TempDb foreign(QStringLiteral("otra clave"));
    foreign.conn().executeNative(QStringLiteral("create table t (x integer)"));
    const QString cabs[] = { f.out.filePath(QStringLiteral("roto.cab")), f.out.filePath(QStringLiteral("ajeno.cab")) };
    ASSERT_TRUE(Comprimir_Cab({ garbage, f.otra }, cabs[0]).outcome);
    // Closes the connection before the file is packed, so the cabinet gets the database in its
    // finished state on disk.
    foreign.connection.reset();
    ASSERT_TRUE(Comprimir_Cab({ foreign.path() }, cabs[1]).outcome);

    const QString folder = QFileInfo(f.base).absolutePath();
    const QByteArray before = hashOf(f.base);
    const QByteArray otraBefore = hashOf(f.otra);
    for (const QString& cab : cabs) {
        SCOPED_TRACE(cab.toStdString());
        const Recuperacion r = Recuperar_Back_Up(session(), cab, { 1, 2 }, folder);
        EXPECT_EQ(r.outcome.title(), QStringLiteral("Error al recuperar"));
        EXPECT_TRUE(r.recuperados.isEmpty());
        // Equal hashes show that the file is byte for byte the old one, a stricter check than
        // finding the row again.
        EXPECT_EQ(hashOf(f.base), before);
        EXPECT_EQ(hashOf(f.otra), otraBefore) << "all or nothing";
        ASSERT_TRUE(f.open());
        EXPECT_EQ(feeds(f.c(), QStringLiteral("ACTUAL")), 1);
    }
}

// A failure at any step leaves the shared connection open on the working database.
TEST(Mantenimiento, ConnectionIsOpenAfterEveryFailure)
{
    Shared f;
    f.addFeed(QStringLiteral("ACTUAL"));
    const QString cab = f.out.filePath(QStringLiteral("base.cab"));
    // Packed before any failure is injected and under a name other than f.cab(), so the failing
    // backups below cannot disturb the cabinet the restores read.
    ASSERT_TRUE(Comprimir_Cab({ f.base }, cab).outcome);
    const QString folder = QFileInfo(f.base).absolutePath();

    for (const char* paso : { "compactacion", "cabinete" }) {
        SCOPED_TRACE(paso);
        BackUpOpciones o;
        // The hook is called with the name of each step and throws only at the chosen one, so the
        // steps before it really run.
        o.antesDe = [paso](const QString& p) {
            if (p == QLatin1String(paso))
                throw AppError(75, QStringLiteral("falla"));
        };
        EXPECT_TRUE(Crear_Back_Up(session(), f.cab(), { f.base }, {}, o).outcome.isFailed());
        ASSERT_TRUE(f.open());
        EXPECT_EQ(feeds(f.c(), QStringLiteral("ACTUAL")), 1);
    }
    BackUpOpciones brokenCopy;
    // This hook belongs to the compaction, not to the backup. Its failure is reported in
    // compactacion while outcome stays good, because the cabinet can still be made from the
    // uncompacted database.
    brokenCopy.compactar.antesDe = [](const QString& paso, const QString&) {
        if (paso == QLatin1String("reemplazo"))
            throw AppError(75, QStringLiteral("falla"));
    };
    const BackUpManual r = Crear_Back_Up(session(), f.cab(), { f.base }, {}, brokenCopy);
    EXPECT_TRUE(r.outcome) << "the backup goes on";
    EXPECT_EQ(r.compactacion.text(), QStringLiteral("Fallo el archivo de BackUp "));
    EXPECT_TRUE(f.open());

    // The steps cover both sides of the replacement: "esquema" fails once the new file is already
    // in place. The cabinet and the working database both hold ACTUAL, so a count of 1 is right
    // with either.
    for (const char* paso : { "extraccion", "verificacion", "reemplazo", "esquema" }) {
        SCOPED_TRACE(paso);
        RecuperarOpciones o;
        o.antesDe = [paso](const QString& p) {
            if (p == QLatin1String(paso))
                throw AppError(75, QStringLiteral("falla"));
        };
        EXPECT_TRUE(Recuperar_Back_Up(session(), cab, { 1 }, folder, {}, o).outcome.isFailed());
        ASSERT_TRUE(f.open());
        EXPECT_EQ(feeds(f.c(), QStringLiteral("ACTUAL")), 1);
    }
    const Recuperacion missing
        = Recuperar_Back_Up(session(), f.out.filePath(QStringLiteral("falta.cab")), { 1 }, folder);
    EXPECT_TRUE(missing.outcome.isFailed());
    EXPECT_TRUE(f.open());
}

// A cabinet of a few kilobytes can hold megabytes of repeated bytes: a restore whose files would
// take more than the installation's limit once extracted writes nothing and names the setting.
TEST(Mantenimiento, ARestoreAboveTheExtractionLimitWritesNothing)
{
    Shared f;
    const QString zeros = f.out.filePath(QStringLiteral("ceros.db"));
    writeFile(zeros, QByteArray(3 * 1024 * 1024, '\0'));
    const QString cab = f.out.filePath(QStringLiteral("bomba.cab"));
    ASSERT_TRUE(Comprimir_Cab({ zeros }, cab).outcome);
    // Shows that the cabinet's own size says nothing about the space needed: 3 MB of equal bytes
    // pack into less than 100000.
    EXPECT_LT(QFileInfo(cab).size(), 100000);

    QTemporaryDir to;
    RecuperarOpciones small;
    // One third of the extracted size, so the message must show 3 MBytes needed against 1 MBytes
    // allowed.
    small.limite = 1024 * 1024;
    const Recuperacion r = Recuperar_Back_Up(session(), cab, { 1 }, to.path(), {}, small);
    ASSERT_TRUE(r.outcome.isRefused()) << r.outcome.error().description.toStdString();
    EXPECT_EQ(r.outcome.title(), QStringLiteral("Recuperar Back Up"));
    EXPECT_EQ(r.outcome.text(),
        QStringLiteral("Los archivos elegidos ocupan 3 MBytes al extraerlos y esta instalación recupera hasta "
                       "1 MBytes (Limite_Recuperacion_MB en instalacion.ini).\r\nNo se recuperó ningún archivo."));
    EXPECT_TRUE(QDir(to.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(f.open());

    EXPECT_TRUE(Extraer_Cab(cab, { 1 }, to.path(), {}, 1024 * 1024).isRefused());
    EXPECT_TRUE(QDir(to.path()).entryList(QDir::Files).isEmpty());
    // The limit is inclusive: exactly 3 MB is accepted. It comes after the checks for an empty
    // folder because it does write the file there.
    EXPECT_TRUE(Extraer_Cab(cab, { 1 }, to.path(), {}, 3 * 1024 * 1024).isOk());
    // The limit of the installation setting.
    setLimiteExtraccionMb(2);
    // Default options take the limit from the installation setting when they are created,
    // converted from MB to bytes.
    EXPECT_EQ(RecuperarOpciones {}.limite, 2 * 1024 * 1024);
    EXPECT_TRUE(Extraer_Cab(cab, { 1 }, to.path()).isRefused());
    // The setting outlives this test, so it is raised again; left at 2 it would make larger
    // restores in later tests fail.
    setLimiteExtraccionMb(1024);
}
