// Feeding reports on the large sample feedlot (200 pens, five years of daily trips): the
// consumption window's herd and operator lists, its load for 200 herds over 30 days and for 10
// herds over a year; the feeding-times load of one herd over a year and the window's redraw.
#include "bunks/CargarConsumo.h"
#include "bunks/CargarHorarios.h"
#include "bunks/ui/FrmGrafHor.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"

#include "SampleDb.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>

#include <benchmark/benchmark.h>

namespace {

using namespace vf;

bench::SampleCopy& sample()
{
    static bench::SampleCopy s(QStringLiteral("bunks.db"));
    return s;
}

const QStringList& rodeos()
{
    static const QStringList r = bunks::Cargar_Rodeos(*sample().conn);
    return r;
}

void BM_ListasConsumo(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    for (auto _ : state) {
        QStringList r = bunks::Cargar_Rodeos(c);
        ComboList o = bunks::Cargar_Operarios(c);
        benchmark::DoNotOptimize(r.size() + qsizetype(o.entries.size()));
    }
}
BENCHMARK(BM_ListasConsumo)->Unit(benchmark::kMillisecond);

void consumo(benchmark::State& state, int herds, int days)
{
    db::Connection& c = *sample().conn;
    bunks::FiltroConsumo f;
    f.rodeos = rodeos().mid(0, herds);
    f.hasta = sample().lastDay;
    f.desde = f.hasta.addDays(1 - days);
    for (auto _ : state) {
        grid::GridModel g;
        const Outcome o = bunks::Cargar_Consumo(c, g, f);
        if (!o)
            state.SkipWithError("load failed");
        state.counters["rows"] = double(g.allRows().size());
    }
}

void BM_Consumo200Rodeos30Dias(benchmark::State& state)
{
    consumo(state, 200, 30);
}
BENCHMARK(BM_Consumo200Rodeos30Dias)->Unit(benchmark::kMillisecond);

void BM_Consumo10RodeosUnAno(benchmark::State& state)
{
    consumo(state, 10, 365);
}
BENCHMARK(BM_Consumo10RodeosUnAno)->Unit(benchmark::kMillisecond);

void BM_HorariosUnAno(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    const QDate hasta = sample().lastDay, desde = hasta.addDays(-364);
    for (auto _ : state) {
        grid::GridModel g;
        const auto r = bunks::Cargar_Horarios(c, rodeos().at(0), desde, hasta);
        const int max = bunks::Llenar_Horarios(g, r.value());
        const bunks::GraficoHorarios s = bunks::Series_Horarios(g, rodeos().at(0), desde, hasta, max);
        state.counters["discharges"] = double(g.recordCount());
        benchmark::DoNotOptimize(s.series.size());
    }
}
BENCHMARK(BM_HorariosUnAno)->Unit(benchmark::kMillisecond);

// The window's Graficar after a resize, a year of one herd loaded.
void BM_HorariosRedibujo(benchmark::State& state)
{
    bunks::ui::FrmGrafHor w(*sample().conn);
    auto* desde = w.findChild<QDateEdit*>(QStringLiteral("DTdesde"));
    desde->setDate(sample().lastDay.addDays(-364));
    auto* hasta = w.findChild<QDateEdit*>(QStringLiteral("DThasta"));
    hasta->setDate(sample().lastDay);
    auto* cmb = w.findChild<QComboBox*>(QStringLiteral("CmbFiltro"));
    cmb->setCurrentIndex(0);
    w.Cargar();
    w.show();
    int n = 0;
    for (auto _ : state) {
        w.resize(1100 + (n++ % 2) * 100, 700);
        QApplication::processEvents();
    }
    state.counters["draws"] = double(w.dibujos());
}
BENCHMARK(BM_HorariosRedibujo)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the feeding-times window
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
