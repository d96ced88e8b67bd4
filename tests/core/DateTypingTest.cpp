// Dates typed into the kit's date fields are taken as typed.
#include "core/format/TypedDate.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/FieldNavigation.h"
#include "support/ScriptedServices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <optional>

using namespace vf;

TEST(TypedDate, OfficeFormsAndImpossibleDates)
{
    // The day comes first. Without separators the length decides: eight digits are ddMMyyyy and
    // six are ddMMyy, so 311223 is 31/12/2023, while seven fit neither. A date that doesn't exist
    // is refused, neither rolled over to the next month nor read with day and month swapped, as
    // 1/13/2024 shows. A missing year isn't filled in.
    const struct {
        const char* typed;
        std::optional<QDate> date;
    } cases[] = {
        { "30/06/2026", QDate(2026, 6, 30) },
        { "3/7/25", QDate(2025, 7, 3) },
        { "1-2-2024", QDate(2024, 2, 1) },
        { "15.06.2026", QDate(2026, 6, 15) },
        { "30062026", QDate(2026, 6, 30) },
        { "311223", QDate(2023, 12, 31) },
        { "01/01/30", QDate(1930, 1, 1) }, // 30-99 are 19xx
        { " 29/02/2024 ", QDate(2024, 2, 29) },
        { "31/02/2024", std::nullopt },
        { "29/02/2023", std::nullopt },
        { "32/01/2024", std::nullopt },
        { "1/13/2024", std::nullopt },
        { "30/06", std::nullopt },
        { "3006202", std::nullopt },
        { "30/06/202", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(fmt::readTypedDate(QString::fromLatin1(c.typed)), c.date);
    }
    // The second argument is the time to use when none is typed. It doesn't stand in for a wrong
    // one: 25:00 makes the whole text invalid.
    EXPECT_EQ(fmt::readTypedDateTime(QStringLiteral("30/06/26 8:30"), QTime(7, 0)),
        QDateTime(QDate(2026, 6, 30), QTime(8, 30)));
    EXPECT_EQ(
        fmt::readTypedDateTime(QStringLiteral("30/06/26"), QTime(7, 0)), QDateTime(QDate(2026, 6, 30), QTime(7, 0)));
    EXPECT_EQ(fmt::readTypedDateTime(QStringLiteral("30/06/26 25:00"), QTime(7, 0)), std::nullopt);

    // In digits alone the last two of three or four are the minutes, so 930 is 9:30. A lone hour
    // or a single minute digit is incomplete and refused, and 2400 is past the last hour, 23.
    const struct {
        const char* typed;
        std::optional<QTime> time;
    } times[] = {
        { "09:30", QTime(9, 30) },
        { "9:30", QTime(9, 30) },
        { "0930", QTime(9, 30) },
        { "930", QTime(9, 30) },
        { "23:59:10", QTime(23, 59, 10) },
        { "00:00", QTime(0, 0) },
        { "25:00", std::nullopt },
        { "9:75", std::nullopt },
        { "2400", std::nullopt },
        { "9", std::nullopt },
        { "9:3", std::nullopt },
        { "09300", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : times) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(fmt::readTypedTime(QString::fromLatin1(c.typed)), c.time);
    }
}

namespace {

// A window with a field before the date, so the date is entered and left as a user does.
struct DateWindow {
    DateWindow()
    {
        auto* l = new QVBoxLayout(&w);
        before = new QLineEdit(&w);
        l->addWidget(before);
        date = ui::dateEdit(QStringLiteral("DT"), &w);
        l->addWidget(date);
        // None of the dates typed in these tests equals this one, so taking a typed date changes
        // the value.
        date->setDate(QDate(2026, 6, 29));
        w.show();
        // Focus events need an active window; the focus starts on the other field so that entering
        // the date is a real change of focus.
        QApplication::setActiveWindow(&w);
        before->setFocus();
    }

    // Enters the field by Tab (or a click in its text), types over the whole date selected on
    // entry and leaves it by Tab.
    void typeOver(const QString& typed, Qt::Key leave = Qt::Key_Tab, bool click = false)
    {
        if (click) {
            // The click goes to the text editor inside the field, a third of the way along, which
            // puts it on the text and away from the step buttons.
            auto* text = date->findChild<QLineEdit*>();
            QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(text->width() / 3, text->height() / 2));
        } else {
            date->setFocus(Qt::TabFocusReason);
        }
        QApplication::processEvents(); // the whole date selected on entry
        QTest::keyClicks(date, typed);
        QTest::keyClick(date, leave);
        // Return leaves the focus in the field, so it is moved by hand; either way the call ends
        // with the date field left.
        if (leave != Qt::Key_Tab)
            before->setFocus();
        QApplication::processEvents();
    }

    // Parent of the two fields below and so the one that deletes them; the plain pointers hold as
    // long as this window does.
    QWidget w;
    QLineEdit* before = nullptr;
    QDateEdit* date = nullptr;
};

} // namespace

