/*
 * Shows trips brought from the cloud in a grid, lets kilos be corrected there and saves the grid
 * through the database connection. The caption of cmdgrabar holds the state: with "Grabar" it
 * saves, with "Actualizar" it first sends the edited kilos to the cloud and then downloads again.
 * Download, save and sending each run between setTrabajando(true) and setTrabajando(false);
 * meanwhile the window refuses to close and a second start returns at once. Results come back as
 * values and are shown once that work has ended. The menu opens the unplanned-operation dialogs,
 * which this window owns and shares among themselves.
 */
#include "readings/ui/FrmSucesos.h"

#include "readings/ActualizarServidor.h"
#include "readings/ColumnasSucesos.h"
#include "readings/Descargar.h"
#include "readings/Grabar.h"
#include "readings/ui/FrmNuevaDescarga.h"
#include "readings/ui/FrmNuevoViaje.h"

#include "core/cloud/Ajustes.h"
#include "core/cloud/ConsultaNube.h"
#include "core/db/Connection.h"
#include "core/grid/GridModel.h"
#include "core/services/ErrorText.h"
#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/InstallSettings.h"
#include "core/startup/SharedSettings.h"
#include "core/startup/Wiring.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/Icons.h"
#include "core/ui/ListPrintOptions.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/UnsavedChangesGuard.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/grid/GridView.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace vf::readings::ui {

using vf::ui::dialogButton;

namespace {

// Serves both as the window's object name and as the window named in error reports.
const QString kVentana = QStringLiteral("FrmSucesos");

} // namespace

FrmSucesos::FrmSucesos(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kVentana);
    setWindowTitle(QStringLiteral("Sucesos"));
    // Must come first: the dates and the guard below use widgets it creates.
    buildUi();
    DTdesde->setDate(session().finDatosReales());
    DThasta->setDate(today());
    // Kilo edits not yet sent ("Actualizar") are lost on leaving; the grid is otherwise a download.
    auto* guard = new vf::ui::UnsavedChangesGuard(this);
    // The button's caption is the only record of unsent edits. While work runs there is nothing to
    // ask, because closeEvent and reject refuse to close anyway.
    guard->askWhile([this] { return !m_trabajando && cmdgrabar->text() == QLatin1String("Actualizar"); });
    vf::ui::placeWindow(this);
}

FrmSucesos::~FrmSucesos() = default;

