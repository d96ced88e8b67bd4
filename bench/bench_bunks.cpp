// Bunk readings on the large sample feedlot (200 pens, five years of readings): the window's
// load with the real readings of 7 and 30 days, one pen's feeding curve of 30 days, a view
// switch and "Actualizar KGMS" over every pen; the consumption window's herd and operator lists,
// its load for 200 herds over 30 days and for 10 herds over a year; the feeding-times load of one
// herd over a year and that window's redraw. The bunk-round report over every batch (with 150
// recipes more): its rows, the window's load, its print and its spreadsheet. The leftovers
// window's load and the operators' bonus of one operator over 30 days and over a year. The
// report grouped by owner with its group totals, its PDF, the upload's INSERT and the upload to
// the cloud double on loopback.
#include "bunks/Bonificacion.h"
#include "bunks/CargarConsumo.h"
#include "bunks/CargarHorarios.h"
#include "bunks/ExportaPdf.h"
#include "bunks/GrupoRecorrida.h"
#include "bunks/InformeRecorrida.h"
#include "bunks/LecturaComederos.h"
#include "bunks/LecturaReal.h"
#include "bunks/Sobrantes.h"
#include "bunks/SubirRecorrida.h"
#include "bunks/ui/FrmGrafHor.h"
#include "bunks/ui/FrmRecorrida.h"

#include "core/db/Connection.h"
#include "core/export/SpreadsheetExport.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridModel.h"
#include "core/services/Session.h"
#include "core/ui/grid/GridView.h"
#include "core/ui/print/PdfWriter.h"

#ifdef VF_BENCH_CLOUD
#include "support/cloud/CloudDouble.h"
#endif

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "SampleDb.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace vf;
using namespace vf::bunks;

// The static inside the function opens the copy on the first call and keeps it until the process
// ends, so all benchmarks here share one database. What a benchmark commits stays visible to those
// that run after it; a benchmark that writes must either roll back or accept that.
bench::SampleCopy& sample()
{
    static bench::SampleCopy s(QStringLiteral("bunks.db"));
    return s;
}

// Takes the lowest scenario that has bunk readings. The query runs on every call, so a caller
// inside a timed loop pays for it in each pass.
qint64 escenario()
{
    return sample().conn->scalar(QStringLiteral("select min(escenario) from lectura_comederos")).toInt();
}

// Both ends carry the sample's newest day, from 00:01 to 23:59, and the number of days travels
// apart from them: ventana(7) and ventana(30) differ only in the last field.
VentanaLectura ventana(int dias)
{
    const QDate d = sample().lastDay;
    return { d, { 0, 1 }, d, { 23, 59 }, dias };
}

// Reads the bunk rows first and then merges into them the real readings of the same scenario,
// expressed in the unit `u`. Both steps must use the same scenario, or readings would be matched
// to rows of another one. It looks the scenario up twice, and both look-ups count in
// BM_CargarComederos.
std::vector<FilaComedero> cargar(int dias, Unidad u)
{
    db::Connection& c = *sample().conn;
    std::vector<FilaComedero> filas = Cargar_Comederos(c, escenario());
    Aplicar_Lectura_Real(filas, Calcular_Lectura_Real(c, escenario(), ventana(dias)), u);
    return filas;
}

void BM_CargarComederos(benchmark::State& state)
{
    const int dias = int(state.range(0));
    size_t conLectura = 0;
    for (auto _ : state) {
        const std::vector<FilaComedero> filas = cargar(dias, Unidad::MateriaSeca);
        // Counted inside the loop because `filas` dies with each pass; the counter shows the value
        // of the last one. A count of 0 would mean that the load ran but found no real reading to
        // merge, so the time would say little.
        conLectura = size_t(std::count_if(filas.begin(), filas.end(), [](const FilaComedero& f) { return f.hayReal; }));
        benchmark::DoNotOptimize(filas.data());
    }
    state.counters["pens_with_reading"] = double(conLectura);
}
// Each Arg reaches the function as state.range(0), here the days of the window, and is reported as
// a separate benchmark.
BENCHMARK(BM_CargarComederos)->Arg(7)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_CurvaAlimentacion30(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    // The curve is measured for the first pen in the order of Cargar_Comederos. front() needs at
    // least one row, so the sample must hold bunks for this scenario. The row load is outside the
    // timing; only the scenario look-up repeats in the loop.
    const QString rodeo = Cargar_Comederos(c, escenario()).front().idCor;
    for (auto _ : state)
        benchmark::DoNotOptimize(Curva_Alimentacion(c, rodeo, escenario(), ventana(30), Unidad::MateriaSeca));
}
BENCHMARK(BM_CurvaAlimentacion30)->Unit(benchmark::kMillisecond);

