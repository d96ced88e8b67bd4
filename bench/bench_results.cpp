// The result per batch on the large sample feedlot: the report of a tropa bought within the last
// year, up to today (the final herd from the pens) and up to a past date (rebuilt from the
// notes, the category changes and the weighings), and the tropa list.
#include "results/CargarDatos.h"

#include "core/db/Connection.h"
#include "core/db/OleDate.h"

#include "SampleDb.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vf;

bench::SampleCopy& sample()
{
    static bench::SampleCopy s(QStringLiteral("results.db"));
    return s;
}

// A tropa bought about half a year before the last day.
QString tropa()
{
    static const QString t = sample()
                                 .conn
                                 ->scalar(QStringLiteral("select top 1 d.N_tropa from Detalle_Rem_Carne d "
                                                         "inner join Remitos_Carne r on r.ID = d.Id_Mov "
                                                         "where r.Ingreso = true and r.Camb_Cor = false "
                                                         "and r.Fec_Ing < ? order by r.Fec_Ing desc"),
                                     { db::toOle(sample().lastDay.addDays(-180)) })
                                 .toString();
    return t;
}

void cargar(benchmark::State& state, const QDate& hasta)
{
    db::Connection& c = *sample().conn;
    const QDate hoy = sample().lastDay.addDays(1);
    const QString t = tropa();
    size_t filas = 0;
    for (auto _ : state) {
        const results::ReporteTropa r = results::Cargar_Datos(c, t, hasta, hoy);
        if (!r.outcome.isOk())
            state.SkipWithError("the report was refused");
        filas = r.filas.size();
        benchmark::DoNotOptimize(filas);
    }
    state.counters["rows"] = double(filas);
}

void BM_CargarDatosHoy(benchmark::State& state)
{
    cargar(state, sample().lastDay.addDays(1));
}
BENCHMARK(BM_CargarDatosHoy)->Unit(benchmark::kMillisecond);

void BM_CargarDatosPasado(benchmark::State& state)
{
    cargar(state, sample().lastDay.addDays(-30));
}
BENCHMARK(BM_CargarDatosPasado)->Unit(benchmark::kMillisecond);

void BM_CargarTropas(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    size_t n = 0;
    for (auto _ : state) {
        n = results::Cargar_Tropas(c).size();
        benchmark::DoNotOptimize(n);
    }
    state.counters["tropas"] = double(n);
}
BENCHMARK(BM_CargarTropas)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
