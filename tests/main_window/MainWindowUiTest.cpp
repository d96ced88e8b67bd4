#include "main_window/HomePanels.h"
#include "main_window/MainStart.h"
#include "main_window/ui/HomeArea.h"
#include "main_window/ui/LoginDialog.h"
#include "main_window/ui/MainWindow.h"
#include "main_window/ui/RibbonBar.h"

#include "MwFixture.h"

#include "core/services/ErrorText.h"
#include "core/services/Outcome.h"
#include "core/startup/HayConexion.h"
#include "core/startup/ProgramFiles.h"
#include "core/startup/ScreenRegistry.h"
#include "support/SchemaFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace vf;
using namespace vf::test;

namespace {

// Fills the first-administrator dialog as soon as it shows.
void answerFirstAdministrator(const QString& nick, const QString& password)
{
    // The dialog blocks inside login.open(), so only an event can reach it: this timer must be
    // started before that call. Owned by the application, it outlives this function.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, nick, password] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != QLatin1String("FirstAdminDialog") || !w->isVisible())
                continue;
            w->findChild<QLineEdit*>(QStringLiteral("TxtNick"))->setText(nick);
            w->findChild<QLineEdit*>(QStringLiteral("TxtPass"))->setText(password);
            w->findChild<QLineEdit*>(QStringLiteral("TxtPass2"))->setText(password);
            // The dialog's class is not known here, so its slot is called by name. The dialog
            // checks the input as it would for a click.
            QMetaObject::invokeMethod(w, "accept");
            // One answer is enough. The timer is running its own slot, so it is deleted later
            // instead of at once.
            timer->deleteLater();
            return;
        }
    });
    timer->start(20);
}

} // namespace

// Follows a new installation from an empty user list to the loaded main window, and checks that a
// single connection passes from login to window.
TEST(MainWindowUi, FirstAdministratorSignsInAndSeesTheMainWindow)
{
    CurrentDbEnv env;
    // Both the answer to the question and the timer that fills the dialog are prepared first,
    // since open() consumes them before it returns.
    env.scripted.messages->answer(MsgResult::Yes); // create the first administrator
    answerFirstAdministrator(QStringLiteral("root"), QStringLiteral("Cl4ve!"));
    mw::LoginDialog login(mw::LoginDialog::Mode::Startup, env.db->key);
    login.open();
    ASSERT_EQ(login.nickBox()->currentText(), QStringLiteral("root"));
    login.passwordBox()->setText(QStringLiteral("Cl4ve!"));
    ASSERT_TRUE(login.aceptar()) << env.scripted.messages->texts().join(QLatin1Char('\n')).toStdString();
    // Kept to compare the address after the window has loaded.
    db::Connection* handed = session().conexionBase();
    EXPECT_NE(handed, nullptr); // handed over to the main window
    EXPECT_TRUE(QFile::exists(session().dataFile(startup::kSeteosAccesoFile)));
    EXPECT_EQ(session().usuario.perfil, 1); // the delivered, unrestricted profile; no second one
    // A separate connection reads what is really stored; it closes at the end of this statement.
    EXPECT_EQ(db::Connection::open(env.db->path(), db::OpenOptions { env.db->key })
                  ->queryNative(QStringLiteral("SELECT count(*) FROM Tipo_De_Usuario"))
                  .at(0, 0)
                  .toInt(),
        1);

    mw::MainWindow w(env.db->key, QStringLiteral("Soporte"));
    ASSERT_TRUE(w.load()) << env.scripted.messages->texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(session().conexionBase(), handed) << "the login's connection, not a second one";
    w.show();
    EXPECT_GT(w.ribbon()->tabs()->count(), 3);
    EXPECT_EQ(w.userPane()->text(), QStringLiteral("Usuario: Administrador, root"));
    EXPECT_EQ(w.realDataPane()->text(), QStringLiteral("No existen registros de datos reales"));
    EXPECT_EQ(w.messageLabel()->text(), QStringLiteral("Base de Datos: ") + env.db->path());
    EXPECT_EQ(session().fechaDatosReales, today());
    EXPECT_EQ(w.home()->versionLabel()->text(), QStringLiteral("Versión: ") + mw::programVersion());

    // Commands of screens not built yet show but cannot be chosen.
    const mw::RibbonItem* pens = nullptr;
    // The ribbon finds its actions by caption, so the model is searched by key first to learn the
    // caption.
    for (const mw::RibbonItem* i : mw::allItems(w.ribbonModel()))
        if (i->key.compare(QLatin1String("hac"), Qt::CaseInsensitive) == 0)
            pens = i;
    ASSERT_TRUE(pens);
    QAction* a = w.ribbon()->actionFor(pens->caption);
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->isEnabled());
    // The only message so far is the question about the first administrator; the load added none.
    EXPECT_TRUE(env.scripted.messages->shown.size() == 1u)
        << env.scripted.messages->texts().join(QLatin1Char('\n')).toStdString();
    // A drop-down none of whose entries can be chosen is drawn unavailable too.
    int dropDowns = 0;
    // The application button and "Vistas" are left out, as the rule checked here does not apply to
    // them. A button without a menu has no entries to judge by.
    for (QToolButton* b : w.ribbon()->findChildren<QToolButton*>()) {
        if (!b->menu() || b->objectName() == QLatin1String("ApplicationButton")
            || b->objectName() == QLatin1String("Vistas"))
            continue;
        ++dropDowns;
        bool any = false;
        for (QAction* a : b->menu()->actions())
            any = any || a->isEnabled();
        EXPECT_EQ(b->isEnabled(), any) << b->text().toStdString();
    }
    // Without this the loop could pass by finding no drop-down at all.
    EXPECT_GT(dropDowns, 0);
    // "Ayuda" without the help file says so.
    w.showHelp();
    EXPECT_EQ(env.scripted.messages->last().text, QStringLiteral("File not found"));
    EXPECT_TRUE(env.scripted.desktop->opened.isEmpty());
    w.close();
}

