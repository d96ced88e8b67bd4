// The report grid without widgets: records, rows, grouping, sorting, editing.
#include "core/grid/GridModel.h"
#include "core/format/VbFormat.h"
#include "core/grid/GridExport.h"

#include <QDate>

#include <gtest/gtest.h>

#include <random>

using namespace vf::grid;

namespace {

// Exercises the report grid's data model with no widget, fixing what its callers may rely on. The
// usual path is to declare columns, add records, fill their cells by item number, populate, and
// then read the shown rows back as a list of strings to compare whole. Records hold the data and
// rows are what is shown of them: added or removed records reach the rows at the next populate,
// while header sorts, expanding and the removal of a row can be read back at once. Number texts,
// captions and group keys depend on the separators, which are set before each test.
class GridModelTest : public ::testing::Test {
protected:
    // The decimal mark comes first and the thousands mark second, so "1.000,5" reads as 1000.5 and
    // 2.5 shows as "2,5". The setting belongs to no grid, so it is made again for each test.
    void SetUp() override { vf::fmt::setSeparators({ QLatin1Char(','), QLatin1Char('.') }); }

    // Pens grid: id, name, activity (hidden), heads.
    void pens(GridModel& g)
    {
        // The first argument is the item by which cells are reached later. The items have gaps (0,
        // 1, 3, 5), so an item must not be used as a column's position.
        g.addColumn(0, "ID", 30, false);
        g.addColumn(1, "Nombre del Corral", 100);
        // A width of 0 keeps the column out of sight, yet its values can still be grouped by.
        g.addColumn(3, "Actividad", 0);
        g.addColumn(5, "Cabezas", 50).setAlignment(Qt::AlignRight);
    }
    // Does not populate, so a caller adds its records and populates once. The record is returned
    // so that a test can go on to set more of its cells.
    Record& pen(GridModel& g, const QString& id, const QString& name, const QVariant& act, int heads)
    {
        Record& r = g.addRecord();
        r.set(0, id);
        r.set(1, name);
        r.set(3, act);
        r.set(5, heads);
        return r;
    }
};

// "G:caption" for group rows, the item-1 text for record rows, indented by level.
QStringList shape(const GridModel& g, bool all = false)
{
    QStringList out;
    // Without all, this list stays empty and the loop goes through rowCount and row, which give
    // the rows shown. allRows also holds the rows under collapsed parents.
    const auto rows = all ? g.allRows() : std::vector<Row*>();
    const int n = all ? int(rows.size()) : g.rowCount();
    for (int i = 0; i < n; ++i) {
        const Row* r = all ? rows[size_t(i)] : g.row(i);
        const QString pad(r->level() * 2, QLatin1Char(' '));
        // A group row has a null record, so the kind of row must be tested before its record is
        // used.
        out << pad + (r->isGroupRow() ? "G:" + r->groupCaption() : r->record()->text(1));
    }
    return out;
}

} // namespace

// Groups come in key order, but the records inside a group keep the order in which they were
// added: Engorde holds records 2, 4 and 5, Recria holds 1 and 3.
TEST_F(GridModelTest, GroupsByHiddenColumnAscendingAndStable)
{
    GridModel g;
    pens(g);
    pen(g, "1", "Norte", "Recria", 10);
    pen(g, "2", "Sur", "Engorde", 20);
    pen(g, "3", "Este", "Recria", 30);
    pen(g, "4", "Oeste", "Engorde", 40);
    pen(g, "5", "Lote", "engorde", 5); // one group regardless of case
    g.addGroupColumn(3);
    g.populate();

    EXPECT_FALSE(g.column(3)->isShown());
    // The caption keeps the spelling of the group's first record, so the later "engorde" joins
    // without changing it.
    EXPECT_EQ(shape(g),
        (QStringList {
            "G:Actividad: Engorde", "  Sur", "  Oeste", "  Lote", "G:Actividad: Recria", "  Norte", "  Este" }));
    EXPECT_TRUE(g.row(0)->isGroupRow());
    EXPECT_EQ(g.row(0)->record(), nullptr);
    EXPECT_EQ(g.row(0)->childCount(), 3);
    EXPECT_EQ(g.row(1)->parentRow(), g.row(0));
    // The index counts every shown row, group rows included: the caption is 0, Sur is 1 and Oeste
    // is 2.
    EXPECT_EQ(g.row(2)->index(), 2);

    // The first selected row that is not a group row.
    g.select(g.row(0));
    // select adds to the selection instead of replacing it, so three rows are selected at the end.
    g.select(g.row(2));
    g.select(g.row(5));
    EXPECT_EQ(g.selectedRows().size(), 3u);
    ASSERT_NE(g.firstSelectedRecordRow(), nullptr);
    // Rows 0, 2 and 5 are selected. Row 0 is a caption without a record, so the answer is row 2,
    // Oeste, whose id is 4.
    EXPECT_EQ(g.firstSelectedRecordRow()->record()->text(0), "4");
}

