// The report grid widget, offscreen: the item model, the editors, events, printing.
#include "core/ui/grid/GridView.h"
#include "core/format/VbFormat.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/grid/GridDelegate.h"
#include "core/ui/grid/GridItemModel.h"
#include "core/ui/grid/GridParts.h"
#include "core/ui/print/PrintJobs.h"
#include "support/ScriptedServices.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace vf::grid;

namespace {

// Drives the grid widget with synthetic mouse, keyboard and drag events, checks what it shows and
// what reaches its model, and reads printed grids back as text. The fixture fills a grid of four
// records and shows it, because cell rectangles and focus need a window that is laid out. A user's
// edit goes from the tree view through an editor to the model's changing and changed handlers;
// clicks and keys come out as signals of the view. Changes to the model reach the widget later, so
// tests call refresh or run the event loop before they look at geometry or at the item model, and
// an editor's commit needs a turn of the loop too.
class GridViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vf::fmt::setSeparators({ QLatin1Char(','), QLatin1Char('.') });
        GridModel& g = view.model();
        g.addColumn(0, "ID", 30, false);
        g.addColumn(1, "Nombre", 100);
        // Hidden by its width of 0; the grouping tests use its two activities.
        g.addColumn(3, "Actividad", 0);
        g.addColumn(5, "Cabezas", 50).setAlignment(Qt::AlignRight).setEditable(true);
        g.addColumn(6, "Categoria", 60).setEditable(true);
        g.addColumn(10, "", 20); // delete buttons
        // Each entry has a caption and a value. The cell shows the caption, and the handler of an
        // edit gets both.
        g.column(6)->addEntry("Novillo", 4).addEntry("Ternero", 7).addEntry("Vaca", 9);
        g.setAllowEdit(true);
        const char* acts[] = { "Recria", "Engorde", "Recria", "Engorde" };
        for (int i = 0; i < 4; ++i) {
            Record& r = g.addRecord();
            r.set(0, QString::number(i + 1));
            r.set(1, QString("Corral %1").arg(i + 1));
            r.set(3, QString(acts[i]));
            r.set(5, (i + 1) * 10);
            // This text is none of the list's entries. The drop-down then starts at the first
            // entry, so one Down reaches the second.
            r.set(6, "Seleccione");
            r.cell(10).addButton(1);
        }
        g.populate();
        view.resize(800, 300);
        view.show();
        // Until the window is exposed its layout is not final, and clicks aimed at cell rectangles
        // could miss.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        // Brings the populated rows into the widget now instead of at a later turn of the event
        // loop.
        view.refresh();
    }

    // Cells are drawn in the tree's viewport and their editors are its children, so mouse events
    // are sent to it and editors are looked for in it.
    QWidget* viewport() { return view.treeView()->viewport(); }
    QPoint cellCenter(Row* row, int item) { return view.cellRect(row, item).center(); }

    GridView view;
};

// Needs the external pdftotext tool. The final "-" sends the text to standard output. If the tool
// cannot run, the result is empty, so a check that some text is absent proves nothing unless other
// text has been found.
QString pdfText(const QString& path)
{
    QProcess p;
    p.start("pdftotext", { "-layout", path, "-" });
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST_F(GridViewTest, ItemModelPassesTheTesterThroughGroupingAndEdits)
{
    GridModel& g = view.model();
    // The message handler must be a plain function, so the lambda cannot capture anything; a
    // static counter can be reached without a capture. It is set to zero again below in case the
    // test runs more than once in a process.
    static int warnings = 0;
    warnings = 0;
    auto old = qInstallMessageHandler([](QtMsgType t, const QMessageLogContext& c, const QString& m) {
        // Only the model tester's own category is counted. Messages of other categories are
        // dropped while this handler is in place.
        if (t != QtDebugMsg && c.category && QByteArray(c.category).startsWith("qt.modeltest")) {
            ++warnings;
            fprintf(stderr, "%s\n", qPrintable(m));
        }
    });
    // In this mode the tester logs a broken rule and goes on, so the test has to count the
    // messages to fail.
    QAbstractItemModelTester tester(view.itemModel(), QAbstractItemModelTester::FailureReportingMode::Warning);
    // A child record gives the tester a third level once the grid is grouped: group, record,
    // child.
    g.record(0)->addChild().set(1, "hijo").setBackground(kChildBackground);
    g.addGroupColumn(3);
    g.populate();
    view.refresh();
    EXPECT_EQ(view.itemModel()->rowCount(), 2); // two activities
    const QModelIndex engorde = view.itemModel()->index(0, 0);
    EXPECT_TRUE(engorde.data(GridItemModel::GroupRowRole).toBool());
    EXPECT_EQ(view.itemModel()->rowCount(engorde), 2);
    g.expandAll();
    // Appending into a group that is already expanded makes the item model announce inserted rows
    // while the tester listens.
    g.addRecord().set(3, "Engorde");
    g.populate();
    view.refresh();
    // Row 0 is the Engorde caption, so row 1 is the group's first record.
    g.editValue(g.row(1), 5, QString("77"));
    // Dropping every column and starting again with one is the largest change of shape the item
    // model has to announce here.
    g.removeAllColumns();
    g.addColumn(1, "Nombre", 100);
    g.populate();
    view.refresh();
    // The old handler goes back before the checks, as the message handler is shared by the whole
    // process.
    qInstallMessageHandler(old);
    EXPECT_EQ(warnings, 0);
    EXPECT_EQ(view.itemModel()->columnCount(), 1);
}

TEST_F(GridViewTest, TextEditorFiltersKeysAndRunsTheChangeEvents)
{
    GridModel& g = view.model();
    // The filter gets a key's code and returns the one to enter, or 0 to drop the key. Digits and
    // backspace (8) pass, and a point becomes a comma.
    g.column(5)->setKeyFilter([](int k) { return (k >= '0' && k <= '9') || k == 8 ? k : (k == '.' ? ',' : 0); });
    std::vector<QString> seen;
    g.onValueChanging = [&](ValueChanging& e) {
        seen.push_back(e.newValue.toString());
        if (e.newValue.toString() == "0")
            e.cancel = true;
    };
    int after = 0;
    g.onValueChanged = [&](const ValueChanged&) { ++after; };

    Row* row = g.row(1);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, cellCenter(row, 5));
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, cellCenter(row, 5));
    auto* edit = viewport()->findChild<QLineEdit*>("gridTextEditor");
    ASSERT_NE(edit, nullptr);
    edit->clear();
    QTest::keyClicks(edit, "1a2.5");
    // From "1a2.5" the letter is dropped and the point is turned into a comma.
    EXPECT_EQ(edit->text(), "12,5");
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents(); // the delegate commits on the next turn of the loop
    EXPECT_EQ(seen, std::vector<QString> { "12,5" });
    // The column has no number pattern in this test, so the typed text is stored as it is.
    EXPECT_EQ(g.record(1)->text(5), "12,5");
    EXPECT_EQ(after, 1);

    // F2 opens the editor from the keyboard; a cancelled change keeps the value.
    view.treeView()->setCurrentIndex(view.itemModel()->indexOf(row, g.column(5)));
    QTest::keyClick(view.treeView(), Qt::Key_F2);
    edit = viewport()->findChild<QLineEdit*>("gridTextEditor");
    ASSERT_NE(edit, nullptr);
    edit->setText("0");
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(g.record(1)->text(5), "12,5");
    // The cancelled "0" raised no changed event, so the count is still that of the first edit.
    EXPECT_EQ(after, 1);

    EXPECT_FALSE(view.editCell(row, 1)); // not editable
}

