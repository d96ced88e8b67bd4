/*
 * Checks where the tree, table and list printing puts its text and lines, and how a print job
 * ends. The code under test draws on a PrintCanvas whose RecordingBackend logs texts, lines and
 * page starts, and the tests then query that log by kind and page. Positions can be compared
 * exactly because the recorder's measures are fixed, in twips and proportional to the font size:
 * 192 high and 80 wide per character at 8 pt. A job either ends or, after an error, is aborted,
 * and the recorder tells which.
 */
#include "core/print/TreePrint.h"
#include "core/print/PrintCanvas.h"
#include "core/print/PrintListView.h"
#include "core/print/PrinterFlex.h"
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

// A (A1 (A11), A2), B
TreeViewSource sampleTree(long* a1 = nullptr)
{
    // add returns the new node's number, which its children pass as their parent, so a parent has
    // to be added first.
    TreeViewSource t;
    const long a = t.add(QStringLiteral("A"));
    const long n = t.add(QStringLiteral("A1"), a);
    t.add(QStringLiteral("A11"), n);
    t.add(QStringLiteral("A2"), a);
    t.add(QStringLiteral("B"));
    if (a1)
        *a1 = n;
    return t;
}

struct Printed {
    QString text;
    double x = 0;
    double y = 0;
};

std::vector<Printed> textsOf(const RecordingBackend& rec)
{
    std::vector<Printed> out;
    for (const auto& op : rec.opsOf(Kind::Text))
        out.push_back({ op.text, op.pos.x(), op.pos.y() });
    return out;
}

// The result keeps the address of tree, so tree must outlive it; a temporary passed here would be
// gone before PrintTvw runs.
ClassImtree outline(const TreeViewSource& tree, long printStyle = 1, long connectorStyle = 1)
{
    ClassImtree p;
    p.Tvw = &tree;
    p.PrintStyle = printStyle;
    p.ConnectorStyle = connectorStyle;
    return p;
}

// Gives the first match, or -1, which no expected position uses, so a missing text fails the
// comparison.
double xOf(const std::vector<Printed>& p, const QString& text)
{
    for (const Printed& t : p)
        if (t.text == text)
            return t.x;
    return -1;
}

