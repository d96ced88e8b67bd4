/*
 * Runs the trip audit dialog: filter boxes decide what the audit loaders read into one grid, and
 * that grid feeds the totals, the chart, the export and the print preview. m_vista sets the
 * columns, the loader, the meaning of the boxes and the commands allowed. A load turns the boxes
 * into a filter set, fills the grid and, when a grouping is chosen, passes through agruparPor and
 * a short timer to the group totals and the chart. m_origen must hold text for Cargar_Viajes to
 * read data; when empty, just the columns are set up.
 */
#include "audit/ui/FrmAuditoria.h"

#include "audit/CargarDescargas.h"
#include "audit/CargarViajes.h"
#include "audit/Correcciones.h"
#include "audit/Duplicados.h"
#include "audit/TotalGrupal.h"

#include "core/db/Connection.h"
#include "core/export/SpreadsheetExport.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridModel.h"
#include "core/services/ErrorText.h"
#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/ScreenRegistry.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/ChartView.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/Icons.h"
#include "core/ui/ListPrintOptions.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/grid/GridView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace vf::audit::ui {

using vf::ui::dialogButton;

namespace {

// Serves both as the dialog's object name and as the window name given with every error report, so
// the two stay equal.
const QString kVentana = QStringLiteral("FrmAuditoria");

QComboBox* combo(const QString& name, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    return c;
}

// Adding `inside` to the layout makes the new box its parent, so hiding or retitling the box
// carries the combo with it, although combo() first gave it the panel as parent.
QGroupBox* grupo(const QString& caption, QWidget* inside, QWidget* parent)
{
    auto* g = new QGroupBox(caption, parent);
    auto* l = new QVBoxLayout(g);
    l->setContentsMargins(4, 2, 4, 2);
    l->addWidget(inside);
    return g;
}

// Refills a filter list: "Todos..." first unless the source is empty (recipes, feeds and
// operators then have none), the first entry shown.
void llenar(QComboBox* c, const ListaFiltro& l, bool todosSiempre)
{
    // Clearing and refilling starts no load: the filter boxes are connected to `activated`, which
    // Qt emits for a user's choice and not for changes made by code.
    c->clear();
    if (todosSiempre || !l.empty())
        c->addItem(textoTodos());
    for (const EntradaFiltro& e : l)
        c->addItem(e.texto, e.dato);
    // With no entries there is no index 0 to select; the current text stays empty, and elegido()
    // then reports no filter.
    c->setCurrentIndex(0);
}

QString elegido(const QComboBox* c)
{
    const QString t = c->currentText();
    return t == textoTodos() ? QString() : t;
}

} // namespace

// Builds the widgets first, since each later step writes to them. No trips are read here: the grid
// gets its columns and stays empty until CmdCargar_Click or abrirDia runs.
FrmAuditoria::FrmAuditoria(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kVentana);
    setWindowTitle(QStringLiteral("Auditoria de Viajes"));
    buildUi();
    // The load ignores its own errors and goes on with the next step.
    const QDate hoy = today();
    // Starts with the period from seven days ago to today; with today the 15th, the boxes show the
    // 8th and the 15th.
    setPeriodo(hoy.addDays(-7), hoy);
    llenarListas();
    // May run before the columns exist because the trips view takes its grouping entries from a
    // fixed table; in the other views llenarAgrupar reads the grid's columns and must follow their
    // creation.
    llenarAgrupar();
    Columnas_Viajes(grilla());
    Report->refresh();
    // Takes 90% of the screen area left free by task bars: 1920 x 1040 available gives a window of
    // 1728 x 936.
    if (const QScreen* s = screen())
        resize(s->availableGeometry().size() * 0.9);
}

FrmAuditoria::~FrmAuditoria() = default;

// The model belongs to the grid view. It is handed out modifiable even from const methods, so a
// const caller can still change the rows.
grid::GridModel& FrmAuditoria::grilla() const
{
    return Report->model();
}

