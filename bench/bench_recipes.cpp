// Recipes on the large sample feedlot (30 recipes of 4 to 8 lines, concentrates of 3 to 6
// feeds, one version each): the recipe screen's load (the tree with its costs and the first
// recipe's grid), the history list over six months and a save with the bunk update on.
#include "recipes/ArbolRecetas.h"
#include "recipes/GrillaReceta.h"
#include "recipes/GuardarReceta.h"
#include "recipes/HistorialRecetas.h"

#include "core/db/Connection.h"

#include "SampleDb.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vf;

bench::SampleCopy& sample()
{
    static bench::SampleCopy s(QStringLiteral("recipes.db"));
    return s;
}

void BM_RecipeScreenLoad(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    for (auto _ : state) {
        const recipes::ListaRecetas l = recipes::Cargar_Recetas(c);
        const recipes::RecetaArbol& r = l.recetas.front();
        benchmark::DoNotOptimize(recipes::Buscar_Det(c, r.id, r.calculaKgtc, r.nominal));
    }
}
BENCHMARK(BM_RecipeScreenLoad)->Unit(benchmark::kMillisecond);

void BM_HistoryListSixMonths(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    // Six months around the day the newest versions were replaced: their recipes' date.
    const QDate dia = c.scalar(QStringLiteral("select min(d.fecha) from dietas d where exists "
                                              "(select 1 from H_dietas h where h.id_dieta = d.id_dieta)"))
                          .toDate();
    const QDate desde = dia.addMonths(-3), hasta = dia.addMonths(3);
    size_t n = 0;
    for (auto _ : state)
        n = recipes::Cargar_H_Recetas(c, desde, hasta).versiones.size();
    state.counters["versions"] = double(n);
}
BENCHMARK(BM_HistoryListSixMonths)->Unit(benchmark::kMillisecond);

void BM_SaveWithBunkUpdate(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    // The recipe that most planned trips use.
    const qint64 id = c.queryNative(QStringLiteral("SELECT receta FROM viajes GROUP BY receta ORDER BY COUNT(*) DESC "
                                                   "LIMIT 1"))
                          .at(0, 0)
                          .toInt();
    const std::optional<recipes::CabeceraReceta> cab = recipes::Leer_Receta(c, id);
    const recipes::DetalleReceta d = recipes::Buscar_Det(c, id, cab->calculaKgtc, cab->nominal);
    const recipes::RecetaAGuardar r
        = recipes::Receta_De_Grilla(d.grilla, cab->descripcion, cab->calculaKgtc, cab->nominal);
    for (auto _ : state) {
        // Each save adds a version: the outer transaction undoes it.
        db::Transaction t(c);
        benchmark::DoNotOptimize(recipes::Guardar_Receta(c, false, id, r, sample().lastDay, true));
        state.PauseTiming();
        t.rollback();
        state.ResumeTiming();
    }
    state.counters["readings"] = double(c.queryNative(QStringLiteral("SELECT COUNT(*) FROM lectura_comederos l WHERE "
                                                                     "EXISTS (SELECT 1 FROM viajes v JOIN "
                                                                     "viajes_descarga d ON d.id_via = v.id WHERE "
                                                                     "v.receta = ? AND v.escenario = l.escenario AND "
                                                                     "d.id_corral = l.id_cor)"),
                                             { id })
                                            .at(0, 0)
                                            .toInt());
}
BENCHMARK(BM_SaveWithBunkUpdate)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