void BM_CambioUnidad(benchmark::State& state)
{
    std::vector<FilaComedero> filas = cargar(7, Unidad::MateriaSeca);
    Unidad u = Unidad::MateriaSeca;
    for (auto _ : state) {
        // The rows are loaded in dry matter, so the first pass converts to TalCual, the second
        // back to MateriaSeca, and so on. `u` must start with the unit given to cargar(), or the
        // first pass would ask for the unit the rows already have.
        u = u == Unidad::MateriaSeca ? Unidad::TalCual : Unidad::MateriaSeca;
        for (FilaComedero& f : filas)
            Convertir(f, u);
    }
}
BENCHMARK(BM_CambioUnidad)->Unit(benchmark::kMicrosecond);

void BM_ActualizarKGMS(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    // Loaded once, outside the loop, with a window of one day, since only the update is to be
    // timed.
    const std::vector<FilaComedero> cargadas = cargar(1, Unidad::TalCual);
    for (auto _ : state) {
        // Every run works on a fresh copy, so no run starts from rows that an earlier update has
        // touched. The copy is part of the measured time.
        std::vector<FilaComedero> filas = cargadas;
        // Each run writes the same rows: the outer transaction undoes it.
        db::Transaction t(c);
        benchmark::DoNotOptimize(Actualizar_KGMS(c, filas, Unidad::TalCual));
        t.rollback();
    }
}
BENCHMARK(BM_ActualizarKGMS)->Unit(benchmark::kMillisecond);

// The list is read on the first call and kept. If that call falls inside a timed loop, as it can
// when BM_HorariosUnAno runs alone, the first pass also includes the query.
const QStringList& rodeos()
{
    static const QStringList r = bunks::Cargar_Rodeos(*sample().conn);
    return r;
}

void BM_ListasConsumo(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    for (auto _ : state) {
        QStringList r = bunks::Cargar_Rodeos(c);
        ComboList o = bunks::Cargar_Operarios(c);
        // Adding both sizes into one value makes the result depend on both lists, so neither load
        // can be dropped as unused.
        benchmark::DoNotOptimize(r.size() + qsizetype(o.entries.size()));
    }
}
BENCHMARK(BM_ListasConsumo)->Unit(benchmark::kMillisecond);

void consumo(benchmark::State& state, int herds, int days)
{
    db::Connection& c = *sample().conn;
    bunks::FiltroConsumo f;
    // mid() returns what there is when the list is shorter than `herds`, so on a smaller sample
    // the benchmark would measure fewer herds than its name says; the "rows" counter helps to
    // notice it.
    f.rodeos = rodeos().mid(0, herds);
    f.hasta = sample().lastDay;
    // Both ends count as days of the period: with 30 days `desde` is 29 days before `hasta`, and
    // with 1 they are the same day.
    f.desde = f.hasta.addDays(1 - days);
    for (auto _ : state) {
        // A new grid for each run, so that every load starts from an empty one; building and
        // destroying it is timed too.
        grid::GridModel g;
        const Outcome o = bunks::Cargar_Consumo(c, g, f);
        // SkipWithError marks the benchmark as failed and ends the loop at its next step, but the
        // rest of this pass still runs.
        if (!o)
            state.SkipWithError("load failed");
        state.counters["rows"] = double(g.allRows().size());
    }
}

void BM_Consumo200Rodeos30Dias(benchmark::State& state)
{
    consumo(state, 200, 30);
}
BENCHMARK(BM_Consumo200Rodeos30Dias)->Unit(benchmark::kMillisecond);

void BM_Consumo10RodeosUnAno(benchmark::State& state)
{
    consumo(state, 10, 365);
}
BENCHMARK(BM_Consumo10RodeosUnAno)->Unit(benchmark::kMillisecond);

void BM_HorariosUnAno(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    // 364 days back plus the last day itself make 365 days.
    const QDate hasta = sample().lastDay, desde = hasta.addDays(-364);
    for (auto _ : state) {
        grid::GridModel g;
        const auto r = bunks::Cargar_Horarios(c, rodeos().at(0), desde, hasta);
        // Filling the grid comes first: Series_Horarios reads its series from that same grid and
        // takes the maximum returned here. The herd and the dates must be the ones loaded above.
        const int max = bunks::Llenar_Horarios(g, r.value());
        const bunks::GraficoHorarios s = bunks::Series_Horarios(g, rodeos().at(0), desde, hasta, max);
        state.counters["discharges"] = double(g.recordCount());
        benchmark::DoNotOptimize(s.series.size());
    }
}
BENCHMARK(BM_HorariosUnAno)->Unit(benchmark::kMillisecond);

