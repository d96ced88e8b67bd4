// Report runner on the large sample feedlot: opening a report to its columns and an option
// change, over the discharges of five years (prepared, never run); the listing of a month and a
// year of discharges grouped by date, of records with a sub-query each, and the group-total walk.
// The window: the recomputation after grouping a year by date, "Graficar" over five years of
// days, and a row's double click to the trip audit of its day. Printing: the preview of a
// year grouped by date, its export, and the tree printer with 10,000 nodes to a PDF.
#include "reports/CargarReporte.h"
#include "reports/ListarReporte.h"
#include "reports/ReportColumn.h"
#include "reports/TokenFiltro.h"
#include "reports/TotalesGrupo.h"
#include "reports/ui/FrmReportes.h"

#include "audit/ui/Screens.h"
#include "core/export/SpreadsheetExport.h"
#include "core/grid/GridExport.h"
#include "core/print/TreePrint.h"
#include "core/services/Session.h"
#include "core/startup/ScreenRegistry.h"
#include "core/startup/Wiring.h"
#include "core/ui/ChartView.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/grid/GridItemModel.h"
#include "core/ui/grid/GridView.h"
#include "core/ui/print/PrintJobs.h"

#include "core/grid/GridModel.h"

#include "report_designer/ReportDefinition.h"

#include "core/db/Connection.h"

#include "SampleDb.h"
#include "support/GridChecksum.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace vf;

struct Sample {
    Sample()
        : copy(QStringLiteral("reports.db"))
    {
        report_designer::ReportDefinition d;
        d.nombre = QStringLiteral("Descargas");
        const QString fecha = QStringLiteral("v.Fecha between #01 01 2024# and #01 31 2024#");
        report_designer::ReportOption o;
        o.nombre = QStringLiteral("Por Corral");
        o.sql = QStringLiteral("SELECT v.Fecha, d.Descripcion AS Corral, d.Kg_Real AS [Kg'], d.Cabezas AS [Cab^] "
                               "FROM lectura_viajes v INNER JOIN lectura_descarga d ON d.id_viaje = v.id WHERE ")
            + fecha + QStringLiteral(" AND d.Descripcion like 'C1' AND d.Kg_Real >= 5");
        o.filtros[0] = { QStringLiteral("Periodo"), QStringLiteral("Fecha"), fecha, {} };
        o.filtros[1] = { QStringLiteral("Corral:"), QStringLiteral("Texto"), QStringLiteral("d.Descripcion like 'C1'"),
            QStringLiteral("SELECT descripcion FROM Corral ORDER BY descripcion") };
        o.filtros[2] = { QStringLiteral("Kilos:"), QStringLiteral("Numerico"), QStringLiteral("d.Kg_Real >= 5"), {} };
        report_designer::ReportOption dia = o;
        dia.opcion = 1;
        dia.nombre = QStringLiteral("Por Dia");
        dia.sql
            = QStringLiteral("SELECT v.Fecha, Max(v.Fecha) AS Ultima, Sum(d.Kg_Real) AS [Kg'] FROM lectura_viajes v "
                             "INNER JOIN lectura_descarga d ON d.id_viaje = v.id WHERE ")
            + fecha + QStringLiteral(" AND d.Descripcion like 'C1' AND d.Kg_Real >= 5 GROUP BY v.Fecha");
        d.opciones = { o, dia };
        d.agrupa = { { 1, QStringLiteral("Fecha"), QStringLiteral("agrupa") } };
        id = report_designer::writeReport(*copy.conn, d).value();
    }
    bench::SampleCopy copy;
    qint64 id = 0;
};

Sample& sample()
{
    static Sample s;
    return s;
}

void load(int opcion, benchmark::State& state)
{
    db::Connection& c = *sample().copy.conn;
    const QDate hasta = sample().copy.lastDay;
    for (auto _ : state) {
        const reports::OptionLoad l = reports::Cargar_Reporte(c, sample().id, {}, opcion, hasta.addDays(-7), hasta);
        auto cols = reports::columnasOpcion(c, l, hasta.addDays(-7), hasta);
        if (!l.outcome || !cols || cols->empty())
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(cols);
    }
}

void BM_OpenReportToColumns(benchmark::State& state)
{
    load(0, state);
}
BENCHMARK(BM_OpenReportToColumns)->Unit(benchmark::kMillisecond);

void BM_OptionChange(benchmark::State& state)
{
    load(1, state);
}
BENCHMARK(BM_OptionChange)->Unit(benchmark::kMillisecond);

