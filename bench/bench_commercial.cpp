// Persons and localities on the large sample feedlot (3,000 persons, 5,000 localities): the
// persons screen's search as the name is typed, the localities' "Ver Todos" and a sort of
// that list, and the persons' printed list rendered as its preview renders it.
#include "commercial/Proveedores.h"
#include "commercial/ui/FrmLocalidades.h"
#include "commercial/ui/FrmProveedores.h"

#include "core/db/Connection.h"
#include "core/ui/ListView.h"
#include "core/ui/print/PrintJobs.h"

#include "SampleDb.h"

#include <QApplication>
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