void FrmSucesos::buildUi()
{
    auto* main = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    main->addLayout(top);
    Tabb = new QTabWidget(this);
    Tabb->setObjectName(QStringLiteral("Tabb"));
    auto* nuevos = new QWidget(Tabb);
    auto* nl = new QHBoxLayout(nuevos);
    auto* label2 = new QLabel(QStringLiteral("Mostrará solo los viajes nuevos"), nuevos);
    label2->setObjectName(QStringLiteral("Label2"));
    nl->addWidget(label2);
    Tabb->addTab(nuevos, QStringLiteral("Viajes no descargados"));
    auto* fechas = new QWidget(Tabb);
    auto* fl = new QHBoxLayout(fechas);
    DTdesde = vf::ui::dateEdit(QStringLiteral("DTdesde"), fechas);
    DThasta = vf::ui::dateEdit(QStringLiteral("DThasta"), fechas);
    fl->addWidget(new QLabel(QStringLiteral("Desde:"), fechas));
    fl->addWidget(DTdesde);
    fl->addWidget(new QLabel(QStringLiteral("Hasta:"), fechas));
    fl->addWidget(DThasta);
    fl->addStretch(1);
    Tabb->addTab(fechas, QStringLiteral("Entre Fechas"));
    // CmdDescargar_Click reads the selection from the tab index: 0 asks for new trips, anything
    // else for the date range. Moving or inserting tabs changes what is downloaded.
    Tabb->setCurrentIndex(0);
    top->addWidget(Tabb, 1);
    CmdDescargar = dialogButton(QStringLiteral("CmdDescargar"), QStringLiteral("Descargar"), this);
    top->addWidget(CmdDescargar, 0, Qt::AlignBottom);

    FrSum = new QFrame(this);
    FrSum->setObjectName(QStringLiteral("FrSum"));
    FrSum->setFrameShape(QFrame::StyledPanel);
    auto* sum = new QVBoxLayout(FrSum);
    Report = new grid::GridView(FrSum);
    Report->setObjectName(QStringLiteral("Report"));
    Report->setIconProvider([](int n) { return vf::ui::icons::icon(vf::ui::icons::Set::GridButtons, n); });
    Report->setGroupBoxVisible(false);
    sum->addWidget(Report);
    main->addWidget(FrSum, 1);

    auto* foot = new QHBoxLayout;
    main->addLayout(foot);
    cmdgrabar = dialogButton(QStringLiteral("cmdgrabar"), QStringLiteral("Grabar"), this);
    LblEstado = new QLabel(this);
    LblEstado->setObjectName(QStringLiteral("LblEstado"));
    CmdImprimir = dialogButton(QStringLiteral("CmdImprimir"), QStringLiteral("Imprimir"), this);
    cmdsalir = dialogButton(QStringLiteral("cmdsalir"), QStringLiteral("Salir"), this);
    foot->addWidget(cmdgrabar);
    foot->addWidget(LblEstado, 1);
    foot->addWidget(CmdImprimir);
    foot->addWidget(cmdsalir);

    FrEspere = new vf::ui::WaitingPanel(this);
    // "Cancelar" also takes the panel away at once; the work stops before its next trip.
    QPushButton* cancela = FrEspere->addStopButton(QStringLiteral("Cancelar"), QStringLiteral("CmdCancela"));
    connect(cancela, &QPushButton::clicked, FrEspere, &QWidget::hide);

    Mnu = new QMenu(QStringLiteral("Herramientas"), this);
    Mnu->setObjectName(QStringLiteral("Mnu"));
    // Each tuple gives object name, caption and handler, so another item needs only one more
    // entry.
    for (const auto& [name, caption, slot] : { std::tuple { "mnunuevia", "Nuevo Viaje", &FrmSucesos::mnunuevia_Click },
             { "mnunc", "Nueva Carga", &FrmSucesos::mnunc_Click },
             { "mnundes", "Nueva Descarga", &FrmSucesos::mnundes_Click } }) {
        QAction* a = Mnu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
    }
    grid::GridModel& m = Report->model();
    m.setAllowEdit(true);
    // An edit that Editar_Kilos does not accept leaves the button alone. An accepted one turns it
    // to "Actualizar", the text that CmdGrabar_Click and the unsaved-changes guard compare with;
    // changing the wording here means changing it there too.
    m.onValueChanging = [this](grid::ValueChanging& e) {
        if (!Editar_Kilos(e))
            return;
        cmdgrabar->setText(QStringLiteral("Actualizar"));
        cmdgrabar->setIcon(vf::ui::icons::icon(vf::ui::icons::Set::GridButtons, 3));
        Report->model().redraw();
    };
    connect(Report, &grid::GridView::buttonClicked, this,
        [this](grid::Row* row, int item, int) { Report_ItemButtonClick(row, item); });

    connect(CmdDescargar, &QPushButton::clicked, this, &FrmSucesos::CmdDescargar_Click);
    connect(cmdgrabar, &QPushButton::clicked, this, &FrmSucesos::CmdGrabar_Click);
    connect(CmdImprimir, &QPushButton::clicked, this, &FrmSucesos::CmdImprimir_Click);
    // Goes through close(), so closeEvent can refuse it while work runs.
    connect(cmdsalir, &QPushButton::clicked, this, &QDialog::close);
    connect(Report, &grid::GridView::mouseReleased, this,
        [this](Qt::MouseButton b, Qt::KeyboardModifiers, const QPoint& pos) { Report_MouseUp(b, pos); });
    resize(900, 560);
    // Comes last, when the layouts it follows are complete.
    vf::ui::tabOrderFromLayout(this);
}

// Only the two buttons that start work are disabled. Other ways in, such as the row buttons and
// the public methods, have to test m_trabajando themselves.
void FrmSucesos::setTrabajando(bool on)
{
    m_trabajando = on;
    CmdDescargar->setEnabled(!on);
    cmdgrabar->setEnabled(!on);
}