// After a warning the first-administrator dialog comes back with the nick typed; it opens at
// the middle of the screen while no window stands under it.
TEST(MainWindowUi, FirstAdministratorKeepsTheNickAfterAWarningAndOpensCentred)
{
    CurrentDbEnv env;
    env.scripted.messages->answer(MsgResult::Yes); // create the first administrator
    QStringList nicksShown;
    QList<QPoint> centres;
    QTimer timer;
    // The lambda works on the local lists by reference, so the timer is stopped as soon as open()
    // returns.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != QLatin1String("FirstAdminDialog") || !w->isVisible())
                continue;
            auto* nick = w->findChild<QLineEdit*>(QStringLiteral("TxtNick"));
            nicksShown << nick->text();
            centres << w->frameGeometry().center();
            if (nicksShown.size() > 2) { // a dialog that forgot the nick: stop asking
                QMetaObject::invokeMethod(w, "reject");
                return;
            }
            // The nick is typed only the first time. On the second showing it is just read, so
            // "root" can only be there if the program kept it.
            if (nicksShown.size() == 1)
                nick->setText(QStringLiteral("root"));
            // The first attempt has two different passwords and brings the warning; the second has
            // them equal and is accepted.
            const QString second = nicksShown.size() == 1 ? QStringLiteral("otra") : QStringLiteral("Cl4ve!");
            w->findChild<QLineEdit*>(QStringLiteral("TxtPass"))->setText(QStringLiteral("Cl4ve!"));
            w->findChild<QLineEdit*>(QStringLiteral("TxtPass2"))->setText(second);
            QMetaObject::invokeMethod(w, "accept");
            return;
        }
    });
    timer.start(20);
    mw::LoginDialog login(mw::LoginDialog::Mode::Startup, env.db->key);
    login.open();
    timer.stop();
    // Two showings: the first with an empty nick, the second with "root". The join turns them into
    // ",root", and a third showing would add another comma.
    EXPECT_EQ(nicksShown.join(QLatin1Char(',')).toStdString(), ",root");
    EXPECT_EQ(login.nickBox()->currentText(), QStringLiteral("root"));
    // The available geometry leaves out task bars. A few pixels are tolerated for window frames
    // and for halves lost in rounding.
    const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
    for (const QPoint& c : centres)
        EXPECT_LE((c - middle).manhattanLength(), 8);
}

// Enter in the password tries once: a refusal is shown once, and the right password signs in.
TEST(MainWindowUi, EnterInThePasswordSignsInOnce)
{
    CurrentDbEnv env;
    addUser(*env.db, 1, QStringLiteral("ana"), QStringLiteral("pw"));
    mw::LoginDialog login(mw::LoginDialog::Mode::Startup, env.db->key);
    login.open();
    login.show();
    // The key presses below need a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
    login.nickBox()->setEditText(QStringLiteral("ana"));
    login.passwordBox()->setText(QStringLiteral("mal"));
    const size_t before = env.scripted.messages->shown.size();
    // Return can reach both the line edit's own signal and the dialog's default button. If both
    // tried to sign in, two refusals would be recorded.
    QTest::keyClick(login.passwordBox(), Qt::Key_Return);
    EXPECT_EQ(env.scripted.messages->shown.size(), before + 1)
        << env.scripted.messages->texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(env.scripted.messages->last().text, QStringLiteral("Nick o Password Incorrecto"));
    // The refusal reset both fields, so the nick has to be entered again and not just the
    // password.
    login.nickBox()->setEditText(QStringLiteral("ana"));
    login.passwordBox()->setText(QStringLiteral("pw"));
    QTest::keyClick(login.passwordBox(), Qt::Key_Return);
    EXPECT_EQ(login.result(), int(QDialog::Accepted));
}

