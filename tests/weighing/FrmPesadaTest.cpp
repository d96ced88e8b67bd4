// The weighing screen offscreen: the pen list, the grid's columns, moving rows into the
// weighing list and back, and "Cancelar".
#include "weighing/ui/FrmPesada.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"
#include "core/ui/ListView.h"
#include "core/ui/grid/GridView.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::weighing;

namespace {

// The form is a local of each test, so it is destroyed before the scripted services and the
// database connection it works on. Those belong to the fixture, which is made anew for every test.
class Pantalla : public ::testing::Test {
protected:
    grid::GridModel& m(weighing::ui::FrmPesada& w)
    {
        return w.findChild<grid::GridView*>(QStringLiteral("Report"))->model();
    }
    // Setting an index the combo already has emits no change signal, so the handler is called by
    // hand. That is how a second elegir(w, 1) still reloads the grid.
    void elegir(weighing::ui::FrmPesada& w, int i)
    {
        w.findChild<QComboBox*>(QStringLiteral("CmbCorral"))->setCurrentIndex(i);
        w.CmbCorral_Click();
    }
    test::ScriptedServicesScope s;
    test::SmallFeedlot f;
};

TEST_F(Pantalla, ThePenListAndTheGridWithoutCategories)
{
    weighing::ui::FrmPesada w(f.conn());
    auto* cmb = w.findChild<QComboBox*>(QStringLiteral("CmbCorral"));
    // Entry 0 names no pen, so choosing it must leave the grid without records. The pens start at
    // index 1.
    ASSERT_EQ(cmb->count(), 5);
    EXPECT_EQ(cmb->itemText(0), QStringLiteral("Corrales Cargados"));
    EXPECT_EQ(cmb->itemText(1), QStringLiteral("Corral 1"));
    elegir(w, 0);
    EXPECT_EQ(m(w).recordCount(), 0);
    elegir(w, 1);
    EXPECT_EQ(m(w).columns().size(), 20u);
    EXPECT_EQ(m(w).recordCount(), 2);

    // The pen's two lines stay in the database, yet without categories the grid falls from 20
    // columns to 3 and shows no records.
    f.conn().execute(QStringLiteral("delete from categorias_hacienda"));
    elegir(w, 1);
    EXPECT_EQ(m(w).columns().size(), 3u);
    EXPECT_EQ(m(w).recordCount(), 0);
}

TEST_F(Pantalla, PesadaParcialAndQuitarPesada)
{
    weighing::ui::FrmPesada w(f.conn());
    auto* dt = w.findChild<QDateEdit*>(QStringLiteral("DT"));
    dt->setDate(QDate(2024, 3, 10));
    elegir(w, 1);
    grid::GridModel& g = m(w);
    // CmdAdd_Click moves the ticked rows only, so one of the two goes to lista() and the other
    // stays in the grid.
    g.record(0)->cell(weighing::ui::FrmPesada::ColPesar).setChecked(true);
    w.CmdAdd_Click();
    ASSERT_EQ(w.lista().size(), 1u);
    EXPECT_EQ(w.lista()[0].idDet, f.ids().t101);
    EXPECT_EQ(w.lista()[0].corral, QStringLiteral("Corral 1"));
    EXPECT_EQ(m(w).recordCount(), 1);
    auto* list = w.findChild<vf::ui::ListView*>(QStringLiteral("List"));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(9), QStringLiteral("Pesada"));
    // Another pen and back: the listed line stays out.
    elegir(w, 2);
    elegir(w, 1);
    EXPECT_EQ(m(w).recordCount(), 1);

    // The line is made both current and selected, the state a mouse click would leave.
    list->setCurrentItem(list->item(0));
    list->item(0)->setSelected(true);
    w.CmdEliminar_Click();
    EXPECT_TRUE(w.lista().empty());
    EXPECT_EQ(m(w).recordCount(), 2);