// Comparing the list of captions checks two things at once: which values fall into one group, and
// the order of the groups.
TEST_F(GridModelTest, GroupKeysCompareByTypedValue)
{
    struct Case {
        const char* name;
        std::vector<QVariant> keys; // group column values in record order
        QStringList groups; // group captions expected, in order
    };
    // Comparing plain texts would break several of these: "10" and "100" would come before "9",
    // and "01/02/2021" before "15/01/2021". Null and empty text share one group with an empty
    // caption, ahead of the others.
    const std::vector<Case> cases = {
        { "numbers as numbers", { QVariant(10), QVariant(9), QVariant(100) }, { "9", "10", "100" } },
        { "number texts as numbers", { QString("10"), QString("9"), QString("1.000,5") }, { "9", "10", "1.000,5" } },
        { "number and its text", { QVariant(5.5), QString("5,5") }, { "5,5" } },
        { "date and date text", { QVariant(QDate(2021, 3, 15)), QString("15/03/2021"), QString("02/01/2022") },
            { "15/03/2021", "02/01/2022" } },
        { "dates chronologically", { QString("01/02/2021"), QString("15/01/2021") }, { "15/01/2021", "01/02/2021" } },
        { "null and empty text", { QVariant(), QString(""), QString("a") }, { "", "a" } },
        { "accents and case", { QString("Álamo"), QString("alamo"), QString("Boyero") }, { "Álamo", "Boyero" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridModel g;
        // With the column's name in it, the caption would read "K: 9" and not "9".
        g.setGroupCaptionWithColumn(false);
        g.addColumn(0, "K", 50);
        g.addColumn(1, "N", 50);
        int n = 0;
        for (const auto& k : c.keys) {
            Record& r = g.addRecord();
            r.set(0, k);
            r.set(1, QString::number(n++));
        }
        g.addGroupColumn(0);
        g.populate();
        QStringList groups;
        // In a grouped grid the top rows are the group rows, so no record row gets into this list.
        for (Row* r : g.topRows())
            groups << r->groupCaption();
        EXPECT_EQ(groups, c.groups);
    }
}

// A record appended after a populate must join a group that exists already, although its key is a
// text and the group's keys are dates. It goes to the end of that group, not to the end of the
// grid.
TEST_F(GridModelTest, TotalRecordFallsIntoItsGroupByValue)
{
    // Records keyed by real dates; the group total carries the date as a text.
    GridModel g;
    g.addColumn(0, "Fecha", 50);
    g.addColumn(1, "Kilos", 50);
    for (int d : { 2, 1, 2, 1 }) {
        Record& r = g.addRecord();
        r.set(0, QDate(2021, 3, d));
        r.set(1, d * 10);
    }
    g.addGroupColumn(0);
    g.populate();
    // Four records and two group rows.
    ASSERT_EQ(g.rowCount(), 6);
    Row* first = g.row(0);

    Record& total = g.addRecord();
    // set returns the cell, so its colour can be chained on.
    total.set(0, QString("01/03/2021")).setTextColor(kWhite);
    total.set(1, QString("TOTAL GRUPAL"));
    g.populate();

    EXPECT_EQ(shape(g),
        (QStringList {
            "G:Fecha: 01/03/2021", "  10", "  10", "  TOTAL GRUPAL", "G:Fecha: 02/03/2021", "  20", "  20" }));
    EXPECT_EQ(g.row(0), first); // rows of placed records survive an appending populate
    EXPECT_EQ(g.rowOf(&total)->parentRow(), first);
}

// Two grids take the same records; one is populated after each record, the other once at the end.
// Whatever the first one keeps between populates, its rows must come out as those of a single full
// build.
TEST_F(GridModelTest, AppendingPopulateMatchesFullRebuild)
{
    // The fixed seed makes a failing sequence repeatable. The values are cut down with a modulo
    // because the standard fixes what the engine gives, but not what the library's distributions
    // make of it.
    std::mt19937 rnd(7);
    GridModel inc, full;
    // Both grids need the same groups and sort column; a difference here would show up as a false
    // mismatch of rows.
    for (GridModel* g : { &inc, &full }) {
        g->addColumn(0, "A", 50);
        g->addColumn(1, "N", 50);
        g->addColumn(2, "B", 50);
        g->addColumn(3, "S", 50);
        g->addGroupColumn(0);
        g->addGroupColumn(2, false);
        g->addSortColumn(3);
    }
    for (int i = 0; i < 400; ++i) {
        // There are only 5 * 3 * 4 = 60 combinations for 400 records, so many records tie on all
        // three values. The unique number in item 1 then exposes any difference in the order of
        // the ties.
        const int a = int(rnd() % 5), b = int(rnd() % 3), s = int(rnd() % 4);
        for (GridModel* g : { &inc, &full }) {
            Record& r = g->addRecord();
            r.set(0, a);
            r.set(1, QString::number(i));
            r.set(2, QString("b%1").arg(b));
            r.set(3, s);
        }
        inc.populate();
        // A populate can stay pending until the rows are read. Reading on every third record mixes
        // single appends with runs of them.
        if (i % 3 == 0)
            inc.rowCount(); // rows are read between appends
        if (i == 200)
            inc.setExpanded(inc.topRows()[1], false); // appends into a collapsed group stay hidden
    }
    full.populate();
    // The same group as in the other grid, provided both of the lowest A values had turned up by
    // record 200: there the index was taken among the groups of that moment.
    full.setExpanded(full.topRows()[1], false);
    EXPECT_EQ(shape(inc), shape(full));
    // The shown rows leave out the collapsed group's children, so a wrong order among them can
    // show only in this second comparison.
    EXPECT_EQ(shape(inc, true), shape(full, true));
    for (int i = 0; i < inc.rowCount(); ++i) {
        Row* r = inc.row(i);
        ASSERT_EQ(r->index(), i);
        // A top row has no parent, so its siblings are the top rows. Positions among siblings must
        // stay right when rows are inserted in the middle.
        const auto& siblings = r->parentRow() ? r->parentRow()->childRows() : inc.topRows();
        ASSERT_EQ(siblings[size_t(r->indexInParent())], r);
    }
}

TEST_F(GridModelTest, SortKeepsRecordOrderAndFlipsOnHeaderClick)
{
    GridModel g;
    pens(g);
    pen(g, "10", "a", "x", 3);
    pen(g, "9", "b", "x", 1);
    pen(g, "100", "c", "x", 3);
    pen(g, "2", "d", "x", 2);
    g.populate();
    EXPECT_EQ(shape(g), (QStringList { "a", "b", "c", "d" }));

    g.sortByUser(5); // heads ascending; equal heads keep record order
    EXPECT_EQ(shape(g), (QStringList { "b", "d", "a", "c" }));
    // Sorting rearranges the rows and leaves the records alone, so an index into the records stays
    // good.
    EXPECT_EQ(g.record(0)->text(1), "a"); // record order unchanged
    // The same column again turns the order round, but a and c, tied at 3, stay in record order.
    // Reversing the ascending list would have given c, a, d, b.
    g.sortByUser(5);
    EXPECT_EQ(shape(g), (QStringList { "a", "c", "d", "b" }));
    // Another column starts ascending. The ids sort as 2, 9, 10, 100; as texts they would come as
    // 10, 100, 2, 9.
    g.sortByUser(0); // ids are texts holding numbers
    EXPECT_EQ(shape(g), (QStringList { "d", "b", "a", "c" }));
}

TEST_F(GridModelTest, RowsStayValidUntilTheNextPopulate)
{
    GridModel g;
    pens(g);
    pen(g, "1", "a", "x", 1);
    pen(g, "2", "b", "x", 2);
    g.populate();
    // Held across the changes below, as a caller in the middle of a loop over rows would hold it.
    Row* r1 = g.row(1);
    g.removeRecordAt(1);
    g.addRecord().set(1, "new");
    EXPECT_EQ(g.recordCount(), 2);
    EXPECT_EQ(g.rowCount(), 2); // not populated yet: the old rows
    // The row still reaches the record removed above, so a removal must not destroy the record
    // before the next populate.
    EXPECT_EQ(r1->record()->text(1), "b");
    g.populate();
    EXPECT_EQ(shape(g), (QStringList { "a", "new" }));

    // Removing a row shows at once, with no populate in between.
    g.removeRow(g.row(0));
    EXPECT_EQ(shape(g), (QStringList { "new" }));
    g.removeAllRecords();
    g.populate();
    EXPECT_EQ(g.rowCount(), 0);
}

TEST_F(GridModelTest, RemovesTheRecordsPickedInOnePass)
{
    GridModel g;
    pens(g);
    for (int i = 1; i <= 6; ++i)
        pen(g, QString::number(i), QStringLiteral("p%1").arg(i), i % 2 ? "impar" : "par", i);
    g.addGroupColumn(3);
    EXPECT_TRUE(g.isGroupedBy(3));
    EXPECT_FALSE(g.isGroupedBy(1));
    g.populate();
    // The groups come as impar, then par, so the last row of all is p6, which the next line
    // removes.
    Row* gone = g.allRows().back();
    // Heads equal the record's number, so 3 and 6 match, one from each group. The result is the
    // number of records removed.
    EXPECT_EQ(g.removeRecordsIf([](const Record& r) { return r.value(5).toInt() % 3 == 0; }), 2);
    EXPECT_EQ(gone->record()->text(1), "p6") << "a removed record stays readable until the next populate";
    g.populate();
    EXPECT_EQ(shape(g), (QStringList { "G:Actividad: impar", "  p1", "  p5", "G:Actividad: par", "  p2", "  p4" }));
    // The records left are p1, p2, p4 and p5, still in the order added, so index 3 is p5 although
    // its row comes second among the records shown.
    EXPECT_EQ(g.record(3)->text(1), "p5");
    EXPECT_EQ(g.removeRecordsIf([](const Record&) { return false; }), 0);
}

TEST_F(GridModelTest, ChildRowsUnderTheirRecord)
{
    GridModel g;
    g.addColumn(0, "ID", 20);
    g.addColumn(1, "Descripcion", 100);
    g.addColumn(2, "Precio $", 50).setEditable(true);
    g.setTreeColumn(1);
    g.setAllowEdit(true);
    Record& maiz = g.addRecord();
    maiz.set(0, 1);
    maiz.set(1, "Maiz");
    // This reference is compared by address after another child has been added, so addChild must
    // not move the children already there.
    Record& head = maiz.addChild();
    head.set(1, "Cantidad Restante");
    head.set(2, "Proximo Precio");
    head.setBackground(kChildBackground);
    head.setReadOnly(true);
    Record& layer = maiz.addChild();
    layer.set(1, "1.000 Kg");
    layer.set(2, "12,500 $");
    layer.setReadOnly(true);
    g.addRecord().set(1, "Soja");
    g.populate();

    EXPECT_EQ(g.treeColumnShown()->item(), 1);
    EXPECT_EQ(shape(g), (QStringList { "Maiz", "Soja" })); // records start collapsed
    Row* m = g.row(0);
    ASSERT_EQ(m->childCount(), 2);
    EXPECT_EQ(m->childRows()[0]->record(), &head);
    // A row under a collapsed parent exists but is not shown, and -1 marks it as having no
    // position.
    EXPECT_EQ(m->childRows()[0]->index(), -1);
    g.expandAll();
    EXPECT_EQ(shape(g), (QStringList { "Maiz", "  Cantidad Restante", "  1.000 Kg", "Soja" }));
    EXPECT_EQ(g.row(1)->record()->cellAt(2)->background(), Color::rgb(224, 224, 224));
    EXPECT_TRUE(g.isEditable(g.row(0), 2));
    // Row 2 is the "1.000 Kg" child. The grid and the column allow edits, but the child's record
    // is read only, and that decides.
    EXPECT_FALSE(g.isEditable(g.row(2), 2));
    g.setExpanded(g.row(0), false);
    EXPECT_EQ(g.rowCount(), 2);
    EXPECT_EQ(shape(g, true).size(), 4);
}

// The changing handler runs before the value is stored and may replace it or cancel the edit; the
// changed handler runs only once a value has been stored.
TEST_F(GridModelTest, BeforeChangeRewritesOrCancels)
{
    GridModel g;
    pens(g);
    g.column(5)->setEditable(true);
    g.setAllowEdit(true);
    pen(g, "1", "a", "x", 10);
    g.populate();

    std::vector<int> after;
    g.onValueChanging = [](ValueChanging& e) {
        QString v = e.newValue.toString();
        bool ok = false;
        v.toInt(&ok);
        if (!ok)
            e.cancel = true;
        else
            e.newValue = "#" + v;
    };
    g.onValueChanged = [&](const ValueChanged& e) { after.push_back(e.item); };

    // A cancelled edit returns false, leaves the old value with its type, and raises no changed
    // event.
    EXPECT_FALSE(g.editValue(g.row(0), 5, QString("abc")));
    EXPECT_EQ(g.record(0)->value(5), QVariant(10));
    EXPECT_TRUE(after.empty());
    EXPECT_TRUE(g.editValue(g.row(0), 5, QString("25")));
    EXPECT_EQ(g.record(0)->text(5), "#25");
    EXPECT_EQ(after, std::vector<int> { 5 });

    EXPECT_FALSE(g.isEditable(g.row(0), 1));
    // One cell can be opened for editing in a column that is not editable.
    g.record(0)->cell(1).setEditable(true);
    EXPECT_TRUE(g.isEditable(g.row(0), 1));
    // The grid's own switch outranks both the column and the cell.
    g.setAllowEdit(false);
    EXPECT_FALSE(g.isEditable(g.row(0), 5));
}

// A numeric column shows its values in its pattern (stored unrounded), reads typed texts
// by its kind, and gives a text that is no number to the handler already cancelled; an edited
// value reads like a loaded one.
TEST_F(GridModelTest, NumericColumnsFormatTheirValuesAndReadTypedTexts)
{
    GridModel g;
    // In a pattern the comma stands for thousands and the point for decimals, whatever the
    // separators are; the text comes out in the separators set, so 1320.75 shows as "1.320,750".
    g.addColumn(0, "Precio $").setNumberFormat("#,##0.000").setEditable(true);
    g.addColumn(1, "Cabezas").setNumberFormat("#,##0").setEditable(true);
    g.addColumn(2, "MS").setNumberFormat("0.00").setEditable(true);
    g.setAllowEdit(true);
    EXPECT_EQ(g.column(0)->alignment(), Qt::AlignRight);
    // A pattern without decimals makes the column one of whole numbers, which decides below that
    // "1,5" is refused.
    EXPECT_EQ(g.column(1)->numberKind(), vf::fmt::NumberKind::Whole);
    Record& loaded = g.addRecord();
    loaded.set(0, 1320.75);
    loaded.set(1, 1200);
    loaded.set(2, 0.8812345);
    // No column has item 3; a record can hold a cell for it all the same.
    loaded.cell(3).setValue(5.5, "5,5 Kg"); // an own text wins
    Record& edited = g.addRecord();
    g.populate();
    EXPECT_EQ(loaded.text(0), "1.320,750");
    EXPECT_EQ(loaded.text(1), "1.200");
    EXPECT_EQ(loaded.text(2), "0,88");
    EXPECT_EQ(loaded.value(2), QVariant(0.8812345));
    // The editor's text leaves out the thousands marks but keeps the pattern's decimals.
    EXPECT_EQ(loaded.cell(0).editText(), "1320,750");
    loaded.cell(1).setValue(4980, "4.980 kg");
    EXPECT_EQ(loaded.cell(1).editText(), "4980") << "an own text edits from its number";
    // A plain set also drops the cell's own text, so it reads "1.200" again for the comparison
    // below.
    loaded.set(1, 1200);
    EXPECT_EQ(loaded.text(3), "5,5 Kg");

    std::vector<ValueChanging> seen;
    // Each event is copied as it arrives, so the checks see the number and the cancel flag as the
    // handler was given them.
    g.onValueChanging = [&](ValueChanging& e) { seen.push_back(e); };
    EXPECT_TRUE(g.editValue(g.row(1), 0, QString("1.320,75")));
    EXPECT_TRUE(g.editValue(g.row(1), 1, QString("1.200")));
    EXPECT_TRUE(g.editValue(g.row(1), 2, QString("0.88"))); // the keypad's comma
    for (int item = 0; item < 3; ++item)
        EXPECT_EQ(edited.text(item), loaded.text(item)) << item;
    EXPECT_EQ(edited.value(2), QVariant(0.88));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].number, 1320.75);
    // The handler gets the number read from the text, not the text typed.
    EXPECT_EQ(seen[0].newValue, QVariant(1320.75));

    EXPECT_FALSE(g.editValue(g.row(1), 1, QString("1,5"))); // heads are whole
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(seen.back().cancel);
    EXPECT_FALSE(seen.back().number.has_value());
    // The refused text is passed on as typed, so a handler can still see what the user entered.
    EXPECT_EQ(seen.back().newValue, QVariant(QString("1,5")));
    EXPECT_EQ(edited.value(1), QVariant(1200.0));
}

