/*
 * Runs the main window: it builds the ribbon, message bar, home area and status bar and keeps them
 * in step with the session's database, the shared settings and the user's rights. load() prepares
 * the session and starts a one-second timer that feeds the start-up and periodic work. Commands
 * from the ribbon, the background menu and the message bar go through one dispatcher, whose rights
 * also guard the screen registry. Flags for loading, activation, backup and closing keep these
 * paths from running into each other. closeEvent() takes it all down, the database connection
 * last.
 */
#include "main_window/ui/MainWindow.h"

#include "main_window/ChartData.h"
#include "main_window/HomePanels.h"
#include "main_window/MainStart.h"
#include "main_window/StatusBar.h"
#include "main_window/ui/HomeArea.h"
#include "main_window/ui/LoginDialog.h"
#include "main_window/ui/PopupAviso.h"
#include "main_window/ui/RibbonBar.h"
#include "main_window/ui/Skins.h"

#include "core/db/Connection.h"
#include "core/services/ErrorText.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/settings/Seteos.h"
#include "core/startup/HayConexion.h"
#include "core/startup/ScreenRegistry.h"
#include "core/startup/SharedSettings.h"
#include "core/startup/Wiring.h"
#include "core/ui/BusyWindow.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/Icons.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace vf::mw {

namespace {
const QString kLogo = QStringLiteral("logo.bmp");

// "Error n (d) " + where; a damaged database's is followed by the offer of a restore.
void reportError(const db::DbError& e, const QString& where, MsgIcon icon, const QString& title)
{
    msgBox(QStringLiteral("Error ") + QString::number(e.number()) + QStringLiteral(" (") + e.description()
            + QStringLiteral(") ") + where,
        icon, MsgButtons::Ok, title);
    errors::afterShown(errors::infoOf(e));
}

// The format is taken from the content, not the extension. cambiarFondo() copies the chosen file
// byte for byte to "logo.bmp", so a PNG can lie under that name and must still load.
QImage readImage(const QString& path)
{
    QImageReader r(path);
    r.setDecideFormatFromContent(true);
    return r.read();
}

QLabel* pane(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setContentsMargins(8, 0, 8, 0);
    return l;
}

// A status pane's picture, left of its text.
QLabel* paneIcon(QWidget* parent, int image)
{
    auto* l = new QLabel(parent);
    l->setPixmap(ui::icons::menuIcon(image).pixmap(16, 16));
    l->setContentsMargins(8, 0, 0, 0);
    return l;
}
} // namespace

// Builds and connects the widgets without needing a database. Rights, texts and data arrive later
// through load().
MainWindow::MainWindow(const QString& databasePassword, const QString& supportContact, QWidget* parent)
    : QMainWindow(parent)
    , m_dbPassword(databasePassword)
    , m_support(supportContact)
{
    setObjectName(QStringLiteral("MdiPrincipal"));
    setWindowTitle(programTitle());
    // Each side is limited separately to the free screen area: with 1366 x 728 available the
    // window becomes 1200 x 728.
    QSize size(1200, 800);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);
    // Starts with the rights as they are now; createRibbon() hands over the user's real ones
    // through setRights().
    m_dispatcher = std::make_unique<Dispatcher>(*this, screens(), m_rights);

    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    m_ribbon = new RibbonBar(
        &ui::icons::menuIcon,
        [this](const RibbonItem& i) { m_dispatcher->execute(i.id, i.key, i.caption, i.reportId, i.icon); }, central);
    v->addWidget(m_ribbon);
    buildMessageBar();
    v->addWidget(m_messageBar);
    m_home = new HomeArea(central);
    v->addWidget(m_home, 1);
    setCentralWidget(central);
    buildStatusBar();

    // The progress bar and its label float over the home area outside any layout, so they have
    // fixed positions. formActivate() raises the bar and shows both while it works.
    m_bar = new QProgressBar(m_home);
    m_bar->setObjectName(QStringLiteral("Bar"));
    m_bar->setGeometry(10, 10, 200, 16);
    m_bar->hide();
    m_lbl = new QLabel(QStringLiteral("Procesando..."), m_home);
    m_lbl->setObjectName(QStringLiteral("Lbl"));
    m_lbl->setGeometry(215, 10, 120, 16);
    m_lbl->hide();

    m_backgroundMenu = new QMenu(QStringLiteral("Context Menu"), this);
    // Both entries go through the dispatcher by command number instead of calling the window
    // directly, as the ribbon's commands do.
    m_backgroundMenu->addAction(QStringLiteral("Cambiar Fondo"), this, [this] { m_dispatcher->execute(58, {}); });
    m_backgroundMenu->addAction(QStringLiteral("Fondo Original"), this, [this] { m_dispatcher->execute(506, {}); });
    m_home->onContextMenu = [this](const QPoint& p) { m_backgroundMenu->popup(p); };
    m_home->onChartDay = [this](QDate day) {
        // The audit of one day; the registry checks the right of its command.
        ScreenRequest req;
        req.owner = this;
        req.key = QStringLiteral("consprop");
        req.day = day;
        // Refused or not opened: the chart has no reason to be read again.
        if (!screens().open(QStringLiteral("FrmAuditoria"), req))
            return;
        if (sharedSettings().Mostrar_Alarma_Sucesos)
            Cargar_Grafico();
    };
    // Closing a panel switches off its setting, so the next aplicarPaneles() keeps it hidden.
    connect(m_home->scores(), &HomePanel::closed, this, [this] {
        sharedSettings().Mostrar_Puntaje_Operarios = false;
        m_home->layoutPanels();
    });
    connect(m_home->stock(), &HomePanel::closed, this, [] { sharedSettings().Mostrar_Alarma_Stock = false; });
    connect(m_home->chart(), &HomePanel::closed, this, [] { sharedSettings().Mostrar_Alarma_Sucesos = false; });

    // Created stopped. load() starts it once the download at start-up is over, and closeEvent()
    // stops it.
    m_poll = new QTimer(this);
    m_poll->setInterval(1000);
    connect(m_poll, &QTimer::timeout, this, &MainWindow::pollTimers);
}