// The window's Graficar after a resize, a year of one herd loaded.
void BM_HorariosRedibujo(benchmark::State& state)
{
    vf::bunks::ui::FrmGrafHor w(*sample().conn);
    auto* desde = w.findChild<QDateEdit*>(QStringLiteral("DTdesde"));
    desde->setDate(sample().lastDay.addDays(-364));
    auto* hasta = w.findChild<QDateEdit*>(QStringLiteral("DThasta"));
    hasta->setDate(sample().lastDay);
    auto* cmb = w.findChild<QComboBox*>(QStringLiteral("CmbFiltro"));
    cmb->setCurrentIndex(0);
    w.Cargar();
    // The filter and both dates are set before the load, which happens once and outside the
    // timing; the loop measures only the redraw.
    w.show();
    int n = 0;
    for (auto _ : state) {
        // The width alternates between 1100 and 1200. Resizing to the current size would send no
        // resize event, so with a fixed width there would be nothing to measure.
        w.resize(1100 + (n++ % 2) * 100, 700);
        // Resize and paint requests wait in the event queue; handling them here puts the drawing
        // inside the timed pass.
        QApplication::processEvents();
    }
    state.counters["draws"] = double(w.dibujos());
}
BENCHMARK(BM_HorariosRedibujo)->Unit(benchmark::kMillisecond);

// The leftovers window: every leftover with its pens.
void BM_CargarSobrantes(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    for (auto _ : state)
        benchmark::DoNotOptimize(Cargar_Sobrantes(c));
}
BENCHMARK(BM_CargarSobrantes)->Unit(benchmark::kMillisecond);

// The bonus of the operator with the most discharges, over the days ending on the newest one.
void BM_Bonificacion(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    // Static, because the library calls this function several times, for each Arg and while it
    // looks for the number of iterations; the search for the operator is done only the first time.
    static const qint64 operario
        = c.scalar(QStringLiteral("select top 1 operario from lectura_descarga group by operario "
                                  "order by count(*) desc"))
              .toInt();
    const QDate hasta = sample().lastDay;
    // The +1 counts the last day as one of the period: range 30 gives lastDay - 29.
    const QDate desde = hasta.addDays(-int(state.range(0)) + 1);
    qint64 lecturas = 0;
    for (auto _ : state) {
        const Bonificacion b = Calcular_Bonificacion(c, operario, desde, hasta, LimitesBonificacion {});
        lecturas = b.cargas.total() + b.descargas.total();
    }
    state.counters["lecturas"] = double(lecturas);
}
BENCHMARK(BM_Bonificacion)->Arg(30)->Arg(365)->Unit(benchmark::kMillisecond);

// The sample with 150 recipes more (copies of its own, lines included), and the day after its
// last readings as Fecha_Datos_Reales.
db::Connection& conRecetas()
{
    // The static makes the insertion happen once per process. Benchmark functions are entered
    // repeatedly, and without it each entry would add another 150 recipes.
    static const bool hecho = [] {
        db::Connection& c = *sample().conn;
        // The 150 recipes and their lines enter together or not at all.
        db::Transaction t(c);
        const db::Recordset dietas = c.query(QStringLiteral("select id_dieta from dietas order by id_dieta"));
        for (int i = 0; i < 150; ++i) {
            // Goes round the existing recipes when they are fewer than 150: with 40 of them, i =
            // 45 copies the one at position 5. There must be at least one, since the count is the
            // divisor.
            const qint64 origen = dietas.row(i % int(dietas.rowCount()))[0].toInt();
            c.executeNative(
                QStringLiteral("insert into dietas (Descripcion, fecha, ms, nominal) "
                               "select Descripcion || ?, fecha, ms, nominal from dietas where id_dieta = ?"),
                { QStringLiteral(" copia %1").arg(i), origen });
            // The new recipe's number is read back as the highest one, before the next insert, so
            // that its lines can be attached to it. This relies on numbers that grow and on nobody
            // else inserting into this private copy.
            const qint64 nueva = c.scalar(QStringLiteral("select max(id_dieta) from dietas")).toInt();
            c.executeNative(
                QStringLiteral("insert into detalle_dieta (id_dieta, Id_Alim, Cantidad, porc, orden, CTC, ptc) "
                               "select ?, Id_Alim, Cantidad, porc, orden, CTC, ptc from detalle_dieta "
                               "where id_dieta = ?"),
                { nueva, origen });
        }
        // Committed on purpose, unlike the updates above: the recipes stay for the rest of the
        // process, and every later benchmark on this copy sees them.
        t.commit();
        session().fechaDatosReales = sample().lastDay.addDays(1);
        return true;
    }();
    (void)hecho;
    return *sample().conn;
}