// Creates the widgets, then the timers, then the connections. Initial states such as the checked
// view option are set before anything is connected, so they trigger no handler. The tab order
// comes last because it is derived from the finished layout.
void FrmAuditoria::buildUi()
{
    auto* main = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    main->addLayout(body, 1);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("FrFiltros"));
    panel->setFixedWidth(230);
    auto* pl = new QVBoxLayout(panel);
    pl->setContentsMargins(0, 0, 0, 0);
    ChAbierta = new QCheckBox(QStringLiteral("Abierta"), panel);
    ChAbierta->setObjectName(QStringLiteral("ChAbierta"));
    ChAbierta->setEnabled(false); // the discharge view only
    pl->addWidget(ChAbierta);

    auto* fechas = new QGroupBox(panel);
    auto* fl = new QGridLayout(fechas);
    DTdesde = vf::ui::dateEdit(QStringLiteral("DTdesde"), fechas);
    DThasta = vf::ui::dateEdit(QStringLiteral("DThasta"), fechas);
    fl->addWidget(new QLabel(QStringLiteral("Desde:"), fechas), 0, 0);
    fl->addWidget(DTdesde, 0, 1);
    fl->addWidget(new QLabel(QStringLiteral("Hasta:"), fechas), 1, 0);
    fl->addWidget(DThasta, 1, 1);
    pl->addWidget(fechas);

    CmbRodeo = combo(QStringLiteral("CmbRodeo"), panel);
    FrRodeo = grupo(QStringLiteral("Por Corral"), CmbRodeo, panel);
    pl->addWidget(FrRodeo);
    ChExpandir = new QCheckBox(QStringLiteral("Expandir Resultados"), panel);
    ChExpandir->setObjectName(QStringLiteral("ChExpandir"));
    pl->addWidget(ChExpandir);
    CmbReceta = combo(QStringLiteral("CmbReceta"), panel);
    FrReceta = grupo(QStringLiteral("Por Recetas"), CmbReceta, panel);
    pl->addWidget(FrReceta);
    CmbTurno = combo(QStringLiteral("CmbTurno"), panel);
    FrTurno = grupo(QStringLiteral("Por Turno"), CmbTurno, panel);
    pl->addWidget(FrTurno);
    CmbEscenario = combo(QStringLiteral("CmbEscenario"), panel);
    FrEscenario = grupo(QStringLiteral("Por Escenario"), CmbEscenario, panel);
    pl->addWidget(FrEscenario);
    CmbOperario = combo(QStringLiteral("CmbOperario"), panel);
    FrOperario = grupo(QStringLiteral("Por Operario"), CmbOperario, panel);
    pl->addWidget(FrOperario);
    CmbPic = combo(QStringLiteral("CmbPic"), panel);
    // Filled once here and not in llenarListas, because the score bands do not depend on the view.
    // The band is later recovered from the entry's text by bandaDeNombre, so the texts must remain
    // those of nombreBanda.
    CmbPic->addItem(textoTodos());
    for (Banda b : { Bien, Regular, Mal })
        CmbPic->addItem(vf::ui::icons::icon(vf::ui::icons::Set::Audit, b), nombreBanda(b));
    pl->addWidget(grupo(QStringLiteral("Por Puntaje"), CmbPic, panel));
    pl->addWidget(new QLabel(QStringLiteral("Agrupado Por:"), panel));
    CmbAgrupar = combo(QStringLiteral("CmbAgrupar"), panel);
    pl->addWidget(CmbAgrupar);
    CmdCargar = dialogButton(QStringLiteral("CmdCargar"), QStringLiteral("Cargar"), panel);
    pl->addWidget(CmdCargar);
    auto* vistas = new QGroupBox(panel);
    auto* vl = new QHBoxLayout(vistas);
    OptViajes = new QRadioButton(QStringLiteral("Viajes"), vistas);
    OptViajes->setObjectName(QStringLiteral("OptViajes"));
    OptViajes->setChecked(true);
    OptCargas = new QRadioButton(QStringLiteral("Cargas"), vistas);
    OptCargas->setObjectName(QStringLiteral("OptCargas"));
    OptDescargas = new QRadioButton(QStringLiteral("Descargas"), vistas);
    OptDescargas->setObjectName(QStringLiteral("OptDescargas"));
    vl->addWidget(OptViajes);
    vl->addWidget(OptCargas);
    vl->addWidget(OptDescargas);
    pl->addWidget(vistas);
    pl->addStretch(1);
    CmdEliminar = dialogButton(QStringLiteral("CmdEliminar"), QStringLiteral("Eliminar Seleccion"), panel);
    pl->addWidget(CmdEliminar);
    body->addWidget(panel);

    Tab = new QTabWidget(this);
    Tab->setObjectName(QStringLiteral("Tab"));
    auto* datos = new QWidget(Tab);
    auto* dl = new QVBoxLayout(datos);
    dl->setContentsMargins(0, 0, 0, 0);
    Report = new grid::GridView(datos);
    Report->setObjectName(QStringLiteral("Report"));
    // The grid holds plain icon numbers; this turns them into pictures from the same icon set that
    // the score box uses.
    Report->setIconProvider([](int n) { return vf::ui::icons::icon(vf::ui::icons::Set::Audit, n); });
    Report->setGroupBoxVisible(true);
    dl->addWidget(Report);
    Tab->addTab(datos, QStringLiteral("Datos"));
    auto* grafico = new QWidget(Tab);
    grafico->setObjectName(QStringLiteral("Grafico"));
    auto* gl = new QVBoxLayout(grafico);
    auto* limites = new QGroupBox(QStringLiteral("Limites"), grafico);
    auto* ll = new QHBoxLayout(limites);
    TxtMinimo = vf::ui::lineEdit(QStringLiteral("TxtMinimo"), limites);
    TxtMaximo = vf::ui::lineEdit(QStringLiteral("TxtMaximo"), limites);
    ll->addWidget(new QLabel(QStringLiteral("Minimo:"), limites));
    ll->addWidget(TxtMinimo);
    ll->addWidget(new QLabel(QStringLiteral("Maximo:"), limites));
    ll->addWidget(TxtMaximo);
    ll->addStretch(1);
    // Both limits always hold some text, which limitesComparativo later reads as the bounds of the
    // chart's vertical axis.
    for (QLineEdit* e : { TxtMinimo, TxtMaximo }) {
        e->setText(QStringLiteral("0"));
        e->setMaximumWidth(90);
        vf::ui::installSoloNumeros(e);
        // An emptied box shows "0" at once.
        connect(e, &QLineEdit::textChanged, e, [e](const QString& t) {
            // Setting "0" raises textChanged again, this time with a non-empty text, so the nested
            // call ends there.
            if (t.isEmpty())
                e->setText(QStringLiteral("0"));
        });
    }
    gl->addWidget(limites);
    Chart = new vf::ui::ChartView(grafico);
    Chart->setObjectName(QStringLiteral("Chart"));
    gl->addWidget(Chart, 1);
    LblSinGrupo = new QLabel(kGraficoSinGrupo, grafico);
    LblSinGrupo->setObjectName(QStringLiteral("LblSinGrupo"));
    LblSinGrupo->setAlignment(Qt::AlignCenter);
    LblSinGrupo->setWordWrap(true);
    gl->addWidget(LblSinGrupo, 1);
    // The chart and the "no grouping" label share the same space and exactly one is meant to show;
    // Graficar_Comparativo swaps them according to the grid's grouping.
    Chart->hide();
    Tab->addTab(grafico, QStringLiteral("Grafico"));
    connect(Chart, &vf::ui::ChartView::hotSpotDoubleClicked, this,
        [this](const vf::ui::ChartView::HotSpot& h) { Chart_DblClickHotSpot(h.label); });
    body->addWidget(Tab, 1);

    auto* foot = new QHBoxLayout;
    main->addLayout(foot);
    FrViaje = new QFrame(this);
    FrViaje->setObjectName(QStringLiteral("FrViaje"));
    auto* vjl = new QHBoxLayout(FrViaje);
    vjl->setContentsMargins(0, 0, 0, 0);
    vjl->addWidget(new QLabel(QStringLiteral("Ingrese el Numero de viaje a Filtrar"), FrViaje));
    TxtViaje = vf::ui::lineEdit(QStringLiteral("TxtViaje"), FrViaje);
    vjl->addWidget(TxtViaje);
    // Opened with F2 and closed with Escape through eventFilter.
    FrViaje->hide();
    foot->addWidget(FrViaje);
    foot->addStretch(1);
    CmdImprimir = dialogButton(QStringLiteral("CmdImprimir"), QStringLiteral("Imprimir"), this);
    CmdExportar = dialogButton(QStringLiteral("CmdExportar"), QStringLiteral("EXPORTAR"), this);
    CmdSalir = dialogButton(QStringLiteral("CmdSalir"), QStringLiteral("Salir"), this);
    foot->addWidget(CmdImprimir);
    foot->addWidget(CmdExportar);
    foot->addWidget(CmdSalir);

    FrEspere = new vf::ui::WaitingPanel(this);
    // Delays the group totals after a grouping change. Single shot, and each start() begins the
    // wait again, so quick successive changes end in one calculation.
    T1 = new QTimer(this);
    T1->setObjectName(QStringLiteral("T1"));
    T1->setSingleShot(true);
    T1->setInterval(300);
    // Delays the history screen until the click on the grid's button has been fully handled.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(300);
    connect(Timer1, &QTimer::timeout, this, &FrmAuditoria::Timer1_Timer);
    connect(Report, &grid::GridView::buttonClicked, this,
        [this](grid::Row* row, int item, int) { Report_ButtonClick(row, item); });
    connect(CmdExportar, &QPushButton::clicked, this, &FrmAuditoria::CmdExportar_Click);

    connect(T1, &QTimer::timeout, this, &FrmAuditoria::T1_Timer);
    connect(CmdCargar, &QPushButton::clicked, this, &FrmAuditoria::CmdCargar_Click);
    connect(CmdSalir, &QPushButton::clicked, this, &QDialog::accept);
    connect(CmdImprimir, &QPushButton::clicked, this, &FrmAuditoria::CmdImprimir_Click);
    // These boxes need no state of their own: filtros() reads their text at load time, so a choice
    // just has to start a load.
    for (QComboBox* c : { CmbReceta, CmbTurno, CmbEscenario })
        connect(c, &QComboBox::activated, this, &FrmAuditoria::recargar);
    connect(CmbOperario, &QComboBox::activated, this, [this] {
        // Must be stored before recargar(), because filtros() takes the operator's id from
        // m_operario and not from the box.
        m_operario = CmbOperario->currentData().toLongLong();
        recargar();
    });
    connect(CmbRodeo, &QComboBox::activated, this, [this] {
        // In these two views the box lists feeds or categories and filtros() reads it directly;
        // m_rodeo stays for pens.
        if (m_vista == Vista::Cargas || m_vista == Vista::Abierta) {
            recargar();
            return;
        }
        // The entry carries its pen: two pens of one description stay apart.
        const QVariant id = CmbRodeo->currentIndex() > 0 ? CmbRodeo->currentData() : QVariant();
        // "0" stands for all pens, the same value llenarListas sets when it refills the box.
        m_rodeo = id.isValid() ? id.toString() : QStringLiteral("0");
        recargar();
    });
    connect(CmbPic, &QComboBox::activated, this, &FrmAuditoria::CmbPic_Change);
    // Acts on the rows present now; Cargar_Viajes applies the box's state again to the rows of
    // each new load.
    connect(ChExpandir, &QCheckBox::toggled, this, [this](bool on) {
        on ? grilla().expandAll() : grilla().collapseAll();
        Report->refresh();
    });
    // `clicked` comes from the user alone, so the setChecked calls inside elegirVista do not bring
    // control back here.
    connect(OptViajes, &QRadioButton::clicked, this, [this] { elegirVista(Vista::Viajes); });
    connect(OptCargas, &QRadioButton::clicked, this, [this] { elegirVista(Vista::Cargas); });
    connect(OptDescargas, &QRadioButton::clicked, this, [this] { elegirVista(Vista::Descargas); });
    connect(ChAbierta, &QCheckBox::clicked, this, [this](bool on) {
        // elegirVista leaves the new view empty, so the load that follows is what fills it. The
        // three view options stop at the empty grid and wait for the load button.
        elegirVista(on ? Vista::Abierta : Vista::Descargas);
        CmdCargar_Click();
    });
    connect(Report, &grid::GridView::columnOrderChanged, this, [this](grid::Column* c, int reason) {
        // A column dropped into the group area goes the same way as one chosen in the grouping
        // box. On removal the chart is redrawn only when no group column is left, which makes it
        // give way to the label.
        if (reason == grid::ColumnAddedToGroup && c)
            agruparPor(c->item());
        else if (reason == grid::ColumnRemovedFromGroup && !grilla().isGrouped())
            Graficar_Comparativo();
    });
    connect(CmdEliminar, &QPushButton::clicked, this, &FrmAuditoria::CmdEliminar_Click);
    // Typed values pass through here before the grid takes them. Just the loads view and the
    // per-pen discharges view accept corrections, and only on rows that have a record; anything
    // else is cancelled and the cell keeps its value.
    grilla().onValueChanging = [this](grid::ValueChanging& e) {
        grid::Record* r = e.row ? e.row->record() : nullptr;
        if (!r || (m_vista != Vista::Cargas && m_vista != Vista::Descargas)) {
            e.cancel = true;
            return;
        }
        const VistaLinea v = m_vista == Vista::Cargas ? VistaLinea::Cargas : VistaLinea::Descargas;
        // Writes the correction through the connection and updates the row. Totals are recomputed
        // only when it succeeded, since a failed correction leaves nothing new to add up.
        const bool hecha = showOutcome(Corregir_Linea(m_conn, *r, v, e.item, e.newValue.toString(), m_limites),
            { QStringLiteral("report_ValueChanging"), kVentana });
        // The cells were filled by the correction itself.
        e.cancel = true;
        if (hecha)
            totalesTrasCorreccion(v);
        Report->refresh();
    };
    Report->treeView()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Report->treeView(), &QWidget::customContextMenuRequested, this, &FrmAuditoria::menuHerramientas);
    // The load button, the grid and the trip-number box are watched because keys go to the focused
    // widget and would not reach the dialog first.
    CmdCargar->installEventFilter(this);
    Report->treeView()->installEventFilter(this);
    TxtViaje->installEventFilter(this);
    vf::ui::tabOrderFromLayout(this);
}