// A handler may rebuild the rows, or remove the very record being edited, before the edit is
// stored. Later events must then name the row the record has now, not the one passed to editValue.
TEST_F(GridModelTest, HandlersMayRepopulateOrRemoveTheEditedRecord)
{
    GridModel g;
    pens(g);
    pen(g, "1", "a", "x", 1);
    pen(g, "2", "b", "x", 2);
    g.populate();
    struct Spy : GridListener {
        std::vector<Row*> changed;
        void gridRowChanged(Row* r) override { changed.push_back(r); }
    } spy;
    g.addListener(&spy);

    Row* before = g.row(0);
    Row* seen = nullptr;
    g.onValueChanging = [&](ValueChanging&) {
        g.sortBy(0, false); // a rebuild inside the handler
        g.populate();
        // Reading the rows makes the pending populate happen here, inside the handler.
        g.rowCount();
    };
    g.onValueChanged = [&](const ValueChanged& e) { seen = e.row; };
    EXPECT_TRUE(g.editValue(before, 5, 10));
    EXPECT_EQ(seen, g.rowOf(g.record(0)));
    // Sorted by id descending, record 2 comes first, so the edited record has moved from row 0 to
    // row 1.
    EXPECT_EQ(spy.changed.back(), g.row(1));

    g.onValueChanged = nullptr;
    g.onValueChanging = [&](ValueChanging&) {
        // The order is still descending, so row 0 shows the record at index 1: the one being
        // edited is the one removed.
        g.removeRecordAt(1);
        g.populate();
        g.rowCount();
    };
    spy.changed.clear();
    EXPECT_TRUE(g.editValue(g.row(0), 5, 20)); // the record goes, the edit lands on it harmlessly
    // A removed record has no row any more, so no listener is told of a change.
    EXPECT_TRUE(spy.changed.empty());
    EXPECT_EQ(shape(g), QStringList { "a" });
    // The spy is declared after the grid and so is destroyed before it; it has to be taken off the
    // grid's listeners while it still exists.
    g.removeListener(&spy);
}

