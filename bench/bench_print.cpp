// Printing a long list: 2,000 price rows through the list printer, to a PDF in memory
// and to the recording backend (layout and pagination alone).
#include "core/print/PrintListView.h"
#include "core/print/RecordingBackend.h"
#include "core/ui/Icons.h"
#include "core/ui/print/PrintJobs.h"

#include <QBuffer>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace vf::print;

// Day and month cycle separately from the row index, and the day stops at 28 so that it exists in
// every month: i = 30 gives day 30 % 28 + 1 = 3 and month 30 % 12 + 1 = 7, so "03/07/2024".
ListViewSource priceRows(int n)
{
    ListViewSource l;
    l.columns = { { "id", 700, 0, 1 }, { "Fecha", 1400, 0, 2 }, { "Medida", 1200, 0, 3 }, { "Precio", 1800, 1, 4 },
        { "Vigente", 2200, 0, 5 } };
    for (int i = 0; i < n; ++i)
        l.items.push_back({ QString::number(i + 1),
            { QStringLiteral("%1/%2/2024")
                    .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                    .arg(i % 12 + 1, 2, 10, QLatin1Char('0')),
                QStringLiteral("Kg"), QStringLiteral("%1,500").arg(1000 + i),
                i == 0 ? QStringLiteral("Vigente Actualmente") : QStringLiteral("No") },
            {} });
    return l;
}

PrintListView printer()
{
    PrintListView p;
    p.TextEncabezado1 = QStringLiteral("                Historial de Precios del Alimento: Maiz");
    p.TextPiePagina = QStringLiteral("                Impreso el dia lunes 04 de marzo de 2024 por el usuario: Ana");
    p.PrinterIconos = true;
    p.Logo = vf::ui::icons::logoPicture();
    return p;
}

void BM_PrintListToPdf(benchmark::State& state)
{
    // Rows and printer are built before the loop, so their cost stays out of the timing.
    const ListViewSource rows = priceRows(int(state.range(0)));
    PrintListView p = printer();
    qint64 bytes = 0;
    for (auto _ : state) {
        // A new buffer for each run keeps the byte count to one PDF. It is declared before the job
        // that writes to it, so it is destroyed after it.
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        auto job = vf::ui::print::pdfJob(&buf);
        p.ImprimirListView(job->canvas(), rows);
        bytes = buf.size();
    }
    state.counters["pdf_bytes"] = double(bytes);
}
BENCHMARK(BM_PrintListToPdf)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_PrintListLayout(benchmark::State& state)
{
    const ListViewSource rows = priceRows(int(state.range(0)));
    PrintListView p = printer();
    int pages = 0;
    for (auto _ : state) {
        // A new recorder for each run, so the page count does not add up over the iterations.
        RecordingBackend rec;
        PrintCanvas canvas(rec);
        p.ImprimirListView(canvas, rows);
        pages = rec.pageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintListLayout)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt reads this variable when the application object is built, so it must be set before that.
    // A platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for the PDF writer
    // Runs after Qt has taken its own options out of argc and argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