// Refills the five filter boxes for the current view and gives them matching titles, as the same
// boxes serve different criteria. Must run after m_vista changes. Earlier choices are lost and
// m_rodeo and m_operario return to "all", so an id from the former list cannot filter the new one.
void FrmAuditoria::llenarListas()
{
    // Each list is loaded on its own: an error is reported under its loader's name and the
    // remaining boxes are still filled.
    const auto cargar = [this](QComboBox* c, ListaFiltro (*loader)(db::Connection&), const char* proc, bool todos) {
        try {
            llenar(c, loader(m_conn), todos);
        } catch (const std::exception& e) {
            errors::report(e, QString::fromLatin1(proc), kVentana);
        }
    };
    m_rodeo = QStringLiteral("0");
    m_operario = 0;
    if (m_vista == Vista::Abierta) {
        FrRodeo->setTitle(QStringLiteral("Por Categoria"));
        FrReceta->setTitle(QStringLiteral("Por Raza"));
        FrTurno->setTitle(QStringLiteral("Por Sexo"));
        FrEscenario->setTitle(QStringLiteral("Por Nº de Tropa"));
        FrOperario->setTitle(QStringLiteral("Por Hotelero"));
        cargar(CmbRodeo, &Cargar_Categorias, "Cargar_Categorias", true);
        cargar(CmbReceta, &Cargar_Raza, "Cargar_Raza", false);
        cargar(CmbTurno, &Cargar_Sexo, "Cargar_Sexo", true);
        cargar(CmbEscenario, &Cargar_Tropas, "Cargar_Tropas", true);
        cargar(CmbOperario, &Cargar_Hoteleros, "Cargar_Hoteleros", false);
        return;
    }
    FrRodeo->setTitle(m_vista == Vista::Cargas ? QStringLiteral("Por Alimento") : QStringLiteral("Por Corral"));
    FrReceta->setTitle(QStringLiteral("Por Recetas"));
    FrTurno->setTitle(QStringLiteral("Por Turno"));
    FrEscenario->setTitle(QStringLiteral("Por Escenario"));
    FrOperario->setTitle(QStringLiteral("Por Operario"));
    if (m_vista == Vista::Cargas)
        cargar(CmbRodeo, &Cargar_Alimentos, "Cargar_Alimentos", true);
    else
        cargar(CmbRodeo, &Cargar_Rodeos, "Cargar_Rodeos", true);
    cargar(CmbReceta, &Cargar_ReceFil, "Cargar_ReceFil", false);
    cargar(CmbTurno, &Cargar_TurFil, "Cargar_TurFil", true);
    cargar(CmbEscenario, &Cargar_EsceFil, "Cargar_EsceFil", true);
    cargar(CmbOperario, &Cargar_Operarios, "Cargar_Operarios", false);
}