// Both dates are the day after the newest reading instead of the system's date, so the report
// covers the same days whenever the benchmark is run. fechaDatosReales is the same day that
// conRecetas() puts into the session for the windows.
recorrida::Opciones opciones()
{
    return { .hoy = sample().lastDay.addDays(1), .fechaDatosReales = sample().lastDay.addDays(1) };
}

void BM_MatrizDietas(benchmark::State& state)
{
    db::Connection& c = conRecetas();
    size_t recetas = 0;
    for (auto _ : state)
        recetas = recorrida::Matriz_Dietas(c).porId.size();
    state.counters["recipes"] = double(recetas);
}
BENCHMARK(BM_MatrizDietas)->Unit(benchmark::kMillisecond);

void BM_CargarRecorrida(benchmark::State& state)
{
    db::Connection& c = conRecetas();
    // The recipes are read once, outside the loop, because BM_MatrizDietas already measures them;
    // here only the rows count.
    const recorrida::Recetas recetas = recorrida::Matriz_Dietas(c);
    recorrida::Informe inf;
    for (auto _ : state)
        inf = recorrida::Cargar(c, recetas, opciones());
    state.counters["rows"] = double(inf.filas.size());
    state.counters["heads"] = double(inf.cabezas);
}
BENCHMARK(BM_CargarRecorrida)->Unit(benchmark::kMillisecond);

// The window opened and "Cargar" pressed: its recipes, the rows into the grid, the columns chosen.
void BM_FrmRecorridaCargar(benchmark::State& state)
{
    db::Connection& c = conRecetas();
    // The directory is removed when the function ends, so each benchmark that opens this window
    // makes its own and sets it again. It is declared before the window and thus outlives it.
    QTemporaryDir dir;
    session().dataFolder = dir.path();
    for (auto _ : state) {
        bunks::ui::FrmRecorrida w(c);
        w.Cargar();
        benchmark::DoNotOptimize(w.report()->model().rowCount());
    }
}
BENCHMARK(BM_FrmRecorridaCargar)->Unit(benchmark::kMillisecond);

void BM_ImprimirRecorrida(benchmark::State& state)
{
    db::Connection& c = conRecetas();
    QTemporaryDir dir;
    session().dataFolder = dir.path();
    // Opened and loaded once: the loop measures only the drawing of the pages from a grid that is
    // already filled.
    bunks::ui::FrmRecorrida w(c);
    w.Cargar();
    int paginas = 0;
    for (auto _ : state) {
        // The PDF goes to memory, which keeps the disk out of the time. `out` is declared before
        // `pdf` so that the writer is destroyed while its buffer still exists.
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&out);
        paginas = renderGrid(w.report()->model(), &pdf, w.opcionesImpresion(QStringLiteral("Informe Recorrida - ")));
    }
    state.counters["pages"] = paginas;
}
BENCHMARK(BM_ImprimirRecorrida)->Unit(benchmark::kMillisecond);

void BM_ExcelRecorrida(benchmark::State& state)
{
    db::Connection& c = conRecetas();
    QTemporaryDir dir;
    session().dataFolder = dir.path();
    bunks::ui::FrmRecorrida w(c);
    w.Cargar();
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        // The conversion of the grid into an export table is timed together with the writing of
        // the spreadsheet.
        benchmark::DoNotOptimize(spreadsheet::Planilla_Reporte(grid::toExportTable(w.report()->model()), out));
    }
}
BENCHMARK(BM_ExcelRecorrida)->Unit(benchmark::kMillisecond);

// The report's rows in a grid, once.
const recorrida::Informe& informe()
{
    // Built on first use and kept, so that the benchmarks below work from the same rows.
    // conRecetas() must run before the load, or the report would lack the added recipes.
    static const recorrida::Informe inf = [] {
        db::Connection& c = conRecetas();
        return recorrida::Cargar(c, recorrida::Matriz_Dietas(c), opciones());
    }();
    return inf;
}

