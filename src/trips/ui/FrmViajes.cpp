/*
 * Runs the window that lists saved trips and, in a side panel, composes new ones or reworks an old
 * one. CmdVer_Click reads the filters and loads the list, and the row selected there sets
 * m_idViajeActual and which commands are enabled. While the panel is open, m_comp holds the trip:
 * the panel's grids are drawn from it, and their handlers write ticks and figures back through the
 * id or index kept in each record's tag. Lists reloaded into m_comp therefore have to be redrawn
 * before their grids are used again. Saving composes, checks, asks, writes, closes the panel and
 * reloads the list.
 */
#include "trips/ui/FrmViajes.h"

#include "trips/GrabarViajes.h"
#include "trips/PlanillasViajes.h"

#include "core/db/Connection.h"
#include "core/format/TypedNumber.h"
#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"
#include "core/services/ErrorText.h"
#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/ScreenRegistry.h"
#include "core/startup/Wiring.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/LineGrid.h"
#include "core/ui/ListPrintOptions.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/SidePanel.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/UnsavedChangesGuard.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/grid/GridPrinter.h"
#include "core/ui/grid/GridView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace vf::trips::ui {

using vf::ui::dialogButton;

namespace {

// Values of m_modo, set by the command that opens the panel. cmdgrabar_Click writes new trips for
// the first and the third, and takes any other value as a change to the trip in m_idViajeEditado.
const QString kAgregar = QStringLiteral("agregar");
const QString kModificar = QStringLiteral("modificar");
const QString kReutilizar = QStringLiteral("reutilizar");
constexpr int kIconEliminar = 9;

// The parent owns the group box, so callers keep a plain pointer and do not delete it.
QGroupBox* marco(const QString& titulo, const QString& nombre, QWidget* parent)
{
    auto* g = new QGroupBox(titulo, parent);
    g->setObjectName(nombre);
    return g;
}

QCheckBox* casilla(const QString& texto, const QString& nombre, QWidget* parent)
{
    auto* c = new QCheckBox(texto, parent);
    c->setObjectName(nombre);
    return c;
}

// The width follows a fixed count of 12 characters, not the longest entry, so a long recipe or pen
// name cannot stretch the panel.
QComboBox* combo(const QString& nombre, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(nombre);
    c->setMinimumContentsLength(12);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

// A filter or composition list: its entries, the first one shown; without rows only its text.
void llenar(QComboBox* box, const ListaCombo& l)
{
    // Without this block, refilling CmbEscenario would fire its currentIndexChanged and run
    // elegirEscenario in the middle of a load.
    const QSignalBlocker b(box);
    box->clear();
    // The placeholder shows only while no entry is current, hence the index of -1 beside it.
    // Callers test for that index or get an invalid itemData from it.
    if (l.entradas.empty()) {
        box->setPlaceholderText(l.vacia);
        box->setCurrentIndex(-1);
        return;
    }
    for (const EntradaCombo& e : l.entradas)
        box->addItem(e.texto, e.dato);
    // Callers that want no choice at the start undo this afterwards, as Cargar_Turnos does.
    box->setCurrentIndex(0);
}

// Adds a bold, coloured child row that acts as a heading for the children added after it. Titles
// fill the cells from 0 upwards, so their order has to match the cell numbers those children use.
void cabeceraV(grid::Record& viaje, const QStringList& celdas, grid::Color color)
{
    grid::Record& h = viaje.addChild();
    for (int i = 0; i < celdas.size(); ++i)
        h.set(i, celdas[i]).setBold(true).setBackground(color);
}

// A missing figure becomes an empty text, so the cell stays blank and cannot be mistaken for a
// typed 0.
void celdaNumero(grid::Record& r, int item, const std::optional<double>& v)
{
    r.set(item, v ? QVariant(*v) : QVariant(QString()));
}

// Draws a recipe line and, below it, its components at any depth, each one a child of the line it
// belongs to.
void agregarLinea(grid::Record& padre, const LineaReceta& l)
{
    grid::Record& r = padre.addChild();
    r.setReadOnly(true);
    r.set(0, l.id);
    r.set(1, l.nombre);
    r.set(2, l.cantidad, fmt2(l.cantidad)).setAlignment(Qt::AlignRight);
    // Value and text are both left empty when the line has no such figure; the cells around it
    // have a value in every case.
    r.set(3, l.kgTc ? QVariant(*l.kgTc) : QVariant(QString()), l.kgTc ? fmt2(*l.kgTc) : QString())
        .setAlignment(Qt::AlignRight);
    r.set(4, l.ms, fmt2(l.ms));
    r.set(5, l.precio, fmt2(l.precio));
    r.set(6, l.tipo());
    // The recursion ends at lines without components, whose loop does nothing.
    for (const LineaReceta& k : l.componentes)
        agregarLinea(r, k);
}

// Escape in the remaining percentages closes that panel, not the window.
class EscapeCierraPanel : public QObject {
public:
    // The panel is also the parent of the filter, so both are destroyed together and buildUi needs
    // to keep no pointer.
    explicit EscapeCierraPanel(QWidget* panel)
        : QObject(panel)
    {
        panel->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Everything but Escape goes on to the panel as usual. A key pressed in one of the panel's
        // children arrives here only if that child ignored it, since Qt then hands it to the
        // parent.
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_Escape)
            return false;
        static_cast<QWidget*>(watched)->hide();
        e->accept();
        // True ends the delivery here. Passed on, the key would climb to the QDialog, which
        // rejects itself on Escape and would close the whole window.
        return true;
    }
};

} // namespace

// Only a pointer to the connection is kept, so it has to outlive its use here. m_compartida
// records whether it was the session's own base connection at this moment, which retomarConexion
// needs later.
FrmViajes::FrmViajes(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(&c)
    , m_compartida(&c == session().conexionBase())
    , m_via(std::make_unique<grid::GridModel>())
    , m_rod(std::make_unique<grid::GridModel>())
{
    setObjectName(kVentana);
    setWindowTitle(QStringLiteral("Viajes"));
    // Comes before the rest because the dates, the guard and placeWindow below all use widgets
    // created here.
    buildUi();
    // Form_Load: the first load runs once the window shows.
    T1.setSingleShot(true);
    T1.setInterval(100);
    connect(&T1, &QTimer::timeout, this, &FrmViajes::T1_Timer);
    // Single shot, and started again by each grouping change, so the 300 ms count from the last
    // change.
    T2.setSingleShot(true);
    T2.setInterval(300);
    connect(&T2, &QTimer::timeout, this, &FrmViajes::t2_Timer);
    // The range starts as the last month: opened on 15 March it runs from 15 February to 15 March.
    // It filters nothing until chFec is ticked.
    DTdesde->setDate(fmt::DateAdd(QStringLiteral("m"), -1, today()));
    DThasta->setDate(today());
    // Only a trip being composed is an entry; the list's order is stored when the window closes.
    auto* guard = new vf::ui::UnsavedChangesGuard(this);
    guard->onlyWhile([this] { return composing(); });
    // Report shows saved trips and is no part of the entry, so what happens in it does not count
    // as an unsaved change.
    guard->ignore({ Report });
    vf::ui::placeWindow(this, Report);
}

// Defined here, where GridModel is a complete type, as the unique_ptr members need in order to
// delete their models.
FrmViajes::~FrmViajes() = default;

// Asks whether the panel itself was hidden, not whether it can be seen: isHidden() stays false
// when only the window is minimised, so the composition still counts as open. habilitar, Click,
// mover and the unsaved changes guard all depend on this answer.
bool FrmViajes::composing() const
{
    return FrViajes && !FrViajes->isHidden();
}

void FrmViajes::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A window gets a show event each time it is shown, for instance after being minimised. The
    // flag limits the first load to the first of them.
    if (!m_mostrado) {
        m_mostrado = true;
        T1.start();
    }
}

// Follows the session if its base connection is another object after a visit to another screen. A
// connection that was not the session's is kept, and so is the old pointer when the session has
// none.
void FrmViajes::retomarConexion()
{
    if (m_compartida && session().conexionBase())
        m_conn = session().conexionBase();
}

// Opens another screen with this window as owner and on the same connection. The callers here
// ignore the result and reload their lists whatever it is, so the connection is brought up to date
// before returning.
bool FrmViajes::abrir(const QString& pantalla, const QString& clave)
{
    ScreenRequest r;
    r.owner = this;
    r.key = clave;
    r.connection = m_conn;
    const bool abierta = screens().open(pantalla, r);
    retomarConexion();
    return abierta;
}

// ---- layout