// Switches the view and leaves it empty. The order matters: m_vista first, since everything below
// reads it; then the boxes; then the columns; and the grouping entries last, because outside the
// trips view they are copied from the new columns.
void FrmAuditoria::elegirVista(Vista v)
{
    m_vista = v;
    OptViajes->setChecked(v == Vista::Viajes);
    OptCargas->setChecked(v == Vista::Cargas);
    OptDescargas->setChecked(v == Vista::Descargas || v == Vista::Abierta);
    // The "Descargas" option always shows the per-pen view, whatever "Abierta" showed.
    ChAbierta->setEnabled(v == Vista::Descargas || v == Vista::Abierta);
    // Keeps the box in step with the view when the change came from an option button. setChecked
    // does not emit `clicked`, so this cannot start the box's own handler.
    ChAbierta->setChecked(v == Vista::Abierta);
    // Makes the next Cargar_Viajes set up columns without reading data.
    m_origen.clear();
    llenarListas();
    Cargar_Viajes();
    m_columnaGrupo = kSinAgrupar;
    // Deleting the selection exists for trips only; CmdEliminar_Click checks the view again.
    CmdEliminar->setVisible(v == Vista::Viajes);
    llenarAgrupar();
}

// Each entry carries its column's item number, which Cargar_Viajes passes to the grid as the group
// column. "Sin Agrupar" is kept at index 0, and the callers test for an index above 0 to know
// whether a grouping was chosen.
void FrmAuditoria::llenarAgrupar()
{
    CmbAgrupar->clear();
    CmbAgrupar->addItem(QStringLiteral("Sin Agrupar"), kSinAgrupar);
    if (m_vista != Vista::Viajes) {
        // Every column shown, in column order.
        for (const grid::Column* c : grilla().columns())
            if (c->isVisible())
                CmbAgrupar->addItem(c->caption(), c->item());
        CmbAgrupar->setCurrentIndex(0);
        return;
    }
    // Paired by position with the captions below: entry 0 is VIdViaje with "Id Viaje", entry 5 is
    // VKgCarga with "Kg Carga". The loop takes its length from this array, so a column added here
    // needs its caption at the same place.
    static const int columnas[]
        = { VIdViaje, VFecha, VEscenario, VTurno, VReceta, VKgCarga, VKgDescarga, VDiferencia, VDiferenciaPorc };
    static const char* const captions[] = { "Id Viaje", "Fecha", "Escenario", "Turno", "Receta", "Kg Carga",
        "Kg Descarga", "Diferencia", "Diferencia %" };
    for (size_t i = 0; i < std::size(columnas); ++i)
        CmbAgrupar->addItem(QString::fromUtf8(captions[i]), columnas[i]);
    CmbAgrupar->setCurrentIndex(0);
}

void FrmAuditoria::setPeriodo(const QDate& desde, const QDate& hasta)
{
    DTdesde->setDate(desde);
    DThasta->setDate(hasta);
}

// Loads at once, without the load button. An invalid day leaves the period as it was. The limits
// are read before the load because filtros() copies them, and m_origen is set so that data is read
// and not just columns.
void FrmAuditoria::abrirDia(const QDate& dia)
{
    if (dia.isValid())
        setPeriodo(dia, dia);
    m_origen = QStringLiteral("boton");
    m_limites = limitesDeCarga(sharedSettings());
    Cargar_Viajes();
}