// Both handlers capture this window. They are cleared here too, in case the window is destroyed
// without having gone through closeEvent().
MainWindow::~MainWindow()
{
    screens().setAccessCheck({});
    errors::setDamageHandler({});
}

// Offers a restore once for each opening of the database, however many errors the damage causes.
// With openings() at 3 the mark is 4; a second report while the count is still 3 gives 4 again and
// returns at once.
void MainWindow::offerRestore(const QString& description)
{
    const db::Connection* c = session().conexionBase();
    const quint64 opening = (c ? c->openings() : 0) + 1;
    if (m_cerrando || m_restoreOffered == opening)
        return;
    m_restoreOffered = opening;
    // Asked once the procedure that met the damage has ended.
    QTimer::singleShot(0, this, [this, description] {
        // Tested again, because the window may have begun to close between the report and this
        // delayed call.
        if (m_cerrando)
            return;
        if (askYesNo(QStringLiteral("La base de datos está dañada:\r\n") + QDir::toNativeSeparators(session().rutaBase)
                    + QStringLiteral("\r\n(") + description
                    + QStringLiteral(")\r\n\r\nLo que se guarde en ella puede perderse. ¿Desea recuperarla ahora "
                                     "desde un Back Up?"),
                QStringLiteral("Base de datos dañada"), MsgIcon::Critical))
            m_dispatcher->execute(0, QStringLiteral("recback"));
    });
}

void MainWindow::mostrarAlarmaStock(const AlarmTable& t)
{
    m_home->showStockAlarm(t);
}

// Makes the three optional panels match the settings, then lays the area out again for the ones
// now visible.
void MainWindow::aplicarPaneles()
{
    const SharedSettings& st = sharedSettings();
    m_home->scores()->setVisible(st.Mostrar_Puntaje_Operarios);
    m_home->stock()->setVisible(st.Mostrar_Alarma_Stock);
    m_home->chart()->setVisible(st.Mostrar_Alarma_Sucesos);
    m_home->layoutPanels();
}

void MainWindow::mostrarAviso(const QString& text, int icon)
{
    showPopup(text, icon);
}

// Shows a notice with clickable items for 30 seconds. "Popup1" gets its place relative to the
// notice named "Popup" or to its own predecessor, while other names take the next free place in
// the stack.
void MainWindow::mostrarPopup(
    const QString& nombre, const QList<ItemPopup>& items, std::function<void(const ItemPopup&)> alClic)
{
    // One popup of each name: a new notice takes the place of the last one.
    std::optional<QPoint> before;
    if (auto* old = findChild<PopupAviso*>(nombre, Qt::FindDirectChildrenOnly)) {
        before = old->pos();
        // The name is taken off before closing, so a later search by name can't find the old
        // notice should it outlive this call.
        old->setObjectName({});
        old->close();
    }
    auto* popup = new PopupAviso(this, nombre, items, std::move(alClic));
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With a right edge of 1919 the notice starts at x 1619.
    const int left = (screen ? screen->availableGeometry().right() : 800) - 300;
    int top = m_posicionPopup - 120;
    if (nombre == QLatin1String("Popup1")) {
        // Lets pending events run first, so that the position and visibility of the other notice
        // are up to date.
        QCoreApplication::processEvents();
        const QWidget* backup = findChild<QWidget*>(QStringLiteral("Popup"), Qt::FindDirectChildrenOnly);
        // Goes just above the visible notice: with that one at y 920 this one goes to 800. Without
        // it, a replaced "Popup1" hands down its height.
        if (backup && backup->isVisible())
            top = backup->y() - 120;
        else if (before)
            top = before->y();
    } else {
        // Reserves the place, so the next notice lands above this one: from 1040 the tops are 920,
        // then 800. "Popup1" reserves nothing.
        m_posicionPopup -= 120;
    }
    popup->move(left, top);
    popup->show();
    // The popup is the context of the timer, so the call is dropped if it has been destroyed
    // earlier.
    QTimer::singleShot(30000, popup, &QWidget::close);
    QCoreApplication::processEvents();
}

