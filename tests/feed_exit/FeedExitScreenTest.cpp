// The feed exit screen: check boxes that hide unchecked rows, the pens kept across the pens
// screen, and a declined save in modify mode.
#include "feed_exit/ui/FrmEgresoxAlim.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"
#include "core/ui/grid/GridView.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTimeEdit>

#include <cmath>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::feed_exit::ui;
using test::SmallFeedlot;

namespace {

// Each test gets a new instance, so a feedlot and scripted answers of its own. The helpers reach
// the records through the grids' models and tick boxes there as a user would; the answers to input
// boxes and messages are queued in `services` before the action that asks for them.
class FeedExitScreen : public ::testing::Test {
protected:
    // Finds a pen by the text of column 0. The model owns the record, so the tests call this again
    // after each step and never hold on to the pointer across a reload.
    grid::Record* pen(FrmEgresoxAlim& s, const QString& id)
    {
        for (const auto& r : s.rodeos()->model().records())
            if (r->text(0) == id)
                return r.get();
        return nullptr;
    }
    grid::Record* receta(FrmEgresoxAlim& s, qint64 id)
    {
        for (const auto& r : s.recetas()->model().records())
            if (r->value(0).toLongLong() == id)
                return r.get();
        return nullptr;
    }
    // An ASSERT here leaves only this helper: the calling test goes on after a failed tick, so its
    // later expectations may fail as a consequence.
    void check(grid::GridView* g, grid::Record* r)
    {
        // The row is looked up after populate(), because ticking works on a row of the grid and
        // not on the record itself.
        g->model().populate();
        grid::Row* row = g->model().rowOf(r);
        ASSERT_TRUE(g->model().isEditable(row, 0)) << "the widget ticks only editable boxes";
        ASSERT_TRUE(g->model().toggleCheck(row, 0));
    }
    int shown(grid::GridView* g)
    {
        int n = 0;
        // Only top rows that carry a record count; a row without one adds nothing.
        for (grid::Row* r : g->model().topRows())
            n += r->record() ? 1 : 0;
        return n;
    }

