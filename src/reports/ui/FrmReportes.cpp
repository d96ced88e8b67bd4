#include "reports/ui/FrmReportes.h"

#include "core/export/SpreadsheetExport.h"
#include "core/format/VbFormat.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridModel.h"
#include "core/services/Outcome.h"
#include "core/services/Session.h"
#include "core/startup/Wiring.h"
#include "core/ui/ChartView.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/Icons.h"
#include "core/ui/ListPrintOptions.h"
#include "core/ui/ReportPanel.h"
#include "core/ui/WaitCursor.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/grid/GridItemModel.h"
#include "core/ui/grid/GridView.h"
#include "core/ui/print/PrintJobs.h"
#include "reports/Grafico.h"
#include "reports/Impresion.h"
#include "reports/ListarReporte.h"
#include "reports/MenuColumna.h"
#include "reports/ReportColumn.h"
#include "reports/TotalesGrupo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace vf::reports::ui {

namespace {

const QString kVentana = QStringLiteral("FrmReportes");
const QString kActualizar = QStringLiteral("¿Desea actualizar la grilla?");
const QString kSinAgruparTexto = QStringLiteral("Sin Agrupar");
constexpr int kTwip = 15; // twips a pixel
constexpr int kPanelAncho = 2955;
constexpr int kTabsIzquierda = 3120;
constexpr int kArriba = 120;

int px(int twips)
{
    return twips / kTwip;
}

// Errors the window's own steps meet: the house message, never the end of the program.
void mostrarError(const std::exception& e, const QString& procedimiento)
{
    showOutcome(Outcome::failed(e), { procedimiento, kVentana });
}

} // namespace

FrmReportes::FrmReportes(db::Connection& conn, qint64 idReporte, const QString& caption, QWidget* parent)
    : QDialog(parent)
    , m_conn(conn)
    , m_idPedido(idReporte)
{
    setObjectName(kVentana);
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Reportes") : caption);
    setSizeGripEnabled(true);
    buildUi();
    resize(px(16740), px(10380));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &FrmReportes::Timer1_Timer);
    Timer1->start();
    T1 = new QTimer(this);
    T1->setObjectName(QStringLiteral("T1"));
    T1->setSingleShot(true);
    T1->setInterval(300);
    connect(T1, &QTimer::timeout, this, &FrmReportes::T1_Timer);
}

