// Re-categorisation on the large sample feedlot: loading every batch line with its names,
// and recording a change on a hundred lines (rolled back, so the sample stays as it is).
#include "pens/CambioCategoria.h"

#include "core/db/Connection.h"
#include "core/schema/SampleFeedlot.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vf;

db::Connection& sampleDb()
{
    static std::unique_ptr<db::Connection> c = [] {
        sample::SampleOptions o;
        o.adminNick = QStringLiteral("root");
        o.adminPassword = QStringLiteral("clave");
        db::OpenOptions oo;
        oo.key = QStringLiteral("12345678");
        return db::Connection::open(sample::cachedSampleFile(o, oo.key), oo);
    }();
    return *c;
}

void BM_RecatLoad(benchmark::State& state)
{
    db::Connection& c = sampleDb();
    for (auto _ : state) {
        auto rows = pens::cargarCambioCategoria(c);
        benchmark::DoNotOptimize(rows.data());
        state.counters["lines"] = double(rows.size());
    }
}
BENCHMARK(BM_RecatLoad)->Unit(benchmark::kMillisecond);

void BM_RecatSaveHundredLines(benchmark::State& state)
{
    db::Connection& c = sampleDb();
    auto rows = pens::cargarCambioCategoria(c);
    const auto names = pens::nombresCategoria(c);
    const qint64 cat = names.empty() ? 1 : pens::Buscar_Categoria(c, names.front()).value_or(1);
    for (size_t i = 0; i < rows.size() && i < 100; ++i)
        rows[i].idCatNew = cat;
    for (auto _ : state) {
        db::Transaction outer(c);
        benchmark::DoNotOptimize(pens::grabarCambioCategoria(c, rows, QDate(2024, 12, 31), QStringLiteral("bench")));
        outer.rollback();
    }
}
BENCHMARK(BM_RecatSaveHundredLines)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
