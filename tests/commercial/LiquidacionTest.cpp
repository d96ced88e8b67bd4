// Settlements without widgets: the unsettled notes, the grid's valuation and totals, the
// number, the save and the delete.
#include "commercial/Liquidacion.h"
#include "commercial/GrillaLiquidacion.h"
#include "commercial/GuardarLiquidacion.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"
#include "core/schema/ColumnValues.h"
#include "core/services/Session.h"

#include "support/SchemaFixture.h"
#include "support/SmallFeedlot.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::commercial;
using test::SmallFeedlot;

namespace {

// Each test gets its own database with two purchase notes, one sale, one death and the two halves
// of a pen change. The last three records are there to show that neither list picks them up by
// mistake.
class Liquidaciones : public ::testing::Test {
protected:
    void SetUp() override
    {
        session().separadorDecimal = QLatin1Char(',');
        const auto& ids = f.ids();
        // Two identical lines in one note; a note of one line of 8 x 350.
        compraDoble = f.addRemitoCompra({ .numero = QStringLiteral("0001-00000010"),
            .persona = ids.haciendaSur,
            .lineas = { { .rodeo = QStringLiteral("4"),
                            .tropa = QStringLiteral("T-200"),
                            .categoria = ids.ternero,
                            .cabezas = 10,
                            .kgCab = 200 },
                { .rodeo = QStringLiteral("4"),
                    .tropa = QStringLiteral("T-200"),
                    .categoria = ids.ternero,
                    .cabezas = 10,
                    .kgCab = 200 } } });
        // One line of 8 heads at 350 kg makes 2800 kg, the base of the price and amount figures in
        // the tests below.
        compraSimple = f.addRemitoCompra({ .numero = QStringLiteral("0001-00000011"),
            .persona = ids.laPaz,
            .lineas = { { .rodeo = QStringLiteral("4"),
                .tropa = QStringLiteral("T-201"),
                .categoria = ids.ternero,
                .cabezas = 8,
                .kgCab = 350 } } });
        // An outgoing line names the cattle by their detail id and the heads taken: 5 from t101
        // and 4 from t103.
        venta = f.addRemitoEgreso({ .numero = QStringLiteral("0002-00000005"),
            .persona = ids.frigorifico,
            .lineas = { { ids.t101, 5 }, { ids.t103, 4 } } });
        // A death goes out through the same helper as the sale, yet it must not be offered for
        // settlement.
        muerte = f.addRemitoEgreso({ .muerte = true, .lineas = { { ids.t102, 1 } } });
        // The two halves of a pen change, written as the pen change does.
        for (const char* flag : { "Ingreso", "Egreso" })
            cambio.push_back(schema::insert(f.conn(), QStringLiteral("Remitos_Carne"),
                { { QStringLiteral("Fec_Ing"), QDate(2024, 3, 15) }, { QStringLiteral("Camb_Cor"), true },
                    { QString::fromLatin1(flag), true } }));
    }

    // Keeps the order of the listing, so the comparisons in the tests check the order as well as
    // the content.
    std::vector<qint64> ids(TipoLiquidacion t)
    {
        std::vector<qint64> out;
        for (const RemitoSinLiquidar& r : Cargar_Remitos_SL(f.conn(), t))
            out.push_back(r.id);
        return out;
    }
    // Returns a reference into v, so the caller must keep the list alive while it is used. An id
    // that is not listed throws, which fails the test at once.
    const RemitoSinLiquidar& remito(const std::vector<RemitoSinLiquidar>& v, qint64 id)
    {
        for (const RemitoSinLiquidar& r : v)
            if (r.id == id)
                return r;
        throw std::runtime_error("not listed");
    }
    // The grid loaded with the purchase notes, the note ticked.
    grid::Record* cargarYTildar(GrillaLiquidacion& g, grid::GridModel& m, qint64 id)
    {
        // The whole list of unsettled purchases is loaded, not just the given note, so a test can
        // fetch a second note with g.remito() and tick it too. toggleCheck flips the state, and it
        // ticks here because the note has just been loaded.
        g.cargar(Cargar_Remitos_SL(f.conn(), TipoLiquidacion::Compra));
        m.expandAll();
        grid::Record* n = g.remito(id);
        m.toggleCheck(m.rowOf(n), GrillaLiquidacion::kItemSel);
        return n;
    }
    double num(const QString& sql, const QVariantList& p = {}) { return f.conn().scalar(sql, p).toDouble(); }

