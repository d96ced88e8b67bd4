// The pen-change window offscreen: its grid and lists, the take with the recipe warning, the save.
#include "cattle/ui/FrmCambCorr.h"

#include "cattle/RemitoCarne.h"

#include "VentanaEgreso.h"
#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"
#include "core/services/Session.h"
#include "core/ui/grid/GridView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::cattle;
using B = vf::cattle::ui::BloqueStockCorral;
using W = vf::cattle::ui::frmCambCorr;

namespace {

// Runs the pen-change window offscreen, from choosing a pen to the stored notes. A test chooses a
// pen, edits rows of the grid, moves them to the pending list with CmdAdd and, where it goes that
// far, stores the list with cmdgrabar; then it reads grid, list, messages and database.
// VentanaEgreso wraps the window and gives access to its widgets. The services scope is opened
// before the window, so messages are recorded instead of shown, and the answer to a question has
// to be set before the click that asks it.
const QString k101 = QStringLiteral("T-101");
const QString k102 = QStringLiteral("T-102");
const QString kSinDietaCorral3
    = QStringLiteral("El corral ''Corral 3'' al que va a mover la hacienda no tiene una dieta asignada");

// The window and the test's own queries share one connection, so a test can change the stock
// behind an open window and see how the next step copes.
class Cambio : public ::testing::Test {
protected:
    db::Connection& conn() { return f.conn(); }
    qint64 count(const QString& sql) { return conn().scalar(sql).toInt(); }
    // A drop-down choice as the editor gives it: the entry's caption with its value.
    bool elegir(test::VentanaEgreso& v, const QString& tropa, int item, const QString& caption)
    {
        // A caption cannot tell two entries of the same name apart; the test with two equally
        // named pens therefore works through the real drop-down.
        const grid::DropDownEntry* e = v.grilla().column(item)->findEntry(caption);
        EXPECT_NE(e, nullptr) << caption.toStdString();
        grid::Row* r = v.fila(tropa);
        // The EXPECT above does not stop the helper, so entry and row are checked again here. A
        // missing one, or an edit the grid turns down, comes back as false.
        return e && r && v.grilla().editValue(r, item, caption, e->value);
    }
    QStringList entradas(test::VentanaEgreso& v, int item)
    {
        QStringList out;
        for (const grid::DropDownEntry& e : v.grilla().column(item)->entries())
            out << e.caption;
        return out;
    }
    test::SmallFeedlot f;
};

TEST_F(Cambio, TheGridOffersTheOtherPensAndTheCategoriesAsLists)
{
    test::ScriptedServicesScope s;
    W w(conn());
    test::VentanaEgreso v(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Cambio de Corral"));
    EXPECT_EQ(v.get<QPushButton>("CmdAdd")->text(), QStringLiteral("Cambio Parcial"));
    EXPECT_EQ(v.get<QPushButton>("CmdEliminar")->text(), QStringLiteral("Quitar Cambio"));
    v.corral(QStringLiteral("Corral 1"));
    // Choosing the pen builds the columns. The check is fatal because columns are fetched by index
    // right after it.
    ASSERT_EQ(v.grilla().columnCount(), 17);
    EXPECT_EQ(v.grilla().column(B::Col10)->caption(), QStringLiteral("Nuevo Corral"));
    EXPECT_EQ(v.grilla().column(B::Col10)->width(), 100);
    EXPECT_EQ(v.grilla().column(B::ColTropa)->width(), 70);
    // Zero width hides these columns from the user, but they still hold the ids that the take and
    // the save work with.
    for (int oculta : { int(W::ColIdCor), int(W::ColIngreso), int(W::ColCatAnt) })
        EXPECT_EQ(v.grilla().column(oculta)->width(), 0);
    // The chosen pen is left out of its own targets, and the first entry stands for staying where
    // the batch is.
    EXPECT_EQ(entradas(v, B::Col10),
        (QStringList { QStringLiteral("Actual..."), QStringLiteral("Corral 2"), QStringLiteral("Corral 3"),
            QStringLiteral("Corral 4") }));
    EXPECT_EQ(entradas(v, B::ColSexo),
        (QStringList { QStringLiteral("Machos"), QStringLiteral("Hembras"), QStringLiteral("Mixto") }));
    EXPECT_EQ(entradas(v, B::ColCategoria), (QStringList { QStringLiteral("Novillo"), QStringLiteral("Ternero") }));
    EXPECT_EQ(v.celda(k101, B::Col10), QStringLiteral("Actual..."));
    // Target id 0 means that no new pen has been chosen.
    EXPECT_EQ(v.celda(k101, W::ColIdCor), QStringLiteral("0"));
    EXPECT_EQ(v.celda(k101, W::ColCatAnt), QString::number(f.ids().novillo));

    // Only an entry stands: a text that matches none leaves the row as it was.
    EXPECT_FALSE(v.editar(k101, B::ColCategoria, QStringLiteral("Vaquillona")));
    EXPECT_FALSE(v.editar(k101, B::Col10, QStringLiteral("Corral 9")));
    EXPECT_EQ(v.celda(k101, B::ColIdCat), QString::number(f.ids().novillo));
    EXPECT_TRUE(elegir(v, k101, B::ColCategoria, QStringLiteral("Ternero")));
    EXPECT_EQ(v.celda(k101, B::ColIdCat), QString::number(f.ids().ternero));
    // A new category changes ColIdCat alone; the column with the stored category keeps its value,
    // so the change can still be recognised at the save.
    EXPECT_EQ(v.celda(k101, W::ColCatAnt), QString::number(f.ids().novillo));
    EXPECT_TRUE(elegir(v, k101, B::Col10, QStringLiteral("Corral 3")));
    EXPECT_EQ(v.celda(k101, W::ColIdCor), QStringLiteral("3"));
}

TEST_F(Cambio, ARowWithoutATargetIsNotTaken)
{
    test::ScriptedServicesScope s;
    W w(conn());
    test::VentanaEgreso v(w);
    v.corral(QStringLiteral("Corral 1"));
    ASSERT_TRUE(elegir(v, k101, B::Col10, QStringLiteral("Corral 2")));
    // Choosing a pen and then going back has to put the target id back to 0, not just the caption.
    ASSERT_TRUE(elegir(v, k101, B::Col10, QStringLiteral("Actual...")));
    EXPECT_EQ(v.celda(k101, W::ColIdCor), QStringLiteral("0"));
    v.click("CmdAdd");
    // CmdAdd passes over a row whose target id is 0, without a message, and the heads stay in the
    // grid.
    EXPECT_EQ(v.lista()->topLevelItemCount(), 0);
    EXPECT_TRUE(s.messages->shown.empty());
    EXPECT_EQ(v.celda(k101, B::ColCabezas), QStringLiteral("60"));
}

TEST_F(Cambio, TheRecipeCheckCoversTheLastRowTaken)
{
    struct Caso {
        const char* destino101;
        const char* destino102;
        bool aviso;
    };
    // Pen 1 eats Engorde like pen 2, while pen 3 has no recipe. In the first two cases one click
    // takes both rows: with T-102, the later row, bound for pen 2 there is no warning, and with it
    // bound for pen 3 there is one. A null second target leaves T-101 as the only row taken.
    for (const Caso& c : { Caso { "Corral 3", "Corral 2", false }, Caso { "Corral 2", "Corral 3", true },
             Caso { "Corral 2", nullptr, false } }) {
        // Every case gets a fresh window and message log; nothing is saved, so the stock is the
        // same for all three.
        test::ScriptedServicesScope s;
        W w(conn());
        test::VentanaEgreso v(w);
        v.corral(QStringLiteral("Corral 1"));
        ASSERT_TRUE(elegir(v, k101, B::Col10, QString::fromLatin1(c.destino101)));
        if (c.destino102) {
            ASSERT_TRUE(elegir(v, k102, B::Col10, QString::fromLatin1(c.destino102)));
        }
        v.click("CmdAdd");
        ASSERT_EQ(s.messages->shown.size(), c.aviso ? 1u : 0u) << c.destino101;
        if (c.aviso) {
            EXPECT_EQ(s.messages->last().text, kSinDietaCorral3);
            EXPECT_EQ(s.messages->last().title, QStringLiteral("¡¡¡ATENCION!!!"));
            EXPECT_EQ(s.messages->last().icon, MsgIcon::Exclamation);
        }
        // The warning informs and does not block: the rows reach the pending list whether or not
        // it is shown.
        EXPECT_EQ(v.lista()->topLevelItemCount(), c.destino102 ? 2 : 1);
    }
}

TEST_F(Cambio, ABatchSplitBetweenTwoPensLeavesTheGridAndIsSavedAsTwoNotes)
{
    test::ScriptedServicesScope s;
    // The save writes this name into the Usuario column of the category record, which is read back
    // at the end.
    session().usuario.nombre = QStringLiteral("Sosa, Marta");
    W w(conn());
    test::VentanaEgreso v(w);
    v.get<QDateEdit>("DT")->setDate(QDate(2024, 3, 14));
    v.corral(QStringLiteral("Corral 1"));
    ASSERT_TRUE(v.editar(k101, B::ColCabezas, QStringLiteral("25")));
    ASSERT_TRUE(elegir(v, k101, B::ColCategoria, QStringLiteral("Ternero")));
    ASSERT_TRUE(elegir(v, k101, B::Col10, QStringLiteral("Corral 3")));
    v.click("CmdAdd");
    // 60 heads in stock less the 25 pending leave 35.
    EXPECT_EQ(v.celda(k101, B::ColCabezas), QStringLiteral("35"));
    // The reloaded row is the batch as stored, less what is pending.
    EXPECT_EQ(v.celda(k101, B::ColCategoria), QStringLiteral("Novillo"));
    // The second take sends the remaining 35 heads to pen 2 under their stored category, so of the
    // two lines only the first changes it.
    ASSERT_TRUE(elegir(v, k101, B::Col10, QStringLiteral("Corral 2")));
    v.click("CmdAdd");
    // All 60 heads are pending now, so the reload has nothing left of the batch to show.
    EXPECT_EQ(v.fila(k101), nullptr);
    ASSERT_EQ(v.lista()->topLevelItemCount(), 2);
    QTreeWidgetItem* l = v.lista()->topLevelItem(0);
    EXPECT_EQ(l->text(B::LCorral), QStringLiteral("Corral 1"));
    EXPECT_EQ(l->text(B::LCategoria), QStringLiteral("Ternero"));
    EXPECT_EQ(l->text(B::LIdCat), QString::number(f.ids().ternero));
    EXPECT_EQ(l->text(B::LMotivo), QStringLiteral("Cambio"));
    EXPECT_EQ(l->text(W::LNuevoCorral), QStringLiteral("Corral 3"));
    EXPECT_EQ(l->text(W::LIdNuevoCorral), QStringLiteral("3"));
    EXPECT_EQ(l->text(W::LFecIngreso), QStringLiteral("10/01/2024"));
    // The line carries the stored category beside the chosen one, which is how the change survives
    // until the save.
    EXPECT_EQ(l->text(W::LCatAnt), QString::number(f.ids().novillo));
    EXPECT_EQ(v.lista()->headerItem()->text(B::LCorral), QStringLiteral("Corral Actual"));
    EXPECT_TRUE(v.lista()->isColumnHidden(W::LIdNuevoCorral));

    s.messages->answer(MsgResult::Yes);
    v.click("cmdgrabar");
    // The recipe warning for pen 3 comes earlier in the log, so question and confirmation are read
    // from its end. Fewer than two messages would make the size minus 2 wrap around, hence the
    // fatal check.
    ASSERT_GE(s.messages->shown.size(), 2u);
    const auto& m = s.messages->shown;
    EXPECT_EQ(m[m.size() - 2].text, QStringLiteral("Desea guardar cambio de Corral"));
    EXPECT_EQ(m[m.size() - 2].title, QStringLiteral("Agregar"));
    EXPECT_EQ(m.back().text, QStringLiteral("Los datos se guardaron correctamente"));
    EXPECT_EQ(m.back().title, QStringLiteral("Egreso registrado"));
    // The source row is gone, and the two rows left are the new batches in pens 3 and 2.
    EXPECT_EQ(count(QStringLiteral("select count(*) from detalle_rodeos where N_tropa = 'T-101'")), 2);
    // The heads kept on the pens follow the move: pen 1 gives up 60 and is left with 40, pen 3
    // gains 25 to reach 55, and pen 2 gains 35 to reach 85.
    EXPECT_EQ(count(QStringLiteral("select cabezas from rodeos where id = '1'")), 40);
    EXPECT_EQ(count(QStringLiteral("select cabezas from rodeos where id = '3'")), 55);
    EXPECT_EQ(count(QStringLiteral("select cabezas from rodeos where id = '2'")), 85);
    EXPECT_EQ(conn().scalar(QStringLiteral("select Usuario from Cambio_categoria order by Id desc")).toString(),
        QStringLiteral("Sosa, Marta"));
    // The entry note is stored after the exit note, so the highest id is the entry.
    const qint64 ingreso = count(QStringLiteral("select max(ID) from Remitos_Carne"));
    EXPECT_EQ(leerRemito(conn(), ingreso)->fecIng, QDate(2024, 3, 14));
    // Cleared.
    EXPECT_EQ(v.lista()->topLevelItemCount(), 0);
    // After a save the grid has no columns at all until a pen is chosen again.
    EXPECT_EQ(v.grilla().columnCount(), 0);
}

TEST_F(Cambio, TwoPensOfOneDescriptionStayApart)
{
    test::ScriptedServicesScope s;
    // Renamed before the window is made, so that its lists are filled with the repeated name.
    conn().execute(QStringLiteral("update rodeos set descripcion = 'Corral 3' where id = '4'"));
    W w(conn());
    test::VentanaEgreso v(w);
    QComboBox* box = v.get<QComboBox>("CmbCorral");
    // Found by id, because the description now fits two pens.
    const int cuatro = box->findData(QStringLiteral("4"));
    ASSERT_GE(cuatro, 0);
    box->setCurrentIndex(cuatro);
    // In Qt, setCurrentIndex does not emit activated, which is reserved for a choice by the user,
    // so the signal is sent by hand.
    emit box->activated(cuatro);
    // The source is pen 4; pen 3, of the same name, is a target.
    EXPECT_EQ(entradas(v, B::Col10),
        (QStringList { QStringLiteral("Actual..."), QStringLiteral("Corral 1"), QStringLiteral("Corral 2"),
            QStringLiteral("Corral 3") }));
    v.corral(QStringLiteral("Corral 1"));
    const auto& e = v.grilla().column(B::Col10)->entries();
    ASSERT_EQ(e.size(), 4u);
    // Entries 2 and 3 read the same and differ in the pen id they carry as value.
    EXPECT_EQ(e[2].value.toString(), QStringLiteral("3"));
    EXPECT_EQ(e[3].value.toString(), QStringLiteral("4"));
    // Picked in the grid's own drop-down, as the user does: the second "Corral 3".
    w.show();
    // The in-place editor and its popup need a window that is really on screen, even offscreen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* view = v.get<grid::GridView>("Report");
    ASSERT_TRUE(view->editCell(v.fila(k102), B::Col10));
    // The editor is looked up by its object name among the children of the tree's viewport once
    // the cell is being edited.
    auto* lista = view->treeView()->viewport()->findChild<QComboBox*>(QStringLiteral("gridDropDown"));
    ASSERT_NE(lista, nullptr);
    // The popup may open with a delay, so it is polled for up to two seconds before a key is sent
    // to it.
    QTRY_VERIFY_WITH_TIMEOUT(lista->view()->isVisible(), 2000);
    // Index 3 is pen 4: the entries are Actual..., Corral 2, and then the two named Corral 3, with
    // pen 3 first.
    lista->view()->setCurrentIndex(lista->model()->index(3, 0));
    QTest::keyClick(lista->view(), Qt::Key_Return);
    // Lets pending events run, so the choice has reached the row before the cells are read.
    QApplication::processEvents();
    EXPECT_EQ(v.celda(k102, B::Col10), QStringLiteral("Corral 3"));
    // The caption would be the same for either pen; the id shows that the entry picked is the one
    // taken.
    EXPECT_EQ(v.celda(k102, W::ColIdCor), QStringLiteral("4"));
    v.click("CmdAdd");
    s.messages->answer(MsgResult::Yes);
    v.click("cmdgrabar");
    EXPECT_EQ(count(QStringLiteral("select count(*) from detalle_rodeos where Id_Hac = '4' and N_tropa = 'T-102'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from detalle_rodeos where Id_Hac = '3' and N_tropa = 'T-102'")), 0);
}

TEST_F(Cambio, ASourceBatchGoneAtTheSaveKeepsThePendingList)
{
    test::ScriptedServicesScope s;
    W w(conn());
    test::VentanaEgreso v(w);
    v.corral(QStringLiteral("Corral 1"));
    ASSERT_TRUE(elegir(v, k102, B::Col10, QStringLiteral("Corral 4")));
    v.click("CmdAdd");
    ASSERT_EQ(v.lista()->topLevelItemCount(), 1);
    // Deleted after the take, so the pending line now points at a batch that no longer exists.
    conn().execute(QStringLiteral("delete from detalle_rodeos where ID_det = ?"), { f.ids().t102 });
    const qint64 notas = count(QStringLiteral("select count(*) from Remitos_Carne"));
    s.messages->answer(MsgResult::Yes);
    v.click("cmdgrabar");
    // The last message is the refusal, and no confirmation comes after it.
    EXPECT_EQ(
        s.messages->last().text, QStringLiteral("no se encontro el detalle de hacienda. intente guardar nuevamente"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Guardar detalle hacienda"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from Remitos_Carne")), notas);
    // The pending line stays, so the user loses no work through the refused save.
    EXPECT_EQ(v.lista()->topLevelItemCount(), 1);
}

TEST_F(Cambio, WithoutCategoriesTheGridHoldsNoRow)
{
    test::ScriptedServicesScope s;
    // Has to happen before the window is made and the pen chosen, so that the grid is built
    // without categories.
    conn().execute(QStringLiteral("delete from categorias_hacienda"));
    W w(conn());
    test::VentanaEgreso v(w);
    v.corral(QStringLiteral("Corral 1"));
    // The grid stops at 3 columns instead of 17 and stays without rows, although the pen does have
    // batches; the category list holds just the text that says there are none.
    EXPECT_EQ(v.grilla().columnCount(), 3);
    EXPECT_EQ(v.grilla().recordCount(), 0);
    EXPECT_EQ(entradas(v, B::ColCategoria), QStringList { QStringLiteral("No Existen categorias") });
}

} // namespace
