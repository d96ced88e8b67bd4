/*
 * Tests how output wider than a page is divided into bands and scaled, from the bare arithmetic up
 * to finished pages. The first tests hand plain numbers to the planner; the later ones print whole
 * grids and tables through a canvas into a recorder, then read back the texts, rectangles and
 * fonts it kept for each page. The helpers build cell texts that encode row and column, so a text
 * found on a page tells which cell was drawn there. Drawing has to be finished before a test reads
 * the recorder.
 */
#include "core/print/ColumnPlan.h"
#include "core/grid/GridModel.h"
#include "core/print/RecordingBackend.h"
#include "core/print/TablePrint.h"
#include "core/print/TextFit.h"
#include "core/ui/grid/GridPrinter.h"

#include <gtest/gtest.h>

#include <set>

using namespace vf;
using namespace vf::print;
using Kind = RecordingBackend::Kind;

namespace {

// The recorder's metrics: a character is half the font size wide.
double textWidth(const RecordingBackend::Op& op)
{
    // Widths are in twips, 20 to a point, so half the font size comes to size * 10: six characters
    // at 9 points measure 6 * 9 * 10 = 540.
    return op.text.size() * op.font.size * 10;
}

// Nothing drawn wider than its clip, nor under 7 points.
void expectReadable(const RecordingBackend& rec)
{
    for (const auto& op : rec.opsOf(Kind::Text)) {
        EXPECT_LE(textWidth(op), op.rect.width() + 1e-6) << op.text.toStdString();
        EXPECT_GE(op.font.size, kLeastFontPoints - 1e-9) << op.text.toStdString();
    }
}

QString feed(int i)
{
    return QStringLiteral("Maiz%1").arg(i, 2, 10, QLatin1Char('0'));
}

QString pen(int i)
{
    // The space matters: tests look for the prefix with its space to tell a pen from the column
    // heading Corral.
    return QStringLiteral("Corral %1").arg(i);
}

// A pen per row, then one column per feed: far wider than the page.
void wideGrid(grid::GridModel& g, int feeds, int pens)
{
    g.addColumn(0, "Corral", 60);
    for (int f = 0; f < feeds; ++f)
        g.addColumn(1 + f, feed(f), 40).setAlignment(Qt::AlignRight);
    // Each value carries its row and column: pen 0 with feed 13 gets 1.013, pen 119 with feed 39
    // gets 120.039. No two values are alike, so counting a text counts the printings of one cell.
    for (int p = 0; p < pens; ++p) {
        grid::Record& r = g.addRecord();
        r.set(0, pen(p));
        for (int f = 0; f < feeds; ++f)
            r.set(1 + f, QStringLiteral("%1.%2").arg(p + 1).arg(f, 3, 10, QLatin1Char('0')));
    }
    g.populate();
}

std::set<QString> textsOn(const RecordingBackend& rec, int page)
{
    // The list is held in a variable so that both iterators come from the same object. The set
    // drops repeats: it tells whether a text is on the page, not how often.
    const QStringList t = rec.texts(page);
    return { t.begin(), t.end() };
}

TEST(ColumnPlan, FewestBandsAtTheLargestFontThatKeepsThem)
{
    struct Case {
        const char* name;
        std::vector<double> needs;
        int headings;
        double width;
        double scale; // expected, 1 or below
        std::vector<std::vector<int>> bands;
    };
    // The expected scale is the page width over the widest band plus 2 percent, and it may not go
    // under 7/9, about 0.778. Three columns of 400 give 1000 / 1224 = 0.817, so one band is
    // enough. For 200, 500, 500, 500 one band would need 1000 / 1734 = 0.577, too small; two bands
    // work, the wider being 200 + 500 + 500. With 200, 800, 800 each of the two bands measures
    // exactly 1000, so nothing shrinks.
    const Case cases[] = {
        { "fits as it is", { 300, 300, 300 }, 1, 1000, 1, { { 0, 1, 2 } } },
        { "smaller fonts instead of a second band", { 400, 400, 400 }, 1, 1000, 1000 / (1200 * 1.02), { { 0, 1, 2 } } },
        { "bands after the headings, as few as 7 pt allows", { 200, 500, 500, 500 }, 1, 1000, 1000 / (1200 * 1.02),
            { { 0, 1, 2 }, { 0, 3 } } },
        { "bands at the full size when smaller fonts save none", { 200, 800, 800 }, 1, 1000, 1,
            { { 0, 1 }, { 0, 2 } } },
        { "headings wider than half the page are not repeated", { 600, 500, 500 }, 1, 1000, 1, { { 0 }, { 1, 2 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PlanColumn> cols;
        for (const double n : c.needs)
            cols.push_back({ n, n });
        const ColumnPlan p = planColumns(cols, c.headings, c.width, 7.0 / 9);
        EXPECT_NEAR(p.scale, c.scale, 1e-4);
        EXPECT_EQ(p.bands, c.bands);
    }
    // A name that would wrap: as the printout must shrink anyway, it shrinks a little more and
    // keeps the name on one line; a printout that fits as it is lets it wrap.
    {
        // The first number of a column is the least width it can do with, the second the width
        // that keeps its texts on one line. The least widths add up to 1050, over 1000, so
        // shrinking is due anyway; the whole widths add up to 1110 and need 0.883, still above
        // 7/9.
        const ColumnPlan p = planColumns({ { 200, 260 }, { 400, 400 }, { 450, 450 } }, 1, 1000, 7.0 / 9);
        EXPECT_TRUE(p.allWhole);
        EXPECT_NEAR(p.scale, 1000 / (1110 * 1.02), 1e-4);
        // Now the least widths add up to 950 and fit, while the whole widths come to 1010. Full
        // size wins over unbroken texts.
        const ColumnPlan fits = planColumns({ { 200, 260 }, { 400, 400 }, { 350, 350 } }, 1, 1000, 7.0 / 9);
        EXPECT_FALSE(fits.allWhole);
        EXPECT_EQ(fits.scale, 1);
    }
    // Fewer bands beat a larger font; a larger font beats wrapped texts.
    ColumnPlan one, two;
    one.scale = 0.8;
    one.bands = { { 0 } };
    two.bands = { { 0 }, { 1 } };
    two.fitsWhole = true;
    EXPECT_TRUE(fitsBetter(one, two));
    ColumnPlan whole = one;
    whole.fitsWhole = true;
    EXPECT_TRUE(fitsBetter(whole, one));
    EXPECT_FALSE(fitsBetter(one, one));
}

TEST(ColumnPlan, SpareWidthGoesToTheTextsThatWouldWrapSmallestFirst)
{
    struct Case {
        const char* name;
        std::vector<double> widths, whole, shared;
    };
    // A column wider than its whole text gives up the excess, and the total stays the same. In the
    // second case column 0 can spare 100; the others lack 200 and 600, so the one lacking 200 gets
    // all of it and ends at 400 while the last stays at 300.
    const Case cases[] = {
        { "spare enough", { 1000, 300 }, { 400, 500 }, { 800, 500 } },
        { "the smaller shortfall first", { 500, 300, 300 }, { 400, 500, 900 }, { 400, 400, 300 } },
        { "nothing to spare", { 300, 300 }, { 300, 600 }, { 300, 300 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> got = shareSpareWidth(c.widths, c.whole);
        ASSERT_EQ(got.size(), c.shared.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.shared[i], 1e-9) << i;
    }
}

TEST(GridPrintColumns, ColumnsThatDoNotFitGoOnInBandsWithTheRowHeadings)
{
    grid::GridModel g;
    wideGrid(g, 40, 120);
    grid::PrintOptions o;
    o.header = "Planilla";
    RecordingBackend rec;
    PrintCanvas canvas(rec);
    const int pages = grid::renderGrid(g, canvas, o);
    expectReadable(rec);

    // The pages of one block of rows follow each other, one per band, each headed by the pens.
    int bands = 0;
    // Pen 0 belongs to the first block of rows only, so the run of leading pages that show it is
    // as long as the number of bands.
    for (int p = 1; p <= pages && textsOn(rec, p).count(pen(0)); ++p)
        ++bands;
    // Has to stop the test on failure: with no band found, the next line would divide by zero.
    ASSERT_GE(bands, 2);
    ASSERT_EQ(pages % bands, 0);
    for (int block = 0; block < pages / bands; ++block) {
        std::set<QString> pens;
        for (const QString& t : textsOn(rec, block * bands + 1))
            if (t.startsWith("Corral "))
                pens.insert(t);
        ASSERT_FALSE(pens.empty());
        std::set<QString> feedsOfBlock;
        for (int b = 0; b < bands; ++b) {
            SCOPED_TRACE(block * bands + b + 1);
            const std::set<QString> on = textsOn(rec, block * bands + b + 1);
            EXPECT_TRUE(on.count("Planilla"));
            EXPECT_TRUE(on.count("Corral"));
            std::set<QString> pensHere;
            for (const QString& t : on) {
                if (t.startsWith("Corral "))
                    pensHere.insert(t);
                if (t.startsWith("Maiz"))
                    EXPECT_TRUE(feedsOfBlock.insert(t).second) << "on one band only: " << t.toStdString();
            }
            EXPECT_EQ(pensHere, pens); // the same rows on every band
        }
        EXPECT_EQ(feedsOfBlock.size(), 40u);
    }
    // Every feed's values print once per block of rows, each on one band only.
    for (int p = 0; p < 120; ++p)
        for (int f = 0; f < 40; f += 13) {
            const QString value = QStringLiteral("%1.%2").arg(p + 1).arg(f, 3, 10, QLatin1Char('0'));
            EXPECT_EQ(rec.texts().count(value), 1) << value.toStdString();
        }
}

TEST(GridPrintColumns, SlightlyTooWidePrintsSmallerOnOnePageOrAcross)
{
    grid::GridModel g;
    wideGrid(g, 17, 20);
    grid::PrintOptions o;
    {
        RecordingBackend rec;
        PrintCanvas canvas(rec);
        ASSERT_EQ(grid::renderGrid(g, canvas, o), 1);
        expectReadable(rec);
        const auto texts = rec.texts();
        for (int f = 0; f < 17; ++f)
            EXPECT_TRUE(texts.contains(feed(f))) << f;
        const auto cells = rec.opsOf(Kind::Text);
        const auto cell = std::find_if(cells.begin(), cells.end(), [](const auto& op) { return op.text == "1.000"; });
        ASSERT_NE(cell, cells.end());
        EXPECT_LT(cell->font.size, 9);
    }
    // Across the page the same grid prints at its own size, so it fits better so; a narrow one does not.
    RecordingBackend measure;
    EXPECT_TRUE(grid::landscapeFitsBetter(g, measure, o));
    grid::GridModel narrow;
    wideGrid(narrow, 3, 20);
    EXPECT_FALSE(grid::landscapeFitsBetter(narrow, measure, o));
    o.landscape = true;
    RecordingBackend across;
    PrintCanvas canvas(across);
    ASSERT_EQ(grid::renderGrid(g, canvas, o), 1);
    for (const auto& op : across.opsOf(Kind::Text))
        if (op.text == "1.000")
            EXPECT_DOUBLE_EQ(op.font.size, 9);
}

// The trip sheet's kind: trip lines with their pen lines, each trip loading a few of many feeds.
TEST(GridPrintColumns, OnlyTheColumnsWithAValueOnAPagePrintThere)
{
    grid::GridModel g;
    g.addColumn(0, "Hora / Cab.", 50);
    g.addColumn(1, "Receta / Corral", 100);
    const int feeds = 30;
    for (int f = 0; f < feeds; ++f)
        g.addColumn(2 + f, feed(f), 50).setAlignment(Qt::AlignRight);
    g.setTreeColumn(0);
    g.setFooterVisible(true);
    const int trips = 24;
    // Gives each trip three different feeds, as 0, 7 and 14 stay distinct modulo 30: trip 5 loads
    // 15, 22 and 29. The columns a page needs thus depend on which trips it holds.
    auto feedOf = [](int trip, int k) { return (trip * 3 + k * 7) % 30; };
    for (int t = 0; t < trips; ++t) {
        grid::Record& r = g.addRecord();
        r.set(0, QStringLiteral("07:%1").arg(t, 2, 10, QLatin1Char('0')));
        r.set(1, QStringLiteral("Receta %1").arg(t));
        for (int k = 0; k < 3; ++k)
            r.set(2 + feedOf(t, k), QStringLiteral("%1").arg(1000 + t));
        // Usually a feed the trip doesn't load: feed 1 for trip 0. In trip 12 it falls on feed 13
        // and replaces the trip's own amount, but the pen lines below still hold 262 there, so the
        // column keeps a value.
        r.set(2 + (t + 1) % 30, QStringLiteral("0")); // a zero is no value
        for (int p = 0; p < 4; ++p) {
            grid::Record& c = r.addChild();
            c.set(0, QStringLiteral("%1").arg(30 + p));
            c.set(1, pen(t * 4 + p));
            for (int k = 0; k < 3; ++k)
                c.set(2 + feedOf(t, k), QStringLiteral("%1").arg(250 + t));
        }
    }
    for (int f = 0; f < feeds; ++f)
        g.setFooterText(2 + f, QStringLiteral("9%1").arg(f), Qt::AlignRight);
    g.populate();
    g.expandAll();
    grid::PrintOptions o;
    o.headingColumns = 2;
    o.onlyColumnsWithValues = true;
    RecordingBackend rec(QSizeF(16119, 11185));
    PrintCanvas canvas(rec);
    const int pages = grid::renderGrid(g, canvas, o);
    ASSERT_GE(pages, 2);
    expectReadable(rec);
    int footerPages = 0;
    for (int p = 1; p <= pages; ++p) {
        SCOPED_TRACE(p);
        const std::set<QString> on = textsOn(rec, p);
        EXPECT_TRUE(std::any_of(on.begin(), on.end(), [](const QString& t) { return t.startsWith("Hora"); }));
        std::set<QString> loaded, shown;
        for (int t = 0; t < trips; ++t)
            if (on.count(QStringLiteral("Receta %1").arg(t))) {
                for (int k = 0; k < 3; ++k)
                    loaded.insert(feed(feedOf(t, k)));
                // Four pens follow each trip, so the last of trip 2 is pen 11; finding it on the
                // trip's page shows that the trip wasn't split before its end.
                EXPECT_TRUE(on.count(pen(t * 4 + 3))) << "a trip's pens go with it";
            }
        for (const QString& t : on)
            if (t.startsWith("Maiz"))
                shown.insert(t);
        // No trip, pen line or heading of this grid begins with 9, so such a text marks the
        // totals. They cover all 30 feeds, whatever the trips on that page load, so the comparison
        // below doesn't apply there.
        if (std::any_of(on.begin(), on.end(), [](const QString& t) { return t.startsWith("9"); })) {
            ++footerPages; // the totals
            continue;
        }
        EXPECT_FALSE(loaded.empty());
        EXPECT_EQ(shown, loaded);
    }
    EXPECT_GE(footerPages, 1);
    // The totals of every feed print at the end, after the last trip.
    for (int f = 0; f < feeds; ++f)
        EXPECT_TRUE(rec.texts().contains(QStringLiteral("9%1").arg(f))) << f;
}

TEST(TablePrintColumns, ALongTextMakesOnlyItsOwnRowTaller)
{
    clsTablePrintL t;
    t.HasFooter = false;
    t.setRows(10);
    t.setCols(2);
    t.CellYOffset = 30;
    t.setColWidth(-1, 3000);
    auto font = std::make_shared<Font>(); // 8 pt: 80 twips a character, lines of 192
    t.setHeaderFont(-1, -1, font);
    t.setFontMatrix(-1, -1, font);
    t.setHeaderText(0, 0, "Razon Social");
    t.setHeaderText(0, 1, "Domicilio");
    for (int r = 0; r < 10; ++r) {
        t.setTextMatrix(r, 0, pen(r));
        t.setTextMatrix(r, 1, "Calle 1");
    }
    // Wider than the page holds on one line.
    t.setTextMatrix(3, 1, "Ruta 18 Km 2886 Paraje Lagunas del Monte - (Ciudad Autonoma de Buenos Aires) Norte");
    RecordingBackend rec(QSizeF(6000, 16119));
    PrintCanvas canvas(rec);
    t.DrawTable(canvas);
    std::vector<double> heights;
    for (const auto& op : rec.opsOf(Kind::Rect))
        heights.push_back(op.rect.height());
    ASSERT_EQ(heights.size(), 2u + 20u); // the header's two boxes, then each column's ten
    // Boxes come column by column: after the two header boxes, entry 2 + r is row r in the first
    // column and 12 + r the same row in the second. Both must have the row's height, even where
    // only one text is long.
    const double tall = heights[2 + 3];
    // The long text has 82 characters, 6560 twips, more than the 6000 of the whole page, so no
    // sharing of widths can avoid a second line. Two lines of 192 with 30 above and below make
    // 444, less 3 for rounding.
    EXPECT_GE(tall, 2 * 192 + 60 - 3);
    for (int r = 0; r < 10; ++r) {
        SCOPED_TRACE(r);
        const double expected = r == 3 ? tall : 192 + 60;
        EXPECT_NEAR(heights[size_t(2 + r)], expected, 3);
        EXPECT_NEAR(heights[size_t(12 + r)], expected, 3);
    }
    EXPECT_NEAR(canvas.currentY, 252 + 9 * 252 + tall, 10);
}

TEST(TablePrintColumns, WideTableGoesOnInBandsBetweenNewPages)
{
    clsTablePrintL t;
    t.HasFooter = false;
    const int rows = 150, cols = 25;
    t.setRows(rows);
    t.setCols(cols);
    t.CellXOffset = 60;
    t.RepeatHeader = false;
    t.MarginLeft = 567;
    t.setColWidth(-1, 400);
    t.setColWidth(0, 1200);
    auto font = std::make_shared<Font>();
    t.setHeaderFont(-1, -1, font);
    t.setFontMatrix(-1, -1, font);
    t.setHeaderText(0, 0, "Corral");
    for (int c = 1; c < cols; ++c)
        t.setHeaderText(0, c, feed(c));
    for (int r = 0; r < rows; ++r) {
        t.setTextMatrix(r, 0, pen(r));
        for (int c = 1; c < cols; ++c)
            t.setTextMatrix(r, c, QStringLiteral("%1.%2").arg(r + 1).arg(c, 3, 10, QLatin1Char('0')));
    }
    RecordingBackend rec;
    PrintCanvas canvas(rec);
    std::vector<long> lastRows;
    // The callback turns the page itself and notes the row it was told, giving one entry per page
    // change and none for the last page.
    t.onNewPage = [&](PrintCanvas& target, bool&, bool&, long lastRow) {
        lastRows.push_back(lastRow);
        target.newPage();
    };
    t.DrawTable(canvas);
    canvas.endDoc();
    expectReadable(rec);
    const int pages = rec.pageCount();
    ASSERT_GE(pages, 2);
    ASSERT_EQ(int(lastRows.size()), pages - 1);
    // Every page has the first column's heading and the pens of its rows; the pages of one block
    // of rows report the same last row.
    int bands = 0;
    for (int p = 1; p <= pages && textsOn(rec, p).count(pen(0)); ++p)
        ++bands;
    ASSERT_GE(bands, 2);
    ASSERT_EQ(pages % bands, 0);
    ASSERT_GE(pages / bands, 2);
    for (int p = 1; p <= pages; ++p)
        EXPECT_TRUE(textsOn(rec, p).count("Corral")) << p;
    // Entry i belongs to the change after page i + 1. Integer division finds the first entry of
    // its block: with 2 bands, entry 3 is compared with entry 2.
    for (size_t i = 0; i < lastRows.size(); ++i)
        EXPECT_EQ(lastRows[i], lastRows[i / size_t(bands) * size_t(bands)]) << i;
    for (int r = 0; r < rows; ++r)
        EXPECT_EQ(rec.texts().count(pen(r)), bands) << r;
    for (int c = 1; c < cols; ++c)
        EXPECT_EQ(rec.texts().count(QStringLiteral("%1.%2").arg(rows).arg(c, 3, 10, QLatin1Char('0'))), 1) << c;
    EXPECT_DOUBLE_EQ(canvas.font.size, Font().size); // the canvas' font given back
}

} // namespace

namespace {

TEST(GridPrintColumns, ColumnsWithoutCaptionsPrintNoCaptionStrip)
{
    // A report whose own rows name its cells leaves its columns without captions.
    const auto firstRowTop = [](const QString& caption, int& strips) {
        // Prints one grid and gives back the height at which its row begins, with the number of
        // caption strips in the second argument. Only the first column's caption varies; the
        // second has none either way.
        grid::GridModel g;
        g.addColumn(0, caption, 60);
        g.addColumn(1, QString(), 60);
        g.addRecord().set(0, QStringLiteral("EX.INICIAL"));
        g.populate();
        grid::PrintOptions o;
        o.header = "Resultado";
        RecordingBackend rec;
        PrintCanvas canvas(rec);
        // EXPECT rather than ASSERT: a fatal check returns without a value, which a lambda
        // returning a number can't do. ADD_FAILURE serves below for the same reason.
        EXPECT_EQ(grid::renderGrid(g, canvas, o), 1);
        strips = 0;
        for (const auto& op : rec.opsOf(Kind::Rect))
            strips += op.color.r == 220 && op.color.g == 220 && op.color.b == 220;
        for (const auto& op : rec.opsOf(Kind::Text))
            if (op.text == "EX.INICIAL")
                return op.pos.y();
        ADD_FAILURE() << "row not printed";
        return 0.0;
    };
    int withStrip = 0, without = 0;
    const double below = firstRowTop(QStringLiteral("Seccion"), withStrip);
    const double top = firstRowTop(QString(), without);
    EXPECT_EQ(withStrip, 1);
    EXPECT_EQ(without, 0);
    EXPECT_LT(top, below);
}

} // namespace