    SmallFeedlot f;
    qint64 compraDoble = 0, compraSimple = 0, venta = 0, muerte = 0;
    std::vector<qint64> cambio;
};

TEST_F(Liquidaciones, ListsTheUnsettledNotesOfEachKindWithTheirLines)
{
    // The half of the pen change flagged Ingreso is not a purchase, just as the Egreso half and
    // the death are not sales in the next check.
    EXPECT_EQ(ids(TipoLiquidacion::Compra), (std::vector<qint64> { compraDoble, compraSimple }));
    EXPECT_EQ(ids(TipoLiquidacion::Venta), (std::vector<qint64> { venta }));

    const auto ventas = Cargar_Remitos_SL(f.conn(), TipoLiquidacion::Venta);
    const RemitoSinLiquidar& v = remito(ventas, venta);
    EXPECT_EQ(v.origen, QStringLiteral("Directa")); // the sale shows Destino
    ASSERT_EQ(v.lineas.size(), 2u);
    // Lines keep the order in which the note was written, t101 before t103.
    EXPECT_EQ(v.lineas[0].idDetHac, f.ids().t101);
    EXPECT_EQ(v.lineas[1].idDetHac, f.ids().t103);
    EXPECT_EQ(v.lineas[0].cabezas, 5);

    // A settled note is not offered again.
    LiquidacionNueva l { TipoLiquidacion::Compra, QDate(2024, 3, 15), QStringLiteral("0001-00000001"),
        { { compraSimple, {} } }, {} };
    // The note is settled with no valued line at all; being part of a settlement is enough to take
    // it off the list.
    ASSERT_TRUE(Guardar_Liquidacion(f.conn(), l).isOk());
    EXPECT_EQ(ids(TipoLiquidacion::Compra), (std::vector<qint64> { compraDoble }));
}

TEST_F(Liquidaciones, ValuesALineByAmountOrPrice)
{
    grid::GridModel m;
    GrillaLiquidacion g(m, TipoLiquidacion::Compra);
    // Every message is collected, so the checks can tell how many refusals came as well as which.
    QStringList rehusados;
    g.onRehusado = [&](const QString& t) { rehusados << t; };
    grid::Record* n = cargarYTildar(g, m, compraSimple);
    // Child 0 is a row of captions and the lines begin at child 1. The other tests index the lines
    // in the same way.
    ASSERT_EQ(n->childCount(), 2);
    grid::Record* cab = n->child(0);
    grid::Record* linea = n->child(1);
    // The user ticks notes only, and types amounts and prices only.
    EXPECT_TRUE(m.isEditable(m.rowOf(n), GrillaLiquidacion::kItemSel));
    EXPECT_FALSE(m.isEditable(m.rowOf(linea), GrillaLiquidacion::kItemSel));
    EXPECT_TRUE(m.isEditable(m.rowOf(linea), GrillaLiquidacion::kItemPrecio));
    EXPECT_FALSE(m.isEditable(m.rowOf(linea), 4));
    EXPECT_EQ(cab->text(2), QStringLiteral("Sexo"));
    EXPECT_EQ(cab->text(10), QStringLiteral("corral"));
    const int imp = GrillaLiquidacion::kItemImporte, pre = GrillaLiquidacion::kItemPrecio;

    struct Caso {
        int item;
        QString typed;
        QString importe, precio;
    };
    // Amount = price x kilos per head x heads, with 350 x 8 = 2800: 4200 / 2800 = 1,50; 2,1 x 2800
    // = 5880; 0,75 x 2800 = 2100; 0.5 x 2800 = 1400. Typing either cell rewrites the other, so
    // each case replaces both values of the one before.
    for (const Caso& c : { Caso { imp, QStringLiteral("4200"), QStringLiteral("4.200,00"), QStringLiteral("1,50") },
             Caso { pre, QStringLiteral("2,1"), QStringLiteral("5.880,00"), QStringLiteral("2,10") },
             Caso { pre, QStringLiteral("0,75"), QStringLiteral("2.100,00"), QStringLiteral("0,75") },
             Caso { pre, QStringLiteral("0.5"), QStringLiteral("1.400,00"), QStringLiteral("0,50") } }) {
        SCOPED_TRACE(c.typed.toStdString());
        m.editValue(m.rowOf(linea), c.item, c.typed);
        EXPECT_EQ(linea->text(imp), c.importe);
        EXPECT_EQ(linea->text(pre), c.precio);
        // The note has a single line, so its sum must equal that line's amount after each edit.
        EXPECT_EQ(n->text(imp), c.importe); // the note's sum
    }
    EXPECT_TRUE(rehusados.isEmpty());

    // Refused values keep the old text.
    for (const QString& t : { QStringLiteral("0"), QStringLiteral("-3"), QStringLiteral("abc") }) {
        SCOPED_TRACE(t.toStdString());
        rehusados.clear();
        EXPECT_FALSE(m.editValue(m.rowOf(linea), imp, t));
        // Comparing the whole list proves that one refusal gives exactly one message.
        EXPECT_EQ(rehusados, QStringList { QStringLiteral("solo se permiten numeros") });
        // This is the amount left by the last accepted case above, 0.5 x 2800.
        EXPECT_EQ(linea->text(imp), QStringLiteral("1.400,00"));
    }
    // Typing on the header, on the note, in another column.
    rehusados.clear();
    m.editValue(m.rowOf(cab), imp, QStringLiteral("10"));
    m.editValue(m.rowOf(n), imp, QStringLiteral("10"));
    m.editValue(m.rowOf(linea), 4, QStringLiteral("10"));
    // Three attempts leave only two messages, so one of them is turned away in silence.
    EXPECT_EQ(rehusados,
        (QStringList { QStringLiteral("No puede escribir en esta fila"),
            QStringLiteral("Ingrese los importes por N° de tropa") }));
    // The heads of the line are still 8, and the caption row has gained no amount.
    EXPECT_EQ(linea->text(4), QStringLiteral("8"));
    EXPECT_EQ(cab->text(imp), QString());

    // Emptied: accepted, the line leaves the sum, the price keeps its text.
    m.editValue(m.rowOf(linea), imp, QString());
    EXPECT_EQ(linea->text(imp), QString());
    EXPECT_EQ(linea->text(pre), QStringLiteral("0,50"));
    // The note shows a formatted zero when no line has an amount, not an empty cell.
    EXPECT_EQ(n->text(imp), QStringLiteral("0,00"));
    EXPECT_DOUBLE_EQ(g.calcularSeleccion(), 0);
    // Emptying the amount does not untick the note, so it is still handed to the save.
    ASSERT_EQ(g.remitosTildados().size(), 1u);
    EXPECT_EQ(g.remitosTildados()[0].lineas[0].importe, 0); // an empty line stores 0
}

TEST_F(Liquidaciones, ALineWithoutHeadsOrKilosGetsNoPrice)
{
    // The price is the amount divided by kilos per head times heads; a zero in either would divide
    // by zero, so the result is empty instead of a number.
    EXPECT_FALSE(precioDeImporte(1000, 0, 8));
    EXPECT_FALSE(precioDeImporte(1000, 350, 0));
    // 1500 / (300 x 10) = 0,5. The inverse on the next line only multiplies, 1,2 x 300 x 10 =
    // 3600, and needs no empty result.
    EXPECT_DOUBLE_EQ(*precioDeImporte(1500, 300, 10), 0.5);
    EXPECT_DOUBLE_EQ(importeDePrecio(1.2, 300, 10), 3600);
}

TEST_F(Liquidaciones, TotalsOfEachKind)
{
    // Expenses are added to what a purchase costs (12000 + 2500) and taken off what a sale brings
    // in (12000 - 2500).
    EXPECT_DOUBLE_EQ(totalLiquidacion(TipoLiquidacion::Compra, 12000, 2500), 14500);
    EXPECT_DOUBLE_EQ(totalLiquidacion(TipoLiquidacion::Venta, 12000, 2500), 9500);
    // Expenses above the sale's value give a negative total, which is not cut off at zero.
    EXPECT_DOUBLE_EQ(totalLiquidacion(TipoLiquidacion::Venta, 1000, 2500), -1500);

    // Unticking leaves the note's last sum shown but takes it out of the selection.
    grid::GridModel m;
    GrillaLiquidacion g(m, TipoLiquidacion::Compra);
    grid::Record* n = cargarYTildar(g, m, compraDoble);
    m.editValue(m.rowOf(n->child(1)), GrillaLiquidacion::kItemImporte, QStringLiteral("1000"));
    // The dot groups thousands and the comma starts the decimals, so this is 1500.5 and the
    // selection becomes 1000 + 1500.5.
    m.editValue(m.rowOf(n->child(2)), GrillaLiquidacion::kItemImporte, QStringLiteral("1.500,5"));
    EXPECT_DOUBLE_EQ(g.calcularSeleccion(), 2500.5);
    m.toggleCheck(m.rowOf(n), GrillaLiquidacion::kItemSel);
    // The selection counts ticked notes only, so it must not be read off the sums shown in the
    // note rows.
    EXPECT_DOUBLE_EQ(g.calcularSeleccion(), 0);
    EXPECT_EQ(n->text(GrillaLiquidacion::kItemImporte), QStringLiteral("2.500,50"));
    EXPECT_EQ(g.tildados(), 0);
}

TEST_F(Liquidaciones, ExpenseChecksInOrder)
{
    // Expense 3 is already in the list, so offering it again is a duplicate even with a valid
    // amount.
    const std::vector<GastoLiquidacion> lista { { 3, QStringLiteral("Flete"), 100 } };
    EXPECT_EQ(comprobarGasto(lista, 3, 10).text(), QStringLiteral("El Gasto ya existe en la grilla"));
    // Id 0 means that no expense is chosen. The amount is valid here, so the message can only come
    // from the id.
    EXPECT_EQ(comprobarGasto(lista, 0, 10).text(), QStringLiteral("Seleccione un gasto"));
    EXPECT_EQ(comprobarGasto(lista, 4, std::nullopt).text(), QStringLiteral("Ingrese el importe"));
    // A typed 0 is answered like a missing amount, while the 0,75 below passes: the amount must be
    // above zero, not at least one.
    EXPECT_EQ(
        comprobarGasto(lista, 4, importeTipeado(QStringLiteral("0"))).text(), QStringLiteral("Ingrese el importe"));
    EXPECT_TRUE(comprobarGasto(lista, 4, importeTipeado(QStringLiteral("0,75"))).isOk());
}

TEST_F(Liquidaciones, NumberProposalNormalisationAndWarning)
{
    db::Connection& c = f.conn();
    // With no settlement of the kind on file, the proposal is prefix 0000 and number 1.
    EXPECT_EQ(Cargar_N_Rem(c, TipoLiquidacion::Compra), QStringLiteral("0000-00000001"));
    // That first proposal cannot be saved as it stands: the same call with prefix 0001 passes
    // below.
    EXPECT_EQ(
        comprobarGrabar(1, QStringLiteral("0000-00000001")).text(), QStringLiteral("Ingrese el numero de liquidación"));
    EXPECT_EQ(comprobarGrabar(0, QStringLiteral("0001-00000001")).text(),
        QStringLiteral("Antes de Grabar debe seleccionar algún remito, y valuar la hacienda contenida"));
    EXPECT_TRUE(comprobarGrabar(1, QStringLiteral("0001-00000001")).isOk());

    // The higher number is saved first and the lower one second, so the next proposal shows which
    // of the two it follows.
    ASSERT_TRUE(Guardar_Liquidacion(c,
        { TipoLiquidacion::Compra, QDate(2024, 3, 1), QStringLiteral("0009-00000500"), { { compraDoble, {} } },
            {} }).isOk());
    ASSERT_TRUE(Guardar_Liquidacion(c,
        { TipoLiquidacion::Compra, QDate(2024, 3, 2), QStringLiteral("0003-00000120"), { { compraSimple, {} } },
            {} }).isOk());
    // The most recently created one, not the highest.
    EXPECT_EQ(Cargar_N_Rem(c, TipoLiquidacion::Compra), QStringLiteral("0003-00000121"));
    // Each kind is numbered on its own, so the two purchases do not move the proposal for a sale.
    EXPECT_EQ(Cargar_N_Rem(c, TipoLiquidacion::Venta), QStringLiteral("0000-00000001"));

    // Underscores are the unfilled places of the input mask. They are dropped and each half is
    // filled with zeros on the left, to 4 and 8 digits: "7___" becomes 0007 and "42______" becomes
    // 00000042.
    EXPECT_EQ(normalizarNumeroLiquidacion(QStringLiteral("7___-42______")), QStringLiteral("0007-00000042"));
    EXPECT_EQ(normalizarNumeroLiquidacion(QStringLiteral("12__-345_____")), QStringLiteral("0012-00000345"));

    // The outcome carries the number and the date of the settlement that already uses it, so the
    // user can find it.
    const Outcome w = comprobarNumero(c, TipoLiquidacion::Compra, QStringLiteral("0003-00000120"));
    EXPECT_EQ(w.text(), QStringLiteral("Ya existe una liquidación con el numero 0003-00000120, con fecha 02/03/2024"));
    EXPECT_EQ(w.title(), QStringLiteral("Liquidación Existente"));
    // The same number is free for a sale, because the check looks only at settlements of the given
    // kind.
    EXPECT_TRUE(comprobarNumero(c, TipoLiquidacion::Venta, QStringLiteral("0003-00000120")).isOk());
}

TEST_F(Liquidaciones, SaveWritesTheSettlementItsLinesAndTheNotes)
{
    db::Connection& c = f.conn();
    grid::GridModel m;
    GrillaLiquidacion g(m, TipoLiquidacion::Compra);
    grid::Record* doble = cargarYTildar(g, m, compraDoble);
    grid::Record* simple = g.remito(compraSimple);
    // Both notes are ticked, since remitosTildados() hands over just the ticked ones.
    m.toggleCheck(m.rowOf(simple), GrillaLiquidacion::kItemSel);
    // Two identical lines, each its own amount.
    m.editValue(m.rowOf(doble->child(1)), GrillaLiquidacion::kItemImporte, QStringLiteral("1000"));
    m.editValue(m.rowOf(doble->child(2)), GrillaLiquidacion::kItemImporte, QStringLiteral("2000"));
    m.editValue(m.rowOf(simple->child(1)), GrillaLiquidacion::kItemPrecio, QStringLiteral("2,5")); // 7.000,00

    // The lines come from the grid as the user left it, and the expenses are added by hand with
    // their ids and descriptions.
    LiquidacionNueva l { TipoLiquidacion::Compra, QDate(2024, 3, 15), QStringLiteral("0001-00000001"),
        g.remitosTildados(), { { 7, QStringLiteral("Flete"), 1500 }, { 2, QStringLiteral("Comision"), 1000.25 } } };
    const Result<qint64> id = Guardar_Liquidacion(c, l);
    ASSERT_TRUE(id.isOk()) << id.outcome().error().description.toStdString();

    const db::Recordset liq
        = c.query(QStringLiteral("select Fecha, Numero, Importe, Compra, Venta from Liquidaciones where ID_Liq = ?"),
            { id.value() });
    ASSERT_EQ(liq.rowCount(), 1);
    EXPECT_EQ(liq.at(0, 0).toDate(), QDate(2024, 3, 15));
    EXPECT_EQ(liq.at(0, 1).toString(), QStringLiteral("0001-00000001"));
    // 3000 + 7000 of the two notes plus 1500 + 1000.25 of the expenses, as a purchase adds them.
    EXPECT_DOUBLE_EQ(liq.at(0, 2).toDouble(), 12500.25);
    // The flag is compared with zero, not with 1, so the check does not depend on how the database
    // stores true.
    EXPECT_NE(liq.at(0, 3).toInt(), 0);
    EXPECT_EQ(liq.at(0, 4).toInt(), 0);

    // Each row becomes expense/note/description/amount. A note's row has expense 0 and no
    // description, an expense's row has note 0, and the order by rowid shows that the notes are
    // written before the expenses.
    QStringList lineas;
    for (const db::Row& r : c.query(QStringLiteral("select Id_Gasto, Id_Rem, Descripcion, Importe from Detalle_liq "
                                                   "where ID_Liq = ? order by rowid"),
                                 { id.value() })
                                .rows())
        lineas << QStringLiteral("%1/%2/%3/%4")
                      .arg(r.at(0).toInt())
                      .arg(r.at(1).toInt())
                      .arg(r.at(2).toString())
                      .arg(r.at(3).toDouble());
    EXPECT_EQ(lineas,
        (QStringList { QStringLiteral("0/%1//3000").arg(compraDoble), QStringLiteral("0/%1//7000").arg(compraSimple),
            QStringLiteral("7/0/Flete/1500"), QStringLiteral("2/0/Comision/1000.25") }));

    // The save writes back to the note as well: it gets the settlement's id, which takes it off
    // the unsettled list, and the sum of its lines.
    EXPECT_EQ(num(QStringLiteral("select id_liq from Remitos_Carne where ID = ?"), { compraDoble }), id.value());
    EXPECT_DOUBLE_EQ(num(QStringLiteral("select Importe from Remitos_Carne where ID = ?"), { compraDoble }), 3000);
    // The two lines are alike in pen, lot, category, heads and kilos, so only Id_Prop separates
    // them. An update that matched them by content would give both the same amount.
    QList<double> importes;
    for (const db::Row& r :
        c.query(
             QStringLiteral("select Importe from Detalle_Rem_Carne where Id_Mov = ? order by Id_Prop"), { compraDoble })
            .rows())
        importes << r.at(0).toDouble();
    EXPECT_EQ(importes, (QList<double> { 1000, 2000 }));
    // The other notes are untouched.
    EXPECT_EQ(num(QStringLiteral("select id_liq from Remitos_Carne where ID = ?"), { venta }), 0);

    // A note settled meanwhile refuses a second settlement of it.
    const Result<qint64> otra = Guardar_Liquidacion(c, l);
    // Saving the same data again is refused, not failed: the rule is checked and no second
    // settlement is left behind.
    EXPECT_TRUE(otra.isRefused());
    EXPECT_EQ(num(QStringLiteral("select count(*) from Liquidaciones")), 1);
}

TEST_F(Liquidaciones, ASaleStoresANegativeTotalAndEmptyLinesAsZero)
{
    db::Connection& c = f.conn();
    grid::GridModel m;
    GrillaLiquidacion g(m, TipoLiquidacion::Venta);
    g.cargar(Cargar_Remitos_SL(c, TipoLiquidacion::Venta));
    grid::Record* n = g.remito(venta);
    EXPECT_EQ(n->child(0)->text(10), QString()); // no "corral" on the sale's header
    // The line's record carries the cattle detail id of the sale line it stands for.
    EXPECT_EQ(n->child(1)->value(GrillaLiquidacion::kItemIdDetHac).toLongLong(), f.ids().t101);
    m.toggleCheck(m.rowOf(n), GrillaLiquidacion::kItemSel);
    // Only the first of the two lines gets an amount; the other stays empty to show what the save
    // makes of it.
    m.editValue(m.rowOf(n->child(1)), GrillaLiquidacion::kItemImporte, QStringLiteral("1000"));
    const Result<qint64> id = Guardar_Liquidacion(c,
        { TipoLiquidacion::Venta, QDate(2024, 3, 15), QStringLiteral("0001-00000001"), g.remitosTildados(),
            { { 1, QStringLiteral("Flete"), 2500 } } });
    ASSERT_TRUE(id.isOk());
    // 1000 of cattle minus 2500 of freight gives -1500.
    EXPECT_DOUBLE_EQ(num(QStringLiteral("select Importe from Liquidaciones where ID_Liq = ?"), { id.value() }), -1500);
    EXPECT_NE(num(QStringLiteral("select Venta from Liquidaciones")), 0);
    EXPECT_EQ(num(QStringLiteral("select Compra from Liquidaciones")), 0);
    // The expense itself is stored as a positive amount; the sign appears only in the settlement's
    // total.
    EXPECT_DOUBLE_EQ(num(QStringLiteral("select Importe from Detalle_liq where Id_Gasto = 1")), 2500);
    EXPECT_DOUBLE_EQ(
        num(QStringLiteral("select sum(Importe) from Detalle_Rem_Carne where Id_Mov = ?"), { venta }), 1000);
    // In SQL a null never equals 0, so this count of 1 proves that the unvalued line was stored as
    // a real zero.
    EXPECT_EQ(
        num(QStringLiteral("select count(*) from Detalle_Rem_Carne where Id_Mov = ? and Importe = 0"), { venta }), 1);

    // A note without lines stores 0.
    const qint64 vacio = schema::insert(c, QStringLiteral("Remitos_Carne"),
        { { QStringLiteral("Egreso"), true }, { QStringLiteral("Remito"), QStringLiteral("0002-00000009") } });
    // The list must be loaded again, because the new note was inserted after the first load and
    // the settled sale has to drop out of it.
    g.cargar(Cargar_Remitos_SL(c, TipoLiquidacion::Venta));
    m.toggleCheck(m.rowOf(g.remito(vacio)), GrillaLiquidacion::kItemSel);
    const Result<qint64> sinLineas = Guardar_Liquidacion(
        c, { TipoLiquidacion::Venta, QDate(2024, 3, 15), QStringLiteral("0001-00000002"), g.remitosTildados(), {} });
    ASSERT_TRUE(sinLineas.isOk());
    EXPECT_EQ(num(QStringLiteral("select Importe from Detalle_liq where Id_Rem = ?"), { vacio }), 0);
    // Even with nothing to value, the note is marked with its settlement and will not be offered
    // again.
    EXPECT_EQ(num(QStringLiteral("select id_liq from Remitos_Carne where ID = ?"), { vacio }), sinLineas.value());
}

TEST_F(Liquidaciones, AFailureBeforeTheCommitLeavesNothing)
{
    db::Connection& c = f.conn();
    // The trigger lets the fixture's rows stand and makes any later update of a note fail. The
    // save has to update the notes, so it cannot get through.
    c.executeNative(QStringLiteral("CREATE TRIGGER falla BEFORE UPDATE ON Remitos_Carne "
                                   "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
    const Result<qint64> r = Guardar_Liquidacion(c,
        { TipoLiquidacion::Compra, QDate(2024, 3, 15), QStringLiteral("0001-00000001"),
            { { compraSimple, { { 1, 5 } } } }, { { 1, QStringLiteral("Flete"), 10 } } });
    // A database error is a failure, distinct from the refusal that a broken rule gives.
    ASSERT_TRUE(r.isFailed());
    // All three counts at zero show that the settlement, its detail rows and the marks on the
    // notes stand or fall as one.
    EXPECT_EQ(num(QStringLiteral("select count(*) from Liquidaciones")), 0);
    EXPECT_EQ(num(QStringLiteral("select count(*) from Detalle_liq")), 0);
    EXPECT_EQ(num(QStringLiteral("select count(*) from Remitos_Carne where id_liq <> 0")), 0);
}

TEST_F(Liquidaciones, DeleteReleasesTheNotesAndTheirAmounts)
{
    db::Connection& c = f.conn();
    // Finds the Id_Prop by which the save addresses a line. The smallest is enough, as the note
    // used here has a single line.
    const auto prop = [&](qint64 rem) {
        return c.scalar(QStringLiteral("select min(Id_Prop) from Detalle_Rem_Carne where Id_Mov = ?"), { rem }).toInt();
    };
    const LiquidacionNueva l { TipoLiquidacion::Compra, QDate(2024, 3, 15), QStringLiteral("0001-00000001"),
        { { compraSimple, { { prop(compraSimple), 4200 } } } }, { { 1, QStringLiteral("Flete"), 10 } } };
    const qint64 id = Guardar_Liquidacion(c, l).value();

    // A failing delete changes nothing.
    c.executeNative(QStringLiteral("CREATE TRIGGER falla BEFORE DELETE ON Liquidaciones "
                                   "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
    // The settlement's own row cannot be deleted, so the release of the note must be undone too:
    // its id and the 4200 of its line are still there.
    EXPECT_TRUE(Borrar_Liquidacion(c, id).isFailed());
    EXPECT_EQ(num(QStringLiteral("select id_liq from Remitos_Carne where ID = ?"), { compraSimple }), id);
    EXPECT_DOUBLE_EQ(
        num(QStringLiteral("select Importe from Detalle_Rem_Carne where Id_Mov = ?"), { compraSimple }), 4200);
    // Without dropping the trigger, the delete that follows would fail in the same way.
    c.executeNative(QStringLiteral("DROP TRIGGER falla"));

    ASSERT_TRUE(Borrar_Liquidacion(c, id).isOk());
    EXPECT_EQ(num(QStringLiteral("select count(*) from Liquidaciones")), 0);
    EXPECT_EQ(num(QStringLiteral("select count(*) from Detalle_liq")), 0);
    // Reads the note's link and its amount as one sum, which has to be 0 once the note is
    // released; the next check does the same for the line's amount.
    EXPECT_EQ(num(QStringLiteral("select id_liq + Importe from Remitos_Carne where ID = ?"), { compraSimple }), 0);
    EXPECT_EQ(num(QStringLiteral("select Importe from Detalle_Rem_Carne where Id_Mov = ?"), { compraSimple }), 0);
    // The released note returns to its old place in the list, after the other purchase.
    EXPECT_EQ(ids(TipoLiquidacion::Compra), (std::vector<qint64> { compraDoble, compraSimple }));

    // Settled again: the new amounts.
    LiquidacionNueva otra = l;
    otra.remitos[0].lineas[0].importe = 5000;
    ASSERT_TRUE(Guardar_Liquidacion(c, otra).isOk());
    EXPECT_DOUBLE_EQ(
        num(QStringLiteral("select Importe from Detalle_Rem_Carne where Id_Mov = ?"), { compraSimple }), 5000);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("select Importe from Remitos_Carne where ID = ?"), { compraSimple }), 5000);
}

} // namespace
