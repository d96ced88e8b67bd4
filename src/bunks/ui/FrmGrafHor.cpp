/*
 * Shows the discharge times of a pen over a date range as a grid and as a scatter chart, one tab
 * each. Cargar fetches the discharges, fills the grid's model and records the pen, range and
 * Max_Viajes of that load; Graficar then builds the series from the model and those members. The
 * model and the members must therefore change together, and the model must be filled before the
 * chart is drawn. Grouping the grid by date goes through a short timer that adds the totals and
 * redraws.
 */
#include "bunks/ui/FrmGrafHor.h"

#include "bunks/CargarConsumo.h"

#include "core/export/SpreadsheetExport.h"
#include "core/grid/GridExport.h"
#include "core/print/PrintCanvas.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/ui/ChartView.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/Icons.h"
#include "core/ui/ListPrintOptions.h"
#include "core/ui/QuietStep.h"
#include "core/ui/ReportPanel.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/grid/GridView.h"
#include "core/ui/print/PrintJobs.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vf::bunks::ui {

namespace {

const QString kVentana = QStringLiteral("FrmGrafHor");
const QString kFecha = QStringLiteral("dd/MM/yyyy");

// Shapes outside 0 to 7 are pulled to the nearest end before the cast: 9 becomes 7 and -1 becomes
// 0.
vf::ui::ChartMarker marcador(int forma)
{
    return static_cast<vf::ui::ChartMarker>(std::clamp(forma, 0, 7));
}

} // namespace

FrmGrafHor::FrmGrafHor(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kVentana);
    setWindowTitle(QStringLiteral("Grafico de Horarios"));

    auto* FrFiltro = new QGroupBox(this);
    FrFiltro->setObjectName(QStringLiteral("FrFiltro"));
    auto* filtro = new QVBoxLayout(FrFiltro);
    auto* LblFiltro = new QLabel(QStringLiteral("Corral:"), FrFiltro);
    LblFiltro->setObjectName(QStringLiteral("LblFiltro"));
    CmbFiltro = new QComboBox(FrFiltro);
    CmbFiltro->setObjectName(QStringLiteral("CmbFiltro"));
    // Keeps room for 18 characters even while the list is empty or its names are short.
    CmbFiltro->setMinimumContentsLength(18);
    filtro->addWidget(LblFiltro);
    filtro->addWidget(CmbFiltro);
    const vf::ui::DateRange fechas
        = vf::ui::dateRangeBox(QStringLiteral("FrFechas"), QString(), FrFiltro, vf::ui::RangeShape::Grid);
    DTdesde = fechas.desde;
    DThasta = fechas.hasta;
    filtro->addWidget(fechas.box);
    CmdVer = vf::ui::loadButton(FrFiltro);
    filtro->addWidget(CmdVer);
    filtro->addStretch(1);

    Tabb = new QTabWidget(this);
    Tabb->setObjectName(QStringLiteral("Tabb"));
    Report = new grid::GridView(Tabb);
    Report->setObjectName(QStringLiteral("Report"));
    Report->setGroupBoxVisible(true); // grouped by "Fecha", each day gets its total row
    Chart = new vf::ui::ChartView(Tabb);
    Chart->setObjectName(QStringLiteral("Chart"));
    Tabb->addTab(Report, QStringLiteral("Datos"));
    Tabb->addTab(Chart, QStringLiteral("Grafico"));

    auto* centro = new QHBoxLayout;
    centro->addWidget(FrFiltro);
    centro->addWidget(Tabb, 1);

    const vf::ui::ReportButtons abajo = vf::ui::reportButtons(this, &FrmGrafHor::CmdExportar_Click,
        &FrmGrafHor::CmdImprimir_Click, vf::ui::ExitBy::Reject, vf::ui::ExportAt::Left);

    auto* v = new QVBoxLayout(this);
    v->addLayout(centro, 1);
    v->addLayout(abajo.row);
    FrEspere = new vf::ui::WaitingPanel(this);
    FrEspere->setObjectName(QStringLiteral("FrEspere"));
    FrEspere->hide();
    T1 = new QTimer(this);
    T1->setObjectName(QStringLiteral("T1"));
    // Starting a running timer restarts its 300 ms, so several grouping changes in quick
    // succession end in one recalculation.
    T1->setSingleShot(true);
    T1->setInterval(300);

    connect(CmdVer, &QPushButton::clicked, this, &FrmGrafHor::Cargar);
    connect(CmbFiltro, &QComboBox::activated, this, &FrmGrafHor::Cargar);
    connect(T1, &QTimer::timeout, this, &FrmGrafHor::T1_Timer);
    // A new grouping by the date gets its total rows once the grid has settled.
    connect(Report, &grid::GridView::columnOrderChanged, this, [this](grid::Column* col, int reason) {
        if (col && col->item() == IHFecha
            && (reason == grid::ColumnAddedToGroup || reason == grid::ColumnRemovedFromGroup))
            T1->start();
    });

    // The range ends at the session's last day of real data instead of today, and starts seven
    // days before it.
    const QDate ultimo = session().finDatosReales();
    DTdesde->setDate(ultimo.addDays(-7));
    DThasta->setDate(ultimo);
    // These hold the range of the data on display, apart from the date pickers, which the user may
    // change without loading.
    m_desde = DTdesde->date();
    m_hasta = DThasta->date();
    Cargar_Rodeos();
    vf::ui::tabOrderFromLayout(this);
    resize(1150, 720);
    // An empty fill prepares the grid before the first load, and the chart is then drawn from that
    // same empty model.
    Llenar_Horarios(Report->model(), {});
    Report->refresh();
    Graficar();
}