void FrmViajes::buildFiltros(QWidget* parent)
{
    FrFiltro = marco(QStringLiteral("Filtros"), QStringLiteral("FrFiltro"), parent);
    auto* l = new QVBoxLayout(FrFiltro);
    chFec = casilla(QStringLiteral("Por Fechas"), QStringLiteral("chFec"), FrFiltro);
    DTdesde = vf::ui::dateEdit(QStringLiteral("DTdesde"), FrFiltro);
    DThasta = vf::ui::dateEdit(QStringLiteral("DThasta"), FrFiltro);
    auto* fechas = new QFormLayout;
    fechas->addRow(QStringLiteral("Desde:"), DTdesde);
    fechas->addRow(QStringLiteral("Hasta:"), DThasta);
    l->addWidget(chFec);
    l->addLayout(fechas);
    ChRod = casilla(QStringLiteral("Por Corral"), QStringLiteral("ChRod"), FrFiltro);
    CmbRodeos = combo(QStringLiteral("CmbRodeos"), FrFiltro);
    ChDiet = casilla(QStringLiteral("Por Recetas"), QStringLiteral("ChDiet"), FrFiltro);
    CmbDieta = combo(QStringLiteral("CmbDieta"), FrFiltro);
    ChTur = casilla(QStringLiteral("Por Turno"), QStringLiteral("ChTur"), FrFiltro);
    CmbTur = combo(QStringLiteral("CmbTur"), FrFiltro);
    ChEsce = casilla(QStringLiteral("Por Escenario"), QStringLiteral("ChEsce"), FrFiltro);
    Cmbesce = combo(QStringLiteral("Cmbesce"), FrFiltro);
    // Each tick box turns its own list on and off, and the lists start disabled because the boxes
    // start unticked. A disabled list keeps its choice, which CmdVer_Click passes over while the
    // box is off.
    for (auto [ch, cmb] : { std::pair { ChRod, CmbRodeos }, std::pair { ChDiet, CmbDieta }, std::pair { ChTur, CmbTur },
             std::pair { ChEsce, Cmbesce } }) {
        l->addWidget(ch);
        l->addWidget(cmb);
        cmb->setEnabled(false);
        connect(ch, &QCheckBox::toggled, cmb, &QWidget::setEnabled);
    }
    DTdesde->setEnabled(false);
    DThasta->setEnabled(false);
    // One box governs two editors, so a lambda stands in for the direct connection used above.
    connect(chFec, &QCheckBox::toggled, this, [this](bool on) {
        DTdesde->setEnabled(on);
        DThasta->setEnabled(on);
    });
    ChExp = casilla(QStringLiteral("Expandir Resultados"), QStringLiteral("ChExp"), FrFiltro);
    l->addWidget(ChExp);
    l->addStretch();
    CmdVer = dialogButton(QStringLiteral("CmdVer"), QStringLiteral("Cargar"), FrFiltro);
    l->addWidget(CmdVer);

    connect(CmdVer, &QPushButton::clicked, this, &FrmViajes::CmdVer_Click);
    // Acts at once on the trips already loaded; CmdVer_Click applies the same box to each new
    // load. Report is created after this method has run, so the lambda reads the member when the
    // box is toggled and must not capture its present value.
    connect(ChExp, &QCheckBox::toggled, this,
        [this](bool on) { on ? Report->model().expandAll() : Report->model().collapseAll(); });
    // activated is sent for a choice made by the user and not for one made in code, so filling the
    // lists does not reload the trips.
    connect(CmbRodeos, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        const QVariant d = CmbRodeos->itemData(i);
        // An entry without data gives "0", the same value cargarFiltros sets at the start.
        m_corralFiltro = d.isValid() ? d.toString() : QStringLiteral("0");
        CmdVer_Click();
    });
    connect(Cmbesce, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        const QVariant d = Cmbesce->itemData(i);
        // An entry without data gives 0, which CmdVer_Click reads as no scenario filter.
        m_escenarioFiltro = d.isValid() ? d.toLongLong() : 0;
        CmdVer_Click();
    });
    // Recipe and shift need no stored value: CmdVer_Click takes the text of these two lists
    // directly.
    connect(CmbDieta, QOverload<int>::of(&QComboBox::activated), this, [this](int) { CmdVer_Click(); });
    connect(CmbTur, QOverload<int>::of(&QComboBox::activated), this, [this](int) { CmdVer_Click(); });
}

void FrmViajes::buildUi()
{
    auto* main = new QHBoxLayout(this);
    buildFiltros(this);
    main->addWidget(FrFiltro);

    auto* centro = new QVBoxLayout;
    auto* FrPre = marco(QStringLiteral("Viajes guardados"), QStringLiteral("FrPre"), this);
    auto* pl = new QVBoxLayout(FrPre);
    Report = vf::ui::lineGrid(QStringLiteral("Report"), FrPre);
    Report->setGroupBoxVisible(true);
    columnasReport(Report->model());
    // The order commands, beside the grid.
    auto* fila = new QHBoxLayout;
    fila->addWidget(Report, 1);
    auto* flechas = new QVBoxLayout;
    CmdUp = dialogButton(QStringLiteral("CmdUp"), QString(), FrPre);
    CmdUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    CmdUp->setToolTip(QStringLiteral("Subir"));
    CmdDown = dialogButton(QStringLiteral("CmdDown"), QString(), FrPre);
    CmdDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    CmdDown->setToolTip(QStringLiteral("Bajar"));
    flechas->addStretch();
    flechas->addWidget(CmdUp);
    flechas->addWidget(CmdDown);
    flechas->addStretch();
    fila->addLayout(flechas);
    pl->addLayout(fila, 1);
    centro->addWidget(FrPre, 1);

    auto* acciones = new QHBoxLayout;
    // The list's commands share one frame so that abrirPanel and cerrarPanel can hide and show
    // them together. Print and exit stay outside it and remain in view during a composition.
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* al = new QHBoxLayout(Frame1);
    cmdagregar = dialogButton(QStringLiteral("cmdagregar"), QStringLiteral("Agregar"), Frame1);
    cmdborrar = dialogButton(QStringLiteral("cmdborrar"), QStringLiteral("Eliminar"), Frame1);
    CmdModificar = dialogButton(QStringLiteral("CmdModificar"), QStringLiteral("Modificar"), Frame1);
    CmdReut = dialogButton(QStringLiteral("CmdReut"), QStringLiteral("Reutilizar"), Frame1);
    PushButton1 = dialogButton(QStringLiteral("PushButton1"), QStringLiteral("Restante"), Frame1);
    CmdEnviar = dialogButton(QStringLiteral("CmdEnviar"), QStringLiteral("Enviar KX"), Frame1);
    PushButton3 = dialogButton(QStringLiteral("PushButton3"), QStringLiteral("Prescripciones"), Frame1);
    for (QPushButton* b : { cmdagregar, cmdborrar, CmdModificar, CmdReut, PushButton1, CmdEnviar, PushButton3 })
        al->addWidget(b);
    acciones->addWidget(Frame1);
    CmdImprimir = dialogButton(QStringLiteral("CmdImprimir"), QStringLiteral("Imprimir"), this);
    acciones->addWidget(CmdImprimir);
    acciones->addStretch();
    cmdsalir = dialogButton(QStringLiteral("cmdsalir"), QStringLiteral("Salir"), this);
    acciones->addWidget(cmdsalir);
    centro->addLayout(acciones);
    main->addLayout(centro, 1);

    // Has to run before the connections below, because it creates CmdRest1, and before habilitar,
    // which asks composing() about FrViajes.
    buildComposicion();
    main->addWidget(FrViajes);

    FrEspere = new vf::ui::WaitingPanel(this);
    FrEspere->addStopButton(QStringLiteral("Cancelar"), QStringLiteral("CmdCancela"));

    // The remaining percentages: a panel in front of the other controls.
    frFalt = new QFrame(this);
    frFalt->setObjectName(QStringLiteral("frFalt"));
    frFalt->setFrameShape(QFrame::StyledPanel);
    frFalt->setAutoFillBackground(true);
    auto* fl = new QVBoxLayout(frFalt);
    fl->addWidget(new QLabel(QStringLiteral("Porcentajes sin asignar por corral"), frFalt));
    ReportF = vf::ui::lineGrid(QStringLiteral("ReportF"), frFalt);
    grid::GridModel& f = ReportF->model();
    f.setGroupCaptionWithColumn(false);
    f.addColumn(0, QStringLiteral("ID_Corral"), 14);
    f.addColumn(1, QStringLiteral("Descripción"), 100);
    // The scenario is hidden as a column because the rows are grouped by it below.
    f.addColumn(2, QStringLiteral("Escenario"), 80).setVisible(false);
    f.addColumn(3, QStringLiteral("Porcentaje"), 40).setAlignment(Qt::AlignRight);
    f.addGroupColumn(2);
    fl->addWidget(ReportF, 1);
    PushButton2 = dialogButton(QStringLiteral("PushButton2"), QStringLiteral("Cerrar"), frFalt);
    auto* fb = new QHBoxLayout;
    fb->addStretch();
    fb->addWidget(PushButton2);
    fl->addLayout(fb);
    frFalt->resize(380, 420);
    frFalt->hide();
    new EscapeCierraPanel(frFalt);
    connect(PushButton2, &QPushButton::clicked, frFalt, &QWidget::hide);

    connect(Report, &grid::GridView::selectionChanged, this, &FrmViajes::Click);
    // Group rows and the lines under a trip are ignored. The command acts on m_idViajeActual,
    // which the selection made by the same click has set, and its enabled state keeps it from
    // running during a composition.
    connect(Report, &grid::GridView::rowDoubleClicked, this, [this](grid::Row* row, int) {
        if (row && row->record() && filaDe(*row->record()) == FilaReport::Viaje && CmdModificar->isEnabled())
            CmdModificar_Click();
    });
    connect(Report, &grid::GridView::columnOrderChanged, this, &FrmViajes::Report_ColumnOrderChanged);
    connect(CmdUp, &QPushButton::clicked, this, &FrmViajes::CmdUp_Click);
    connect(CmdDown, &QPushButton::clicked, this, &FrmViajes::CmdDown_Click);
    connect(CmdImprimir, &QPushButton::clicked, this, &FrmViajes::CmdImprimir_Click);
    connect(cmdagregar, &QPushButton::clicked, this, &FrmViajes::cmdagregar_Click);
    connect(CmdModificar, &QPushButton::clicked, this, &FrmViajes::CmdModificar_Click);
    connect(CmdReut, &QPushButton::clicked, this, &FrmViajes::CmdReut_Click);
    connect(cmdborrar, &QPushButton::clicked, this, &FrmViajes::cmdBorrar_Click);
    // Both buttons open the same panel; the flag only says whether it goes beside the composition
    // or over the list.
    connect(PushButton1, &QPushButton::clicked, this, [this] { mostrarRestante(false); });
    connect(CmdRest1, &QPushButton::clicked, this, [this] { mostrarRestante(true); });
    connect(PushButton3, &QPushButton::clicked, this,
        [this] { abrir(QStringLiteral("FrmPrescripciones"), QStringLiteral("prescripciones")); });
    connect(cmdsalir, &QPushButton::clicked, this, &QWidget::close);
    connect(CmdEnviar, &QPushButton::clicked, this, [this] {
        // Disabled while it runs, so that a second press never nests an upload.
        CmdEnviar->setEnabled(false);
        subsystemCalls().enviarPrescripcion(
            this, conn(), Report->model(), m_carga.sinKilos, m_carga.completa(), FrEspere);
        CmdEnviar->setEnabled(true);
    });
    // The call is an optional function. While none is set the button stays disabled, so the
    // handler above is not reached with nothing to call.
    CmdEnviar->setEnabled(bool(subsystemCalls().enviarPrescripcion));
    PushButton3->setEnabled(screens().canOpen(QStringLiteral("FrmPrescripciones"), QStringLiteral("prescripciones")));
    // Nothing is selected yet, so only adding a trip is possible.
    habilitar(false, false);
    // Left to the end so that it finds the complete layout, composition panel included.
    vf::ui::tabOrderFromLayout(this);
}

