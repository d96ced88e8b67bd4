/*
 * Drives the price history form through its real buttons and keys, with the message boxes
 * scripted. The form takes its feed from the shared Id_Alimento_Historial() while it is built, so
 * each test sets that value first and resets it to 0 afterwards. Outcomes are read from the list,
 * the stored current price and the number of messages shown.
 */
#include "feeds/PrecioAlimento.h"
#include "feeds/ui/FrmHistorialAlim.h"

#include "core/ui/ListView.h"
#include "support/ScriptedServices.h"

#include "support/SmallFeedlot.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::feeds;

// Maiz of the small feedlot: 140 from 01/02/2024, 150 current from 01/03/2024.
TEST(PriceHistoryScreen, OpensOnTheFeedShownLastAndMakesAnotherRowCurrent)
{
    test::ScriptedServicesScope services;
    test::SmallFeedlot t;
    const qint64 a = t.ids().maiz;
    Id_Alimento_Historial() = a;
    feeds::ui::FrmHistorialAlim f(t.conn());
    // The form must keep the feed it was opened with, even when the shared value changes later.
    Id_Alimento_Historial() = 0;
    EXPECT_EQ(f.alimento(), a);
    vf::ui::ListView* list = f.list();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(1), QStringLiteral("01/02/2024"));
    EXPECT_EQ(list->item(1)->text(4), QStringLiteral("Vigente Actualmente"));
    // The current price stands out in red.
    EXPECT_EQ(list->item(1)->foreground(1).color(), QColor(255, 0, 0));

    // The button acts on the selected row and click() runs its handler at once, so both the
    // selection and the answer must be in place before it.
    list->setCurrentItem(list->item(0));
    services.messages->answer(MsgResult::Yes);
    f.findChild<QPushButton*>(QStringLiteral("CmdVigente"))->click();
    EXPECT_EQ(Precio_Vigente(t.conn(), a).precio, 140);
    // The list is refreshed in place: still two rows, oldest first, with only the mark moved from
    // the second to the first.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(4), QStringLiteral("Vigente Actualmente"));
    EXPECT_EQ(list->item(1)->text(4), QStringLiteral("No"));
}

// A correction typed into the open "Modificar" panel is lost on leaving: Escape, "Salir" and the
// close box ask and "No" keeps it. The list alone, the panel as opened, or "Cerrar" close at once.
TEST(PriceHistoryScreen, LeavingACorrectionBeingTypedAsks)
{
    test::ScriptedServicesScope services;
    test::SmallFeedlot t;
    Id_Alimento_Historial() = t.ids().maiz;
    feeds::ui::FrmHistorialAlim f(t.conn());
    Id_Alimento_Historial() = 0;
    const auto click = [&](const char* b) { f.findChild<QPushButton*>(QString::fromLatin1(b))->click(); };
    f.show();
    EXPECT_TRUE(f.close());
    // A successful close() hides the form, so it is shown again before each further attempt.
    f.show();
    f.list()->setCurrentItem(f.list()->item(0));
    click("cmdmodificar");
    EXPECT_TRUE(f.close());
    // Neither close asked: first there was only the list, then a panel with nothing typed in it.
    EXPECT_TRUE(services.messages->shown.empty());

    f.show();
    auto* precio = f.findChild<QLineEdit*>(QStringLiteral("txtpre"));
    precio->setText(QStringLiteral("145"));
    QTest::keyClick(precio, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    // No answer is scripted, and the form stays open after the question.
    ASSERT_EQ(services.messages->shown.size(), 1u);
    EXPECT_EQ(services.messages->last().text, QStringLiteral("¿Desea salir sin grabar los cambios?"));
    click("cmdsalir");
    EXPECT_FALSE(f.close());
    // One question each from Escape, "cmdsalir" and close() makes three.
    EXPECT_EQ(services.messages->shown.size(), 3u);
    EXPECT_EQ(precio->text(), QStringLiteral("145"));

    // Closing the panel drops the typed 145, so the form then closes without a fourth question.
    click("CmdCerr");
    EXPECT_TRUE(f.close());
    EXPECT_EQ(services.messages->shown.size(), 3u);
}