// Rights are stored as denials: a row in DetallePerfil takes a command away from a profile. One
// row is added here, and exactly one command may be affected.
TEST(MainWindowUi, ARestrictionDisablesExactlyThatCommand)
{
    CurrentDbEnv env;
    {
        // The reference is only for shorter calls; own holds the connection and closes it at the
        // end of the block, before anyone signs in.
        db::Connection& c = *db::Connection::open(env.db->path(), db::OpenOptions { env.db->key }).release();
        std::unique_ptr<db::Connection> own(&c);
        c.executeNative(
            QStringLiteral("INSERT INTO Tipo_De_Usuario (Id_Tipo_Usuario, nombre_tipo) VALUES (5, 'Playero')"));
        addUser(c, 5, QStringLiteral("ana"), QStringLiteral("pw"));
        // The command's number is looked up by its key, so the test does not depend on how the
        // menu table is numbered.
        const db::Recordset cmds = c.queryNative(
            QStringLiteral("SELECT clave, Nombre, ClaveTex FROM detalle_menue d WHERE lower(ClaveTex) = 'hac'"));
        ASSERT_FALSE(cmds.isEmpty());
        c.executeNative(
            QStringLiteral("INSERT INTO DetallePerfil (Id_Tipo_Usuario, id_Detalle_menu, id_sub) VALUES (5, ?, 0)"),
            { cmds.at(0, 0).variant() });
    }
    // A command whose screen is not registered is disabled anyway. Registering this one leaves the
    // denial as the only possible reason, and the body fails the test if the screen opens all the
    // same.
    screens().add(QStringLiteral("FrmRodeos"), [](const ScreenRequest&) { FAIL() << "a denied screen opened"; });
    screens().add(QStringLiteral("FrmAlimentos"), [](const ScreenRequest&) {});
    ASSERT_TRUE(signInAs(env.db->key, QStringLiteral("ana"), QStringLiteral("pw")));
    mw::MainWindow w(env.db->key, QStringLiteral("Soporte"));
    ASSERT_TRUE(w.load());
    int disabledTableCommands = 0;
    for (const mw::RibbonItem* i : mw::allItems(w.ribbonModel())) {
        if (i->key.compare(QLatin1String("hac"), Qt::CaseInsensitive) == 0) {
            EXPECT_TRUE(i->restricted);
            EXPECT_FALSE(w.ribbon()->actionFor(i->caption)->isEnabled());
        }
        if (i->key.compare(QLatin1String("carali"), Qt::CaseInsensitive) == 0) {
            EXPECT_TRUE(w.ribbon()->actionFor(i->caption)->isEnabled());
        }
        // The flag adds 0 or 1, so the sum counts the restricted commands.
        disabledTableCommands += i->restricted;
    }
    EXPECT_EQ(disabledTableCommands, 1);
    // The dispatcher checks the right itself. A disabled button is not the only barrier, since
    // commands can also arrive by other ways.
    EXPECT_EQ(w.dispatcher().execute(0, QStringLiteral("hac")), mw::Dispatcher::Outcome::Denied);
    w.close();
}

// Screens the window opens by itself (the trip audit from the home chart, the stock projection's
// window) keep to the profile's rights; the projection's background pass, which shows no window
// and only fills the stock alarm, runs for every profile.
TEST(MainWindowUi, ScreensOpenedWithoutTheRibbonKeepToTheRights)
{
    CurrentDbEnv env;
    {
        auto c = db::Connection::open(env.db->path(), db::OpenOptions { env.db->key });
        c->executeNative(
            QStringLiteral("INSERT INTO Tipo_De_Usuario (Id_Tipo_Usuario, nombre_tipo) VALUES (5, 'Playero')"));
        addUser(*c, 5, QStringLiteral("ana"), QStringLiteral("pw"));
        // Denies the profile both the stock projection and the trip audit, so whatever still runs
        // below does so in spite of a denial.
        c->executeNative(
            QStringLiteral("INSERT INTO DetallePerfil (Id_Tipo_Usuario, id_Detalle_menu, id_sub) "
                           "SELECT 5, clave, 0 FROM detalle_menue WHERE lower(ClaveTex) IN ('proy', 'consprop')"));
    }
    int projections = 0;
    int audits = 0;
    screens().add(QStringLiteral("FrmProyStk"), [&projections](const ScreenRequest&) { ++projections; });
    screens().add(QStringLiteral("FrmAuditoria"), [&audits](const ScreenRequest&) { ++audits; });
    ASSERT_TRUE(signInAs(env.db->key, QStringLiteral("ana"), QStringLiteral("pw")));
    mw::MainWindow w(env.db->key, QStringLiteral("Soporte"));
    ASSERT_TRUE(w.load());
    sharedSettings().Descarga_Periodica = true;
    // An interval of 0 makes the refresh due on the first minute tick, which the 61 seconds below
    // provide.
    sharedSettings().Minutos_Descarga = 0;
    w.timers().armDownload(true, 0);
    env.scripted.clock->advanceSecs(61);
    w.pollTimers();
    w.projection();
    // At least one and not exactly one: the timer's refresh and the direct call may each run the
    // background pass.
    EXPECT_GE(projections, 1);
    const size_t before = env.scripted.messages->shown.size();
    // Acts as a click on a day of the chart, which would open the audit. The refusal is told once
    // and the screen's function is not reached.
    w.home()->onChartDay(today());
    EXPECT_EQ(audits, 0);
    ASSERT_EQ(env.scripted.messages->shown.size(), before + 1);
    EXPECT_EQ(env.scripted.messages->last().text, QStringLiteral("No tiene permiso para usar esta opción."));
    // The window itself (the flag at 1) stays closed to the profile.
    const int passes = projections;
    // The same screen name serves the background pass and the window, and this flag tells them
    // apart. With it at 1 the denial applies again, so open() returns false and the counter stands
    // still.
    sharedSettings().Proyeccion_Cargada = 1;
    ScreenRequest req;
    req.owner = &w;
    req.modal = false;
    EXPECT_FALSE(screens().open(QStringLiteral("FrmProyStk"), req));
    EXPECT_EQ(projections, passes);
    w.close();
}