void FrmViajes::buildComposicion()
{
    FrViajes = marco(QStringLiteral("Viaje"), QStringLiteral("FrViajes"), this);
    auto* vl = new QVBoxLayout(FrViajes);

    auto* arriba = new QHBoxLayout;
    auto* FrCarga = marco(QStringLiteral("Filtros de Carga"), QStringLiteral("FrCarga"), FrViajes);
    auto* cf = new QFormLayout(FrCarga);
    DT = vf::ui::dateEdit(QStringLiteral("DT"), FrCarga);
    CmbEscenario = combo(QStringLiteral("CmbEscenario"), FrCarga);
    CmdES = vf::ui::iconButton(
        QStringLiteral("CmdES"), QStringLiteral("document-properties"), QStringLiteral("Escenarios"), FrCarga);
    auto* esc = new QHBoxLayout;
    esc->addWidget(CmbEscenario, 1);
    esc->addWidget(CmdES);
    cf->addRow(QStringLiteral("Fecha:"), DT);
    cf->addRow(QStringLiteral("Escenario:"), esc);
    arriba->addWidget(FrCarga);

    auto* FrDatos = marco(QStringLiteral("Datos Recultantes"), QStringLiteral("FrDatos"), FrViajes);
    auto* df = new QFormLayout(FrDatos);
    CmbTurno = combo(QStringLiteral("CmbTurno"), FrDatos);
    CmdTur = vf::ui::iconButton(
        QStringLiteral("CmdTur"), QStringLiteral("document-properties"), QStringLiteral("Turnos"), FrDatos);
    auto* tur = new QHBoxLayout;
    tur->addWidget(CmbTurno, 1);
    tur->addWidget(CmdTur);
    DtHora = vf::ui::timeEdit(QStringLiteral("DtHora"), FrDatos);
    TxtTot = vf::ui::numberEdit(QStringLiteral("TxtTot"), FrDatos, fmt::NumberKind::Whole, QStringLiteral("#,##0"));
    CmdInsert = dialogButton(QStringLiteral("CmdInsert"), QStringLiteral("Insertar Registro"), FrDatos);
    df->addRow(QStringLiteral("Turno:"), tur);
    df->addRow(QStringLiteral("Inicio:"), DtHora);
    df->addRow(QStringLiteral("Kg Totales del viaje:"), TxtTot);
    df->addRow(CmdInsert);
    arriba->addWidget(FrDatos);
    vl->addLayout(arriba);

    auto* grillas = new QGridLayout;
    auto* FrRecetas = marco(QStringLiteral("Recetas"), QStringLiteral("FrRecetas"), FrViajes);
    auto* rl = new QVBoxLayout(FrRecetas);
    ReportR = vf::ui::lineGrid(QStringLiteral("ReportR"), FrRecetas);
    rl->addWidget(ReportR, 1);
    auto* rb = new QHBoxLayout;
    ChRe = casilla(QStringLiteral("Recetas"), QStringLiteral("ChRe"), FrRecetas);
    // Ticked before the signal is connected below, so the filter does not run on a grid that has
    // no columns yet.
    ChRe->setChecked(true);
    CmdRecetas = dialogButton(QStringLiteral("CmdRecetas"), QStringLiteral("Recetas"), FrRecetas);
    rb->addWidget(ChRe);
    rb->addStretch();
    rb->addWidget(CmdRecetas);
    rl->addLayout(rb);
    grillas->addWidget(FrRecetas, 0, 0);

    auto* FrRodeos = marco(QStringLiteral("Rodeos"), QStringLiteral("FrRodeos"), FrViajes);
    auto* cl = new QVBoxLayout(FrRodeos);
    ReportC = vf::ui::lineGrid(QStringLiteral("ReportC"), FrRodeos);
    // Lets the grid be edited at all; which cells accept it is settled column by column further
    // down.
    ReportC->model().setAllowEdit(true);
    cl->addWidget(ReportC, 1);
    auto* cb = new QHBoxLayout;
    ChRo = casilla(QStringLiteral("Corrales"), QStringLiteral("ChRo"), FrRodeos);
    ChRo->setChecked(true);
    CmdCor = dialogButton(QStringLiteral("CmdCor"), QStringLiteral("Rodeos"), FrRodeos);
    cb->addWidget(ChRo);
    cb->addStretch();
    cb->addWidget(CmdCor);
    cl->addLayout(cb);
    grillas->addWidget(FrRodeos, 0, 1);

    auto* FrSobrantes = marco(QStringLiteral("Sobrantes"), QStringLiteral("FrSobrantes"), FrViajes);
    auto* sl = new QVBoxLayout(FrSobrantes);
    ReportSB = vf::ui::lineGrid(QStringLiteral("ReportSB"), FrSobrantes);
    ReportSB->model().setAllowEdit(true);
    sl->addWidget(ReportSB, 1);
    CmdSobrantes = dialogButton(QStringLiteral("CmdSobrantes"), QStringLiteral("Sobrantes"), FrSobrantes);
    auto* sb = new QHBoxLayout;
    sb->addStretch();
    sb->addWidget(CmdSobrantes);
    sl->addLayout(sb);
    grillas->addWidget(FrSobrantes, 1, 0);

    auto* FrOperarios = marco(QStringLiteral("Operarios"), QStringLiteral("FrOperarios"), FrViajes);
    auto* ol = new QVBoxLayout(FrOperarios);
    ReportOP = vf::ui::lineGrid(QStringLiteral("ReportOP"), FrOperarios);
    ol->addWidget(ReportOP, 1);
    CmdOp = dialogButton(QStringLiteral("CmdOp"), QStringLiteral("Operarios"), FrOperarios);
    CmdRest1 = dialogButton(QStringLiteral("CmdRest1"), QStringLiteral("Restante"), FrOperarios);
    auto* ob = new QHBoxLayout;
    ob->addWidget(CmdRest1);
    ob->addStretch();
    ob->addWidget(CmdOp);
    ol->addLayout(ob);
    grillas->addWidget(FrOperarios, 1, 1);
    vl->addLayout(grillas, 2);

    FrRegistrar = marco(QStringLiteral("Viajes a registrar"), QStringLiteral("FrRegistrar"), FrViajes);
    auto* gl = new QVBoxLayout(FrRegistrar);
    ReportV = vf::ui::lineGrid(QStringLiteral("ReportV"), FrRegistrar);
    gl->addWidget(ReportV, 1);
    vl->addWidget(FrRegistrar, 1);
    // Fills in cmdgrabar and cmdcancelar, which are connected near the end of this method.
    vl->addLayout(vf::ui::grabarCancelar(FrViajes, cmdgrabar, cmdcancelar));
    FrViajes->setMinimumWidth(860);
    // Hidden from the start, so composing() is false until abrirPanel shows it.
    FrViajes->hide();

    // The grids' columns.
    grid::GridModel& r = ReportR->model();
    // One row of the column tables below. The captions are UTF-8 literals with accents, hence
    // fromUtf8 wherever they are used.
    struct Col {
        const char* caption;
        int width;
        bool shown;
        const char* footer;
    };
    // The position in the table is the column number the rest of the code uses: cell 0 carries the
    // tick and cell 4 the dry matter figure. Inserting an entry in the middle would shift both the
    // drawing and the handlers.
    const Col recetas[] = { { "ID", 18, true, "" }, { "Nombre", 100, true, "Alimento" },
        { "Fecha Modificacion", 60, false, "KG MS" }, { "Calcula KGTC", 60, false, "Kg TC" },
        { "MS Real", 60, true, "MS" }, { "Precio", 60, false, "" }, { "Tipo", 60, false, "" } };
    for (int i = 0; i < 7; ++i) {
        grid::Column& col = r.addColumn(i, QString::fromUtf8(recetas[i].caption), recetas[i].width, i != 0);
        col.setVisible(recetas[i].shown).setFooterText(QString::fromUtf8(recetas[i].footer));
    }
    r.column(4)->setAlignment(Qt::AlignRight);
    // Only the tick boxes take the user's clicks.
    r.setAllowEdit(true);
    r.column(0)->setEditable(true);
    // Column 0 holds the tick box, so the tree of recipe components opens from the name.
    r.setTreeColumn(1);
    r.setFooterVisible(true);
    r.setMultipleSelection(false);

    grid::GridModel& p = ReportC->model();
    // The numbers matter here as well: ReportC_ValueChanging takes column 4 as the percentage and
    // column 6 as the kilos, and mostrarKilos writes the footers of columns 2 and 4.
    const Col corrales[] = { { "ID_Corral", 14, true, "" }, { "Descripción", 100, true, "" },
        { "Cabezas", 40, true, "" }, { "Kg/Cab Final", 40, true, "" }, { "% Descarga", 40, true, "" },
        { "total", 40, false, "" }, { "Kg/desc", 40, true, "" }, { "orden", 40, false, "" } };
    for (int i = 0; i < 8; ++i)
        p.addColumn(i, QString::fromUtf8(corrales[i].caption), corrales[i].width).setVisible(corrales[i].shown);
    for (int i : { 2, 3, 5, 7 })
        p.column(i)->setAlignment(Qt::AlignRight);
    // Three columns accept input: the tick, the percentage with decimals and the kilos as a whole
    // number. The others are only filled from the composition.
    p.column(0)->setEditable(true);
    p.column(4)->setNumberFormat(QStringLiteral("#,##0.00")).setEditable(true);
    p.column(6)->setNumberFormat(QStringLiteral("#,##0"), fmt::NumberKind::Whole).setEditable(true);
    p.setFooterVisible(true);
    p.setMultipleSelection(false);

    grid::GridModel& o = ReportOP->model();
    o.addColumn(0, QStringLiteral("ID"), 12);
    o.addColumn(1, QStringLiteral("Nombre y Apellido"), 100);
    o.setAllowEdit(true);
    o.column(0)->setEditable(true);
    o.setMultipleSelection(false);

    grid::GridModel& s = ReportSB->model();
    s.addColumn(0, QStringLiteral("ID"), 18, false).setEditable(true);
    s.addColumn(1, QStringLiteral("Nombre"), 100);
    s.addColumn(2, QStringLiteral("Porcentaje"), 60)
        .setEditable(true)
        .setAlignment(Qt::AlignRight)
        .setNumberEntry(fmt::NumberKind::Decimal);
    s.addColumn(3, QStringLiteral("ms"), 60, false);
    s.setTreeColumn(1);
    s.setMultipleSelection(false);

    grid::GridModel& v = ReportV->model();
    // These headings describe the trip rows only. The rows below a trip use the same columns for
    // other data, under the coloured headings dibujarRegistrar adds.
    const Col registrar[] = { { "Fecha", 30, true, "" }, { "Hora inicio", 30, true, "" }, { "Turno", 50, true, "" },
        { "Escenario", 50, true, "" }, { "Receta", 100, true, "" }, { "Kg del viaje", 50, true, "" },
        { "elim/escenario", 8, true, "" }, { "id_Receta", 8, false, "" } };
    for (int i = 0; i < 8; ++i)
        v.addColumn(i, QString::fromUtf8(registrar[i].caption), registrar[i].width).setVisible(registrar[i].shown);
    v.column(5)->setAlignment(Qt::AlignRight);
    v.setTreeColumn(0);
    v.setMultipleSelection(false);
    // Keeps the trips in the order in which they were inserted.
    ReportV->setSortOnHeaderClick(false);

    r.onItemChecked = [this](const grid::ItemChecked& ev) { ReportR_ItemCheck(ev); };
    p.onItemChecked = [this](const grid::ItemChecked& ev) { ReportC_ItemCheck(ev); };
    p.onValueChanging = [this](grid::ValueChanging& ev) { ReportC_ValueChanging(ev); };
    o.onItemChecked = [this](const grid::ItemChecked& ev) { ReportOP_ItemCheck(ev); };
    s.onItemChecked = [this](const grid::ItemChecked& ev) { ReportSB_ItemCheck(ev); };
    s.onValueChanging = [this](grid::ValueChanging& ev) { ReportSB_ValueChanging(ev); };
    // Clicking a heading sorts the pens, and the handler then takes the sorted rows as the
    // discharge order.
    connect(ReportC, &grid::GridView::headerClicked, this, [this](int) { ReportC_HeaderClick(); });
    connect(ReportV, &grid::GridView::buttonClicked, this,
        [this](grid::Row* row, int item, int) { ReportV_ButtonClick(row, item); });
    connect(ChRe, &QCheckBox::toggled, this, [this] { aplicarFiltroRecetas(); });
    connect(ChRo, &QCheckBox::toggled, this, [this] { aplicarFiltroCorrales(); });
    // Unlike activated, this signal also follows changes made in code. Any code that sets the
    // index without wanting a recalculation therefore blocks the list's signals first.
    connect(CmbEscenario, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int i) {
        const QVariant d = CmbEscenario->itemData(i);
        // With no entry chosen the index is -1, itemData is invalid and the scenario id becomes 0.
        elegirEscenario(d.isValid() ? d.toLongLong() : 0);
    });
    connect(CmdInsert, &QPushButton::clicked, this, &FrmViajes::CmdInsert_Click);
    connect(cmdgrabar, &QPushButton::clicked, this, &FrmViajes::cmdgrabar_Click);
    connect(cmdcancelar, &QPushButton::clicked, this, &FrmViajes::cerrarPanel);
    connect(CmdCor, &QPushButton::clicked, this, &FrmViajes::CmdCor_Click);
    connect(CmdES, &QPushButton::clicked, this, &FrmViajes::CmdES_Click);
    connect(CmdTur, &QPushButton::clicked, this, &FrmViajes::CmdTur_Click);
    connect(CmdRecetas, &QPushButton::clicked, this, &FrmViajes::CmdRecetas_Click);
    connect(CmdSobrantes, &QPushButton::clicked, this, &FrmViajes::CmdSobrantes_Click);
    connect(CmdOp, &QPushButton::clicked, this, &FrmViajes::CmdOp_Click);
    // A neighbour that is not built, or that the profile may not use, cannot be opened from here.
    CmdCor->setEnabled(screens().canOpen(QStringLiteral("FrmRodeos"), QStringLiteral("hac")));
    CmdRecetas->setEnabled(screens().canOpen(QStringLiteral("FrmRecetas"), QStringLiteral("diet")));
    CmdES->setEnabled(screens().canOpen(QStringLiteral("FrmAgregar"), QStringLiteral("escenarios")));
    CmdTur->setEnabled(screens().canOpen(QStringLiteral("FrmAgregar"), QStringLiteral("turnos")));
    CmdSobrantes->setEnabled(screens().canOpen(QStringLiteral("FrmSobrantes"), QStringLiteral("sobrantes")));
    CmdOp->setEnabled(screens().canOpen(QStringLiteral("frmCrearUsuario"), QStringLiteral("creus")));
}

