// The feeding plan on the large sample feedlot: the automatic trips run a week after the
// sample's last day (its three templates, seven readings each, below the lowest negative id).
#include "feeding_plan/ViajesAutomaticos.h"

#include "core/db/Connection.h"

#include "SampleDb.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vf;

bench::SampleCopy& sample()
{
    static bench::SampleCopy s(QStringLiteral("feeding_plan.db"));
    return s;
}

void BM_AutomaticTripsAWeekLate(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    const QDate hoy = sample().lastDay.addDays(7);
    const qint64 menor = c.scalar(QStringLiteral("select min(id) from lectura_viajes")).toInt();
    const qint64 desde = std::min<qint64>(menor, 0);
    int lecturas = 0;
    for (auto _ : state) {
        const Result<int> r = feeding_plan::dar_viajes_automaticos(c, hoy);
        lecturas = r.isOk() ? r.value() : -1;
        state.PauseTiming();
        // The run again from the sample's state: its readings out, the templates back.
        db::Transaction t(c);
        c.execute(QStringLiteral("delete from lectura_carga where id_viaje < ?"), { desde });
        c.execute(QStringLiteral("delete from lectura_descarga where id_viaje < ?"), { desde });
        c.execute(QStringLiteral("delete from lectura_viajes where id < ?"), { desde });
        c.execute(QStringLiteral("update viajes_automaticos set Actualizado = ?"), { sample().lastDay });
        t.commit();
        state.ResumeTiming();
    }
    state.counters["readings"] = lecturas;
}
BENCHMARK(BM_AutomaticTripsAWeekLate)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
