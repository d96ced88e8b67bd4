/*
 * Checks that printed texts stay whole: they wrap at spaces, short columns gain width, and only
 * what still cannot fit is clipped and marked. The first tests call the fitting functions
 * directly, the next go through the table and list printers, and the last render a grid model to
 * the recorder and to PDF files. On the recorder each text carries its clip rectangle, so a cut
 * shows as a text wider than its clip. In a PDF a cut text must still be complete in the text
 * layer.
 */
#include "core/grid/GridModel.h"
#include "core/print/PrintListView.h"
#include "core/print/RecordingBackend.h"
#include "core/print/TablePrint.h"
#include "core/print/TextFit.h"
#include "core/ui/grid/GridPrinter.h"
#include "support/ScriptedServices.h"

#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace vf;
using namespace vf::print;
using Kind = RecordingBackend::Kind;

namespace {

// 8 pt on the recorder: characters 80 twips wide, lines 192 high.
constexpr double kChar = 80;
constexpr double kLine = 192;

QStringList linesOf(const FittedText& f)
{
    QStringList l;
    for (const FittedLine& line : f.lines)
        l << line.text;
    return l;
}

TEST(TextFit, LinesWrapAtSpacesAndOnlyUnbreakableTextsAreCut)
{
    struct Case {
        const char* name;
        QString text;
        double chars; // column width
        QStringList lines;
        bool cut;
    };
    // "Prioridad de" has exactly 12 characters and still fits in 12. "$ 1.234.567,50" contains a
    // space but counts as one number, so it stays on one line and is cut. "Vaquillonas" has 11
    // characters: it gets a line of its own and is cut at 8, never split inside the word.
    const Case cases[] = {
        { "fits", "Cabezas", 8, { "Cabezas" }, false },
        { "heading twice as wide", "Cabezas Actuales", 8, { "Cabezas", "Actuales" }, false },
        { "words gather on a line", "Prioridad de Descarga", 12, { "Prioridad de", "Descarga" }, false },
        { "line breaks kept", "Kilos\r\nde MS por dia", 7, { "Kilos", "de MS", "por dia" }, false },
        { "icon room stays in front", "     Maiz partido", 10, { "     Maiz", "partido" }, false },
        { "number never broken", "$ 1.234.567,50", 8, { "$ 1.234.567,50" }, true },
        { "word wider than the column", "Recria Vaquillonas", 8, { "Recria", "Vaquillonas" }, true },
        { "empty is one line", "", 8, { "" }, false },
    };
    RecordingBackend rec;
    const Font font;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FittedText f = fitText(rec, font, c.text, c.chars * kChar);
        EXPECT_EQ(linesOf(f), c.lines);
        // Being cut is only a flag: the line keeps its whole text, as the expected lines show, and
        // the clipping is left to the drawing.
        EXPECT_EQ(f.cut(), c.cut);
        EXPECT_DOUBLE_EQ(f.height, c.lines.size() * kLine);
    }
    // This is the least width that cuts nothing: the longest word, "Prioridad", has 9 characters.
    // In the next call the number counts with its sign and space, which makes 10.
    EXPECT_DOUBLE_EQ(unbreakableWidth(rec, font, "Prioridad de Descarga"), 9 * kChar);
    EXPECT_DOUBLE_EQ(unbreakableWidth(rec, font, "$ 1.234,50\nKg"), 10 * kChar);
    EXPECT_TRUE(isNumberText("-1.234,50 %"));
    // Signs, separators and a percent sign belong to a number; slashes and letters do not, so
    // dates and pen names may not pass as numbers.
    EXPECT_FALSE(isNumberText("01/03/2024"));
    EXPECT_FALSE(isNumberText("Corral 12"));
}

