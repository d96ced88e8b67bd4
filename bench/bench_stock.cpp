// Comprobar_Stock of one feed on the large sample feedlot (five years of vouchers and about a
// million mixer loads): without a bound, up to a date, and with its purchase layers reconciled
// (in a transaction rolled back after each run, so every run finds the same layers).
#include "core/db/Connection.h"
#include "core/schema/SampleFeedlot.h"
#include "stock/ComprobarStock.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vf;

const QString kKey = QStringLiteral("12345678");

db::Connection& sampleDb()
{
    static std::unique_ptr<db::Connection> c = [] {
        db::OpenOptions o;
        o.key = kKey;
        return db::Connection::open(sample::cachedSampleFile(sample::SampleOptions {}, kKey), o);
    }();
    return *c;
}

stock::StockOptions options(bool fifo)
{
    stock::StockOptions o;
    o.usarFifo = fifo;
    o.today = QDate(2025, 1, 1);
    o.hooks.guardarPrecio = [](db::Connection& c, qint64 feed, double price, const QDate& d) {
        c.execute(QStringLiteral("update precio_x_Alimento set vigente = 0 where id_ali = ?"), { feed });
        c.insertRow(QStringLiteral("precio_x_Alimento"), { feed, d, 3, price, true });
    };
    return o;
}

void BM_ComprobarStockFeed(benchmark::State& state)
{
    auto& c = sampleDb();
    stock::StockRequest r;
    r.idAlimento = 5;
    if (state.range(0))
        r.fechaHasta = QDate(2024, 7, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(stock::Comprobar_Stock(c, r, options(false)).stock);
}
BENCHMARK(BM_ComprobarStockFeed)->Arg(0)->Arg(1)->ArgName("bounded")->Unit(benchmark::kMillisecond);

void BM_ComprobarStockFeedFifo(benchmark::State& state)
{
    auto& c = sampleDb();
    stock::StockRequest r;
    r.idAlimento = 5;
    for (auto _ : state) {
        db::Transaction tx(c);
        benchmark::DoNotOptimize(stock::Comprobar_Stock(c, r, options(true)).stock);
    }
}
BENCHMARK(BM_ComprobarStockFeedFifo)->Unit(benchmark::kMillisecond);

void BM_ComprobarStockMix(benchmark::State& state)
{
    auto& c = sampleDb();
    const qint64 mix = c.scalar(QStringLiteral("select min(id) from alimentos where mezcla <> 0")).toInt();
    stock::StockRequest r;
    r.idMezcla = mix;
    for (auto _ : state)
        benchmark::DoNotOptimize(stock::Comprobar_Stock(c, r, options(false)).stock);
}
BENCHMARK(BM_ComprobarStockMix)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