// Creates the bar without content; CreateMessageBar() fills it in and shows it again after the
// user has closed it.
void MainWindow::buildMessageBar()
{
    m_messageBar = new QFrame(this);
    m_messageBar->setObjectName(QStringLiteral("MessageBar"));
    static_cast<QFrame*>(m_messageBar)->setFrameShape(QFrame::StyledPanel);
    auto* h = new QHBoxLayout(m_messageBar);
    h->setContentsMargins(6, 2, 6, 2);
    auto* icon = new QLabel(m_messageBar);
    icon->setPixmap(ui::icons::menuIcon(32989).pixmap(16, 16));
    h->addWidget(icon);
    m_messageLabel = new QLabel(m_messageBar);
    m_messageLabel->setObjectName(QStringLiteral("MessageText"));
    QFont f = m_messageLabel->font();
    f.setBold(true);
    m_messageLabel->setFont(f);
    m_messageLabel->setContentsMargins(3, 0, 0, 0);
    h->addWidget(m_messageLabel, 1);
    m_messageAction = new QPushButton(m_messageBar);
    m_messageAction->setObjectName(QStringLiteral("MessageAction"));
    connect(m_messageAction, &QPushButton::clicked, this, [this] {
        // Zero means that the current message has no command.
        if (m_messageActionId)
            m_dispatcher->execute(m_messageActionId, {});
    });
    h->addWidget(m_messageAction);
    auto* close = new QPushButton(QStringLiteral("Cerrar Barra"), m_messageBar);
    close->setObjectName(QStringLiteral("CerrarBarra"));
    connect(close, &QPushButton::clicked, m_messageBar, &QWidget::hide);
    h->addWidget(close);
}

void MainWindow::buildStatusBar()
{
    QStatusBar* sb = QMainWindow::statusBar();
    sb->setObjectName(QStringLiteral("StatusBar"));
    m_userPane = pane(sb, QStringLiteral("PaneUsuario"));
    m_datePane = pane(sb, QStringLiteral("PaneFecha"));
    m_realDataPane = pane(sb, QStringLiteral("PaneDatosReales"));
    m_realDataPane->setCursor(Qt::PointingHandCursor);
    // A label has no click signal, so eventFilter() watches this pane and opens the events panel
    // when the mouse button is released.
    m_realDataPane->installEventFilter(this);
    m_supportPane = pane(sb, QStringLiteral("PaneSoporte"));
    QFont f = m_supportPane->font();
    // A font sized in pixels reports a point size of -1, which would give 1 here; the lower limit
    // makes that 9.
    f.setPointSize(std::max(9, f.pointSize() + 2));
    m_supportPane->setFont(f);
    sb->addWidget(paneIcon(sb, 5));
    sb->addWidget(m_userPane);
    sb->addWidget(paneIcon(sb, 26));
    sb->addWidget(m_datePane);
    sb->addWidget(paneIcon(sb, 75));
    sb->addWidget(m_realDataPane);
    // A permanent widget stays at the right end and isn't covered by temporary status messages.
    sb->addPermanentWidget(m_supportPane);
}

bool MainWindow::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_realDataPane && e->type() == QEvent::MouseButtonRelease) {
        Cargar_Sucesos();
        return true;
    }
    return QMainWindow::eventFilter(o, e);
}

// Opens session().rutaBase and returns false after reporting a failure. An existing connection
// object is kept and reopened on that path, so those who hold a pointer to it go on using the same
// object.
bool MainWindow::openConnection()
{
    try {
        // The modeless screens hold the connection: an existing object opens the file itself.
        if (db::Connection* c = session().conexionBase()) {
            c->reopen(session().rutaBase);
            return true;
        }
        db::OpenOptions o;
        o.key = m_dbPassword;
        session().setConexionBase(db::Connection::open(session().rutaBase, o));
        return true;
    } catch (const db::DbError& e) {
        reportError(e, QStringLiteral("en procedimiento Form_Load de Formulario MdiPrincipal"), MsgIcon::Critical,
            QStringLiteral(" Error MdiPrincipal"));
        return false;
    }
}