// The start-up work runs from the timer about a second after the load, not inside it. The clock is
// moved on and the timers polled by hand to reach it.
TEST(MainWindowUi, StartupRunShowsTheBackupNoticeAndThePenAlarm)
{
    CurrentDbEnv env;
    {
        auto c = db::Connection::open(env.db->path(), db::OpenOptions { env.db->key });
        addUser(*c, 1, QStringLiteral("ana"), QStringLiteral("pw"));
    }
    ASSERT_TRUE(signInAs(env.db->key, QStringLiteral("ana"), QStringLiteral("pw")));
    mw::MainWindow w(env.db->key, QStringLiteral("Soporte"));
    ASSERT_TRUE(w.load());
    w.show();
    // The notice has to be stored before the timers are polled, because the start-up run is what
    // shows it.
    w.mensajeRespaldo.guardar({ QStringLiteral("Fallo el archivo de BackUp, ..."), true });
    env.scripted.clock->advanceSecs(2);
    w.pollTimers();
    QLabel* icon = nullptr;
    // The notice is a window of its own and not a child of the main window, so it is searched
    // among the top-level widgets.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("Popup") && top->isVisible())
            icon = top->findChild<QLabel*>(QStringLiteral("PopupIcon"));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->property("imagen").toInt(), 76);
    EXPECT_TRUE(w.home()->penAlarm()->isVisible());
    EXPECT_EQ(w.home()->reportCor()->topLevelItemCount(), 1); // the trailing empty row
    w.close();
}

// "Salir" leaves through the window's normal close: the due automatic backup runs, then the
// shared connection closes.
TEST(MainWindowUi, SalirClosesThroughTheWindowsNormalClose)
{
    CurrentDbEnv env;
    addUser(*env.db, 1, QStringLiteral("ana"), QStringLiteral("pw"));
    int closes = 0;
    bool connectionOpenAtClose = false;
    // Runs in the middle of the close and notes whether the shared connection was still there,
    // which cannot be told afterwards. The backup needs it open.
    subsystemCalls().alCerrar = [&](QObject*) {
        ++closes;
        connectionOpenAtClose = session().conexionBase() != nullptr;
    };
    ASSERT_TRUE(signInAs(env.db->key, QStringLiteral("ana"), QStringLiteral("pw")));
    mw::MainWindow w(env.db->key, QStringLiteral("Soporte"));
    ASSERT_TRUE(w.load());
    w.show();
    // Commands are named by number or by key; with number 0 the key decides.
    w.dispatcher().execute(0, QStringLiteral("sal"));
    // Exactly one: the command closes the window, and that close must not run the backup a second
    // time.
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(connectionOpenAtClose);
    // Together with the check above this fixes the order: first the hook, then the connection is
    // released.
    EXPECT_EQ(session().conexionBase(), nullptr);
    EXPECT_FALSE(w.isVisible());
}

TEST(LoginUi, WrongPasswordResetsTheFieldsAndConectarNeedsAnAllowedUser)
{
    CurrentDbEnv env;
    addUser(*env.db, 1, QStringLiteral("ana"), QStringLiteral("pw"));
    {
        auto c = db::Connection::open(env.db->path(), db::OpenOptions { env.db->key });
        c->executeNative(
            QStringLiteral("INSERT INTO Tipo_De_Usuario (Id_Tipo_Usuario, nombre_tipo) VALUES (2, 'Playa')"));
        // This row denies profile 2 the change of database. Profile 1, used by "ana", has no
        // denials.
        c->executeNative(
            QStringLiteral("INSERT INTO DetallePerfil (Id_Tipo_Usuario, id_Detalle_menu, id_sub) VALUES (2, -508, 0)"));
    }
    addUser(*env.db, 2, QStringLiteral("playero"), QStringLiteral("x"));
    mw::LoginDialog login(mw::LoginDialog::Mode::Startup, env.db->key);
    login.open();
    login.nickBox()->setEditText(QStringLiteral("ana"));
    login.passwordBox()->setText(QStringLiteral("mal"));
    EXPECT_FALSE(login.aceptar());
    EXPECT_EQ(env.scripted.messages->last().text, QStringLiteral("Nick o Password Incorrecto"));
    EXPECT_EQ(login.nickBox()->currentText(), QStringLiteral("Seleccione..."));
    EXPECT_EQ(login.nickBox()->lineEdit()->selectedText(), QStringLiteral("Seleccione...")); // typing replaces it
    EXPECT_TRUE(login.passwordBox()->text().isEmpty());

    const QString conexion = session().dataFile(startup::kConexionFile);
    // The scripted file dialog takes its reply from this list. As long as the entry is still
    // there, no file dialog was opened.
    env.scripted.files->answers = { QStringLiteral("/otra/base.db") };
    login.conectar(); // nobody signed in: refused before the file dialog
    EXPECT_EQ(env.scripted.files->answers.size(), 1u);
    login.nickBox()->setEditText(QStringLiteral("playero"));
    login.passwordBox()->setText(QStringLiteral("x"));
    login.conectar(); // a profile without the right
    EXPECT_EQ(env.scripted.files->answers.size(), 1u);
    EXPECT_EQ(env.scripted.messages->last().text, QStringLiteral("No tiene permiso para usar esta opción."));

    login.nickBox()->setEditText(QStringLiteral("ana"));
    login.passwordBox()->setText(QStringLiteral("pw"));
    // An empty name is how the file dialog reports that it was cancelled. The user is allowed this
    // time, so the dialog is reached.
    env.scripted.files->answers = { QString() }; // cancelled
    login.conectar();
    // Cancelling leaves everything as it was: the file still names the database in use, and the
    // session has a working connection.
    EXPECT_EQ(startup::readConexion(conexion).value(), env.db->path());
    EXPECT_NE(session().conexionBase(), nullptr);
}

