// Report grid model: filling and populating 20,000 records of 12 columns grouped by two.
#include "core/grid/GridModel.h"
#include "core/ui/grid/GridPrinter.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPdfWriter>

#include <QDate>
#include <QString>

#include <benchmark/benchmark.h>

using namespace vf::grid;

namespace {

constexpr int kRecords = 20000;
constexpr int kColumns = 12;

void columns(GridModel& g)
{
    for (int c = 0; c < kColumns; ++c)
        g.addColumn(c, QString("Columna %1").arg(c), c == 3 ? 0 : 50);
}

// Values go in by position, so the four fixed ones and the loop from 4 must together give kColumns
// values. Record 100 gets "Corral 3", 10 February 2024, "Actividad 2", and in column 4 the number
// 133.33 with the text "400".
void fill(Record& r, int i)
{
    r.add(i);
    r.add(QString("Corral %1").arg(i % 97));
    r.add(QDate(2024, 1, 1).addDays(i % 60));
    r.add(QString("Actividad %1").arg(i % 7)); // hidden grouping column
    for (int c = 4; c < kColumns; ++c)
        r.add(double(i * c) / 3.0, QString::number(i * c));
}

// The caller owns the result, which is not yet populated. Seven activities and 60 dates share no
// factor, so 20,000 records give all 420 pairs of group keys.
GridModel* filled()
{
    auto* g = new GridModel;
    columns(*g);
    for (int i = 0; i < kRecords; ++i)
        fill(g->addRecord(), i);
    g->addGroupColumn(3);
    g->addGroupColumn(2);
    return g;
}

} // namespace

// A full rebuild: sort by both group keys and build group and record rows.
static void BM_PopulateGroupedFull(benchmark::State& state)
{
    std::unique_ptr<GridModel> g(filled());
    for (auto _ : state) {
        // Grouping is set again on every pass, because from the second one on populate() would
        // otherwise be called with nothing changed.
        g->clearGroupOrder();
        g->addGroupColumn(3);
        g->addGroupColumn(2);
        g->populate();
        benchmark::DoNotOptimize(g->rowCount());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_PopulateGroupedFull)->Unit(benchmark::kMillisecond);

// What the listings do: add a record and populate, reading the rows now and then.
static void BM_PopulateAfterEveryRecord(benchmark::State& state)
{
    const int readEvery = int(state.range(0));
    for (auto _ : state) {
        GridModel g;
        columns(g);
        g.addGroupColumn(3);
        g.addGroupColumn(2);
        for (int i = 0; i < kRecords; ++i) {
            fill(g.addRecord(), i);
            g.populate();
            // With 1 the rows are read after each record, with 100 at records 0, 100, 200 and so
            // on; with kRecords just at record 0, leaving the rest to the read after the loop.
            if (i % readEvery == 0)
                benchmark::DoNotOptimize(g.rowCount());
        }
        benchmark::DoNotOptimize(g.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_PopulateAfterEveryRecord)->Arg(1)->Arg(100)->Arg(kRecords)->Unit(benchmark::kMillisecond);

// A header click on a grouped grid: re-sort by one column.
static void BM_SortGrouped(benchmark::State& state)
{
    std::unique_ptr<GridModel> g(filled());
    // The first build is done here, outside the timed loop.
    g->populate();
    g->rowCount();
    for (auto _ : state) {
        g->sortByUser(5);
        benchmark::DoNotOptimize(g->rowCount());
    }
}
BENCHMARK(BM_SortGrouped)->Unit(benchmark::kMillisecond);

// Printing 2,000 grouped rows to PDF.
static void BM_Print2000RowsToPdf(benchmark::State& state)
{
    GridModel g;
    columns(g);
    for (int i = 0; i < 2000; ++i)
        fill(g.addRecord(), i);
    g.addGroupColumn(3);
    g.populate();
    for (auto _ : state) {
        // Declared before the writer so that it outlives it; writing to memory keeps the disk out
        // of the time.
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&out);
        PrintOptions o;
        o.header = QStringLiteral("Listado");
        benchmark::DoNotOptimize(renderGrid(g, &pdf, o));
    }
}
BENCHMARK(BM_Print2000RowsToPdf)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Qt reads this when the application object is built, so it must be set first; painting text
    // then needs that object before a benchmark runs.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
