// Sanitary treatments on the large sample feedlot (five years, about 30 lines a week): the
// history of a month and of the five years read and laid into the history grid, the
// "TOTAL GRUPAL" pass over five years grouped by product, and a save of ten lines; the
// five years loaded on the screen itself.
#include "health/GrillaHistorial.h"
#include "health/Historial.h"
#include "health/Productos.h"
#include "health/Tratamientos.h"

#include "health/ui/FrmSanitario.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"
#include "core/ui/grid/GridView.h"

#include "SampleDb.h"

#include <QApplication>
#include <QDateEdit>
#include <QPushButton>

#include <benchmark/benchmark.h>

namespace {

using namespace vf;

bench::SampleCopy& sample()
{
    static bench::SampleCopy s(QStringLiteral("health.db"));
    return s;
}

// "Cargar" over the last `range(0)` days: the one query and the grid filled.
void BM_HistoryLoad(benchmark::State& state)
{
    const QDate hasta = sample().lastDay;
    const QDate desde = hasta.addDays(-int(state.range(0)) + 1);
    size_t lineas = 0;
    for (auto _ : state) {
        grid::GridModel m;
        const health::Historial h = health::Cargar_Tratamientos(*sample().conn, desde, hasta);
        health::llenarHistorial(m, h);
        lineas = h.lineas.size();
    }
    state.counters["lines"] = double(lineas);
}
BENCHMARK(BM_HistoryLoad)->Arg(31)->Arg(5 * 365)->Unit(benchmark::kMillisecond);

// "Cargar" on the screen over five years: the waiting panel, the query and the grid shown.
void BM_HistoryScreenFiveYears(benchmark::State& state)
{
    health::ui::FrmSanitario w(*sample().conn);
    w.show();
    const QDate hasta = sample().lastDay;
    w.findChild<QDateEdit*>(QStringLiteral("DThasta"))->setDate(hasta);
    w.findChild<QDateEdit*>(QStringLiteral("DTdesde"))->setDate(hasta.addYears(-5));
    auto* cargar = w.findChild<QPushButton*>(QStringLiteral("CmdVer"));
    for (auto _ : state)
        cargar->click();
    state.counters["lines"] = double(w.historial()->model().recordCount());
}
BENCHMARK(BM_HistoryScreenFiveYears)->Unit(benchmark::kMillisecond);

// The timer's pass over five years grouped by "Producto": old totals out, one per group in.
void BM_GroupTotalsFiveYears(benchmark::State& state)
{
    grid::GridModel m;
    const QDate hasta = sample().lastDay;
    health::llenarHistorial(m, health::Cargar_Tratamientos(*sample().conn, hasta.addYears(-5), hasta));
    m.addGroupColumnByUser(health::ItemProducto);
    m.populate();
    int totales = 0;
    for (auto _ : state) {
        health::quitarTotalesGrupales(m);
        totales = health::Totalizar_Grupos(m);
    }
    state.counters["totals"] = totales;
    state.counters["lines"] = double(m.records().size());
}
BENCHMARK(BM_GroupTotalsFiveYears)->Unit(benchmark::kMillisecond);

// "Grabar" of ten lines of two batches each, on the pens of the sample; the rows are taken
// out again outside the timing.
void BM_SaveTenLines(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    const std::vector<health::Producto> productos = health::Cargar_Productos(c);
    std::vector<health::LineaTratamiento> lineas;
    for (int pen = 1; lineas.size() < 10 && pen <= 200; ++pen) {
        const QString corral = QString::number(pen);
        const std::vector<health::LoteCorral> lotes = health::Cargar_detalle_corral(c, corral);
        if (lotes.size() < 2)
            continue;
        const health::Producto& p = productos[lineas.size() % productos.size()];
        health::EntradaLinea e { p.id, p.descripcion, p.dosis, QStringLiteral("150"), corral, {} };
        for (size_t i = 0; i < 2; ++i)
            e.lotes.push_back({ lotes[i].tropa, lotes[i].categoria, lotes[i].raza, lotes[i].cabezas });
        lineas.push_back(health::Ingresar(e).value());
    }
    std::vector<qint64> ids;
    for (auto _ : state) {
        ids = health::grabarTratamiento(c, sample().lastDay, lineas).value();
        state.PauseTiming();
        for (qint64 id : ids)
            health::eliminarTratamiento(c, id);
        state.ResumeTiming();
    }
    state.counters["lines"] = double(ids.size());
}
BENCHMARK(BM_SaveTenLines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
