#pragma once

#include "core/startup/Rights.h"
#include "main_window/Dispatcher.h"
#include "main_window/MainTimers.h"
#include "main_window/MensajeRespaldo.h"
#include "main_window/RibbonModel.h"

#include "core/startup/Wiring.h"

#include <QMainWindow>

#include <memory>

class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;

namespace vf {
struct AlarmTable;
}

namespace vf::mw {

class HomeArea;
class RibbonBar;

// MdiPrincipal: the one window that stays open while the program runs. Every command of
// its ribbon, message bar and background menu goes through the dispatcher.
class MainWindow : public QMainWindow, public DispatcherHost {
    Q_OBJECT
public:
    explicit MainWindow(const QString& databasePassword, const QString& supportContact, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The window's load. False when it cannot go on (no connection, a failed schema
    // check): the window is then not to be shown.
    bool load();

    Dispatcher& dispatcher() { return *m_dispatcher; }
    RibbonBar* ribbon() const { return m_ribbon; }
    HomeArea* home() const { return m_home; }
    const RibbonModel& ribbonModel() const { return m_model; }
    MainTimers& timers() { return m_timers; }
    MensajeRespaldo mensajeRespaldo; // Mensaje_Respaldo: the last backup's notice, shown once
    QString updateHost; // the update server's host, tested before the update check
    int modoFondo() const { return m_modoFondo; }

    // Seteos_Menu, Actualizar_Barra_Estado, CreateMessageBar, the timers' work.
    void Seteos_Menu();
    void Actualizar_Barra_Estado();
    void CreateMessageBar();
    void runStartupWork(); // T2
    void runMinuteWork(); // TimeDesc
    void pollTimers();
    void Cargar_Grafico();
    void Buscar_Puntaje_OP();
    void Comprobar_Corrales();
    void Cargar_Sucesos();
    void bringToFront();
    // What the window offers other subsystems while it is open (wired by the program).
    void mostrarAlarmaStock(const AlarmTable& t);
    void aplicarPaneles();
    void mostrarAviso(const QString& text, int icon);
    // The update popups Popup2 (at the stacking position, which moves up) and Popup1 (above the
    // backup notice while that shows, else where it was).
    void mostrarPopup(
        const QString& nombre, const QList<ItemPopup>& items, std::function<void(const ItemPopup&)> alClic);

    QLabel* userPane() const { return m_userPane; }
    QLabel* realDataPane() const { return m_realDataPane; }
    QLabel* messageLabel() const { return m_messageLabel; }
    QPushButton* messageAction() const { return m_messageAction; }

    // DispatcherHost
    QObject* owner() override { return this; }
    void rebuildMessageBar() override { CreateMessageBar(); }
    void projection() override;
    void panels() override;
    void chart() override;
    void pens() override { Comprobar_Corrales(); }
    void scores() override;
    void statusBar() override { Actualizar_Barra_Estado(); }
    void armStartupTimer() override { m_timers.armStartup(); }
    void createRibbon() override;
    void inicializarUsuarios() override;
    void seteosMenu() override { Seteos_Menu(); }
    void applySkin(int indice) override;
    void skinFromFile() override;
    void cambiarFondo() override;
    void restaurarFondo() override;
    void leaveArchivedCopy() override;
    bool canBackup() override;
    void respaldarBase() override;
    void changeUser() override;
    void closeProgram() override { close(); }
    void showHelp() override;
    void showSupport() override;
    void beforeSettings() override;
    void afterSettings() override;
    void setTablaAgregar(const QString& t) override;
    void setModoMantenimiento(int modo) override;
    void setProyeccionCargada(int v) override;

Q_SIGNALS:
    // After a successful load, and when the window starts to close.
    void loaded();
    void closing();

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // After the message of a damaged database: once per opening of the file, the offer to
    // restore it from a backup (the restore window, under its own right).
    void offerRestore(const QString& description);
    quint64 m_restoreOffered = 0; // the opening it was offered for, plus one
    void buildMessageBar();
    void buildStatusBar();
    void formActivate();
    void showPopup(const QString& text, int icon = 0);

    void loadBackground();
    bool openConnection();
    void armDownloadTimer();
    void checkUpdates();
    void showProjection();
    // Closes the windows the main window owns; false when one stays open.
    bool closeScreens();

    QString m_dbPassword;
    QString m_support;
    Rights m_rights;
    std::unique_ptr<Dispatcher> m_dispatcher;
    RibbonModel m_model;
    MainTimers m_timers;
    RibbonBar* m_ribbon = nullptr;
    HomeArea* m_home = nullptr;
    QWidget* m_messageBar = nullptr;
    QLabel* m_messageLabel = nullptr;
    QPushButton* m_messageAction = nullptr;
    int m_messageActionId = 0;
    QLabel* m_userPane = nullptr;
    QLabel* m_datePane = nullptr;
    QLabel* m_realDataPane = nullptr;
    QLabel* m_supportPane = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_lbl = nullptr;
    QMenu* m_backgroundMenu = nullptr;
    QTimer* m_poll = nullptr;
    int m_modoFondo = 0;
    int m_posicionPopup = 0;
    bool m_cerrando = false;
    bool m_respaldando = false; // command 3 running, the database closed
    bool m_loaded = false;
    bool m_inActivate = false;
    bool m_menuHaciendaBefore = false;
    QString m_archivadaBefore; // the archived copy open before the settings dialog
};

} // namespace vf::mw
