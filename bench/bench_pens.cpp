// Pens on the large sample feedlot (200 pens, 50,000 head): the recount, the daily-gain
// update (first run of a day and a run that finds nothing to advance) and the pen
// screen's load (pens list, then one pen's scenarios, recipes, distribution and batches).
#include "pens/ConteoStockCarne.h"
#include "pens/ExistenciaCorral.h"
#include "pens/RodeoData.h"

#include "feeding_plan/Distribucion.h"
#include "feeding_plan/Escenarios.h"

#include "core/db/Connection.h"

#include "SampleDb.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vf;

bench::SampleCopy& sample()
{
    static bench::SampleCopy s(QStringLiteral("pens.db"));
    return s;
}

void BM_ConteoStockCarne(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    for (auto _ : state)
        pens::recontarRodeos(c);
}
BENCHMARK(BM_ConteoStockCarne)->Unit(benchmark::kMillisecond);

void BM_EngordeDiarioFirstRun(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    const QDate day = sample().lastDay.addDays(30);
    for (auto _ : state) {
        // Each run advances the same lines: the outer transaction undoes it.
        db::Transaction t(c);
        benchmark::DoNotOptimize(pens::avanzarEngorde(c, day));
        t.rollback();
    }
}
BENCHMARK(BM_EngordeDiarioFirstRun)->Unit(benchmark::kMillisecond);

void BM_EngordeDiarioNoChange(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    const QDate day = sample().lastDay.addDays(1);
    pens::avanzarEngorde(c, day);
    for (auto _ : state)
        benchmark::DoNotOptimize(pens::avanzarEngorde(c, day));
}
BENCHMARK(BM_EngordeDiarioNoChange)->Unit(benchmark::kMillisecond);

void BM_PenScreenLoad(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    for (auto _ : state) {
        const auto pensList = pens::Cargar_Datos(c);
        const QString pen = pensList.empty() ? QStringLiteral("1") : pensList.front().id;
        const auto combos = pens::Cargar_Categorias(c);
        const auto scen = feeding_plan::Cargar_Escenarios(c, pen);
        const auto recipes = feeding_plan::Cargar_Recetas(c);
        const auto lines = feeding_plan::Cargar_Distribucion(c, pen, scen, recipes, QStringLiteral("250"));
        const auto batches = pens::Cargar_Existencia_Corral(c, pen, sample().lastDay);
        benchmark::DoNotOptimize(combos);
        benchmark::DoNotOptimize(lines);
        benchmark::DoNotOptimize(batches);
    }
}
BENCHMARK(BM_PenScreenLoad)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