void FrmReportes::buildUi()
{
    FrFiltro = new QFrame(this);
    FrFiltro->setObjectName(QStringLiteral("FrFiltro"));
    FrFiltro->setFrameShape(QFrame::StyledPanel);
    FrFiltro->setGeometry(px(kArriba), px(kArriba), px(kPanelAncho), 600);
    auto* v = new QVBoxLayout(FrFiltro);
    auto* ops = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        Op[size_t(i)] = new QRadioButton(QStringLiteral("Option"), FrFiltro);
        Op[size_t(i)]->setObjectName(QStringLiteral("Op%1").arg(i));
        Op[size_t(i)]->hide();
        ops->addWidget(Op[size_t(i)]);
        connect(Op[size_t(i)], &QRadioButton::clicked, this, [this, i] { Op_Click(i); });
    }
    v->addLayout(ops);
    const vf::ui::DateRange fechas
        = vf::ui::dateRangeBox(QStringLiteral("FrFechas"), QString(), FrFiltro, vf::ui::RangeShape::Grid);
    FrFechas = fechas.box;
    DTdesde = fechas.desde;
    DThasta = fechas.hasta;
    FrFechas->hide();
    v->addWidget(FrFechas);
    for (int k = 0; k < kFiltrosVisibles; ++k) {
        LblFiltro[size_t(k)] = new QLabel(QStringLiteral("Filtro1:"), FrFiltro);
        LblFiltro[size_t(k)]->setObjectName(QStringLiteral("LblFiltro%1").arg(k));
        CmbFiltro[size_t(k)] = new QComboBox(FrFiltro);
        CmbFiltro[size_t(k)]->setObjectName(QStringLiteral("CmbFiltro%1").arg(k));
        CmbFiltro[size_t(k)]->setEditable(true);
        CmbFiltro[size_t(k)]->setInsertPolicy(QComboBox::NoInsert);
        LblFiltro[size_t(k)]->hide();
        CmbFiltro[size_t(k)]->hide();
        v->addWidget(LblFiltro[size_t(k)]);
        v->addWidget(CmbFiltro[size_t(k)]);
    }
    v->addWidget(new QLabel(QStringLiteral("Agrupado Por:"), FrFiltro));
    CmbColum = new QComboBox(FrFiltro);
    CmbColum->setObjectName(QStringLiteral("CmbColum"));
    v->addWidget(CmbColum);
    ChExp = new QCheckBox(QStringLiteral("Expandir Resultados"), FrFiltro);
    ChExp->setObjectName(QStringLiteral("ChExp"));
    v->addWidget(ChExp);
    Ch = new QCheckBox(QStringLiteral("Resumido"), FrFiltro);
    Ch->setObjectName(QStringLiteral("Ch"));
    v->addWidget(Ch);
    connect(Ch, &QCheckBox::clicked, this, &FrmReportes::Ch_Click);
    CmdVer = vf::ui::loadButton(FrFiltro);
    connect(CmdVer, &QPushButton::clicked, this, &FrmReportes::CmdVer_Click);
    v->addWidget(CmdVer);
    v->addStretch(1);

    Tabb = new QTabWidget(this);
    Tabb->setObjectName(QStringLiteral("Tabb"));
    Tabb->move(px(kTabsIzquierda), px(kArriba));
    auto* datos = new QWidget;
    auto* dv = new QVBoxLayout(datos);
    Report = new grid::GridView(datos);
    Report->setObjectName(QStringLiteral("Report"));
    Report->setIconProvider([](int n) { return vf::ui::icons::icon(vf::ui::icons::Set::ReportHeader, n); });
    // A header click only makes the column current: a sort would move the total records.
    Report->setSortOnHeaderClick(false);
    Report->setGroupBoxVisible(true); // columns are dragged there to regroup
    dv->addWidget(Report);
    connect(Report, &grid::GridView::headerClicked, this, &FrmReportes::Report_ColumnClick);
    connect(Report, &grid::GridView::rowClicked, this, &FrmReportes::Report_RowClick);
    connect(Report, &grid::GridView::mouseReleased, this,
        [this](Qt::MouseButton b, Qt::KeyboardModifiers, const QPoint& pos) { Report_MouseUp(b, pos); });
    connect(Report, &grid::GridView::columnOrderChanged, this, &FrmReportes::Report_ColumnOrderChanged);
    connect(Report, &grid::GridView::rowDoubleClicked, this, &FrmReportes::Report_RowDblClick);
    QHeaderView* cabecera = Report->treeView()->header();
    cabecera->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cabecera, &QHeaderView::customContextMenuRequested, this, [this, cabecera](const QPoint& p) {
        if (const grid::Column* c = Report->itemModel()->columnAt(cabecera->logicalIndexAt(p)))
            Report_ColumnClick(c->item());
        Mnu->popup(cabecera->viewport()->mapToGlobal(p));
    });

    Mnu = new QMenu(QStringLiteral("Actuacion de Columna(Boton Derecho)"), this);
    Mnu->setObjectName(QStringLiteral("Mnu"));
    auto entrada = [this](QMenu* m, const char* name, const QString& caption, void (FrmReportes::*h)(), int icon) {
        QAction* a = m->addAction(caption, this, h);
        a->setObjectName(QLatin1String(name));
        if (icon)
            a->setIcon(vf::ui::icons::icon(vf::ui::icons::Set::ReportHeader, icon));
        return a;
    };
    entrada(Mnu, "mnusum", QStringLiteral("Sumar"), &FrmReportes::mnusum_Click, kIconoSuma);
    entrada(Mnu, "mnuprom", QStringLiteral("Promediar"), &FrmReportes::mnuprom_Click, kIconoPromedio);
    entrada(Mnu, "mnuecu", QStringLiteral("Ecuación"), &FrmReportes::mnuecue_Click, kIconoCalculo);
    QMenu* general = Mnu->addMenu(QStringLiteral("Total General"));
    general->setObjectName(QStringLiteral("MnutotGen"));
    entrada(general, "sum", QStringLiteral("Sumar"), &FrmReportes::sum_Click, 0);
    entrada(general, "prom", QStringLiteral("Promediar"), &FrmReportes::prom_Click, 0);
    entrada(general, "mnuelim", QStringLiteral("Limpiar"), &FrmReportes::mnuelim_Click, 0);
    Tabb->addTab(datos, QStringLiteral("Datos"));
    auto* grafico = new QWidget;
    auto* gh = new QHBoxLayout(grafico);
    auto* gv = new QVBoxLayout;
    gh->addLayout(gv);
    gv->addWidget(new QLabel(QStringLiteral("Tipo de Grafico:"), grafico));
    CmbTipo = new QComboBox(grafico);
    CmbTipo->setObjectName(QStringLiteral("CmbTipo"));
    gv->addWidget(CmbTipo);
    auto* l10 = new QLabel(
        QStringLiteral("Seleccione los valores a graficar(Recuerde que debe tener agrupado por alguna columna)"),
        grafico);
    l10->setWordWrap(true);
    gv->addWidget(l10);
    ListY = new QListWidget(grafico);
    ListY->setObjectName(QStringLiteral("ListY"));
    ListY->setSelectionMode(QAbstractItemView::MultiSelection);
    gv->addWidget(ListY, 1);
    auto* graficar = vf::ui::dialogButton(QStringLiteral("CmdGraficar"), QStringLiteral("Graficar"), grafico);
    connect(graficar, &QPushButton::clicked, this, &FrmReportes::Dibujar_Grafico);
    gv->addWidget(graficar);
    auto* cv = new QVBoxLayout;
    LblGrafico = new QLabel(grafico);
    LblGrafico->setObjectName(QStringLiteral("LblGrafico"));
    LblGrafico->hide();
    cv->addWidget(LblGrafico);
    Chart = new vf::ui::ChartView(grafico);
    Chart->setObjectName(QStringLiteral("Chart"));
    connect(Chart, &vf::ui::ChartView::hotSpotDoubleClicked, this,
        [this](const vf::ui::ChartView::HotSpot& h) { Chart_DblClickHotSpot(h.label); });
    cv->addWidget(Chart, 1);
    gh->addLayout(cv, 1);
    ListY->setMaximumWidth(px(3300));
    CmbTipo->setMaximumWidth(px(3300));
    l10->setMaximumWidth(px(3300));
    Tabb->addTab(grafico, QStringLiteral("Grafico"));

    cmdcer
        = vf::ui::iconButton(QStringLiteral("cmdcer"), QStringLiteral("go-previous"), QStringLiteral("Filtros"), this);
    cmdcer->setGeometry(px(2640), px(kArriba), px(375), px(255));
    connect(cmdcer, &QPushButton::clicked, this, &FrmReportes::cmdcer_Click);
    cmdcer->raise();

    auto* imprimir = vf::ui::dialogButton(QStringLiteral("CmdImprimir"), QStringLiteral("Imprimir"), this);
    auto* exportar = vf::ui::dialogButton(QStringLiteral("CmdExportar"), QStringLiteral("EXPORTAR"), this);
    connect(imprimir, &QPushButton::clicked, this, &FrmReportes::CmdImprimir_Click);
    connect(exportar, &QPushButton::clicked, this, &FrmReportes::CmdExportar_Click);
    auto* salir = vf::ui::dialogButton(QStringLiteral("cmdsalir"), QStringLiteral("Salir"), this);
    connect(salir, &QPushButton::clicked, this, &QDialog::accept);

    FrEspere = new vf::ui::WaitingPanel(this);
    FrEspere->setObjectName(QStringLiteral("FrEspere"));
    FrEspere->addStopButton(QStringLiteral("Cancelar"), QStringLiteral("CmdCancelar"));

    FrEcu = new QFrame(this);
    FrEcu->setObjectName(QStringLiteral("FrEcu"));
    FrEcu->setFrameShape(QFrame::StyledPanel);
    FrEcu->setAutoFillBackground(true);
    auto* ev = new QVBoxLayout(FrEcu);
    ReportY = new grid::GridView(FrEcu);
    ReportY->setObjectName(QStringLiteral("ReportY"));
    ev->addWidget(ReportY);
    auto* eb = new QHBoxLayout;
    auto* validar = vf::ui::dialogButton(QStringLiteral("CmdSel"), QStringLiteral("Validar"), FrEcu);
    connect(validar, &QPushButton::clicked, this, &FrmReportes::CmdSel_Click);
    auto* cerrar = vf::ui::dialogButton(QStringLiteral("PushButton2"), QStringLiteral("Cerrar"), FrEcu);
    connect(cerrar, &QPushButton::clicked, this, &FrmReportes::PushButton2_Click);
    eb->addStretch(1);
    eb->addWidget(validar);
    eb->addWidget(cerrar);
    ev->addLayout(eb);
    FrEcu->setGeometry(px(4000), px(1500), px(7000), px(5000));
    FrEcu->hide();
}