// A numeric cell (a pattern, or a column marked for numbers) takes keys through the numeric
// filter and refuses a text that reads as no number with its message; the cell keeps its value.
TEST_F(GridViewTest, NumericCellsRefuseLettersWithTheNumbersMessage)
{
    // For the length of the test, message boxes are recorded in a list instead of being shown, so
    // none can block it.
    vf::test::ScriptedServicesScope s;
    GridModel& g = view.model();
    g.column(5)->setNumberFormat("#,##0.00");
    // This column has no pattern and holds texts such as "Corral 3"; the mark alone makes its
    // editor refuse what is no number.
    g.column(1)->setEditable(true).setNumberEntry(vf::fmt::NumberKind::Decimal);
    int changes = 0;
    g.onValueChanged = [&](const ValueChanged&) { ++changes; };
    for (int item : { 5, 1 }) {
        SCOPED_TRACE(item);
        Row* row = g.row(2);
        const QString before = g.record(2)->text(item);
        // Qt holds deferred deletions back during processEvents, so the last editor would still be
        // a child of the viewport and findChild could return it instead of the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the last editor gone
        ASSERT_TRUE(view.editCell(row, item));
        auto* edit = viewport()->findChild<QLineEdit*>("gridTextEditor");
        ASSERT_NE(edit, nullptr);
        edit->clear();
        s.messages->shown.clear();
        QTest::keyClicks(edit, "1a5");
        // The "a" is refused with a message, while the digits before and after it go in.
        EXPECT_EQ(edit->text(), "15");
        ASSERT_EQ(s.messages->shown.size(), 1u);
        EXPECT_EQ(s.messages->last().text, QStringLiteral("Solo Puede Ingresar Numeros"));
        edit->setText("1-2/3"); // keys the filter lets through, pasted text
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
        // The second message comes from the commit: text set directly does not pass the key
        // filter, so it is read as a number only then.
        EXPECT_EQ(s.messages->shown.size(), 2u);
        EXPECT_EQ(g.record(2)->text(item), before);
    }
    EXPECT_EQ(changes, 0);
    // A number is taken as before; amounts read "." as thousands.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(view.editCell(g.row(2), 5));
    auto* edit = viewport()->findChild<QLineEdit*>("gridTextEditor");
    ASSERT_NE(edit, nullptr);
    // Points are read as thousands marks here, so this is eighteen million.
    edit->setText("18.000.000");
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(g.record(2)->value(5).toDouble(), 18000000.0);
    EXPECT_EQ(changes, 1);
}

namespace {

// A message box as the program shows it: a window of its own that takes the focus while it
// shows and gives it back when it closes.
class FocusTakingMessages : public vf::test::ScriptedMessages {
public:
    // Puts a real window in front for a moment, so that an open editor loses and regains the focus
    // as it would with a message box. The base class still records the text and gives the answer.
    vf::MsgResult show(const QString& text, vf::MsgIcon icon, vf::MsgButtons buttons, const QString& title) override
    {
        QWidget* before = QApplication::activeWindow();
        QLineEdit box;
        box.show();
        QApplication::setActiveWindow(&box);
        box.setFocus(Qt::ActiveWindowFocusReason);
        // Delivers the change of focus while the box is up; without it the editor might not notice
        // the box at all.
        QApplication::processEvents();
        const vf::MsgResult r = ScriptedMessages::show(text, icon, buttons, title);
        box.hide();
        // There may have been no active window to give the focus back to.
        if (before)
            QApplication::setActiveWindow(before);
        QApplication::processEvents();
        return r;
    }
};

} // namespace