// Brings the window to life after the login. It returns false when no database can be opened or
// its schema can't be prepared. The order matters: connection, settings and schema, timers, the
// optional download, then ribbon, bars and skin.
bool MainWindow::load()
{
    m_cerrando = false;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Notices are stacked upwards from 40 pixels above the bottom of the screen: a height of 1080
    // starts at 1040.
    m_posicionPopup = screen ? screen->geometry().height() - 40 : 600;
    m_home->setVersion(programVersion());
    // The login hands over its open connection; without one (tests, a lost file) it is opened here.
    if (!session().conexionBase() && !openConnection())
        return false;
    errors::setDamageHandler([this](const errors::ErrorInfo& e) { offerRestore(e.description); });
    const InicioResult inicio
        = Inicializar_Usuarios(session(), sharedSettings(), programVersion(), ui::frmBack::progress());
    ui::frmBack::Unload();
    if (inicio == InicioResult::SchemaFailed) {
        // Dropped, so that a later load() opens the database anew instead of going on with this
        // one.
        session().setConexionBase(nullptr);
        return false;
    }
    inicializarUsuarios(); // panels from the settings just read
    armDownloadTimer();
    m_timers.armStartup();
    if (sharedSettings().Descargar_Al_Iniciar && subsystemCalls().descargaAlIniciar) {
        subsystemCalls().descargaAlIniciar(this, session().db());
        QCoreApplication::processEvents();
    }
    // Polled from here on: the start-up work (the update check among it) never runs inside the
    // download's own waits and message boxes.
    m_poll->start();
    settings::Seteos();
    Seteos_Menu();
    if (sharedSettings().Mostrar_Puntaje_Operarios)
        Buscar_Puntaje_OP();
    mw::applySkin(settings::look().indiceColores);
    // Set last. Until now formActivate() has returned at once, and inicializarUsuarios() has
    // skipped the preparation already done above.
    m_loaded = true;
    Q_EMIT loaded();
    return true;
}

// During load() this just applies the panel settings, because the session has been prepared there
// with a progress display. Called later, it prepares the session again first.
void MainWindow::inicializarUsuarios()
{
    if (m_loaded)
        Inicializar_Usuarios(session(), sharedSettings(), programVersion());
    const SharedSettings& s = sharedSettings();
    m_home->scores()->setVisible(s.Mostrar_Puntaje_Operarios);
    m_home->stock()->setVisible(s.Mostrar_Alarma_Stock);
    m_home->chart()->setVisible(s.Mostrar_Alarma_Sucesos);
    m_home->layoutPanels();
}

void MainWindow::armDownloadTimer()
{
    SharedSettings& s = sharedSettings();
    // The timer returns the interval it really uses, and that is written back to the setting.
    s.Minutos_Descarga = m_timers.armDownload(s.Descarga_Periodica, s.Minutos_Descarga);
}

// The ribbon comes first: it loads the rights into the dispatcher, and the message bar asks the
// dispatcher whether its button may be used.
void MainWindow::Seteos_Menu()
{
    createRibbon();
    CreateMessageBar();
    Actualizar_Barra_Estado();
    loadBackground();
}

