/*
 * Runs the printing code on Qt's own devices and reads the PDF files back with pdftotext and
 * pdfinfo. A print job owns the output and lends its canvas; the list printer draws on that canvas
 * and ends the job, and only then does the target file appear or change. The printer dialog, and
 * in one test the preview, is replaced by a handler, and a test that sets one puts the previous
 * one back. Another test opens the preview itself and closes it with a timer.
 */
#include "core/print/PrintListView.h"
#include "core/ui/Icons.h"
#include "core/ui/ListView.h"
#include "core/ui/print/ListViewPrint.h"
#include "core/ui/print/PrintJobs.h"
#include "support/ScriptedServices.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::print;

namespace {

// -layout keeps the cells of a row side by side. A program that fails to start or takes over 30
// seconds gives an empty text.
QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), path, QStringLiteral("-") });
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the count after the label "Pages:", which is 6 characters long. -1 means no such line
// came, so a failed run cannot pass for an empty document.
int pdfPages(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), { path });
    p.waitForFinished(30000);
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (l.startsWith(QStringLiteral("Pages:")))
            return l.mid(6).trimmed().toInt();
    return -1;
}

ListViewSource list(int n)
{
    ListViewSource l;
    l.columns = { { "Fecha", 1500, 0, 1 }, { "Medida", 1200, 0, 2 }, { "Precio", 1800, 1, 3 } };
    // Days run from 01 to 28 and start again, so every date is valid. Prices rise by one from 100,
    // which makes each row recognisable.
    for (int i = 0; i < n; ++i)
        l.items.push_back({ QStringLiteral("%1/03/2024").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
            { QStringLiteral("Kg"), QStringLiteral("%1,000").arg(100 + i) }, {} });
    return l;
}

TEST(PrintPdf, ListPrinterWritesReadablePdfAtomically)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext not installed";
    test::ScriptedServicesScope s;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("precios.pdf"));
    {
        auto job = ui::print::pdfJob(path);
        PrintListView plv;
        plv.TextEncabezado1 = QStringLiteral("                Historial de Precios del Alimento: Maiz");
        plv.TextPiePagina = QStringLiteral("                Impreso el dia por el usuario: Ana");
        plv.Logo = ui::icons::logoPicture();
        EXPECT_FALSE(QFile::exists(path)); // nothing replaced before the end
        plv.ImprimirListView(job->canvas(), list(120));
    }
    EXPECT_TRUE(s.messages->shown.empty());
    ASSERT_TRUE(QFile::exists(path));
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("Historial de Precios del Alimento: Maiz")));
    // The last of 120 items costs 100 + 119, so finding it shows that the list was printed to its
    // end.
    EXPECT_TRUE(text.contains(QStringLiteral("219,000")));
    // The extra one is the "Precios" in the heading, which contains the caption's word.
    EXPECT_EQ(text.count(QStringLiteral("Precio")), pdfPages(path) + 1); // captions on every page
    EXPECT_GE(pdfPages(path), 3);
    EXPECT_EQ(text.count(QStringLiteral("Impreso el dia por el usuario: Ana")), 1);

    // An aborted job leaves the earlier file untouched.
    const QByteArray before = [&] {
        // Keeps the bytes of the finished file to compare them after the next job to the same path
        // is dropped.
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    {
        auto job = ui::print::pdfJob(path);
        job->canvas().print(QStringLiteral("a medias"));
        // Text has already been drawn when the job is killed, so the partial output must have been
        // held somewhere other than the target file.
        job->canvas().killDoc();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST(PrintPdf, CanvasOnPdfDeviceMeasuresRealText)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    auto job = ui::print::pdfJob(&buf);
    PrintCanvas& c = job->canvas();
    // Has to come before the measuring, since the page's width and height depend on it.
    c.setOrientation(Orientation::Landscape);
    // A4 less 6.35 mm on each side, landscape.
    EXPECT_NEAR(c.scaleWidth(), (297 - 12.7) / 25.4 * 1440, 30);
    EXPECT_NEAR(c.scaleHeight(), (210 - 12.7) / 25.4 * 1440, 30);
    c.setFontSize(12);
    // Real fonts are proportional, unlike the recorder's, where both texts would be equally wide.
    EXPECT_GT(c.textWidth(QStringLiteral("MMMM")), c.textWidth(QStringLiteral("iiii")));
    // 12 pt are 240 twips, and a line is taken as about 1.15 times that, 276. The tolerance of 60
    // leaves room for whichever font is installed.
    EXPECT_NEAR(c.textHeight(QStringLiteral("x")), 12 * 20 * 1.15, 60);
    c.print(QStringLiteral("Velmor"));
    c.newPage();
    c.print(QStringLiteral("FeedLot"));
    c.endDoc();
    EXPECT_TRUE(buf.data().startsWith("%PDF"));
}

} // namespace

