#include "app/Wiring.h"

#include "admin/Compactar.h"
#include "admin/RealizarBackup.h"

#include "main_window/Dispatcher.h"
#include "main_window/ui/HomeArea.h"
#include "main_window/ui/MainWindow.h"

#include "core/startup/ScreenRegistry.h"
#include "core/startup/Wiring.h"
#include "main_window/MwFixture.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::test;

namespace {

const QString kSrc = QStringLiteral(VF_SOURCE_DIR "/src/");

// The screen classes a folder's screens library defines ("class FrmRodeos : ...").
QSet<QString> screenClasses(const QString& folder)
{
    QSet<QString> names;
    static const QRegularExpression cls(
        QStringLiteral(R"(^class\s+([Ff]rm\w+)\s*[:{])"), QRegularExpression::MultilineOption);
    QDirIterator it(kSrc + folder + QStringLiteral("/ui"), { QStringLiteral("*.h") });
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        auto m = cls.globalMatch(QString::fromUtf8(f.readAll()));
        while (m.hasNext())
            names.insert(m.next().captured(1));
    }
    return names;
}

} // namespace

// Every call between subsystems whose provider is built is filled, and only those.
TEST(Wiring, EveryCallWhoseSubsystemIsBuiltIsFilled)
{
    SubsystemCalls calls;
    app::wireSubsystems(calls);
    const std::vector<WiredCall> described = describe(calls);
    ASSERT_EQ(described.size(), 13u) << "a new call is described too";
    for (const WiredCall& c : described) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(c.filled, QFile::exists(kSrc + c.provider)) << c.provider.toStdString();
    }
}

// Every screen a subsystem defines is registered under the name its command routes to, and
// every registered screen is reached by a command.
TEST(Wiring, EveryBuiltScreenIsRegisteredAndReachable)
{
    ScreenRegistry r;
    app::registerScreens(r);
    QSet<QString> routed;
    for (const mw::CommandRoute& route : mw::commandRoutes()) {
        if (route.screen.isEmpty())
            continue;
        routed.insert(route.screen);
        SCOPED_TRACE(route.key.toStdString());
        ASSERT_TRUE(QDir(kSrc + route.folder).exists() || !QFile::exists(kSrc + route.folder))
            << "route folder " << route.folder.toStdString();
        if (screenClasses(route.folder).contains(route.screen)) {
            EXPECT_TRUE(r.has(route.screen)) << route.screen.toStdString();
        }
    }
    for (const mw::FixedCommand& f : mw::fixedCommands())
        routed.insert(f.screen);
    for (const mw::InnerScreen& inner : mw::innerScreens()) {
        routed.insert(inner.screen);
        if (screenClasses(inner.folder).contains(inner.screen)) {
            EXPECT_TRUE(r.has(inner.screen)) << inner.screen.toStdString();
        }
        for (const QString& opener : inner.openers)
            EXPECT_TRUE(mw::findRoute(opener)) << "the opener " << opener.toStdString() << " is a command";
    }
    EXPECT_FALSE(r.names().isEmpty());
    for (const QString& name : r.names())
        EXPECT_TRUE(routed.contains(name)) << name.toStdString() << " is registered but no command opens it";
}

TEST(Wiring, TheMainWindowsCallsAreSetWhileItIsOpen)
{
    CurrentDbEnv env;
    addUser(*env.db, 1, QStringLiteral("ana"), QStringLiteral("pw"));
    ASSERT_TRUE(signInAs(env.db->key, QStringLiteral("ana"), QStringLiteral("pw")));
    {
        mw::MainWindow w(env.db->key, QStringLiteral("Soporte"));
        app::wireMainWindow(w);
        EXPECT_FALSE(mainWindowCalls().mostrarAlarmaStock);
        ASSERT_TRUE(w.load());
        ASSERT_TRUE(mainWindowCalls().mostrarAlarmaStock);
        EXPECT_TRUE(mainWindowCalls().actualizarBarraEstado && mainWindowCalls().aplicarPaneles
            && mainWindowCalls().mostrarAviso);
        AlarmTable t;
        t.columns = { { QStringLiteral("Alimento"), 100, false }, { QStringLiteral("Dias"), 50, true } };
        t.rows = { { 3, { QStringLiteral("Maiz"), QStringLiteral("0") } } };
        mainWindowCalls().mostrarAlarmaStock(t);
        ASSERT_EQ(w.home()->report()->topLevelItemCount(), 1);
        EXPECT_EQ(w.home()->report()->topLevelItem(0)->text(0), QStringLiteral("Maiz"));
        EXPECT_EQ(w.home()->report()->headerItem()->text(1), QStringLiteral("Dias"));
        w.close();
        EXPECT_FALSE(mainWindowCalls().mostrarAlarmaStock) << "cleared when the window closes";
    }
    EXPECT_FALSE(mainWindowCalls().mostrarAlarmaStock);
}