// Translates the boxes into loader filters. Since their meaning changes with the view, the general
// values are set first and the ones that do not apply are then overwritten; a new view that reuses
// a box needs its own branch here.
FiltrosAuditoria FrmAuditoria::filtros() const
{
    FiltrosAuditoria f;
    f.desde = DTdesde->date();
    f.hasta = DThasta->date();
    f.rodeo = m_rodeo;
    f.receta = elegido(CmbReceta);
    f.turno = elegido(CmbTurno);
    f.escenario = elegido(CmbEscenario);
    // The "all" entry wins over a stored id, so m_operario counts only while an operator is really
    // selected.
    f.operario = elegido(CmbOperario).isEmpty() ? 0 : m_operario;
    // The first box holds feeds here, so its text becomes the feed filter and the pen filter is
    // switched off.
    if (m_vista == Vista::Cargas) {
        f.rodeo = QStringLiteral("0");
        f.alimento = elegido(CmbRodeo);
    } else if (m_vista == Vista::Abierta) {
        // The boxes select batches here; an empty box (its loader found nothing) filters nothing.
        f.rodeo = QStringLiteral("0");
        f.receta.clear();
        f.turno.clear();
        f.escenario.clear();
        f.operario = 0;
        if (!elegido(CmbRodeo).isEmpty())
            f.categoria = CmbRodeo->currentData().toLongLong();
        f.raza = elegido(CmbReceta);
        f.sexo = elegido(CmbTurno);
        f.tropa = elegido(CmbEscenario);
        if (!elegido(CmbOperario).isEmpty())
            f.hotelero = CmbOperario->currentData().toLongLong();
    }
    // The band and the limits go along in every view; m_limites is whatever CmdCargar_Click or
    // abrirDia read last.
    f.banda = bandaDeNombre(CmbPic->currentText());
    f.limites = m_limites;
    return f;
}

void FrmAuditoria::recargar()
{
    CmdCargar_Click();
}

// The normal way to load: the button, the filter boxes and the edits that need fresh data all
// arrive here. The limits are read from the settings on each load, so a change made there
// meanwhile is picked up.
void FrmAuditoria::CmdCargar_Click()
{
    // A filter chosen while a view loads starts no second load inside the first.
    if (m_cargando)
        return;
    m_limites = limitesDeCarga(sharedSettings());
    m_origen = QStringLiteral("boton");
    // Set before loading so that the trip number typed in the box also applies to the new rows,
    // even when its frame is hidden.
    grilla().setFilterText(TxtViaje->text());
    Cargar_Viajes();
    if (CmbAgrupar->currentIndex() <= 0)
        m_columnaGrupo = kSinAgrupar;
}

// Fills the grid for the current view, or only prepares its columns when m_origen is empty.
// m_cargando is raised on entry and lowered at the end, and blocks any load requested in between.
// Callers set m_vista, m_origen and m_limites beforehand.
void FrmAuditoria::Cargar_Viajes()
{
    if (m_cargando)
        return;
    m_cargando = true;
    // Disabled while it loads; the focus comes back to it (F2 there opens the trip-number box).
    const bool foco = CmdCargar->hasFocus();
    CmdCargar->setEnabled(false);
    // A totals run still pending belongs to the rows about to be replaced.
    T1->stop();
    grid::GridModel& g = grilla();
    // Grouping starts from nothing on each load and is put back below if the box asks for it.
    g.clearGroupOrder();
    if (m_origen.isEmpty()) {
        g.removeAllRecords();
        switch (m_vista) {
        case Vista::Viajes:
            Columnas_Viajes(g);
            break;
        case Vista::Cargas:
            Columnas_Cargas(g);
            break;
        case Vista::Descargas:
            Columnas_Descargas(g);
            break;
        case Vista::Abierta:
            Columnas_Abierta(g);
            break;
        }
        g.setFooterVisible(false);
        g.populate();
        Report->refresh();
    } else {
        FrEspere->setText(QStringLiteral("Cargando ... "));
        FrEspere->setValue(0);
        FrEspere->showOver();
        const FiltrosAuditoria f = filtros();
        const vf::Progress progreso = FrEspere->progressWithoutEvents();
        Outcome outcome;
        QString proc;
        switch (m_vista) {
        case Vista::Viajes:
            // The `audit::` prefix is needed: inside this class the plain name would find the
            // member function being executed.
            outcome = audit::Cargar_Viajes(m_conn, g, f, progreso).outcome;
            proc = QStringLiteral("Cargar_Viajes");
            break;
        case Vista::Cargas:
            outcome = Cargas(m_conn, g, f, progreso).outcome;
            proc = QStringLiteral("Cargas");
            break;
        case Vista::Descargas:
            outcome = DesCargas(m_conn, g, f, progreso).outcome;
            proc = QStringLiteral("DesCargas");
            break;
        case Vista::Abierta:
            outcome = DesCargas_Abierta(m_conn, g, f, progreso).outcome;
            proc = QStringLiteral("DesCargas_Abierta");
            break;
        }
        // Hidden also when the load stopped on an error.
        FrEspere->hide();
        // Outside the trips view the band is applied to the finished grid, with the same call
        // CmbPic_Change uses.
        if (m_vista != Vista::Viajes && f.banda != SinBanda)
            Filtrar_Banda(g, f.banda);
        Report->refresh();
        showOutcome(outcome, { proc, kVentana });
        const int columna = CmbAgrupar->currentData().toInt();
        // Groups only after a successful load. In that case the chart is drawn later, once the
        // timer has computed the group totals; otherwise it is refreshed straight away.
        if (outcome.isOk() && CmbAgrupar->currentIndex() > 0) {
            // Set before agruparPor so that its check receives this column and not one left from
            // an earlier grouping.
            m_columnaGrupo = columna;
            g.addGroupColumn(columna);
            g.populate();
            agruparPor(columna);
        } else {
            Graficar_Comparativo();
        }
        if (ChExpandir->isChecked()) {
            g.expandAll();
            Report->refresh();
        }
    }
    // Runs after both branches, since the columns may have just been rebuilt and would otherwise
    // not accept corrections.
    editablesDeVista();
    m_cargando = false;
    CmdCargar->setEnabled(true);
    // Disabling the button took the focus from it; it is given back only if the button had it, so
    // that a load started elsewhere does not move the user's focus.
    if (foco)
        CmdCargar->setFocus();
}