namespace {

TEST(PrintPdf, PreviewRunsTheDrawingOnThePreviewPrinter)
{
    int drawn = 0;
    int pages = 0;
    // Must be set before the preview opens, because the modal window holds up the test until it is
    // closed. By then its event loop is running and lets the timer fire.
    QTimer::singleShot(200, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    ui::print::printPreview(nullptr, QStringLiteral("Vista previa"), [&](PrintCanvas& c) {
        // The preview may draw more than once, so only a minimum is expected. The page is read
        // inside the drawing, while the job is still open.
        ++drawn;
        for (int i = 0; i < 200; ++i)
            c.print(QStringLiteral("renglon %1").arg(i));
        pages = c.page();
    });
    EXPECT_GE(drawn, 1);
    EXPECT_GE(pages, 2);
}

// A drawing previewed across the page, or turned by the user, is drawn in that orientation.
TEST(PrintPdf, PreviewDrawsInTheOrientationItShows)
{
    QTemporaryDir dir;
    for (const auto o : { QPageLayout::Landscape, QPageLayout::Portrait }) {
        // Stays empty if the handler is never called, and an empty value does not equal either
        // orientation.
        std::optional<QPageLayout::Orientation> drawnIn;
        auto previous = ui::print::setPreviewHandler([&](const QString&, const ui::print::PreviewRender& render) {
            // The handler chooses no orientation itself, so the one read after render() must come
            // from the preview's own request. Trying both keeps the printer's default from passing
            // by chance.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath(QStringLiteral("o.pdf")));
            render(&printer);
            drawnIn = printer.pageLayout().orientation();
        });
        ui::print::printPreview(
            nullptr, QStringLiteral("Vista previa"), [](PrintCanvas& c) { c.print(QStringLiteral("renglon")); }, o);
        ui::print::setPreviewHandler(std::move(previous));
        EXPECT_EQ(drawnIn, o);
    }
}

} // namespace

namespace {

TEST(PrintPdf, ListViewPrintGoesToTheJobTheDialogGives)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("precios.pdf"));
    ui::ListView view;
    view.addColumn(QStringLiteral("Fecha"), 90, Qt::AlignLeft, ui::ListView::Kind::Fecha);
    view.addColumn(QStringLiteral("Precio"), 90, Qt::AlignRight, ui::ListView::Kind::Moneda);
    view.addItem(QStringLiteral("01/03/2024"), { QStringLiteral("123,50") });
    view.addItem(QStringLiteral("02/03/2024"), { QStringLiteral("130,00") });
    PrintListView plv;
    plv.TextEncabezado1 = QStringLiteral("   Historial de Precios");

    int asked = 0;
    auto previous = ui::print::setPrinterDialogHandler([&](QWidget*, const QString&) {
        ++asked;
        // A null job means the user cancelled: the first call must draw nothing and leave no file,
        // and the second must ask again.
        return asked == 1 ? nullptr : ui::print::pdfJob(path); // the first one is cancelled
    });
    ui::print::printList(nullptr, plv, view);
    EXPECT_FALSE(QFile::exists(path));
    ui::print::printList(nullptr, plv, view);
    // The handler refers to local variables of this test, so it has to be taken out before they
    // are gone.
    ui::print::setPrinterDialogHandler(std::move(previous));
    EXPECT_EQ(asked, 2);
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("Historial de Precios"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("130,00")));
}

} // namespace