namespace {

// Closes the first dialog named `name` that shows, and counts it.
struct DialogWatch {
    explicit DialogWatch(const QString& name)
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this, name] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == name) {
                    ++shown;
                    d->reject();
                }
        });
        timer.start();
    }
    QTimer timer;
    int shown = 0;
};

} // namespace

// A screen opened from another screen keeps to the same rights as the ribbon: the pen
// screen's category editor, refused to a profile without "categorias" and opened with it.
TEST(Wiring, AScreenOpenedFromAnotherKeepsToTheProfilesRights)
{
    CurrentDbEnv env;
    app::registerScreens(screens());
    addUser(*env.db, 1, QStringLiteral("ana"), QStringLiteral("pw"));
    addUser(*env.db, 5, QStringLiteral("beto"), QStringLiteral("pw"));
    {
        auto c = db::Connection::open(env.db->path(), db::OpenOptions { env.db->key });
        c->executeNative(
            QStringLiteral("INSERT INTO Tipo_De_Usuario (Id_Tipo_Usuario, nombre_tipo) VALUES (5, 'Playero')"));
        c->executeNative(QStringLiteral("INSERT INTO DetallePerfil (Id_Tipo_Usuario, id_Detalle_menu, id_sub) "
                                        "SELECT 5, 0, id_submenu FROM submenu WHERE lower(ClaveTex) = 'categorias'"));
    }
    for (const char* nick : { "beto", "ana" }) {
        SCOPED_TRACE(nick);
        const bool allowed = QLatin1String(nick) == QLatin1String("ana");
        ASSERT_TRUE(signInAs(env.db->key, QString::fromLatin1(nick), QStringLiteral("pw")));
        mw::MainWindow w(env.db->key, QStringLiteral("Soporte"));
        ASSERT_TRUE(w.load());
        EXPECT_EQ(screens().canOpen(QStringLiteral("FrmCategorias")), allowed);

        ScreenRequest fromPens;
        fromPens.owner = &w;
        DialogWatch editor(QStringLiteral("FrmCategorias"));
        const size_t before = env.scripted.messages->shown.size();
        EXPECT_EQ(screens().open(QStringLiteral("FrmCategorias"), fromPens), allowed);
        EXPECT_EQ(editor.shown, allowed ? 1 : 0);
        if (!allowed) {
            ASSERT_EQ(env.scripted.messages->shown.size(), before + 1);
            EXPECT_EQ(env.scripted.messages->last().text, textoSinPermiso());
        }

        // The buttons for it, on the pen screen and on the prices per category ("..."), are
        // disabled without the right: each opens the editor under its own command.
        for (const auto& [screen, key] : { std::pair { "FrmRodeos", "hac" }, std::pair { "FrmPrexCat", "prexcat" } }) {
            SCOPED_TRACE(screen);
            DialogWatch watch { QString::fromLatin1(screen) };
            bool buttonEnabled = !allowed;
            QTimer::singleShot(0, [&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->objectName() == QLatin1String(screen) && top->isVisible())
                        if (auto* b = top->findChild<QPushButton*>(QStringLiteral("CmdCat")))
                            buttonEnabled = b->isEnabledTo(b->parentWidget()); // its own state
            });
            w.dispatcher().execute(0, QString::fromLatin1(key));
            EXPECT_EQ(watch.shown, 1);
            EXPECT_EQ(buttonEnabled, allowed);
        }
        EXPECT_EQ(screens().canOpen(QStringLiteral("FrmCategorias"), QStringLiteral("prexcat")), allowed);
        w.close();
    }
}

namespace {

// The program's main window signed in on a current-schema database whose automatic backup is due
// today into a folder of its own, with print rows left over.
struct DueBackup {
    CurrentDbEnv env;
    QTemporaryDir backups;
    std::unique_ptr<mw::MainWindow> w;

    DueBackup()
    {
        addUser(*env.db, 1, QStringLiteral("ana"), QStringLiteral("pw"));
        app::wireSubsystems(subsystemCalls());
        EXPECT_TRUE(signInAs(env.db->key, QStringLiteral("ana"), QStringLiteral("pw")));
        w = std::make_unique<mw::MainWindow>(env.db->key, QStringLiteral("Soporte"));
        app::wireMainWindow(*w);
        EXPECT_TRUE(w->load());
        sharedSettings().Backup_Automatico = true;
        sharedSettings().Dias_Backup = 5;
        sharedSettings().Sin_Reparacion = false;
        programar(backups.path());
        for (int i = 0; i < 2; ++i)
            test::insert(session().db(), "imprimir", { { "uno", QStringLiteral("fila %1").arg(i) } });
    }
    void programar(const QString& carpeta)
    {
        session().db().execute(QStringLiteral("delete from proximo_bk"));
        test::insert(session().db(), "proximo_bk", { { "fecha", QDate(2024, 3, 15) }, { "carpeta", carpeta } });
    }
    QString cabinet() const { return backups.filePath(QStringLiteral("BackUp_15-3-2024.cab")); }
    // proximo_bk and imprimir as the next start finds them.
    std::pair<QDate, qint64> afterwards() const
    {
        auto c = db::Connection::open(env.db->path(), db::OpenOptions { env.db->key });
        return { c->query(QStringLiteral("select fecha from proximo_bk")).at(0, 0).toDate(),
            c->scalar(QStringLiteral("select count(*) from imprimir")).toInt() };
    }
};

} // namespace

