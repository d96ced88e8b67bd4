/*
 * Checks the drawing chain against a recorder instead of a printer: a list is turned into a table,
 * the table draws its cells on the canvas, and the canvas passes texts, lines, boxes and pictures
 * to the backend, which keeps them by page. The recorder's characters have a fixed size, so page
 * breaks and positions in twips can be worked out by hand. The canvas holds the current position
 * and font between calls, and a table starts from that position. When a row does not fit, the
 * table calls the handler set on it, which has to turn the page itself.
 */
#include "core/print/PrintCanvas.h"
#include "core/print/PrintListView.h"
#include "core/print/RecordingBackend.h"
#include "core/print/TablePrint.h"
#include "support/ScriptedServices.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::print;
using Kind = RecordingBackend::Kind;

namespace {

// 8 pt on the recorder: lines 192 twips high, characters 80 wide.
constexpr double kLine = 192;

TEST(PrintCanvas, LineThatDoesNotFitStartsNewPage)
{
    RecordingBackend rec(QSizeF(5000, 1000));
    PrintCanvas p(rec);
    // Building a canvas does not begin a job yet.
    EXPECT_FALSE(p.started());
    for (int i = 0; i < 7; ++i)
        p.print(QStringLiteral("linea %1").arg(i));
    EXPECT_EQ(rec.pageCount(), 2);
    EXPECT_EQ(rec.texts(1).size(), 5); // 5 × 192 = 960 fits in 1000, the sixth does not
    EXPECT_EQ(rec.texts(2), (QStringList { "linea 5", "linea 6" }));
    const auto second = rec.opsOf(Kind::Text, 2);
    EXPECT_EQ(second[0].pos, QPointF(0, 0));
    EXPECT_EQ(second[1].pos, QPointF(0, kLine));
    EXPECT_DOUBLE_EQ(p.currentY, 2 * kLine);
    EXPECT_EQ(p.page(), 2);

    p.currentX = 300;
    // Page 2 already holds two lines, so "a" goes to y 384 and "b" to y 576. The empty line after
    // them moves the position to 960, which is 5 × 192.
    p.print(QStringLiteral("a\r\nb\r\n")); // trailing line end leaves one empty line
    EXPECT_DOUBLE_EQ(p.currentY, 5 * kLine);
    // Index 2 is "a", since "linea 5" and "linea 6" come first on this page. Only the first line
    // of a print starts at currentX.
    EXPECT_DOUBLE_EQ(rec.opsOf(Kind::Text, 2)[2].pos.x(), 300);
    EXPECT_DOUBLE_EQ(rec.opsOf(Kind::Text, 2)[3].pos.x(), 0); // the next line starts at the left edge
    p.endDoc();
    EXPECT_TRUE(rec.ended());
}

TEST(PrintCanvas, MeasuresDrawsAndControlsTheJob)
{
    RecordingBackend rec(QSizeF(8000, 10000));
    PrintCanvas p(rec);
    // Set before anything is drawn, because the orientation travels with the Begin operation that
    // is checked below.
    p.setOrientation(Orientation::Landscape);
    // The width is that of the longest line, 4 × 80 = 320; the height counts both lines.
    EXPECT_DOUBLE_EQ(p.textWidth(QStringLiteral("abcd\nab")), 320);
    EXPECT_DOUBLE_EQ(p.textHeight(QStringLiteral("abcd\nab")), 2 * kLine);
    p.setFontSize(12);
    // Line height grows with the font size: 192 × 12 / 8 = 288. An empty text still measures one
    // line.
    EXPECT_DOUBLE_EQ(p.textHeight(QString()), 288);
    p.drawWidth = 2;
    p.line(0, 0, 100, 200, Color::fromVb(255));
    // box() takes two corners, whereas QRectF takes a corner and a size: (10, 10) to (110, 60) is
    // recorded as 100 wide and 50 high.
    p.box(10, 10, 110, 60, Color {});
    p.paintPicture(Picture::fromData(QByteArray("x"), QSize(16, 16)), 500, 600);
    p.newPage();
    EXPECT_DOUBLE_EQ(p.scaleWidth(), 10000); // landscape swaps the sides
    // killDoc() drops the job instead of ending it: the backend sees an abort and no end, and the
    // page number goes back to 0.
    p.killDoc();

    ASSERT_EQ(rec.ops.front().kind, Kind::Begin);
    EXPECT_EQ(rec.ops.front().orientation, Orientation::Landscape);
    const auto lines = rec.opsOf(Kind::Line);
    ASSERT_EQ(lines.size(), 1u);
    // fromVb() finds red in the lowest byte, so 255 is pure red.
    EXPECT_EQ(lines[0].color, (Color { 255, 0, 0 }));
    EXPECT_EQ(lines[0].pen, 2);
    EXPECT_EQ(rec.opsOf(Kind::Rect)[0].rect, QRectF(10, 10, 100, 50));
    EXPECT_EQ(rec.opsOf(Kind::Picture)[0].rect, QRectF(500, 600, 240, 240)); // 16 px at 15 twips each
    EXPECT_TRUE(rec.aborted());
    EXPECT_FALSE(rec.ended());
    EXPECT_EQ(p.page(), 0);
}

TEST(PrintCanvas, PngSizeReadFromHeader)
{
    // The length is given because the literal contains zero bytes, at the first of which a plain C
    // string would stop. 24 bytes reach just to the end of the height; hex 20 and 10 are the 32
    // and 16 expected below.
    QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x20\0\0\0\x10", 24);
    EXPECT_EQ(pngSize(png), QSize(32, 16));
    EXPECT_FALSE(pngSize(QByteArray("GIF89a")).isValid());
}

// A 30-row table whose page takes 12 rows under the header.
struct TableFixture {
    // A row takes 192 + 2 × 30 = 252 twips and 3300 / 252 gives 13 whole rows, one of them the
    // header. The recorder has to stay declared before the canvas, which is built on it.
    RecordingBackend rec { QSizeF(6000, 3300) };
    PrintCanvas canvas { rec };
    clsTablePrintL t;
    std::vector<long> lastRows;