// Prepares a new grouping. The check gets the column in use until now, and when it fails nothing
// changes. Otherwise the old totals are removed and the new ones left to T1: groupings at 0 and
// 200 ms give a single calculation at 500 ms.
void FrmAuditoria::agruparPor(int column)
{
    if (!showOutcome(Agrupar_Totales(m_columnaGrupo), { QStringLiteral("Report_ColumnOrderChanged"), kVentana }))
        return;
    m_columnaGrupo = column;
    Quitar_Totales(grilla(), totalesVista(), m_columnaGrupo);
    Report->refresh();
    T1->start(300);
}

// Computes the group totals and then draws the chart, which plots them. Called by the timer and
// also directly by totalesTrasCorreccion, hence the stop(), which drops a run still waiting.
// Without a grouping there is nothing to total.
void FrmAuditoria::T1_Timer()
{
    T1->stop();
    Report->refresh();
    grid::GridModel& g = grilla();
    if (!g.isGrouped())
        return;
    FrEspere->setText(QStringLiteral("Calculando Totales..."));
    FrEspere->setValue(0);
    FrEspere->showOver();
    try {
        Totales_Grupales(g, totalesVista(), m_columnaGrupo, FrEspere->progressWithoutEvents());
    } catch (const std::exception& e) {
        // Hidden before reporting, so the waiting panel does not stay over the dialog behind the
        // error message. The chart is not redrawn from incomplete totals.
        FrEspere->hide();
        errors::report(e, QStringLiteral("T1_Timer"), kVentana);
        return;
    }
    FrEspere->hide();
    Report->refresh();
    Graficar_Comparativo();
}

// Selects which columns are totalled. Both discharge views share one set, and the trips view gets
// the one returned after the switch.
VistaTotales FrmAuditoria::totalesVista() const
{
    switch (m_vista) {
    case Vista::Cargas:
        return totalesCargas();
    case Vista::Descargas:
    case Vista::Abierta:
        return totalesDescargas();
    case Vista::Viajes:
        break;
    }
    return totalesViajes();
}

// Needs the group totals already in the grid, so it runs after Totales_Grupales. The typed limits
// are read at each drawing. A failure is not reported, since resizing also comes through here and
// would repeat the message.
void FrmAuditoria::Graficar_Comparativo()
{
    // The chart plots the groups' totals: without a grouping it says so.
    const bool agrupada = grilla().isGrouped();
    LblSinGrupo->setVisible(!agrupada);
    Chart->setVisible(agrupada);
    if (!agrupada) {
        FrEspere->hide();
        return;
    }
    try {
        QStringList elegidos;
        for (const QComboBox* c : { CmbRodeo, CmbReceta, CmbTurno, CmbEscenario, CmbOperario })
            elegidos << elegido(c);
        // Qualified because the member function of the same name hides the free one that gathers
        // the data. An empty result leaves the chart untouched.
        auto d = audit::Graficar_Comparativo(
            grilla(), m_vista, DTdesde->date(), DThasta->date(), tituloComparativo(elegidos));
        if (!d)
            return;
        limitesComparativo(*d, TxtMinimo->text(), TxtMaximo->text());
        vf::ui::ChartData c;
        c.title = d->titulo;
        c.xTitle = d->tituloX;
        c.yTitle = d->tituloY;
        c.labels = d->etiquetas;
        for (const SerieComparativo& s : d->series) {
            vf::ui::ChartSeries l;
            l.name = s.nombre;
            l.color = QColor(s.rojo, s.verde, s.azul);
            l.values.assign(s.valores.begin(), s.valores.end());
            c.lines.push_back(std::move(l));
        }
        c.yMin = d->yMin;
        c.yMax = d->yMax;
        c.valueFormat = QStringLiteral("#,##0");
        Chart->setData(c);
    } catch (const std::exception&) {
        // The chart keeps what it had.
    }
    FrEspere->hide();
}

// Opens the audit for the day behind a chart point. This works when the groups are dates; a label
// such as a recipe name does not parse and is reported as an error.
void FrmAuditoria::Chart_DblClickHotSpot(const QString& etiqueta)
{
    const QDate dia = diaDeEtiqueta(etiqueta);
    if (!dia.isValid()) {
        errors::report(std::runtime_error("no es una fecha: " + etiqueta.toStdString()),
            QStringLiteral("Chart_DblClickHotSpot"), kVentana);
        return;
    }
    ScreenRequest req = pedido();
    req.day = dia;
    screens().open(QStringLiteral("FrmAuditoria"), req);
}

// The chart is tested because a resize can arrive only usefully once the widgets exist;
// Graficar_Comparativo touches the grid and the label as well.
void FrmAuditoria::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    if (Chart)
        Graficar_Comparativo();
}

void FrmAuditoria::Arrange(int column, grid::GridView* g)
{
    g->model().sortBy(column);
    g->refresh();
}

// Filters the rows already loaded, without going back to the database.
void FrmAuditoria::CmbPic_Change()
{
    Filtrar_Banda(grilla(), bandaDeNombre(CmbPic->currentText()));
    Report->refresh();
}

// Closing the box keeps its text, so the next load still applies it.
void FrmAuditoria::mostrarFiltroViaje(bool on)
{
    FrViaje->setVisible(on);
    if (on)
        TxtViaje->setFocus();
}

// Narrows the rows already loaded; the new text takes effect in the rows when populate() rebuilds
// them.
void FrmAuditoria::aplicarFiltroViaje()
{
    grilla().setFilterText(TxtViaje->text());
    grilla().populate();
    Report->refresh();
}

// Handles F2, Escape and Enter for the trip-number box. Returning true consumes the key;
// everything else follows the dialog's normal handling.
bool FrmAuditoria::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_F2 && (o == CmdCargar || o == Report->treeView())) {
            // On a correction's cell F2 opens its editor.
            const QModelIndex actual = Report->treeView()->currentIndex();
            if (o == Report->treeView() && actual.isValid() && (actual.flags() & Qt::ItemIsEditable))
                return QDialog::eventFilter(o, e);
            mostrarFiltroViaje(true);
            return true;
        }
        // Consumed only while the box is open. Otherwise Escape goes on, and a QDialog closes on
        // it.
        if (key == Qt::Key_Escape && (o == CmdCargar || o == TxtViaje || o == Report->treeView())
            && !FrViaje->isHidden()) {
            mostrarFiltroViaje(false);
            return true;
        }
        // Consumed here because Enter would also press the dialog's default button.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && o == TxtViaje) {
            aplicarFiltroViaje();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Opens the real kilos, and in discharges also the heads, to typing. These are the views that the