// ---- start, filters and the saved trips

void FrmViajes::T1_Timer()
{
    // The filter lists are filled first because CmdVer_Click reads them.
    cargarFiltros();
    CmdVer_Click();
}

// The four lists share one try block: if one of them fails, those after it stay as they were, the
// error is reported and the trips are loaded all the same.
void FrmViajes::cargarFiltros()
{
    try {
        llenar(CmbRodeos, Cargar_Rodeos(conn()));
        llenar(CmbDieta, Cargar_ReceFil(conn()));
        llenar(CmbTur, Cargar_TurFil(conn()));
        llenar(Cmbesce, Cargar_EsceFil(conn()));
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Cargar_Rodeos"), kVentana);
    }
    // The lists are back on their first entry and no activated signal announced it, so the stored
    // choices are reset by hand.
    m_corralFiltro = QStringLiteral("0");
    m_escenarioFiltro = 0;
}

// No message box appears when there is nothing to say; several notices share one box, a line each.
void FrmViajes::mostrarAvisos(const QStringList& avisos)
{
    if (!avisos.isEmpty())
        warn(avisos.join(QLatin1Char('\n')));
}

// Loads the saved trips that match the filters, and is also the reload after a deletion or a save.
// A filter left out of f is one whose box is off or whose list has no choice.
void FrmViajes::CmdVer_Click()
{
    FiltrosViajes f;
    if (chFec->isChecked())
        f.fechas = std::pair { DTdesde->date(), DThasta->date() };
    // An empty list stands at index -1 and shows only its placeholder, so there is no recipe to
    // filter by even with the box ticked.
    if (ChDiet->isChecked() && CmbDieta->currentIndex() >= 0)
        f.receta = CmbDieta->currentText();
    if (ChTur->isChecked() && CmbTur->currentIndex() >= 0)
        f.turno = CmbTur->currentText();
    if (ChEsce->isChecked() && m_escenarioFiltro != 0)
        f.escenario = m_escenarioFiltro;
    // There is no test for "0" as there is for the scenario: with the box ticked the stored value
    // is handed over whatever it is.
    if (ChRod->isChecked())
        f.corral = m_corralFiltro;

    // The load replaces the rows, so the trip selected before no longer counts and its commands
    // are turned off until a new selection.
    m_idViajeActual = 0;
    if (!composing())
        habilitar(false, false);
    FrEspere->setText(QStringLiteral("Cargando viajes..."));
    FrEspere->setValue(0);
    FrEspere->showOver();
    // The whole result is kept, not just its messages, because the send command later passes
    // sinKilos and completa() on.
    m_carga = Cargar_Viajes_Guardados(conn(), f, Report->model(), FrEspere->progress());
    FrEspere->hide();
    mostrarAvisos(m_carga.avisos);
    showOutcome(m_carga.outcome, { QStringLiteral("Cargar_Viajes_Guardados"), kVentana });
    // New records do not inherit the expansion of the old ones, so the box is applied again after
    // each load.
    if (ChExp->isChecked())
        Report->model().expandAll();
    Report->refresh();
    // The remaining percentages are worked out from the list's model and have to follow every
    // load.
    Calcular_Restante();
}

