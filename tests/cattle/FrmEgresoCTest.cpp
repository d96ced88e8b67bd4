// The sale note window offscreen: the pen-stock block with its edits and pending list, the
// destination, the save with its checks, questions and recount.
#include "cattle/ui/FrmEgresoC.h"

#include "cattle/ReducirTropa.h"
#include "cattle/RemitoCarne.h"

#include "VentanaEgreso.h"
#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"
#include "core/startup/ScreenRegistry.h"

#include <QGroupBox>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::cattle;
using B = vf::cattle::ui::BloqueStockCorral;

namespace {

// T-101 (60 heads) and T-102 (40) stand in Corral 1, T-103 (50) in Corral 2. The head counts
// expected below start from these.
const QString k101 = QStringLiteral("T-101");
const QString k102 = QStringLiteral("T-102");
const QString k103 = QStringLiteral("T-103");

// Runs the sale window on a small stocked feedlot and reads the result back through the same
// connection, so each check sees what the save wrote.
class Venta : public ::testing::Test {
protected:
    // The screen registry is shared by the whole process. It is cleared before and after each
    // test, because a handler registered in a test body may hold references to that body's locals.
    void SetUp() override { screens().clear(); }
    void TearDown() override { screens().clear(); }
    db::Connection& conn() { return f.conn(); }
    qint64 count(const QString& sql) { return conn().scalar(sql).toInt(); }
    // Heads stored for one batch, read from the database and not from the grid, which already
    // subtracts the pending lines.
    qint64 cabezas(qint64 idDet)
    {
        return conn().scalar(QStringLiteral("select cabezas from detalle_rodeos where ID_det = ?"), { idDet }).toInt();
    }
    // Reads back the sale note with the highest ID, which right after a save is the one just
    // stored. The result may be empty, so callers check has_value() before they use it.
    std::optional<RemitoCarne> ultimaVenta()
    {
        const qint64 id
            = conn().scalar(QStringLiteral("select max(ID) from Remitos_Carne where Egreso = true")).toInt();
        return leerRemito(conn(), id);
    }
    test::SmallFeedlot f;
};

// A plain TEST without the fixture, since the fixture's feedlot has pens and this case needs a
// database with none.
TEST(VentaSinCorrales, OnlyNoExistenCorrales)
{
    // Declared first, so the database outlives the window built on its connection.
    auto db = test::currentSchemaDb();
    test::ScriptedServicesScope s;
    cattle::ui::FrmEgresoC w(db->conn());
    test::VentanaEgreso v(w);
    QComboBox* b = v.get<QComboBox>("CmbCorral");
    ASSERT_EQ(b->count(), 1);
    EXPECT_EQ(b->currentText(), QStringLiteral("No Existen Corrales"));
    // Picking the placeholder entry is harmless: it is no pen and loads no rows.
    v.corral(QStringLiteral("No Existen Corrales"));
    EXPECT_EQ(v.grilla().rowCount(), 0);
}

TEST_F(Venta, TheGridShowsThePensBatchesWithItsColumns)
{
    test::ScriptedServicesScope s;
    cattle::ui::FrmEgresoC w(conn());
    test::VentanaEgreso v(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Remito Ventas"));
    // displayText() gives the number as the user sees it in the masked field. With no note stored
    // yet, the first number is proposed.
    EXPECT_EQ(v.get<QLineEdit>("Txtrem")->displayText(), QStringLiteral("0001-00000001"));
    // The first entry is a heading and no pen, so the window opens with an empty grid.
    EXPECT_EQ(v.get<QComboBox>("CmbCorral")->currentText(), QStringLiteral("Corrales Cargados"));
    EXPECT_EQ(v.grilla().rowCount(), 0);

    v.corral(QStringLiteral("Corral 4"));
    // Corral 4 has no batches: the columns are set up all the same and the rows stay at 0.
    EXPECT_EQ(v.grilla().columnCount(), 14);
    EXPECT_EQ(v.grilla().rowCount(), 0);
    EXPECT_EQ(v.grilla().column(B::ColKgTot)->caption(), QStringLiteral("Kg Tot."));
    // The batch id travels with the row but is not shown. It is what ties a row to its record in
    // detalle_rodeos.
    EXPECT_FALSE(v.grilla().column(B::ColIdDet)->isShown());

    v.corral(QStringLiteral("Corral 1"));
    ASSERT_EQ(v.grilla().rowCount(), 2);
    EXPECT_EQ(v.celda(k101, B::ColCabezas), QStringLiteral("60"));
    EXPECT_EQ(v.celda(k101, B::ColKgCab), QStringLiteral("350,00"));
    // 60 heads x 350 kg = 21.000.
    EXPECT_EQ(v.celda(k101, B::ColKgTot), QStringLiteral("21.000,00"));
    EXPECT_EQ(v.celda(k101, B::ColCategoria), QStringLiteral("Novillo"));
    EXPECT_EQ(v.celda(k101, B::ColHotelero), QStringLiteral("Propio"));
    // Read from the row's record, because the column is hidden. Row 0 is T-101, the first batch of
    // the pen.
    EXPECT_EQ(v.grilla().row(0)->record()->value(B::ColIdDet).toLongLong(), f.ids().t101);
    EXPECT_TRUE(s.messages->shown.empty());
}

// A second "Corral 2" with id 10 is added, holding one batch of 12 heads. The name alone can no
// longer tell which pen is meant; the id kept as the entry's data can.
TEST_F(Venta, TwoPensOfOneNameKeepTheirOwnBatches)
{
    f.addRodeo(
        { QStringLiteral("10"), QStringLiteral("Corral 2"), f.ids().novillo, f.ids().terminacion, f.ids().norte });
    f.addLote({ QStringLiteral("10"), QStringLiteral("T-110"), f.ids().novillo, 12, 280 });
    test::ScriptedServicesScope s;
    cattle::ui::FrmEgresoC w(conn());
    test::VentanaEgreso v(w);
    QComboBox* b = v.get<QComboBox>("CmbCorral");
    const int diez = b->findData(QStringLiteral("10"));
    // Makes sure that the added pen comes after its namesake. A window that looked the pen up by
    // name would land on pen 2, and the checks below would notice.
    ASSERT_GT(diez, b->findText(QStringLiteral("Corral 2")));
    b->setCurrentIndex(diez);
    // setCurrentIndex() does not send activated(), which Qt keeps for a choice by the user, so the
    // test sends it.
    emit b->activated(diez);
    EXPECT_EQ(w.stock()->idCorralActual(), QStringLiteral("10"));
    ASSERT_EQ(v.grilla().rowCount(), 1);
    v.tomar(QStringLiteral("T-110"), 5);
    // The pending line keeps the pen's id, since its name would fit both pens.
    EXPECT_EQ(v.lista()->topLevelItem(0)->text(B::LIdCorral), QStringLiteral("10"));
    v.corral(QStringLiteral("Corral 2"));
    EXPECT_EQ(w.stock()->idCorralActual(), QStringLiteral("2"));
    // The 5 heads pending from T-110 belong to pen 10, so pen 2 still shows its full 50.
    EXPECT_EQ(v.celda(k103, B::ColCabezas), QStringLiteral("50"));
    EXPECT_EQ(v.fila(QStringLiteral("T-110")), nullptr);
}

// Editing one of heads, kilos a head and total kilos recalculates another, and a refused value
// changes nothing.
TEST_F(Venta, HeadsAreRefusedOutsideWhatIsShownAndKilosFollow)
{
    test::ScriptedServicesScope s;
    cattle::ui::FrmEgresoC w(conn());
    test::VentanaEgreso v(w);
    v.corral(QStringLiteral("Corral 1"));
    // 60 is the limit itself and is accepted without a box.
    EXPECT_TRUE(v.editar(k101, B::ColCabezas, QStringLiteral("60")));
    EXPECT_TRUE(s.messages->shown.empty());
    // Zero and a negative number, one head more than the 60 shown, and a text: four kinds of bad
    // input with one message.
    for (const char* malo : { "0", "-1", "61", "abc" }) {
        EXPECT_FALSE(v.editar(k101, B::ColCabezas, QString::fromLatin1(malo))) << malo;
        ASSERT_FALSE(s.messages->shown.empty()) << malo;
        EXPECT_EQ(s.messages->last().text,
            QStringLiteral("no puede ingresar un numero mayor al contenido y/o menor o igual a cero"));
        EXPECT_EQ(s.messages->last().icon, MsgIcon::Exclamation);
        EXPECT_EQ(v.celda(k101, B::ColCabezas), QStringLiteral("60"));
        // Emptied on each pass, so that the ASSERT above proves a new box for the next value and
        // not one left from the last.
        s.messages->shown.clear();
    }
    EXPECT_FALSE(v.editar(k101, B::ColKgCab, QStringLiteral("x")));
    EXPECT_EQ(v.celda(k101, B::ColKgCab), QStringLiteral("350,00"));
    // Heads drive the total: 8 x 350 = 2.800, with the kilos a head unchanged.
    EXPECT_TRUE(v.editar(k101, B::ColCabezas, QStringLiteral("8")));
    EXPECT_EQ(v.celda(k101, B::ColKgTot), QStringLiteral("2.800,00"));
    // The other way round, a typed total drives the kilos a head: 1000 / 8 = 125.
    EXPECT_TRUE(v.editar(k101, B::ColKgTot, QStringLiteral("1000")));
    EXPECT_EQ(v.celda(k101, B::ColKgCab), QStringLiteral("125,00"));
    EXPECT_EQ(v.celda(k101, B::ColKgTot), QStringLiteral("1.000,00"));
}

// A take moves the heads shown in the ticked row to the pending list; the row keeps the rest, or
// goes when nothing is left.
TEST_F(Venta, TakingPartThenTheRestOfABatch)
{
    test::ScriptedServicesScope s;
    cattle::ui::FrmEgresoC w(conn());
    test::VentanaEgreso v(w);
    v.corral(QStringLiteral("Corral 1"));
    // Nothing ticked: nothing taken.
    v.click("CmdAdd");
    EXPECT_EQ(v.lista()->topLevelItemCount(), 0);
    v.tomar(k101, 20);
    ASSERT_EQ(v.lista()->topLevelItemCount(), 1);
    QTreeWidgetItem* l = v.lista()->topLevelItem(0);
    EXPECT_EQ(l->text(B::LCorral), QStringLiteral("Corral 1"));
    EXPECT_EQ(l->text(B::LCabezas), QStringLiteral("20"));
    // 20 x 350 = 7.000 go with the line and 40 x 350 = 14.000 stay in the grid, together the
    // 21.000 the batch had.
    EXPECT_EQ(l->text(B::LKgTot), QStringLiteral("7.000,00"));
    EXPECT_EQ(l->text(B::LMotivo), QStringLiteral("Venta"));
    EXPECT_EQ(l->text(B::LIdDet), QString::number(f.ids().t101));
    EXPECT_EQ(v.celda(k101, B::ColCabezas), QStringLiteral("40"));
    EXPECT_EQ(v.celda(k101, B::ColKgTot), QStringLiteral("14.000,00"));
    // The second take is limited to the rest.
    EXPECT_FALSE(v.editar(k101, B::ColCabezas, QStringLiteral("41")));
    // Without a number the take uses the heads the row shows, here the remaining 40.
    v.tomar(k101);
    // No row is left for a batch taken whole, so the lookup gives null and T-102 is alone in the
    // grid.
    EXPECT_EQ(v.fila(k101), nullptr);
    EXPECT_EQ(v.grilla().rowCount(), 1);
    ASSERT_EQ(v.lista()->topLevelItemCount(), 2);
    // The second take is a line of its own and is not merged into the first.
    EXPECT_EQ(v.lista()->topLevelItem(1)->text(B::LCabezas), QStringLiteral("40"));
}

// The grid shows the stored stock less the pending lines. Changing pens and removing lines both
// reload it, and a line must not be subtracted a second time or forgotten on the way.
TEST_F(Venta, OtherPensAndRemovedLinesKeepEachLineSubtractedOnce)
{
    test::ScriptedServicesScope s;
    cattle::ui::FrmEgresoC w(conn());
    test::VentanaEgreso v(w);
    v.corral(QStringLiteral("Corral 1"));
    v.tomar(k101, 20);
    v.tomar(k101, 10);
    v.tomar(k102);
    // Leaving the pen and coming back reloads it. T-101 must then show 60 - 20 - 10 = 30;
    // subtracting the lines twice would leave it with nothing.
    v.corral(QStringLiteral("Corral 2"));
    EXPECT_EQ(v.celda(k103, B::ColCabezas), QStringLiteral("50"));
    v.corral(QStringLiteral("Corral 1"));
    EXPECT_EQ(v.celda(k101, B::ColCabezas), QStringLiteral("30"));
    EXPECT_EQ(v.fila(k102), nullptr);
    // The line of 20 goes, so 30 + 20 = 50 heads are back, and 50 x 350 = 17.500 kilos.
    v.quitar(0);
    EXPECT_EQ(v.celda(k101, B::ColCabezas), QStringLiteral("50"));
    EXPECT_EQ(v.celda(k101, B::ColKgTot), QStringLiteral("17.500,00"));
    // The removal above moved the lines up: the 10 heads of T-101 are now at 0 and T-102 at 1.
    // Removing 1 therefore brings back the 40 heads of T-102.
    v.quitar(1);
    EXPECT_EQ(v.celda(k102, B::ColCabezas), QStringLiteral("40"));
    const auto p = w.stock()->pendientes();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].fila.cabezas, 10);
}