TEST_F(GridModelTest, FooterTicksAndEnterMovesDown)
{
    GridModel g;
    pens(g);
    g.addColumn(7, "Sel", 20);
    for (int i = 0; i < 3; ++i)
        pen(g, QString::number(i), QString("p%1").arg(i), "x", i).cell(7).setCheckbox();
    g.setFooterVisible(true);
    g.setFooterText(5, "3");
    g.column(0)->setFooterText("TOTAL GENERAL");
    EXPECT_EQ(g.column(5)->footerText(), "3");
    // The footer takes the alignment of its column.
    EXPECT_EQ(g.column(5)->footerAlignment(), Qt::AlignRight);
    EXPECT_EQ(g.column(0)->footerText(), "TOTAL GENERAL");
    g.populate();

    std::vector<bool> ticks;
    g.onItemChecked = [&](const ItemChecked& e) { ticks.push_back(e.checked); };
    EXPECT_TRUE(g.toggleCheck(g.row(1), 7));
    EXPECT_TRUE(g.toggleCheck(g.row(1), 7));
    // A cell without a box returns false and raises no event, so the list below holds two ticks.
    EXPECT_FALSE(g.toggleCheck(g.row(1), 5)); // no box there
    EXPECT_EQ(ticks, (std::vector<bool> { true, false }));

    g.selectOnly(g.row(0));
    g.setFocus(g.row(0), 5);
    // Moving down keeps the focused item and takes the selection along.
    EXPECT_TRUE(g.moveToNextRow());
    EXPECT_EQ(g.focusedRow(), g.row(1));
    EXPECT_EQ(g.focusedItem(), 5);
    EXPECT_EQ(g.selectedRows(), std::vector<Row*> { g.row(1) });
    g.populate();
    g.sortBy(1, false);
    g.populate();
    EXPECT_EQ(g.focusedRow()->record()->text(1), "p1"); // focus and selection follow the record
    EXPECT_TRUE(g.focusedRow()->isSelected());
}

