// Persons and localities on the large sample feedlot (3,000 persons, 5,000 localities): the
// persons screen's search as the name is typed, the localities' "Ver Todos" and a sort of
// that list, and the persons' printed list rendered as its preview renders it. The dated prices
// (a price per category and a stay price a month over five years): the two look-ups of the
// price in force, the price-per-category screen's load of a year and a save of 100 rows. The
// settlements: each screen's load over 2,000 unsettled notes and a save of 20 notes with the
// pens' recount.
#include "commercial/GuardarLiquidacion.h"
#include "commercial/Liquidacion.h"
#include "commercial/PreciosFechados.h"
#include "commercial/Proveedores.h"
#include "commercial/ui/FrmLiqCompra.h"
#include "commercial/ui/FrmLiqVta.h"
#include "commercial/ui/FrmLocalidades.h"
#include "commercial/ui/FrmPrexCat.h"
#include "commercial/ui/FrmProveedores.h"

#include "pens/ConteoStockCarne.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"
#include "core/ui/ListView.h"
#include "core/ui/grid/GridView.h"
#include "core/ui/print/PrintJobs.h"

#include "SampleDb.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace vf;

bench::SampleCopy& sample()
{
    static bench::SampleCopy s(QStringLiteral("commercial.db"));
    return s;
}

// One key released in the name field while browsing: the query and the list filled.
void BM_PersonsPrefixSearchPerKey(benchmark::State& state)
{
    commercial::ui::FrmProveedores w(*sample().conn);
    auto* razon = w.findChild<QLineEdit*>(QStringLiteral("TxtRazon"));
    auto* lista = w.findChild<ui::ListView*>(QStringLiteral("ListCli"));
    const QStringList typed { QStringLiteral("G"), QStringLiteral("GO"), QStringLiteral("GON"), QStringLiteral("M"),
        QStringLiteral("Ñ"), QStringLiteral("ESTANCIA") };
    int i = 0, rows = 0;
    for (auto _ : state) {
        const QString t = typed[i++ % typed.size()];
        razon->setText(t);
        Q_EMIT razon->textEdited(t);
        rows = std::max(rows, lista->count());
    }
    state.counters["most_rows"] = rows;
}
BENCHMARK(BM_PersonsPrefixSearchPerKey)->Unit(benchmark::kMillisecond);

void BM_LocalitiesVerTodos(benchmark::State& state)
{
    commercial::ui::FrmLocalidades w(*sample().conn);
    auto* ver = w.findChild<QPushButton*>(QStringLiteral("CmdVer"));
    auto* lista = w.findChild<ui::ListView*>(QStringLiteral("ListLoc"));
    for (auto _ : state)
        ver->click();
    state.counters["rows"] = lista->count();
}
BENCHMARK(BM_LocalitiesVerTodos)->Unit(benchmark::kMillisecond);

// A header click on the full list: by name (text) and by area code (a number, shown "000").
void BM_LocalitiesSort(benchmark::State& state)
{
    commercial::ui::FrmLocalidades w(*sample().conn);
    w.findChild<QPushButton*>(QStringLiteral("CmdVer"))->click();
    auto* lista = w.findChild<ui::ListView*>(QStringLiteral("ListLoc"));
    const int column = int(state.range(0));
    bool up = true;
    for (auto _ : state) {
        lista->sortByColumnKind(column, up ? Qt::AscendingOrder : Qt::DescendingOrder);
        up = !up;
    }
    state.counters["rows"] = lista->count();
}
BENCHMARK(BM_LocalitiesSort)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

// "Imprimir": the print table written and read back, then every page drawn on the preview's
// printer (here a PDF file).
void BM_PersonsPrintToPreview(benchmark::State& state)
{
    commercial::ui::FrmProveedores w(*sample().conn);
    auto* imprimir = w.findChild<QPushButton*>(QStringLiteral("CmdImprimir"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("personas.pdf"));
    auto previous = ui::print::setPreviewHandler([&](const QString&, const ui::print::PreviewRender& render) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        render(&printer);
    });
    for (auto _ : state)
        imprimir->click();
    ui::print::setPreviewHandler(std::move(previous));
    state.counters["persons"] = double(sample().conn->scalar(QStringLiteral("select count(*) from imprimir")).toInt());
}
BENCHMARK(BM_PersonsPrintToPreview)->Unit(benchmark::kMillisecond);

// Days spread over the sample's five years, so each look-up lands on another price.
QDate diaDeMuestra(int i)
{
    return sample().lastDay.addDays(-((i * 37) % 1800));
}

void BM_BuscarPrecioxcat(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    const qint64 cats = c.scalar(QStringLiteral("select count(*) from categorias_hacienda")).toInt();
    int i = 0;
    double suma = 0;
    for (auto _ : state) {
        suma += commercial::Buscar_Precioxcat(c, 1 + i % cats, diaDeMuestra(i));
        ++i;
    }
    benchmark::DoNotOptimize(suma);
    state.counters["prices"] = double(c.scalar(QStringLiteral("select count(*) from precio_x_categoria")).toInt());
}
BENCHMARK(BM_BuscarPrecioxcat)->Unit(benchmark::kMicrosecond);

void BM_BuscarPrecioxEst(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    int i = 0;
    double suma = 0;
    for (auto _ : state)
        suma += commercial::Buscar_PrecioxEst(c, diaDeMuestra(i++));
    benchmark::DoNotOptimize(suma);
}
BENCHMARK(BM_BuscarPrecioxEst)->Unit(benchmark::kMicrosecond);