// The whole path of a sale: buyer and destination, takes from two pens, the question, the stored
// note and its lines, the reduced stock, and the offer to open the settlement.
TEST_F(Venta, ASaleToABuyerFromTwoPens)
{
    int liquidaciones = 0;
    // Takes the place of the settlement window and counts its openings. It holds `liquidaciones`
    // by reference, one reason why the registry is cleared when the test ends.
    screens().add(QStringLiteral("FrmLiqVta"), [&](const ScreenRequest& r) {
        EXPECT_EQ(r.key, QStringLiteral("liqv"));
        ++liquidaciones;
    });
    test::ScriptedServicesScope s;
    cattle::ui::FrmEgresoC w(conn());
    test::VentanaEgreso v(w);
    v.elegir("CmbCli", QStringLiteral("FRIGORIFICO RAFAELA S.A."));
    v.get<QLineEdit>("TxtDta")->setText(QStringLiteral("D-55"));
    v.elegir("CmbDest", QStringLiteral("Directa"));
    // isVisibleTo() asks whether the box would show if the window did. The window is not shown
    // here, so isVisible() would give false in either case.
    EXPECT_TRUE(v.get<QGroupBox>("Frame3")->isVisibleTo(&w));
    EXPECT_TRUE(v.get<QGroupBox>("FrDir")->isVisibleTo(&w));
    // Two independent choices: OptConsu stays checked when OptFrig is checked, and both reach the
    // note as consumo and frigo.
    v.get<QRadioButton>("OptConsu")->setChecked(true);
    v.get<QRadioButton>("OptFrig")->setChecked(true);
    v.corral(QStringLiteral("Corral 1"));
    v.tomar(k101, 20);
    v.corral(QStringLiteral("Corral 2"));
    v.tomar(k103);
    // Answers are used in the order queued, so the first Yes must belong to the note.
    s.messages->answer(MsgResult::Yes); // the note
    s.messages->answer(MsgResult::No); // the settlement
    v.click("cmdgrabar");
    ASSERT_GE(s.messages->shown.size(), 2u);
    EXPECT_EQ(s.messages->shown[0].text, QStringLiteral("Desea Agregar el Egreso actual"));
    EXPECT_EQ(s.messages->shown[1].title, QStringLiteral("Egreso registrado"));
    EXPECT_EQ(liquidaciones, 0);

    const auto r = ultimaVenta();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->remito, QStringLiteral("0001-00000001"));
    EXPECT_EQ(r->idProv, f.ids().frigorifico);
    EXPECT_EQ(r->desProv, QStringLiteral("FRIGORIFICO RAFAELA S.A."));
    EXPECT_EQ(r->dta, QStringLiteral("D-55"));
    EXPECT_EQ(r->destino, QStringLiteral("Directa"));
    EXPECT_TRUE(r->consumo);
    EXPECT_TRUE(r->frigo);
    EXPECT_FALSE(r->super);
    // A sale carries none of the marks of the other kinds of note: death, intake or change of pen.
    EXPECT_FALSE(r->flags.muerte || r->flags.ingreso || r->flags.cambCor);
    const auto lineas = leerLineas(conn(), r->id);
    ASSERT_EQ(lineas.size(), 2u);
    // The lines are stored in the order they were taken, pen 1 and then pen 2.
    EXPECT_EQ(lineas[0].idCor, QStringLiteral("1"));
    EXPECT_EQ(lineas[0].cabezas, 20);
    EXPECT_DOUBLE_EQ(lineas[0].kgTot, 7000);
    EXPECT_EQ(lineas[1].idCor, QStringLiteral("2"));
    // The line keeps the id of its batch although the save deletes that batch, as the count below
    // shows.
    EXPECT_EQ(lineas[1].idDetHac, f.ids().t103);
    // Reduced, recounted and cleared, with the next number.
    EXPECT_EQ(cabezas(f.ids().t101), 40);
    // T-103 was taken whole, so its record is deleted and not left with 0 heads.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from detalle_rodeos where ID_det = ") + QString::number(f.ids().t103)),
        0);
    // Pen 1: 100 - 20 = 80. Pen 2 held T-103 alone and comes down to 0.
    EXPECT_EQ(count(QStringLiteral("select cabezas from rodeos where id = '1'")), 80);
    EXPECT_EQ(count(QStringLiteral("select cabezas from rodeos where id = '2'")), 0);
    EXPECT_EQ(v.lista()->topLevelItemCount(), 0);
    EXPECT_EQ(v.grilla().rowCount(), 0);
    EXPECT_EQ(v.get<QComboBox>("CmbCorral")->currentIndex(), 0);
    EXPECT_EQ(v.get<QLineEdit>("Txtrem")->displayText(), QStringLiteral("0001-00000002"));

    // Yes to the settlement opens it.
    v.elegir("CmbCli", QStringLiteral("FRIGORIFICO RAFAELA S.A."));
    // The save cleared the note, so buyer and pen are chosen again before the second sale.
    v.corral(QStringLiteral("Corral 1"));
    v.tomar(k102, 1);
    s.messages->answer(MsgResult::Yes);
    s.messages->answer(MsgResult::Yes);
    v.click("cmdgrabar");
    EXPECT_EQ(liquidaciones, 1);
}