    test::ScriptedServicesScope services;
    SmallFeedlot f;
};

TEST_F(FeedExitScreen, CheckBoxesHideUncheckedRowsAndPensSurviveThePensScreen)
{
    FrmEgresoxAlim s(f.conn());
    s.cmdagregar_Click();
    check(s.recetas(), receta(s, f.ids().engorde));
    // Queued before the tick, since ticking a pen asks for its kilos a head. Pen 2 has 50 heads,
    // so 50 x 5.5 = 275 kilos in column 6. Ticking the recipe above asks for nothing.
    services.inputs->answer(QStringLiteral("5.5"));
    check(s.rodeos(), pen(s, QStringLiteral("2")));
    services.inputs->answer(std::nullopt); // cancelled: the pen keeps no kilos
    check(s.rodeos(), pen(s, QStringLiteral("3")));
    EXPECT_EQ(pen(s, QStringLiteral("2"))->text(6), QStringLiteral("275"));
    EXPECT_EQ(pen(s, QStringLiteral("3"))->text(6), QString());
    // The footer adds up pen 2 alone, as pen 3 is ticked but empty. It shows the formatted number,
    // while the record's own text stays a plain 275.
    EXPECT_EQ(s.rodeos()->model().column(6)->footerText(), QStringLiteral(" 275,00"));

    s.findChild<QCheckBox*>(QStringLiteral("ChRo"))->click();
    // Pens 2 and 3 stay: the filter goes by the tick, so pen 3 is shown although it has no kilos.
    // The second click brings all four pens back.
    EXPECT_EQ(shown(s.rodeos()), 2);
    s.findChild<QCheckBox*>(QStringLiteral("ChRo"))->click();
    EXPECT_EQ(shown(s.rodeos()), 4);
    s.findChild<QCheckBox*>(QStringLiteral("ChRe"))->click();
    EXPECT_EQ(shown(s.recetas()), 1);

    // The pens screen changes pen 2's heads; its kilos follow them.
    s.abrirPantalla = [&](const QString& screen) {
        EXPECT_EQ(screen, QStringLiteral("FrmRodeos"));
        f.conn().execute(QStringLiteral("update rodeos set cabezas = 60 where id = '2'"));
    };
    // The click runs the hook above in place of a real screen and then reads the pens again. Ticks
    // and kilos a head must outlive that reload: 60 heads x 5.5 = 330, and pen 3 remains ticked
    // without kilos.
    s.CmdCor_Click();
    ASSERT_TRUE(pen(s, QStringLiteral("2"))->cellAt(0)->isChecked());
    EXPECT_EQ(pen(s, QStringLiteral("2"))->text(4), QStringLiteral("5,50"));
    EXPECT_EQ(pen(s, QStringLiteral("2"))->text(6), QStringLiteral("330"));
    EXPECT_TRUE(pen(s, QStringLiteral("3"))->cellAt(0)->isChecked());
    EXPECT_EQ(s.rodeos()->model().column(6)->footerText(), QStringLiteral(" 330,00"));

    // Two identical trips; the button of one removes only it.
    s.CmdInsert_Click();
    // Nothing is chosen again between the clicks, so composing a trip must leave the recipe and
    // the pens ticked. Each trip carries pen 2's 330 kilos; pen 3 adds none.
    s.CmdInsert_Click();
    ASSERT_EQ(s.compuestos().size(), 2u);
    EXPECT_EQ(s.compuestos()[0].kilos, 330);
}

TEST_F(FeedExitScreen, DecliningTheSaveInModifyModeKeepsReplacingTheTemplate)
{
    SmallFeedlot::ViajeAutomatico t;
    t.actualizado = SmallFeedlot::kDia.addDays(-1);
    t.descargas = { { QStringLiteral("1"), 10 } };
    t.cargas = { { f.ids().silo, 100 } };
    const qint64 id = f.addViajeAutomatico(t);
    // Written without heads or kilos: the modification falls back on the stored kilos a head.

    FrmEgresoxAlim s(f.conn());
    s.automaticos()->model().populate();
    // The selected row decides which exit is modified, so the list is populated and the row
    // selected before CmdModificar_Click.
    s.automaticos()->model().selectOnly(s.automaticos()->model().topRows().front());
    ASSERT_EQ(s.idViajeAutomatico(), id);
    s.CmdModificar_Click();
    EXPECT_EQ(s.modo(), QStringLiteral("modificar"));
    EXPECT_EQ(pen(s, QStringLiteral("1"))->text(4), QStringLiteral("10,00"));

    // A single answer is enough here: after No there is no second message. The mode must stay
    // "modificar", otherwise the next save would add an exit beside the old one.
    services.messages->answer(MsgResult::No);
    s.cmdgrabar_Click();
    EXPECT_EQ(s.modo(), QStringLiteral("modificar"));
    EXPECT_TRUE(s.compuestos().empty());

    // An accepted save shows two messages, the question and then the notice that the data was
    // saved, so two answers are queued in that order.
    services.messages->answer(MsgResult::Yes);
    services.messages->answer(MsgResult::Ok);
    s.cmdgrabar_Click();
    EXPECT_EQ(f.conn().scalar(QStringLiteral("select count(*) from viajes_automaticos")).toInt(), 1)
        << "the template was replaced, not doubled";
    EXPECT_EQ(services.messages->last().text, QStringLiteral("Datos guardados correctamente"));
}

TEST_F(FeedExitScreen, AModifiedExitKeepsItsIdAndItsLoadsHourAndTheListShowsWhatItBooks)
{
    // As an older program left it: no heads, kilos or discharge hour; its loads at 08:00.
    SmallFeedlot::ViajeAutomatico t;
    t.actualizado = SmallFeedlot::kDia.addDays(-1);
    t.descargas = { { QStringLiteral("1"), 9.5 } };
    t.cargas = { { f.ids().silo, 60 }, { f.ids().maiz, 40 } };
    const qint64 id = f.addViajeAutomatico(t);
    f.conn().execute(QStringLiteral("update cargas_automaticos set Hora = ?"), { QTime(8, 0) });
    // Read from the database so that the expectations follow the pen's present heads; the exit
    // itself stores none.
    const qint64 cabezas = f.conn().scalar(QStringLiteral("select cabezas from rodeos where id = '1'")).toInt();
    ASSERT_GT(cabezas, 0);
    // Runs the query anew at each call, so it gives the hours as they stand after the save.
    const auto horas = [&] {
        QStringList h;
        for (const auto& r :
            f.conn().query(QStringLiteral("select Hora from cargas_automaticos where id_viaje = ?"), { id }).rows())
            h << r[0].toDateTime().time().toString(QStringLiteral("HH:mm"));
        return h;
    };

    FrmEgresoxAlim s(f.conn());
    grid::GridModel& lista = s.automaticos()->model();
    lista.populate();
    ASSERT_EQ(lista.recordCount(), 1);
    EXPECT_EQ(lista.record(0)->value(3).toLongLong(), cabezas);
    // The list works the kilos out from the pen's heads and rounds them: 100 heads at 9.5 give
    // 950.
    EXPECT_DOUBLE_EQ(lista.record(0)->value(4).toDouble(), std::round(double(cabezas) * 9.5));
    lista.selectOnly(lista.topRows().front());
    s.CmdModificar_Click();
    // With no discharge hour stored, the hour offered is that of the loads.
    EXPECT_EQ(s.findChild<QTimeEdit*>(QStringLiteral("DtHora"))->time(), QTime(8, 0));
    EXPECT_EQ(s.rodeos()->model().column(2)->footerText(), QString::number(cabezas));

    services.messages->answer(MsgResult::Yes);
    services.messages->answer(MsgResult::Ok);
    s.cmdgrabar_Click();
    // front() is the question, the first message shown; last() would be the notice that follows
    // it.
    EXPECT_EQ(services.messages->shown.front().text, QStringLiteral("Desea guardar los egresos?"));
    EXPECT_EQ(services.messages->shown.front().title, QStringLiteral("Modificar"));
    EXPECT_EQ(f.conn().scalar(QStringLiteral("select id from viajes_automaticos")).toInt(), id);
    // Its loads are composed again from the recipe's lines, at the exit's hour.
    const QStringList h = horas();
    // Without this check an exit left with no loads would pass the next line, as 0 equals 0.
    ASSERT_FALSE(h.isEmpty());
    EXPECT_EQ(h.count(QStringLiteral("08:00")), h.size()) << h.join(u' ').toStdString();
    // The save also fills in the heads that the old row lacked.
    EXPECT_EQ(f.conn().scalar(QStringLiteral("select cab_tot from viajes_automaticos")).toInt(), cabezas);
}

} // namespace