TEST(KitDateField, TakesTheTypedDateAsTyped)
{
    test::ScriptedServicesScope s;
    const struct {
        const char* typed;
        QDate expected;
    } cases[] = {
        { "30/06/2026", QDate(2026, 6, 30) },
        { "15/06/2026", QDate(2026, 6, 15) },
        { "31/12/2023", QDate(2023, 12, 31) },
        { "3/7/25", QDate(2025, 7, 3) },
        { "01022024", QDate(2024, 2, 1) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        DateWindow dw;
        QSignalSpy changed(dw.date, &QDateEdit::dateChanged);
        dw.typeOver(QString::fromLatin1(c.typed));
        EXPECT_EQ(dw.date->date(), c.expected);
        dw.date->setDate(QDate(2026, 6, 29));
        // Forgets the signals of the first round and of setDate, so the count covers only the
        // typing after the click.
        changed.clear();
        dw.typeOver(QString::fromLatin1(c.typed), Qt::Key_Tab, true);
        EXPECT_EQ(dw.date->date(), c.expected) << "entered by a click";
        // A date typed short is shown in full afterwards: 3/7/25 becomes 03/07/2025.
        EXPECT_EQ(dw.date->text(), c.expected.toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_EQ(changed.count(), 1) << "no half-typed dates on the way";
    }
    EXPECT_TRUE(s.messages->shown.empty());
}

TEST(KitDateField, RefusesAnImpossibleDateAndKeepsItsDate)
{
    test::ScriptedServicesScope s;
    DateWindow dw;
    dw.typeOver(QStringLiteral("31/02/2024"));
    EXPECT_EQ(dw.date->date(), QDate(2026, 6, 29));
    EXPECT_EQ(dw.date->text(), QStringLiteral("29/06/2026"));
    // Exactly one message, so putting the old date back must not raise another. The test stops
    // here if there is none, because last() is read next.
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_EQ(s.messages->last().text, QStringLiteral("La fecha ingresada no es válida: 31/02/2024"));
    EXPECT_EQ(s.messages->last().icon, MsgIcon::Exclamation);
}

// Enter takes the date before the screen's Enter handler reads it; arrows still step the day.
TEST(KitDateField, EnterHandlersReadTheTypedDateAndArrowsStillStep)
{
    test::ScriptedServicesScope s;
    DateWindow dw;
    // Starts as an invalid date, so the check below also fails if the handler never runs.
    QDate seen;
    ui::onEnter(dw.date, [&] { seen = dw.date->date(); });
    dw.typeOver(QStringLiteral("15/06/2026"), Qt::Key_Return);
    EXPECT_EQ(seen, QDate(2026, 6, 15));

    // A part selected is what the keys replace: the year.
    dw.date->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // In 15/06/2026 the year occupies the four characters from position 6; day and month must
    // survive the typing.
    dw.date->findChild<QLineEdit*>()->setSelection(6, 4);
    QTest::keyClicks(dw.date, QStringLiteral("2025"));
    QTest::keyClick(dw.date, Qt::Key_Return);
    EXPECT_EQ(dw.date->date(), QDate(2025, 6, 15));

    dw.date->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // Home puts the caret in the day, the part the arrows then step: up from 15 to 16, then two
    // steps down to 14.
    QTest::keyClick(dw.date, Qt::Key_Home);
    QTest::keyClick(dw.date, Qt::Key_Up);
    EXPECT_EQ(dw.date->date(), QDate(2025, 6, 16));
    QTest::keyClick(dw.date, Qt::Key_Down);
    QTest::keyClick(dw.date, Qt::Key_Down);
    EXPECT_EQ(dw.date->date(), QDate(2025, 6, 14));
    EXPECT_TRUE(s.messages->shown.empty());
}

TEST(KitTimeField, TakesTheTypedTimeKeepsTheArrowsAndRefusesAnImpossibleOne)
{
    test::ScriptedServicesScope s;
    QWidget w;
    auto* l = new QVBoxLayout(&w);
    auto* before = new QLineEdit(&w);
    l->addWidget(before);
    QTimeEdit* time = ui::timeEdit(QStringLiteral("DtHora"), &w);
    l->addWidget(time);
    w.show();
    QApplication::setActiveWindow(&w);
    const auto typeOver = [&](const QString& typed) {
        before->setFocus();
        time->setFocus(Qt::TabFocusReason);
        QApplication::processEvents(); // the whole time selected on entry
        QTest::keyClicks(time, typed);
        QTest::keyClick(time, Qt::Key_Tab);
        QApplication::processEvents();
    };
    for (const char* typed : { "09:30", "9:30", "0930" }) {
        SCOPED_TRACE(typed);
        // Set back before each form, so a typed time that was ignored would leave 07:05 and fail.
        time->setTime(QTime(7, 5));
        typeOver(QString::fromLatin1(typed));
        EXPECT_EQ(time->time(), QTime(9, 30));
        EXPECT_EQ(time->text(), QStringLiteral("09:30"));
    }
    EXPECT_TRUE(s.messages->shown.empty());

    // ":" typed with Shift, as a Spanish keyboard does: the Shift alone takes nothing.
    time->setTime(QTime(7, 5));
    before->setFocus();
    time->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTest::keyClicks(time, QStringLiteral("10"));
    // Shift comes as a key of its own while only 10 is typed. If that ended the entry, the colon
    // and 15 would no longer complete 10:15.
    QTest::keyPress(time, Qt::Key_Shift);
    QTest::keyClick(time, ':', Qt::ShiftModifier);
    QTest::keyRelease(time, Qt::Key_Shift);
    QTest::keyClicks(time, QStringLiteral("15"));
    QTest::keyClick(time, Qt::Key_Return);
    EXPECT_EQ(time->time(), QTime(10, 15));
    EXPECT_TRUE(s.messages->shown.empty());
    // Gives the refusal below a known time to fall back to.
    time->setTime(QTime(9, 30));

    typeOver(QStringLiteral("25:00"));
    EXPECT_EQ(time->time(), QTime(9, 30));
    EXPECT_EQ(time->text(), QStringLiteral("09:30"));
    // The checks above found no message so far, so this one comes from 25:00 alone.
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_EQ(s.messages->last().text, QStringLiteral("La hora ingresada no es válida: 25:00"));

    // The arrows step the section under the caret: the minutes at the end.
    time->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTest::keyClick(time, Qt::Key_End);
    QTest::keyClick(time, Qt::Key_Up);
    EXPECT_EQ(time->time(), QTime(9, 31));
    // Home moves to the hours, so Down takes 9:31 to 8:31 and leaves the minutes.
    QTest::keyClick(time, Qt::Key_Home);
    QTest::keyClick(time, Qt::Key_Down);
    EXPECT_EQ(time->time(), QTime(8, 31));
}