void FrmSucesos::closeEvent(QCloseEvent* e)
{
    // The work runs on this window's grid: it closes once it has ended.
    if (m_trabajando) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// Escape calls reject() directly, so the busy test is repeated here.
void FrmSucesos::reject()
{
    if (!m_trabajando)
        QDialog::reject();
}

// Also called from outside the button, so the disabled button is not enough and the busy flag is
// tested first. It ends with the grid refreshed, the status line set and the flag cleared,
// whatever the outcome returned.
void FrmSucesos::CmdDescargar_Click()
{
    if (m_trabajando)
        return;
    setTrabajando(true);
    // Leaves the "Actualizar" state before the download starts: the next press saves the grid, and
    // the guard has no edits left to ask about.
    cmdgrabar->setText(QStringLiteral("Grabar"));
    cmdgrabar->setIcon({});
    m_hayViajesNuevos = false;

    PedidoDescarga pedido;
    pedido.seleccion = Tabb->currentIndex() == 0 ? Seleccion::ViajesNuevos : Seleccion::EntreFechas;
    pedido.desde = DTdesde->date();
    pedido.hasta = DThasta->date();
    // A local copy, so the shorter wait set below applies to this download alone. With 60 s for
    // the reply and 10 s to connect, an unattended run waits 10 s; a reply wait of 5 s stays at 5
    // s.
    cloud::Ajustes_Nube ajustes = cloud::ajustesEnVigor();
    // Unattended at start, a service that does not answer is given up after the short
    // connection wait, not the whole reply wait.
    if (m_automatica)
        ajustes.Segundos_Respuesta_Nube = std::min(ajustes.Segundos_Respuesta_Nube, ajustes.Segundos_Conexion_Nube);
    cloud::Consulta_Nube nube(ajustes);
    const bool odbc = nube.Es_Odbc();
    LblEstado->setText(QStringLiteral("Inicio la descarga a: ") + now().time().toString(QStringLiteral("HH:mm:ss")));
    const vf::Progress panel = FrEspere->progress();
    // A count of 0 marks the start of a stage: only then is the text replaced and the panel
    // brought up. The panel's own return value is handed back to Descargar.
    const auto avance = [&](int hechos, int total, const QString& texto) {
        if (hechos == 0) {
            FrEspere->setText(texto);
            FrEspere->showOver();
        }
        // The web mode has always counted 1 to 100 and started again.
        if (odbc)
            return panel(hechos, total, texto);
        // Trip 1 shows 1, 100 shows 100, 101 shows 1 again and 250 shows 50; 0 stays 0.
        return panel(hechos == 0 ? 0 : (hechos - 1) % 100 + 1, 100, texto);
    };
    // On show from the first request: its "Cancelar" also stops a service that does not answer.
    FrEspere->setText(QStringLiteral("Descargando datos... ESPERE"));
    FrEspere->setValue(0);
    FrEspere->showOver();
    const DescargaSucesos r = Descargar(m_conn, nube, Report->model(), pedido, avance);
    FrEspere->hide();
    Report->refresh();
    m_hayViajesNuevos = r.hayViajesNuevos;
    LblEstado->setText(r.estado);
    // Cleared before any message appears, so the grid and the buttons are already in their final
    // state behind the boxes.
    setTrabajando(false);

    if (r.errorCabezas)
        errors::reportInProcedure(*r.errorCabezas, QStringLiteral("Buscar_cabezas"), kVentana);
    // The error in the heads, the comparison and the download itself are reported separately, so
    // one does not hide another.
    showOutcome(r.comparacion, { QStringLiteral("Comparar_Guardados"), kVentana });
    // Unattended, only failures are shown.
    if (!(m_automatica && r.outcome.isRefused()))
        showOutcome(r.outcome, { QStringLiteral("CmdDescargar_Click"), kVentana });
}

// Returns false without a message when other work is already running, and false after showing the
// outcome when the save did not succeed. The grid is refreshed in both of the save's endings.
bool FrmSucesos::Grabar()
{
    if (m_trabajando)
        return false;
    setTrabajando(true);
    FrEspere->setText(QStringLiteral("Guardando datos... ESPERE"));
    FrEspere->setValue(0);
    FrEspere->showOver();
    OpcionesGrabado o;
    // Read at each save, so a change of the shared setting counts from the next one.
    o.omitirRodeosExcluidos = sharedSettings().Omitir_Rodeos_Excluidos;
    // Inside the save's transaction only the panel's "Cancelar" and painting get through.
    const GrabadoSucesos r = readings::Grabar(m_conn, Report->model(), o, FrEspere->progressWithCancel());
    FrEspere->hide();
    Report->refresh();
    setTrabajando(false);
    const ErrorPlace donde(QStringLiteral("grabar"), kVentana);
    showOutcome(r.outcome, donde);
    return r.outcome.isOk();
}

void FrmSucesos::CmdGrabar_Click()
{
    if (cmdgrabar->text() == QLatin1String("Actualizar")) {
        Actualizar_Servidor(); // kilo edits go to the cloud first
        return;
    }
    if (!Grabar())
        return;
    const SubsystemCalls& calls = subsystemCalls();
    // An optional hook: it runs only if the setting is on and a function has been supplied. It
    // sits in the click handler, so code that calls Grabar() directly does not trigger it.
    if (sharedSettings().Usar_Menu_Hacienda && calls.subirRecorridaAuto)
        calls.subirRecorridaAuto(this, m_conn);
}

void FrmSucesos::CmdImprimir_Click()
{
    grid::PrintOptions o;
    o.header = QStringLiteral("Listado de Sucesos");
    o.footer = { vf::ui::companyLine(), programTitle() };
    // Reported here because an exception must not escape from a slot into Qt's event loop.
    try {
        Report->printPreview(o);
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("CmdImprimir_Click"), kVentana);
    }
}