int FrmReportes::anchoPanel() const
{
    return FrFiltro->isVisible() || FrFiltro->width() > px(50) ? FrFiltro->width() * kTwip : 0;
}

int FrmReportes::izquierdaTabs() const
{
    return Tabb->x() * kTwip;
}

void FrmReportes::layoutTabs()
{
    const int w = width();
    const int h = height();
    const int panel = FrFiltro->isHidden() ? px(555) : FrFiltro->width() + px(435);
    Tabb->resize(std::max(w - panel - px(kArriba), 100), std::max(h - px(1450), 100));
    FrFiltro->resize(FrFiltro->width(), Tabb->height());
    for (const char* name : { "CmdImprimir", "CmdExportar", "cmdsalir" }) {
        auto* b = findChild<QPushButton*>(QLatin1String(name));
        const int left = QLatin1String(name) == QLatin1String("cmdsalir") ? w - px(1600)
            : QLatin1String(name) == QLatin1String("CmdImprimir")         ? w - px(3000)
                                                                          : w - px(4400);
        b->setGeometry(left, h - px(1300) + px(300), px(1300), px(400));
    }
}

void FrmReportes::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    layoutTabs();
}

void FrmReportes::cmdcer_Click()
{
    try {
        if (FrFiltro->isVisible()) {
            // The panel folds in steps, painted one by one.
            while (FrFiltro->width() > px(50) + 10) {
                FrFiltro->resize(FrFiltro->width() - 10, FrFiltro->height());
                FrFiltro->repaint();
            }
            cmdcer->move(0, cmdcer->y());
            Tabb->move(px(300), Tabb->y());
            FrFiltro->hide();
        } else {
            FrFiltro->show();
            while (FrFiltro->width() < px(2950) - 10) {
                FrFiltro->resize(FrFiltro->width() + 10, FrFiltro->height());
                FrFiltro->repaint();
            }
            cmdcer->move(px(2580), cmdcer->y());
            FrFiltro->resize(px(kPanelAncho), FrFiltro->height());
            Tabb->move(px(kTabsIzquierda), Tabb->y());
        }
        layoutTabs();
        cmdcer->raise();
    } catch (const std::exception& e) {
        mostrarError(e, QStringLiteral("cmdcer_Click"));
    }
}