// The options that belong to a direct sale must not outlive that destination, neither on the
// window nor in the stored note.
TEST_F(Venta, DirectOptionsClearWhenTheDestinationChanges)
{
    test::ScriptedServicesScope s;
    cattle::ui::FrmEgresoC w(conn());
    test::VentanaEgreso v(w);
    v.elegir("CmbDest", QStringLiteral("Directa"));
    v.get<QRadioButton>("OptFrig")->setChecked(true);
    v.elegir("CmbDest", QStringLiteral("Campo"));
    EXPECT_FALSE(v.get<QGroupBox>("FrDir")->isVisibleTo(&w));
    EXPECT_FALSE(v.get<QRadioButton>("OptFrig")->isChecked());
    // Going back to "Directa" must show the option unchecked, not merely hidden and kept from
    // before.
    v.elegir("CmbDest", QStringLiteral("Directa"));
    EXPECT_FALSE(v.get<QRadioButton>("OptFrig")->isChecked());
    v.get<QRadioButton>("OptSup")->setChecked(true);
    // Sets "Campo", the first entry, without sending activated(). The window has to follow the
    // change of index too, or OptSup would stay checked.
    v.get<QComboBox>("CmbDest")->setCurrentIndex(0); // by the keyboard
    v.elegir("CmbCli", QStringLiteral("FRIGORIFICO RAFAELA S.A."));
    v.corral(QStringLiteral("Corral 2"));
    v.tomar(k103, 5);
    s.messages->answer(MsgResult::Yes);
    v.click("cmdgrabar");
    const auto r = ultimaVenta();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->destino, QStringLiteral("Campo"));
    // OptSup was checked when the destination changed, yet the note must carry neither mark.
    EXPECT_FALSE(r->frigo || r->super);
}