// Sets the four list commands together. The first argument also governs reuse, since both need
// exactly one known trip, and an open panel turns all four off whatever the arguments say.
void FrmViajes::habilitar(bool modificar, bool eliminar)
{
    cmdagregar->setEnabled(!composing());
    CmdModificar->setEnabled(modificar && !composing());
    CmdReut->setEnabled(modificar && !composing());
    cmdborrar->setEnabled(eliminar && !composing());
}

void FrmViajes::Click()
{
    // While a trip is being composed the list takes no selection.
    if (composing())
        return;
    // Each selected row overwrites what the one before it set, so the last one decides, while a
    // group row ends the loop with everything off. If trip 12 is followed by a summary row, the id
    // ends as 0 and the commands are disabled. With no row selected, nothing changes.
    for (grid::Row* row : Report->model().selectedRows()) {
        if (row->isGroupRow()) {
            m_idViajeActual = 0;
            habilitar(false, false);
            break;
        }
        // The record can be used without a null test because group rows have already left the
        // loop.
        if (filaDe(*row->record()) == FilaReport::Viaje) {
            m_idViajeActual = row->record()->value(celda_viaje::IdViaje).toLongLong();
            habilitar(true, true);
        } else if (filaDe(*row->record()) == FilaReport::Resumen) {
            m_idViajeActual = 0;
            habilitar(false, false);
        } else {
            // On any other row there is no trip to modify or reuse, yet deletion stays enabled:
            // cmdBorrar_Click picks the trips out of the selection by itself.
            m_idViajeActual = 0;
            habilitar(false, true);
        }
    }
}

// Works on the whole selection and not on m_idViajeActual, so several trips can go at once. Group,
// summary and detail rows are skipped.
void FrmViajes::cmdBorrar_Click()
{
    std::vector<qint64> ids;
    for (grid::Row* row : Report->model().selectedRows())
        if (!row->isGroupRow() && filaDe(*row->record()) == FilaReport::Viaje)
            ids.push_back(row->record()->value(celda_viaje::IdViaje).toLongLong());
    // A selection without a trip row ends here, before any question is asked.
    if (ids.empty())
        return;
    if (!askYesNo(QStringLiteral("Desea eliminar los registros seleccionados"), QStringLiteral("Eliminar")))
        return;
    const Result<int> r = Eliminar_Viajes(conn(), ids);
    // After a failure the list is left as it is, without a reload.
    if (r.isFailed()) {
        errors::showCritical(errors::enFormulario(r.outcome().error(), QStringLiteral("cmdBorrar_Click"), kVentana),
            QStringLiteral(" Error FrmViajes"));
        return;
    }
    CmdVer_Click();
}

// ---- order, grouping and printouts

void FrmViajes::mover(Sentido sentido, const QString& procedimiento)
{
    if (composing())
        return;
    try {
        // Only the order in the list's model changes here; it is written to the database when
        // done() runs.
        const Movida m = moverFilas(Report->model(), sentido);
        if (!m.cambio)
            return;
        grid::GridModel& g = Report->model();
        // The selection is rebuilt from the records that moved, so pressing the button again moves
        // the same trips one step further. A record that has no row at the moment is skipped.
        g.clearSelection();
        for (const grid::Record* r : m.movidas)
            if (grid::Row* row = g.rowOf(r))
                g.select(row);
        Report->refresh();
    } catch (const std::exception& e) {
        errors::report(e, procedimiento, kVentana);
    }
}

void FrmViajes::CmdUp_Click()
{
    mover(Sentido::Arriba, QStringLiteral("CmdUp_Click"));
}

void FrmViajes::CmdDown_Click()
{
    mover(Sentido::Abajo, QStringLiteral("CmdDown_Click"));
}

void FrmViajes::Report_ColumnOrderChanged(grid::Column* column, int reason)
{
    // Other changes to the columns, such as their position, leave the groups and their totals as
    // they were.
    if (reason != grid::ColumnAddedToGroup && reason != grid::ColumnRemovedFromGroup)
        return;
    if (reason == grid::ColumnAddedToGroup && column)
        m_columnaGrupo = column->item();
    // The old lines summed other groups.
    quitarResumenes(Report->model());
    Report->refresh();
    // The new totals are left to t2_Timer, so that several grouping changes in quick succession
    // are summed once, after the last.
    T2.start();
}

void FrmViajes::t2_Timer()
{
    T2.stop();
    // When the last grouping column has been removed there is nothing to total, and the old lines
    // are already gone.
    if (!Report->model().isGrouped())
        return;
    Resumir_Grupos(Report->model());
    Report->refresh();
}

void FrmViajes::CmdImprimir_Click()
{
    FrEspere->setText(QStringLiteral("GENERANDO INFORME... ESPERE"));
    FrEspere->setValue(0);
    FrEspere->showOver();
    Imprimir_Planilla(Report->model(), *m_via);
    // Built from the sheet filled just above, so the two calls cannot change places.
    Imprimir_Planilla_Rodeos(*m_via, *m_rod);
    // The waiting panel goes before the previews open; they show finished sheets.
    FrEspere->hide();
    // A column per feed: the sheets start across the page, and each page shows the feeds its
    // trips or pens load after the hour, recipe or pen and kilos.
    grid::PrintOptions viajes = vf::ui::listPrintOptions(QStringLiteral("viajes"));
    viajes.landscape = true;
    viajes.headingColumns = 3;
    viajes.onlyColumnsWithValues = true;
    grid::previewGrid(this, QStringLiteral("viajes"), *m_via, viajes);
    grid::PrintOptions totales = vf::ui::listPrintOptions(QStringLiteral("Totales por Corral / Cabezas"));
    totales.landscape = true;
    totales.headingColumns = 2;
    totales.onlyColumnsWithValues = true;
    grid::previewGrid(this, QStringLiteral("Totales por Corral / Cabezas"), *m_rod, totales);
}

// accept(), reject() and closing the window all end here, which makes it the place to store the
// list's order. A failed save is reported but does not keep the window open.
void FrmViajes::done(int r)
{
    if (!m_ordenGuardado) {
        // Set before saving, so that a second call, for example while a message is on screen, does
        // not store the order twice.
        m_ordenGuardado = true;
        const OrdenGuardado o = Guardar_Orden(conn(), Report->model());
        // The number of trips left out is worth telling only if the operation as a whole
        // succeeded; otherwise showOutcome has already given the error.
        if (showOutcome(o.outcome, { QStringLiteral("Form_Unload"), kVentana }) && o.fallidos > 0)
            warn(QStringLiteral("No se pudo guardar el orden de %1 viaje(s): conservan su orden anterior.")
                     .arg(o.fallidos));
    }
    QDialog::done(r);
}

// ---- the composition panel

void FrmViajes::abrirPanel(bool agregar)
{
    // Only adding collects several trips before saving. Modifying and reusing compose a single
    // trip straight from the panel, so they need neither the insert button nor the list of trips
    // to register.
    FrRegistrar->setVisible(agregar);
    CmdInsert->setVisible(agregar);
    if (!composing()) {
        // The filters and the list's commands take no part in a composition: their room goes
        // to the panel, so the window stays within the screen.
        FrFiltro->hide();
        Frame1->hide();
        vf::ui::showSidePanel(this, FrViajes);
        crecerParaElPanel();
    }
    FrViajes->setFocus();
    Report->setEnabled(false);
    // Has to follow the showing of the panel: composing() is true by now, and that is what
    // disables all four commands.
    habilitar(false, false);
}

void FrmViajes::crecerParaElPanel()
{
    // The panel's four grids want height: up to 800 pixels, within the screen.
    const QScreen* s = screen();
    if (!s || isMaximized() || isFullScreen())
        return;
    const QRect a = s->availableGeometry();
    // The height of the title bar and borders, which resize() does not count but the screen limit
    // must.
    const int marco = frameGeometry().height() - height();
    // On a screen with 1040 usable pixels and a 40 pixel frame this gives min(1000, 800) = 800;
    // with 728 usable it gives 688.
    const int alto = std::min(a.height() - marco, 800);
    // The window only grows; one that is already tall enough keeps its size.
    if (height() >= alto)
        return;
    resize(width(), alto);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. With the usable area
    // from 0 to 1039 and a frame of 840, the window moves to 1039 - 840 + 1 = 200 and ends exactly
    // at 1039. The max keeps the title bar on the screen.
    if (isVisible() && frameGeometry().bottom() > a.bottom())
        move(x(), std::max(a.top(), a.bottom() - frameGeometry().height() + 1));
}

// Serves both the cancel button and the end of a successful save, and undoes what abrirPanel did.
void FrmViajes::cerrarPanel()
{
    if (composing()) {
        vf::ui::hideSidePanel(this, FrViajes);
        FrFiltro->show();
        Frame1->show();
    }
    Report->setEnabled(true);
    // Turns adding back on now that the panel is hidden. Click then reads the selected rows again,
    // which also recovers m_idViajeActual after a reuse set it to 0.
    habilitar(false, false);
    Click();
}

void FrmViajes::Cargar_Escenarios()
{
    // The id is remembered and not the position, because the scenarios may have been edited and
    // the entries moved.
    const qint64 antes = m_comp.idEscenario;
    try {
        llenar(CmbEscenario, trips::Cargar_Escenarios(conn()));
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Cargar_Escenarios"), QStringLiteral("Frmviajes"));
    }
    // The scenario chosen before stays chosen while it exists.
    const QSignalBlocker b(CmbEscenario);
    const int i = CmbEscenario->findData(antes);
    // If the scenario no longer exists, findData gives -1: the list shows no choice and the
    // composition below receives id 0 with an empty text.
    CmbEscenario->setCurrentIndex(i);
    const QVariant d = CmbEscenario->itemData(i);
    // The list's signals are blocked, so the composition has to be told here. The kilos are not
    // recalculated; callers that need that do it themselves.
    m_comp.elegirEscenario(d.isValid() ? d.toLongLong() : 0, CmbEscenario->currentText());
}