void FrmReportes::Timer1_Timer()
{
    Timer1->stop();
    try {
        m_cargando = true;
        const QDate real = session().finDatosReales();
        DTdesde->setDate(real.addDays(-7));
        DThasta->setDate(real);
        CmbTipo->clear();
        CmbTipo->addItems({ QStringLiteral("Lineas"), QStringLiteral("Barras"), QStringLiteral("Torta") });
        CmbTipo->setCurrentIndex(0);
        Cargar_Reporte(0);
        m_cargando = false;
        Abrir_Seteos();
        construirColumnas();
    } catch (const std::exception& e) {
        m_cargando = false;
        mostrarError(e, QStringLiteral("Timer1_Timer"));
    }
}

void FrmReportes::Cargar_Reporte(int opcion)
{
    m_load = reports::Cargar_Reporte(m_conn, m_idPedido, windowTitle(), opcion, DTdesde->date(), DThasta->date());
    aplicarCarga();
    if (m_load.checked)
        Op[size_t(opcion)]->setChecked(true);
    showOutcome(m_load.outcome, { QStringLiteral("Cargar_Reporte"), kVentana });
}

// The load shown: buttons, filters, lists and the option's chart settings.
void FrmReportes::aplicarCarga()
{
    for (size_t i = 0; i < Op.size(); ++i) {
        Op[i]->setText(m_load.captions[i].isEmpty() ? Op[i]->text() : m_load.captions[i]);
        Op[i]->setVisible(m_load.visible[i]);
    }
    for (int k = 0; k < kFiltrosVisibles; ++k) {
        LblFiltro[size_t(k)]->hide();
        CmbFiltro[size_t(k)]->hide();
        CmbFiltro[size_t(k)]->clear();
    }
    FrFechas->setVisible(m_load.fechas.visible);
    if (m_load.fechas.visible)
        FrFechas->setTitle(m_load.fechas.caption);
    for (const FilterControl& f : m_load.filtros) {
        QLabel* l = LblFiltro[size_t(f.slot)];
        QComboBox* c = CmbFiltro[size_t(f.slot)];
        l->setText(f.nombre);
        l->show();
        c->show();
        c->addItems(f.entries);
        c->setCurrentIndex(-1);
        c->setEditText(f.text);
    }
    CmbColum->clear();
    CmbColum->addItem(QStringLiteral("Sin Agrupar"), kSinAgrupar);
    for (int i = 0; i < m_load.columnas.size(); ++i)
        CmbColum->addItem(m_load.columnas[i], i);
    CmbColum->setCurrentIndex(0);
    ListY->clear();
    for (const ChartValue& cv : m_load.valoresGrafico) {
        auto* it = new QListWidgetItem(cv.caption, ListY);
        it->setData(Qt::UserRole, cv.index);
    }
    if (!m_load.tipoGrafico.isEmpty())
        CmbTipo->setCurrentText(m_load.tipoGrafico);
    if (!m_load.columnaX.isEmpty())
        CmbColum->setCurrentText(m_load.columnaX);
    for (int i = 0; i < ListY->count(); ++i)
        if (m_load.seleccionY.contains(ListY->item(i)->text()))
            ListY->item(i)->setSelected(true);
}

int FrmReportes::opcionMarcada() const
{
    for (size_t i = 0; i < Op.size(); ++i)
        if (Op[i]->isChecked())
            return int(i);
    return -1;
}

void FrmReportes::Op_Click(int index)
{
    if (m_cargando)
        return;
    m_cargando = true;
    try {
        Op[size_t(index)]->setChecked(true);
        Report->model().removeAllColumns();
        Report->model().removeAllRecords();
        Cargar_Reporte(index);
        if (m_load.outcome)
            construirColumnas();
    } catch (const std::exception& e) {
        mostrarError(e, QStringLiteral("Op_Click"));
    }
    m_cargando = false;
}