TEST_F(Venta, ANoteWithoutBuyerOrTakenLinesIsRefusedBeforeAnyQuestion)
{
    test::ScriptedServicesScope s;
    cattle::ui::FrmEgresoC w(conn());
    test::VentanaEgreso v(w);
    // Clears the boxes first, so that the single one counted belongs to this click. An ASSERT
    // inside a lambda leaves the lambda alone; the test itself goes on.
    const auto refusedWith = [&](const QString& texto) {
        s.messages->shown.clear();
        v.click("cmdgrabar");
        ASSERT_EQ(s.messages->shown.size(), 1u);
        EXPECT_EQ(s.messages->last().text, texto);
        EXPECT_EQ(s.messages->last().title, QStringLiteral("Egreso de Hacienda"));
        EXPECT_EQ(count(QStringLiteral("select count(*) from Remitos_Carne")), 0);
        // A refused note uses up no number.
        EXPECT_EQ(v.get<QLineEdit>("Txtrem")->displayText(), QStringLiteral("0001-00000001"));
    };
    refusedWith(QStringLiteral("Especifique el Comprador / Consignatario"));
    // A name typed and never searched is no buyer.
    v.get<QComboBox>("CmbCli")->lineEdit()->setText(QStringLiteral("FRIGORIFICO"));
    // setText() does not send textEdited(), so the test sends it to act as typing. The window then
    // holds a text but no person found.
    emit v.get<QComboBox>("CmbCli")->lineEdit()->textEdited(QStringLiteral("FRIGORIFICO"));
    refusedWith(QStringLiteral("Especifique el Comprador / Consignatario"));
    // A ticked batch is no line until "Egreso Parcial" takes it.
    v.elegir("CmbCli", QStringLiteral("FRIGORIFICO RAFAELA S.A."));
    v.corral(QStringLiteral("Corral 1"));
    // Ticks the row without pressing CmdAdd, so the pending list is still empty at the save.
    v.marcar(k101);
    refusedWith(QStringLiteral("El remito no tiene egresos: marque las tropas y agréguelas con \"Egreso Parcial\""));
    v.click("CmdAdd");
    s.messages->answer(MsgResult::Yes);
    s.messages->answer(MsgResult::No);
    v.click("cmdgrabar");
    ASSERT_TRUE(ultimaVenta().has_value());
    EXPECT_EQ(leerLineas(conn(), ultimaVenta()->id).size(), 1u);
}