// Discharges of the days before the sample's last: date, suggested and real kilos (summed).
QString descargas(int dias)
{
    const QDate hasta = sample().copy.lastDay;
    return QStringLiteral("SELECT v.Fecha, d.Descripcion AS Corral, d.Kg_Sug AS [Kg Sug'], d.Kg_Real AS [Kg Real'] "
                          "FROM lectura_viajes v INNER JOIN lectura_descarga d ON d.id_viaje = v.id "
                          "WHERE v.Fecha between #%1# and #%2# ORDER BY v.Fecha")
        .arg(reports::fechaSql(hasta.addDays(1 - dias)), reports::fechaSql(hasta));
}

void columnas(grid::GridModel& g, const QString& sql)
{
    g.removeAllColumns();
    const auto fields = sample().copy.conn->fieldsReadOnly(sql);
    for (const reports::ReportColumn& c : reports::columnasReporte(fields, {})) {
        grid::Column& col = g.addColumn(c.index, c.caption);
        if (c.icon)
            col.setIcon(c.icon);
    }
}

reports::ListadoReporte listado(const QString& sql, bool agrupado)
{
    reports::ListadoReporte l;
    l.consulta = sql;
    l.hayAgrupamiento = agrupado;
    if (agrupado)
        l.agrupamiento = { { QStringLiteral("Fecha"), QStringLiteral("agrupa"), {}, {} },
            { QStringLiteral("Kg Sug"), QStringLiteral("Suma"), {}, {} },
            { QStringLiteral("Kg Real"), QStringLiteral("Suma"), {}, {} } };
    l.desde = sample().copy.lastDay.addDays(-30);
    l.hasta = sample().copy.lastDay;
    return l;
}

// The listing with the progress the window passes (told every row), merged by date.
void listar(benchmark::State& state, int dias, bool agrupado)
{
    const QString sql = descargas(dias);
    int filas = 0;
    for (auto _ : state) {
        grid::GridModel g;
        columnas(g, sql);
        const reports::ListadoResultado r = reports::Listar_Reporte(
            *sample().copy.conn, g, listado(sql, agrupado), [](int, int, const QString&) { return true; });
        if (!r.outcome)
            state.SkipWithError("listing failed");
        filas = r.filas;
        benchmark::DoNotOptimize(g.rowCount());
    }
    state.counters["rows"] = filas;
}

void BM_ListMonthGroupedByDate(benchmark::State& state)
{
    listar(state, 30, true);
}
BENCHMARK(BM_ListMonthGroupedByDate)->Unit(benchmark::kMillisecond);

void BM_ListYearGroupedByDate(benchmark::State& state)
{
    listar(state, 365, true);
}
BENCHMARK(BM_ListYearGroupedByDate)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ListMonthUngrouped(benchmark::State& state)
{
    listar(state, 30, false);
}
BENCHMARK(BM_ListMonthUngrouped)->Unit(benchmark::kMillisecond);

// 5,000 trips, each with its discharges as sub-query rows.
void BM_List5000WithSubQuery(benchmark::State& state)
{
    const QString sql = QStringLiteral("SELECT v.id AS Viaje, v.Fecha, v.Kg_Tot_Real AS [Kg'] FROM lectura_viajes v "
                                       "WHERE v.id IN (SELECT id FROM lectura_viajes ORDER BY id DESC LIMIT 5000) "
                                       "ORDER BY v.id");
    reports::ListadoReporte l = listado(sql, false);
    l.subConsulta
        = QStringLiteral("SELECT d.Descripcion, d.Kg_Real FROM lectura_descarga d WHERE d.id_viaje = columna0");
    int hijos = 0;
    for (auto _ : state) {
        grid::GridModel g;
        columnas(g, sql);
        const reports::ListadoResultado r = reports::Listar_Reporte(*sample().copy.conn, g, l);
        if (!r.outcome || r.filas != 5000 || r.subconsultasFallidas)
            state.SkipWithError("listing failed");
        hijos = 0;
        for (const auto& rec : g.records())
            hijos += rec->childCount();
    }
    state.counters["children"] = hijos;
}
BENCHMARK(BM_List5000WithSubQuery)->Unit(benchmark::kMillisecond);

// The walk over the ungrouped discharges grouped by date: one total per day.
void walk(benchmark::State& state, int dias)
{
    const QString sql = descargas(dias);
    grid::GridModel g;
    columnas(g, sql);
    if (!reports::Listar_Reporte(*sample().copy.conn, g, listado(sql, false)).outcome) {
        state.SkipWithError("listing failed");
        return;
    }
    g.addGroupColumn(0);
    g.populate();
    int grupos = 0;
    for (auto _ : state) {
        reports::quitarTotalesGrupales(g);
        const reports::WalkResult w = reports::totalesGrupales(g, 0);
        if (!w.outcome)
            state.SkipWithError("walk failed");
        grupos = int(g.topRows().size());
    }
    state.counters["groups"] = grupos;
    state.counters["records"] = g.recordCount();
}