    explicit TableFixture(long rows)
    {
        // The order matters: a resize makes the footer storage only if HasFooter is already true,
        // and it also empties the cells, so the texts come after setRows() and setCols().
        t.HasFooter = true;
        t.setRows(rows);
        t.setCols(2);
        t.CellYOffset = 30;
        t.setColWidth(-1, 2000);
        t.setHeaderText(0, 0, QStringLiteral("Fecha"));
        t.setHeaderText(0, 1, QStringLiteral("Precio"));
        t.setFooterText(0, QStringLiteral("TOTAL"));
        for (long r = 0; r < rows; ++r) {
            t.setTextMatrix(r, 0, QStringLiteral("f%1").arg(r));
            t.setTextMatrix(r, 1, QStringLiteral("p%1").arg(r));
        }
        // The handler captures this, so a fixture must not be copied or moved once built. Its two
        // flags, left alone here, let it keep the position and cancel the drawing; last is the
        // last row already printed.
        t.onNewPage = [this](PrintCanvas& c, bool&, bool&, long last) {
            lastRows.push_back(last);
            c.newPage();
        };
    }
};

TEST(TablePrint, RepeatHeaderPaginatesTwelveRowsPerPage)
{
    TableFixture f(30);
    f.t.RepeatHeader = true;
    f.t.DrawTable(f.canvas, 0, 1);
    EXPECT_EQ(f.lastRows, (std::vector<long> { 11, 23 }));
    ASSERT_EQ(f.rec.pageCount(), 3);
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const QStringList texts = f.rec.texts(page);
        EXPECT_EQ(texts.mid(0, 2), (QStringList { "Fecha", "Precio" }));
        // The footer closes the table, not the page, so "TOTAL" appears only after row 29.
        EXPECT_EQ(texts.contains("TOTAL"), page == 3);
    }
    EXPECT_TRUE(f.rec.texts(1).contains("f11"));
    EXPECT_TRUE(f.rec.texts(2).contains("f12"));
    EXPECT_TRUE(f.rec.texts(3).contains("p29"));
    EXPECT_FALSE(f.rec.texts(2).contains("f24"));
}