// The other kind of buyer, an activity of the farm itself: it replaces the buyer, the destination
// and the direct options chosen before.
TEST_F(Venta, ASaleToAnActivity)
{
    test::ScriptedServicesScope s;
    cattle::ui::FrmEgresoC w(conn());
    test::VentanaEgreso v(w);
    v.elegir("CmbCli", QStringLiteral("FRIGORIFICO RAFAELA S.A."));
    v.elegir("CmbDest", QStringLiteral("Directa"));
    // Checked before the switch to the activity, so that the false flags at the end prove they
    // were dropped and not just left unset.
    v.get<QRadioButton>("OptExp")->setChecked(true);
    v.get<QRadioButton>("OptSup")->setChecked(true);
    // The buyer chosen above no longer counts once OptAct is on: the save right after is refused
    // until an activity is chosen.
    v.get<QRadioButton>("OptAct")->click();
    EXPECT_FALSE(v.get<QGroupBox>("Frame3")->isVisibleTo(&w));
    // No activity chosen: refused before anything is asked.
    v.click("cmdgrabar");
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Especifique el Comprador / Consignatario"));
    v.elegir("CmbAct", QStringLiteral("Recria"));
    v.corral(QStringLiteral("Corral 3"));
    v.tomar(QStringLiteral("T-104"), 5);
    s.messages->answer(MsgResult::Yes);
    v.click("cmdgrabar");
    const auto r = ultimaVenta();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->idProv, f.ids().recria);
    EXPECT_EQ(r->desProv, QStringLiteral("Recria"));
    // Takes the place of the "Directa" chosen at the start.
    EXPECT_EQ(r->destino, QStringLiteral("Sesion Interna"));
    EXPECT_TRUE(r->cuit.isEmpty());
    EXPECT_FALSE(r->consumo || r->exportacion || r->frigo || r->super);
    const auto lineas = leerLineas(conn(), r->id);
    ASSERT_EQ(lineas.size(), 1u);
    // The owner comes from the batch in the pen; nothing on the note was filled in for it.
    EXPECT_EQ(lineas[0].hotelero, QStringLiteral("ESTANCIA LA ÑATA"));
    EXPECT_EQ(lineas[0].idHot, f.ids().laNata);
}