FrmGrafHor::~FrmGrafHor() = default;

void FrmGrafHor::Cargar_Rodeos()
{
    try {
        CmbFiltro->clear();
        CmbFiltro->addItems(bunks::Cargar_Rodeos(m_conn));
        // Leaves no pen chosen, so the text is empty until the user picks one. The load hangs on
        // activated, which only a user's pick emits, so filling the list starts no load.
        CmbFiltro->setCurrentIndex(-1);
    } catch (const std::exception& e) {
        showOutcome(
            Outcome::failed(e), ErrorPlace(QStringLiteral("Cargar_Rodeos"), kVentana, ErrorWording::Descripcion));
    }
}

// Runs for the button and for a pick of a pen. Pen and dates are read from the controls, but the
// members take them only once the query has succeeded.
void FrmGrafHor::Cargar()
{
    const QString rodeo = CmbFiltro->currentText();
    vf::ui::showWaitingQuietly(*FrEspere, 0);
    Result<std::vector<DescargaHorario>> r = Cargar_Horarios(m_conn, rodeo, DTdesde->date(), DThasta->date());
    FrEspere->hide();
    // A refused range leaves the grid and the chart as they were.
    if (!r) {
        showOutcome(r.outcome(), ErrorPlace(QStringLiteral("Cargar"), kVentana, ErrorWording::Descripcion));
        return;
    }
    // Saved only after success, since the chart and the print header describe the loaded data and
    // not the pending choice.
    m_rodeo = rodeo;
    m_desde = DTdesde->date();
    m_hasta = DThasta->date();
    // The value returned by the fill is kept because Series_Horarios needs it at every later
    // redraw, including those without a new load.
    Max_Viajes = Llenar_Horarios(Report->model(), r.value());
    // Refilling the model calls for new total rows, but only a grouped grid has groups to total.
    if (Report->model().isGrouped())
        Totales_Horarios(Report->model());
    Report->refresh();
    Graficar();
}