TEST(TablePrint, HeaderOnlyOnFirstPageWithoutRepeat)
{
    TableFixture f(30);
    f.t.DrawTable(f.canvas, 0, 1);
    // Page 1 gives one of its 13 rows to the header and ends at row 11. Page 2 has no header and
    // takes rows 12 to 24, which leaves 25 to 29 for page 3.
    EXPECT_EQ(f.lastRows, (std::vector<long> { 11, 24 })); // later pages hold 13 rows
    EXPECT_FALSE(f.rec.texts(2).contains("Fecha"));
}

TEST(TablePrint, NewPageHandlerCanCancelOrKeepPosition)
{
    TableFixture cancel(30);
    cancel.canvas.font.name = QStringLiteral("Courier");
    // Cancelling without turning the page has to stop the table at once. The font must be restored
    // on this early way out too, not only after the last row.
    cancel.t.onNewPage = [](PrintCanvas& c, bool&, bool& stop, long) { stop = true; };
    cancel.t.DrawTable(cancel.canvas, 0, 1);
    EXPECT_EQ(cancel.rec.pageCount(), 1);
    EXPECT_EQ(cancel.canvas.font.name, QStringLiteral("Courier")); // font given back

    TableFixture keep(30);
    keep.t.RepeatHeader = true;
    // With the keep flag set, the table goes on from where the handler left the canvas. The
    // heading printed here takes one line, so starting again from the top would draw over it.
    keep.t.onNewPage = [](PrintCanvas& c, bool& k, bool&, long) {
        c.newPage();
        c.print(QStringLiteral("Encabezado de pagina"));
        k = true;
    };
    keep.t.DrawTable(keep.canvas, 0, 1);
    const auto page2 = keep.rec.opsOf(Kind::Text, 2);
    ASSERT_GE(page2.size(), 2u);
    EXPECT_EQ(page2[0].text, QStringLiteral("Encabezado de pagina"));
    EXPECT_GE(page2[1].pos.y(), kLine); // the table resumes under the page heading
}

TEST(TablePrint, LowStartLeavesPageEmptyAndMergedCellsDrawOnce)
{
    TableFixture f(3);
    // Printing an empty text opens page 1 without recording any text, so the position can then be
    // moved near the bottom.
    f.canvas.print(QString());
    // 3200 + 252 is past the page height of 3300, so not even the header fits. The handler is
    // called before any row is printed and gets -1 as the last row.
    f.canvas.currentY = 3200;
    f.t.DrawTable(f.canvas, 0, 1);
    EXPECT_EQ(f.lastRows, (std::vector<long> { -1 }));
    EXPECT_TRUE(f.rec.texts(1).isEmpty());

    TableFixture m(3);
    // Row -1 writes the same text into all three rows, and a merged column draws equal neighbours
    // as one cell.
    m.t.setMergeCol(0, true);
    m.t.setTextMatrix(-1, 0, QStringLiteral("igual"));
    m.t.DrawTable(m.canvas, 0, 1);
    EXPECT_EQ(m.rec.texts().count("igual"), 1);
}