// Two ways for a save to end without a note: the user says No, or the stock has changed since the
// line was taken. In both the window keeps its line.
TEST_F(Venta, NoToTheQuestionOrAMissingBatchStoresNothing)
{
    test::ScriptedServicesScope s;
    cattle::ui::FrmEgresoC w(conn());
    test::VentanaEgreso v(w);
    v.elegir("CmbCli", QStringLiteral("FRIGORIFICO RAFAELA S.A."));
    v.corral(QStringLiteral("Corral 2"));
    // Takes all 50 heads. Once 5 of them are gone elsewhere, the 45 left no longer cover the line
    // and the save has to fail.
    v.tomar(k103);
    const qint64 notas = count(QStringLiteral("select count(*) from Remitos_Carne"));
    v.click("cmdgrabar"); // No
    EXPECT_EQ(count(QStringLiteral("select count(*) from Remitos_Carne")), notas);
    EXPECT_EQ(v.lista()->topLevelItemCount(), 1);

    // Another computer takes heads of the batch meanwhile.
    ASSERT_TRUE(reducirTropa(conn(), f.ids().t103, 5).isOk());
    s.messages->shown.clear();
    s.messages->answer(MsgResult::Yes);
    v.click("cmdgrabar");
    // The question and then the error, with no box to confirm a save.
    ASSERT_EQ(s.messages->shown.size(), 2u);
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Guardar detalle hacienda"));
    EXPECT_EQ(s.messages->last().icon, MsgIcon::Critical);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Remitos_Carne")), notas);
    // 45 is what the other reduction left: the failed save took nothing more from the batch.
    EXPECT_EQ(cabezas(f.ids().t103), 45);
    EXPECT_EQ(v.lista()->topLevelItemCount(), 1);
    // The failed save ended its transaction, so the connection is free for the next attempt.
    EXPECT_FALSE(conn().inTransaction());
}

} // namespace