// Sends the grid's edited kilos and, if that succeeds, downloads again. On failure the button
// keeps "Actualizar", so pressing it tries again.
void FrmSucesos::Actualizar_Servidor()
{
    if (m_trabajando)
        return;
    setTrabajando(true);
    cloud::Consulta_Nube nube;
    const Outcome o = readings::Actualizar_Servidor(nube, Report->model());
    // Must be cleared before CmdDescargar_Click, which returns at once while the flag is on.
    setTrabajando(false);
    if (!showOutcome(o, { QStringLiteral("Actualizar_Servidor"), kVentana }))
        return; // the marks stay until the next download
    CmdDescargar_Click();
}

void FrmSucesos::Report_ItemButtonClick(grid::Row* row, int item)
{
    // A row without a record has nothing to act on and is ignored.
    grid::Record* r = row ? row->record() : nullptr;
    if (!r || m_trabajando)
        return;
    // The map opens only from a discharge row; on another kind of row the GPS button falls through
    // to the next test and does nothing.
    if (item == CeldaDescarga::Gps && Tipo_Fila(*r) == TipoFila::Descarga) {
        const QString servicio
            = session().mapaWeb.isEmpty() ? startup::InstallSettings::defaultMapService() : session().mapaWeb;
        const std::optional<QUrl> url = Direccion_Mapa(servicio, r->text(CeldaDescarga::Gps));
        if (!url) {
            warn(QStringLiteral("No se registro la posicion satelital"));
            return;
        }
        services().desktop->open(url->toString(QUrl::FullyEncoded));
        return;
    }
    if (item != CeldaDescarga::Suceso)
        return;
    // Asked before anything is touched: answering no leaves the grid and the cloud as they were.
    if (!askYesNo(QStringLiteral("¿Esta seguro de eliminar el registro?, RECUERDE que tambien se eliminará en el "
                                 "servidor Korvex")))
        return;
    cloud::Consulta_Nube nube;
    const Outcome o = Borrar_En_Nube(nube, Report->model(), *r);
    Report->refresh();
    showOutcome(o, { QStringLiteral("Report_ItemButtonClick"), kVentana });
}

// The window is the dialog's Qt parent and deletes it, so the raw pointer needs no cleanup here.
FrmNuevaCarga& FrmSucesos::nuevaCarga()
{
    if (!m_nuevaCarga)
        m_nuevaCarga = new FrmNuevaCarga(m_conn, this);
    return *m_nuevaCarga;
}

FrmNuevaDescarga& FrmSucesos::nuevaDescarga()
{
    if (!m_nuevaDescarga)
        m_nuevaDescarga = new FrmNuevaDescarga(m_conn, this);
    return *m_nuevaDescarga;
}

// Receives the same two lines dialogs the menu opens, creating them if needed, so both routes
// share one set of kept values. Given none, it would make its own.
FrmNuevoViaje& FrmSucesos::nuevoViaje()
{
    if (!m_nuevoViaje)
        m_nuevoViaje = new FrmNuevoViaje(m_conn, &nuevaCarga(), &nuevaDescarga(), this);
    return *m_nuevoViaje;
}

// Serves loads and discharges alike, as the discharge dialog is passed as a FrmNuevaCarga. A
// selected trip becomes the current one, with "nube" as destination; with no selection the dialog
// opens on what it kept.
void FrmSucesos::abrirLineas(FrmNuevaCarga& pantalla)
{
    if (const grid::Row* row = Report->model().firstSelectedRecordRow()) {
        const qint64 viaje = Id_Viaje(*row->record());
        // Id_Viaje gives 0 for a row that is not a trip; the dialog is then not opened.
        if (viaje == 0) {
            warn(QStringLiteral("debe posicionarse en un viaje no en una carga o descarga"));
            return;
        }
        pantalla.setDestinoGuardado(QStringLiteral("nube"));
        pantalla.setViajeActual(QString::number(viaje));
    }
    pantalla.exec();
}

void FrmSucesos::mnunc_Click()
{
    abrirLineas(nuevaCarga());
}

void FrmSucesos::mnundes_Click()
{
    abrirLineas(nuevaDescarga());
}

void FrmSucesos::mnunuevia_Click()
{
    nuevoViaje().exec();
}

void FrmSucesos::Report_MouseUp(Qt::MouseButton button, const QPoint& pos)
{
    if (button != Qt::RightButton)
        return;
    // The position is relative to the grid's viewport, while popup expects screen coordinates.
    Mnu->popup(Report->treeView()->viewport()->mapToGlobal(pos));
}

} // namespace vf::readings::ui
