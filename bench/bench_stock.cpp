// Comprobar_Stock of one feed on the large sample feedlot (five years of vouchers and about half
// a million mixer loads): without a bound, up to a date, and with the sample's settings, which
// reconcile its purchase layers (in a transaction rolled back after each run, so every run finds
// the same layers: the sample's are all used up, so each run applies their prices and deletes them).
// The stock vouchers: a 20-line purchase saved with the layers on, the number proposal, a voucher
// loaded for modification (alone and into the incoming screen) and the archive's carried-over count.
#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "stock/ComprobanteStock.h"
#include "stock/ComprobarStock.h"
#include "stock/ConsultaStock.h"
#include "stock/NumerosStock.h"
#include "stock/ProyeccionStock.h"
#include "stock/ui/FrmStockIn.h"

#include "SampleDb.h"

#include "core/startup/SharedSettings.h"
#include "core/startup/Wiring.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

namespace {

using namespace vf;

bench::SampleCopy& sample()
{
    static bench::SampleCopy s(QStringLiteral("stock.db"));
    return s;
}

db::Connection& sampleDb()
{
    return *sample().conn;
}

// The sample's own settings (purchase layers on), or with the layers off.
stock::StockOptions options(bool fifo)
{
    stock::StockOptions o = sample().stockOptions();
    o.usarFifo = o.usarFifo && fifo;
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

// Target: < 5 ms at 10 years (VF_SAMPLE_YEARS=10). Arg 1 sums from the first day, as before the
// file kept running totals. Every run uses up the sample's layers of the feed again (rolled back).
void BM_ComprobarStockFeedFifo(benchmark::State& state)
{
    auto& c = sampleDb();
    stock::StockRequest r;
    r.idAlimento = 5;
    r.desdeElPrimerDia = state.range(0) != 0;
    for (auto _ : state) {
        db::Transaction tx(c);
        benchmark::DoNotOptimize(stock::Comprobar_Stock(c, r, options(true)).stock);
    }
}
BENCHMARK(BM_ComprobarStockFeedFifo)->Arg(0)->Arg(1)->ArgName("from_first_day")->Unit(benchmark::kMillisecond);

// The same once the layers are reconciled (as after the first open in use): a new day of mixer
// readings, then the feed with the most loads (the day inserted outside the timing, rolled back).
// Target: < 5 ms at 10 years, growing with the day's movements and not with the years.
void BM_ComprobarStockFeedFifoAfterADay(benchmark::State& state)
{
    static bench::SampleCopy settled(QStringLiteral("stock-settled.db"));
    static const bool reconciled = [] {
        for (const auto& r : settled.conn->query(QStringLiteral("select id from alimentos where alimento <> 0")).rows())
            stock::stockAlimento(*settled.conn, r.at(0).toInt(), settled.stockOptions());
        return true;
    }();
    benchmark::DoNotOptimize(reconciled);
    auto& c = *settled.conn;
    stock::StockRequest r;
    r.idAlimento
        = c.scalar(QStringLiteral("select top 1 id_alim from lectura_carga group by id_alim order by count(*) desc"))
              .toInt();
    r.desdeElPrimerDia = state.range(0) != 0;
    const stock::StockOptions o = settled.stockOptions();
    for (auto _ : state) {
        state.PauseTiming();
        c.begin();
        const qint64 first = c.scalar(QStringLiteral("select max(id) from lectura_viajes")).toInt() + 1;
        const QDate day = settled.lastDay.addDays(1);
        for (qint64 trip = first; trip < first + 60; ++trip) {
            c.insertRow(QStringLiteral("lectura_viajes"),
                { trip, QStringLiteral("1"), 1, QStringLiteral("Receta"), day, 120, 5000.0, 4990.0, 0, 0, 5000.0,
                    QStringLiteral("M1") });
            for (int l = 0; l < 10; ++l)
                c.insertRow(QStringLiteral("lectura_carga"),
                    { trip, l == 0 ? r.idAlimento : 2 + l, QStringLiteral("Alimento"), 10.0, 500.0, 498.5, day, 1,
                        QStringLiteral("T1"), QStringLiteral("Tablet"), 500.0 });
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(stock::Comprobar_Stock(c, r, o).stock);
        state.PauseTiming();
        c.rollback();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ComprobarStockFeedFifoAfterADay)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("from_first_day")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// Not a timing: every feed's, concentrate's and mix's stock from the running totals against the
// sums from the first day, on the sample; the largest difference in kilos (0 but for rounding).
void BM_StockTotalsAgainstTheFirstDay(benchmark::State& state)
{
    auto& c = sampleDb();
    double worst = 0;
    int compared = 0;
    for (auto _ : state) {
        for (const auto& row : c.query(QStringLiteral("select id from alimentos")).rows())
            for (qint64 stock::StockRequest::*kind : { &stock::StockRequest::idAlimento,
                     &stock::StockRequest::idConcentrado, &stock::StockRequest::idMezcla }) {
                stock::StockRequest r;
                r.*kind = row.at(0).toInt();
                const double now = stock::Comprobar_Stock(c, r, options(false)).stock;
                r.desdeElPrimerDia = true;
                const double reference = stock::Comprobar_Stock(c, r, options(false)).stock;
                worst = std::max(worst, std::abs(now - reference));
                ++compared;
            }
    }
    state.counters["compared"] = compared;
    state.counters["max_diff_kg"] = worst;
}
BENCHMARK(BM_StockTotalsAgainstTheFirstDay)->Unit(benchmark::kMillisecond)->Iterations(1);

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

// One day of mixer readings (60 trips, each with 10 loads and 6 discharges) inserted, in a
// transaction rolled back after.
double insertDayOfReadings(db::Connection& c)
{
    const auto t0 = std::chrono::steady_clock::now();
    db::Transaction tx(c);
    bench::insertDayOfReadings(c, sample().lastDay.addDays(1));
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// What the covering indexes cost on writes: the day of readings on the sample against a copy with
// the indexes a file had before them, in turn, and the ratio.
void BM_InsertDayOfReadingsRatioCoveringOverOld(benchmark::State& state)
{
    static bench::SampleCopy old(QStringLiteral("stock-old-indexes.db"));
    old.conn->executeScript(QStringLiteral(
        "DROP INDEX IF EXISTS ix_lectura_carga_id_viaje_Kg_Real; DROP INDEX IF EXISTS "
        "ix_lectura_carga_id_alim_id_viaje_Kg_Real; DROP INDEX IF EXISTS ix_lectura_descarga_id_viaje_Kg_Real;"
        "DROP INDEX IF EXISTS ix_lectura_viajes_id_receta_turno_Fecha_Kg_Tot_Real;"
        "CREATE INDEX IF NOT EXISTS ix_lectura_carga_id_viaje ON lectura_carga (id_viaje);"
        "CREATE INDEX IF NOT EXISTS ix_lectura_carga_id_alim_id_viaje ON lectura_carga (id_alim, id_viaje);"
        "CREATE INDEX IF NOT EXISTS ix_lectura_descarga_id_viaje ON lectura_descarga (id_viaje);"));
    insertDayOfReadings(*old.conn);
    insertDayOfReadings(sampleDb());
    double before = 0, now = 0;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            before += insertDayOfReadings(*old.conn);
            now += insertDayOfReadings(sampleDb());
        }
    }
    const double runs = 5.0 * double(state.iterations());
    state.counters["old_ms"] = before / runs;
    state.counters["covering_ms"] = now / runs;
    state.counters["ratio"] = now / before;
}
BENCHMARK(BM_InsertDayOfReadingsRatioCoveringOverOld)->Unit(benchmark::kMillisecond)->Iterations(2);

// Each run saves the same purchase of 20 feeds, every line reconciling its feed's layers first; the
// outer transaction undoes it.
void BM_GrabarCompra20Lineas(benchmark::State& state)
{
    auto& c = sampleDb();
    stock::Comprobante v;
    v.tipo = stock::TipoComprobante::Compra;
    v.numero = QStringLiteral("0009-00000001");
    v.descripcion = QStringLiteral("Compra");
    v.fecha = sample().lastDay;
    for (const auto& r : c.query(QStringLiteral("select top 20 id, descripcion from alimentos where alimento <> 0 and "
                                                "id > 1 order by id"))
                             .rows())
        v.lineas.push_back({ QStringLiteral("12.000,00"), r.at(1).toString(), QStringLiteral("150,50"), {},
            QString::number(r.at(0).toInt()) });
    if (v.lineas.size() != 20)
        state.SkipWithError("the sample has fewer feeds");
    const stock::StockOptions o = options(true);
    if (!o.usarFifo)
        state.SkipWithError("the sample's layers are off");
    for (auto _ : state) {
        db::Transaction tx(c);
        if (!stock::Grabar_Comprobante(c, v, o))
            state.SkipWithError("the save failed");
        tx.rollback();
    }
}
BENCHMARK(BM_GrabarCompra20Lineas)->Unit(benchmark::kMillisecond);

void BM_ProponerNumero(benchmark::State& state)
{
    auto& c = sampleDb();
    for (auto _ : state) {
        benchmark::DoNotOptimize(stock::proponerNumero(c, stock::TipoComprobante::Recuento));
        benchmark::DoNotOptimize(stock::proponerNumero(c, stock::TipoComprobante::Produccion));
    }
}
BENCHMARK(BM_ProponerNumero)->Unit(benchmark::kMillisecond);

// The voucher with the most lines (a monthly count of every feed).
qint64 comprobanteMayor(db::Connection& c)
{
    return c.scalar(QStringLiteral("select top 1 id from detalle_Movimiento_stock group by id order by count(*) desc"))
        .toInt();
}

void BM_LeerComprobante(benchmark::State& state)
{
    auto& c = sampleDb();
    const qint64 id = comprobanteMayor(c);
    for (auto _ : state)
        benchmark::DoNotOptimize(stock::Leer_Comprobante(c, id));
}
BENCHMARK(BM_LeerComprobante)->Unit(benchmark::kMillisecond);

void BM_ModificarEnPantalla(benchmark::State& state)
{
    auto& c = sampleDb();
    const qint64 id = comprobanteMayor(c);
    for (auto _ : state) {
        stock::ui::FrmStockIn w(c);
        w.setId_Movimiento_Modif(id);
        w.Modificar();
        benchmark::DoNotOptimize(&w);
    }
}
BENCHMARK(BM_ModificarEnPantalla)->Unit(benchmark::kMillisecond);

// Every feed's and concentrate's stock up to a day two years back, as one count (rolled back).
void BM_RegistrarAjusteArchivado(benchmark::State& state)
{
    auto& c = sampleDb();
    const QDate dia = sample().lastDay.addYears(-2);
    for (auto _ : state) {
        db::Transaction tx(c);
        const auto r = stock::Registrar_Ajuste_Archivado(c, dia, options(true));
        if (!r || r.value() == 0)
            state.SkipWithError("no count was written");
        tx.rollback();
    }
}
BENCHMARK(BM_RegistrarAjusteArchivado)->Unit(benchmark::kMillisecond);

// The feed with the most mixer loads.
qint64 alimentoMasCargado(db::Connection& c)
{
    static const qint64 id
        = c.scalar(QStringLiteral("select top 1 id_alim from lectura_carga group by id_alim order by count(*) desc"))
              .toInt();
    return id;
}

// The stock card of that feed with its opening balance and consumption, over the last month or year.
void BM_TarjetaStock(benchmark::State& state)
{
    auto& c = sampleDb();
    stock::FiltroConsulta f;
    f.hasta = sample().lastDay;
    f.desde = state.range(0) ? f.hasta.addYears(-1).addDays(1) : f.hasta.addMonths(-1).addDays(1);
    f.idAlimento = alimentoMasCargado(c);
    f.incluirConsumos = true;
    size_t filas = 0;
    for (auto _ : state) {
        const auto r = stock::Cargar_Consulta_Stock(c, f, options(false));
        if (!r)
            state.SkipWithError("the load failed");
        else
            filas = r->filas.size();
    }
    state.counters["rows"] = double(filas);
}
BENCHMARK(BM_TarjetaStock)->Arg(0)->Arg(1)->ArgName("year")->Unit(benchmark::kMillisecond);

void BM_ComprobantesDelMes(benchmark::State& state)
{
    auto& c = sampleDb();
    stock::FiltroConsulta f;
    f.hasta = sample().lastDay;
    f.desde = f.hasta.addMonths(-1).addDays(1);
    size_t filas = 0;
    for (auto _ : state) {
        const auto r = stock::Cargar_Consulta_Stock(c, f, options(false));
        filas = r ? r->filas.size() : 0;
    }
    state.counters["vouchers"] = double(filas);
}
BENCHMARK(BM_ComprobantesDelMes)->Unit(benchmark::kMillisecond);

// The projection's defaults: today, the sample's latest snapshot (or its last reading day),
// concentrates included, every recipe;
// each line's Comprobar_Stock may reconcile layers (rolled back after each run).
void BM_ProyeccionStock(benchmark::State& state)
{
    auto& c = sampleDb();
    stock::PedidoProyeccion p;
    p.hoy = p.fecha = sample().lastDay.addDays(1);
    p.teorico = state.range(0) == 0;
    size_t lineas = 0;
    for (auto _ : state) {
        db::Transaction tx(c);
        const auto r = stock::Proyectar_Stock(c, p, {}, options(true));
        lineas = r ? r->lineas.size() : 0;
        tx.rollback();
    }
    state.counters["lines"] = double(lineas);
}
BENCHMARK(BM_ProyeccionStock)->Arg(0)->Arg(1)->ArgName("real")->Unit(benchmark::kMillisecond);

// The main window's alarm pass with the sample's settings; its first run reconciles the layers.
// Target: flat within 1.5x from 1 to 10 years; Arg 1 on a copy without the running totals (every
// stock summed from the first day, as before).
void BM_PasadaAlarmaStock(benchmark::State& state)
{
    static const std::unique_ptr<bench::SampleCopy> sinTotales = [] {
        auto s = std::make_unique<bench::SampleCopy>(QStringLiteral("stock-sin-totales.db"));
        s->dropTotals();
        return s;
    }();
    auto& c = state.range(0) ? *sinTotales->conn : sampleDb();
    copiarMiEmpresa(c.query(QStringLiteral("select * from mi_empresa")).row(0), sharedSettings());
    int filas = 0;
    mainWindowCalls().mostrarAlarmaStock = [&filas](const AlarmTable& t) { filas = int(t.rows.size()); };
    for (auto _ : state) {
        sharedSettings().Proyeccion_Cargada = 0;
        if (!stock::Pasada_Alarma_Stock(c, sample().lastDay.addDays(1)))
            state.SkipWithError("the pass failed");
    }
    mainWindowCalls().mostrarAlarmaStock = {};
    state.counters["rows"] = filas;
}
BENCHMARK(BM_PasadaAlarmaStock)->Arg(0)->Arg(1)->ArgName("from_first_day")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the incoming screen's load
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