// The automatic run of "Cargar": the option's columns, prepared, with no rows.
void FrmReportes::construirColumnas()
{
    if (const int o = opcionMarcada(); o >= 0)
        m_opcionActual = o;
    Result<std::vector<ReportColumn>> cols = columnasOpcion(m_conn, m_load, DTdesde->date(), DThasta->date());
    if (!showOutcome(cols.outcome(), { QStringLiteral("CmdVer_Click"), kVentana, ErrorWording::InProcedure }))
        return;
    grid::GridModel& m = Report->model();
    m.removeAllColumns();
    m.removeAllRecords();
    m_campos.clear();
    for (const ReportColumn& c : cols.value()) {
        m_campos.push_back(c.campo);
        grid::Column& col = m.addColumn(c.index, c.caption, 50, true);
        col.setEditable(false);
        if (c.rightAligned)
            col.setAlignment(Qt::AlignRight);
        if (c.icon)
            col.setIcon(c.icon);
        if (c.hidden)
            col.setVisible(false);
        col.setTag(c.tag);
        if (c.index == 0)
            m.setTreeColumn(0);
    }
    m.populate();
}

void FrmReportes::CmdVer_Click()
{
    QStringList textos;
    for (QComboBox* c : CmbFiltro)
        textos << (c->isVisibleTo(this) ? c->currentText() : QString());
    std::vector<FilterValue> filtros = valoresFiltro(m_load, textos);
    Result<ComposedQuery> q
        = componerConsulta(m_load.sqlOpcion, m_load.sqlSubOpcion, filtros, DTdesde->date(), DThasta->date());
    if (!showOutcome(q.outcome(), { QStringLiteral("CmdVer_Click"), kVentana, ErrorWording::InProcedure }))
        return;
    m_ultima = q.value();
    Listar_Reporte(m_ultima.consulta, m_ultima.subConsulta);
    if (CmbColum->currentText() == QLatin1String("Sin Agrupar"))
        m_columnaAgrupada = kSinAgrupar;
}

void FrmReportes::Listar_Reporte(const QString& consulta, const QString& subConsulta)
{
    vf::ui::WaitingScope espera(*FrEspere, QStringLiteral("Cargando..."), 0);
    FrEspere->pumpEvents();
    ListadoReporte l;
    l.consulta = consulta;
    l.subConsulta = subConsulta;
    l.hayAgrupamiento = m_load.hayAgrupamiento;
    l.agrupamiento = m_load.agrupamiento;
    l.desde = DTdesde->date();
    l.hasta = DThasta->date();
    // The rows are read while the listing's query is open: only painting and the panel's stop
    // button get through meanwhile (no timer's work on the connection, no other command). A few
    // times a second, not once per row (nor once per step of the query before its first row), the
    // panel repaints. The grid shows the first screenful of rows as soon as they are placed and
    // the rest at the end: showing more on the way would rebuild the view's rows each time.
    const vf::Progress panel = FrEspere->progressWithCancel();
    grid::GridModel& m = Report->model();
    m.clearGroupOrder();
    constexpr int kPantalla = 100;
    int mostrados = 0;
    QElapsedTimer reloj;
    reloj.start();
    qint64 ultimo = -1000;
    const vf::Progress progreso = [&](int done, int total, const QString&) {
        if (reloj.elapsed() - ultimo < 250 && (total <= 0 || done < total))
            return !FrEspere->stopRequested();
        ultimo = reloj.elapsed();
        // Before its first row the grid still holds the listing before.
        if (done > 0 && mostrados < kPantalla && m.recordCount() > mostrados) {
            mostrados = m.recordCount();
            m.populate();
            Report->refresh();
        }
        const QString t = total > 0 ? QStringLiteral("Cargando %1 de %2 registros...").arg(done).arg(total)
                                    : QStringLiteral("Consultando...");
        return panel(done, total, t);
    };
    ListadoResultado r = reports::Listar_Reporte(m_conn, m, l, progreso);
    // The view shows what the grid holds now, before any message (a refused result is gone).
    Report->refresh();
    m_load.agrupamiento = r.agrupamiento;
    if (!r.outcome)
        FrEspere->hide(); // the message over the grid, not over the panel
    if (!showOutcome(r.outcome, { QStringLiteral("Listar_Reporte"), kVentana }))
        return;
    showOutcome(r.formulasNoValidas, { QStringLiteral("Listar_Reporte"), kVentana });
    if (r.subconsultasFallidas > 0)
        warn(QStringLiteral("%1 de %2 subconsultas fallaron y sus registros quedaron sin detalle. La primera: %3")
                 .arg(r.subconsultasFallidas)
                 .arg(r.filas)
                 .arg(r.primerErrorSubconsulta.error().description));
    const QString agrupar = CmbColum->currentText();
    if (!agrupar.isEmpty() && agrupar != QLatin1String("Sin Agrupar")) {
        m_columnaAgrupada = CmbColum->currentData().toInt();
        m.addGroupColumn(m_columnaAgrupada, true);
        m.populate();
        Report_ColumnOrderChanged(m.column(m_columnaAgrupada), grid::ColumnAddedToGroup);
    }
    if (ChExp->isChecked())
        for (const auto& rec : m.records())
            if (rec->childCount())
                rec->setExpanded(true);
    m.populate();
    if (!m.isGrouped() && !CmbTipo->currentText().isEmpty())
        Dibujar_Grafico();
}