void FrmViajes::Cargar_Turnos()
{
    // Shifts are matched by their text, which is also how datos() reads them.
    const QString antes = CmbTurno->currentText();
    try {
        llenar(CmbTurno, trips::Cargar_Turnos(conn()));
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Cargar_Turnos"), QStringLiteral("Frmviajes"));
    }
    // A composition list shows no choice until one is made; the shift chosen before stays.
    const QSignalBlocker b(CmbTurno);
    // A shift that is no longer listed gives -1, and the list is left without a choice.
    CmbTurno->setCurrentIndex(CmbTurno->findText(antes));
}

// Runs when the index of CmbEscenario changes. The composition takes the scenario first, because
// both the pens and the kilos shown afterwards are read from it.
void FrmViajes::elegirEscenario(qint64 id)
{
    m_comp.elegirEscenario(id, CmbEscenario->currentText());
    refrescarCorrales();
    Calcular_Kilos();
}

void FrmViajes::dibujarRecetas()
{
    grid::GridModel& m = ReportR->model();
    m.removeAllRecords();
    for (const RecetaViaje& rec : m_comp.recetas) {
        grid::Record& r = m.addRecord();
        // Here the tag is the recipe's id and not a position as in the other grids, so
        // marcarRecetas can compare it directly with the chosen recipe.
        r.tag = rec.id;
        r.set(0, rec.id).setCheckbox(true);
        r.set(1, rec.descripcion);
        r.set(2, rec.fecha);
        r.set(3, rec.calculaKgtc ? QStringLiteral("SI") : QStringLiteral("NO"));
        r.set(4, rec.msReal, fmt2(rec.msReal));
        for (const LineaReceta& l : rec.lineas)
            agregarLinea(r, l);
    }
    // The ticks are set once all rows exist; the same call also builds the visible rows.
    marcarRecetas();
}

// Writes the tick of each recipe anew from the chosen id, so choosing another recipe clears the
// former one. If no row has that id, none is ticked. The filter comes last because it depends on
// the ticks.
void FrmViajes::marcarRecetas()
{
    for (const auto& r : ReportR->model().records())
        r->cell(0).setChecked(r->tag.toLongLong() == m_comp.idReceta);
    aplicarFiltroRecetas();
}

// With the box off only the chosen recipe stays in view. Hidden records keep their data, so
// ticking the box brings them back without a reload.
void FrmViajes::aplicarFiltroRecetas()
{
    for (const auto& r : ReportR->model().records())
        r->setVisible(ChRe->isChecked() || r->cell(0).isChecked());
    ReportR->model().populate();
    ReportR->model().redraw();
}

void FrmViajes::dibujarCorrales()
{
    grid::GridModel& m = ReportC->model();
    m.removeAllRecords();
    // A sort left over from an earlier heading click would override the order in which the pens
    // are added here.
    m.clearSortOrder();
    for (int i : m_comp.ordenCorrales) {
        grid::Record& r = m.addRecord();
        // The tag is the position in m_comp.corrales, not in the grid, so it still finds its pen
        // after the rows are sorted.
        r.tag = i;
        r.cell(0).setCheckbox(true);
    }
    refrescarCorrales();
}

// Rewrites the cells of the existing rows from the composition without adding or removing any, so
// the order on screen is kept. When the list of pens itself has changed, dibujarCorrales has to
// run instead.
void FrmViajes::refrescarCorrales()
{
    // ReportC_ItemCheck returns at once while this is set, so a tick drawn here does not ask the
    // user for a percentage. The scope guard resets it even if an exception leaves the loop.
    m_dibujando = true;
    const auto fin = qScopeGuard([this] { m_dibujando = false; });
    for (const auto& r : ReportC->model().records()) {
        // at() throws if a tag points past the end of the list, which is why the rows must be
        // drawn again after the pens are reloaded.
        const CorralViaje& p = m_comp.corrales.at(size_t(r->tag.toInt()));
        r->set(0, p.id).setChecked(p.marcado);
        r->set(1, p.descripcion);
        r->set(2, p.cabezas);
        r->set(3, p.kgCabTexto());
        celdaNumero(*r, 4, p.porc);
        r->set(5, p.total, fmt0(p.total));
        celdaNumero(*r, 6, p.kgDesc);
        r->set(7, p.orden);
    }
    // The filter depends on the ticks just written, so it is applied after each refresh.
    aplicarFiltroCorrales();
}

void FrmViajes::aplicarFiltroCorrales()
{
    for (const auto& r : ReportC->model().records())
        r->setVisible(ChRo->isChecked() || r->cell(0).isChecked());
    ReportC->model().populate();
    ReportC->model().redraw();
}

void FrmViajes::dibujarOperarios()
{
    grid::GridModel& m = ReportOP->model();
    m.removeAllRecords();
    for (size_t i = 0; i < m_comp.operarios.size(); ++i) {
        const OperarioViaje& o = m_comp.operarios[i];
        grid::Record& r = m.addRecord();
        // The position in m_comp.operarios, which ReportOP_ItemCheck uses to store the tick.
        r.tag = int(i);
        r.set(0, o.id).setCheckbox(true).setChecked(o.marcado);
        r.set(1, o.nombre);
    }
    m.populate();
}

void FrmViajes::dibujarSobrantes()
{
    grid::GridModel& m = ReportSB->model();
    m.removeAllRecords();
    for (size_t i = 0; i < m_comp.sobrantes.size(); ++i) {
        const SobranteViaje& s = m_comp.sobrantes[i];
        grid::Record& r = m.addRecord();
        r.tag = int(i);
        r.set(0, s.id).setCheckbox(true).setChecked(s.marcado);
        r.set(1, s.nombre);
        r.set(2, s.porc ? fmt::CStr(*s.porc) : QString());
        r.set(3, s.ms);
        // The pens of a leftover are shown for information: they are read-only children, and the
        // handlers of this grid ignore records that have a parent.
        for (const SobranteViaje::Corral& p : s.corrales) {
            grid::Record& h = r.addChild();
            h.set(0, p.id);
            h.set(1, p.descripcion);
            h.setReadOnly(true);
        }
    }
    m.populate();
}

// Draws each trip waiting to be saved as a top row with four blocks below it: feeds, leftovers,
// pens and operators. Each block has its own coloured heading, and the heading is there even when
// the block is empty.
void FrmViajes::dibujarRegistrar()
{
    grid::GridModel& m = ReportV->model();
    m.removeAllRecords();
    const grid::Color verde = grid::Color::rgb(192, 255, 192), azul = grid::Color::rgb(192, 192, 255),
                      rojo = grid::Color::rgb(255, 192, 192), amarillo = grid::Color::rgb(255, 255, 192);
    for (size_t i = 0; i < m_comp.registrar.size(); ++i) {
        const ViajeCompuesto& v = m_comp.registrar[i];
        grid::Record& t = m.addRecord();
        // The position in m_comp.registrar, which the delete button uses. It is right only until a
        // trip is removed, so the grid is drawn again after each removal.
        t.tag = int(i);
        t.set(0, v.fecha);
        t.set(1, v.hora.toString(QStringLiteral("HH:mm")));
        t.set(2, v.turno);
        t.set(3, v.escenario);
        t.set(4, v.receta);
        t.set(5, v.kgViaje);
        // The scenario's id and the delete button share this cell; ReportV_ButtonClick expects the
        // button in column 6.
        t.set(6, v.idEscenario).addButton(kIconEliminar);
        t.set(7, v.idReceta);
        cabeceraV(t,
            { QStringLiteral("Id"), QStringLiteral("ALIMENTOS"), QStringLiteral("% CARGA"), QStringLiteral("KGTC"),
                QStringLiteral("KGMS"), QStringLiteral("MS") },
            verde);
        for (const LineaCarga& l : v.cargas) {
            grid::Record& r = t.addChild();
            r.set(0, l.id);
            r.set(1, l.nombre);
            // The cell holds the rounded number while its text is formatted from the exact one.
            r.set(2, redondeo2(l.porc), fmt2(l.porc)).setAlignment(Qt::AlignRight);
            r.set(3, redondeo0(l.kgTc), fmt0(l.kgTc)).setAlignment(Qt::AlignRight);
            r.set(4, redondeo0(l.kgMs), fmt0(l.kgMs)).setAlignment(Qt::AlignRight);
            r.set(5, l.ms, fmt2(l.ms));
            r.set(6, l.precio, fmt2(l.precio));
            r.set(7, l.tipo);
        }
        cabeceraV(t, { QStringLiteral("Id"), QStringLiteral("SOBRANTES"), QStringLiteral("% CARGA") }, azul);
        for (const ViajeCompuesto::Sobrante& s : v.sobrantes) {
            grid::Record& r = t.addChild();
            r.set(0, s.id);
            r.set(1, s.nombre);
            r.set(2, s.porc ? fmt::CStr(*s.porc) : QString()).setAlignment(Qt::AlignRight);
        }
        cabeceraV(t,
            { QStringLiteral("Id"), QStringLiteral("Corrales"), QStringLiteral("% DESCARGA"),
                QStringLiteral("Kg TC DESCARGA") },
            rojo);
        for (const ViajeCompuesto::Descarga& d : v.descargas) {
            grid::Record& r = t.addChild();
            r.set(0, d.id);
            r.set(1, d.nombre);
            // A pen may lack its percentage or its kilos; each is left blank on its own.
            r.set(2, d.porc ? QVariant(*d.porc) : QVariant(QString()), d.porc ? fmt2(*d.porc) : QString())
                .setAlignment(Qt::AlignRight);
            r.set(3, d.kg ? QVariant(*d.kg) : QVariant(QString()), d.kg ? fmt0(*d.kg) : QString())
                .setAlignment(Qt::AlignRight);
            r.set(6, d.orden);
        }
        cabeceraV(t, { QStringLiteral("Id"), QStringLiteral("OPERARIOS") }, amarillo);
        for (const ViajeCompuesto::Operario& o : v.operarios) {
            grid::Record& r = t.addChild();
            r.set(0, o.id);
            r.set(1, o.nombre);
        }
    }
    m.populate();
}