// "5x" typed: the letter's message takes the focus, and neither the cell nor the field takes
// the "5" typed before it; the entry goes on when the message closes.
TEST_F(GridViewTest, ARefusedKeysMessageCommitsNothing)
{
    vf::test::ScriptedServicesScope s;
    auto messages = std::make_shared<FocusTakingMessages>();
    // Takes the place of the scope's recorder, which only lists messages and does not move the
    // focus.
    vf::services().messages = messages;
    GridModel& g = view.model();
    g.column(5)->setNumberFormat("#,##0");
    int changes = 0;
    g.onValueChanged = [&](const ValueChanged&) { ++changes; };
    ASSERT_TRUE(view.editCell(g.row(2), 5));
    auto* edit = viewport()->findChild<QLineEdit*>("gridTextEditor");
    ASSERT_NE(edit, nullptr);
    // The cell holds 30; with that selected, the "5" replaces it.
    edit->selectAll();
    // The "5" goes in and the "x" brings up the message. Losing the focus would normally commit
    // the 5, which must not happen here.
    QTest::keyClicks(edit, "5x");
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->last().text, QStringLiteral("Solo Puede Ingresar Numeros"));
    EXPECT_EQ(g.record(2)->value(5).toInt(), 30);
    EXPECT_EQ(changes, 0);
    // The same editor must still be open, not a new one, or the text typed so far would be lost.
    ASSERT_EQ(viewport()->findChild<QLineEdit*>("gridTextEditor"), edit) << "still editing";
    QTest::keyClicks(edit, "0");
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    // The "5" from before the message and the "0" after it make 50.
    EXPECT_EQ(g.record(2)->value(5).toInt(), 50);

    QWidget w;
    QLineEdit* field = vf::ui::numberEdit(QStringLiteral("TxtCab"), &w, vf::fmt::NumberKind::Whole);
    int finished = 0;
    // Qt sends this signal when a line edit loses the focus or takes Return, so a count of 0 shows
    // that the message did not pass for leaving the field.
    QObject::connect(field, &QLineEdit::editingFinished, [&] { ++finished; });
    w.show();
    QApplication::setActiveWindow(&w);
    field->setFocus();
    QTest::keyClicks(field, "5x");
    EXPECT_EQ(messages->shown.size(), 2u);
    EXPECT_EQ(finished, 0) << "the field was not left";
    EXPECT_EQ(field->text(), QStringLiteral("5"));
    // Puts the scope's recorder back, so the services no longer hold the one made here.
    vf::services().messages = s.messages;
}

TEST_F(GridViewTest, DropDownEditorGivesCaptionAndValue)
{
    GridModel& g = view.model();
    QVariant caption, value;
    g.onValueChanging = [&](ValueChanging& e) {
        caption = e.newValue;
        value = e.entryValue;
    };
    ASSERT_TRUE(view.editCell(g.row(2), 6));
    auto* combo = viewport()->findChild<QComboBox*>("gridDropDown");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    // The list opens by itself once editing starts, but not at once. The keys go to the list, so
    // it has to be visible first.
    QTRY_VERIFY_WITH_TIMEOUT(combo->view()->isVisible(), 2000);
    // Down moves from the first entry to the second, Ternero, whose value is 7.
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    EXPECT_EQ(caption.toString(), "Ternero");
    EXPECT_EQ(value, QVariant(7));
    EXPECT_EQ(g.record(2)->text(6), "Ternero");
}