// The mode follows the last command: 0 without a picture, 1 with one chosen from a file, 2 with
// the built-in one.
TEST(MainWindowUi, BackgroundPictureByContentAndTheBuiltInOne)
{
    CurrentDbEnv env;
    addUser(*env.db, 1, QStringLiteral("ana"), QStringLiteral("pw"));
    ASSERT_TRUE(signInAs(env.db->key, QStringLiteral("ana"), QStringLiteral("pw")));
    mw::MainWindow w(env.db->key, QStringLiteral("Soporte"));
    ASSERT_TRUE(w.load());
    EXPECT_EQ(w.modoFondo(), 0);

    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    // A JPEG is chosen although the program keeps its picture as logo.bmp, so the loader cannot go
    // by the extension.
    const QString jpg = env.data.filePath(QStringLiteral("campo.jpg"));
    ASSERT_TRUE(red.save(jpg, "JPG"));
    env.scripted.files->answers = { jpg };
    w.dispatcher().execute(58, {});
    EXPECT_EQ(w.modoFondo(), 1);
    const QString logo = session().dataFile(QStringLiteral("logo.bmp"));
    ASSERT_TRUE(QFile::exists(logo));
    // The size of the test picture proves that the chosen image is the one shown.
    EXPECT_EQ(w.home()->picture().size(), QSize(40, 30));

    env.scripted.files->answers = { QString() }; // cancelled: logo.bmp stays for the next start
    w.dispatcher().execute(58, {});
    EXPECT_EQ(w.modoFondo(), 0);
    EXPECT_TRUE(QFile::exists(logo));

    const size_t shown = env.scripted.messages->shown.size();
    // The first call switches to the built-in picture and removes logo.bmp; the second finds no
    // file to remove and must accept that quietly.
    w.dispatcher().execute(506, {});
    w.dispatcher().execute(506, {}); // no logo.bmp left: still no message
    EXPECT_EQ(w.modoFondo(), 2);
    EXPECT_FALSE(QFile::exists(logo));
    EXPECT_EQ(env.scripted.messages->shown.size(), shown);
    w.close();
}

namespace {
// Acts on the change-user login as soon as it shows.
void onChangeUserLogin(std::function<void(mw::LoginDialog*)> act)
{
    // Works like the helper for the first administrator, but finds the dialog by its type and
    // leaves the action to the caller. It has to be called before the command that opens the
    // login, because that command returns only after the dialog closes.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<mw::LoginDialog*>(w); d && d->isVisible()) {
                // Deletion waits for the event loop, so the timer and its copy of act are still
                // there while act runs. Asking for it first means that the early return of a
                // closed dialog cannot leave the timer behind.
                timer->deleteLater();
                act(d);
                return;
            }
    });
    timer->start(20);
}
} // namespace

// A command that rebuilds the ribbon (the report designer closing under the application menu,
// a change of user under its button) runs inside its menu's or button's own event: what the
// rebuild discards lives until that event is done, and the new ribbon answers at once.
TEST(MainWindowUi, ACommandThatRebuildsTheRibbonKeepsItsOwnMenuUntilItIsDone)
{
    // The smallest ribbon with both kinds of container: one entry in the application menu and one
    // button in a tab group.
    mw::RibbonModel m;
    m.applicationMenu = { mw::RibbonItem { .id = 509, .caption = QStringLiteral("Crear Reporte") } };
    mw::RibbonTab tab { .id = 1, .caption = QStringLiteral("Sistema") };
    tab.groups.push_back({ 1, {}, { mw::RibbonItem { .id = 7, .caption = QStringLiteral("Cambiar Usuario") } } });
    m.tabs = { tab };
    const auto todo = [](const mw::RibbonItem&) { return true; };
    // Declared before it is created because the callback given to its constructor uses it. The
    // callback runs only on a command, when the pointer is already set.
    std::unique_ptr<mw::RibbonBar> bar;
    std::vector<bool> vivos;
    QPointer<QAction> propia;
    QPointer<QObject> contenedor;
    bar = std::make_unique<mw::RibbonBar>([](int) { return QIcon(); },
        [&](const mw::RibbonItem&) {
            // Rebuilds while the action that called is still emitting its signal. Deleting that
            // action or its container here would leave Qt working on freed memory when the
            // callback returns.
            bar->build(m, todo);
            // Both pointers clear themselves when their object is destroyed, so true means that
            // both are still alive just after the rebuild.
            vivos.push_back(propia && contenedor);
        });
    bar->build(m, todo);
    for (const QString& comando : { QStringLiteral("Crear Reporte"), QStringLiteral("Cambiar Usuario") }) {
        SCOPED_TRACE(comando.toStdString());
        // Fetched again for each command, since the previous round replaced every action.
        propia = bar->actionFor(comando);
        ASSERT_TRUE(propia);
        contenedor = propia->parent(); // the application menu, or the tab's button
        // trigger() calls the callback before it returns, so the result can be checked on the next
        // line.
        propia->trigger();
        ASSERT_EQ(vivos.size(), comando == QLatin1String("Crear Reporte") ? 1u : 2u);
        EXPECT_TRUE(vivos.back()) << "deleted inside its own event";
        ASSERT_TRUE(bar->actionFor(comando));
        // The old action has not been deleted yet, so its address cannot have been reused and a
        // different pointer really means a new action.
        EXPECT_NE(bar->actionFor(comando), propia.data()) << "the new ribbon's";
        // Outside a running event loop, deferred deletions are not carried out by themselves.
        // Sending them here shows that the old parts were scheduled for deletion and not leaked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(contenedor);
    }
}

