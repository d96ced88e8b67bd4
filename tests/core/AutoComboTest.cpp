// The kit's auto-complete combo: a choice is only what the user picked, with its key.
#include "core/ui/AutoCombo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using vf::ui::AutoCombo;

namespace {

struct Combo : ::testing::Test {
    void SetUp() override
    {
        box.fill({ { { QStringLiteral("Pergamino"), 10 }, { QStringLiteral("Ñanducita"), 5'000'000'000 },
                       { QStringLiteral("Rafaela"), 30 }, { QStringLiteral("Rio Cuarto"), 40 } },
            QStringLiteral("nada") });
        box.show();
        QApplication::setActiveWindow(&box);
        box.setFocus();
    }
    AutoCombo box;
};

} // namespace

TEST_F(Combo, FillsWithKeysAndNoChoice)
{
    EXPECT_EQ(box.count(), 4) << "the empty text is not an entry";
    EXPECT_EQ(box.chosenIndex(), -1);
    EXPECT_EQ(box.shownText(), QString());
    EXPECT_EQ(box.keyAt(1), 5'000'000'000);
    EXPECT_EQ(box.keyAt(-1), 0);
    EXPECT_EQ(box.keyAt(9), 0);
}

TEST_F(Combo, TypedTextIsNoChoiceUntilItIsAnEntrysWholeText)
{
    QSignalSpy chosen(&box, &AutoCombo::chosen);
    box.choose(2);
    EXPECT_EQ(box.chosenIndex(), 2);
    EXPECT_EQ(box.chosenKey(), 30);
    ASSERT_EQ(chosen.count(), 1);

    // Typing over the chosen entry leaves no choice, even while the combo's index stays.
    box.lineEdit()->selectAll();
    QTest::keyClicks(box.lineEdit(), QStringLiteral("Perga"));
    EXPECT_EQ(box.shownText(), QStringLiteral("Perga"));
    EXPECT_EQ(box.chosenIndex(), -1);
    EXPECT_EQ(box.chosenKey(), 0);
    Q_EMIT box.lineEdit()->editingFinished();
    EXPECT_EQ(box.chosenIndex(), -1) << "a part of a name chooses nothing";

    // An entry's whole text, in any case, chooses it when the field is left.
    box.lineEdit()->setText(QStringLiteral("ñANDUCITA"));
    if (box.completer()->popup())
        box.completer()->popup()->hide();
    Q_EMIT box.lineEdit()->editingFinished();
    EXPECT_EQ(box.chosenIndex(), 1);
    EXPECT_EQ(box.chosenKey(), 5'000'000'000);
    EXPECT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen.last().at(0).toInt(), 1);
}

TEST_F(Combo, SuggestionsBeginWithTheTypedTextInAnyCase)
{
    box.completer()->setCompletionPrefix(QStringLiteral("ñ"));
    ASSERT_EQ(box.completer()->completionCount(), 1);
    EXPECT_EQ(box.completer()->currentCompletion(), QStringLiteral("Ñanducita"));
    box.completer()->setCompletionPrefix(QStringLiteral("r"));
    EXPECT_EQ(box.completer()->completionCount(), 2);
    box.completer()->setCompletionPrefix(QStringLiteral("uarto"));
    EXPECT_EQ(box.completer()->completionCount(), 0) << "a prefix, not a part";

    // Taking a suggestion chooses its entry.
    QSignalSpy chosen(&box, &AutoCombo::chosen);
    Q_EMIT box.completer()->activated(QStringLiteral("Rio Cuarto"));
    EXPECT_EQ(box.chosenKey(), 40);
    EXPECT_GE(chosen.count(), 1);
}

TEST_F(Combo, AShownTextKeepsOnlyTheSameChoice)
{
    box.choose(0);
    box.setShownText(QStringLiteral("Pergamino"));
    EXPECT_EQ(box.chosenIndex(), 0) << "the chosen entry's own text";
    box.setShownText(QStringLiteral("Rafaela"));
    EXPECT_EQ(box.chosenIndex(), -1) << "a text shown is no choice, even an entry's";
    EXPECT_EQ(box.shownText(), QStringLiteral("Rafaela"));
    box.setShownText(QString());
    EXPECT_EQ(box.shownText(), QString());
    EXPECT_EQ(box.chosenIndex(), -1);
    box.choose(-1);
    EXPECT_EQ(box.chosenIndex(), -1);
}

// Two entries of one name (two pens named alike): the key is the one of the entry picked, from
// the list or from the suggestions; the name typed alone picks neither.
TEST(AutoComboNames, TheEntryPickedAmongEntriesOfOneNameGivesItsOwnKey)
{
    AutoCombo box;
    box.fill(
        { { { QStringLiteral("Corral 7"), 7 }, { QStringLiteral("Corral 7"), 9 }, { QStringLiteral("Corral 8"), 8 } },
            QString() });
    box.show();
    QApplication::setActiveWindow(&box);
    box.setFocus();

    // From the list.
    box.showPopup();
    QTRY_VERIFY_WITH_TIMEOUT(box.view()->isVisible(), 2000);
    box.view()->setCurrentIndex(box.model()->index(1, 0));
    QTest::keyClick(box.view(), Qt::Key_Return);
    EXPECT_EQ(box.chosenKey(), 9);
    Q_EMIT box.lineEdit()->editingFinished();
    EXPECT_EQ(box.chosenKey(), 9) << "leaving the field keeps the pick";

    // From the suggestions: both begin with the text typed.
    box.setShownText(QString());
    QTest::keyClicks(box.lineEdit(), QStringLiteral("corral 7"));
    QAbstractItemView* popup = box.completer()->popup();
    QTRY_VERIFY_WITH_TIMEOUT(popup->isVisible(), 2000);
    ASSERT_EQ(box.completer()->completionCount(), 2);
    popup->setCurrentIndex(box.completer()->completionModel()->index(1, 0));
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(box.chosenKey(), 9);
    EXPECT_EQ(box.shownText(), QStringLiteral("Corral 7"));

    // Typed whole and left: which of the two is meant is not said.
    box.setShownText(QString());
    box.lineEdit()->setText(QStringLiteral("Corral 7"));
    popup->hide();
    Q_EMIT box.lineEdit()->editingFinished();
    EXPECT_EQ(box.chosenIndex(), -1);
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(box.chosenIndex(), -1);
    box.lineEdit()->setText(QStringLiteral("corral 8"));
    Q_EMIT box.lineEdit()->editingFinished();
    EXPECT_EQ(box.chosenKey(), 8) << "a name of one entry still chooses it";
}