// Redraws from the model without querying the database, which lets a resize or a regrouping call
// it freely. With no chart yet or a reversed range it returns and the picture stays; a range of a
// single day passes.
void FrmGrafHor::Graficar()
{
    if (!Chart || m_hasta < m_desde)
        return;
    try {
        const GraficoHorarios g = Series_Horarios(Report->model(), m_rodeo, m_desde, m_hasta, Max_Viajes);
        vf::ui::ChartData d;
        d.title = g.titulo;
        d.xTitle = QStringLiteral("Dias");
        d.yTitle = QStringLiteral("Horarios");
        for (const QDate& dia : g.dias)
            d.labels << dia.toString(kFecha);
        // Each series becomes a scatter set with its own name, color and marker, its values passed
        // on as they come.
        for (const SerieHorario& s : g.series) {
            vf::ui::ChartSeries x;
            x.name = s.nombre;
            x.color = QColor(s.color.r, s.color.g, s.color.b);
            x.values = s.valores;
            x.marker = marcador(s.forma);
            x.markerSize = 13;
            d.scatters.push_back(std::move(x));
        }
        d.yHours = true;
        Chart->setData(d);
        // Counts completed redraws only; an exception above skips it.
        ++m_dibujos;
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), ErrorPlace(QStringLiteral("Graficar"), kVentana));
    }
}

void FrmGrafHor::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    Graficar();
}

// Runs once the grouping has settled. It also fires when the date leaves the grouping, so the
// totals are worked out again in both directions, before the chart reads the model.
void FrmGrafHor::T1_Timer()
{
    T1->stop();
    try {
        Totales_Horarios(Report->model());
        Report->refresh();
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), ErrorPlace(QStringLiteral("T1_Timer"), kVentana));
    }
    Graficar();
}

void FrmGrafHor::CmdExportar_Click()
{
    try {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        const grid::ExportTable t = grid::toExportTable(Report->model());
        // The normal cursor is back before the dialog opens, so the user doesn't answer it under a
        // busy one.
        QApplication::restoreOverrideCursor();
        spreadsheet::exportGridWithDialog(t, {});
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        showOutcome(Outcome::failed(e), ErrorPlace(QStringLiteral("CmdExportar_Click"), kVentana));
    }
}

grid::PrintOptions FrmGrafHor::opcionesImpresion() const
{
    grid::PrintOptions o;
    // Uses the range of the last load, so the heading matches the printed rows even if the pickers
    // have changed.
    o.header = windowTitle() + QStringLiteral(" - ") + vf::ui::rangeCaption(m_desde, m_hasta);
    o.footer = { programTitle() + QStringLiteral(" - ") + now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
        vf::ui::companyLine() };
    return o;
}

void FrmGrafHor::CmdImprimir_Click()
{
    try {
        // The visible tab decides what is printed: the grid goes to its preview, the chart is
        // drawn straight onto a printer page.
        if (Tabb->currentWidget() == Report) {
            Report->printPreview(opcionesImpresion());
            return;
        }
        auto job = vf::ui::print::printerDialogJob(this, windowTitle());
        // No job means there is nothing to print on, so it ends without a message.
        if (!job)
            return;
        print::PrintCanvas& p = job->canvas();
        // Set before the page is measured, because the chart's size is worked out from the width
        // and height read below.
        p.setOrientation(print::Orientation::Landscape);
        // The chart as shown, scaled to the page's room below and right of its corner.
        const QSize tam = Chart->size();
        // Height over width; the floor of 1 avoids dividing by a zero width.
        const double proporcion = double(tam.height()) / std::max(1, tam.width());
        // Takes the largest width that fits both ways, leaving 100 units beyond the corner at 500,
        // 1500. On a page of 15000 by 11000, a chart with ratio 0.5 may be 14400 wide by width or
        // 9400 / 0.5 = 18800 by height, so it prints at 14400 by 7200.
        const double ancho = std::min(p.scaleWidth() - 600, (p.scaleHeight() - 1600) / proporcion);
        p.paintPicture(Chart->toPicture(tam), 500, 1500, ancho, ancho * proporcion);
        p.paintPicture(vf::ui::icons::logoPicture(), 14000, 20);
        p.endDoc();
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), ErrorPlace(QStringLiteral("CmdImprimir_Click"), kVentana));
    }
}

} // namespace vf::bunks::ui
