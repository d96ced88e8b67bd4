// Weighing on the large sample feedlot: the load of the pen with the most batch lines with
// their last weighings, the save of that pen's weighing with the recount, and the evolution
// sheet of one year over every pen with the estimate.
#include "weighing/ConsultaRegistros.h"
#include "weighing/EvolucionPeso.h"
#include "weighing/FilaPesada.h"
#include "weighing/GrabarPesada.h"

#include "core/db/Connection.h"

#include "SampleDb.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace vf;

// Makes the sample copy on the first call and hands the same one to every benchmark, so what one
// of them writes stays there for those that run later. Each benchmark calls it before its timing
// loop, which keeps the making of the copy out of the measured time.
bench::SampleCopy& sample()
{
    static bench::SampleCopy s(QStringLiteral("weighing.db"));
    return s;
}

// The pen with the most batch lines, topped up to 30 with copies of its first line.
QString corralMasLineas(db::Connection& c)
{
    // The pen is looked up and filled once; later calls return the stored value, so the load and
    // the save work on the same pen.
    static QString corral;
    if (!corral.isEmpty())
        return corral;
    corral = c.scalar(QStringLiteral("select top 1 Id_Hac from detalle_rodeos group by Id_Hac order by count(*) desc"))
                 .toString();
    const qint64 n
        = c.scalar(QStringLiteral("select count(*) from detalle_rodeos where Id_Hac = ?"), { corral }).toInt();
    const qint64 primera
        = c.scalar(QStringLiteral("select min(ID_det) from detalle_rodeos where Id_Hac = ?"), { corral }).toInt();
    // The loop starts at the count already there: a pen with 12 lines gets 18 copies, numbered 12
    // to 29, and one with 30 or more gets none. The number is appended to N_tropa, so the copies
    // differ from one another in that column.
    for (qint64 i = n; i < 30; ++i)
        c.execute(
            QStringLiteral("insert into detalle_rodeos (Id_Hac, id_cat, sexo, raza, cabezas, Kg_Cab, Kg_Tot, "
                           "N_tropa, ID_Ingreso, Hotelero, Engorde_D, Fec_Ingreso, Actualizado) select Id_Hac, "
                           "id_cat, sexo, raza, cabezas, Kg_Cab, Kg_Tot, N_tropa & '-' & ?, ID_Ingreso, Hotelero, "
                           "Engorde_D, Fec_Ingreso, Actualizado from detalle_rodeos where ID_det = ?"),
            { QString::number(i), primera });
    return corral;
}

void BM_CargarCorral(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    const QString corral = corralMasLineas(c);
    const QDate dia = sample().lastDay;
    size_t n = 0;
    for (auto _ : state) {
        const auto filas = weighing::Cargar_detalle_corral(c, corral, dia);
        n = filas.size();
        benchmark::DoNotOptimize(filas.data());
    }
    state.counters["lineas"] = double(n);
}
BENCHMARK(BM_CargarCorral)->Unit(benchmark::kMillisecond);

void BM_GrabarPesadaCorral(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    const QString corral = corralMasLineas(c);
    const QDate dia = sample().lastDay;
    for (auto _ : state) {
        // The load and the changes to the lines run with the clock stopped, so only the save is
        // measured. Raising kgCab gives the save figures other than the ones just loaded.
        state.PauseTiming();
        auto grupos = weighing::Cargar_detalle_corral(c, corral, dia);
        for (auto& g : grupos)
            g.kgCab += 1;
        // Has to follow the change to kgCab, so that the totals handed to the save go with the new
        // figures.
        weighing::Recalcular_Totales(grupos);
        state.ResumeTiming();
        const Outcome o = weighing::grabarPesada(c, grupos, { dia, false, QStringLiteral("Bench"), dia });
        // A refused save marks the run as failed in the report, so it cannot pass for a fast one.
        if (!o)
            state.SkipWithError("the save was refused");
    }
}
BENCHMARK(BM_GrabarPesadaCorral)->Unit(benchmark::kMillisecond);

void BM_EvolucionAnual(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    const QDate dia = sample().lastDay;
    weighing::FiltroEvolucion f;
    // Counted back from the sample's last day and not from today, so the year stays on the
    // sample's days however old the file is.
    f.desde = dia.addYears(-1);
    f.hasta = dia;
    f.estimado = true;
    size_t corrales = 0;
    for (auto _ : state) {
        const auto p = weighing::planillaEvolucion(c, f, dia);
        corrales = p.corrales.size();
        benchmark::DoNotOptimize(p.totales.acumulado);
    }
    state.counters["corrales"] = double(corrales);
}
BENCHMARK(BM_EvolucionAnual)->Unit(benchmark::kMillisecond);

// The movement query with every kind ticked, every pen and person, over the last month and over
// the whole five years.
void BM_ConsultarRegistros(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    weighing::FiltroRegistros f;
    f.ingresos = f.remitosCompra = f.liquidacionesCompra = true;
    f.egresos = f.remitosVenta = f.muertes = f.liquidacionesVenta = true;
    f.pesadas = f.tratamientos = f.cambiosCorral = f.cambiosCategoria = true;
    f.hasta = sample().lastDay;
    // The argument is a number of days with both ends counted: 30 with a last day of 30 June gives
    // 1 June, since 1 - 30 moves back 29 days. 0 selects the five years.
    f.desde = state.range(0) == 0 ? f.hasta.addYears(-5) : f.hasta.addDays(1 - state.range(0));
    size_t movimientos = 0;
    for (auto _ : state) {
        const auto m = weighing::consultarRegistros(c, f);
        movimientos = m.size();
        benchmark::DoNotOptimize(m.data());
    }
    state.counters["movimientos"] = double(movimientos);
}
// Two fixed iterations per argument replace the library's own search for a count, which bounds the
// time spent on the long query.
BENCHMARK(BM_ConsultarRegistros)->Arg(30)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