// A calculation that did not succeed gives only the notice: the total and the footers keep their
// last figures.
void FrmViajes::mostrarKilos(const KilosViaje& k)
{
    if (!k.ok) {
        warn(kNoSePuedeCalcular);
        return;
    }
    TxtTot->setText(k.totalTexto());
    // Columns 2 and 4 are the head count and the discharge percentage, so the totals stand under
    // their own figures.
    ReportC->model().setFooterText(2, k.pieCabezas());
    ReportC->model().setFooterText(4, k.piePorcentaje());
}

// The common route after a change of recipe, scenario, tick or percentage. The calculation comes
// first and the pens are redrawn after it, so the grid shows the figures it leaves in the
// composition. Kilos typed for a pen do not pass through here.
void FrmViajes::Calcular_Kilos()
{
    const KilosViaje k = m_comp.calcular();
    refrescarCorrales();
    mostrarKilos(k);
}

// Gathers the panel's fields as they stand. The total travels as text, exactly as typed, and
// nothing is checked at this point.
DatosViaje FrmViajes::datos() const
{
    return { DT->date(), DtHora->time(), CmbTurno->currentText(), TxtTot->text() };
}

void FrmViajes::Calcular_Restante()
{
    // During a composition the trips not yet saved are counted together with the list; otherwise a
    // null pointer leaves them out. The trips:: prefix is needed, since the bare name would find
    // this method.
    m_restantes = trips::Calcular_Restante(Report->model(), composing() ? &m_comp.registrar : nullptr);
    grid::GridModel& f = ReportF->model();
    f.removeAllRecords();
    for (const Restante& r : m_restantes) {
        grid::Record& rec = f.addRecord();
        rec.set(0, r.idCorral);
        rec.set(1, r.descripcion);
        rec.set(2, r.escenario);
        rec.set(3, r.porcentaje, fmt2(r.porcentaje));
    }
    f.populate();
}

void FrmViajes::mostrarRestante(bool juntoAlPanel)
{
    if (juntoAlPanel && composing()) {
        // Beside the composition panel, over the saved trips it leaves disabled.
        const QRect p = FrViajes->geometry();
        // With the panel at x = 700 and a width of 380 this gives min(380, 690) = 380, placed at
        // 700 - 380 - 10 = 310. With the panel at 250 the width drops to 240 and the position to
        // 0. Below 200 it does not shrink, even if it then covers part of the panel.
        const int w = std::min(frFalt->width(), std::max(200, p.left() - 10));
        frFalt->setGeometry(std::max(0, p.left() - w - 10), p.top(), w, p.height());
    } else {
        // Report sits inside other widgets while frFalt belongs to the window, so the grid's
        // position is translated before the two right edges are aligned.
        const QRect g(Report->mapTo(this, QPoint(0, 0)), Report->size());
        frFalt->move(std::max(0, g.right() - frFalt->width()), g.top());
    }
    frFalt->raise();
    frFalt->show();
}

// ---- grid events

void FrmViajes::ReportR_ItemCheck(const grid::ItemChecked& ev)
{
    // Lines of a recipe's composition have a parent and cannot be chosen; only the recipes at the
    // top can.
    if (!ev.row || !ev.row->record() || ev.row->record()->parent())
        return;
    // Exactly one recipe is ticked; ticking it again leaves it ticked.
    m_comp.elegirReceta(ev.row->record()->tag.toLongLong());
    // The grid has already drawn the click, which may have removed the tick of the chosen recipe;
    // this puts the ticks back in line with the composition.
    marcarRecetas();
    Calcular_Kilos();
}

void FrmViajes::ReportC_ItemCheck(const grid::ItemChecked& ev)
{
    if (m_dibujando || !ev.row || !ev.row->record())
        return;
    const int i = ev.row->record()->tag.toInt();
    CorralViaje& p = m_comp.corrales.at(size_t(i));
    // A pen cannot be ticked without a percentage, so it is asked for here. One that already has
    // it is ticked without a question, and unticking keeps the percentage for the next time.
    if (ev.checked && !p.porc) {
        const std::optional<double> porc
            = vf::ui::askNumber(QStringLiteral("Ingrese el Porcentaje a descargar de la receta"),
                QStringLiteral("Porcentaje de Receta"), fmt::NumberKind::Decimal);
        if (!porc) {
            // Cancelled, or no number (said): the pen is left as it was.
            p.marcado = false;
            // The grid already shows the tick; redrawing from the composition removes it again.
            refrescarCorrales();
            return;
        }
        m_comp.ponerPorcentaje(i, porc);
    }
    p.marcado = ev.checked;
    Calcular_Kilos();
}

void FrmViajes::ReportC_ValueChanging(grid::ValueChanging& ev)
{
    if (!ev.row || !ev.row->record() || ev.cancel)
        return;
    const int i = ev.row->record()->tag.toInt();
    // The grid is drawn from the composition: the typed value is taken there.
    ev.cancel = true;
    // An entry that is not a number is dropped, and the cell keeps its former figure because the
    // edit was cancelled above.
    if (!ev.number)
        return;
    if (ev.item == 4) {
        m_comp.ponerPorcentaje(i, *ev.number);
        Calcular_Kilos();
    } else if (ev.item == 6) {
        // Kilos typed by hand work the other way round: editarKgDesc changes the pens and returns
        // the totals, so Calcular_Kilos is not called afterwards.
        const Result<KilosViaje> k = editarKgDesc(m_comp.receta(), m_comp.corrales, i, *ev.number);
        // Done before looking at the result, so that after a failure the grid still shows what the
        // composition holds.
        refrescarCorrales();
        if (!k) {
            showOutcome(k.outcome(), { QStringLiteral("ReportC_ValueChanging"), kVentana });
            return;
        }
        mostrarKilos(k.value());
    }
}

void FrmViajes::ReportC_HeaderClick()
{
    // The rows' new order is the discharge order of the next trip inserted.
    std::vector<int> orden;
    for (grid::Row* r : ReportC->model().topRows())
        if (r->record())
            orden.push_back(r->record()->tag.toInt());
    // Pens without a row go to the end in their former order, so none is lost from the list. With
    // the order 0, 1, 2, 3 and only 3 and 1 on screen, the result is 3, 1, 0, 2.
    for (int i : m_comp.ordenCorrales)
        if (std::find(orden.begin(), orden.end(), i) == orden.end())
            orden.push_back(i);
    m_comp.ordenCorrales = orden;
}

// Only the tick is stored. Operators play no part in the kilos, so nothing is recalculated.
void FrmViajes::ReportOP_ItemCheck(const grid::ItemChecked& ev)
{
    if (ev.row && ev.row->record())
        m_comp.operarios.at(size_t(ev.row->record()->tag.toInt())).marcado = ev.checked;
}

// The pens listed under a leftover have a parent and are skipped; their tags are not positions in
// m_comp.sobrantes.
void FrmViajes::ReportSB_ItemCheck(const grid::ItemChecked& ev)
{
    if (ev.row && ev.row->record() && !ev.row->record()->parent())
        m_comp.sobrantes.at(size_t(ev.row->record()->tag.toInt())).marcado = ev.checked;
}

// Unlike the pens' grid, this one keeps the edit: the value goes to the composition, and the cell
// receives it back in normal form.
void FrmViajes::ReportSB_ValueChanging(grid::ValueChanging& ev)
{
    if (!ev.row || !ev.row->record() || ev.row->record()->parent() || ev.item != 2)
        return;
    const QString typed = ev.newValue.toString().trimmed();
    const std::optional<double> porc = fmt::readTypedNumber(typed, fmt::NumberKind::Decimal);
    // Text that is not a number is refused. An empty cell is accepted and clears the percentage.
    if (!typed.isEmpty() && !porc) {
        ev.cancel = true;
        return;
    }
    const int i = ev.row->record()->tag.toInt();
    m_comp.ponerPorcentajeSobrante(i, porc);
    ev.newValue = porc ? fmt::CStr(*porc) : QString();
    // Every accepted entry ticks the leftover, an emptied one included.
    ev.row->record()->cell(0).setChecked(true);
    ReportSB->model().redraw();
}

// Removes a trip that has not been saved yet, so the database is not touched.
void FrmViajes::ReportV_ButtonClick(grid::Row* row, int item)
{
    if (item != 6 || !row || !row->record() || row->record()->parent())
        return;
    m_comp.quitar(row->record()->tag.toInt());
    // The positions after the removed trip have shifted: with three trips, removing number 1 turns
    // number 2 into number 1. Drawing again gives each row its new tag, and the remaining
    // percentages follow.
    dibujarRegistrar();
    Calcular_Restante();
}

// ---- commands