// Reads the user's rights, gives them to the dispatcher and the screen registry, and builds the
// ribbon from them. It runs again when the menu setting changes or a lost connection is restored.
void MainWindow::createRibbon()
{
    db::Connection* conn = session().conexionBase();
    try {
        // Without a connection the rights are the default ones. If reading fails, the assignment
        // doesn't happen and the previous rights stay.
        m_rights = conn ? Rights::load(*conn, session().usuario.perfil) : Rights();
    } catch (const db::DbError& e) {
        reportError(e, QStringLiteral("en procedimiento CreateRibbonBar del Formulario MdiPrincipal"),
            MsgIcon::Critical, QStringLiteral(" "));
    }
    // Must come before build(), whose test asks the dispatcher which items are available.
    m_dispatcher->setRights(m_rights);
    // Every way into a screen keeps to these rights, not only the ribbon.
    screens().setAccessCheck(
        [this](const QString& screen, const ScreenRequest& r) { return m_dispatcher->screenAllowed(screen, r); });
    m_model = CreateRibbonBar(conn, m_rights, sharedSettings().Usar_Menu_Hacienda);
    if (!m_model.error.isEmpty())
        msgBox(m_model.error, MsgIcon::Critical, MsgButtons::Ok, QStringLiteral(" "));
    m_ribbon->build(
        m_model, [this](const RibbonItem& i) { return !i.restricted && m_dispatcher->available(i.id, i.key); });
    // Once reconnected, the whole ribbon is built again from the new connection, and this call
    // ends. If the user declines or it fails, closing is queued so that the callers can finish
    // first.
    if (m_model.connectionLost) {
        if (askYesNo(QStringLiteral("Se perdió la conexión con la base de datos. ¿Desea conectarse nuevamente?"),
                programTitle())
            && openConnection() && session().conexionBase()) {
            createRibbon();
            return;
        }
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void MainWindow::CreateMessageBar()
{
    // The message depends on the working base and on the archived copy, if one is open. An action
    // number of 0 hides the button; any other shows it, enabled if the dispatcher allows that
    // command.
    const MessageBarModel m = mw::CreateMessageBar(session().rutaBase, sharedSettings().Ruta_Base_Archivada);
    m_messageLabel->setText(m.message);
    m_messageActionId = m.actionId;
    m_messageAction->setVisible(m.actionId != 0);
    m_messageAction->setText(m.actionCaption);
    m_messageAction->setToolTip(m.actionTip);
    m_messageAction->setEnabled(m.actionId == 0 || m_dispatcher->available(m.actionId, {}));
    m_messageBar->show();
}

// Gathers all the texts before touching a pane, so a database error leaves the whole bar as it
// was.
void MainWindow::Actualizar_Barra_Estado()
{
    db::Connection* conn = session().conexionBase();
    if (!conn)
        return;
    StatusBarTexts t;
    try {
        t = mw::Actualizar_Barra_Estado(*conn, session().usuario.nombre, today(), m_support);
    } catch (const db::DbError& e) {
        reportError(e, QStringLiteral("en procedimiento Actualizar_Barra_Estado de Formulario MdiPrincipal"),
            MsgIcon::Critical, QStringLiteral("Error en Actualizar_Barra_Estado "));
        return;
    }
    // Kept in the session because the chart and the scores take their reference date from it. Work
    // that needs all of them therefore updates the status bar first.
    session().fechaDatosReales = t.fechaDatosReales;
    m_userPane->setText(t.user);
    m_userPane->setToolTip(t.userTip);
    m_datePane->setText(t.date);
    m_realDataPane->setText(t.realData);
    m_realDataPane->setToolTip(t.realData);
    m_supportPane->setText(t.support);
    m_supportPane->setToolTip(t.support);
    QMainWindow::statusBar()->show();
}

void MainWindow::Cargar_Grafico()
{
    db::Connection* conn = session().conexionBase();
    if (!conn)
        return;
    try {
        // Falls back to today while the status bar hasn't yet supplied a valid date.
        const QDate fdr = session().fechaDatosReales.isValid() ? session().fechaDatosReales : today();
        m_home->showChart(mw::Cargar_Grafico(*conn, fdr));
    } catch (const std::exception&) {
        // the chart stays as it was
    }
    m_bar->hide();
}

// Uses the same reference date as the chart, but tells the user about a database error instead of
// passing over it.
void MainWindow::Buscar_Puntaje_OP()
{
    db::Connection* conn = session().conexionBase();
    if (!conn)
        return;
    try {
        const QDate fdr = session().fechaDatosReales.isValid() ? session().fechaDatosReales : today();
        m_home->showScores(mw::Buscar_Puntaje_OP(*conn, fdr));
    } catch (const db::DbError& e) {
        reportError(e, QStringLiteral("in procedure Buscar_Puntaje_OP of Formulario MdiPrincipaL"), MsgIcon::Critical,
            QStringLiteral("Error ") + QString::number(e.number()));
    }
}

// Two separate steps: the pens are checked when the base can be written, then the alarm is shown.
// Each has its own try, so a failed check doesn't keep the alarm away, and a read-only copy still
// gets it.
void MainWindow::Comprobar_Corrales()
{
    db::Connection* conn = session().conexionBase();
    if (!conn)
        return;
    try {
        if (!conn->isReadOnly())
            mw::Comprobar_Corrales(*conn);
    } catch (const db::DbError& e) {
        reportError(e, QStringLiteral("in procedure Comprobar_Corrales of Formulario MdiPrincipal"), MsgIcon::None, {});
    }
    try {
        m_home->showPenAlarm(mw::Alarma_Corrales(*conn));
    } catch (const db::DbError& e) {
        msgBox(e.description() + QStringLiteral(" en Procedimiento Alarma_Corrales de Formulario MdiPrincipal"),
            MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Error ") + QString::number(e.number()));
    }
}

void MainWindow::Cargar_Sucesos()
{
    db::Connection* conn = session().conexionBase();
    if (!conn)
        return;
    // The panel is placed and raised before the query, so a click on the status pane brings it up
    // even when reading fails.
    m_home->placeEvents();
    m_home->events()->show();
    m_home->events()->raise();
    try {
        m_home->showEvents(mw::Cargar_Sucesos(*conn, today()));
    } catch (const db::DbError& e) {
        reportError(e, QStringLiteral("en procedimiento Cargar_Sucesos de Formulario MdiPrincipal"), MsgIcon::Critical,
            QStringLiteral("Error en Cargar_Sucesos "));
    }
}

// Runs every second, but the timers decide what is due, and they are told whether there is a
// connection. Both kinds of work can fall in the same tick; start-up goes first.
void MainWindow::pollTimers()
{
    // While a backup runs the database may be closed, so the timers aren't even asked.
    if (m_respaldando)
        return;
    const MainTimers::Due d = m_timers.poll(session().conexionBase() != nullptr);
    if (d.startup)
        runStartupWork();
    if (d.refresh)
        runMinuteWork();
}

void MainWindow::runStartupWork()
{
    // An archived copy takes no writes: the automatic trips wait for the working database.
    if (subsystemCalls().darViajesAutomaticos && session().conexionBase() && !session().conexionBase()->isReadOnly()) {
        subsystemCalls().darViajesAutomaticos(session().db());
        QCoreApplication::processEvents();
    }
    // Before the chart, which needs the date this stores in the session.
    Actualizar_Barra_Estado();
    if (sharedSettings().Mostrar_Alarma_Sucesos)
        Cargar_Grafico();
    if (sharedSettings().Comprobar_Actualizaciones)
        checkUpdates();
    // tomar() hands over a waiting backup message, if there is one; respaldarBase() takes from the
    // same place.
    if (const auto aviso = mensajeRespaldo.tomar())
        showPopup(aviso->texto, aviso->imagen);
    Comprobar_Corrales();
}

// Looks for updates of two programs behind a busy window and shows at most one message about what
// went wrong.
void MainWindow::checkUpdates()
{
    const SubsystemCalls& later = subsystemCalls();
    // Why a check could not look, told once for both (they ask the same server).
    QString problema;
    {
        // The braces end the busy state before the message box below appears.
        ui::BusyScope busy(QStringLiteral("Comprobando si hay actualizaciones... Por Favor Espere"), true);
        // Asks whether the window is loaded before using its instance, as there may be none to
        // ask.
        const auto cancelado = [] { return ui::frmBack::loaded() && ui::frmBack::instance().cancelRequested(); };
        QString host = updateHost;
        // The first obstacle gives the text: no server set, server not reachable, or else what the
        // check itself returns.
        if (host.isEmpty())
            problema = startup::Mensaje_Sin_Servidor_Actualizaciones();
        else if (!startup::Hay_Conexion(host))
            problema = startup::Mensaje_Servidor_Actualizaciones_Inalcanzable(updateHost);
        else if (later.verificarActualizaciones)
            problema = later.verificarActualizaciones(this, QStringLiteral("Velmor"));
        const QString dulsar = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Dulsar.exe"));
        // "Falso" stands for no version, whether the call is absent or returned it, and the second
        // check is then skipped.
        const QString version = later.versionArchivo ? later.versionArchivo(dulsar) : QStringLiteral("Falso");
        if (version != QLatin1String("Falso") && later.verificarActualizaciones && !cancelado()) {
            const QString otro = later.verificarActualizaciones(this, version);
            // The second text counts only when the first check left none.
            if (problema.isEmpty())
                problema = otro;
        }
        // A user who cancelled gets no message about a check left unfinished. It is asked here,
        // while the busy state still lasts.
        if (cancelado())
            problema.clear();
    }
    if (!problema.isEmpty())
        msgBox(problema, MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("Actualizaciones"));
}

void MainWindow::runMinuteWork()
{
    // Reset before the modal test: even if this run shows nothing, the next activation finds 0 and
    // calls showProjection().
    setProyeccionCargada(0);
    if (QApplication::activeModalWidget())
        return; // a modal screen is open: nothing is shown over it
    showProjection();
    Actualizar_Barra_Estado();
}

// Shows a plain notice for ten seconds, stacked with those of mostrarPopup(), since both take
// their places from m_posicionPopup. It deletes itself when closed.
void MainWindow::showPopup(const QString& text, int image)
{
    auto* popup = new QFrame(this, Qt::ToolTip | Qt::FramelessWindowHint);
    popup->setObjectName(QStringLiteral("Popup"));
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::Box);
    popup->resize(290, 120);
    auto* h = new QHBoxLayout(popup);
    auto* icon = new QLabel(popup);
    icon->setObjectName(QStringLiteral("PopupIcon"));
    // Image 0 lets the text choose: one containing "Fallo", in exactly that case, gets 76, others
    // get 6. The number used is also kept as a property of the icon label.
    if (image == 0)
        image = text.contains(QLatin1String("Fallo")) ? 76 : 6;
    icon->setPixmap(ui::icons::menuIcon(image).pixmap(32, 32));
    icon->setProperty("imagen", image);
    h->addWidget(icon, 0, Qt::AlignTop);
    auto* label = new QLabel(QStringLiteral("\n") + text, popup);
    label->setObjectName(QStringLiteral("PopupText"));
    label->setWordWrap(true);
    h->addWidget(label, 1);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int right = screen ? screen->availableGeometry().right() : 800;
    // With a right edge of 1919 and a position of 1040 the notice goes to 1619, 920; the next one
    // goes to 800.
    popup->move(right - 300, m_posicionPopup - 120);
    m_posicionPopup -= 120;
    popup->show();
    QTimer::singleShot(10000, popup, &QWidget::close);
}

// Shows the stored picture if it exists and can be read, and sets mode 1. Otherwise the mode is 0
// and the home area gets a null image.
void MainWindow::loadBackground()
{
    m_modoFondo = 0;
    const QString logo = session().dataFile(kLogo);
    if (QFile::exists(logo)) {
        const QImage img = readImage(logo);
        if (!img.isNull()) {
            m_home->setPicture(img);
            m_modoFondo = 1;
            return;
        }
    }
    m_home->setPicture({});
}

// Lets the user pick a picture, shows it and keeps a copy in the data folder for the next start.
void MainWindow::cambiarFondo()
{
    const QString path = services().files->openFile(QStringLiteral("Cambiar Fondo"), QDir::homePath(),
        QStringLiteral("Archivos de Imágenes (*.bmp *.jpg *.jpeg *.png)"));
    if (path.isEmpty()) {
        m_modoFondo = 0; // cancelled: the picture stays until the next activation
        return;
    }
    const QImage img = readImage(path);
    // Tested before anything is stored, so a file that can't be read as an image never replaces
    // the current one.
    if (img.isNull()) {
        m_modoFondo = 0;
        msgBox(QStringLiteral("Error Numero 481: Imagen no válida"), MsgIcon::Critical, MsgButtons::Ok, {});
        return;
    }
    m_home->setPicture(img);
    QFile src(path);
    // QSaveFile writes to a temporary file and replaces the target at commit(), so a failed copy
    // leaves the previous logo intact.
    QSaveFile dst(session().dataFile(kLogo));
    if (!src.open(QIODevice::ReadOnly) || !dst.open(QIODevice::WriteOnly) || dst.write(src.readAll()) < 0
        || !dst.commit()) {
        msgBox(QStringLiteral("Numero: 75 ") + dst.errorString(), MsgIcon::Critical, MsgButtons::Ok, {});
        m_modoFondo = 0;
        return;
    }
    // Reads the stored copy back, which also sets the mode to 1, so that formActivate() leaves the
    // picture alone.
    loadBackground();
}

void MainWindow::restaurarFondo()
{
    QFile::remove(session().dataFile(kLogo));
    m_home->setPicture({});
    // Neither loaded nor cancelled. Like any mode other than 1, it makes formActivate() set the
    // null image again.
    m_modoFondo = 2;
}

// Applies the skin at once and saves its index, which load() applies at the next start.
void MainWindow::applySkin(int indice)
{
    mw::applySkin(indice);
    settings::look().indiceColores = qint16(indice);
    settings::Guardar_Seteos();
    m_home->update();
}

void MainWindow::skinFromFile()
{
    const QString path
        = services().files->openFile(QStringLiteral("Vistas"), {}, QStringLiteral("Archivos de Skins (*.qss)"));
    // The file is applied first: on a cancelled choice or a failed skin the saved index stays as
    // it was.
    if (path.isEmpty() || !applySkinFile(path))
        return;
    settings::look().indiceColores = 4;
    settings::Guardar_Seteos();
}

void MainWindow::showProjection()
{
    // Opened by itself after screens and every interval: with Proyeccion_Cargada at 0 it only
    // fills the stock alarm and shows nothing, so every profile gets the alarm (the access check
    // lets that pass through).
    ScreenRequest req;
    req.owner = this;
    req.modal = false;
    req.key = QStringLiteral("proy");
    screens().open(QStringLiteral("FrmProyStk"), req);
}

void MainWindow::projection()
{
    // Clearing the mark first makes the call below refresh the alarm without showing the screen.
    setProyeccionCargada(0);
    showProjection();
}

// Refreshes the status bar before the chart, because the chart's date comes from it.
void MainWindow::panels()
{
    Actualizar_Barra_Estado();
    if (sharedSettings().Mostrar_Alarma_Sucesos)
        Cargar_Grafico();
}

void MainWindow::chart()
{
    Cargar_Grafico();
}

void MainWindow::scores()
{
    if (sharedSettings().Mostrar_Puntaje_Operarios)
        Buscar_Puntaje_OP();
}

// Goes back to the working database and deletes the archived copy.
void MainWindow::leaveArchivedCopy()
{
    SharedSettings& s = sharedSettings();
    // The connection moves to session().rutaBase before the copy is removed. If that fails, the
    // copy and its setting stay.
    if (!openConnection())
        return;
    msgBox(QStringLiteral("Ahora esta conectado a: \r\n") + session().rutaBase, MsgIcon::Information, MsgButtons::Ok,
        QStringLiteral(" "));
    if (!s.Ruta_Base_Archivada.isEmpty()) {
        QFile::remove(s.Ruta_Base_Archivada);
        // The lock file is named after the copy, so it must go before the path is cleared below.
        db::removeLockFile(s.Ruta_Base_Archivada);
    }
    s.Ruta_Base_Archivada.clear();
    // The home panels still show the copy's data, so they are read again from the working base.
    projection();
    Cargar_Grafico();
    scores();
}

bool MainWindow::canBackup()
{
    return bool(subsystemCalls().respaldarBase);
}

// Runs the backup, makes sure the database is open again and shows the result as a notice.
void MainWindow::respaldarBase()
{
    if (!subsystemCalls().respaldarBase)
        return;
    {
        // The backup lets events run with the database closed: the window's own work waits.
        const QScopedValueRollback respaldando(m_respaldando, true);
        // Stored rather than shown at once, since the database may still be closed. The flag
        // returns to its former value at the end of the block, even if the backup throws.
        mensajeRespaldo.guardar(subsystemCalls().respaldarBase(this));
    }
    // The backup may leave the connection closed or gone; openConnection() handles both cases.
    if (!session().conexionBase() || !session().conexionBase()->isOpen())
        openConnection();
    // Told now: the start-up run that shows it otherwise comes only after some screens.
    if (const auto aviso = mensajeRespaldo.tomar())
        showPopup(aviso->texto, aviso->imagen);
}

void MainWindow::changeUser()
{
    session().cambioUsuario = true;
    LoginDialog d(LoginDialog::Mode::ChangeUser, m_dbPassword, this);
    d.open();
    // Cancelling leaves the panes untouched. After a sign-in the user pane is set directly,
    // without a query for the rest of the status bar.
    if (d.exec() == QDialog::Accepted) {
        m_userPane->setText(QStringLiteral("Usuario: ") + session().usuario.nombre);
        m_userPane->setToolTip(QStringLiteral("Usuario: ") + session().usuario.nombre);
        CreateMessageBar();
    }
}

void MainWindow::showHelp()
{
    // Without the help file the message says so ("File not found").
    ui::Abrir_Documento(this, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ayuda.chm")),
        QStringLiteral("Open"));
}

void MainWindow::showSupport()
{
    msgBox(m_support, MsgIcon::Information, MsgButtons::Ok, QStringLiteral("Ayuda no Disponible"));
}

// Has to run before the settings dialog: it keeps the two values that afterSettings() compares to
// learn what was changed.
void MainWindow::beforeSettings()
{
    m_menuHaciendaBefore = sharedSettings().Usar_Menu_Hacienda;
    m_archivadaBefore = sharedSettings().Ruta_Base_Archivada;
}

void MainWindow::afterSettings()
{
    // Rebuilding the ribbon reads rights and menus again, so it is done just when the menu setting
    // differs.
    if (sharedSettings().Usar_Menu_Hacienda != m_menuHaciendaBefore)
        createRibbon();
    // Armed again in any case, as the dialog may have changed the download interval.
    armDownloadTimer();
    projection();
    scores();
    // An archived copy opened from the dialog: the home chart shows its days.
    if (sharedSettings().Ruta_Base_Archivada != m_archivadaBefore)
        Cargar_Grafico();
}

void MainWindow::setTablaAgregar(const QString& t)
{
    session().tablaAgregar = t;
}

void MainWindow::setModoMantenimiento(int modo)
{
    sharedSettings().Modo_Mantenimiento = modo;
}

// At 0 the next activation calls showProjection(); with another value formActivate() leaves it
// out.
void MainWindow::setProyeccionCargada(int v)
{
    sharedSettings().Proyeccion_Cargada = v;
}

// The work done each time the window becomes active: background, title, daily calculation and
// stock alarm. It does nothing before load() has finished, during a backup or while closing.
void MainWindow::formActivate()
{
    if (m_inActivate || !m_loaded || m_cerrando || m_respaldando)
        return;
    // The steps below can let events run and activate the window again; the flag stops a second
    // pass inside the first.
    m_inActivate = true;
    if (m_modoFondo != 1)
        m_home->setPicture({});
    setWindowTitle(programTitle());
    m_bar->setRange(0, 100);
    m_bar->setValue(1);
    m_bar->raise();
    m_bar->show();
    m_lbl->show();
    // The calculation is given the open database, so it runs when the menu setting is on and the
    // base is open for writing.
    if (sharedSettings().Usar_Menu_Hacienda && subsystemCalls().calcularEngordeDiario && session().conexionBase()
        && !session().conexionBase()->isReadOnly())
        subsystemCalls().calcularEngordeDiario(session().db());
    m_bar->hide();
    m_lbl->hide();
    if (sharedSettings().Proyeccion_Cargada == 0)
        showProjection();
    m_inActivate = false;
}

void MainWindow::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    // The event also comes when the window loses activation, hence the second test. The work is
    // queued so that Qt finishes handling the change first.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        QTimer::singleShot(0, this, &MainWindow::formActivate);
}

void MainWindow::bringToFront()
{
    // Brings a minimised window back before it is raised and activated.
    showNormal();
    raise();
    activateWindow();
}

// Closes the visible child windows one by one and stops at the first that refuses. Those already
// closed stay closed, and the main window then stays open.
bool MainWindow::closeScreens()
{
    // The modeless screens (projection, notes, milk price) and the popups.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isWindow() && w->isVisible() && !w->close())
            return false;
    // Those that delete themselves on close go before the database is touched.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

// Refuses to close during a transaction or while a screen won't close. After that it shuts down
// for good, with the connection released at the end.
void MainWindow::closeEvent(QCloseEvent* e)
{
    // The shutdown has already been done, so a repeated close is simply accepted.
    if (m_cerrando) {
        e->accept();
        return;
    }
    // A save still under way (its transaction open): the close waits for it to end.
    if (const db::Connection* c = session().conexionBase(); c && c->inTransaction()) {
        e->ignore();
        // Tries again every 200 ms until the transaction has ended, so the user needn't close the
        // window twice.
        QTimer::singleShot(200, this, &QWidget::close);
        return;
    }
    if (!closeScreens()) {
        e->ignore();
        return;
    }
    // Set before anything is taken down: from here on offerRestore() and formActivate() return at
    // once, even if the steps below let events run.
    m_cerrando = true;
    m_poll->stop();
    errors::setDamageHandler({});
    // Sent while the connection is still there, so listeners can finish their work with it; the
    // same goes for alCerrar below.
    Q_EMIT closing();
    screens().setAccessCheck({});
    if (subsystemCalls().alCerrar)
        subsystemCalls().alCerrar(this);
    session().setConexionBase(nullptr);
    e->accept();
}

} // namespace vf::mw