TEST(ClassImtree, OutlineLayoutsByStyle)
{
    test::ScriptedServicesScope services;
    struct Case {
        const char* name;
        long printStyle;
        long connectorStyle;
        QStringList texts;
        std::vector<double> xs;
        bool lines;
    };
    // Texts and x positions belong together by index. One level is 300 twips, so A11 at level 2
    // starts at 600; with A1 as the start node, levels count from there and A11 moves to 300.
    // Connector style 0 takes away the indent as well as the lines, style 2 only the lines.
    const Case cases[] = {
        { "connectors", 1, 1, { "A", "A1", "A11", "A2", "B" }, { 0, 300, 600, 300, 0 }, true },
        { "indented only", 1, 2, { "A", "A1", "A11", "A2", "B" }, { 0, 300, 600, 300, 0 }, false },
        { "selected subtree", 2, 1, { "A1", "A11" }, { 0, 300 }, true },
        { "flat", 1, 0, { "A", "A1", "A11", "A2", "B" }, { 0, 0, 0, 0, 0 }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        long a1 = -1;
        TreeViewSource tree = sampleTree(&a1);
        // Set in every case, to show that print style 1 prints the whole tree regardless and style
        // 2 starts at this node.
        tree.selected = a1;
        RecordingBackend rec;
        PrintCanvas printer(rec);
        ClassImtree p = outline(tree, c.printStyle, c.connectorStyle);
        p.PrintTvw(printer);
        const auto printed = textsOf(rec);
        QStringList texts;
        for (const Printed& t : printed)
            texts << t.text;
        EXPECT_EQ(texts, c.texts);
        for (int i = 0; i < c.texts.size(); ++i)
            EXPECT_DOUBLE_EQ(xOf(printed, c.texts[i]), c.xs[size_t(i)]) << c.texts[i].toStdString();
        EXPECT_EQ(rec.opsOf(Kind::Line).empty(), !c.lines);
        if (c.connectorStyle == 0) { // plain line spacing
            for (size_t i = 0; i < printed.size(); ++i)
                EXPECT_DOUBLE_EQ(printed[i].y, double(i) * kLine);
        }
        EXPECT_TRUE(rec.ended());
    }
}

TEST(ClassImtree, TrunksAndBranchesOfTheSampleTree)
{
    test::ScriptedServicesScope services;
    TreeViewSource tree = sampleTree();
    RecordingBackend rec;
    PrintCanvas printer(rec);
    ClassImtree p = outline(tree);
    p.PrintTvw(printer);
    const auto printed = textsOf(rec);
    ASSERT_EQ(printed.size(), 5u);
    // Each line below the start node is 100 lower than plain spacing would put it.
    EXPECT_DOUBLE_EQ(printed[1].y, kLine + 100); // A1
    const double yA2 = printed[3].y;
    const double yB = printed[4].y;
    EXPECT_DOUBLE_EQ(yB, yA2 + kLine); // B: no connector, no extra 100

    // Trunks run 100 left of the children's text: x 200 for the children of A, whose text is at
    // 300, and x 500 for A11 at 600. The first has to reach from 192, the bottom of A's line, down
    // to A2, passing A1 and its child on the way.
    bool trunk200 = false;
    bool trunk500 = false;
    for (const auto& l : rec.opsOf(Kind::Line)) {
        EXPECT_LT(l.pos.y(), yB); // nothing drawn on B's line
        EXPECT_EQ(l.color, Color {});
        if (l.pos.x() == 200 && l.to.x() == 200 && l.pos.y() == kLine && l.to.y() == yA2)
            trunk200 = true; // from under A down to A2
        if (l.pos.x() == 500 && l.to.x() == 500)
            trunk500 = true;
    }
    EXPECT_TRUE(trunk200);
    EXPECT_TRUE(trunk500);
    // The branch into A2 ends where its text starts.
    bool branchA2 = false;
    for (const auto& l : rec.opsOf(Kind::Line))
        branchA2 |= l.pos == QPointF(200, yA2) && l.to == QPointF(300, yA2);
    EXPECT_TRUE(branchA2);
}

TEST(ClassImtree, TitlesFooterEventsAndErrors)
{
    test::ScriptedServicesScope services;
    services.clock->current = QDateTime(QDate(2024, 3, 15), QTime(10, 5, 7));
    {
        // Empty titles: the start node is the first line.
        TreeViewSource tree = sampleTree();
        RecordingBackend rec;
        PrintCanvas printer(rec);
        ClassImtree p = outline(tree, 1, 0);
        p.PrintTvw(printer);
        EXPECT_EQ(textsOf(rec).front().text, QStringLiteral("A"));
        EXPECT_DOUBLE_EQ(textsOf(rec).front().y, 0);
    }
    {
        // A long tree over several pages with titles, footers and the events.
        TreeViewSource tree;
        const long root = tree.add(QStringLiteral("Raiz"));
        for (int i = 0; i < 200; ++i)
            tree.add(QStringLiteral("Nodo %1").arg(i), root);
        // At 9 pt a line is 9 * 20 * 1.2 = 216 high, so 201 nodes need at least 43,416 twips, more
        // than five pages of 8000.
        RecordingBackend rec(QSizeF(11185, 8000));
        PrintCanvas printer(rec);
        ClassImtree p = outline(tree);
        p.Title = QStringLiteral("Titulo");
        p.TitleFontSize = 14;
        p.TitleFontBold = true;
        p.FontSize = 9;
        p.PrintFooter = true;
        QStringList events;
        p.BeforePrintNodes = [&](PrintCanvas& c) {
            events << QStringLiteral("before");
            c.print(QStringLiteral("linea propia"));
        };
        // The document is still open in AfterPrintNodes, so a handler can use the canvas there;
        // AfterEndDoc comes once the backend has ended.
        p.AfterPrintNodes = [&](PrintCanvas& c) {
            events << (c.started() ? QStringLiteral("after, open") : QStringLiteral("after, closed"));
        };
        p.AfterEndDoc = [&] { events << (rec.ended() ? QStringLiteral("ended") : QStringLiteral("not ended")); };
        p.PrintTvw(printer);
        EXPECT_EQ(events, (QStringList { "before", "after, open", "ended" }));
        ASSERT_GT(rec.pageCount(), 2);

        const auto title = rec.opsOf(Kind::Text).front();
        EXPECT_EQ(title.text, QStringLiteral("Titulo"));
        // Six characters of 140 make 840, so the title starts at (11185 - 840) / 2 = 5172.5.
        EXPECT_DOUBLE_EQ(title.pos.x(), (11185 - 6 * 140) / 2.0); // centred, 14 pt
        EXPECT_TRUE(title.font.bold);
        for (int page = 1; page <= rec.pageCount(); ++page) {
            SCOPED_TRACE(page);
            EXPECT_TRUE(rec.texts(page).contains(QStringLiteral("-Page %1-").arg(page)));
            EXPECT_TRUE(rec.texts(page).contains(QStringLiteral("15/03/2024 10:05:07")));
        }
        const auto footer = rec.opsOf(Kind::Text, 1);
        for (const auto& op : footer)
            if (op.text == QLatin1String("-Page 1-")) {
                // One line at 6 pt is 144 high; six of them are 864, which puts the page number at
                // 7136.
                EXPECT_DOUBLE_EQ(op.pos.y(), 8000 - 6 * 6 * 20 * 1.2); // H − 6 lines at 6 pt
                EXPECT_DOUBLE_EQ(op.font.size, 6);
            }
        // The handler's line comes between the start node and the first child.
        const QStringList first = rec.texts(1);
        const auto at = first.indexOf(QStringLiteral("linea propia"));
        EXPECT_EQ(first.at(at - 1), QStringLiteral("Raiz"));
        EXPECT_EQ(first.at(at + 1), QStringLiteral("Nodo 0"));
        for (const auto& op : rec.opsOf(Kind::Text))
            if (op.text.startsWith(QLatin1String("Nodo"))) {
                EXPECT_DOUBLE_EQ(op.font.size, 9); // the footers give the node lines' size back
            }
    }
    {
        // Deeper than the old 16-bit positions allowed.
        TreeViewSource tree;
        long n = tree.add(QStringLiteral("N0"));
        for (int i = 1; i <= 120; ++i)
            n = tree.add(QStringLiteral("N%1").arg(i), n);
        RecordingBackend rec(QSizeF(11185, 1e9));
        PrintCanvas printer(rec);
        ClassImtree p = outline(tree);
        p.PrintTvw(printer);
        // 36000 is above the 16-bit limit of 32767 and far to the right of the 11185 wide paper:
        // the position is recorded as it is, not clipped.
        EXPECT_DOUBLE_EQ(xOf(textsOf(rec), QStringLiteral("N120")), 120 * 300);
    }
    {
        // Errors: no tree, an empty tree, no selected node. A started job is dropped.
        TreeViewSource empty;
        TreeViewSource tree = sampleTree();
        struct Case {
            const TreeViewSource* tree;
            long style;
            int number;
            bool started;
        };
        // A missing or empty tree fails before the job starts, so there is nothing to abort. A
        // missing start node shows up only after that: style 2 without a selection, and style 0,
        // both raise 91 and abort the open job.
        for (const Case& c : { Case { nullptr, 1, 91, false }, Case { &empty, 1, 35600, false },
                 Case { &tree, 2, 91, true }, Case { &tree, 0, 91, true } }) {
            RecordingBackend rec;
            PrintCanvas printer(rec);
            ClassImtree p;
            p.Tvw = c.tree;
            p.PrintStyle = c.style;
            p.Title = QStringLiteral("T");
            bool ended = false;
            p.AfterEndDoc = [&] { ended = true; };
            try {
                p.PrintTvw(printer);
                ADD_FAILURE() << "no error";
            } catch (const PrintError& e) {
                EXPECT_EQ(e.number(), c.number);
            }
            EXPECT_FALSE(ended);
            EXPECT_FALSE(rec.ended());
            EXPECT_EQ(rec.aborted(), c.started);
        }
    }
}

// Sixty numbered rows, enough for three pages on the 5000 twips high recorder used below. The row
// number in column 0 lets a test look for "59" to see that the last row was drawn.
clsTablePrint threePageTable()
{
    clsTablePrint t;
    t.setRows(60);
    t.setCols(2);
    for (long r = 0; r < 60; ++r) {
        t.setTextMatrix(r, 0, QString::number(r));
        t.setTextMatrix(r, 1, QStringLiteral("fila"));
    }
    t.setColWidth(0, 1500);
    t.setColWidth(1, 1500);
    t.MarginTop = 567;
    t.RepeatHeader = true;
    return t;
}

TEST(PrinterFlex, StartsPagesOnlyOnThePrinter)
{
    test::ScriptedServicesScope services;
    RecordingBackend printerRec(QSizeF(11185, 5000));
    PrintCanvas printer(printerRec);
    {
        clsTablePrint t = threePageTable();
        PrinterFlex flex(printer);
        // Connects the table's onNewPage to flex. flex remembers the table, as setCTP(nullptr)
        // further down clears that hook again, so the table is declared first and outlives flex.
        flex.setCTP(&t);
        printer.currentY = 567;
        t.DrawTable(printer, 0, 1);
        EXPECT_EQ(printerRec.pageCount(), 3);
        for (int page = 2; page <= 3; ++page) {
            const auto ops = printerRec.opsOf(Kind::Text, page);
            ASSERT_FALSE(ops.empty());
            double top = 1e9;
            for (const auto& op : ops)
                top = std::min(top, op.pos.y());
            // A continued page has to begin at the top margin: its topmost text lies no higher
            // than 567 and less than 300 below it.
            EXPECT_GE(top, 567);
            EXPECT_LT(top, 567 + 300);
        }
        EXPECT_TRUE(printerRec.texts().contains(QStringLiteral("59")));
    }
    {
        // Another surface: no page is started, the drawing goes on at the top margin.
        clsTablePrint t = threePageTable();
        // flex belongs to printer while the table is drawn on box; that difference is what keeps a
        // new page from being started.
        PrinterFlex flex(printer);
        flex.setCTP(&t);
        RecordingBackend boxRec(QSizeF(11185, 5000));
        PrintCanvas box(boxRec);
        box.currentY = 567;
        t.DrawTable(box, 0, 1);
        EXPECT_EQ(boxRec.pageCount(), 1);
        EXPECT_TRUE(boxRec.opsOf(Kind::NewPage).empty());
        EXPECT_TRUE(boxRec.texts().contains(QStringLiteral("59")));
        flex.setCTP(nullptr);
        EXPECT_FALSE(t.onNewPage);
    }
    {
        // Headings: both empty give the empty line alone; size 0 prints at 8.
        RecordingBackend rec;
        PrintCanvas p(rec);
        PrinterFlex flex(p);
        flex.Imprimir_Encabezados();
        EXPECT_TRUE(rec.opsOf(Kind::Text).empty());
        EXPECT_DOUBLE_EQ(p.currentY, kLine);
        flex.TextEncabezado2 = QStringLiteral("segundo");
        // Colour numbers hold red in the low byte, so 255 is pure red, (255, 0, 0).
        flex.ColorEncabezado2 = 255;
        flex.Imprimir_Encabezados();
        ASSERT_EQ(rec.opsOf(Kind::Text).size(), 1u);
        EXPECT_DOUBLE_EQ(rec.opsOf(Kind::Text)[0].font.size, 8);
        EXPECT_EQ(rec.opsOf(Kind::Text)[0].color, (Color { 255, 0, 0 }));
        // The first call left currentY at 192. The second adds two lines of 192 plus 250: 192 +
        // 384 + 250 = 826.
        EXPECT_DOUBLE_EQ(p.currentY, 3 * kLine + 250);
    }
}

TEST(PrintListView, DrawingFailureDropsTheJob)
{
    test::ScriptedServicesScope services;
    ListViewSource list;
    list.columns = { { QStringLiteral("Fecha"), 1500, 0, 1 }, { QStringLiteral("Precio"), 1500, 1, 2 } };
    for (int i = 0; i < 5; ++i)
        list.items.push_back({ QStringLiteral("0%1/03/2024").arg(i + 1), { QStringLiteral("10,5") }, {} });
    RecordingBackend rec;
    rec.failAtDrawing = 6; // inside the table
    PrintCanvas printer(rec);
    PrintListView plv;
    plv.TextEncabezado1 = QStringLiteral("Precios");
    // The failure doesn't leave this call as an exception: it becomes one message, and the job is
    // aborted instead of ended, so a half-drawn list never counts as finished. The canvas is no
    // longer started afterwards.
    plv.ImprimirListView(printer, list);
    ASSERT_EQ(services.messages->shown.size(), 1u);
    EXPECT_EQ(services.messages->last().title, QStringLiteral("Error"));
    EXPECT_TRUE(rec.aborted());
    EXPECT_FALSE(rec.ended());
    EXPECT_FALSE(printer.started());
}

} // namespace