void BM_GroupTotalsMonth(benchmark::State& state)
{
    walk(state, 30);
}
BENCHMARK(BM_GroupTotalsMonth)->Unit(benchmark::kMillisecond);

void BM_GroupTotalsYear(benchmark::State& state)
{
    walk(state, 365);
}
BENCHMARK(BM_GroupTotalsYear)->Unit(benchmark::kMillisecond)->Iterations(1);

// The runner over a stored report of the sample, its columns built, dates on the last `dias`.
struct Ventana {
    Ventana(const QString& sql, int dias)
    {
        session().dataFolder = carpeta.path();
        report_designer::ReportDefinition d;
        d.nombre = QStringLiteral("Descargas %1").arg(dias);
        d.opciones = { { .opcion = 0, .nombre = QStringLiteral("Todas"), .sql = sql } };
        const qint64 id = report_designer::writeReport(*sample().copy.conn, d).value();
        w = std::make_unique<reports::ui::FrmReportes>(*sample().copy.conn, id, d.nombre);
        w->resize(1400, 900);
        w->show();
        w->Timer1_Timer();
        w->findChild<QDateEdit*>(QStringLiteral("DTdesde"))->setDate(sample().copy.lastDay.addDays(1 - dias));
        w->findChild<QDateEdit*>(QStringLiteral("DThasta"))->setDate(sample().copy.lastDay);
        auto* y = w->findChild<QListWidget*>(QStringLiteral("ListY"));
        for (int i = 0; i < y->count(); ++i)
            y->item(i)->setSelected(true);
    }
    void listar(const QString& agrupado)
    {
        auto* c = w->findChild<QComboBox*>(QStringLiteral("CmbColum"));
        c->setCurrentIndex(c->findText(agrupado));
        w->CmdVer_Click();
    }
    QTemporaryDir carpeta;
    std::unique_ptr<reports::ui::FrmReportes> w;
};

// "Agrupado Por:" Fecha over a year of discharges: the old totals out, then T1's walk, footers,
// chart, with the waiting panel moving.
void BM_RecomputeYearGroupedByDate(benchmark::State& state)
{
    Ventana v(descargas(365), 365);
    v.listar(QStringLiteral("Fecha"));
    grid::GridModel& m = v.w->grilla()->model();
    for (auto _ : state) {
        v.w->Report_ColumnOrderChanged(m.column(0), grid::ColumnAddedToGroup);
        v.w->T1_Timer();
    }
    int totales = 0;
    for (const auto& r : m.records())
        totales += reports::esTotalGrupal(*r);
    state.counters["groups"] = totales;
    state.counters["records"] = m.recordCount();
}
BENCHMARK(BM_RecomputeYearGroupedByDate)->Unit(benchmark::kMillisecond)->Iterations(1);

// "Graficar" in date mode over five years of days (ungrouped, column 0 the day), three series,
// to the chart drawn.
void BM_ChartFiveYearsOfDays(benchmark::State& state)
{
    const QDate hasta = sample().copy.lastDay;
    const QString sql
        = QStringLiteral("SELECT v.Fecha, Sum(d.Kg_Sug) AS [Kg Sug'], Sum(d.Kg_Real) AS [Kg Real'], Count(*) AS "
                         "[Descargas'] FROM lectura_viajes v INNER JOIN lectura_descarga d ON d.id_viaje = v.id "
                         "WHERE v.Fecha between #%1# and #%2# GROUP BY v.Fecha ORDER BY v.Fecha")
              .arg(reports::fechaSql(hasta.addDays(-1825)), reports::fechaSql(hasta));
    Ventana v(sql, 1826);
    v.listar(QStringLiteral("Sin Agrupar"));
    for (auto _ : state) {
        v.w->Dibujar_Grafico();
        const QImage img = v.w->grafico()->toImage(QSize(1200, 700));
        benchmark::DoNotOptimize(img.constBits());
    }
    const ui::ChartData& d = v.w->grafico()->data();
    state.counters["positions"] = double(d.labels.size());
    state.counters["series"] = double(d.lines.size());
}
BENCHMARK(BM_ChartFiveYearsOfDays)->Unit(benchmark::kMillisecond);

