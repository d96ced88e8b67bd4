// The death note window offscreen: valuations and causes per line, the total loss, the save.
#include "cattle/ui/FrmEgXM.h"

#include "cattle/RemitoCarne.h"

#include "VentanaEgreso.h"
#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::cattle;
using B = vf::cattle::ui::BloqueStockCorral;
using W = vf::cattle::ui::frmEgXM;

namespace {

// The helpers find a grid row by this batch number. T-101 stands in Corral 1 with 60 heads of 350
// kg, T-104 in Corral 3 with 30 heads.
const QString k101 = QStringLiteral("T-101");
const QString k104 = QStringLiteral("T-104");

// GoogleTest builds a new fixture for each test, so heads taken and notes saved in one test do not
// show in the next. The windows under test are locals of the test body and are gone before `f` is.
class Muerte : public ::testing::Test {
protected:
    db::Connection& conn() { return f.conn(); }
    // Reads one value as an integer: a row count, the highest note ID or the heads of a pen,
    // whatever the query selects.
    qint64 count(const QString& sql) { return conn().scalar(sql).toInt(); }
    test::SmallFeedlot f;
};

TEST_F(Muerte, AValuationIsANumberShownWithItsFormat)
{
    // Declared before the window, so it outlives it. It records the message boxes in `shown` and
    // answers them from a queue; a question with nothing queued counts as No.
    test::ScriptedServicesScope s;
    W w(conn());
    test::VentanaEgreso v(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Egreso por Muerte"));
    EXPECT_EQ(v.get<QLineEdit>("TxtTot")->text(), QStringLiteral("0,00"));
    v.corral(QStringLiteral("Corral 1"));
    // Two more than the 14 columns of the sale window: this one has the valuation and the cause as
    // well. Columns named through B belong to the shared stock block, those through W to this
    // window.
    EXPECT_EQ(v.grilla().columnCount(), 16);
    EXPECT_EQ(v.grilla().column(B::ColTropa)->width(), 70);
    EXPECT_EQ(v.grilla().column(W::ColValuacion)->caption(), QStringLiteral("$ Valuacion"));
    EXPECT_EQ(v.celda(k101, W::ColValuacion), QStringLiteral("0,00"));
    // "0" and "0,50" are numbers, yet they get the same refusal as "x". A refused edit leaves the
    // cell at its former "0,00".
    for (const char* malo : { "x", "0", "0,50" }) {
        EXPECT_FALSE(v.editar(k101, W::ColValuacion, QString::fromLatin1(malo))) << malo;
        EXPECT_EQ(s.messages->last().text, QStringLiteral("solo se permiten numeros"));
        EXPECT_EQ(v.celda(k101, W::ColValuacion), QStringLiteral("0,00"));
    }
    // Typed without format and shown with it: point for thousands, comma and two decimals, so 2500
    // reads "2.500,00" and 12,5 reads "12,50".
    EXPECT_TRUE(v.editar(k101, W::ColValuacion, QStringLiteral("2500")));
    EXPECT_EQ(v.celda(k101, W::ColValuacion), QStringLiteral("2.500,00"));
    EXPECT_TRUE(v.editar(k101, W::ColValuacion, QStringLiteral("12,5")));
    EXPECT_EQ(v.celda(k101, W::ColValuacion), QStringLiteral("12,50"));
    EXPECT_TRUE(v.editar(k101, W::ColMotivo, QStringLiteral("Neumonia")));
}

// Follows a valuation from the grid cell to the pending line, the total box and the stored note.
TEST_F(Muerte, TheTotalIsTheSumOfThePendingValuations)
{
    test::ScriptedServicesScope s;
    W w(conn());
    test::VentanaEgreso v(w);
    v.corral(QStringLiteral("Corral 1"));
    // Valuation and cause must be typed before the take, which copies them into the line and then
    // reloads the row without them. ASSERT, since the sums below rest on these edits.
    ASSERT_TRUE(v.editar(k101, W::ColValuacion, QStringLiteral("1500")));
    ASSERT_TRUE(v.editar(k101, W::ColMotivo, QStringLiteral("Neumonia")));
    v.tomar(k101, 2);
    // The reloaded grid shows the rest without valuation or cause.
    EXPECT_EQ(v.celda(k101, B::ColCabezas), QStringLiteral("58"));
    EXPECT_EQ(v.celda(k101, W::ColValuacion), QStringLiteral("0,00"));
    EXPECT_TRUE(v.celda(k101, W::ColMotivo).isEmpty());
    v.corral(QStringLiteral("Corral 3"));
    ASSERT_TRUE(v.editar(k104, W::ColValuacion, QStringLiteral("250,50")));
    v.tomar(k104, 1);
    // 1500 + 250,50 = 1.750,50. A valuation counts once for its line, not once a head: the two
    // heads of T-101 add 1500, not 3000.
    EXPECT_EQ(v.get<QLineEdit>("TxtTot")->text(), QStringLiteral("1.750,50"));
    ASSERT_EQ(v.lista()->topLevelItemCount(), 2);
    QTreeWidgetItem* l = v.lista()->topLevelItem(0);
    EXPECT_EQ(l->text(B::LMotivo), QStringLiteral("Muerte"));
    // The window's own columns follow the block's in the list: the valuation at LPrimeraExtra, the
    // cause one further.
    EXPECT_EQ(l->text(B::LPrimeraExtra), QStringLiteral("1.500,00"));
    EXPECT_EQ(l->text(B::LPrimeraExtra + 1), QStringLiteral("Neumonia"));
    EXPECT_TRUE(v.lista()->isColumnHidden(B::LHotelero));
    // Positions count from 0, so this drops T-104. The total loses its 250,50, and the grid, still
    // on Corral 3, gets the head back: 29 + 1 = 30.
    v.quitar(1);
    EXPECT_EQ(v.get<QLineEdit>("TxtTot")->text(), QStringLiteral("1.500,00"));
    EXPECT_EQ(v.celda(k104, B::ColCabezas), QStringLiteral("30"));

    // Queued before the click, because the question opens and is answered while the click is still
    // running.
    s.messages->answer(MsgResult::Yes);
    v.click("cmdgrabar");
    ASSERT_EQ(s.messages->shown.size(), 2u);
    EXPECT_EQ(s.messages->shown[0].text, QStringLiteral("Desea guardar el egreso por muerte"));
    EXPECT_EQ(s.messages->shown[1].text, QStringLiteral("Los datos se guardaron correctamente"));
    EXPECT_EQ(s.messages->shown[1].title, QStringLiteral("Egreso registrado"));
    const qint64 id = count(QStringLiteral("select max(ID) from Remitos_Carne where Muerte = true"));
    const auto r = leerRemito(conn(), id);
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(esDeTipo(r->flags, TipoRemito::Muerte));
    // The note carries the sum of the lines left; the removed 250,50 leaves no trace.
    EXPECT_DOUBLE_EQ(r->importe, 1500);
    const auto lineas = leerLineas(conn(), id);
    ASSERT_EQ(lineas.size(), 1u);
    EXPECT_DOUBLE_EQ(lineas[0].importe, 1500);
    // The line keeps two texts: the fixed kind of exit here, the cause typed by the user in
    // motivoMuerte.
    EXPECT_EQ(lineas[0].motivo, QStringLiteral("Muerte"));
    EXPECT_EQ(lineas[0].motivoMuerte, QStringLiteral("Neumonia"));
    EXPECT_EQ(lineas[0].cabezas, 2);
    // 2 heads at 350 kg make 700. Pen 1 held 60 + 40 = 100 heads, so its recount below gives 98.
    EXPECT_DOUBLE_EQ(lineas[0].kgTot, 700);
    // Reduced, recounted, cleared; a new take starts from 0.
    EXPECT_EQ(count(QStringLiteral("select cabezas from rodeos where id = '1'")), 98);
    EXPECT_EQ(v.lista()->topLevelItemCount(), 0);
    EXPECT_EQ(v.get<QLineEdit>("TxtTot")->text(), QStringLiteral("0,00"));
    EXPECT_DOUBLE_EQ(w.totalPerdida(), 0);
}

TEST_F(Muerte, NoToTheQuestionKeepsEverything)
{
    test::ScriptedServicesScope s;
    W w(conn());
    test::VentanaEgreso v(w);
    v.corral(QStringLiteral("Corral 1"));
    ASSERT_TRUE(v.editar(k101, W::ColValuacion, QStringLiteral("900")));
    v.tomar(k101, 3);
    // Counted before the click with no answer queued, so the question is taken as No and the count
    // must stay.
    const qint64 notas = count(QStringLiteral("select count(*) from Remitos_Carne"));
    v.click("cmdgrabar");
    EXPECT_EQ(count(QStringLiteral("select count(*) from Remitos_Carne")), notas);
    EXPECT_EQ(v.lista()->topLevelItemCount(), 1);
    EXPECT_EQ(v.get<QLineEdit>("TxtTot")->text(), QStringLiteral("900,00"));
    // 60 - 3 = 57: the pending line stays subtracted in the grid though nothing was stored.
    EXPECT_EQ(v.celda(k101, B::ColCabezas), QStringLiteral("57"));
    // "Cancelar" empties the list and the total.
    v.click("cmdcancelar");
    EXPECT_EQ(v.lista()->topLevelItemCount(), 0);
    EXPECT_EQ(v.get<QLineEdit>("TxtTot")->text(), QStringLiteral("0,00"));
    // Cancelling removes the columns too, unlike an empty pen, which keeps its headings.
    EXPECT_EQ(v.grilla().columnCount(), 0);
}

TEST_F(Muerte, ANoteWithoutLinesIsRefusedBeforeTheQuestion)
{
    test::ScriptedServicesScope s;
    W w(conn());
    test::VentanaEgreso v(w);
    v.corral(QStringLiteral("Corral 1"));
    const qint64 notas = count(QStringLiteral("select count(*) from Remitos_Carne"));
    // Yes is queued on purpose: if the question were asked, the note would be stored and the
    // counts below would differ.
    s.messages->answer(MsgResult::Yes);
    v.click("cmdgrabar");
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_TRUE(s.messages->shown[0].text.startsWith(QStringLiteral("El remito no tiene egresos")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from Remitos_Carne")), notas);
}

} // namespace
