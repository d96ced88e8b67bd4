// The cattle on hand per owner on the large sample feedlot: the load over the last year with
// its grouping and final rows, for every owner and for the owner with the most lines, and a
// regrouping by owner with its final-rows pass.
#include "results/Existencias.h"
#include "results/GrillaExistencias.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"

#include "SampleDb.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace vf;

bench::SampleCopy& sample()
{
    static bench::SampleCopy s(QStringLiteral("existencias.db"));
    return s;
}

QString mayorHotelero()
{
    return sample()
        .conn
        ->scalar(QStringLiteral("select top 1 Hotelero from Detalle_Rem_Carne where Hotelero <> '' "
                                "group by Hotelero order by count(*) desc"))
        .toString();
}

// "Cargar" and the final-rows pass: the load's two queries, the grid grouped and its final rows.
void cargarConFinales(grid::GridModel& m, const QString& hotelero, size_t& filas)
{
    const QDate hasta = sample().lastDay;
    const auto r = results::Cargar_Existencias(
        *sample().conn, hasta.addYears(-1).addDays(1), hasta, hotelero, QStringLiteral("85,5"));
    results::llenarExistencias(m, r.value());
    results::agruparExistencias(m);
    results::Agregar_Existencias_Finales(m, hasta);
    filas = size_t(m.recordCount());
}

void BM_LoadLastYear(benchmark::State& state)
{
    const QString hotelero = state.range(0) ? mayorHotelero() : QString();
    size_t filas = 0;
    for (auto _ : state) {
        grid::GridModel m;
        cargarConFinales(m, hotelero, filas);
    }
    state.counters["records"] = double(filas);
}
BENCHMARK(BM_LoadLastYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Grouped by owner as well: the old final rows removed and the new ones added.
void BM_RegroupByOwner(benchmark::State& state)
{
    grid::GridModel m;
    size_t filas = 0;
    cargarConFinales(m, QString(), filas);
    bool porHotelero = false;
    for (auto _ : state) {
        results::quitarExistenciasFinales(m);
        porHotelero = !porHotelero;
        if (porHotelero)
            m.addGroupColumn(results::ItemHotelero);
        else
            m.removeGroupColumn(results::ItemHotelero);
        results::Agregar_Existencias_Finales(m, sample().lastDay);
    }
    state.counters["records"] = double(m.recordCount());
}
BENCHMARK(BM_RegroupByOwner)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
