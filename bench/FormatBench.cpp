/*
 * Times single calls of Format on a number and on a date, and of CDbl on a text. The patterns and
 * the fixed inputs are built before each timed loop, so their cost stays out of the figures.
 */
#include "core/format/VbFormat.h"

#include <benchmark/benchmark.h>

#include <QDate>

using namespace vf::fmt;

// Format runs once per grid cell: these measure one call with a cached pattern.
static void BM_FormatThousands(benchmark::State& state)
{
    double v = 1234567.891;
    const QString pattern = QStringLiteral("#,##0.00");
    for (auto _ : state) {
        benchmark::DoNotOptimize(Format(v, pattern));
        // The number changes at each pass, 1234567.891 and then 1234569.141, so no two
        // neighbouring calls format the same value.
        v += 1.25;
    }
}
BENCHMARK(BM_FormatThousands);

static void BM_FormatDate(benchmark::State& state)
{
    const QVariant d = QDate(2025, 3, 7);
    const QString pattern = QStringLiteral("dd/mm/yyyy");
    for (auto _ : state)
        benchmark::DoNotOptimize(Format(d, pattern));
}
BENCHMARK(BM_FormatDate);

static void BM_CDbl(benchmark::State& state)
{
    const QVariant text = QStringLiteral("1.234.567,89");
    for (auto _ : state)
        benchmark::DoNotOptimize(CDbl(text));
}
BENCHMARK(BM_CDbl);

BENCHMARK_MAIN();