TEST_F(GridModelTest, ExportTableShowsWhatTheGridShows)
{
    GridModel g;
    pens(g);
    g.addColumn(10, "", 18); // delete buttons
    g.addColumn(11, "Precio $", 50); // a price with a calendar button
    // The export follows the columns' present order, so Cabezas comes second.
    g.moveColumn(g.column(5), 1);
    for (int i : { 1, 2 }) {
        Record& r = pen(g, QString::number(i), QString("p%1").arg(i), i == 1 ? "Recria" : "Engorde", i * 10);
        r.cell(10).addButton(3);
        r.set(11, 1.5).addButton(4);
    }
    g.addGroupColumn(3);
    g.populate();

    const ExportTable t = toExportTable(g);
    // The hidden column is left out, and so is the one that holds nothing but buttons. The price
    // column has a button too, but it also has values and a caption, so it stays.
    EXPECT_EQ(t.captions, (QStringList { "ID", "Cabezas", "Nombre del Corral", "Precio $" }));
    ASSERT_EQ(t.rows.size(), 4u);
    EXPECT_TRUE(t.rows[0].isGroup);
    EXPECT_EQ(t.rows[0].groupCaption, "Actividad: Engorde");
    EXPECT_EQ(t.rows[1].texts, (std::vector<QString> { "2", "20", "p2", "1,5" }));
    // Beside the text, the export keeps the value with its type, here a whole number.
    EXPECT_EQ(t.rows[1].values[1], QVariant(20));
}

