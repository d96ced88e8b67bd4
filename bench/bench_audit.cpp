// The trip audit on the large sample feedlot: the trip view of its last week and last month,
// the group totals of a month grouped by date, the load, discharge and batch views of a week
// and a month, the comparative chart's data of a month grouped by date, the duplicate search
// over a year of trips, one correction and the relink of 50 trips.
#include "audit/AccionesAuditoria.h"
#include "audit/CargarCargas.h"
#include "audit/CargarDescargas.h"
#include "audit/CargarViajes.h"
#include "audit/Correcciones.h"
#include "audit/Duplicados.h"
#include "audit/GraficoComparativo.h"
#include "audit/TotalGrupal.h"
#include "audit/ViajesFaltantes.h"

#include "core/db/Connection.h"
#include "core/db/Recordset.h"
#include "core/grid/GridModel.h"

#include "SampleDb.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

using namespace vf;

bench::SampleCopy& sample()
{
    static bench::SampleCopy s(QStringLiteral("audit.db"));
    return s;
}

// The process's resident and peak memory in MB (Linux); resetPeak makes the peak the current size.
double memoryMb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

audit::FiltrosAuditoria periodo(int dias)
{
    audit::FiltrosAuditoria f;
    f.hasta = sample().lastDay;
    f.desde = f.hasta.addDays(-(dias - 1));
    return f;
}

void tripView(benchmark::State& state, int dias)
{
    const audit::FiltrosAuditoria f = periodo(dias);
    int viajes = 0, lineas = 0;
    for (auto _ : state) {
        grid::GridModel g;
        const audit::CargaVista r = audit::Cargar_Viajes(*sample().conn, g, f);
        viajes = r.viajes;
        lineas = 0;
        for (const auto& rec : g.records())
            lineas += rec->childCount() - 1;
        benchmark::DoNotOptimize(g.rowCount());
    }
    state.counters["viajes"] = viajes;
    state.counters["lineas"] = lineas;
}

void BM_TripViewWeek(benchmark::State& state)
{
    tripView(state, 7);
}
BENCHMARK(BM_TripViewWeek)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TripViewMonth(benchmark::State& state)
{
    tripView(state, 30);
}
BENCHMARK(BM_TripViewMonth)->Unit(benchmark::kMillisecond)->Iterations(3);

// A month's trips grouped by date, then the totals of every day (the timer's walk).
void BM_GroupTotalsMonthByDate(benchmark::State& state)
{
    grid::GridModel g;
    audit::Cargar_Viajes(*sample().conn, g, periodo(30));
    int totales = 0;
    for (auto _ : state) {
        state.PauseTiming();
        audit::Quitar_Totales(g, audit::totalesViajes(), audit::VFecha);
        g.clearGroupOrder();
        g.addGroupColumn(audit::VFecha);
        g.populate();
        benchmark::DoNotOptimize(g.rowCount());
        state.ResumeTiming();
        totales = audit::Totales_Grupales(g, audit::totalesViajes(), audit::VFecha);
        benchmark::DoNotOptimize(g.rowCount());
    }
    state.counters["totales"] = totales;
}
BENCHMARK(BM_GroupTotalsMonthByDate)->Unit(benchmark::kMillisecond)->Iterations(5);

using VistaLineas
    = audit::CargaLineas (*)(db::Connection&, grid::GridModel&, const audit::FiltrosAuditoria&, const vf::Progress&);

void lineView(benchmark::State& state, VistaLineas vista, int dias)
{
    const audit::FiltrosAuditoria f = periodo(dias);
    int lineas = 0, filas = 0;
    // What the view adds to the program's memory at its peak: the sample opened and checked
    // before (its page cache is the connection's, kept for the session).
    const double before = memoryMb("VmRSS:");
    resetPeak();
    for (auto _ : state) {
        grid::GridModel g;
        lineas = vista(*sample().conn, g, f, {}).lineas;
        filas = 0;
        for (const auto& rec : g.records())
            filas += 1 + rec->childCount();
        benchmark::DoNotOptimize(g.rowCount());
    }
    state.counters["lineas"] = lineas;
    state.counters["registros"] = filas;
    state.counters["peak_added_MB"] = memoryMb("VmHWM:") - before;
}

void BM_LoadViewWeek(benchmark::State& s)
{
    lineView(s, &audit::Cargas, 7);
}
void BM_LoadViewMonth(benchmark::State& s)
{
    lineView(s, &audit::Cargas, 30);
}
void BM_DischargeViewWeek(benchmark::State& s)
{
    lineView(s, &audit::DesCargas, 7);
}
// Targets of the month views: < 1 s and < 150 MB peak (measured with /usr/bin/time -v), < 3 s at
// 800 pens (VF_SAMPLE_PENS=800).
void BM_DischargeViewMonth(benchmark::State& s)
{
    lineView(s, &audit::DesCargas, 30);
}
void BM_BatchViewWeek(benchmark::State& s)
{
    lineView(s, &audit::DesCargas_Abierta, 7);
}
void BM_BatchViewMonth(benchmark::State& s)
{
    lineView(s, &audit::DesCargas_Abierta, 30);
}
BENCHMARK(BM_LoadViewWeek)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadViewMonth)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DischargeViewWeek)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DischargeViewMonth)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BatchViewWeek)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BatchViewMonth)->Unit(benchmark::kMillisecond)->Iterations(2);

