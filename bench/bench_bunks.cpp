// Bunk readings on the large sample feedlot (200 pens, five years of readings): the window's
// load with the real readings of 7 and 30 days, one pen's feeding curve of 30 days, a view
// switch and "Actualizar KGMS" over every pen; the leftovers window's load and the operators'
// bonus of one operator over 30 days and over a year.
#include "bunks/Bonificacion.h"
#include "bunks/LecturaComederos.h"
#include "bunks/LecturaReal.h"
#include "bunks/Sobrantes.h"

#include "core/db/Connection.h"

#include "SampleDb.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace vf;
using namespace vf::bunks;

bench::SampleCopy& sample()
{
    static bench::SampleCopy s(QStringLiteral("bunks.db"));
    return s;
}

qint64 escenario()
{
    return sample().conn->scalar(QStringLiteral("select min(escenario) from lectura_comederos")).toInt();
}

VentanaLectura ventana(int dias)
{
    const QDate d = sample().lastDay;
    return { d, { 0, 1 }, d, { 23, 59 }, dias };
}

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
        conLectura = size_t(std::count_if(filas.begin(), filas.end(), [](const FilaComedero& f) { return f.hayReal; }));
        benchmark::DoNotOptimize(filas.data());
    }
    state.counters["pens_with_reading"] = double(conLectura);
}
BENCHMARK(BM_CargarComederos)->Arg(7)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_CurvaAlimentacion30(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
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
        u = u == Unidad::MateriaSeca ? Unidad::TalCual : Unidad::MateriaSeca;
        for (FilaComedero& f : filas)
            Convertir(f, u);
    }
}
BENCHMARK(BM_CambioUnidad)->Unit(benchmark::kMicrosecond);

void BM_ActualizarKGMS(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    const std::vector<FilaComedero> cargadas = cargar(1, Unidad::TalCual);
    for (auto _ : state) {
        std::vector<FilaComedero> filas = cargadas;
        // Each run writes the same rows: the outer transaction undoes it.
        db::Transaction t(c);
        benchmark::DoNotOptimize(Actualizar_KGMS(c, filas, Unidad::TalCual));
        t.rollback();
    }
}
BENCHMARK(BM_ActualizarKGMS)->Unit(benchmark::kMillisecond);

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
    static const qint64 operario
        = c.scalar(QStringLiteral("select top 1 operario from lectura_descarga group by operario "
                                  "order by count(*) desc"))
              .toInt();
    const QDate hasta = sample().lastDay;
    const QDate desde = hasta.addDays(-int(state.range(0)) + 1);
    qint64 lecturas = 0;
    for (auto _ : state) {
        const Bonificacion b = Calcular_Bonificacion(c, operario, desde, hasta, LimitesBonificacion {});
        lecturas = b.cargas.total() + b.descargas.total();
    }
    state.counters["lecturas"] = double(lecturas);
}
BENCHMARK(BM_Bonificacion)->Arg(30)->Arg(365)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