// Two users with different rights share one window. The change must replace the user, the pane and
// the available commands, but not the connection.
TEST(MainWindowUi, ChangeOfUserKeepsTheConnectionAndRebuildsTheRibbon)
{
    CurrentDbEnv env;
    addUser(*env.db, 1, QStringLiteral("ana"), QStringLiteral("pw"));
    addUser(*env.db, 6, QStringLiteral("beto"), QStringLiteral("pw2"));
    {
        auto c = db::Connection::open(env.db->path(), db::OpenOptions { env.db->key });
        c->executeNative(
            QStringLiteral("INSERT INTO Tipo_De_Usuario (Id_Tipo_Usuario, nombre_tipo) VALUES (6, 'Playa')"));
        c->executeNative(QStringLiteral("INSERT INTO DetallePerfil (Id_Tipo_Usuario, id_Detalle_menu, id_sub) "
                                        "SELECT 6, clave, 0 FROM detalle_menue WHERE lower(ClaveTex) = 'carali'"));
    }
    // With the screen registered, the command is available to a profile without denials, so losing
    // it later can only come from the new user's rights.
    screens().add(QStringLiteral("FrmAlimentos"), [](const ScreenRequest&) {});
    ASSERT_TRUE(signInAs(env.db->key, QStringLiteral("ana"), QStringLiteral("pw")));
    mw::MainWindow w(env.db->key, QStringLiteral("Soporte"));
    ASSERT_TRUE(w.load());
    EXPECT_TRUE(w.dispatcher().available(0, QStringLiteral("carali")));
    db::Connection* before = session().conexionBase();

    // The helper comes first because the command below blocks until the login closes. Rejecting it
    // must leave the current user signed in.
    onChangeUserLogin([](mw::LoginDialog* d) { d->reject(); });
    w.dispatcher().execute(0, QStringLiteral("cu"));
    EXPECT_EQ(session().usuario.nick, QStringLiteral("ana")); // cancelled: the same user

    onChangeUserLogin([](mw::LoginDialog* d) {
        d->nickBox()->setEditText(QStringLiteral("beto"));
        d->passwordBox()->setText(QStringLiteral("pw2"));
        d->aceptar();
    });
    w.dispatcher().execute(0, QStringLiteral("cu"));
    EXPECT_EQ(session().usuario.nick, QStringLiteral("beto"));
    // The same address: open screens that hold this connection stay valid across the change.
    EXPECT_EQ(session().conexionBase(), before);
    // The flag marks a change in progress and has to be down again once it is finished.
    EXPECT_FALSE(session().cambioUsuario);
    EXPECT_EQ(w.userPane()->text(), QStringLiteral("Usuario: Lopez, Ana"));
    EXPECT_FALSE(w.dispatcher().available(0, QStringLiteral("carali")));
    w.close();
}