// The chart's data of a month of discharges grouped by date, its totals made.
void BM_ChartMonthByDate(benchmark::State& state)
{
    const audit::FiltrosAuditoria f = periodo(30);
    grid::GridModel g;
    audit::DesCargas(*sample().conn, g, f);
    g.addGroupColumn(audit::DFecha);
    g.populate();
    audit::Totales_Grupales(g, audit::totalesDescargas(), audit::DFecha);
    int etiquetas = 0;
    for (auto _ : state) {
        const auto d = audit::Graficar_Comparativo(g, audit::Vista::Descargas, f.desde, f.hasta, QString());
        etiquetas = d ? int(d->etiquetas.size()) : 0;
        benchmark::DoNotOptimize(etiquetas);
    }
    state.counters["etiquetas"] = etiquetas;
}
BENCHMARK(BM_ChartMonthByDate)->Unit(benchmark::kMillisecond)->Iterations(10);

// The missing-trips list over a week, a month and the sample's 120 days of prescriptions, every
// scenario, repeated trips hidden and the days totalled.
void BM_MissingTrips(benchmark::State& state)
{
    const QDate hasta = sample().lastDay;
    const QDate desde = hasta.addDays(1 - state.range(0));
    int filas = 0;
    for (auto _ : state) {
        grid::GridModel g;
        if (!audit::Cargar_Faltantes(*sample().conn, g, desde, hasta, 0).isOk())
            state.SkipWithError("the load failed");
        filas = g.recordCount();
        for (const auto& r : g.records())
            filas += r->childCount();
    }
    state.counters["filas"] = filas;
}
BENCHMARK(BM_MissingTrips)->Arg(7)->Arg(30)->Arg(120)->Unit(benchmark::kMillisecond)->Iterations(2);

// The duplicate search over a year of trips (the view loaded once, outside the timing).
void BM_DuplicateSearchYear(benchmark::State& state)
{
    grid::GridModel g;
    audit::Cargar_Viajes(*sample().conn, g, periodo(365));
    int marcados = 0;
    for (auto _ : state)
        marcados = audit::Buscar_Duplicados(g);
    state.counters["viajes"] = double(g.records().size());
    state.counters["marcados"] = marcados;
}
BENCHMARK(BM_DuplicateSearchYear)->Unit(benchmark::kMillisecond)->Iterations(5);

// One typed correction of a load's real kilos: the line, its history row and the trip total.
void BM_OneCorrection(benchmark::State& state)
{
    grid::GridModel g;
    audit::Cargas(*sample().conn, g, periodo(7));
    grid::Record* linea = nullptr;
    for (const auto& r : g.records())
        if (audit::esLineaLectura(*r, audit::VistaLinea::Cargas)) {
            linea = r.get();
            break;
        }
    if (!linea) {
        state.SkipWithError("no load line");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        const Outcome o = audit::Corregir_Linea(*sample().conn, *linea, audit::VistaLinea::Cargas, audit::CKgReales,
            QString::number(500 + (i++ % 7)), audit::limitesPorDefecto());
        if (!o.isOk())
            state.SkipWithError("the correction failed");
    }
}
BENCHMARK(BM_OneCorrection)->Unit(benchmark::kMillisecond)->Iterations(20);

// 50 trips of the last month relinked to another prescription, with the completion after it.
void BM_Relink50Trips(benchmark::State& state)
{
    grid::GridModel g;
    audit::Cargar_Viajes(*sample().conn, g, periodo(30));
    std::vector<grid::Row*> filas;
    for (grid::Row* row : g.allRows()) {
        if (!row->isGroupRow() && row->record() && audit::esRegistroViaje(*row->record()))
            filas.push_back(row);
        if (filas.size() == 50)
            break;
    }
    g.setSelectedRows(filas);
    const db::Recordset ps = sample().conn->query(QStringLiteral("select max(id) from Prescripcion"));
    const qint64 pres = ps.rowCount() ? ps.row(0)[0].toInt() : 0;
    int viajes = 0;
    for (auto _ : state) {
        const Result<int> r = audit::Guardar_Modif(*sample().conn, g, pres);
        if (!r.isOk()) {
            state.SkipWithError("the relink failed");
            return;
        }
        viajes = r.value();
    }
    state.counters["viajes"] = viajes;
}
BENCHMARK(BM_Relink50Trips)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