TEST(TextFit, ColumnsWidenFromFreeRoomThenFromSpareWidth)
{
    struct Case {
        const char* name;
        std::vector<double> widths, needed;
        double page;
        std::vector<double> fitted;
    };
    // In the third case 50 of the 100 missing come from free room. The other 50 come from spares
    // of 100 and 25, 40% of each, leaving 160 and 90. In the last case there is no free room and a
    // spare of only 50 for a need of 250, so each short column gets a fifth of what it lacks: 40
    // and 10.
    const Case cases[] = {
        { "nothing short", { 100, 200 }, { 80, 200 }, 300, { 100, 200 } },
        { "free room first", { 100, 200 }, { 150, 50 }, 400, { 150, 200 } },
        { "then spare width, in proportion", { 100, 200, 100 }, { 200, 100, 75 }, 450, { 200, 160, 90 } },
        { "page too narrow: shared, spares used up", { 100, 100, 100 }, { 300, 150, 50 }, 300, { 140, 110, 50 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> got = fitColumnWidths(c.widths, c.needed, c.page);
        ASSERT_EQ(got.size(), c.fitted.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.fitted[i], 1e-9) << i;
    }
}

// Texts drawn whole: nothing wider than its clip, and no ellipsis dots.
void expectNothingCut(const RecordingBackend& rec)
{
    // A second recorder serves only as a ruler: it measures each text with the font it was drawn
    // in, independently of what the table worked out.
    RecordingBackend metrics;
    for (const auto& op : rec.opsOf(Kind::Text))
        EXPECT_LE(metrics.measureText(op.text, op.font).width(), op.rect.width() + 1e-6) << op.text.toStdString();
    // The dots that mark a cut are recorded as small filled boxes, so any box up to 50 twips wide
    // counts as one. Tables checked here must therefore have wider cells.
    for (const auto& op : rec.opsOf(Kind::Rect))
        EXPECT_GT(op.rect.width(), 50) << "an ellipsis dot";
}

TEST(TablePrint, HeadingTwiceAsWideAsItsColumnPrintsWholeOnTwoLines)
{
    test::ScriptedServicesScope services;
    ListViewSource l;
    // "Cabezas Actuales" is 1280 twips; the column holds 660 inside its cell offsets.
    l.columns = { { "Corral", 1500, 0, 1 }, { "Cabezas Actuales", 780, 1, 2 } };
    // 60 rows of 252 twips need 15120, more than the 6000 of the page, so the heading is also
    // checked where it repeats.
    for (int i = 0; i < 60; ++i)
        l.items.push_back({ QStringLiteral("Corral %1").arg(i), { QString::number(i * 10) }, {} });
    RecordingBackend rec(QSizeF(11185, 6000));
    PrintCanvas printer(rec);
    PrintListView plv;
    plv.ImprimirListView(printer, l);
    EXPECT_TRUE(services.messages->shown.empty());
    ASSERT_GE(rec.pageCount(), 2);
    for (int page = 1; page <= rec.pageCount(); ++page) {
        SCOPED_TRACE(page);
        const auto texts = rec.opsOf(Kind::Text, page);
        auto at = [&](const QString& t) {
            return std::find_if(texts.begin(), texts.end(), [&](const auto& op) { return op.text == t; });
        };
        ASSERT_NE(at("Cabezas"), texts.end());
        ASSERT_NE(at("Actuales"), texts.end());
        EXPECT_DOUBLE_EQ(at("Actuales")->pos.y(), at("Cabezas")->pos.y() + kLine);
        // 780 less 60 on each side leaves 660. The words need 7 × 80 = 560 and 8 × 80 = 640, so
        // wrapping is enough.
        EXPECT_NEAR(at("Cabezas")->rect.width(), 660, 3); // not widened: each word fits
        // The heading band holds both lines; the body rows keep one.
        const auto boxes = rec.opsOf(Kind::Rect, page);
        // There are two columns, so boxes 0 and 1 are the heading cells and box 2 is the first
        // body cell: 444 twips high against 252.
        EXPECT_NEAR(boxes[0].rect.height(), 2 * kLine + 60, 3);
        EXPECT_NEAR(boxes[2].rect.height(), kLine + 60, 3);
    }
    expectNothingCut(rec);
}

TEST(TablePrint, NumberWiderThanItsColumnWidensItUntilThePageIsFull)
{
    // Builds two rows with the number in column 0 and "7" in column 1. The footer is switched off
    // before the resize, so it gets no storage.
    auto table = [](double columnWidth, const QString& number) {
        auto t = std::make_unique<clsTablePrintL>();
        t->HasFooter = false;
        t->setRows(2);
        t->setCols(2);
        t->CellXOffset = 60;
        t->setColWidth(-1, columnWidth);
        t->setHeaderText(0, 0, "Kilos");
        t->setHeaderText(0, 1, "Kg");
        t->setTextMatrix(-1, 0, number);
        t->setTextMatrix(-1, 1, "7");
        return t;
    };
    {
        // 12 characters (960 twips) in a 600-twip column, with the page to spare.
        RecordingBackend rec;
        PrintCanvas c(rec);
        auto t = table(600, "1.234.567,89");
        t->DrawTable(c);
        const auto boxes = rec.opsOf(Kind::Rect);
        // The column has to hold the number plus an offset of 60 on each side, 1080 in all.
        EXPECT_GE(boxes[0].rect.width(), 960 + 120);
        EXPECT_NEAR(boxes[1].rect.left(), boxes[0].rect.right(), 3); // the next column moves along
        EXPECT_NEAR(boxes[1].rect.width(), 600, 3);
        EXPECT_EQ(rec.texts().count("1.234.567,89"), 2);
        expectNothingCut(rec);
        EXPECT_DOUBLE_EQ(t->ColWidth(0), 600); // the table's own widths stay
    }
    {
        // Two columns of 30-character numbers on a page 2000 twips wide: cut, text kept.
        RecordingBackend rec(QSizeF(2000, 3000));
        PrintCanvas c(rec);
        const QString number = QString(30, '9');
        table(600, number)->DrawTable(c);
        const auto cells = rec.opsOf(Kind::Text);
        // The number needs 30 × 80 = 2400 twips, more than the whole page. It is looked up by its
        // full text: the clip is shortened, the recorded string is not.
        const auto cell = std::find_if(cells.begin(), cells.end(), [&](const auto& op) { return op.text == number; });
        ASSERT_NE(cell, cells.end());
        EXPECT_LT(cell->rect.right(), 2000); // clipped on the page
        const auto boxes = rec.opsOf(Kind::Rect);
        // Only column 0 holds the long number, in both body rows; "7" and the headings fit and get
        // no dots.
        EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(), [](const auto& op) { return op.rect.width() < 50; }),
            2 * 3); // a mark of three dots in each cut cell
    }
}