void FrmReportes::recalcularTotalesGrupo()
{
    grid::GridModel& m = Report->model();
    quitarTotalesGrupales(m);
    if (!m.isGrouped())
        return;
    const WalkResult w = totalesGrupales(m, m_columnaAgrupada);
    showOutcome(w.formulasNoValidas, { QStringLiteral("T1_Timer"), kVentana });
    showOutcome(w.outcome,
        { m_columnaAgrupada == 0 ? QStringLiteral("T1_Timer") : QStringLiteral("Consultar_Child"), kVentana,
            ErrorWording::InProcedure });
}

void FrmReportes::mnuecue_Click()
{
    if (m_columnaActual == 0)
        return;
    try {
        grid::GridModel& y = ReportY->model();
        y.removeAllColumns();
        y.removeAllRecords();
        y.addColumn(0, QStringLiteral("Columna"), 50, true).setEditable(false);
        y.addColumn(1, QStringLiteral("Calculo"), 50, true).setEditable(true);
        for (const auto& [columna, formula] : filasEcuacion(Report->model())) {
            grid::Record& r = y.addRecord();
            r.add(columna);
            r.add(formula);
        }
        y.setAllowEdit(true);
        y.populate();
        FrEcu->show();
        FrEcu->raise();
        FrEcu->setFocus();
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), { QStringLiteral("mnuecue_Click"), kVentana, ErrorWording::InProcedure });
    }
}

void FrmReportes::Abrir_Seteos()
{
    SeteosLeidos s = reports::Abrir_Seteos(windowTitle());
    m_totales = s.seteos.totales;
    if (s.seteos.opcion && !Op[size_t(*s.seteos.opcion)]->isChecked()) {
        m_cargando = true;
        Op[size_t(*s.seteos.opcion)]->setChecked(true);
        Cargar_Reporte(*s.seteos.opcion);
        m_cargando = false;
    }
    showOutcome(s.outcome, { QStringLiteral("Abrir_Seteos"), kVentana });
}

void FrmReportes::Guardar_Seteos()
{
    SeteosReporte s;
    if (const int o = opcionMarcada(); o >= 0)
        s.opcion = o;
    s.totales = m_totales;
    showOutcome(reports::Guardar_Seteos(windowTitle(), s), { QStringLiteral("Guardar_Seteos"), kVentana });
}

void FrmReportes::done(int r)
{
    Guardar_Seteos();
    QDialog::done(r);
}

void FrmReportes::Report_ColumnClick(int item)
{
    m_columnaActual = item;
}

void FrmReportes::Report_RowClick(grid::Row*, int item)
{
    if (item >= 0)
        m_columnaActual = item;
}

void FrmReportes::Report_MouseUp(Qt::MouseButton button, const QPoint& pos)
{
    if (button != Qt::RightButton)
        return;
    QTreeView* v = Report->treeView();
    if (const QModelIndex i = v->indexAt(pos); i.isValid())
        if (const grid::Column* c = Report->itemModel()->columnAt(i.column()))
            m_columnaActual = c->item();
    Mnu->popup(v->viewport()->mapToGlobal(pos));
}

void FrmReportes::Report_ColumnOrderChanged(grid::Column* column, int reason)
{
    if (reason != grid::ColumnAddedToGroup && reason != grid::ColumnRemovedFromGroup)
        return;
    grid::GridModel& m = Report->model();
    if (reason == grid::ColumnAddedToGroup && column)
        m_columnaAgrupada = column->item();
    else if (m.isGrouped())
        m_columnaAgrupada = m.groupOrder().back().item;
    else
        m_columnaAgrupada = kSinAgrupar;
    // The entry whose field index is the column: the entries keep the field names' markers.
    const int entrada = m.isGrouped() ? CmbColum->findData(m_columnaAgrupada) : 0;
    CmbColum->setCurrentIndex(std::max(entrada, 0));
    quitarTotalesGrupales(m);
    T1->start();
}