// The start-up run always gives the automatic trips, so their count proves that it ran even when
// no update check was made.
TEST(MainWindowUi, StartupRunChecksForUpdatesOnlyWhenTheLoginAskedForIt)
{
    CurrentDbEnv env;
    addUser(*env.db, 1, QStringLiteral("ana"), QStringLiteral("pw"));
    QStringList calls;
    // The hook reads this variable at each call, so the text it returns can be changed later
    // without installing it again.
    QString problema; // what a check gives back when it could not look
    subsystemCalls().verificarActualizaciones = [&](QObject*, const QString& p) {
        calls << p;
        return problema;
    };
    // Only one file name has a version; for any other path the answer is "Falso", the text for a
    // file that cannot be read.
    subsystemCalls().versionArchivo = [](const QString& path) {
        return path.endsWith(QLatin1String("Dulsar.exe")) ? QStringLiteral("2.1.0") : QStringLiteral("Falso");
    };
    int trips = 0;
    subsystemCalls().darViajesAutomaticos = [&](db::Connection&) { ++trips; };
    // A local listener makes the update server reachable without a network. The system picks a
    // free port, which is then passed on in updateHost.
    QTcpServer updateServer;
    ASSERT_TRUE(updateServer.listen(QHostAddress::LocalHost));
    ASSERT_TRUE(signInAs(env.db->key, QStringLiteral("ana"), QStringLiteral("pw")));
    mw::MainWindow w(env.db->key, QStringLiteral("Soporte"));
    w.updateHost = QStringLiteral("127.0.0.1:%1").arg(updateServer.serverPort());
    ASSERT_TRUE(w.load());

    sharedSettings().Comprobar_Actualizaciones = false;
    env.scripted.clock->advanceSecs(2);
    w.pollTimers();
    // The work ran, but with the setting off neither of the two checks was made.
    EXPECT_EQ(trips, 1);
    EXPECT_TRUE(calls.isEmpty());

    sharedSettings().Comprobar_Actualizaciones = true;
    // The start-up timer fires once per arming, so it is armed again for each of the following
    // scenarios.
    w.armStartupTimer();
    w.pollTimers(); // not yet a second
    EXPECT_EQ(trips, 1);
    env.scripted.clock->advanceSecs(2);
    w.pollTimers();
    EXPECT_EQ(trips, 2);
    // Two checks, the main program first and then the synchronisation tool with the version read
    // from its file.
    EXPECT_EQ(calls, (QStringList { QStringLiteral("Velmor"), QStringLiteral("2.1.0") }));
    EXPECT_TRUE(env.scripted.messages->shown.empty());

    // No connection: only the synchronisation tool's check, and the server out of reach is told
    // once, though that check could not look either.
    const QString host = w.updateHost;
    // With the listener closed, the connection is refused at once, so the test does not wait for a
    // timeout.
    updateServer.close();
    calls.clear();
    problema = QStringLiteral("No se comprobó si hay actualizaciones en el servidor");
    w.armStartupTimer();
    env.scripted.clock->advanceSecs(2);
    w.pollTimers();
    EXPECT_EQ(calls, QStringList { QStringLiteral("2.1.0") });
    // One message and not two: the text returned by the remaining check is left out when the
    // server has already been reported as unreachable.
    ASSERT_EQ(env.scripted.messages->shown.size(), 1u);
    EXPECT_EQ(env.scripted.messages->last().text, startup::Mensaje_Servidor_Actualizaciones_Inalcanzable(host));

    // No server set: said, and where it is set.
    env.scripted.messages->shown.clear();
    calls.clear();
    w.updateHost.clear();
    w.armStartupTimer();
    env.scripted.clock->advanceSecs(2);
    w.pollTimers();
    ASSERT_EQ(env.scripted.messages->shown.size(), 1u);
    EXPECT_TRUE(env.scripted.messages->last().text.contains(QStringLiteral("[Servidores] Actualizaciones")));
    w.close();
}

// The download at start runs before the timers are polled: its waits and message boxes let
// events through, and the start-up work (the update check's busy window among it) must not run
// over them; it runs after the load.
TEST(MainWindowUi, TheStartupWorkWaitsForTheDownloadAtStart)
{
    CurrentDbEnv env;
    addUser(*env.db, 1, QStringLiteral("ana"), QStringLiteral("pw"));
    {
        auto c = db::Connection::open(env.db->path(), db::OpenOptions { env.db->key });
        c->executeNative(QStringLiteral("DELETE FROM mi_empresa"));
        // A row with this column set switches on the download at start, which the load then runs.
        c->executeNative(QStringLiteral("INSERT INTO mi_empresa (Descarga_Auto) VALUES (1)"));
    }
    // The -1 tells a hook that never ran from one that ran and saw no trips, which gives 0.
    int trips = 0, tripsDuringDownload = -1;
    subsystemCalls().darViajesAutomaticos = [&](db::Connection&) { ++trips; };
    subsystemCalls().descargaAlIniciar = [&](QObject*, db::Connection&) {
        env.scripted.clock->advanceSecs(2); // the start-up timer is due
        // Real time passes here, unlike on the scripted clock, so that a timer of the window would
        // have the chance to fire during the download.
        QTest::qWait(1500); // a wait that lets events run, as a message box does
        tripsDuringDownload = trips;
    };
    ASSERT_TRUE(signInAs(env.db->key, QStringLiteral("ana"), QStringLiteral("pw")));
    mw::MainWindow w(env.db->key, QStringLiteral("Soporte"));
    ASSERT_TRUE(w.load());
    EXPECT_EQ(tripsDuringDownload, 0);
    // The start-up work was postponed and not lost: the first poll after the load does it, once.
    w.pollTimers();
    EXPECT_EQ(trips, 1);
    w.close();
}