// Two entries of one caption (two pens named alike): the edit carries the entry picked, also
// when the cell shows that caption already.
TEST_F(GridViewTest, DropDownEditorGivesTheEntryPickedAmongEntriesOfOneCaption)
{
    GridModel& g = view.model();
    // Replaces the fixture's entries with a list in which two share a caption but not a value.
    g.column(6)->clearEntries();
    g.column(6)->addEntry("Corral 7", 7).addEntry("Corral 7", 9).addEntry("Corral 8", 8);
    std::vector<QVariant> values;
    g.onValueChanging = [&](ValueChanging& e) { values.push_back(e.entryValue); };
    // Down moves from the entry of the cell's caption (or from none) in the list.
    const struct {
        int downs;
        QVariant value;
    } picks[] = { { 1, 9 }, { 0, 7 }, { 1, 9 } };
    // The cell starts as "Seleccione", so one Down from the first entry gives 9. After that it
    // shows "Corral 7", which leads back to the first entry of that caption: no Down gives 7, and
    // one Down gives 9 again.
    for (const auto& p : picks) {
        ASSERT_TRUE(view.editCell(g.row(1), 6));
        auto* combo = viewport()->findChild<QComboBox*>("gridDropDown");
        ASSERT_NE(combo, nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(combo->view()->isVisible(), 2000);
        for (int i = 0; i < p.downs; ++i)
            QTest::keyClick(combo->view(), Qt::Key_Down);
        QTest::keyClick(combo->view(), Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(values.back(), p.value);
        // The text is the same after each pick, so only the entry's value tells which one was
        // chosen.
        EXPECT_EQ(g.record(1)->text(6), "Corral 7");
    }
    // The later picks leave the cell's text unchanged and must still raise the event.
    EXPECT_EQ(values.size(), 3u) << "each pick is an edit";
}

// A column declared editable is edited from the view with nothing more; a locked grid is not.
TEST(GridViewEditing, ColumnsDeclaredEditableTakeEditsUnlessTheGridIsLocked)
{
    for (const bool locked : { false, true }) {
        SCOPED_TRACE(locked ? "locked" : "declared editable");
        GridView view;
        GridModel& g = view.model();
        // Nothing calls setAllowEdit(true) here: declaring the column editable has to be enough.
        g.addColumn(0, "Kg Reales", 60).setEditable(true);
        g.addColumn(1, "Sel", 20).setEditable(true);
        if (locked)
            g.setAllowEdit(false);
        Record& r = g.addRecord();
        r.set(0, "4980");
        r.cell(1).setCheckbox().setChecked(false);
        g.populate();
        int edits = 0;
        g.onValueChanging = [&](ValueChanging&) { ++edits; };
        view.resize(300, 200);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.refresh();
        QWidget* vp = view.treeView()->viewport();
        QTest::mouseClick(vp, Qt::LeftButton, {}, view.cellRect(g.row(0), 0).center());
        QTest::mouseDClick(vp, Qt::LeftButton, {}, view.cellRect(g.row(0), 0).center());
        auto* edit = vp->findChild<QLineEdit*>("gridTextEditor");
        // In a locked grid a double click opens no editor, so finding none is the expected result
        // there.
        EXPECT_EQ(edit != nullptr, !locked);
        if (edit) {
            edit->selectAll();
            QTest::keyClicks(edit, "4990");
            QTest::keyClick(edit, Qt::Key_Return);
            QApplication::processEvents();
        }
        const QModelIndex tick = view.itemModel()->indexOf(g.row(0), g.column(1));
        // Writes the tick through the item model, under the role Qt uses for check boxes.
        view.itemModel()->setData(tick, Qt::Checked, Qt::CheckStateRole);
        // The tick does not raise the changing event, so the typed text is the one edit counted.
        EXPECT_EQ(edits, locked ? 0 : 1);
        EXPECT_EQ(g.record(0)->text(0), locked ? "4980" : "4990");
        EXPECT_EQ(g.record(0)->cellAt(1)->isChecked(), !locked);
    }
}

TEST_F(GridViewTest, CellButtonsAndTickBoxesReportTheirRow)
{
    GridModel& g = view.model();
    QSignalSpy clicks(&view, &GridView::buttonClicked);
    Row* row = g.row(3);
    const Cell* cell = row->record()->cellAt(10);
    // The delegate gives the button's rectangle within the cell, so the click lands on the button;
    // 0 is the button's index in the cell.
    const QPoint at = GridDelegate::buttonRect(view.cellRect(row, 10), *cell, 0).center();
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(clicks.count(), 1);
    // The signal carries the row, the column's item and the button's index, in that order.
    EXPECT_EQ(clicks[0][0].value<Row*>(), row);
    EXPECT_EQ(clicks[0][1].toInt(), 10);
    EXPECT_EQ(clicks[0][2].toInt(), 0);

    g.column(1)->setEditable(true);
    g.record(0)->cell(1).setCheckbox();
    // The box was added straight on the cell, so the view is told to draw again.
    view.model().redraw();
    std::vector<bool> ticks;
    g.onItemChecked = [&](const ItemChecked& e) { ticks.push_back(e.checked); };
    QSignalSpy tickSignals(&view, &GridView::itemChecked);
    QStyleOptionViewItem opt;
    opt.initFrom(viewport());
    opt.rect = view.cellRect(g.row(0), 1);
    opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    // The box takes up only part of the cell, so the click is aimed at the place the style gives
    // it. The features set above tell the style that the cell has both a box and a text.
    const QRect box = view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, view.treeView());
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_EQ(ticks, std::vector<bool> { true });
    EXPECT_TRUE(g.record(0)->cellAt(1)->isChecked());
}

// A cell's icon is a mark before its text, from the view's icon list; the other cells have none.
TEST_F(GridViewTest, ACellsIconShowsBeforeItsText)
{
    // Cells refer to icons by the number given here. The pixmap's content does not matter, since
    // the test only asks whether there is an icon.
    view.setIcon(1, QIcon(QPixmap(16, 16)));
    GridModel& g = view.model();
    g.record(1)->cell(0).setIcon(1);
    g.redraw();
    const QModelIndex marked = view.itemModel()->indexOf(g.row(1), g.column(0));
    const QModelIndex plain = view.itemModel()->indexOf(g.row(0), g.column(0));
    EXPECT_FALSE(marked.data(Qt::DecorationRole).value<QIcon>().isNull());
    // A cell without an icon gives no value at all, not an empty icon.
    EXPECT_FALSE(plain.data(Qt::DecorationRole).isValid());
    EXPECT_EQ(marked.data(Qt::DisplayRole).toString(), QStringLiteral("2"));
}

TEST_F(GridViewTest, CalendarOpensJustBelowTheCell)
{
    GridModel& g = view.model();
    Row* row = g.row(1);
    const QRect cell = view.cellRect(row, 5);
    // The bottom of a QRect is its last row of pixels, so the first position below the cell is one
    // further. The calendar is a window of its own, hence the global coordinates.
    const QPoint below = viewport()->mapToGlobal(QPoint(cell.left(), cell.bottom() + 1));
    QPoint shownAt;
    // The call below does not return until the calendar closes, so the steps to drive it are
    // queued first and run inside its event loop.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* cal = qobject_cast<QCalendarWidget*>(w); cal && cal->isVisible()) {
                // The position is only noted here and compared after the call returns.
                shownAt = cal->geometry().topLeft();
                cal->setSelectedDate(QDate(2024, 5, 20));
                QTest::keyClick(cal->findChild<QAbstractItemView*>(), Qt::Key_Return);
            }
        }
    });
    const auto picked = view.pickDateBelowCell(row, 5, QDate(2024, 5, 1));
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(*picked, QDate(2024, 5, 20));
    EXPECT_EQ(shownAt, below);

    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* cal = qobject_cast<QCalendarWidget*>(w); cal && cal->isVisible())
                QTest::keyClick(cal->findChild<QAbstractItemView*>(), Qt::Key_Escape);
        }
    });
    // Escape closes the calendar with no date, which is told apart from a date by an empty result.
    EXPECT_FALSE(view.pickDateBelowCell(row, 5).has_value());
}

