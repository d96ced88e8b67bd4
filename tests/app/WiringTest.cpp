#include "app/Wiring.h"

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
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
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
    ASSERT_EQ(described.size(), 9u) << "a new call is described too";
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
        if (screenClasses(route.folder).contains(route.screen))
            EXPECT_TRUE(r.has(route.screen)) << route.screen.toStdString();
    }
    for (const mw::FixedCommand& f : mw::fixedCommands())
        routed.insert(f.screen);
    for (const mw::InnerScreen& inner : mw::innerScreens()) {
        routed.insert(inner.screen);
        if (screenClasses(inner.folder).contains(inner.screen))
            EXPECT_TRUE(r.has(inner.screen)) << inner.screen.toStdString();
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

        // The pen screen's button for it is disabled without the right.
        DialogWatch pens(QStringLiteral("FrmRodeos"));
        bool buttonEnabled = !allowed;
        QTimer::singleShot(0, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == QLatin1String("FrmRodeos") && top->isVisible())
                    if (auto* b = top->findChild<QPushButton*>(QStringLiteral("CmdCat")))
                        buttonEnabled = b->isEnabledTo(b->parentWidget()); // its own state
        });
        w.dispatcher().execute(0, QStringLiteral("hac"));
        EXPECT_EQ(pens.shown, 1);
        EXPECT_EQ(buttonEnabled, allowed);
        w.close();
    }
}