TEST(TablePrint, ModelRulesAndErrors)
{
    clsTablePrintL t;
    EXPECT_EQ(t.rows(), 5);
    EXPECT_EQ(t.Cols(), 2);
    // Index -1 stands for every row or every column. The later, narrower write wins: row 3 reads
    // "r3" while row 2 keeps "x".
    t.setTextMatrix(-1, -1, QStringLiteral("x"));
    t.setTextMatrix(3, -1, QStringLiteral("r3"));
    EXPECT_EQ(t.TextMatrix(3, 1), QStringLiteral("r3"));
    EXPECT_EQ(t.TextMatrix(2, 1), QStringLiteral("x"));
    t.setCols(3); // a resize empties everything
    EXPECT_EQ(t.TextMatrix(3, 1), QString());
    EXPECT_DOUBLE_EQ(t.ColWidth(2), 15);

    // Turns a thrown PrintError into its number. 0 means nothing was thrown, so a call that
    // silently succeeds fails the comparison.
    auto number = [](auto f) {
        try {
            f();
        } catch (const PrintError& e) {
            return e.number();
        }
        return 0;
    };
    // A refused resize leaves the table as it was, still with 5 rows.
    EXPECT_EQ(number([&] { t.setRows(-1); }), 380);
    EXPECT_EQ(t.rows(), 5);
    // Five rows have the indexes 0 to 4. The next call shows that setMergeCol() does not take -1
    // as "all", unlike setTextMatrix().
    EXPECT_EQ(number([&] { t.TextMatrix(5, 0); }), 9);
    EXPECT_EQ(number([&] { t.setMergeCol(-1, true); }), 9);
    t.HasFooter = false;
    t.setCols(2);
    t.HasFooter = true; // no footer storage until the next resize
    EXPECT_EQ(number([&] { t.FooterText(0); }), 9);

    RecordingBackend rec;
    PrintCanvas c(rec);
    clsTablePrintL empty;
    empty.setRows(0);
    EXPECT_EQ(number([&] { empty.CalcNumRowsPerPage(c, true); }), 11);
    clsTablePrintL one;
    one.HasFooter = false;
    one.setRows(1);
    one.CellYOffset = 30;
    one.MinRowHeight = 0;
    auto font = std::make_shared<Font>();
    font->size = 9.375; // 225 twips high on the recorder
    one.setFontMatrix(-1, -1, font);
    // With a minimum height of 0 the font decides: 225 + 2 × 30 = 285 twips a row. The result is
    // not rounded down to whole rows: 16119 / 285 is about 56.56, and multiplying it back gives
    // the page height.
    EXPECT_DOUBLE_EQ(one.CalcNumRowsPerPage(c, false) * 285, 16119);
}

// Columns hold caption, width, alignment and display position, with 1 as right alignment. An item
// holds the text of the first column, then the texts of the others in the order the columns were
// declared.
ListViewSource priceList(int items)
{
    ListViewSource l;
    l.columns = { { "id", 600, 0, 1 }, { "Fecha", 1500, 0, 2 }, { "Precio", 1800, 1, 3 } };
    for (int i = 0; i < items; ++i)
        l.items.push_back(
            { QString::number(i + 1), { QStringLiteral("01/03/2024"), QStringLiteral("1.234,500") }, {} });
    return l;
}

TEST(PrintListView, HundredItemsRepeatCaptionsAndCloseOnce)
{
    // Messages shown while printing are collected here, so a failure that the list printer reports
    // to the user can be seen by the test.
    test::ScriptedServicesScope services;
    RecordingBackend rec;
    PrintCanvas printer(rec);
    PrintListView plv;
    plv.TextEncabezado1 = QStringLiteral("                Historial de Precios del Alimento: Maiz");
    plv.TextPiePagina = QStringLiteral("                Impreso el dia lunes 04 de marzo de 2024 por el usuario: Ana");
    plv.PrinterIconos = true;
    plv.Logo = Picture::fromData(QByteArray("logo"), QSize(64, 32));
    plv.ImprimirListView(printer, priceList(100));

    EXPECT_TRUE(services.messages->shown.empty());
    EXPECT_TRUE(rec.ended());
    ASSERT_GE(rec.pageCount(), 2);
    EXPECT_EQ(rec.opsOf(Kind::Picture, 1).size(), 1u);
    EXPECT_EQ(rec.opsOf(Kind::Picture, 1)[0].rect.topLeft(), QPointF(10000, 20));
    for (int page = 1; page <= rec.pageCount(); ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(rec.texts(page).count("Precio"), 1);
        // The captions repeat on every page, but the heading belongs to the first one and the
        // closing text below to the last, where it must also be the final text drawn.
        EXPECT_EQ(rec.texts(page).contains(plv.TextEncabezado1), page == 1);
    }
    EXPECT_EQ(rec.texts().count(plv.TextPiePagina), 1);
    EXPECT_EQ(rec.texts(rec.pageCount()).last(), plv.TextPiePagina);
    EXPECT_EQ(rec.texts().count("1.234,500"), 100);
    // Heading at 8 pt after one empty line; the table starts 250 + 567 twips below it.
    const auto first = rec.opsOf(Kind::Text, 1);
    EXPECT_DOUBLE_EQ(first[0].pos.y(), kLine);
    EXPECT_DOUBLE_EQ(first[0].font.size, 8);
    EXPECT_NEAR(rec.opsOf(Kind::Rect, 1)[0].rect.top(), 2 * kLine + 250 + 567, 3); // device pixels
    // Later pages start at the top margin.
    EXPECT_NEAR(rec.opsOf(Kind::Rect, 2)[0].rect.top(), 567, 2);
}

