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
