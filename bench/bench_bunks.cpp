// Bunk readings on the large sample feedlot (200 pens, five years of readings): the window's
// load with the real readings of 7 and 30 days, one pen's feeding curve of 30 days, a view
// switch and "Actualizar KGMS" over every pen; the consumption window's herd and operator lists,
// its load for 200 herds over 30 days and for 10 herds over a year; the feeding-times load of one
// herd over a year and that window's redraw.
#include "bunks/CargarConsumo.h"
#include "bunks/CargarHorarios.h"
#include "bunks/LecturaComederos.h"
#include "bunks/LecturaReal.h"
#include "bunks/ui/FrmGrafHor.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"

#include "SampleDb.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>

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
    vf::bunks::ui::FrmGrafHor w(*sample().conn);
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