void FrmReportes::T1_Timer()
{
    T1->stop();
    grid::GridModel& m = Report->model();
    m.populate();
    if (!m.isGrouped())
        return;
    const ErrorPlace enT1(QStringLiteral("T1_Timer"), kVentana);
    try {
        WalkResult w;
        {
            vf::ui::WaitingScope espera(*FrEspere, QStringLiteral("Calculando totales..."), m.rowCount());
            FrEspere->pumpEvents();
            const vf::Progress panel = FrEspere->progress();
            QElapsedTimer reloj;
            reloj.start();
            qint64 ultimo = -1000;
            w = totalesGrupales(m, m_columnaAgrupada, [&](int hechos, int total, const QString& t) {
                if (reloj.elapsed() - ultimo < 250 && hechos < total)
                    return true;
                ultimo = reloj.elapsed();
                return panel(hechos, total, t);
            });
        }
        // Formulas that do not parse are told once; the other totals are there.
        showOutcome(w.formulasNoValidas, enT1);
        if (!w.outcome) {
            // Grouped by column 0 the walk has no handler of its own: the recomputation ends.
            if (m_columnaAgrupada == 0) {
                showOutcome(w.outcome, enT1);
                return;
            }
            showOutcome(w.outcome, { QStringLiteral("Consultar_Child"), kVentana, ErrorWording::InProcedure });
        }
        if (CmbColum->currentText() != kSinAgruparTexto) {
            const Outcome o = piesRecalculados(m, m_totales, fmt::separators().decimal);
            if (!showOutcome(o, enT1))
                return;
        }
        Dibujar_Grafico();
        if (Ch->isChecked())
            Resumir_Listado(m, CmbColum->currentText());
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), enT1);
    }
}

void FrmReportes::rellenarValoresY()
{
    QStringList elegidos;
    for (const QListWidgetItem* it : ListY->selectedItems())
        elegidos << it->text();
    ListY->clear();
    for (const ChartValue& cv : valoresMarcados(Report->model())) {
        auto* it = new QListWidgetItem(cv.caption, ListY);
        it->setData(Qt::UserRole, cv.index);
        it->setSelected(elegidos.contains(cv.caption));
    }
}

void FrmReportes::actualizarGrilla()
{
    if (askYesNo(kActualizar, programTitle()))
        CmdVer_Click();
}

void FrmReportes::marcar(int marca, const QString& procedimiento)
{
    try {
        if (!marcarColumna(Report->model(), m_columnaActual, marca))
            return;
        rellenarValoresY();
        actualizarGrilla();
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), { procedimiento, kVentana, ErrorWording::InProcedure });
    }
}

void FrmReportes::mnusum_Click()
{
    marcar(kIconoSuma, QStringLiteral("mnusum_Click"));
}

void FrmReportes::mnuprom_Click()
{
    marcar(kIconoPromedio, QStringLiteral("mnuprom_Click"));
}

void FrmReportes::totalGeneral(const QString& operacion)
{
    reports::totalGeneral(Report->model(), m_columnaActual, operacion, m_totales);
}

void FrmReportes::sum_Click()
{
    totalGeneral(kSuma);
}

void FrmReportes::prom_Click()
{
    totalGeneral(kPromedia);
}

void FrmReportes::mnuelim_Click()
{
    m_totales.clear();
    actualizarGrilla();
}

void FrmReportes::CmdSel_Click()
{
    try {
        grid::GridModel& m = Report->model();
        const grid::GridModel& y = ReportY->model();
        std::vector<FormulaColumna> formulas;
        for (int i = 0; i < m.columnCount() && i < y.recordCount(); ++i) {
            const grid::Column* c = m.columnByIndex(i);
            formulas.push_back(
                { c->item(), size_t(c->index()) < m_campos.size() ? m_campos[size_t(c->index())] : c->caption(),
                    y.record(i)->text(1), y.record(i)->text(0) });
        }
        // A formula that does not parse is refused where it fails; the editor stays open on it.
        if (!showOutcome(verificarFormulas(formulas), { QStringLiteral("CmdSel_Click"), kVentana }))
            return;
        FrEcu->hide();
        if (grid::Column* c = m.column(m_columnaActual))
            c->setIcon(kIconoCalculo);
        for (const FormulaColumna& f : formulas)
            m.column(f.columna)->setTag(f.formula);
        if (!showOutcome(Validar_Formulas(m_conn, m_load.idReporte, m_opcionActual, formulas),
                { QStringLiteral("CmdSel_Click"), kVentana }))
            return;
        rellenarValoresY();
        actualizarGrilla();
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), { QStringLiteral("CmdSel_Click"), kVentana });
    }
}

void FrmReportes::PushButton2_Click()
{
    FrEcu->hide();
}

void FrmReportes::Ch_Click()
{
    if (Ch->isChecked())
        Resumir_Listado(Report->model(), CmbColum->currentText());
    else
        CmdVer_Click();
}

