// The feed exit on the large sample feedlot (200 pens, 2,000 batches, 75 feeds): the recipe
// list with every recipe, the snapshot of five trips of ten pens, and their save as manual
// readings with the snapshot. Each write runs in a transaction rolled back after it.
#include "feed_exit/ComponerViaje.h"
#include "feed_exit/GrabarEgresos.h"
#include "feed_exit/GuardarPrescripciones.h"
#include "feed_exit/RecetaEgreso.h"
#include "feed_exit/RodeoEgreso.h"

#include "core/db/Connection.h"

#include "SampleDb.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vf;
using namespace vf::feed_exit;

bench::SampleCopy& sample()
{
    static bench::SampleCopy s(QStringLiteral("feed_exit.db"));
    return s;
}

// Five trips of the first recipe, each over ten pens at 12 kg a head.
const ViajesEgreso& viajes()
{
    static const ViajesEgreso v = [] {
        db::Connection& c = *sample().conn;
        static const ListaRecetasEgreso recetas = Cargar_Recetas(c);
        const std::vector<RodeoEgreso> rodeos = Cargar_Rodeo(c, 0);
        ViajesEgreso out;
        std::size_t p = 0;
        for (int t = 0; t < 5; ++t) {
            Eleccion e;
            e.receta = &recetas.recetas.front();
            e.fecha = sample().lastDay;
            e.hora = QStringLiteral("08:00");
            for (int i = 0; i < 10 && p < rodeos.size(); ++i, ++p) {
                const RodeoEgreso& r = rodeos[p];
                const KilosRodeo k = Kilos_Por_Cabeza(r.cabezas, 12);
                e.rodeos.push_back({ r.id, r.descripcion, k.kgCab, k.kgTotal, r.orden, r.cabezas, r.categoria,
                    r.actividad, r.corral });
            }
            out.push_back(Componer_Viaje(e).value());
        }
        return out;
    }();
    return v;
}

void BM_RecipeList(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    std::size_t n = 0;
    for (auto _ : state)
        n = Cargar_Recetas(c).recetas.size();
    state.counters["recipes"] = double(n);
}
BENCHMARK(BM_RecipeList)->Unit(benchmark::kMillisecond);

void BM_Snapshot(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    const ViajesEgreso& v = viajes();
    const QDateTime ahora(sample().lastDay, QTime(9, 0));
    for (auto _ : state) {
        db::Transaction t(c);
        double leche = 0;
        benchmark::DoNotOptimize(Guardar_Prescripciones(c, v, ahora, leche).isOk());
    }
}
BENCHMARK(BM_Snapshot)->Unit(benchmark::kMillisecond);

void BM_SaveFiveManualTrips(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    const ViajesEgreso& v = viajes();
    const QDateTime ahora(sample().lastDay, QTime(9, 0));
    for (auto _ : state) {
        db::Transaction t(c);
        double leche = 0;
        const Result<Grabado> g = Grabar_Egresos(c, v, std::nullopt, ahora, leche);
        if (!g)
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveFiveManualTrips)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
