// The result per batch on the large sample feedlot: the report of a tropa bought within the last
// year, up to today (the final herd from the pens) and up to a past date (rebuilt from the
// notes, the category changes and the weighings), and the tropa list; the whole report of the
// largest tropa bought in the last year, its feed consumption alone, and the boarding days of a
// 300-day period.
#include "results/CargaTropa.h"
#include "results/CargarDatos.h"
#include "results/ConsumoTropa.h"
#include "results/SalidasTropa.h"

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

void cargar(benchmark::State& state, const QString& t, const QDate& hasta)
{
    db::Connection& c = *sample().conn;
    const QDate hoy = sample().lastDay.addDays(1);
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
    cargar(state, tropa(), sample().lastDay.addDays(1));
}
BENCHMARK(BM_CargarDatosHoy)->Unit(benchmark::kMillisecond);

void BM_CargarDatosPasado(benchmark::State& state)
{
    cargar(state, tropa(), sample().lastDay.addDays(-30));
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

// The tropa with the most heads bought in the last year.
QString mayorTropa()
{
    static const QString t = sample()
                                 .conn
                                 ->scalar(QStringLiteral("select top 1 d.N_tropa from Detalle_Rem_Carne d "
                                                         "inner join Remitos_Carne r on r.ID = d.Id_Mov "
                                                         "where r.Ingreso = true and r.Camb_Cor = false "
                                                         "and r.Fec_Ing >= ? group by d.N_tropa "
                                                         "order by sum(d.Cabezas) desc, d.N_tropa"),
                                     { db::toOle(sample().lastDay.addDays(-365)) })
                                 .toString();
    return t;
}

QDate primeraNota(const QString& t)
{
    return sample()
        .conn
        ->scalar(QStringLiteral("select min(r.Fec_Ing) from Remitos_Carne r inner join Detalle_Rem_Carne d "
                                "on d.Id_Mov = r.ID where d.N_tropa = ?"),
            { t })
        .toDate();
}

void BM_CargarDatosMayorTropa(benchmark::State& state)
{
    cargar(state, mayorTropa(), sample().lastDay.addDays(1));
}
BENCHMARK(BM_CargarDatosMayorTropa)->Unit(benchmark::kMillisecond);

void BM_ConsumoMayorTropa(benchmark::State& state)
{
    const QString t = mayorTropa();
    const QDate hoy = sample().lastDay.addDays(1);
    results::ReporteTropa r;
    results::CargaTropa carga { *sample().conn, t, primeraNota(t).addDays(-1), hoy, hoy, r };
    double kilos = 0;
    for (auto _ : state) {
        kilos = 0;
        for (const results::ConsumoReceta& rc : results::Consumo_Recetas(carga))
            kilos += rc.kgVerdes;
        benchmark::DoNotOptimize(kilos);
    }
    state.counters["kg"] = kilos;
}
BENCHMARK(BM_ConsumoMayorTropa)->Unit(benchmark::kMillisecond);

// A tropa bought about 400 days before the last day, over the 300 days from its first note.
void BM_HoteleriaTrescientosDias(benchmark::State& state)
{
    static const QString t = sample()
                                 .conn
                                 ->scalar(QStringLiteral("select top 1 d.N_tropa from Detalle_Rem_Carne d "
                                                         "inner join Remitos_Carne r on r.ID = d.Id_Mov "
                                                         "where r.Ingreso = true and r.Camb_Cor = false "
                                                         "and r.Fec_Ing < ? order by r.Fec_Ing desc"),
                                     { db::toOle(sample().lastDay.addDays(-400)) })
                                 .toString();
    const QDate desde = primeraNota(t).addDays(-1);
    results::ReporteTropa r;
    results::CargaTropa carga { *sample().conn, t, desde, desde.addDays(301), sample().lastDay.addDays(1), r };
    size_t dias = 0;
    for (auto _ : state) {
        dias = results::Dias_Hotel(carga).size();
        benchmark::DoNotOptimize(dias);
    }
    state.counters["days"] = double(dias);
}
BENCHMARK(BM_HoteleriaTrescientosDias)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