// grid's onValueChanging handler accepts, so a column made editable elsewhere would have its
// changes cancelled.
void FrmAuditoria::editablesDeVista()
{
    grid::GridModel& g = grilla();
    // The editor starts from the number without grouping ("4980", not "4.980"); kilos are read as
    // amounts ("4.990" is 4990) and heads as whole numbers.
    const auto editable = [&g](int item, fmt::NumberKind kind) {
        // A column absent from the current set is skipped.
        if (grid::Column* c = g.column(item))
            c->setNumberFormat(QStringLiteral("#,##0"), kind).setEditable(true).setNumberEntry(kind);
    };
    if (m_vista == Vista::Cargas) {
        editable(CKgReales, fmt::NumberKind::Amount);
    } else if (m_vista == Vista::Descargas) {
        editable(DCabezas, fmt::NumberKind::Whole);
        editable(DKgReales, fmt::NumberKind::Amount);
    }
}

// Offers the commands of the current view; the open discharge view has none and shows no menu.
void FrmAuditoria::menuHerramientas(const QPoint& pos)
{
    QMenu menu(QStringLiteral("Herramientas"), this);
    if (m_vista == Vista::Cargas || m_vista == Vista::Descargas) {
        menu.addAction(QStringLiteral("Completar Realidad con Sugeridos"), this, &FrmAuditoria::mnucomp_Click);
    } else if (m_vista == Vista::Viajes) {
        menu.addAction(QStringLiteral("Buscar Duplicados"), this, &FrmAuditoria::mnubus_Click);
        menu.addAction(QStringLiteral("Eliminar Duplicados"), this, &FrmAuditoria::elimDup_Click);
        QMenu* nuevos = menu.addMenu(QStringLiteral("Nuevos Datos"));
        nuevos->setObjectName(QStringLiteral("mnund"));
        nuevos->addAction(QStringLiteral("Nuevo Viaje"), this, &FrmAuditoria::mnunv_Click);
        nuevos->addAction(QStringLiteral("Nueva Carga"), this, &FrmAuditoria::mnunc_Click);
        nuevos->addAction(QStringLiteral("Nueva Descarga"), this, &FrmAuditoria::mnundes_Click);
        menu.addAction(QStringLiteral("Ver / Modificar Prescripcion"), this, &FrmAuditoria::mnupres_Click);
    } else {
        return;
    }
    // A scroll area reports the click in viewport coordinates, so it is the viewport that converts
    // them to screen coordinates; using the tree would shift the menu by the header's height.
    menu.exec(Report->treeView()->viewport()->mapToGlobal(pos));
}

// Fills in the missing real values from the suggested ones and recomputes totals only if at least
// one line was completed.
void FrmAuditoria::mnucomp_Click()
{
    if (m_vista != Vista::Cargas && m_vista != Vista::Descargas)
        return;
    const VistaLinea v = m_vista == Vista::Cargas ? VistaLinea::Cargas : VistaLinea::Descargas;
    const Result<int> n = Completar_Sugeridos(m_conn, grilla(), v);
    if (showOutcome(n.outcome(), { QStringLiteral("mnucomp_Click"), kVentana }) && n.value() > 0)
        totalesTrasCorreccion(v);
    Report->refresh();
}

void FrmAuditoria::totalesTrasCorreccion(VistaLinea v)
{
    // The footer and the group totals follow the corrected lines.
    Recalcular_Pie(grilla(), v);
    // Group totals are redone only if some were removed, that is, when the grid was showing them.
    // T1_Timer is called directly, so they are back before the caller refreshes the grid.
    if (Quitar_Totales(grilla(), totalesVista(), m_columnaGrupo) > 0)
        T1_Timer();
}

void FrmAuditoria::mnubus_Click()
{
    if (m_vista != Vista::Viajes)
        return;
    FrEspere->setText(QStringLiteral("Buscando Duplicados"));
    FrEspere->setValue(0);
    FrEspere->showOver();
    Buscar_Duplicados(grilla(), FrEspere->progressWithoutEvents());
    FrEspere->hide();
    Report->refresh();
}

// Asks first, giving the number of trips that the grid holds as duplicates at that moment.
void FrmAuditoria::elimDup_Click()
{
    if (m_vista != Vista::Viajes)
        return;
    const std::size_t n = viajesDuplicados(grilla()).size();
    if (!askYesNo(QStringLiteral("Este proceso eliminará los registros en color rojo(duplicados) ¿Esta Seguro? "
                                 "(%1 viajes)")
                      .arg(n),
            QStringLiteral("Eliminar")))
        return;
    showOutcome(Eliminar_Duplicados(m_conn, grilla()).outcome(), { QStringLiteral("elimDup_Click"), kVentana });
    m_columnaGrupo = 100;
    // Reloads even if the deletion failed, so the grid shows what the database holds now.
    CmdCargar_Click();
}

void FrmAuditoria::CmdEliminar_Click()
{
    if (m_vista != Vista::Viajes)
        return;
    if (!askYesNo(QStringLiteral("Desea eliminar los registros Seleccionados "), QStringLiteral("Eliminar")))
        return;
    showOutcome(Eliminar_Seleccion(m_conn, grilla()).outcome(), { QStringLiteral("CmdEliminar_Click"), kVentana });
    m_columnaGrupo = 100;
    CmdCargar_Click();
}

// The part common to every screen opened from here: this dialog as owner and the same connection.
// Callers add the record, the option or the reply they need.
ScreenRequest FrmAuditoria::pedido()
{
    ScreenRequest req;
    req.owner = this;
    req.key = QStringLiteral("consprop");
    req.connection = &m_conn;
    return req;
}

