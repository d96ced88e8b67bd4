// The trip audit on the large sample feedlot: the trip view of its last week and last month,
// and the group totals of a month grouped by date.
#include "audit/CargarViajes.h"
#include "audit/TotalGrupal.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"

#include "SampleDb.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vf;

bench::SampleCopy& sample()
{
    static bench::SampleCopy s(QStringLiteral("audit.db"));
    return s;
}

audit::FiltrosAuditoria periodo(int dias)
{
    audit::FiltrosAuditoria f;
    f.hasta = sample().lastDay;
    f.desde = f.hasta.addDays(-(dias - 1));
    return f;
}

void tripView(benchmark::State& state, int dias)
{
    const audit::FiltrosAuditoria f = periodo(dias);
    int viajes = 0, lineas = 0;
    for (auto _ : state) {
        grid::GridModel g;
        const audit::CargaVista r = audit::Cargar_Viajes(*sample().conn, g, f);
        viajes = r.viajes;
        lineas = 0;
        for (const auto& rec : g.records())
            lineas += rec->childCount() - 1;
        benchmark::DoNotOptimize(g.rowCount());
    }
    state.counters["viajes"] = viajes;
    state.counters["lineas"] = lineas;
}

void BM_TripViewWeek(benchmark::State& state)
{
    tripView(state, 7);
}
BENCHMARK(BM_TripViewWeek)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TripViewMonth(benchmark::State& state)
{
    tripView(state, 30);
}
BENCHMARK(BM_TripViewMonth)->Unit(benchmark::kMillisecond)->Iterations(3);

// A month's trips grouped by date, then the totals of every day (the timer's walk).
void BM_GroupTotalsMonthByDate(benchmark::State& state)
{
    grid::GridModel g;
    audit::Cargar_Viajes(*sample().conn, g, periodo(30));
    int totales = 0;
    for (auto _ : state) {
        state.PauseTiming();
        audit::Quitar_Totales(g, audit::totalesViajes(), audit::VFecha);
        g.clearGroupOrder();
        g.addGroupColumn(audit::VFecha);
        g.populate();
        benchmark::DoNotOptimize(g.rowCount());
        state.ResumeTiming();
        totales = audit::Totales_Grupales(g, audit::totalesViajes(), audit::VFecha);
        benchmark::DoNotOptimize(g.rowCount());
    }
    state.counters["totales"] = totales;
}
BENCHMARK(BM_GroupTotalsMonthByDate)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