// "Consultar" over the last year without a category filter: the query and the grid filled.
void BM_PrexCatLoadAYear(benchmark::State& state)
{
    commercial::ui::FrmPrexCat w(*sample().conn);
    w.findChild<QDateEdit*>(QStringLiteral("DTdesde"))->setDate(sample().lastDay.addYears(-1));
    w.findChild<QDateEdit*>(QStringLiteral("DThasta"))->setDate(sample().lastDay);
    auto* consultar = w.findChild<QPushButton*>(QStringLiteral("cmdlistar"));
    for (auto _ : state) {
        consultar->click();
        benchmark::DoNotOptimize(w.grid()->model().rowCount());
    }
    state.counters["rows"] = w.grid()->model().recordCount();
}
BENCHMARK(BM_PrexCatLoadAYear)->Unit(benchmark::kMillisecond);

// "Grabar" of 100 rows: 50 listed prices rewritten and 50 new ones, checked and written in one
// transaction.
void BM_PrexCatSave100Rows(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    const auto listados = commercial::Listar_Precios_Categoria(c, sample().lastDay.addYears(-2), sample().lastDay);
    std::vector<commercial::PrecioEditado> filas;
    for (size_t i = 0; i < 50 && i < listados.size(); ++i) {
        const auto& p = listados[i];
        filas.push_back({ p.id, p.fecha, p.precio, p.categoria });
        filas.push_back({ {}, p.fecha.addDays(3), QStringLiteral("1.234,50"), p.categoria });
    }
    for (auto _ : state) {
        const Outcome o = commercial::Grabar_Precios_Categoria(c, filas);
        if (!o)
            state.SkipWithError("refused");
    }
    state.counters["rows"] = double(filas.size());
}
BENCHMARK(BM_PrexCatSave100Rows)->Unit(benchmark::kMillisecond);

// The settlement screens list what the sample left unsettled; these runs unsettle the newest
// 2,000 purchase and 2,000 sale notes of the private copy first.
db::Connection& sinLiquidar()
{
    static const bool hecho = [] {
        db::Connection& c = *sample().conn;
        db::Transaction t(c);
        for (const char* kind :
            { "Ingreso = true and Camb_Cor = false", "Egreso = true and Muerte = false and Camb_Cor = false" }) {
            const QString notas = QStringLiteral("select top 2000 ID from Remitos_Carne where %1 order by ID desc")
                                      .arg(QString::fromLatin1(kind));
            c.execute(QStringLiteral("delete from Detalle_liq where ID_Liq in (select id_liq from Remitos_Carne "
                                     "where ID in (%1))")
                          .arg(notas));
            c.execute(QStringLiteral("delete from Liquidaciones where ID_Liq in (select id_liq from Remitos_Carne "
                                     "where ID in (%1))")
                          .arg(notas));
            c.execute(QStringLiteral("update Detalle_Rem_Carne set Importe = 0 where Id_Mov in (%1)").arg(notas));
            c.execute(QStringLiteral("update Remitos_Carne set id_liq = 0, Importe = 0 where ID in (%1)").arg(notas));
        }
        t.commit();
        return true;
    }();
    (void)hecho;
    return *sample().conn;
}

// Opening a settlement screen: the unsettled notes with their lines in one query and the grid
// filled, the concepts and the number proposal.
template <class Frm> void BM_LiqLoad(benchmark::State& state)
{
    db::Connection& c = sinLiquidar();
    qint64 notas = 0;
    for (auto _ : state) {
        Frm w(c);
        notas = w.grid()->model().recordCount();
        benchmark::DoNotOptimize(w.grid()->model().rowCount());
    }
    state.counters["notes"] = double(notas);
}
BENCHMARK_TEMPLATE(BM_LiqLoad, commercial::ui::FrmLiqCompra)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_LiqLoad, commercial::ui::FrmLiqVta)->Unit(benchmark::kMillisecond);

// "Grabar" of 20 purchase notes with every line valued, then the pens' recount; the settlement
// is deleted again between runs (not timed).
void BM_LiqSave20WithRecount(benchmark::State& state)
{
    db::Connection& c = sinLiquidar();
    commercial::LiquidacionNueva l;
    l.fecha = sample().lastDay;
    l.numero = QStringLiteral("0009-00000001");
    for (const auto& r : commercial::Cargar_Remitos_SL(c, commercial::TipoLiquidacion::Compra)) {
        commercial::RemitoLiquidado x { r.id, {} };
        for (const auto& linea : r.lineas)
            x.lineas.push_back({ linea.idProp, linea.kgTot * 1.85 });
        l.remitos.push_back(x);
        if (l.remitos.size() == 20)
            break;
    }
    l.gastos = { { 1, QStringLiteral("Flete"), 15000 } };
    for (auto _ : state) {
        const Result<qint64> id = commercial::Guardar_Liquidacion(c, l);
        if (!id || !pens::Conteo_Stock_Carne(c)) {
            state.SkipWithError("save failed");
            break;
        }
        state.PauseTiming();
        commercial::Borrar_Liquidacion(c, id.value());
        state.ResumeTiming();
    }
    state.counters["notes"] = double(l.remitos.size());
}
BENCHMARK(BM_LiqSave20WithRecount)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