// Closing with the backup due: the open screens close first, then the cabinet is written, the
// date moves and the print rows go; nothing is said.
TEST(Wiring, TheCloseMakesTheDueBackup)
{
    DueBackup b;
    auto* notas = new QDialog(b.w.get()); // a modeless screen left open
    notas->setAttribute(Qt::WA_DeleteOnClose);
    notas->show();
    QPointer<QDialog> abierta(notas);

    EXPECT_TRUE(b.w->close());
    EXPECT_TRUE(abierta.isNull());
    EXPECT_EQ(session().conexionBase(), nullptr);
    EXPECT_TRUE(QFile::exists(b.cabinet()));
    EXPECT_FALSE(QFile::exists(b.backups.filePath(admin::kArchivoCompactado))) << "the compaction's copy is gone";
    EXPECT_EQ(b.afterwards(), std::make_pair(QDate(2024, 3, 20), qint64(0)));
    EXPECT_TRUE(b.env.scripted.messages->shown.empty());
}

// A save under way when the window is closed: the close waits for its transaction to end.
TEST(Wiring, TheCloseWaitsForASaveUnderWay)
{
    DueBackup b;
    {
        db::Transaction tx(session().db());
        session().db().execute(QStringLiteral("update proximo_bk set carpeta = carpeta"));
        EXPECT_FALSE(b.w->close());
        QTest::qWait(300);
        EXPECT_NE(session().conexionBase(), nullptr);
        EXPECT_FALSE(QFile::exists(b.cabinet()));
        tx.commit();
    }
    EXPECT_TRUE(QTest::qWaitFor([] { return session().conexionBase() == nullptr; }, 3000));
    EXPECT_TRUE(QFile::exists(b.cabinet()));
    EXPECT_EQ(b.afterwards().first, QDate(2024, 3, 20));
}

// A backup folder that cannot be written: one message, and the program still closes.
TEST(Wiring, AFailedBackupAtCloseIsToldAndTheCloseGoesOn)
{
    DueBackup b;
    b.programar(b.backups.filePath(QStringLiteral("no/existe")));
    EXPECT_TRUE(b.w->close());
    EXPECT_EQ(session().conexionBase(), nullptr);
    ASSERT_EQ(b.env.scripted.messages->shown.size(), 1u);
    EXPECT_EQ(b.env.scripted.messages->last().title, QStringLiteral("BackUp No finalizado"));
    EXPECT_EQ(b.env.scripted.messages->last().text, admin::Aviso_Backup(false, false));
    EXPECT_EQ(b.afterwards().first, QDate(2024, 3, 15));
}

// "Crear BD_TMP" on the message bar: the cabinet in the backup folder (the compaction's copy
// removed), the next date, and the result text for the popup; the program goes on.
TEST(Wiring, CrearBdTmpMakesTheBackupNow)
{
    DueBackup b;
    auto* action = b.w->findChild<QPushButton*>(QStringLiteral("MessageAction"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("Crear BD_TMP"));
    EXPECT_EQ(action->toolTip(), QStringLiteral("Crea un backup en la carpeta seleccionada para backup automaticos"));
    ASSERT_TRUE(action->isEnabled());
    action->click();
    EXPECT_FALSE(b.w->mensajeRespaldo.pendiente()) << "shown once";
    auto* popup = b.w->findChild<QLabel*>(QStringLiteral("PopupText"));
    ASSERT_NE(popup, nullptr) << "told at once";
    EXPECT_EQ(popup->text(), QStringLiteral("\n") + admin::Aviso_Backup(true, true));
    EXPECT_TRUE(QFile::exists(b.cabinet()));
    EXPECT_FALSE(QFile::exists(b.backups.filePath(admin::kArchivoCompactado))) << "the compaction's copy is gone";
    ASSERT_TRUE(session().conexionBase() && session().conexionBase()->isOpen());
    EXPECT_EQ(
        session().db().query(QStringLiteral("select fecha from proximo_bk")).at(0, 0).toDate(), QDate(2024, 3, 20));
    EXPECT_EQ(session().db().scalar(QStringLiteral("select count(*) from imprimir")).toInt(), 0);
    EXPECT_TRUE(b.env.scripted.messages->shown.empty());
    b.w->close(); // not due any more: no second backup
    EXPECT_TRUE(b.env.scripted.messages->shown.empty());
}