// Choosing a pen only shows its stock: closing asks nothing. Heads typed into that stock, or a
// line taken, are the note being entered: closing asks; "Cancelar" drops them.
TEST_F(Venta, LookingAtAPensStockIsNoChangeTypingIntoItIs)
{
    test::ScriptedServicesScope s;
    cattle::ui::FrmEgresoC w(conn());
    test::VentanaEgreso v(w);
    w.show();
    v.corral(QStringLiteral("Corral 1"));
    v.corral(QStringLiteral("Corral 2"));
    // close() returns true when the window accepts it. The window object lives on, hidden, and is
    // shown again below.
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(s.messages->shown.empty());

    w.show();
    v.corral(QStringLiteral("Corral 1"));
    // Heads typed into the grid count as a change even before the row is ticked or taken.
    EXPECT_TRUE(v.editar(k101, B::ColCabezas, QStringLiteral("20")));
    // No answer is queued, so the question is taken as No and the window stays open.
    EXPECT_FALSE(w.close());
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_EQ(s.messages->last().text, QStringLiteral("¿Desea salir sin grabar los cambios?"));
    v.marcar(k101);
    v.click("CmdAdd");
    // The line was taken from the other pen. Looking at this one must not hide that it still
    // waits.
    v.corral(QStringLiteral("Corral 2"));
    EXPECT_FALSE(w.close()) << "a line waits in the list";
    v.click("cmdcancelar");
    EXPECT_TRUE(w.close());
    // Two boxes for the two refused closes; the close after "Cancelar" added none.
    EXPECT_EQ(s.messages->shown.size(), 2u);
}