TEST_F(GridViewTest, KeysMouseAndHeaderEvents)
{
    GridModel& g = view.model();
    QSignalSpy keys(&view, &GridView::keyReleased);
    QSignalSpy rowClicks(&view, &GridView::rowClicked);
    QSignalSpy presses(&view, &GridView::mousePressed);
    QSignalSpy headers(&view, &GridView::headerClicked);
    QSignalSpy selections(&view, &GridView::selectionChanged);

    QTest::mouseClick(viewport(), Qt::LeftButton, {}, cellCenter(g.row(0), 1));
    ASSERT_EQ(rowClicks.count(), 1);
    EXPECT_EQ(rowClicks[0][1].toInt(), 1);
    EXPECT_EQ(g.firstSelectedRecordRow(), g.row(0));
    EXPECT_GE(selections.count(), 1);

    // Return moves the focus and the selection one row down and keeps the column.
    QTest::keyClick(view.treeView(), Qt::Key_Return);
    EXPECT_EQ(g.focusedRow(), g.row(1));
    EXPECT_EQ(g.focusedItem(), 1);
    EXPECT_EQ(g.selectedRows(), std::vector<Row*> { g.row(1) });
    QTest::keyClick(view.treeView(), Qt::Key_Delete);
    // Both keys are reported, also the Return that the grid has acted on itself.
    ASSERT_EQ(keys.count(), 2);
    EXPECT_EQ(keys[0][0].toInt(), int(Qt::Key_Return));
    EXPECT_EQ(keys[1][0].toInt(), int(Qt::Key_Delete));

    QTest::mouseClick(viewport(), Qt::RightButton, {}, cellCenter(g.row(2), 5));
    ASSERT_GE(presses.count(), 1);
    // Left presses may be reported too, so the last one is examined.
    EXPECT_EQ(presses.last()[0].value<Qt::MouseButton>(), Qt::RightButton);

    QHeaderView* h = view.treeView()->header();
    // The header works with the column's index, while the signal checked below gives its item.
    const int section = g.column(5)->index();
    QTest::mouseClick(
        h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(section) + 5, h->height() / 2));
    ASSERT_EQ(headers.count(), 1);
    EXPECT_EQ(headers[0][0].toInt(), 5);
    // Brings the first, ascending sort into the widget before the second click.
    view.refresh();
    QTest::mouseClick(
        h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(section) + 5, h->height() / 2));
    view.refresh();
    // Corral 4 has the most heads, 40, so it comes first in descending order.
    EXPECT_EQ(g.row(0)->record()->text(1), "Corral 4"); // second click: descending
}

TEST_F(GridViewTest, GroupBoxAndFooterFollowTheColumns)
{
    GridModel& g = view.model();
    std::vector<int> reasons;
    g.onColumnOrderChanged = [&](Column*, int reason) { reasons.push_back(reason); };
    QSignalSpy orderSignals(&view, &GridView::columnOrderChanged);
    view.setGroupBoxVisible(true);
    // Does what dropping a header on the box does, so the column handler is called with its
    // reason.
    view.groupBox()->dropColumn(3);
    view.refresh();
    EXPECT_EQ(reasons, std::vector<int> { ColumnAddedToGroup });
    EXPECT_TRUE(g.row(0)->isGroupRow());
    EXPECT_EQ(g.row(0)->groupCaption(), "Actividad: Engorde");

    g.setFooterVisible(true);
    g.setFooterText(5, "100");
    g.column(1)->setFooterText("TOTAL GENERAL");
    QApplication::processEvents();
    ASSERT_TRUE(view.footer()->isVisible());
    QHeaderView* h = view.treeView()->header();
    auto aligned = [&](int item) {
        // The index is looked up on each call, because the columns are moved and resized between
        // calls.
        const int s = g.column(item)->index();
        // Header and footer have different parents, so both edges are converted to the view's
        // coordinates before they are compared.
        const int headerX = h->viewport()->mapTo(&view, QPoint(h->sectionViewportPosition(s), 0)).x();
        const int footerX = view.footer()->mapTo(&view, view.footer()->sectionRect(s).topLeft()).x();
        return headerX == footerX && h->sectionSize(s) == view.footer()->sectionRect(s).width();
    };
    EXPECT_TRUE(aligned(5));
    // Moves the section as a user's drag would. The header tells a section's index from its place
    // on screen, hence the conversion for the first argument.
    h->moveSection(h->visualIndex(g.column(5)->index()), 0);
    // The model's column order has to follow the header.
    EXPECT_EQ(g.columns().front()->item(), 5);
    EXPECT_EQ(reasons.back(), ColumnMoved);
    // One signal for the grouping and one for the move.
    EXPECT_EQ(orderSignals.count(), 2);
    h->resizeSection(g.column(1)->index(), 150);
    // Widening one column must leave the footer in line under the others as well as under that
    // one.
    EXPECT_TRUE(aligned(5));
    EXPECT_TRUE(aligned(1));
}

TEST_F(GridViewTest, LeftAndRightMoveBetweenShownCells)
{
    GridModel& g = view.model();
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, cellCenter(g.row(0), 1));
    ASSERT_EQ(g.focusedItem(), 1);
    std::vector<int> items;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(view.treeView(), Qt::Key_Right);
        items.push_back(g.focusedItem());
    }
    // At the last shown column another Right stays put; it does not go on to the next row.
    EXPECT_EQ(items, (std::vector<int> { 5, 6, 10, 10 })); // the hidden column is skipped
    EXPECT_EQ(g.focusedRow(), g.row(0));
    QTest::keyClick(view.treeView(), Qt::Key_Left);
    QTest::keyClick(view.treeView(), Qt::Key_Left);
    // Two steps to the left from item 10: first 6, then 5.
    EXPECT_EQ(g.focusedItem(), 5);
    QTest::keyClick(view.treeView(), Qt::Key_Return);
    EXPECT_EQ(g.focusedRow(), g.row(1));
    EXPECT_EQ(g.focusedItem(), 5);
    EXPECT_EQ(g.selectedRows(), std::vector<Row*> { g.row(1) });

    // In the tree column a record with children opens and closes first.
    g.record(1)->addChild().set(1, "hijo");
    g.populate();
    view.refresh();
    // The row is looked up again from its record after the populate, as earlier row pointers may
    // no longer be current.
    Row* parent = g.rowOf(g.record(1));
    g.setFocus(parent, 0);
    QApplication::processEvents();
    // The first Right opens the record and leaves the focus where it is; only the second one moves
    // to the next column.
    QTest::keyClick(view.treeView(), Qt::Key_Right);
    EXPECT_TRUE(parent->isExpanded());
    EXPECT_EQ(g.focusedItem(), 0);
    QTest::keyClick(view.treeView(), Qt::Key_Right);
    EXPECT_EQ(g.focusedItem(), 1);
}