// The pens list as the pen screen fills it, with long names.
void penList(grid::GridModel& m)
{
    // The first argument is a key, not a position: the keys skip from 2 to 5, and the records set
    // their values by the same keys.
    m.addColumn(0, "ID", 55);
    m.addColumn(1, "Nombre del Corral", 100);
    m.addColumn(2, "Categoria", 100);
    m.addColumn(5, "Cabezas Actuales", 70).setAlignment(Qt::AlignRight);
    m.addColumn(6, "Prioridad de Descarga", 85).setAlignment(Qt::AlignRight);
    m.addColumn(10, "id cat", 0); // width 0: hidden
    const char* names[] = { "Corral de recría de vaquillonas Aberdeen Angus del lote norte",
        "Engorde a corral de novillos británicos sobre la calle principal", "Cuarentena" };
    for (int i = 0; i < 30; ++i) {
        grid::Record& r = m.addRecord();
        r.set(0, QString::number(i + 1));
        r.set(1, QString::fromUtf8(names[i % 3]));
        r.set(2, i % 2 ? QStringLiteral("Vaquillonas de reposición") : QStringLiteral("Novillos"));
        // Row 0 gets 1.100.567, which the test of the first page looks for. Names repeat every
        // three rows and categories every two, so the long ones it expects are already in the
        // first two rows.
        r.set(5, QStringLiteral("1.%1.567").arg(100 + i)); // wider than its column
        r.set(6, QStringLiteral("1.000.000.%1").arg(i, 3, 10, QLatin1Char('0')));
        // Filled in on purpose, so that a hidden column reaching the paper would show up.
        r.set(10, QStringLiteral("secreto"));
    }
    m.populate();
}

// The visible captions in column order; the hidden one must stay out, since the list is compared
// as a whole.
const QStringList kPenCaptions { "ID", "Nombre del Corral", "Categoria", "Cabezas Actuales", "Prioridad de Descarga" };