// A row's double click to the audit window of its day shown (closed at once), its load included.
void BM_DoubleClickToAudit(benchmark::State& state)
{
    Ventana v(descargas(30), 30);
    v.listar(QStringLiteral("Sin Agrupar"));
    audit::registerScreens(screens());
    subsystemCalls().auditoriaDelDia = &audit::auditoriaDelDia;
    grid::GridModel& m = v.w->grilla()->model();
    for (auto _ : state) {
        QTimer::singleShot(0, [] {
            if (QWidget* a = QApplication::activeModalWidget())
                a->close();
        });
        v.w->Report_RowDblClick(m.row(0), 1);
    }
}
BENCHMARK(BM_DoubleClickToAudit)->Unit(benchmark::kMillisecond);

// The sample's own report "Descargas" over its five years, through the window as "Cargar" runs it
// (the waiting panel, its throttled progress and "Cancelar", the grid's view fed while it lists).
struct MuestraDescargas {
    // `dias` 0: from the first day with trips.
    explicit MuestraDescargas(int opcion, int dias = 0)
    {
        session().dataFolder = carpeta.path();
        db::Connection& c = *sample().copy.conn;
        const qint64 id = report_designer::readReportByName(c, QStringLiteral("Descargas"))->id;
        w = std::make_unique<reports::ui::FrmReportes>(c, id, QStringLiteral("Descargas"));
        w->resize(1400, 900);
        w->show();
        w->Timer1_Timer();
        if (opcion != 0)
            w->Op_Click(opcion);
        const QDate primero = dias ? sample().copy.lastDay.addDays(1 - dias)
                                   : c.scalar(QStringLiteral("SELECT Min(Fecha) FROM lectura_viajes")).toDate();
        w->findChild<QDateEdit*>(QStringLiteral("DTdesde"))->setDate(primero);
        w->findChild<QDateEdit*>(QStringLiteral("DThasta"))->setDate(sample().copy.lastDay);
    }
    QTemporaryDir carpeta;
    std::unique_ptr<reports::ui::FrmReportes> w;
};

// "Por Dia" (one merged record a day, summed, averaged and a formula) over five years. Target < 1.5 s.
void BM_PorDiaFiveYears_Target1500ms(benchmark::State& state)
{
    MuestraDescargas v(0);
    for (auto _ : state)
        v.w->CmdVer_Click();
    state.counters["records"] = v.w->grilla()->model().recordCount();
    state.SetLabel(test::gridChecksum(v.w->grilla()->model()).toStdString()); // the result, cell for cell
}
BENCHMARK(BM_PorDiaFiveYears_Target1500ms)->Unit(benchmark::kMillisecond)->Iterations(3);

// "Detalle" (913,000 discharges, each with its trip's loads as sub-query rows) over five years, to
// the listing done. Targets: the whole listing < 60 s, the first screenful shown < 15 s ("first_s"),
// peak memory < 1.5 GB (measured around the program, /usr/bin/time -v).
void detalle(benchmark::State& state, int dias)
{
    // Five years' rows with their sub-query rows pass the installation's default limit of user
    // SQL (MB_Consulta, 512 MB), which refuses the listing whole: measured with room.
    const qint64 limite = db::defaultUserQueryBytes();
    db::setDefaultUserQueryBytes(qint64(4096) * 1024 * 1024);
    const auto restaurar = qScopeGuard([limite] { db::setDefaultUserQueryBytes(limite); });
    MuestraDescargas v(1, dias);
    grid::GridModel& m = v.w->grilla()->model();
    QElapsedTimer reloj;
    double primera = -1;
    QObject::connect(v.w->grilla()->itemModel(), &grid::GridItemModel::rowsRebuilt, v.w.get(), [&] {
        if (primera < 0 && m.builtTopRows().size() >= 40)
            primera = double(reloj.elapsed()) / 1000;
    });
    for (auto _ : state) {
        primera = -1;
        reloj.start();
        v.w->CmdVer_Click();
    }
    state.counters["first_s"] = primera;
    state.counters["records"] = m.recordCount();
    int hijos = 0;
    for (const auto& r : m.records())
        hijos += r->childCount();
    state.counters["children"] = hijos;
    state.SetLabel(test::gridChecksum(m).toStdString());
}

void BM_DetalleFiveYears_Target60s(benchmark::State& state)
{
    detalle(state, 0);
}
BENCHMARK(BM_DetalleFiveYears_Target60s)->Unit(benchmark::kSecond)->Iterations(1);

// The same over the last year (a fifth of it).
void BM_DetalleOneYear(benchmark::State& state)
{
    detalle(state, 365);
}
BENCHMARK(BM_DetalleOneYear)->Unit(benchmark::kSecond)->Iterations(1);

