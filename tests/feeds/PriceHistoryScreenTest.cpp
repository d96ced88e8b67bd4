#include "feeds/PrecioAlimento.h"
#include "feeds/ui/FrmHistorialAlim.h"

#include "core/ui/ListView.h"
#include "support/ScriptedServices.h"

#include "FeedsTestDb.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::feeds;

TEST(PriceHistoryScreen, OpensOnTheFeedShownLastAndMakesAnotherRowCurrent)
{
    test::ScriptedServicesScope services;
    FeedsDb t;
    const qint64 a = t.feed(QStringLiteral("Maiz"), 0.88);
    t.price(a, QDate(2024, 6, 1), 12, true);
    t.price(a, QDate(2024, 5, 1), 10, false);
    Id_Alimento_Historial() = a;
    feeds::ui::FrmHistorialAlim f(t.c);
    Id_Alimento_Historial() = 0;
    EXPECT_EQ(f.alimento(), a);
    vf::ui::ListView* list = f.list();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(1), QStringLiteral("01/05/2024"));
    EXPECT_EQ(list->item(1)->text(4), QStringLiteral("Vigente Actualmente"));
    EXPECT_EQ(list->item(1)->foreground(1).color(), QColor(255, 0, 0));

    list->setCurrentItem(list->item(0));
    services.messages->answer(MsgResult::Yes);
    f.findChild<QPushButton*>(QStringLiteral("CmdVigente"))->click();
    EXPECT_EQ(Precio_Vigente(t.c, a).precio, 10);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(4), QStringLiteral("Vigente Actualmente"));
    EXPECT_EQ(list->item(1)->text(4), QStringLiteral("No"));
}