void FrmViajes::cmdagregar_Click()
{
    m_restantes.clear();
    // Opened before the lists load, so composing() is already true for the rest of this method and
    // Calcular_Restante at the end counts the trips waiting to be saved.
    abrirPanel(true);
    DT->setDate(today());
    FrEspere->setText(QStringLiteral("Cargando..."));
    FrEspere->showOver();
    QStringList avisos;
    try {
        avisos = m_comp.cargarListas(conn(), FrEspere->progressWithoutEvents());
    } catch (const std::exception& e) {
        FrEspere->hide();
        errors::report(e, QStringLiteral("cmdagregar_Click"), kVentana);
        return;
    }
    FrEspere->hide();
    // All the grids are drawn only after the lists have loaded, because their tags refer to the
    // lists that m_comp holds now.
    dibujarOperarios();
    Cargar_Escenarios();
    Cargar_Turnos();
    dibujarRecetas();
    dibujarCorrales();
    dibujarRegistrar();
    dibujarSobrantes();
    // Set by hand and not through Calcular_Kilos, which would warn that nothing can be calculated
    // before a recipe and pens are chosen.
    TxtTot->setText(QStringLiteral("0"));
    ReportC->model().setFooterText(2, fmt0(0));
    ReportC->model().setFooterText(4, QStringLiteral("% ") + fmt2(0));
    m_modo = kAgregar;
    m_idViajeEditado = 0;
    mostrarAvisos(avisos);
    Calcular_Restante();
    // Last of all, so that the values just filled in are the starting point and do not count as
    // the user's changes.
    vf::ui::markClean(this);
}

void FrmViajes::CmdModificar_Click()
{
    // Set before the load, which reads the mode to decide whether the trip will be rewritten or
    // saved as new.
    m_modo = kModificar;
    Cargar_Modificacion();
}

void FrmViajes::CmdReut_Click()
{
    m_modo = kReutilizar;
    Cargar_Modificacion();
}

// Fills the panel from a saved trip, for changing it and for reusing it alike. The panel opens
// only after everything has been read, so a failure leaves the window as it was on screen.
void FrmViajes::Cargar_Modificacion()
{
    const qint64 id = m_idViajeActual;
    if (id == 0)
        return;
    QStringList avisos;
    // The result is created inside the try block and used after it, and the optional lets it be
    // declared empty beforehand.
    std::optional<Result<Composicion::ViajeCargado>> cargado;
    try {
        avisos = m_comp.cargarListas(conn());
        llenar(CmbEscenario, trips::Cargar_Escenarios(conn()));
        Cargar_Turnos();
        // Comes after cargarListas, so that the trip is loaded over fresh lists and not wiped by
        // them.
        cargado.emplace(m_comp.cargarViaje(conn(), id));
    } catch (const std::exception& e) {
        errors::reportInProcedure(e, QStringLiteral("Cargar_Modificacion"), kVentana);
        return;
    }
    const Result<Composicion::ViajeCargado>& v = *cargado;
    if (!v) {
        showOutcome(v.outcome(), { QStringLiteral("Cargar_Modificacion"), kVentana });
        return;
    }
    {
        // Choosing the entry would otherwise run elegirEscenario and recalculate the trip that has
        // just been read.
        const QSignalBlocker b(CmbEscenario);
        // A trip may belong to a scenario that has since been deleted. No entry is chosen then,
        // and its name is shown as the placeholder instead.
        const int i = m_comp.escenarioEliminado ? -1 : CmbEscenario->findData(m_comp.idEscenario);
        CmbEscenario->setCurrentIndex(i);
        if (i < 0)
            CmbEscenario->setPlaceholderText(m_comp.escenario);
    }
    DT->setDate(v->datos.fecha);
    DtHora->setTime(v->datos.hora);
    // The shift is handled the same way: one no longer listed appears only as the placeholder.
    const int t = CmbTurno->findText(v->datos.turno);
    CmbTurno->setCurrentIndex(t);
    if (t < 0)
        CmbTurno->setPlaceholderText(v->datos.turno);
    dibujarOperarios();
    dibujarRecetas();
    dibujarCorrales();
    dibujarSobrantes();
    dibujarRegistrar();
    mostrarKilos(v->kilos);
    // Must follow mostrarKilos, which writes the calculated total in the same field; the total
    // that stays is the one loaded with the trip.
    TxtTot->setText(v->datos.kgViaje);
    abrirPanel(false);
    // The trip's recipe and its first pen in view, among all the others.
    for (grid::GridView* g : { ReportR, ReportC }) {
        g->refresh();
        // Stops at the first ticked row of each grid. With several pens ticked, the one highest in
        // the list is brought into view.
        for (grid::Row* r : g->model().topRows())
            if (r->record() && r->record()->cell(0).isChecked()) {
                g->scrollTo(r);
                break;
            }
    }
    // The trip the save rewrites is this one, whatever is clicked meanwhile.
    m_idViajeEditado = m_modo == kReutilizar ? 0 : id;
    if (m_modo == kReutilizar)
        m_idViajeActual = 0;
    mostrarAvisos(avisos);
    Calcular_Restante();
    vf::ui::markClean(this);
}

void FrmViajes::CmdInsert_Click()
{
    // The trip joins m_comp.registrar, not the database, and the panel keeps its values so that
    // the next one can be composed from them.
    const Result<int> r = m_comp.insertar(datos());
    if (!r) {
        showOutcome(r.outcome(), { QStringLiteral("CmdInsert_Click"), kVentana });
        return;
    }
    dibujarRegistrar();
    Calcular_Restante();
}

// Any step that fails, or a question answered with no, returns with the panel open and the
// composition intact, so the user can correct it and try again.
void FrmViajes::cmdgrabar_Click()
{
    if (m_modo == kAgregar || m_modo == kReutilizar) {
        if (m_modo == kReutilizar) {
            // Reusing has no insert button, so the single trip is composed here and replaces
            // whatever was waiting. When adding, the trips collected with CmdInsert_Click are
            // saved and the fields of the panel are not read again.
            Result<ViajeCompuesto> v = m_comp.componer(datos());
            if (!v) {
                showOutcome(v.outcome(), { QStringLiteral("cmdgrabar_Click"), kVentana });
                return;
            }
            m_comp.registrar = { std::move(v).value() };
        }
        // The check comes before the question, so the user is not asked to confirm trips that
        // would be refused.
        if (!showOutcome(comprobarViajes(m_comp.registrar), { QStringLiteral("cmdgrabar_Click"), kVentana }))
            return;
        if (!askYesNo(QStringLiteral("Desea Agregar los viajes ingresados"), QStringLiteral("Agregar")))
            return;
        const Result<std::vector<qint64>> ids = Grabar_Viajes(conn(), m_comp.registrar);
        if (!showOutcome(ids.outcome(), { QStringLiteral("cmdgrabar_Click"), kVentana }))
            return;
    } else {
        const Result<ViajeCompuesto> v = m_comp.componer(datos());
        if (!v) {
            showOutcome(v.outcome(), { QStringLiteral("cmdgrabar_Click"), kVentana });
            return;
        }
        if (!showOutcome(comprobarViajes({ v.value() }), { QStringLiteral("cmdgrabar_Click"), kVentana }))
            return;
        if (!askYesNo(QStringLiteral("Desea modificar el viaje"), QStringLiteral("Modificar")))
            return;
        // Uses the id fixed when the panel opened and not the current selection.
        if (!showOutcome(
                Modificar_Viaje(conn(), m_idViajeEditado, v.value()), { QStringLiteral("cmdgrabar_Click"), kVentana }))
            return;
    }
    // Emptied so that trips already saved do not appear as pending next time, and before the
    // reload, which counts them from the list.
    m_comp.registrar.clear();
    cerrarPanel();
    CmdVer_Click();
}

void FrmViajes::CmdCor_Click()
{
    abrir(QStringLiteral("FrmRodeos"), QStringLiteral("hac"));
    try {
        // The pens are read again whether or not the other screen changed anything. Positions may
        // differ afterwards, so all rows are drawn anew and not just refreshed; on an error the
        // old rows stay.
        m_comp.recargarCorrales(conn());
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("CmdCor_Click"), kVentana);
        return;
    }
    dibujarCorrales();
    Calcular_Kilos();
}

void FrmViajes::CmdES_Click()
{
    // The same screen serves scenarios and shifts. The session value tells it which table to edit
    // and has to be set before it opens.
    session().tablaAgregar = QStringLiteral("Escenarios");
    abrir(QStringLiteral("FrmAgregar"), QStringLiteral("escenarios"));
    // The chosen scenario may have been removed there. Its list is refilled with signals blocked,
    // so the pens and the kilos have to be brought up to date by the two calls below.
    Cargar_Escenarios();
    refrescarCorrales();
    Calcular_Kilos();
}

void FrmViajes::CmdTur_Click()
{
    session().tablaAgregar = QStringLiteral("turnos");
    abrir(QStringLiteral("FrmAgregar"), QStringLiteral("turnos"));
    // A shift has no effect on the kilos, so refilling the list is enough.
    Cargar_Turnos();
}

void FrmViajes::CmdRecetas_Click()
{
    abrir(QStringLiteral("FrmRecetas"), QStringLiteral("diet"));
    QStringList avisos;
    try {
        // Recipes may have changed their composition, so the grid is redrawn first and the kilos
        // are calculated again at the end.
        avisos = m_comp.recargarRecetas(conn());
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Cargar_Recetas"), kVentana);
        return;
    }
    dibujarRecetas();
    mostrarAvisos(avisos);
    Calcular_Kilos();
}

void FrmViajes::CmdSobrantes_Click()
{
    // Clears the table name that the scenario or shift command may have left in the session.
    session().tablaAgregar.clear();
    abrir(QStringLiteral("FrmSobrantes"), QStringLiteral("sobrantes"));
    try {
        // Leftovers and operators are reloaded without recalculating the kilos. Only their own
        // grid is redrawn, which gives its rows tags that match the new list.
        m_comp.cargarSobrantes(conn());
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Cargar_Sobrantes"), kVentana);
        return;
    }
    dibujarSobrantes();
}

void FrmViajes::CmdOp_Click()
{
    abrir(QStringLiteral("frmCrearUsuario"), QStringLiteral("creus"));
    try {
        m_comp.cargarOperarios(conn());
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Cargar_Operarios"), kVentana);
        return;
    }
    dibujarOperarios();
}

} // namespace vf::trips::ui