// "Cancelar" pressed 5 s into the five years of "Detalle": the time from the click (an input
// event posted to the button, as the window system delivers it) to the listing stopped. Target < 1 s.
void BM_DetalleCancel_Target1s(benchmark::State& state)
{
    MuestraDescargas v(1);
    QPushButton* cancelar = v.w->espera()->stopButton();
    double demora = -1;
    for (auto _ : state) {
        std::atomic<qint64> pulsado { 0 };
        QElapsedTimer reloj;
        reloj.start();
        std::thread usuario([&] {
            std::this_thread::sleep_for(std::chrono::seconds(5));
            const QPointF centro(cancelar->width() / 2.0, cancelar->height() / 2.0);
            pulsado = reloj.elapsed();
            QCoreApplication::postEvent(cancelar,
                new QMouseEvent(QEvent::MouseButtonPress, centro, centro, Qt::LeftButton, Qt::LeftButton, {}));
            QCoreApplication::postEvent(cancelar,
                new QMouseEvent(QEvent::MouseButtonRelease, centro, centro, Qt::LeftButton, Qt::NoButton, {}));
        });
        v.w->CmdVer_Click();
        const qint64 fin = reloj.elapsed();
        usuario.join();
        demora = double(fin - pulsado) / 1000;
    }
    state.counters["stop_s"] = demora;
    state.counters["records"] = v.w->grilla()->model().recordCount();
}
BENCHMARK(BM_DetalleCancel_Target1s)->Unit(benchmark::kSecond)->Iterations(1);

// "Imprimir" on a year of discharges grouped by date, the preview's whole document rendered to a
// PDF (the preview itself draws the first page alone first).
void BM_PreviewYearGroupedByDate(benchmark::State& state)
{
    Ventana v(descargas(365), 365);
    v.listar(QStringLiteral("Fecha"));
    v.w->T1_Timer();
    const QString pdf = v.carpeta.filePath(QStringLiteral("vista.pdf"));
    auto previous = ui::print::setPreviewHandler([&](const QString&, const ui::print::PreviewRender& render) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        render(&printer);
    });
    for (auto _ : state)
        v.w->CmdImprimir_Click();
    ui::print::setPreviewHandler(std::move(previous));
    state.counters["records"] = v.w->grilla()->model().recordCount();
}
BENCHMARK(BM_PreviewYearGroupedByDate)->Unit(benchmark::kMillisecond)->Iterations(1);

// "EXPORTAR" of the same grid: the sheet written to a workbook file.
void BM_ExportYearGroupedByDate(benchmark::State& state)
{
    Ventana v(descargas(365), 365);
    v.listar(QStringLiteral("Fecha"));
    v.w->T1_Timer();
    const QString file = v.carpeta.filePath(QStringLiteral("descargas.xlsx"));
    for (auto _ : state)
        if (!spreadsheet::ExportarReport_Excel(file, grid::toExportTable(v.w->grilla()->model())))
            state.SkipWithError("export failed");
    state.counters["records"] = v.w->grilla()->model().recordCount();
}
BENCHMARK(BM_ExportYearGroupedByDate)->Unit(benchmark::kMillisecond)->Iterations(1);

// The tree printer with 10,000 nodes (100 roots, 10 children each, 9 grandchildren each) with
// connector lines and the footer, to a PDF file.
void BM_TreeTenThousandNodesToPdf(benchmark::State& state)
{
    print::TreeViewSource tree;
    for (int a = 0; a < 100; ++a) {
        const long root = tree.add(QStringLiteral("Corral %1").arg(a));
        for (int b = 0; b < 10; ++b) {
            const long lote = tree.add(QStringLiteral("Lote %1-%2").arg(a).arg(b), root);
            for (int c = 0; c < 9; ++c)
                tree.add(QStringLiteral("Tropa %1-%2-%3").arg(a).arg(b).arg(c), lote);
        }
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("arbol.pdf"));
    int paginas = 0;
    for (auto _ : state) {
        auto job = ui::print::pdfJob(pdf);
        print::ClassImtree p;
        p.Tvw = &tree;
        p.PrintStyle = 1;
        p.ConnectorStyle = 1;
        p.FontSize = 9;
        p.PrintFooter = true;
        p.Title = QStringLiteral("Corrales");
        p.TitleFontSize = 14;
        p.AfterPrintNodes = [&](print::PrintCanvas& c) { paginas = c.page(); };
        p.PrintTvw(job->canvas());
    }
    state.counters["nodes"] = double(tree.nodes.size());
    state.counters["pages"] = paginas;
}
BENCHMARK(BM_TreeTenThousandNodesToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv); // the runner window and the audit
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