    // Cancelling clears the grid's columns and returns the combo to entry 0, but the date set at
    // the start must survive.
    w.cmdcancelar_Click();
    EXPECT_EQ(dt->date(), QDate(2024, 3, 10));
    EXPECT_EQ(m(w).columns().size(), 0u);
    EXPECT_EQ(w.findChild<QComboBox*>(QStringLiteral("CmbCorral"))->currentIndex(), 0);
}

// Sorting column 10 downwards puts T-102 above T-101, the reverse of the loading order. lista()
// must follow the view, because the line is removed as shown: were it still in loading order,
// taking out the first visible line would drop T-101 instead.
TEST_F(Pantalla, ASortedListRemovesAndSavesTheLinesAsShown)
{
    weighing::ui::FrmPesada w(f.conn());
    elegir(w, 1);
    for (int i = 0; i < 2; ++i)
        m(w).record(i)->cell(weighing::ui::FrmPesada::ColPesar).setChecked(true);
    w.CmdAdd_Click();
    auto* list = w.findChild<vf::ui::ListView*>(QStringLiteral("List"));
    list->sortByColumnKind(10, Qt::DescendingOrder);
    ASSERT_EQ(w.lista().size(), 2u);
    EXPECT_EQ(w.lista()[0].tropa, QStringLiteral("T-102"));
    list->setCurrentItem(list->item(0));
    list->item(0)->setSelected(true);
    w.CmdEliminar_Click();
    ASSERT_EQ(w.lista().size(), 1u);
    EXPECT_EQ(w.lista()[0].tropa, QStringLiteral("T-101"));
}

TEST_F(Pantalla, TheHeadsBoundAndTheSaveQuestions)
{
    weighing::ui::FrmPesada w(f.conn());
    elegir(w, 1);
    grid::GridModel& g = m(w);
    grid::Row* fila = g.topRows().at(0);
    s.messages->answer(MsgResult::Ok);
    // Pen 1's first line holds 60 heads, so 61 is refused: the notice uses up the queued Ok,
    // editValue returns false and the row keeps 60.
    EXPECT_FALSE(g.editValue(fila, weighing::ui::FrmPesada::ColCabezas, QStringLiteral("61")));
    EXPECT_EQ(s.messages->last().text,
        QStringLiteral("no puede ingresar un numero mayor al contenido y/o menor o igual a cero"));
    EXPECT_EQ(w.filas()[0].cabezas, 60);
    // 20 is within the bound, and the total follows at 350 kg a head: 20 x 350 = 7000.
    EXPECT_TRUE(g.editValue(fila, weighing::ui::FrmPesada::ColCabezas, QStringLiteral("20")));
    EXPECT_DOUBLE_EQ(g.record(0)->value(weighing::ui::FrmPesada::ColKgTot).toDouble(), 20 * 350);
    g.record(0)->cell(weighing::ui::FrmPesada::ColPesar).setChecked(true);
    w.CmdAdd_Click();
    ASSERT_EQ(w.lista().size(), 1u);

    // No to the first question: nothing is written and the list stays.
    s.messages->answer(MsgResult::No);
    w.cmdgrabar_Click();
    EXPECT_EQ(f.conn().scalar(QStringLiteral("select count(*) from Pesadas")).toInt(), 0);
    EXPECT_EQ(w.lista().size(), 1u);

    // Yes, then No (the theoretical gain): stored, recounted and reset.
    s.messages->answer(MsgResult::Yes);
    s.messages->answer(MsgResult::No);
    // This answer is for the notice after the save. Answers are queued in the order in which the
    // dialogs appear.
    s.messages->answer(MsgResult::Ok);
    w.cmdgrabar_Click();
    EXPECT_EQ(f.conn().scalar(QStringLiteral("select Cabezas from Pesadas")).toInt(), 20);
    EXPECT_TRUE(s.messages->texts().contains(QStringLiteral("Los datos se guardaron correctamente")));
    EXPECT_TRUE(w.lista().empty());
}

} // namespace