// Tab and Shift+Tab in the cell editor take the typed text and edit the next or previous
// editable cell, on to the next row; the typed number never lands in the cell left behind.
TEST_F(GridViewTest, TabInTheEditorCommitsAndEditsTheNextEditableCell)
{
    GridModel& g = view.model();
    // With these settings the editable columns are items 1 and 5, so Tab has to pass over the
    // hidden column between them and the locked ones after.
    g.column(1)->setEditable(true);
    g.column(6)->setEditable(false);
    g.column(5)->setNumberFormat("#,##0");
    QTreeView* tree = view.treeView();
    // The editor is taken from the current cell and not by its name, since the one just committed
    // may still be waiting to be deleted.
    auto editor = [tree] { return qobject_cast<QLineEdit*>(tree->indexWidget(tree->currentIndex())); };
    auto typeAndPress = [&](const QString& text, Qt::Key key) {
        QLineEdit* e = editor();
        ASSERT_NE(e, nullptr);
        e->selectAll();
        QTest::keyClicks(e, text);
        // A keyboard sends Backtab together with Shift, so the test does the same.
        QTest::keyClick(e, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::processEvents();
    };
    ASSERT_TRUE(view.editCell(g.row(0), 1));
    typeAndPress("Corral A", Qt::Key_Tab);
    EXPECT_EQ(g.focusedItem(), 5);
    typeAndPress("1.200", Qt::Key_Tab); // the last editable cell of the row: on to the next row
    EXPECT_EQ(g.focusedRow(), g.row(1));
    // Item 5 was the last editable cell of its row, so Tab goes on to the first editable one of
    // the next row.
    EXPECT_EQ(g.focusedItem(), 1);
    typeAndPress("Corral B", Qt::Key_Backtab);
    EXPECT_EQ(g.focusedRow(), g.row(0));
    // Going back from the first editable cell leads to the last editable one of the row above.
    EXPECT_EQ(g.focusedItem(), 5);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->text(), "1200"); // the editor's text reads the same in either kind
    QTest::keyClick(editor(), Qt::Key_Escape);

    EXPECT_EQ(g.record(0)->text(1), "Corral A");
    // The typed number is stored as a double, read as twelve hundred; the pattern only shapes the
    // text.
    EXPECT_EQ(g.record(0)->value(5), QVariant(1200.0));
    EXPECT_EQ(g.record(0)->text(5), "1.200");
    EXPECT_EQ(g.record(1)->text(1), "Corral B");
    // Tab passed through this row without editing item 5, so it keeps its whole number from the
    // start.
    EXPECT_EQ(g.record(1)->value(5), QVariant(20)); // untouched
}

// A column is never narrower than its formatted cells (a narrow grid scrolls instead) and
// shows its caption whole while there is room; the grid tells the width that shows it all.
TEST_F(GridViewTest, ColumnsFitTheirFormattedCellsAndCaptions)
{
    GridModel& g = view.model();
    // The width is a share of the room, and 5 beside the other columns would be far too little for
    // the text below.
    g.addColumn(20, "Precio por kilo $", 5).setNumberFormat("#,##0.000"); // a tiny proportion
    g.record(0)->set(20, 1234567.891);
    g.populate();
    view.refresh();
    QApplication::processEvents();
    QTreeView* tree = view.treeView();
    const int section = g.column(20)->index();
    auto cellWhole = [&] {
        const QString t = g.record(0)->text(20);
        // Measured in the tree's own font, as the cell's text is drawn with it; the header's font
        // is used for the caption further down.
        return tree->header()->sectionSize(section) >= tree->fontMetrics().horizontalAdvance(t) + 4;
    };
    EXPECT_EQ(g.record(0)->text(20), "1.234.567,891");
    EXPECT_TRUE(cellWhole());
    EXPECT_GE(
        tree->header()->sectionSize(section), tree->header()->fontMetrics().horizontalAdvance("Precio por kilo $"));
    // At the fixture's width everything fits, so there is nothing to scroll.
    EXPECT_EQ(tree->horizontalScrollBar()->maximum(), 0);
    int sections = 0;
    for (const Column* c : g.shownColumns())
        sections += tree->header()->sectionSize(c->index());
    // The content width counts the frame and the vertical scroll bar as well. Without those it
    // must not ask for more than the sections now take.
    EXPECT_LE(view.contentWidth() - 2 * tree->frameWidth() - tree->verticalScrollBar()->sizeHint().width(), sections);

    // Too narrow for the columns: the cells keep their width and the scroll bar gets a range.
    view.resize(160, 300);
    QApplication::processEvents();
    EXPECT_TRUE(cellWhole());
    EXPECT_GT(tree->horizontalScrollBar()->maximum(), 0);
}

// Many columns with long captions in a grid too narrow for them on one line, wide enough for
// their widest words: each caption shows whole, on as many lines as its section needs. (Narrower
// still, the cells stay whole before the words: the grid scrolls only when the cells do not fit.)
TEST_F(GridViewTest, NarrowColumnsShowTheirCaptionsOnMoreLines)
{
    GridModel& g = view.model();
    QHeaderView* header = view.treeView()->header();
    QApplication::processEvents();
    // Taken while the captions still fit on one line, as the measure for the checks below.
    const int oneLine = header->height();
    const QStringList captions { "Fecha de Ingreso", "Engorde Diario", "Peso Actual", "KG TC / Cab Ayer",
        "DIF CONS TEORICO %", "Consumo Esperado", "Dias Contados/Descontados" };
    for (int i = 0; i < captions.size(); ++i) {
        g.addColumn(30 + i, captions[i], 40).setAlignment(Qt::AlignRight);
        g.record(0)->set(30 + i, "1,5");
    }
    g.populate();
    view.refresh();
    view.resize(800, 300);
    QApplication::processEvents();
    const QFontMetrics fm = header->fontMetrics();
    for (int i = 0; i < captions.size(); ++i) {
        SCOPED_TRACE(captions[i].toStdString());
        const int section = g.column(30 + i)->index();
        // The item model puts the line breaks into the caption itself, so the header's data shows
        // where they fall.
        const QString shown = view.itemModel()->headerData(section, Qt::Horizontal).toString();
        // Turning the breaks back into blanks must give the whole caption: it is broken only
        // between words, and nothing is cut off. The copy keeps the original for the loop below.
        EXPECT_EQ(QString(shown).replace('\n', ' '), captions[i]);
        for (const QString& line : shown.split('\n'))
            EXPECT_LE(fm.horizontalAdvance(line), header->sectionSize(section)) << line.toStdString();
    }
    // Item 31 is "Engorde Diario", which has to be on more than one line for the other checks to
    // mean anything.
    EXPECT_TRUE(view.itemModel()->headerData(g.column(31)->index(), Qt::Horizontal).toString().contains('\n'));
    // The header has grown by at least one line of text.
    EXPECT_GE(header->height(), oneLine + fm.height());
    // Room again: one line each.
    view.resize(3000, 300);
    QApplication::processEvents();
    // With room again the breaks must go; they are not kept from the narrow layout.
    EXPECT_EQ(view.itemModel()->headerData(g.column(31)->index(), Qt::Horizontal).toString(), captions[1]);
    EXPECT_EQ(header->height(), oneLine);
}