// After the settings dialog, however it closed: the ribbon is drawn again only when the cattle
// menu switch changed, and the download timer runs by the stored switch and minutes.
TEST(MainWindowUi, AfterTheSettingsDialogTheRibbonAndTheDownloadTimerFollow)
{
    CurrentDbEnv env;
    addUser(*env.db, 1, QStringLiteral("ana"), QStringLiteral("pw"));
    std::function<void(SharedSettings&)> dialog;
    screens().add(QStringLiteral("FrmTablero"), [&dialog](const ScreenRequest&) { dialog(sharedSettings()); });
    ASSERT_TRUE(signInAs(env.db->key, QStringLiteral("ana"), QStringLiteral("pw")));
    mw::MainWindow w(env.db->key, QStringLiteral("Soporte"));
    ASSERT_TRUE(w.load());
    // The cases build on each other: the third changes nothing and still expects the timer armed
    // at 15 minutes, left so by the second. Keep their order.
    const struct {
        const char* what;
        std::function<void(SharedSettings&)> saved;
        int builds;
        bool armed;
        double minutes;
    } cases[] = {
        { "Salir", [](SharedSettings&) {}, 0, false, 0 },
        { "cattle menu and a download every 15 minutes",
            [](SharedSettings& s) {
                // Flipped instead of set, so it counts as a change whatever the database started
                // with.
                s.Usar_Menu_Hacienda = !s.Usar_Menu_Hacienda;
                s.Descarga_Periodica = true;
                s.Minutos_Descarga = 15;
            },
            1, true, 15 },
        { "Salir with the download on", [](SharedSettings&) {}, 0, true, 15 },
        { "the download off",
            [](SharedSettings& s) {
                // The minutes are saved as 15 but read back as 0, because switching the download
                // off clears the interval.
                s.Descarga_Periodica = false;
                s.Minutos_Descarga = 15;
            },
            0, false, 0 },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        dialog = k.saved;
        // The ribbon counts its builds from the start, so only the difference belongs to this
        // case.
        const int before = w.ribbon()->builds();
        w.dispatcher().execute(508, QString());
        EXPECT_EQ(w.ribbon()->builds() - before, k.builds);
        EXPECT_EQ(w.timers().downloadArmed(), k.armed);
        EXPECT_EQ(sharedSettings().Minutos_Descarga, k.minutes);
    }
    w.close();
}

// The home panels' layout in pixels: the stock alarm below the scores, or in their place.
TEST(MainWindowUi, HomePanelsLayoutWithAndWithoutTheScores)
{
    const QSize area(1200, 800);
    const mw::PanelesInicio con = mw::layoutPaneles(area, true);
    EXPECT_EQ(con.puntaje, QRect(13, 7, 300, 200));
    // The stock panel starts 6 pixels below the scores: 7 + 200 + 6 = 213. Its height is fixed at
    // 400 here.
    EXPECT_EQ(con.stock, QRect(13, 213, 300, 400));
    const mw::PanelesInicio sin = mw::layoutPaneles(area, false);
    // Without the scores it moves up to their place and its height follows the window: 800 - 133 =
    // 667.
    EXPECT_EQ(sin.stock, QRect(13, 7, 300, 800 - 133));
    EXPECT_EQ(mw::pixeles(350), 23);
}

// A damaged database met after the sign-in (Error 11 in dar_viajes_automaticos): after its
// message the main window offers the restore, once per opening of the file, and "Sí" opens the
// restore window under its own command.
TEST(MainWindowUi, ADamagedDatabaseOffersTheRestoreOnce)
{
    CurrentDbEnv env;
    addUser(*env.db, 1, QStringLiteral("ana"), QStringLiteral("pw"));
    int restores = 0;
    int modo = -1;
    screens().add(QStringLiteral("frmMantenimiento"), [&](const ScreenRequest& r) {
        ++restores;
        // The mode is read at the moment of opening, because the screen itself learns from this
        // setting what it was opened for.
        modo = sharedSettings().Modo_Mantenimiento;
        EXPECT_EQ(r.key, QStringLiteral("recback"));
    });
    ASSERT_TRUE(signInAs(env.db->key, QStringLiteral("ana"), QStringLiteral("pw")));
    mw::MainWindow w(env.db->key, QStringLiteral("Soporte"));
    ASSERT_TRUE(w.load());
    // Error 11 with this text is what SQLite reports for a damaged file. It is passed in directly,
    // so the test database stays intact.
    const errors::ErrorInfo danada { 11, QStringLiteral("database disk image is malformed"), false, true };
    const ErrorPlace lugar(
        QStringLiteral("dar_viajes_automaticos"), QStringLiteral("MdiPrincipal"), ErrorWording::InProcedure);
    // Used in order: Ok closes the error message, Yes accepts the restore offered after it.
    env.scripted.messages->answer(MsgResult::Ok);
    env.scripted.messages->answer(MsgResult::Yes);
    const size_t before = env.scripted.messages->shown.size();
    showOutcome(Outcome::failed(danada), lugar);
    // The offer is put in the event queue instead of being shown at once. Without this call only
    // the error message would have been recorded.
    QCoreApplication::processEvents(); // asked once the procedure has ended
    ASSERT_EQ(env.scripted.messages->shown.size(), before + 2);
    const ShownMessage& offer = env.scripted.messages->last();
    EXPECT_EQ(offer.title, QStringLiteral("Base de datos dañada"));
    EXPECT_EQ(offer.buttons, MsgButtons::YesNo);
    EXPECT_TRUE(offer.text.contains(QDir::toNativeSeparators(session().rutaBase)));
    EXPECT_TRUE(offer.text.contains(QStringLiteral("¿Desea recuperarla ahora desde un Back Up?")));
    EXPECT_EQ(restores, 1);
    EXPECT_EQ(modo, 1);

    // The same opening: the error is told, the offer not repeated.
    showOutcome(Outcome::failed(danada), lugar);
    QCoreApplication::processEvents();
    // One message more than before: the error alone. Events were processed again, so a second
    // offer would have had its chance to appear.
    EXPECT_EQ(env.scripted.messages->shown.size(), before + 3);
    EXPECT_EQ(restores, 1);
    w.close();
}
