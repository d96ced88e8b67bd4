// The kit's unsaved-changes question and the windows kept within the screen.
#include "core/ui/UnsavedChangesGuard.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/KeepWindowsOnScreen.h"
#include "core/ui/ListView.h"
#include "core/ui/SidePanel.h"
#include "core/ui/grid/GridView.h"
#include "support/ScriptedServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::ui;

namespace {

const QString kQuestion = QStringLiteral("¿Desea salir sin grabar los cambios?");

// A data-entry window: fields in a frame, a list of lines, a grid, and a search box that is no entry.
struct EntryWindow {
    EntryWindow()
    {
        auto* lay = new QVBoxLayout(&d);
        auto* frame = new QGroupBox(&d);
        auto* f = new QVBoxLayout(frame);
        text = lineEdit(QStringLiteral("TxtNombre"), frame);
        combo = new QComboBox(frame);
        combo->addItems({ QStringLiteral("Machos"), QStringLiteral("Hembras") });
        date = dateEdit(QStringLiteral("DT"), frame);
        date->setDate(QDate(2024, 3, 15));
        check = new QCheckBox(frame);
        kilos = numberEdit(QStringLiteral("TxtKg"), frame, fmt::NumberKind::Decimal, QStringLiteral("#,##0.00"));
        kilos->setText(QStringLiteral("1500"));
        for (QWidget* w : std::initializer_list<QWidget*> { text, combo, date, check, kilos })
            f->addWidget(w);
        lay->addWidget(frame);
        lines = new ListView(&d);
        lines->addColumn(QStringLiteral("Tropa"), 80);
        lines->addColumn(QStringLiteral("Cabezas"), 80);
        for (const char* t : { "T-2", "T-1" }) {
            auto* item = new QTreeWidgetItem(lines);
            item->setText(0, QString::fromLatin1(t));
            item->setText(1, QStringLiteral("10"));
        }
        lay->addWidget(lines);
        grid = new grid::GridView(&d);
        grid->model().addColumn(0, QStringLiteral("Kg"), 80);
        grid->model().addRecord().set(0, 100.0);
        grid->model().populate();
        lay->addWidget(grid);
        search = new QLineEdit(&d);
        lay->addWidget(search);
        guard = new UnsavedChangesGuard(&d);
        guard->ignore({ search });
        d.show();
    }
    QDialog d;
    QLineEdit* text;
    QComboBox* combo;
    QDateEdit* date;
    QCheckBox* check;
    QLineEdit* kilos;
    ListView* lines;
    grid::GridView* grid;
    QLineEdit* search;
    UnsavedChangesGuard* guard;
};

QLineEdit* openEditor(EntryWindow& w)
{
    QTreeWidgetItem* item = w.lines->topLevelItem(0);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    w.lines->editItem(item, 1);
    auto* e = w.lines->viewport()->findChild<QLineEdit*>();
    EXPECT_NE(e, nullptr);
    return e;
}

} // namespace