TEST_F(GridViewTest, GroupChipDroppedOnTheHeaderUngroups)
{
    GridModel& g = view.model();
    std::vector<int> reasons;
    g.onColumnOrderChanged = [&](Column*, int reason) { reasons.push_back(reason); };
    view.setGroupBoxVisible(true);
    view.groupBox()->dropColumn(3);
    view.refresh();
    ASSERT_TRUE(g.row(0)->isGroupRow());

    // Drags as the window system delivers them: an enter, then the drop.
    auto dropOn = [](QWidget* target, QPoint at, QMimeData* mime) {
        QDragEnterEvent enter(at, Qt::MoveAction, mime, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        QDropEvent dropped(QPointF(at), Qt::MoveAction, mime, Qt::LeftButton, {});
        QApplication::sendEvent(target, &dropped);
        // The events only point to the data and do not own it, so it is deleted once both have
        // been delivered.
        delete mime;
        // Tells whether the target agreed to the drag. The drop is sent either way, so a target
        // that refuses must also ignore the drop.
        return enter.isAccepted();
    };
    auto sectionMime = [&](int item) {
        auto* mime = new QMimeData;
        // The data names the column by its index written as text, not by its item.
        mime->setData(kColumnMime, QByteArray::number(g.column(item)->index()));
        return mime;
    };
    QWidget* header = view.treeView()->header()->viewport();
    const QPoint onHeader(10, header->height() / 2);
    EXPECT_FALSE(dropOn(header, onHeader, sectionMime(1))); // a header section is not a chip
    EXPECT_TRUE(g.isGrouped());

    // A header dropped before the first chip groups by it first.
    GridGroupBox* box = view.groupBox();
    // One pixel from the left edge is before the first chip, so item 6 goes ahead of item 3 in the
    // order.
    dropOn(box, QPoint(1, box->height() / 2), sectionMime(6));
    ASSERT_EQ(g.groupOrder().size(), 2u);
    EXPECT_EQ(g.groupOrder()[0].item, 6);
    // At the right edge the place is after both chips: 2.
    EXPECT_EQ(box->dropPosition(box->width()), 2);
    // Takes item 6 out again, which leaves item 3 as the one group for the chip to remove.
    g.removeGroupColumnByUser(6);

    // A chip's data is of another kind than a section's, and that is how the header tells a column
    // to be ungrouped from one being moved.
    EXPECT_TRUE(dropOn(header, onHeader, groupChipMimeData(3)));
    view.refresh();
    EXPECT_FALSE(g.isGrouped());
    // Once ungrouped, the rows are the four records alone.
    EXPECT_FALSE(g.row(0)->isGroupRow());
    EXPECT_EQ(g.rowCount(), 4);
    EXPECT_EQ(reasons,
        (std::vector<int> { ColumnAddedToGroup, ColumnAddedToGroup, ColumnRemovedFromGroup, ColumnRemovedFromGroup }));
}

TEST_F(GridViewTest, PreviewGoesToTheHandlerInItsOrientation)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("vista.pdf");
    QString title;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // The handler takes the place of the preview window, and the one before it is returned so that
    // it can be put back afterwards.
    auto previous = vf::ui::print::setPreviewHandler([&](const QString& t, const vf::ui::print::PreviewRender& render) {
        title = t;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        render(&printer);
        // Read after rendering, because the render call sets the orientation on the printer it is
        // given.
        orientation = printer.pageLayout().orientation();
    });
    PrintOptions o;
    o.header = "Listado de Corrales";
    o.landscape = true;
    view.printPreview(o);
    vf::ui::print::setPreviewHandler(std::move(previous));
    EXPECT_FALSE(title.isEmpty());
    EXPECT_EQ(orientation, QPageLayout::Landscape);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("Listado de Corrales")) << text.toStdString();
    EXPECT_TRUE(text.contains("Corral 4"));
}

TEST_F(GridViewTest, PendingPopulateWaitsForAMessageBoxOverTheGrid)
{
    GridModel& g = view.model();
    // Held while the dialog is up, as code in the middle of a loop over rows would hold it.
    Row* held = g.row(0);
    g.addRecord().set(1, "Corral 5");
    g.populate();
    bool pendingDuringBox = false;
    QDialog box; // what a message box in the middle of a loop over rows is
    box.setModal(true);
    // The dialog's loop runs for 400 ms, which gives a populate that ignored the dialog ample time
    // to happen.
    QTimer::singleShot(400, &box, [&] {
        pendingDuringBox = g.isPopulatePending();
        box.accept();
    });
    box.exec();
    // Applying the populate here could replace rows that the code behind the message box is still
    // using.
    EXPECT_TRUE(pendingDuringBox);
    EXPECT_EQ(held->record()->text(1), "Corral 1"); // still the row it was
    // Once the box is closed, the view catches up by itself, with no call to refresh.
    QTRY_VERIFY_WITH_TIMEOUT(!g.isPopulatePending(), 2000);
    EXPECT_EQ(view.itemModel()->rowCount(), 5);
}

