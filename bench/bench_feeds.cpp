// Feeds on the large sample feedlot with its own settings (purchase layers on): the feed
// screen's load with every feed's stock (its first open after start and a later one), the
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

// The screen's stock: Comprobar_Stock per feed with the sample's settings (layers on), from the
// file's running totals or, to compare, summed from the first day (as before the totals).
feeds::StockAlimento stockWith(const stock::StockOptions& o, bool desdeElPrimerDia = false)
{
    return [o, desdeElPrimerDia](db::Connection& cc, qint64 id) {
        stock::StockRequest r;
        r.idAlimento = id;
        r.desdeElPrimerDia = desdeElPrimerDia;
        return stock::Comprobar_Stock_Informando(cc, r, o).stock;
    };
}

// The first open after start: a new connection (empty page cache, nothing prepared) and the
// layers every feed's consumption since the sample was written uses up, rolled back after.
// Target: flat within 1.5x from 1 to 10 years (VF_SAMPLE_YEARS=1 and 10); Arg 1 sums from the
// first day instead of the running totals.
void BM_FeedScreenFirstOpen(benchmark::State& state)
{
    static bench::SampleCopy first(QStringLiteral("feeds-first.db"));
    static const stock::StockOptions o = [] {
        const stock::StockOptions read = first.stockOptions();
        first.conn.reset(); // each run opens its own
        return read;
    }();
    for (auto _ : state) {
        state.PauseTiming();
        db::OpenOptions oo;
        oo.key = bench::kSampleKey;
        auto c = db::Connection::open(first.path, oo);
        state.ResumeTiming();
        {
            db::Transaction tx(*c);
            benchmark::DoNotOptimize(feeds::Cargar_Alimentos(*c, first.lastDay, stockWith(o, state.range(0) != 0)));
            state.PauseTiming();
        }
        c.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FeedScreenFirstOpen)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("from_first_day")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Every later open: the layers were reconciled by an earlier one. Target: flat within 1.5x from 1
// to 10 years; Arg 1 sums from the first day.
void BM_FeedScreenLoad(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    const auto stockDe = stockWith(sample().stockOptions(), state.range(0) != 0);
    feeds::Cargar_Alimentos(c, sample().lastDay, stockDe);
    for (auto _ : state)
        benchmark::DoNotOptimize(feeds::Cargar_Alimentos(c, sample().lastDay, stockDe));
}
BENCHMARK(BM_FeedScreenLoad)->Arg(0)->Arg(1)->ArgName("from_first_day")->Unit(benchmark::kMillisecond);

void BM_ConcentrateList(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    const stock::StockOptions o = sample().stockOptions();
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
