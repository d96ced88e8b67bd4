// "Mantenimiento" offscreen: one tab per mode, the enabling rules of its boxes and buttons, the
// mail after a good backup and an unreadable cabinet.
#include "admin/ui/FrmMantenimiento.h"
#include "admin/Mantenimiento.h"

#include "core/db/Connection.h"
#include "core/services/Session.h"
#include "core/startup/SharedSettings.h"
#include "support/SchemaFixture.h"
#include "support/ScriptedServices.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vf;
using vf::admin::ui::FrmMantenimiento;

namespace {

// Sets the session up as after a login, on a temporary database and data folder. The destructor's
// body runs before the members go, so the session is reset while the database and the folders
// still exist.
struct Env {
    test::ScriptedServicesScope scripted;
    std::unique_ptr<test::TempDb> db = test::currentSchemaDb();
    QTemporaryDir data;
    QTemporaryDir out;
    Env()
    {
        resetSession();
        session().rutaBase = db->path();
        session().dataFolder = data.path();
        // The session takes over the connection; db keeps the path and from here on must not be
        // used to reach the database.
        session().setConexionBase(std::move(db->connection));
    }
    ~Env()
    {
        resetSession();
        sharedSettings().Modo_Mantenimiento = 0;
    }
    // Call it before the window is built, since the boxes are filled from this file on opening. By
    // line it holds the cabinet to restore, the folder to extract to and the cabinet of the last
    // backup.
    void ini(const QByteArray& text)
    {
        QFile f(session().dataFile(admin::kSeteosMantenimiento));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

template <class T> T* child(QWidget& w, const char* name)
{
    auto* c = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

} // namespace

// The mode is also the index of its tab, so 1 - modo is the tab that has to be hidden.
TEST(FrmMantenimiento, EachModeShowsOnlyItsTab)
{
    Env env;
    for (int modo : { 0, 1 }) {
        SCOPED_TRACE(modo);
        sharedSettings().Modo_Mantenimiento = modo;
        FrmMantenimiento w(session().db());
        auto* tabs = child<QTabWidget>(w, "stbMantenimineto");
        EXPECT_EQ(tabs->currentIndex(), modo);
        EXPECT_TRUE(tabs->isTabVisible(modo));
        EXPECT_FALSE(tabs->isTabVisible(1 - modo));
        EXPECT_EQ(w.estadoConexion(), QStringLiteral("open"));
    }
}

TEST(FrmMantenimiento, EnablingRulesFollowTheBoxes)
{
    Env env;
    env.ini("/cabs/BD_lun_4_3_2024_09_00.cab\r\n");
    FrmMantenimiento w(session().db());
    auto* crear = child<QPushButton>(w, "cmdBackUpBD");
    auto* recuperar = child<QPushButton>(w, "cmdRecupear");
    auto* chkRecuperar = child<QCheckBox>(w, "chkRecuperar");
    // Only the folder of the saved cabinet is shown, up to and including its last slash.
    EXPECT_EQ(child<QLineEdit>(w, "txtRutaRecuperar")->text(), QStringLiteral("/cabs/"));
    EXPECT_FALSE(crear->isEnabled());
    EXPECT_FALSE(recuperar->isEnabled());
    EXPECT_TRUE(chkRecuperar->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w, "CmdEnvio")->isEnabled());

    child<QCheckBox>(w, "chkRutaDefecto")->click();
    // The name comes from the fixed clock, Friday 15 March 2024 at 10:00: day and month have no
    // leading zero, while hour and minutes have two digits. The folder is that of the database.
    EXPECT_EQ(child<QLineEdit>(w, "txtRutaBackUp")->text(),
        QFileInfo(session().rutaBase).absolutePath() + QStringLiteral("/BD_vie_15_3_2024_10_00.cab"));
    // With the default path ticked there is nothing to browse for.
    EXPECT_FALSE(child<QPushButton>(w, "cmdExaminarBackUp")->isEnabled());
    EXPECT_TRUE(crear->isEnabled());

    chkRecuperar->click();
    EXPECT_EQ(child<QLineEdit>(w, "txtRutaExtraerRecuperar")->text(), QFileInfo(session().rutaBase).absolutePath());
    // Ticking the box supplies the extraction folder that the restore button was waiting for;
    // clearing it takes the button away again.
    EXPECT_TRUE(recuperar->isEnabled());
    chkRecuperar->click();
    EXPECT_FALSE(recuperar->isEnabled());

    // The login's "Recuperar" disables it once more.
    w.deshabilitarRecuperarEnCarpeta();
    EXPECT_FALSE(chkRecuperar->isEnabled());
}

TEST(FrmMantenimiento, GoodBackupEnablesTheMailAndClosingSavesTheBoxes)
{
    Env env;
    FrmMantenimiento w(session().db());
    w.show();
    // The scripted dialog answers with a folder, and the window adds the dated file name to it.
    env.scripted.files->answers.push_back(env.out.path());
    child<QPushButton>(w, "cmdExaminarBackUp")->click();
    const QString cab = env.out.filePath(QStringLiteral("BD_vie_15_3_2024_10_00.cab"));
    EXPECT_EQ(child<QLineEdit>(w, "txtRutaBackUp")->text(), cab);
    child<QPushButton>(w, "cmdBackUpBD")->click();
    EXPECT_EQ(
        env.scripted.messages->last().text, QStringLiteral("El archivo de Back Up se ha realizado correctamente."));
    EXPECT_TRUE(QFile::exists(cab));
    EXPECT_EQ(child<QLabel>(w, "lblPorcentaje")->text(), QStringLiteral("100% de 100%"));
    EXPECT_TRUE(child<QLabel>(w, "lblTotalCompactado")->text().startsWith(QStringLiteral("Total compactado: ")));
    // The backup works on the file of the open database, and the session must have a usable
    // connection again afterwards. It is fatal because the rest of the test still uses the window.
    ASSERT_TRUE(session().conexionBase()->isOpen());
    auto* mail = child<QPushButton>(w, "CmdEnvio");
    ASSERT_TRUE(mail->isEnabled());
    mail->click();
    ASSERT_EQ(env.scripted.desktop->launched.size(), 1u);
    // The mail goes out through one launched program, which gets the cabinet as its last argument.
    EXPECT_EQ(env.scripted.desktop->launched[0].last(), cab);
    child<QPushButton>(w, "CmdSp")->click();
    QFile ini(session().dataFile(admin::kSeteosMantenimiento));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // Closing writes three lines. The two restore boxes were never filled, so their lines are
    // empty, but they must stay: the position of a line tells what it holds.
    EXPECT_EQ(QString::fromLatin1(ini.readAll()), QStringLiteral("\r\n\r\n") + cab + QStringLiteral("\r\n"));
}

TEST(FrmMantenimiento, UnreadableCabinetKeepsRestoreDisabled)
{
    Env env;
    sharedSettings().Modo_Mantenimiento = 1;
    env.ini("\r\n/restaurados\r\n");
    FrmMantenimiento w(session().db());
    auto* recuperar = child<QPushButton>(w, "cmdRecupear");
    // The saved extraction folder is enough to enable the button on opening, which shows that the
    // later disabling comes from the bad cabinet.
    EXPECT_TRUE(recuperar->isEnabled());
    const QString roto = env.out.filePath(QStringLiteral("roto.cab"));
    {
        QFile f(roto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no es un cab");
    }
    env.scripted.files->answers.push_back(roto);
    child<QPushButton>(w, "cmdExaminarRecuperar")->click();
    const auto& shown = env.scripted.messages->shown;
    // Two messages are expected, first the reading error and then the one about the empty list.
    // The check is fatal because the next line indexes the last but one.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[shown.size() - 2].title, QStringLiteral("Error al recuperar"));
    EXPECT_EQ(shown.back().text, QStringLiteral("No existen archivos en el .CAB"));
    EXPECT_EQ(shown.back().title, QStringLiteral("Mantenimiento"));
    EXPECT_FALSE(recuperar->isEnabled());
    EXPECT_EQ(child<QListWidget>(w, "lstArchivosCab")->count(), 0);
}