// Every kind of field counts; what changes no entry does not: the question comes only after a
// change, No keeps the window open with what was typed, Yes closes it.
TEST(KitUnsavedChanges, AsksOnCloseOnlyAfterAChangeOfAField)
{
    struct Case {
        const char* what;
        std::function<void(EntryWindow&)> change;
        bool asks;
    };
    const Case cases[] = {
        { "nothing", [](EntryWindow&) {}, false },
        { "a text", [](EntryWindow& w) { w.text->setText(QStringLiteral("Lopez")); }, true },
        { "a combo", [](EntryWindow& w) { w.combo->setCurrentIndex(1); }, true },
        { "a date", [](EntryWindow& w) { w.date->setDate(QDate(2024, 3, 16)); }, true },
        { "a check box", [](EntryWindow& w) { w.check->setChecked(true); }, true },
        { "a number", [](EntryWindow& w) { w.kilos->setText(QStringLiteral("1.500,5")); }, true },
        { "a number shown formatted", [](EntryWindow& w) { w.kilos->setText(QStringLiteral("1.500,00")); }, false },
        { "a line added",
            [](EntryWindow& w) {
                new QTreeWidgetItem(w.lines, QStringList { "T-3", "5" });
            },
            true },
        { "a line's heads", [](EntryWindow& w) { w.lines->topLevelItem(0)->setText(1, QStringLiteral("12")); }, true },
        { "a grid cell", [](EntryWindow& w) { w.grid->model().record(0)->set(0, 120.0); }, true },
        { "a grid record", [](EntryWindow& w) { w.grid->model().addRecord().set(0, 1.0); }, true },
        { "a cell typed into, its editor open", [](EntryWindow& w) { QTest::keyClicks(openEditor(w), "5"); }, true },
        { "a cell editor opened", [](EntryWindow& w) { openEditor(w); }, false },
        { "the list sorted", [](EntryWindow& w) { w.lines->sortItems(0, Qt::AscendingOrder); }, false },
        { "the search box", [](EntryWindow& w) { w.search->setText(QStringLiteral("x")); }, false },
        { "typed back as it was",
            [](EntryWindow& w) {
                w.text->setText(QStringLiteral("x"));
                w.text->clear();
            },
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScriptedServicesScope s;
        EntryWindow w;
        c.change(w);
        EXPECT_EQ(w.guard->hasChanges(), c.asks);
        s.messages->answer(MsgResult::No);
        w.d.close();
        ASSERT_EQ(s.messages->shown.size(), c.asks ? 1u : 0u);
        EXPECT_EQ(w.d.isVisible(), c.asks);
        if (!c.asks)
            continue;
        EXPECT_EQ(s.messages->last().text, kQuestion);
        EXPECT_EQ(s.messages->last().buttons, MsgButtons::YesNo);
        s.messages->answer(MsgResult::Yes);
        w.d.close();
        EXPECT_FALSE(w.d.isVisible());
        EXPECT_EQ(s.messages->shown.size(), 2u) << "asked once for each close";
    }
}

// Escape asks the same question; answered Yes the window closes without a second one. After a
// save (markClean) or a reject() of the program nothing is asked; a hidden window is never asked for.
TEST(KitUnsavedChanges, EscapeAsksAndASaveOrTheProgramsCloseDoNot)
{
    test::ScriptedServicesScope s;
    {
        EntryWindow w;
        w.text->setText(QStringLiteral("Lopez"));
        w.text->setFocus();
        QTest::keyClick(w.text, Qt::Key_Escape);
        ASSERT_EQ(s.messages->shown.size(), 1u);
        EXPECT_EQ(s.messages->last().text, kQuestion);
        EXPECT_TRUE(w.d.isVisible());
        EXPECT_EQ(w.text->text(), QStringLiteral("Lopez"));
        s.messages->answer(MsgResult::Yes);
        QTest::keyClick(w.text, Qt::Key_Escape);
        EXPECT_FALSE(w.d.isVisible());
        EXPECT_EQ(w.d.result(), QDialog::Rejected);
        EXPECT_EQ(s.messages->shown.size(), 2u);
    }
    {
        EntryWindow w;
        w.text->setText(QStringLiteral("Lopez"));
        markClean(&w.d); // saved
        QTest::keyClick(w.text, Qt::Key_Escape);
        EXPECT_FALSE(w.d.isVisible());
        EntryWindow again;
        again.check->setChecked(true);
        again.d.reject(); // "Cancelar", or a save that closes
        EXPECT_FALSE(again.d.isVisible());
        EntryWindow hidden;
        hidden.text->setText(QStringLiteral("x"));
        hidden.d.hide();
        EXPECT_TRUE(hidden.d.close());
    }
    EXPECT_EQ(s.messages->shown.size(), 2u);
}

// A part loaded again; a record screen, where browsing changes nothing and only an open edit
// counts; a screen adds what its fields do not show, and may keep its own question.
TEST(KitUnsavedChanges, PartsLoadedAgainOpenEditsChecksAndTheScreensQuestion)
{
    test::ScriptedServicesScope s;
    EntryWindow w;
    // A part loaded again (the grid of the pen chosen) counts as loaded; the rest keeps what was typed.
    w.grid->model().record(0)->set(0, 50.0);
    markClean(w.grid);
    EXPECT_FALSE(w.guard->hasChanges());
    w.text->setText(QStringLiteral("Lopez"));
    w.grid->model().record(0)->set(0, 60.0);
    markClean(w.grid);
    EXPECT_TRUE(w.guard->hasChanges());
    w.guard->markClean();

    bool editing = false;
    bool pending = false;
    w.guard->onlyWhile([&] { return editing; });
    w.guard->addCheck([&] { return pending; });
    w.guard->setQuestion(QStringLiteral("Esta seguro de salir sin guardar los cambios???"), QStringLiteral("Salir???"),
        MsgIcon::Information);
    w.text->setText(QStringLiteral("otro registro"));
    EXPECT_FALSE(w.guard->hasChanges()) << "browsing";
    editing = true;
    w.guard->markClean();
    EXPECT_FALSE(w.guard->hasChanges());
    pending = true;
    EXPECT_TRUE(w.guard->hasChanges());
    pending = false;
    w.combo->setCurrentIndex(1);
    EXPECT_FALSE(w.guard->confirmDiscard());
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Esta seguro de salir sin guardar los cambios???"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Salir???"));
    EXPECT_EQ(s.messages->last().icon, MsgIcon::Information);
    EXPECT_EQ(UnsavedChangesGuard::of(&w.d), w.guard);
}

// A window that grows or is moved by the program beyond the screen comes back within it; a
// side panel that closes does not put it back below the screen.
TEST(KitWindows, StayWithinTheScreensAvailableArea)
{
    keepWindowsOnScreen();
    const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog d;
    auto* lay = new QHBoxLayout(&d);
    auto* body = new QFrame(&d);
    body->setMinimumSize(200, 150);
    lay->addWidget(body, 1);
    auto* panel = new QFrame(&d);
    panel->setMinimumSize(150, 100);
    panel->hide();
    lay->addWidget(panel);
    d.setGeometry(a.left() + 20, a.top() + 20, 300, 200);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    const auto within = [&] {
        QCoreApplication::processEvents();
        return a.contains(d.frameGeometry());
    };

    d.resize(d.width(), a.height() + 300);
    EXPECT_TRUE(within()) << "grown taller than the screen";
    d.resize(300, 200);
    d.move(a.right() - 100, a.bottom() - 50);
    EXPECT_TRUE(within()) << "moved past the corner";

    // The panel pushes the window left; then the window grows to the screen's height and
    // closing the panel takes it back to where it opened.
    d.move(a.right() - d.frameGeometry().width() - 10, a.top() + 150);
    QCoreApplication::processEvents();
    showSidePanel(&d, panel);
    d.resize(d.width(), a.height() - 10);
    QCoreApplication::processEvents();
    hideSidePanel(&d, panel);
    EXPECT_TRUE(within()) << "after the side panel closed";
}
