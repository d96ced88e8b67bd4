// The operations that replace the database file while another program has it open: a second
// process opens it through db::Connection::open (DbHolder), as the window of "¿desea abrir una
// nueva ventana?" → "Sí" does. The compaction, the backup with repair, the restore and the
// archiving refuse and leave the file as it was; the backups at close and by hand make their
// cabinet without compacting, and none of the other program's saves is lost.
#include "admin/Archivar.h"
#include "admin/BackupAlCerrar.h"
#include "admin/Compactar.h"
#include "admin/Mantenimiento.h"
#include "admin/RealizarBackup.h"
#include "admin/RespaldoCab.h"

#include "core/db/Connection.h"
#include "core/services/Session.h"
#include "core/startup/SharedSettings.h"
#include "support/DbHolder.h"
#include "support/SchemaFixture.h"
#include "support/ScriptedServices.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::admin;

namespace {

const QString kCabinete = QStringLiteral("BackUp_15-3-2024.cab");
const QString kEnUso = QStringLiteral("Base de datos en uso");

QByteArray hashOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

quint64 inodeOf(const QString& path)
{
    struct stat st { };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

// The shared connection on a current-schema database with a table the other program saves
// into, the backup due today in a folder of its own.
struct TwoWindows {
    test::ScriptedServicesScope scripted; // today is 15/03/2024
    std::unique_ptr<test::TempDb> db = test::currentSchemaDb();
    QTemporaryDir data;
    QTemporaryDir backups;
    QString base;
    QString key;
    SharedSettings settings;

    TwoWindows()
    {
        resetSession();
        base = db->path();
        key = db->key;
        db->conn().executeNative(QStringLiteral("CREATE TABLE guardadas (n INTEGER)"));
        db->conn().execute(QStringLiteral("delete from proximo_bk"));
        test::insert(db->conn(), "proximo_bk", { { "fecha", QDate(2024, 3, 15) }, { "carpeta", backups.path() } });
        session().rutaBase = base;
        session().dataFolder = data.path();
        session().setConexionBase(std::move(db->connection));
        settings.Backup_Automatico = true;
        settings.Dias_Backup = 7;
        settings.Empresa_Denominacion = QStringLiteral("Campo Norte");
    }
    ~TwoWindows() { resetSession(); }
    db::Connection& c() { return session().db(); }
    bool open() const { return session().conexionBase() && session().conexionBase()->isOpen(); }
    QString cab() const { return QDir(backups.path()).filePath(kCabinete); }
    // The cabinet's database, extracted: sound, with its rows of `guardadas`.
    qint64 savedInCabinet(const QString& cabPath)
    {
        QTemporaryDir out;
        const auto written = Extraer_Cab(cabPath, { 1 }, out.path());
        if (!written || written->size() != 1)
            return -1;
        db::OpenOptions o { key };
        o.fileLock = false;
        auto copy = db::Connection::open(out.filePath(written->first()), o);
        if (copy->queryNative(QStringLiteral("PRAGMA integrity_check")).at(0, 0).toString() != QLatin1String("ok"))
            return -2;
        return copy->scalar(QStringLiteral("select count(*) from guardadas")).toInt();
    }
};

} // namespace

TEST(BloquearParaReemplazar, WhatWouldReplaceTheFileIsRefusedAndLeavesItAsItWas)
{
    TwoWindows f;
    const QString cab = f.backups.filePath(QStringLiteral("base.cab"));
    ASSERT_TRUE(Comprimir_Cab({ f.base }, cab).outcome);
    test::DbHolder other(f.base, f.key);
    ASSERT_TRUE(other.opened()) << other.error().toStdString();
    const QByteArray before = hashOf(f.base);
    const quint64 inode = inodeOf(f.base);
    const QString folder = QFileInfo(f.base).absolutePath();

    const struct {
        const char* name;
        std::function<Outcome()> run;
    } cases[] = {
        { "compaction",
            [] {
                QString carpeta;
                return Compactar(session(), carpeta);
            } },
        { "backup with repair (command 3)", [&f] { return Realizar_Backup(session(), f.settings).outcome; } },
        { "restore over the database", [&] { return Recuperar_Back_Up(session(), cab, { 1 }, folder).outcome; } },
        { "archiving",
            [&f] {
                return Archivar_Periodo(
                    session(), f.settings, QDate(2024, 1, 31), QDateTime(QDate(2024, 3, 15), QTime(10, 0)))
                    .outcome();
            } },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const Outcome o = k.run();
        EXPECT_TRUE(o.isRefused());
        EXPECT_EQ(o.title(), kEnUso);
        EXPECT_TRUE(o.text().contains(QStringLiteral("Otra ventana del programa, o el programa en otra computadora")))
            << o.text().toStdString();
        EXPECT_TRUE(o.text().contains(QDir::toNativeSeparators(f.base)));
        EXPECT_EQ(inodeOf(f.base), inode);
        EXPECT_EQ(hashOf(f.base), before);
        ASSERT_TRUE(f.open());
        EXPECT_EQ(f.c().path(), f.base);
    }
    EXPECT_FALSE(QFile::exists(f.cab())) << "command 3 wrote no cabinet";
    EXPECT_EQ(f.c().scalar(QStringLiteral("select fecha from proximo_bk")).toDate(), QDate(2024, 3, 15));
    EXPECT_EQ(f.c().scalar(QStringLiteral("select count(*) from Liberaciones")).toInt(), 0);
    const QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(left, (QStringList { QStringLiteral("base.db"), QStringLiteral("base.db.lock") }));
    EXPECT_EQ(other.saved(), 0);

    // The other window closed: the file is this program's to compact.
    other.stop();
    QString carpeta;
    EXPECT_TRUE(Compactar(session(), carpeta).isOk());
    EXPECT_NE(inodeOf(f.base), inode);
}

// The other window saves every 20 ms meanwhile: the backup at close and the manual one make
// their cabinets from one committed state, compact nothing, say so, and lose none of its saves.
TEST(BloquearParaReemplazar, TheBackupsMakeTheirCabinetWithoutCompactingAndLoseNoSave)
{
    TwoWindows f;
    test::DbHolder other(f.base, f.key, 20);
    ASSERT_TRUE(other.opened()) << other.error().toStdString();
    ASSERT_TRUE(other.waitSaved(3));
    const quint64 inode = inodeOf(f.base);

    const Outcome closing = Backup_Al_Cerrar(session(), f.settings);
    EXPECT_TRUE(closing.isRefused()) << "told: no popup follows the close";
    EXPECT_EQ(closing.text(), avisoSinCompactar(true));
    EXPECT_EQ(closing.icon(), MsgIcon::Information);
    EXPECT_GE(f.savedInCabinet(f.cab()), 0);
    EXPECT_EQ(f.c().scalar(QStringLiteral("select fecha from proximo_bk")).toDate(), QDate(2024, 3, 22));

    const QString manual = f.backups.filePath(QStringLiteral("manual.cab"));
    const BackUpManual m = Crear_Back_Up(session(), manual, { f.base });
    EXPECT_TRUE(m.outcome) << m.outcome.text().toStdString();
    EXPECT_EQ(m.compactacion.title(), kEnUso);
    EXPECT_EQ(Contenido_Cab(manual), QStringList { QStringLiteral("base.db") });
    EXPECT_GE(f.savedInCabinet(manual), 0);

    EXPECT_EQ(inodeOf(f.base), inode) << "not compacted";
    EXPECT_FALSE(QFile::exists(f.backups.filePath(kArchivoCompactado)));
    EXPECT_EQ(
        QDir(QFileInfo(f.base).absolutePath()).entryList({ QStringLiteral(".respaldo-*") }, QDir::Dirs | QDir::Hidden),
        QStringList())
        << "the copies are gone";
    ASSERT_TRUE(f.open());
    EXPECT_TRUE(other.waitSaved(other.saved() + 3)) << "it goes on saving";
    other.stop();
    EXPECT_EQ(other.failures(), QStringList());
    EXPECT_EQ(f.c().scalar(QStringLiteral("select count(*) from guardadas")).toInt(), other.saved());
}
