// The schema check on a current large database (its probes prepare and fetch no rows), the
// creation of a new database, and the sample generator on a small scale.
#include "core/db/Connection.h"
#include "core/schema/BaseSchema.h"
#include "core/schema/ComprobarTablas.h"
#include "core/schema/SampleFeedlot.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace vf;

// The cached sample is requested with this key and then opened with it through options(), so both
// uses must agree.
const QString kKey = QStringLiteral("12345678");

db::OpenOptions options()
{
    db::OpenOptions o;
    o.key = kKey;
    return o;
}

void BM_ComprobarTablasOnLargeSample(benchmark::State& state)
{
    // The path and the connection are obtained before the loop, so their cost stays out of the
    // timing.
    const QString path = sample::cachedSampleFile(sample::SampleOptions {}, kKey);
    auto c = db::Connection::open(path, options());
    for (auto _ : state) {
        const schema::CheckResult r = schema::Comprobar_Tablas(*c);
        // A failed check marks the benchmark as failed with the check's own description, and the
        // loop ends after this pass.
        if (!r)
            state.SkipWithError(r.outcome.error().description.toUtf8().constData());
    }
}
BENCHMARK(BM_ComprobarTablasOnLargeSample)->Unit(benchmark::kMillisecond);

void BM_CreateNewDatabase(benchmark::State& state)
{
    int n = 0;
    QTemporaryDir dir;
    for (auto _ : state) {
        // The counter gives each pass a fresh file (nueva0.db, then nueva1.db); c is destroyed
        // within the pass, so that is timed too.
        auto c = schema::createNewDatabase(dir.filePath(QStringLiteral("nueva%1.db").arg(n++)), options());
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_CreateNewDatabase)->Unit(benchmark::kMillisecond);

void BM_GenerateSmallSample(benchmark::State& state)
{
    int n = 0;
    QTemporaryDir dir;
    for (auto _ : state) {
        // Creating the empty database is left out of the timing; filling it and destroying c are
        // counted.
        state.PauseTiming();
        auto c = schema::createNewDatabase(dir.filePath(QStringLiteral("muestra%1.db").arg(n++)), options());
        state.ResumeTiming();
        sample::generateSampleFeedlot(*c, sample::smallSample());
    }
}
BENCHMARK(BM_GenerateSmallSample)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