TEST(GridPrintTest, GroupedGridPrintsWhatIsShown)
{
    vf::fmt::setSeparators({ QLatin1Char(','), QLatin1Char('.') });
    GridModel g;
    g.addColumn(0, "Fecha", 60);
    g.addColumn(1, "Tropa", 60);
    g.addColumn(2, "Oculta", 0);
    g.addColumn(3, "Kilos", 50).setAlignment(Qt::AlignRight);
    g.addColumn(4, "", 10);
    for (int i = 0; i < 120; ++i) {
        Record& r = g.addRecord();
        // The records alternate between two dates, so each group gets 60 of them, even numbers in
        // the first and odd ones in the second.
        r.set(0, QDate(2021, 3, 1 + i % 2));
        r.set(1, QString("T%1").arg(i, 3, 10, QLatin1Char('0')));
        r.set(2, "secreto");
        // The third argument is the text to show, while the cell keeps the number.
        r.set(3, i * 10, vf::fmt::Format(i * 10, "#,##0.00"));
        r.cell(4).addButton(1, 18, "Borrar");
        if (i == 0)
            r.addChild().set(1, "detalle");
    }
    // Only rows that are shown are printed, so the record is expanded for its "detalle" child to
    // appear.
    g.record(0)->setExpanded(true);
    g.addGroupColumn(0);
    g.setFooterVisible(true);
    // The sum of 0, 10 and so on up to 1190 is 71400, but the footer is plain text set from
    // outside; the grid adds nothing up.
    g.setFooterText(3, "71.400,00");
    g.column(0)->setFooterText("TOTAL GENERAL");
    g.populate();

    QTemporaryDir dir;
    const QString path = dir.filePath("grid.pdf");
    PrintOptions o;
    o.header = "Listado de Corrales";
    o.headerRight = "Desde: 01/03/2021";
    o.footer = { "Velmor FeedLot", "Empresa - Calle 1" };
    int pages = 0;
    {
        // The file is complete only once the writer is destroyed, so the writer lives in a block
        // of its own that ends before the text is read.
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pages = renderGrid(g, &pdf, o);
    }
    EXPECT_GE(pages, 2);
    const QString text = pdfText(path);
    // Guards the checks for absent words below, which would pass on an empty text.
    ASSERT_FALSE(text.isEmpty()) << "pdftotext gave nothing";
    EXPECT_TRUE(text.contains("Listado de Corrales"));
    // An exact count also rules out a page that carries the heading twice.
    EXPECT_EQ(text.count("Listado de Corrales"), pages); // on every page
    EXPECT_EQ(text.count("Velmor FeedLot"), pages);
    EXPECT_TRUE(text.contains("Desde: 01/03/2021"));
    EXPECT_TRUE(text.contains("Fecha: 01/03/2021"));
    EXPECT_TRUE(text.contains("Fecha: 02/03/2021"));
    EXPECT_TRUE(text.contains("detalle"));
    EXPECT_TRUE(text.contains("T119"));
    // The amount of the last record: 119 * 10.
    EXPECT_TRUE(text.contains("1.190,00"));
    EXPECT_TRUE(text.contains("TOTAL GENERAL"));
    EXPECT_TRUE(text.contains("71.400,00"));
    // Neither the values of the hidden column nor its caption may be printed, and a button's text
    // is left out too.
    EXPECT_FALSE(text.contains("secreto"));
    EXPECT_FALSE(text.contains("Oculta"));
    EXPECT_FALSE(text.contains("Borrar"));
    // group 01/03 (even rows) prints before group 02/03
    EXPECT_LT(text.indexOf("T118"), text.indexOf("Fecha: 02/03/2021"));
    // Record 1 is odd, so it belongs to the second date and prints below that caption.
    EXPECT_GT(text.indexOf("T001"), text.indexOf("Fecha: 02/03/2021"));
}

TEST(GridPrintTest, GroupCaptionNeverEndsAPage)
{
    GridModel g;
    g.addColumn(0, "Grupo", 0);
    g.addColumn(1, "Tropa", 60);
    // 200 groups of two records give three lines each, so over several pages some break is likely
    // to fall right after a caption.
    for (int i = 0; i < 400; ++i) {
        Record& r = g.addRecord();
        r.set(0, QString("G%1").arg(i / 2, 3, 10, QLatin1Char('0')));
        r.set(1, QString("T%1").arg(i, 3, 10, QLatin1Char('0')));
    }
    g.addGroupColumn(0);
    g.populate();
    QTemporaryDir dir;
    const QString path = dir.filePath("grupos.pdf");
    PrintOptions o;
    o.header = "Tropas";
    o.footer = { "pie" };
    int pages = 0;
    {
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pages = renderGrid(g, &pdf, o);
    }
    // Fewer pages would leave too few breaks to test.
    ASSERT_GE(pages, 4);
    for (int p = 1; p <= pages; ++p) {
        QProcess proc;
        // The same number for first and last page takes out one page at a time.
        proc.start("pdftotext", { "-layout", "-f", QString::number(p), "-l", QString::number(p), path, "-" });
        proc.waitForFinished(20000);
        QStringList lines;
        for (const QString& l : QString::fromUtf8(proc.readAllStandardOutput()).split('\n')) {
            const QString t = l.trimmed();
            // The footer is passed over, so the last line kept is the last row printed on the
            // page.
            if (!t.isEmpty() && t != "pie")
                lines << t;
        }
        ASSERT_FALSE(lines.isEmpty());
        // A caption as the last line would be parted from its records, which start on the next
        // page.
        EXPECT_FALSE(lines.last().startsWith("Grupo:")) << "page " << p << " ends with " << lines.last().toStdString();
    }
}
