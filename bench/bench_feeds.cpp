// Feeds on the large sample feedlot: the feed screen's load with every feed's stock, the
// concentrate list with prices and stock, and a save of every feed at once.
#include "feeds/Alimentos.h"
#include "feeds/Concentrados.h"

#include "stock/ComprobarStock.h"

#include "core/db/Connection.h"

#include "SampleDb.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vf;

bench::SampleCopy& sample()
{
    static bench::SampleCopy s(QStringLiteral("feeds.db"));
    return s;
}

void BM_FeedScreenLoad(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    stock::StockOptions o;
    const auto stockDe = [&o](db::Connection& cc, qint64 id) { return stock::stockAlimento(cc, id, o); };
    for (auto _ : state)
        benchmark::DoNotOptimize(feeds::Cargar_Alimentos(c, sample().lastDay, stockDe));
}
BENCHMARK(BM_FeedScreenLoad)->Unit(benchmark::kMillisecond);

void BM_ConcentrateList(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    stock::StockOptions o;
    for (auto _ : state) {
        const db::Recordset rs
            = c.query(QStringLiteral("select id, adicionado, mezcla from alimentos where concentrado = true "
                                     "order by descripcion"));
        for (const auto& r : rs.rows()) {
            benchmark::DoNotOptimize(stock::stockConcentrado(c, r[0].toInt(), r[2].toBool(), o));
            benchmark::DoNotOptimize(feeds::Buscar_Det(c, r[0].toInt(), r[1].toDouble()));
        }
    }
}
BENCHMARK(BM_ConcentrateList)->Unit(benchmark::kMillisecond);

void BM_SaveAllFeeds(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    const auto cargados = feeds::Cargar_Alimentos(c, sample().lastDay, {});
    std::vector<feeds::AlimentoEditado> filas;
    for (const auto& a : cargados) {
        feeds::AlimentoEditado e;
        e.id = a.id;
        e.descripcion = a.descripcion;
        e.ms = a.ms == 0 && a.id != 1 ? 0.5 : a.ms;
        e.nutrientes = a.nutrientes;
        e.consumo = a.consumo;
        e.rigurosidad = a.rigurosidad;
        e.precio = a.precio;
        e.precioCambiado = true;
        filas.push_back(e);
    }
    for (auto _ : state) {
        c.begin(); // each run leaves the sample as it was
        benchmark::DoNotOptimize(feeds::Guardar_Alimentos(c, filas, sample().lastDay));
        c.rollback();
    }
}
BENCHMARK(BM_SaveAllFeeds)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