void BM_TotalesRecorridaPorDueno(benchmark::State& state)
{
    grid::GridModel g;
    int totales = 0;
    for (auto _ : state) {
        // Filling and grouping the grid again is preparation and stays out of the clock; only
        // Totales_Agrupados is measured.
        state.PauseTiming();
        recorrida::Llenar_Grilla(g, informe());
        g.addGroupColumn(recorrida::CDueno);
        g.populate();
        // The result is dropped. Standing before ResumeTiming, the call keeps any work it causes
        // out of the measured totals.
        g.rowCount();
        state.ResumeTiming();
        totales = recorrida::Totales_Agrupados(g);
    }
    state.counters["rows"] = double(informe().filas.size());
    state.counters["totals"] = totales;
}
BENCHMARK(BM_TotalesRecorridaPorDueno)->Unit(benchmark::kMillisecond);

void BM_PdfRecorrida(benchmark::State& state)
{
    grid::GridModel g;
    recorrida::Llenar_Grilla(g, informe());
    g.rowCount();
    QTemporaryDir dir;
    const QString path = dir.filePath(recorrida::archivoPdf());
    recorrida::OpcionesPdf o { {}, sample().lastDay, {}, { QStringLiteral("PESO AL INGRESO: Kgs/Cab") } };
    bool ok = true;
    for (auto _ : state) {
        // Each run writes over the same path, and the document is released at the end of the pass,
        // before the size of the file is read after the loop.
        auto doc = vf::ui::print::createPdf(path);
        // The && chain means that a null document is never dereferenced, and that after one
        // failure no later run exports; the counter "ok" then shows 0 and the time should be
        // discarded.
        ok = ok && doc && recorrida::Exporta_PDF(*doc, g, o);
    }
    state.counters["rows"] = double(g.recordCount());
    state.counters["bytes"] = double(QFileInfo(path).size());
    state.counters["ok"] = ok ? 1 : 0;
}
BENCHMARK(BM_PdfRecorrida)->Unit(benchmark::kMillisecond);

// The literals of every row and the statement's length as the exchange writes it.
void BM_InsertRecorrida(benchmark::State& state)
{
    grid::GridModel g;
    recorrida::Llenar_Grilla(g, informe());
    g.rowCount();
    qint64 bytes = 0;
    for (auto _ : state) {
        const std::vector<QStringList> filas = recorrida::Valores_Recorrida(g, QStringLiteral("7"));
        QString sql = QStringLiteral("INSERT INTO inf_recorrida (") + recorrida::Columnas_Recorrida()
            + QStringLiteral(") values ");
        // Two rows a,b and c,d become "(a,b),(c,d),". The text is only measured here, not
        // executed, and its length includes the comma after the last row.
        for (const QStringList& f : filas)
            sql += QLatin1Char('(') + f.join(QLatin1Char(',')) + QStringLiteral("),");
        // Counts UTF-8 bytes, not characters: an "ñ" takes two.
        bytes = sql.toUtf8().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["rows"] = double(g.recordCount());
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_InsertRecorrida)->Unit(benchmark::kMillisecond);

#ifdef VF_BENCH_CLOUD
void BM_SubirRecorridaWeb(benchmark::State& state)
{
    grid::GridModel g;
    recorrida::Llenar_Grilla(g, informe());
    g.rowCount();
    test::CloudDouble nube;
    nube.agregarCuenta(7, QStringLiteral("clave"));
    // The number and the key must match the account added above, since the upload identifies
    // itself with them.
    const cloud::Ajustes_Nube a = nube.ajustesWeb(7, QStringLiteral("clave"));
    bool ok = true;
    // Once an upload fails, && skips the following ones, so "ok" at 0 also means that the time is
    // worthless.
    for (auto _ : state)
        ok = ok && recorrida::Subir_Recorrida(g, a).isOk();
    state.counters["rows"] = double(nube.contar(QStringLiteral("inf_recorrida")));
    state.counters["ok"] = ok ? 1 : 0;
}
// A fixed count of three runs replaces the library's own search for a number of iterations, which
// limits how many uploads pile up in the double.
BENCHMARK(BM_SubirRecorridaWeb)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when it is built. A value
    // already set in the environment wins, so the windows can still be shown on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the feeding-times and report windows
    // Takes the benchmark options, such as the filter, out of the arguments before the run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
