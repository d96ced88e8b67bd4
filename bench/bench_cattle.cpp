// Cattle notes on the large sample feedlot: the number proposal, both duplicate warnings, the
// completion of a typed supplier, the purchase intake window's load and a ten-line save with
// the pen recount; the pen-stock grid of the largest pen and a twenty-line sale with the recount;
// the pen change's grid with its lists, a ten-line pen change with the recount, and the load and
// check of a ten-line note for its correction.
#include "cattle/CambioCorral.h"
#include "cattle/Contraparte.h"
#include "cattle/GrabarEgreso.h"
#include "cattle/GrabarIngreso.h"
#include "cattle/ModificarRemito.h"
#include "cattle/NumeroRemito.h"
#include "cattle/StockCorral.h"
#include "cattle/ui/BloqueStockCorral.h"
#include "cattle/ui/FrmCambCorr.h"
#include "cattle/ui/FrmIngresoC.h"

#include "pens/ConteoStockCarne.h"

#include "core/db/Connection.h"

#include "SampleDb.h"

#include <QApplication>
#include <QComboBox>

#include <benchmark/benchmark.h>

namespace {

using namespace vf;

// Opened on first use and shared by the benchmarks of this program. The timed saves below roll
// back; the note of BM_CargarDetalleModifDiezLineas stays in the copy.
bench::SampleCopy& sample()
{
    static bench::SampleCopy s(QStringLiteral("cattle.db"));
    return s;
}

void BM_CargarNRem(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    for (auto _ : state)
        benchmark::DoNotOptimize(cattle::Cargar_N_Rem(c, cattle::TipoRemito::Compra));
}
BENCHMARK(BM_CargarNRem)->Unit(benchmark::kMillisecond);

void BM_ComprobarComprobante(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    // A number in use, found, and the next one, which scans for nothing.
    const QString usado = c.scalar(QStringLiteral("select top 1 Remito from Remitos_Carne where Ingreso = true "
                                                  "order by ID desc"))
                              .toString();
    const QString libre = cattle::Cargar_N_Rem(c, cattle::TipoRemito::Compra);
    // One pass makes both checks, so the reported time is the sum of a hit and a miss, not the
    // cost of one check.
    for (auto _ : state) {
        benchmark::DoNotOptimize(cattle::Comprobar_Comprobante(c, false, true, true, false, usado));
        benchmark::DoNotOptimize(cattle::Comprobar_Comprobante(c, false, true, true, false, libre));
    }
}
BENCHMARK(BM_ComprobarComprobante)->Unit(benchmark::kMillisecond);

void BM_ComprobarTropa(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    // The batch number of the newest line, so that the first check has something to find; the
    // second asks for a number that is not a batch of the sample.
    const QString tropa
        = c.scalar(QStringLiteral("select top 1 N_tropa from detalle_rodeos order by ID_det desc")).toString();
    for (auto _ : state) {
        benchmark::DoNotOptimize(cattle::Comprobar_Tropa(c, tropa));
        benchmark::DoNotOptimize(cattle::Comprobar_Tropa(c, QStringLiteral("no-existe")));
    }
}
BENCHMARK(BM_ComprobarTropa)->Unit(benchmark::kMillisecond);

void BM_CompletarProveedor(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    // The descending order gives the last supplier of the alphabet.
    const QString nombre = c.scalar(QStringLiteral("select top 1 Razon from proveedores where Proveedor = true "
                                                   "order by Razon desc"))
                               .toString();
    // Simulates three typed letters; left(3) returns the whole name if it is shorter.
    const QString tres = nombre.left(3);
    for (auto _ : state) {
        benchmark::DoNotOptimize(cattle::completarPersona(c, cattle::VarianteContraparte::Ingreso, tres));
        benchmark::DoNotOptimize(
            cattle::completarPersona(c, cattle::VarianteContraparte::Ingreso, QStringLiteral("zzq")));
    }
}
BENCHMARK(BM_CompletarProveedor)->Unit(benchmark::kMillisecond);

void BM_IngresoWindowLoad(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    for (auto _ : state) {
        // The window is built and destroyed in each pass, and both are part of the time.
        cattle::ui::FrmIngresoC w(c);
        benchmark::DoNotOptimize(&w);
    }
}
BENCHMARK(BM_IngresoWindowLoad)->Unit(benchmark::kMillisecond);

// A line of 30 heads in each of the first ten pens, batch numbers `prefijo` + the pen.
std::vector<cattle::LineaRemito> diezLineasDeCompra(db::Connection& c, const QString& prefijo)
{
    // val() orders the pen numbers as numbers; as text, "10" would come before "2". With fewer
    // than ten pens the note gets fewer lines, and the check for ten lines further down would
    // fail.
    const auto pens = c.query(QStringLiteral("select top 10 id from rodeos order by val(id)")).rows();
    const qint64 cat = c.scalar(QStringLiteral("select top 1 id_cat from categorias_hacienda")).toInt();
    std::vector<cattle::LineaRemito> lineas;
    for (const auto& p : pens) {
        cattle::LineaRemito l;
        l.sexo = QStringLiteral("Machos");
        l.idCat = cat;
        l.idCor = p[0].toString();
        l.raza = QStringLiteral("Angus");
        l.cabezas = 30;
        l.kgCab = 180;
        // The total must agree with the two fields above: 30 heads of 180 kg are 5400 kg. Change
        // them together.
        l.kgTot = 5400;
        // Prefix plus pen gives every line its own batch: "B-" and pen 3 make "B-3". The callers
        // use different prefixes, so their batches do not coincide.
        l.nTropa = prefijo + l.idCor;
        l.estado = QStringLiteral("Bueno");
        l.hotelero = QStringLiteral("Propio");
        l.engordeD = 1.1;
        lineas.push_back(l);
    }
    return lineas;
}

// Largest by the number of rows in detalle_rodeos, that is by batches and not by heads, because
// the rows are what the grid has to show.
QString largestPen(db::Connection& c)
{
    return c.scalar(QStringLiteral("select top 1 Id_Hac from detalle_rodeos group by Id_Hac order by count(*) desc"))
        .toString();
}

void BM_GrabarDiezLineasYRecuento(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    cattle::RemitoCarne cab;
    cab.fecIng = sample().lastDay;
    cab.fecDta = sample().lastDay;
    // The number is asked for once, outside the timing. It can serve every run because the
    // rollback removes the note that used it.
    cab.remito = cattle::Cargar_N_Rem(c, cattle::TipoRemito::Compra);
    cab.desProv = QStringLiteral("Proveedor");
    const std::vector<cattle::LineaRemito> lineas = diezLineasDeCompra(c, QStringLiteral("B-"));
    for (auto _ : state) {
        // Each run stores the same note: the outer transaction undoes it.
        db::Transaction t(c);
        const auto id = cattle::grabarIngreso(c, cab, lineas);
        if (!id)
            state.SkipWithError("the save failed");
        // The recount runs inside the same transaction, so it sees the lines just saved and the
        // rollback undoes its result as well.
        pens::recontarRodeos(c);
        t.rollback();
    }
}
BENCHMARK(BM_GrabarDiezLineasYRecuento)->Unit(benchmark::kMillisecond);

void BM_StockGridLargestPen(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    const QString pen = largestPen(c);
    cattle::ui::BloqueStockCorral bloque(c, {});
    // The list of pens has to be filled before findData() below; in an empty list it would return
    // -1 and no pen would be selected.
    bloque.Cargar_Corrales();
    auto* box = bloque.findChild<QComboBox*>(QStringLiteral("CmbCorral"));
    box->setCurrentIndex(box->findData(pen));
    state.counters["batches"] = double(cattle::Cargar_detalle_corral(c, pen).size());
    for (auto _ : state)
        bloque.CmbCorral_Click();
}
BENCHMARK(BM_StockGridLargestPen)->Unit(benchmark::kMillisecond);

void BM_VentaVeinteLineasYRecuento(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    // One head of each of twenty batches, at most four from a pen.
    std::vector<cattle::EgresoPendiente> lineas;
    // Only pens that still have heads can sell, taken in numeric order so that the choice is the
    // same in every run.
    for (const auto& p : c.query(QStringLiteral("select id from rodeos where cabezas > 0 order by val(id)")).rows()) {
        const auto filas = cattle::Cargar_detalle_corral(c, p[0].toString());
        // With four batches at most from each pen, at least five pens are needed to reach twenty
        // lines.
        for (size_t i = 0; i < filas.size() && i < 4 && lineas.size() < 20; ++i) {
            cattle::EgresoPendiente e { filas[i], p[0].toString() };
            // The line is a copy of the stock row cut down to one head, so its total weight
            // becomes the weight of a single head.
            e.fila.cabezas = 1;
            e.fila.kgTot = filas[i].kgCab;
            lineas.push_back(e);
        }
        // The condition of the inner loop ends only the current pen; this leaves the loop over
        // pens too, and saves reading their stock. If the stock runs out first, the "lines"
        // counter shows fewer than 20.
        if (lineas.size() == 20)
            break;
    }
    state.counters["lines"] = double(lineas.size());
    cattle::RemitoCarne cab;
    cab.fecIng = sample().lastDay;
    cab.remito = cattle::Cargar_N_Rem(c, cattle::TipoRemito::Venta);
    for (auto _ : state) {
        // Each run stores the same note: the outer transaction undoes it.
        db::Transaction t(c);
        if (!cattle::grabarEgreso(c, cattle::TipoRemito::Venta, cab, lineas).isOk())
            state.SkipWithError("the save failed");
        pens::recontarRodeos(c);
        t.rollback();
    }
}
BENCHMARK(BM_VentaVeinteLineasYRecuento)->Unit(benchmark::kMillisecond);

void BM_CambioCorralGrid(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    const QString pen = largestPen(c);
    cattle::ui::frmCambCorr w(c);
    auto* box = w.findChild<QComboBox*>(QStringLiteral("CmbCorral"));
    // findData() looks for the pen's number stored with the entry, not for the text shown.
    box->setCurrentIndex(box->findData(pen));
    state.counters["batches"] = double(cattle::Cargar_detalle_corral(c, pen).size());
    // Counts the entries of the pen list.
    state.counters["pens"] = double(box->count());
    for (auto _ : state)
        w.stock()->CmbCorral_Click();
}
BENCHMARK(BM_CambioCorralGrid)->Unit(benchmark::kMillisecond);

void BM_CambioCorralDiezLineasYRecuento(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    // Two heads of each of ten batches of different pens, each to the next pen.
    const auto pens = c.query(QStringLiteral("select id from rodeos where cabezas > 0 order by val(id)")).rows();
    std::vector<cattle::EgresoPendiente> lineas;
    // Stops one before the end because each pen's heads go to pens[i + 1]; the last pen can only
    // receive.
    for (size_t i = 0; i + 1 < pens.size() && lineas.size() < 10; ++i) {
        const auto filas = cattle::Cargar_detalle_corral(c, pens[i][0].toString());
        // Two heads are moved, so the first batch must have at least two. A pen that is skipped
        // does not count towards the ten lines.
        if (filas.empty() || filas.front().cabezas < 2)
            continue;
        cattle::EgresoPendiente e { filas.front(), pens[i][0].toString() };
        e.fila.cabezas = 2;
        e.fila.kgTot = 2 * e.fila.kgCab;
        // The former category is saved before the change below overwrites it in the row; the next
        // category is computed from this saved value.
        e.idCatAnt = e.fila.idCat;
        e.idCorralNuevo = pens[i + 1][0].toString();
        // Tested before the push, with sizes 0, 2, 4, 6 and 8: the first, third, fifth, seventh
        // and ninth lines change category.
        if (lineas.size() % 2 == 0)
            e.fila.idCat = e.idCatAnt + 1; // half of them change category
        lineas.push_back(e);
    }
    state.counters["lines"] = double(lineas.size());
    for (auto _ : state) {
        // Without the rollback the heads would really move, and each run would start from a
        // different stock than the one the lines were chosen from.
        db::Transaction t(c);
        if (!cattle::grabarCambioCorral(c, sample().lastDay, lineas, QStringLiteral("bench")).isOk())
            state.SkipWithError("the save failed");
        pens::recontarRodeos(c);
        t.rollback();
    }
}
BENCHMARK(BM_CambioCorralDiezLineasYRecuento)->Unit(benchmark::kMillisecond);

void BM_CargarDetalleModifDiezLineas(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    cattle::RemitoCarne cab;
    cab.fecIng = sample().lastDay;
    cab.remito = QStringLiteral("9999-00000001");
    const std::vector<cattle::LineaRemito> lineas = diezLineasDeCompra(c, QStringLiteral("M-"));
    // Stored in the private copy for good: the later runs read it.
    const auto id = cattle::grabarIngreso(c, cab, lineas);
    // Leaves the function, unlike the failed saves inside the loops above: without an id there is
    // no note to load.
    if (!id) {
        state.SkipWithError("the save failed");
        return;
    }
    for (auto _ : state) {
        const cattle::NotaAModificar n = cattle::Cargar_Detalle_Modif(c, id.value());
        // The 10 is the number of lines that diezLineasDeCompra() makes for ten pens; both have to
        // change together. The check keeps a partial load from passing as a fast one.
        if (!n.intacta || n.lineas.size() != 10)
            state.SkipWithError("the note did not load whole");
        benchmark::DoNotOptimize(n.lineas.data());
    }
}
BENCHMARK(BM_CargarDetalleModifDiezLineas)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Set only when the environment gives no platform, and before QApplication reads it, so that
    // the windows work on a machine without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the intake window's load
    // Consumes the benchmark options from the command line; it has to precede the run, which obeys
    // them.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