TEST(PrintListView, FillsColumnsInDisplayOrderWithFittedWidthsAndIconRoom)
{
    ListViewSource l = priceList(2);
    // Positions change only the order of display. The item's texts still follow the declared
    // order, so the filler has to move each text along with its column.
    l.columns[1].position = 3; // the user moved "Fecha" after "Precio"
    l.columns[2].position = 2;
    l.hasSmallIcons = true;
    l.spaceWidth = 60;
    l.items[0].smallIcon = Picture::fromData(QByteArray("i"), QSize(16, 16));
    clsTablePrintL t;
    Llenar_Tabla_ListView(t, l, 9000, true);
    EXPECT_EQ(t.HeaderText(0, 1), QStringLiteral("Precio"));
    EXPECT_EQ(t.HeaderText(0, 2), QStringLiteral("Fecha"));
    EXPECT_EQ(t.TextMatrix(0, 1), QStringLiteral("1.234,500"));
    EXPECT_EQ(t.ColAlignment(1), Align::Right);
    // The three widths add up to 3900 and are scaled to fill 9000, keeping their proportions:
    // "Fecha" stays 2.5 times as wide as "id".
    EXPECT_DOUBLE_EQ(t.ColWidth(0) + t.ColWidth(1) + t.ColWidth(2), 9000);
    EXPECT_DOUBLE_EQ(t.ColWidth(2) / t.ColWidth(0), 1500.0 / 600.0);
    // 16 px = 240 twips, 240 / 60 = 4 spaces, + 2.
    EXPECT_EQ(t.TextMatrix(0, 0), QStringLiteral("      1"));
    EXPECT_FALSE(t.PictureMatrix(0, 0).isNull());
    EXPECT_TRUE(t.PictureMatrix(1, 0).isNull());
    EXPECT_FALSE(t.HasFooter);
    EXPECT_TRUE(t.RepeatHeader);

    // A width of -1 keeps the columns' own widths, and without icons the leading spaces go away.
    // The same table is filled again, so nothing of the first filling may remain.
    Llenar_Tabla_ListView(t, l, -1, false);
    EXPECT_EQ(t.TextMatrix(0, 0), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(t.ColWidth(1), 1800);
}

TEST(PrintListView, HeadingRulesContinuedJobAndEmptyList)
{
    test::ScriptedServicesScope services;
    RecordingBackend rec;
    PrintCanvas printer(rec);
    PrintListView plv;
    plv.TextEncabezado1 = QStringLiteral("uno");
    plv.TextEncabezado2 = QStringLiteral("dos");
    plv.SizeEncabezado2 = 12;
    plv.ColorEncabezado2 = 255;
    // With these last two arguments the job stays open for more printing, and the title given here
    // takes the size and colour of the second heading while "uno" is left out.
    plv.ImprimirListView(printer, priceList(0), QStringLiteral("sigue"), QStringLiteral("otro titulo"));
    EXPECT_TRUE(services.messages->shown.empty());
    EXPECT_FALSE(rec.ended()); // job left open
    const auto texts = rec.opsOf(Kind::Text);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].text, QStringLiteral("otro titulo"));
    EXPECT_DOUBLE_EQ(texts[0].font.size, 12);
    EXPECT_EQ(texts[0].color, (Color { 255, 0, 0 }));
    EXPECT_FALSE(rec.texts().contains("uno"));
    EXPECT_TRUE(rec.texts().contains("Fecha")); // the empty list still prints its captions

    // A backend that cannot begin must end in a single critical message, not in an exception. No
    // message was shown before, so the one counted below comes from this job.
    RecordingBackend broken;
    broken.beginFails = true;
    PrintCanvas none(broken);
    plv.ImprimirListView(none, priceList(3));
    ASSERT_EQ(services.messages->shown.size(), 1u);
    EXPECT_EQ(services.messages->last().title, QStringLiteral("Error"));
    EXPECT_EQ(services.messages->last().icon, MsgIcon::Critical);
}

} // namespace