// Opens a screen for new loads or discharges. With a trip selected the lines go to that trip; with
// no selection the screen opens without one; a selected row that is not a trip gives a warning and
// nothing opens.
void FrmAuditoria::nuevasLineas(const QString& pantalla)
{
    bool haySeleccion = false;
    const std::optional<qint64> viaje = Viaje_Seleccionado(grilla(), &haySeleccion);
    if (haySeleccion && !viaje) {
        warn(kNoEsViaje);
        return;
    }
    ScreenRequest req = pedido();
    if (viaje) {
        req.option = QStringLiteral("ambas");
        req.recordId = *viaje;
    }
    // The reply lives in this function and is read right after open(), so the screen must have
    // finished with it by then. The grid is loaded again only if it reports a change.
    ScreenRequest::Reply r;
    req.reply = &r;
    screens().open(pantalla, req);
    if (r.changed)
        CmdCargar_Click();
}

void FrmAuditoria::mnunc_Click()
{
    if (m_vista == Vista::Viajes)
        nuevasLineas(QStringLiteral("FrmNuevaCarga"));
}

void FrmAuditoria::mnundes_Click()
{
    if (m_vista == Vista::Viajes)
        nuevasLineas(QStringLiteral("FrmNuevaDescarga"));
}

void FrmAuditoria::mnunv_Click()
{
    if (m_vista != Vista::Viajes)
        return;
    // Only a local save of the loads screen leaves it asking for a reload; the trip screen saves
    // in the cloud.
    ScreenRequest req = pedido();
    ScreenRequest::Reply r;
    req.reply = &r;
    screens().open(QStringLiteral("FrmNuevoViaje"), req);
    if (r.changed)
        CmdCargar_Click();
}

// Shows the prescription of the selected trip. Without a selected trip or a prescription it ends
// silently; a failed lookup is reported.
void FrmAuditoria::mnupres_Click()
{
    if (m_vista != Vista::Viajes)
        return;
    const std::optional<qint64> viaje = Viaje_Seleccionado(grilla());
    if (!viaje)
        return;
    std::optional<qint64> pres;
    try {
        pres = Prescripcion_Del_Viaje(m_conn, *viaje);
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("mnupres_Click"), kVentana);
        return;
    }
    if (!pres)
        return;
    ScreenRequest req = pedido();
    req.recordId = *viaje;
    req.relatedId = *pres;
    ScreenRequest::Reply r;
    req.reply = &r;
    screens().open(QStringLiteral("FrmVerPres"), req);
    if (r.changed)
        Guardar_Modif(r.recordId);
}

// Applies the prescription to the grid's trips, with the free function of the same name doing the
// work. The success message and the reload come only after a good outcome.
void FrmAuditoria::Guardar_Modif(qint64 idPres)
{
    FrEspere->setText(QStringLiteral("Modificando prescripcion actual"));
    FrEspere->setValue(0);
    FrEspere->showOver();
    const Result<int> r = audit::Guardar_Modif(m_conn, grilla(), idPres, FrEspere->progressWithoutEvents());
    FrEspere->hide();
    if (!showOutcome(r.outcome(), { QStringLiteral("Guardar_Modif"), kVentana }))
        return;
    msgBox(QStringLiteral("Proceso ejecutado correctamente"), MsgIcon::Information);
    CmdCargar_Click();
}

// Serves the two button columns: the position opens a map address, and the state opens the history
// or shows an explanation. Group rows have no record and are ignored, as are buttons in other
// columns.
void FrmAuditoria::Report_ButtonClick(grid::Row* row, int item)
{
    grid::Record* r = row && !row->isGroupRow() ? row->record() : nullptr;
    if (!r)
        return;
    if (item == columnaGps(m_vista)) {
        const std::optional<QUrl> url = Direccion_Gps(r->text(item));
        if (!url) {
            warn(kSinPosicion);
            return;
        }
        services().desktop->open(url->toString(QUrl::FullyEncoded));
        return;
    }
    if (item != columnaEstado(m_vista))
        return;
    const QString estado = r->text(item).trimmed();
    if (estado == kModif) {
        const std::optional<DestinoHistorial> h = Historial_De_Fila(*r, m_vista);
        if (!h)
            return;
        // Shown once the button's click is over.
        m_historial = *h;
        Timer1->start(300);
        return;
    }
    QString motivo;
    // Only the discharge views look up why a line was ignored; elsewhere the reason stays empty
    // and Texto_Estado explains the state without it.
    if (estado == QLatin1String("I") && (m_vista == Vista::Descargas || m_vista == Vista::Abierta)) {
        try {
            motivo = Motivo_Ignorado(m_conn, r->value(DIdMod).toLongLong());
        } catch (const std::exception& e) {
            errors::report(e, QStringLiteral("Report_ItemButtonClick"), kVentana);
            return;
        }
    }
    const QString texto = Texto_Estado(estado, m_vista, motivo);
    // A state without an explanation shows no message.
    if (!texto.isEmpty())
        msgBox(texto, MsgIcon::Information);
}

// Opens the history chosen in Report_ButtonClick. An id of 0 or less means there is no record to
// show.
void FrmAuditoria::Timer1_Timer()
{
    Timer1->stop();
    if (m_historial.id <= 0)
        return;
    ScreenRequest req = pedido();
    req.option = m_historial.tabla;
    req.recordId = m_historial.id;
    screens().open(QStringLiteral("FrmHistorialModif"), req);
}

// Exports the grid as it stands, so a different view or filter gives a different sheet under the
// same suggested name.
void FrmAuditoria::CmdExportar_Click()
{
    try {
        spreadsheet::exportGridWithDialog(grid::toExportTable(grilla()), QStringLiteral("Auditoria.xlsx"));
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("CmdExportar_Click"), kVentana);
    }
}

grid::PrintOptions FrmAuditoria::opcionesImpresion() const
{
    grid::PrintOptions o;
    o.header = QStringLiteral("Auditoria");
    o.footer = vf::ui::companyFooter();
    return o;
}

// A printing error is reported and the dialog stays open with its data.
void FrmAuditoria::CmdImprimir_Click()
{
    try {
        Report->printPreview(opcionesImpresion());
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("CmdImprimir_Click"), kVentana);
    }
}

} // namespace vf::audit::ui
