#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace vf {
class Rights;
class ScreenRegistry;
struct ScreenRequest;
} // namespace vf

namespace vf::mw {

// Steps run after a command's screen closes (the message bar is rebuilt after every
// command but "sal").
enum AfterStep : unsigned {
    AfterNone = 0,
    AfterProjection = 1u << 1, // Proyeccion_Cargada := 0 and the stock projection shown
    AfterPanels = 1u << 2, // status bar and, when on, the home chart
    AfterPens = 1u << 3, // Comprobar_Corrales
    AfterScores = 1u << 4, // operators' scores, when on
    AfterStatusBar = 1u << 5,
    AfterStartupTimer = 1u << 6, // T2 armed again
    AfterChangeUser = 1u << 7, // ribbon and Inicializar_Usuarios again
};

// One row of the key table: the screen a key opens and what is set around it.
struct CommandRoute {
    QString key; // lower case
    QString screen; // registered screen name; empty for the main window's own actions
    QString folder; // the subsystem that provides the screen
    unsigned after = AfterNone;
    bool modal = true;
    int windowIcon = 0; // image number; -1: the command's own id
    QString option; // preset of the screen
    QString tablaAgregar; // set before showing when `setTabla`
    bool setTabla = false;
    int modoMantenimiento = -1; // set before showing when >= 0
    int proyeccionCargada = -1; // set before showing when >= 0
};

// The key table of the main window.
const std::vector<CommandRoute>& commandRoutes();
const CommandRoute* findRoute(const QString& key);

// Screens opened from other screens under the opener's command: those without a command of
// their own, and a routed screen that another command opens for a purpose of its own (the
// settlements' expense concepts in the lookup-table editor). A request names the opener's
// command and is checked on it; one that names none needs one of the openers.
struct InnerScreen {
    QString screen;
    QString folder;
    QStringList openers; // the commands of the screens that open it
};
const std::vector<InnerScreen>& innerScreens();

// Fixed command ids and the screens they need.
struct FixedCommand {
    int id;
    QString screen; // empty: an action of the main window (or of a later service)
    bool onlyWithoutKey; // acts only when the command has no key (5, 58, 506)
};
const std::vector<FixedCommand>& fixedCommands();

// What the dispatcher asks of the main window.
class DispatcherHost {
public:
    virtual ~DispatcherHost() = default;
    virtual QObject* owner() = 0;
    virtual void rebuildMessageBar() = 0;
    virtual void projection() = 0;
    virtual void panels() = 0;
    virtual void chart() = 0;
    virtual void pens() = 0;
    virtual void scores() = 0;
    virtual void statusBar() = 0;
    virtual void armStartupTimer() = 0;
    virtual void createRibbon() = 0;
    virtual void inicializarUsuarios() = 0;
    virtual void seteosMenu() = 0;
    virtual void applySkin(int indice) = 0;
    virtual void skinFromFile() = 0;
    virtual void cambiarFondo() = 0;
    virtual void restaurarFondo() = 0;
    virtual void leaveArchivedCopy() = 0;
    virtual bool canBackup() = 0;
    virtual void respaldarBase() = 0;
    virtual void changeUser() = 0; // the login dialog, modal, in change-user mode
    virtual void closeProgram() = 0;
    virtual void showHelp() = 0;
    virtual void showSupport() = 0;
    // Before and after the settings dialog: timers, ribbon, projection, scores.
    virtual void beforeSettings() = 0;
    virtual void afterSettings() = 0;
    virtual void setTablaAgregar(const QString& t) = 0;
    virtual void setModoMantenimiento(int modo) = 0;
    virtual void setProyeccionCargada(int v) = 0;
};

// CommandBars_Execute: the id first, then the lower-cased key; the profile's rights are
// checked before anything opens, and a command whose screen is not built does nothing.
class Dispatcher {
public:
    Dispatcher(DispatcherHost& host, const ScreenRegistry& screens, const Rights& rights)
        : m_host(host)
        , m_screens(screens)
        , m_rights(&rights)
    { }
    void setRights(const Rights& rights) { m_rights = &rights; }

    enum class Outcome { Done, Denied, NotAvailable, Nothing };
    // `recordId` and `icon`: a report item's definition and picture, handed to its screen.
    Outcome execute(int id, const QString& key, const QString& caption = {}, qint64 recordId = 0, int icon = -1);

    // Whether the command can be chosen: allowed to the profile and routed to something built.
    bool available(int id, const QString& key) const;
    bool allowed(int id, const QString& key) const;
    bool routed(int id, const QString& key) const;
    // The registry's access check: a request that names its command is checked on it, and
    // when that command does not open the screen, on the screen's own commands too; one that
    // names none needs every command that routes to the screen, or for a screen without any,
    // one of its openers.
    bool screenAllowed(const QString& screen, const ScreenRequest& request) const;

private:
    bool runFixed(int id, const QString& key, bool& endHandler);
    bool openRoute(const CommandRoute& r, int id, const QString& caption, qint64 recordId, int icon);
    bool screenBuilt(const QString& screen) const;

    DispatcherHost& m_host;
    const ScreenRegistry& m_screens;
    const Rights* m_rights;
};

} // namespace vf::mw
