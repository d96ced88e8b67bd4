// The trip planner on the large sample feedlot (200 pens, its planned trips): the first load
// with every trip listed, the composition lists' reload, one save of a trip with 20 pens, and the
// yard's two sheets of every planned trip.
#include "trips/Composicion.h"
#include "trips/GrabarViajes.h"
#include "trips/PlanillasViajes.h"
#include "trips/ViajesGuardados.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"

#include "SampleDb.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vf;

bench::SampleCopy& sample()
{
    static bench::SampleCopy s(QStringLiteral("trips.db"));
    return s;
}

void BM_SavedTripsFirstLoad(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    grid::GridModel report;
    int viajes = 0;
    for (auto _ : state) {
        const trips::CargaViajes r = trips::Cargar_Viajes_Guardados(c, {}, report);
        viajes = r.viajes;
        benchmark::DoNotOptimize(r.total);
    }
    state.counters["trips"] = viajes;
}
BENCHMARK(BM_SavedTripsFirstLoad)->Unit(benchmark::kMillisecond);

void BM_CompositionListsReload(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    for (auto _ : state) {
        trips::Composicion comp;
        benchmark::DoNotOptimize(comp.cargarListas(c));
    }
}
BENCHMARK(BM_CompositionListsReload)->Unit(benchmark::kMillisecond);

void BM_SaveTripWith20Pens(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    trips::Composicion comp;
    comp.cargarListas(c);
    comp.elegirReceta(comp.recetas.front().id);
    comp.elegirEscenario(1, trips::Buscar_Escena(c, 1));
    for (int i = 0; i < 20; ++i)
        comp.ponerPorcentaje(i, 50.0);
    const trips::DatosViaje datos { sample().lastDay, QTime(9, 0), QStringLiteral("1"), comp.calcular().totalTexto() };
    const trips::ViajeCompuesto viaje = comp.componer(datos).value();
    for (auto _ : state) {
        // Each run adds the same trip: the outer transaction undoes it.
        db::Transaction t(c);
        benchmark::DoNotOptimize(trips::Grabar_Viajes(c, { viaje }));
        t.rollback();
    }
}
BENCHMARK(BM_SaveTripWith20Pens)->Unit(benchmark::kMillisecond);

void BM_TripAndPenSheets(benchmark::State& state)
{
    grid::GridModel report, via, rod;
    trips::Cargar_Viajes_Guardados(*sample().conn, {}, report);
    for (auto _ : state) {
        trips::Imprimir_Planilla(report, via);
        trips::Imprimir_Planilla_Rodeos(via, rod);
        benchmark::DoNotOptimize(rod.recordCount());
    }
    state.counters["trips"] = via.recordCount();
    state.counters["pens"] = rod.recordCount();
}
BENCHMARK(BM_TripAndPenSheets)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