TEST(GridValueKeyTest, ReadsNumberAndDateTexts)
{
    // These tests do not use the fixture, so they set the separators themselves.
    vf::fmt::setSeparators({ QLatin1Char(','), QLatin1Char('.') });
    struct Case {
        const char* text;
        ValueKey::Kind kind;
        double number;
    };
    // A date's key is its number of days from 30 December 1899, with the time as a fraction of a
    // day: noon adds 0.5, and "06:00" alone is 0.25.
    const double day = QDate(1899, 12, 30).daysTo(QDate(2021, 3, 15));
    // Surrounding blanks are ignored and a two-digit year 21 means 2021. A day that does not
    // exist, such as 31/02, stays a text and does not roll over into March.
    const std::vector<Case> cases = {
        { "12", ValueKey::Number, 12 },
        { " -1.234,50 ", ValueKey::Number, -1234.5 },
        { ",5", ValueKey::Number, 0.5 },
        { "1.5", ValueKey::Text, 0 }, // not a thousands group
        { "12abc", ValueKey::Text, 0 },
        { "15/03/2021", ValueKey::Date, day },
        { "15/3/21", ValueKey::Date, day },
        { "15/03/2021 12:00", ValueKey::Date, day + 0.5 },
        { "06:00", ValueKey::Date, 0.25 },
        { "31/02/2021", ValueKey::Text, 0 },
        { "", ValueKey::Null, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ValueKey k = ValueKey::ofText(QString::fromUtf8(c.text));
        EXPECT_EQ(k.kind, c.kind);
        // For texts and nulls the number in the table is only a filler, so it is not compared.
        if (c.kind == ValueKey::Number || c.kind == ValueKey::Date) {
            EXPECT_DOUBLE_EQ(k.number, c.number);
        }
    }
    EXPECT_EQ(displayText(QVariant(2.5)), "2,5");
    EXPECT_EQ(displayText(QVariant(3.0)), "3");
    // A time of midnight is not shown; any other time, as in the next line, follows the date.
    EXPECT_EQ(displayText(QDateTime(QDate(2021, 3, 15), QTime(0, 0))), "15/03/2021");
    EXPECT_EQ(displayText(QDateTime(QDate(2021, 3, 15), QTime(7, 30))), "15/03/2021 07:30:00");
}