void FrmReportes::Dibujar_Grafico()
{
    EntradaGrafico e;
    e.tipo = CmbTipo->currentText();
    e.agrupado = CmbColum->currentText();
    e.columnaAgrupada = m_columnaAgrupada;
    e.desde = DTdesde->date();
    e.hasta = DThasta->date();
    e.titulo = windowTitle();
    for (int i = 0; i < ListY->count(); ++i)
        if (ListY->item(i)->isSelected())
            e.columnasY.push_back(ListY->item(i)->data(Qt::UserRole).toInt());
    const DatosGrafico d = reports::Dibujar_Grafico(Report->model(), e);
    FrEspere->hide();
    if (d.tipo == DatosGrafico::Tipo::Ninguno)
        return;
    vf::ui::ChartData c;
    c.title = d.titulo;
    c.labels = d.etiquetas;
    c.barWidth = 0.8; // a gap of 0.2 between the groups of bars
    c.titleFamily = QStringLiteral("Liberation Serif");
    c.labelFamily = QStringLiteral("Liberation Sans");
    if (d.tipo != DatosGrafico::Tipo::Torta) {
        c.yTitle = kTituloY;
        c.xTitle = d.tituloX;
        m_tituloAgrupado = d.tituloX;
    }
    // Series take the chart's palette, one distinct colour each.
    for (const SerieGrafico& s : d.series) {
        vf::ui::ChartSeries cs;
        cs.name = s.nombre;
        cs.values = s.valores;
        if (d.tipo == DatosGrafico::Tipo::Lineas)
            c.lines.push_back(cs);
        else if (d.tipo == DatosGrafico::Tipo::Barras)
            c.bars.push_back(cs);
        else
            c.pie = cs;
    }
    if (!d.outcome) {
        // Nothing of a previous chart may look current.
        c.lines.clear();
        c.bars.clear();
        c.pie.reset();
        c.labels.clear();
    }
    LblGrafico->setText(d.outcome ? QString() : d.outcome.text());
    LblGrafico->setVisible(!d.outcome);
    Chart->setData(c);
}

DrillDown FrmReportes::abrirAuditoria(const QDate& dia)
{
    const auto& abrir = subsystemCalls().auditoriaDelDia;
    return abrir ? abrir(this, m_conn, dia) : DrillDown::Refused;
}

void FrmReportes::Report_RowDblClick(grid::Row* row, int)
{
    if (row && row->isGroupRow())
        return; // a group row folds or unfolds
    const Result<QDate> dia = fechaDeFila(Report->model(), row, today());
    if (!dia) {
        const errors::ErrorInfo& e = dia.outcome().error();
        msgBox(QStringLiteral("Error %1 (%2) in procedure Report_RowDblClick of Formulario FrmReportes")
                   .arg(e.number)
                   .arg(e.description),
            MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Error"));
        return;
    }
    if (abrirAuditoria(dia.value()) == DrillDown::AlreadyShown)
        msgBox(
            QStringLiteral("La Pantalla MAYOR ya esta abierta"), MsgIcon::Exclamation, MsgButtons::Ok, programTitle());
}

void FrmReportes::Chart_DblClickHotSpot(const QString& etiqueta)
{
    const std::optional<QDate> dia = diaDelPunto(m_tituloAgrupado, etiqueta);
    if (abrirAuditoria(dia.value_or(QDate())) == DrillDown::AlreadyShown)
        msgBox(QStringLiteral("La Pantalla ANTERIOR ya esta abierto"), MsgIcon::Exclamation, MsgButtons::Ok,
            programTitle());
}

QString FrmReportes::tituloImpresion() const
{
    std::optional<Periodo> periodo;
    if (FrFechas->isVisibleTo(this))
        periodo = Periodo { DTdesde->date(), DThasta->date() };
    std::vector<FiltroImpreso> filtros;
    for (size_t i = 0; i < LblFiltro.size(); ++i)
        if (LblFiltro[i]->isVisibleTo(this))
            filtros.push_back({ LblFiltro[i]->text(), CmbFiltro[i]->currentText() });
    return reports::tituloImpresion(windowTitle(), periodo, filtros);
}

void FrmReportes::CmdImprimir_Click()
{
    const ErrorPlace lugar(QStringLiteral("CmdImprimir_Click"), kVentana);
    try {
        if (Tabb->currentIndex() == 0) {
            grid::PrintOptions o;
            o.header = tituloImpresion();
            o.footer = vf::ui::companyFooter();
            Report->printPreview(o);
            return;
        }
        // A cancelled printer dialog ends the print quietly.
        auto job = vf::ui::print::printerDialogJob(this, windowTitle());
        if (!job)
            return;
        showOutcome(
            imprimirGrafico(job->canvas(), Chart->toPicture(Chart->size()), vf::ui::icons::logoPicture()), lugar);
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), lugar);
    }
}

void FrmReportes::CmdExportar_Click()
{
    try {
        // A cancelled save dialog ends the export quietly; a failed export has told its error.
        const QString archivo = spreadsheet::askExportFile(QString());
        if (archivo.isEmpty())
            return;
        bool escrito = false;
        {
            vf::ui::WaitCursor espera;
            escrito = spreadsheet::ExportarReport_Excel(archivo, grid::toExportTable(Report->model()));
        }
        if (escrito)
            spreadsheet::confirmExport(archivo);
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), { QStringLiteral("CmdExportar_Click"), kVentana });
    }
}

} // namespace vf::reports::ui