TEST(GridPrintFit, PenListPrintsEveryHeadingAndNameWhole)
{
    grid::GridModel m;
    penList(m);
    grid::PrintOptions o;
    o.header = "Listado de Corrales";
    o.footer = { "Velmor FeedLot", "Empresa - Calle 1" };
    RecordingBackend rec(QSizeF(6000, 16119)); // a narrow page: the long headings wrap
    PrintCanvas canvas(rec);
    const int pages = grid::renderGrid(m, canvas, o);
    ASSERT_GE(pages, 1);
    EXPECT_TRUE(rec.ended());
    expectNothingCut(rec);

    // Lines of one cell share its clip; joined they give the whole text.
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        // The map sorts by top and then by left, which is reading order: the title comes first,
        // the captions next. Comparing doubles exactly works because all lines of a cell carry the
        // same clip.
        std::map<std::pair<double, double>, QStringList> cells;
        for (const auto& op : rec.opsOf(Kind::Text, page))
            cells[{ op.rect.top(), op.rect.left() }] << op.text;
        QStringList whole;
        // Wrapping happened at spaces, so joining the lines with a space gives back the original
        // text.
        for (const auto& [at, lines] : cells)
            whole << lines.join(' ');
        EXPECT_EQ(whole.mid(1, kPenCaptions.size()), kPenCaptions); // after the page title
        EXPECT_FALSE(whole.contains("id cat"));
        EXPECT_FALSE(whole.contains("secreto"));
        if (page == 1) {
            EXPECT_TRUE(
                whole.contains(QString::fromUtf8("Corral de recría de vaquillonas Aberdeen Angus del lote norte")));
            EXPECT_TRUE(whole.contains(QString::fromUtf8("Vaquillonas de reposición")));
            EXPECT_TRUE(whole.contains("1.100.567"));
        }
    }
}

// The "-" sends the text to standard output. If the program does not start, the result is empty,
// which callers have to tell apart from a real page.
QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { path, QStringLiteral("-") });
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(GridPrintFit, PenListPdfHoldsWholeHeadingsAndCutTextsStayInTheTextLayer)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext not installed";
    grid::GridModel m;
    penList(m);
    QTemporaryDir dir;
    const QString path = dir.filePath("corrales.pdf");
    {
        // The inner block destroys the writer before pdftotext opens the file, as a PDF still
        // being written may lack its end.
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        grid::PrintOptions o;
        o.header = "Listado de Corrales";
        ASSERT_GE(grid::renderGrid(m, &pdf, o), 1);
    }
    const QString text = pdfText(path);
    ASSERT_FALSE(text.isEmpty());
    // No ellipsis character may reach the text layer, where it would end up in searches and copied
    // text.
    EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
    // Each heading's words in order, across its lines.
    QString words = text;
    // Line breaks inside a heading become single spaces, so "Cabezas" above "Actuales" is found as
    // "Cabezas Actuales".
    words.replace(QRegularExpression("\\s+"), " ");
    for (const QString& caption : kPenCaptions)
        EXPECT_TRUE(words.contains(caption)) << caption.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(words.contains(QString::fromUtf8("Engorde a corral de novillos británicos sobre la calle principal")));

    // A number the page cannot hold even at 7 pt, on its own band of columns: cut on paper
    // but read whole from the file (nothing is drawn over its hidden end).
    grid::GridModel wide;
    wide.addColumn(0, "Codigo", 50);
    wide.addColumn(1, "Kilos", 50);
    const QString number = QString(90, '7');
    // 90 digits in the first column and 50 in the second, on different rows: the two columns
    // cannot share a page.
    wide.addRecord().set(0, number);
    grid::Record& r = wide.addRecord();
    r.set(0, "1");
    r.set(1, QString(50, '3'));
    wide.populate();
    {
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        ASSERT_EQ(grid::renderGrid(wide, &pdf, {}), 2); // a page for each column
    }
    EXPECT_TRUE(pdfText(path).contains(number)) << pdfText(path).toStdString();
}

} // namespace
