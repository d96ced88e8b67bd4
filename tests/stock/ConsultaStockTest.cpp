// The stock query: the all-vouchers view, one food's stock card and the deletion from them.
#include "stock/ConsultaStock.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::stock;
using Tipo = vf::stock::TipoComprobante;
using Feedlot = vf::test::SmallFeedlot;

namespace {

// Both ends of the range lie inside it: the purchase of 14/03 and the vouchers of 15/03 are
// listed, while those that SetUp dates 10/03 and 16/03 are not.
const QDate kDesde = Feedlot::kDia.addDays(-1); // 14/03/2024
const QDate kHasta = Feedlot::kDia; // 15/03/2024

// The small feedlot with Maiz vouchers around the range 14/03 to 15/03 and a mix made of Soja in
// the mixer: produced on 14/03 (600 kg), 250 kg of it loaded on 15/03. The day's readings load
// Maiz 335 + 230 on 15/03.
class Consulta : public ::testing::Test {
protected:
    // The voucher of 10/03 can reach a card of this range through the opening balance alone, and
    // the one of 16/03 not at all, so a boundary that moves by a day changes the expected figures.
    // The balances below are sums over these rows: one more Maiz voucher here shifts several tests
    // at once.
    void SetUp() override
    {
        const auto& i = f.ids();
        antes = f.addComprobante({ Tipo::Compra, "0001-00000001", kDesde.addDays(-4), { { i.maiz, 1000, 150 } } });
        compra = f.addComprobante({ Tipo::Compra, "0001-00000002", kDesde, { { i.maiz, 500.4, 150 } } });
        // The count has two lines, so it survives the loss of its Maiz line; the purchases and the
        // exit have a single line and go with it.
        recuento = f.addComprobante(
            { Tipo::Recuento, "1", kHasta, { { i.maiz, 200, 0 }, { i.silo, 50, 0 } }, false, "Recuento de marzo" });
        egreso = f.addComprobante({ Tipo::Egreso, "2", kHasta, { { i.maiz, 100, 0 } } });
        f.addComprobante({ Tipo::Compra, "0001-00000003", kHasta.addDays(1), { { i.maiz, 70, 150 } } });
        mezcla = f.addConcentrado(QStringLiteral("Mezcla Propia"), { { i.soja, 100 } }, 0, true);
        Feedlot::Lectura prod;
        prod.id = 2001;
        prod.turno = QStringLiteral("99");
        prod.receta = mezcla;
        prod.fecha = kDesde;
        prod.cargas = { { i.soja, 300, 300 }, { i.soja, 300, 300 } };
        f.addLectura(prod);
        // Puts the mix's own name into the stored trip, so that the name recorded with production
        // 2001 and the name of the mix agree.
        conn().execute(QStringLiteral("update lectura_viajes set des_receta = 'Mezcla Propia' where id = 2001"));
        // No fecha is set here: the trip falls on the feedlot's own day, 15/03, one day after the
        // production it draws from.
        Feedlot::Lectura uso;
        uso.id = 2002;
        uso.receta = f.ids().engorde;
        uso.turno = QStringLiteral("1");
        uso.cargas = { { mezcla, 250, 250 } };
        f.addLectura(uso);
    }
    db::Connection& conn() { return f.conn(); }
    // An alimento of 0 asks for the all-vouchers view. The check is an EXPECT because a gtest
    // ASSERT cannot be used in a function that returns a value; a failed load is reported and the
    // test goes on with an empty query.
    ConsultaStock cargar(qint64 alimento, bool consumos)
    {
        Result<ConsultaStock> r
            = Cargar_Consulta_Stock(conn(), { kDesde, kHasta, alimento, consumos }, Feedlot::opcionesStock(false));
        EXPECT_TRUE(r.isOk()) << r.outcome().text().toStdString();
        return r ? r.value() : ConsultaStock {};
    }
    // Reads one text column of the top-level rows through a pointer to member, in row order. The
    // child rows in hijos are left out, so tests look at those by index.
    static QStringList columna(const ConsultaStock& c, QString FilaStock::*campo)
    {
        QStringList out;
        for (const FilaStock& r : c.filas)
            out << r.*campo;
        return out;
    }
    int cuenta(const QString& sql, const QVariantList& p = {}) { return conn().scalar(sql, p).toInt(); }

    // Declared before the feedlot, so the scripted services exist before it is built and are
    // destroyed after it.
    test::ScriptedServicesScope svc;
    Feedlot f;
    qint64 antes = 0, compra = 0, recuento = 0, egreso = 0, mezcla = 0;
};

TEST_F(Consulta, CardListsBothDatesAndCountsOnlyWhatLiesBeforeInTheOpeningBalance)
{
    const ConsultaStock c = cargar(f.ids().maiz, true);
    ASSERT_TRUE(c.porAlimento);
    // The expected list stands in its own parentheses because the preprocessor would otherwise
    // split the macro's arguments at the commas inside the braces.
    EXPECT_EQ(columna(c, &FilaStock::tipo),
        (QStringList { "Saldo anterior a las fechas", "COMPRA", "RECUENTO", "RECUENTO", "CONSUMO", "CONSUMO" }));
    EXPECT_EQ(columna(c, &FilaStock::textoFecha),
        (QStringList { "", "14/03/2024", "15/03/2024", "15/03/2024", "15/03/2024", "15/03/2024" }));
    // 500.4 kg is shown as 500 and the balance adds what is shown; the exit reads RECUENTO.
    EXPECT_EQ(columna(c, &FilaStock::ingreso), (QStringList { "", "500", "200", "", "", "" }));
    EXPECT_EQ(columna(c, &FilaStock::egreso), (QStringList { "", "", "", "100", "335", "230" }));
    // The running balance: 1000 from 10/03, + 500 = 1500, + 200 = 1700, - 100 = 1600, - 335 =
    // 1265, - 230 = 1035.
    EXPECT_EQ(columna(c, &FilaStock::saldo), (QStringList { "1.000", "1.500", "1.700", "1.600", "1.265", "1.035" }));
    // The footers add the listed rows without the opening: 500 + 200 = 700 in, 100 + 335 + 230 =
    // 665 out. The balance footer does include it: 1000 + 700 - 665 = 1035.
    EXPECT_EQ(c.pieIngreso, QStringLiteral("700"));
    EXPECT_EQ(c.pieEgreso, QStringLiteral("665"));
    EXPECT_EQ(c.pieSaldo, QStringLiteral("1.035"));
    // The amount comes from the exact kilos, not the rounded ones on show: 500.4 x 150 = 75060,
    // where 500 x 150 would give 75000.
    EXPECT_EQ(c.filas[1].importe, QStringLiteral("75.060,00"));
    EXPECT_EQ(c.filas[1].numero, QStringLiteral("0001-00000002"));
    EXPECT_EQ(c.filas[1].descripcion, QStringLiteral("Maiz"));
    EXPECT_EQ(c.filas[1].id, compra);
}

// The consumption flag governs the opening row as well as the loads. Without it the Maiz balance
// starts from nothing: 500 + 200 - 100 = 600. A mix's production is an entry, not a consumption,
// and so stays in both cases.
TEST_F(Consulta, WithoutConsumptionNoOpeningNorLoadsButAMixStillCountsItsProduction)
{
    const ConsultaStock maiz = cargar(f.ids().maiz, false);
    EXPECT_EQ(columna(maiz, &FilaStock::tipo), (QStringList { "COMPRA", "RECUENTO", "RECUENTO" }));
    EXPECT_EQ(maiz.pieSaldo, QStringLiteral("600"));

    const ConsultaStock m = cargar(mezcla, false);
    EXPECT_TRUE(m.tipo.mezcla);
    ASSERT_EQ(columna(m, &FilaStock::tipo), QStringList { "MEZCLA" });
    EXPECT_EQ(m.filas[0].ingreso, QStringLiteral("600"));
    EXPECT_EQ(m.filas[0].descripcion, QStringLiteral("Mezcla Propia"));
    // For a production row the id is that of the trip in lectura_viajes, not of a voucher, so it
    // must not be used to look up Movimientos_stock.
    EXPECT_EQ(m.filas[0].id, 2001);
    // The two loads of 300 kg that make up the 600 hang below the production as its composition.
    // In such a child textoFecha holds the hour of the load, and the balance stays empty because
    // the parent has already counted the kilos.
    ASSERT_EQ(m.filas[0].hijos.size(), 2u);
    EXPECT_EQ(m.filas[0].hijos[0].tipo, QStringLiteral("COMPOSICION"));
    EXPECT_EQ(m.filas[0].hijos[0].textoFecha, QStringLiteral("07:00"));
    EXPECT_EQ(m.filas[0].hijos[0].descripcion, QStringLiteral("Soja"));
    EXPECT_EQ(m.filas[0].hijos[0].saldo, QString());
    EXPECT_EQ(m.pieSaldo, QStringLiteral("600"));

    // With consumption the mix gets its opening row, 0 because nothing of it was made before
    // 14/03, and the load of 15/03 as an exit: 0 + 600 - 250 = 350.
    const ConsultaStock conConsumo = cargar(mezcla, true);
    EXPECT_EQ(
        columna(conConsumo, &FilaStock::tipo), (QStringList { "Saldo anterior a las fechas", "MEZCLA", "CONSUMO" }));
    EXPECT_EQ(columna(conConsumo, &FilaStock::saldo), (QStringList { "0", "600", "350" }));
}

TEST_F(Consulta, ALeftoverOrAnEmptyRangeShowsOnlyItsOpeningRow)
{
    const qint64 sobrante = f.addAlimento({ QStringLiteral("Sobrante Corral 1"), 0.5, 0 });
    // Turns the new food into a leftover by its flags in the table: neither a plain food nor a
    // concentrate.
    conn().execute(
        QStringLiteral("update alimentos set alimento = 0, concentrado = 0, sobrante = -1 where id = ?"), { sobrante });
    f.addComprobante({ Tipo::Recuento, "3", kDesde.addDays(-2), { { sobrante, 40, 0 } } });
    const ConsultaStock s = cargar(sobrante, true);
    // The 40 kg counted on 12/03 lie before the range, yet a leftover's opening row and footer
    // stay at 0 and no other row follows.
    ASSERT_EQ(s.filas.size(), 1u);
    EXPECT_EQ(s.filas[0].clase, ClaseFila::SaldoAnterior);
    EXPECT_EQ(s.filas[0].saldo, QStringLiteral("0"));
    EXPECT_EQ(s.pieSaldo, QStringLiteral("0"));

    // Soja before the range: 500 kg bought, 600 loaded in the mixer on 14/03 is inside it.
    f.addComprobante({ Tipo::Compra, "0001-00000009", kDesde.addDays(-3), { { f.ids().soja, 500, 300 } } });
    // Called directly because cargar is tied to the range 14/03 to 15/03, and this case needs one
    // without movements, 20/03 to 21/03.
    const Result<ConsultaStock> vacio = Cargar_Consulta_Stock(
        conn(), { kHasta.addDays(5), kHasta.addDays(6), f.ids().soja, true }, Feedlot::opcionesStock(false));
    ASSERT_TRUE(vacio.isOk());
    // Both movements of Soja precede this range and meet in the opening: 500 bought - 600 loaded
    // for the mix = -100. A negative balance is shown as it is, and the footers of the empty
    // columns read 0 rather than blank.
    ASSERT_EQ(vacio->filas.size(), 1u);
    EXPECT_EQ(vacio->pieIngreso, QStringLiteral("0"));
    EXPECT_EQ(vacio->pieEgreso, QStringLiteral("0"));
    EXPECT_EQ(vacio->pieSaldo, QStringLiteral("-100"));
}

// This view is built from vouchers alone: although consumption is asked for, neither the trips nor
// the production of the mix appear, and there is no opening row. The exit is again labelled
// RECUENTO, so its type text does not tell it from a count; the filled kilos column does.
TEST_F(Consulta, AllVouchersViewHasOneParentPerVoucherWithItsLines)
{
    const ConsultaStock c = cargar(0, true);
    ASSERT_FALSE(c.porAlimento);
    EXPECT_EQ(columna(c, &FilaStock::tipo), (QStringList { "COMPRA", "RECUENTO", "RECUENTO" }));
    const FilaStock& r = c.filas[1];
    EXPECT_EQ(r.clase, ClaseFila::Comprobante);
    EXPECT_EQ(r.id, recuento);
    EXPECT_EQ(r.descripcion, QStringLiteral("Recuento de marzo"));
    EXPECT_EQ(r.ingreso, QStringLiteral("250,00 Kg")) << "a stored total that is no number shows as stored";
    EXPECT_EQ(r.egreso, QString());
    ASSERT_EQ(r.hijos.size(), 2u);
    EXPECT_EQ(r.hijos[0].tipo, QString());
    EXPECT_EQ(r.hijos[0].descripcion, QStringLiteral("Maiz"));
    // A line's kilos are formatted by the query, without decimals or unit, unlike the parent's
    // stored total of 200 + 50 kg.
    EXPECT_EQ(r.hijos[0].ingreso, QStringLiteral("200"));
    EXPECT_EQ(r.hijos[1].descripcion, QStringLiteral("Silo"));
    EXPECT_EQ(c.filas[2].egreso, QStringLiteral("100,00 Kg"));
    EXPECT_EQ(c.filas[2].hijos[0].egreso, QStringLiteral("100"));
}

// Row 3 is labelled RECUENTO but has its kilos in the exit column, so it must open the exit screen
// with the key merma. The refusal comes back in the outcome; nothing is shown from here.
TEST_F(Consulta, OpeningARowPicksTheScreenByItsKilosOrRefuses)
{
    const ConsultaStock c = cargar(f.ids().maiz, true);
    const AperturaComprobante in = Abrir_Comprobante(c.filas[1]);
    EXPECT_TRUE(in.outcome.isOk());
    EXPECT_TRUE(in.ingreso);
    EXPECT_EQ(in.id, compra);
    EXPECT_EQ(in.clave, QStringLiteral("compra"));
    const AperturaComprobante out = Abrir_Comprobante(c.filas[3]);
    EXPECT_FALSE(out.ingreso);
    EXPECT_EQ(out.id, egreso);
    EXPECT_EQ(out.clave, QStringLiteral("merma"));
    // Row 0 is the opening balance and row 4 the first load: neither has a voucher that could be
    // opened.
    for (int i : { 0, 4 }) {
        const AperturaComprobante no = Abrir_Comprobante(c.filas[size_t(i)]);
        EXPECT_TRUE(no.outcome.isRefused());
        EXPECT_EQ(
            no.outcome.text(), QStringLiteral("No puede modificar un consumo o el ''Saldo anterior a las fechas''"));
    }
    // The production of a mix and the loads below it come from a trip, so both levels are refused
    // too.
    const ConsultaStock m = cargar(mezcla, false);
    EXPECT_TRUE(Abrir_Comprobante(m.filas[0]).outcome.isRefused());
    EXPECT_TRUE(Abrir_Comprobante(m.filas[0].hijos[0]).outcome.isRefused());
}

TEST_F(Consulta, DeletingTheLastLineDeletesTheVoucherAndItsLayers)
{
    // With the layers on and Maiz in stock, a purchase leaves a layer.
    const qint64 capa
        = f.addComprobante({ Tipo::Compra, "0001-00000010", kDesde, { { f.ids().maiz, 300, 200 } }, true });
    ASSERT_EQ(cuenta(QStringLiteral("select count(*) from stock_compra where id_compra = ?"), { capa }), 1);
    const ConsultaStock c = cargar(0, false);
    // The pointer refers into c, which has to outlive the deletion; the loop takes the rows by
    // reference, since the address of a copy's child would dangle after its round.
    const FilaStock* linea = nullptr;
    for (const FilaStock& v : c.filas)
        if (v.id == capa)
            linea = &v.hijos[0];
    ASSERT_NE(linea, nullptr);
    const ResultadoBorrado r = Eliminar_Filas_Stock(conn(), { linea });
    ASSERT_TRUE(r.outcome.isOk()) << r.outcome.text().toStdString();
    EXPECT_EQ(r.borrados, 1);
    // The line was the voucher's last one, so the heading, the detail and the layer must all be
    // gone, while borrados counts the one selected row.
    EXPECT_EQ(cuenta(QStringLiteral("select count(*) from Movimientos_stock where id = ?"), { capa }), 0);
    EXPECT_EQ(cuenta(QStringLiteral("select count(*) from detalle_Movimiento_stock where id = ?"), { capa }), 0);
    EXPECT_EQ(cuenta(QStringLiteral("select count(*) from stock_compra where id_compra = ?"), { capa }), 0);
}

TEST_F(Consulta, ARemovedPurchaseLineTakesItsLayerAndIsNoConsumptionOfTheOthers)
{
    const auto& i = f.ids();
    const qint64 a = f.addComprobante({ Tipo::Compra, "0001-00000011", kHasta, { { i.maiz, 300, 200 } }, true });
    const qint64 b = f.addComprobante(
        { Tipo::Compra, "0001-00000012", kHasta, { { i.maiz, 400, 210 }, { i.silo, 10, 40 } }, true });
    const auto stk = [&](qint64 id) {
        return conn()
            .scalar(QStringLiteral("select STK_FECHA from stock_compra where id_compra = ?"), { id })
            .toDouble();
    };
    // Read after both purchases are saved, so the stock figure kept with layer a already contains
    // the 400 kg of b.
    const double antesA = stk(a);
    // The detail line is addressed by its rowid together with the voucher's id; the food alone
    // would not tell two equal lines apart.
    const qint64 linea = conn()
                             .scalar(QStringLiteral("select rowid from detalle_Movimiento_stock where id = ? and "
                                                    "id_alim = ?"),
                                 { b, i.maiz })
                             .toInt();
    ASSERT_TRUE(Eliminar_Linea_Comprobante(conn(), b, linea).isOk());
    EXPECT_EQ(
        cuenta(QStringLiteral("select count(*) from stock_compra where id_compra = ? and id_alim = ?"), { b, i.maiz }),
        0);
    // The 400 kg leave the figure of the remaining layer as well. If they stayed, they could look
    // like kilos consumed since, and the reconciliation below would take them from the first
    // layer.
    EXPECT_DOUBLE_EQ(stk(a), antesA - 400);
    // The reconciliation finds no consumption: the first layer stays whole.
    StockRequest r;
    r.idAlimento = i.maiz;
    Comprobar_Stock(conn(), r, Feedlot::opcionesStock(true));
    EXPECT_EQ(cuenta(QStringLiteral("select count(*) from stock_compra where id_compra = ?"), { a }), 1);
    // The line left rewrites the voucher's totals.
    EXPECT_EQ(conn().scalar(QStringLiteral("select totkg from Movimientos_stock where id = ?"), { b }).toString(),
        QStringLiteral("10"));
    // The Silo line is what is left: 10 kg x 40 = 400. The rewritten totals are bare numbers
    // without unit or currency sign.
    EXPECT_EQ(conn().scalar(QStringLiteral("select totpre from Movimientos_stock where id = ?"), { b }).toString(),
        QStringLiteral("400"));
}

TEST_F(Consulta, OfTwoEqualLinesOnlyTheSelectedOneGoes)
{
    const qint64 v
        = f.addComprobante({ Tipo::Recuento, "4", kDesde, { { f.ids().maiz, 100, 2.5 }, { f.ids().maiz, 100, 2.5 } } });
    const ConsultaStock c = cargar(f.ids().maiz, false);
    std::vector<const FilaStock*> una;
    // Both lines appear on the card with the same voucher id, food, kilos and price; the empty()
    // test keeps the first and leaves its twin unselected.
    for (const FilaStock& r : c.filas)
        if (r.id == v && una.empty())
            una.push_back(&r);
    ASSERT_EQ(una.size(), 1u);
    ASSERT_TRUE(Eliminar_Filas_Stock(conn(), una).outcome.isOk());
    EXPECT_EQ(cuenta(QStringLiteral("select count(*) from detalle_Movimiento_stock where id = ?"), { v }), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("select totkg from Movimientos_stock where id = ?"), { v }).toString(),
        QStringLiteral("100"));
    // One line of 100 kg at 2.5 remains, hence 250. A deletion that matched by values would have
    // taken both lines and the voucher.
    EXPECT_EQ(conn().scalar(QStringLiteral("select totpre from Movimientos_stock where id = ?"), { v }).toString(),
        QStringLiteral("250"));
}

// Refusals do not stop the deletion: the outcome is still Ok, and rechazos holds one entry per
// refused row in the order of selection.
TEST_F(Consulta, RefusedRowsAreToldWhileTheOtherSelectedRowsGo)
{
    const ConsultaStock c = cargar(f.ids().maiz, true);
    std::vector<const FilaStock*> todas;
    for (const FilaStock& r : c.filas)
        todas.push_back(&r);
    const ConsultaStock m = cargar(mezcla, false);
    todas.push_back(&m.filas[0]);
    const ResultadoBorrado r = Eliminar_Filas_Stock(conn(), todas);
    ASSERT_TRUE(r.outcome.isOk()) << r.outcome.text().toStdString();
    // The purchase, the Maiz line of the count and the exit.
    EXPECT_EQ(r.borrados, 3);
    ASSERT_EQ(r.rechazos.size(), 4u); // the opening row, two loads, the production
    EXPECT_EQ(
        r.rechazos[0].text(), QStringLiteral("No puede eliminar un consumo o el ''Saldo anterior a las fechas''"));
    EXPECT_EQ(r.rechazos[0].icon(), MsgIcon::Exclamation);
    EXPECT_TRUE(r.rechazos[3].text().contains(QStringLiteral("mezcla")));
    EXPECT_EQ(
        cuenta(QStringLiteral("select count(*) from Movimientos_stock where id in (?, ?)"), { compra, egreso }), 0);
    // The count keeps its Silo line; the mix's trip is untouched.
    EXPECT_EQ(cuenta(QStringLiteral("select count(*) from detalle_Movimiento_stock where id = ?"), { recuento }), 1);
    EXPECT_EQ(cuenta(QStringLiteral("select count(*) from lectura_viajes where id = 2001")), 1);
}

TEST_F(Consulta, AFailedStatementLeavesEveryRowInPlace)
{
    const ConsultaStock c = cargar(0, false);
    // In SQLite, raise(abort) undoes the failing statement but keeps the earlier changes of an
    // open transaction. The rows deleted before it therefore come back only if the code under test
    // rolls back itself.
    conn().executeNative(QStringLiteral("create trigger no_borrar before delete on Movimientos_stock "
                                        "begin select raise(abort, 'bloqueado'); end"));
    // The count's lines first (they go), then the exit voucher, whose delete fails.
    std::vector<const FilaStock*> filas { &c.filas[1].hijos[0], &c.filas[2] };
    // The first row removes a detail line and leaves the count's heading, since Silo remains, so
    // the trigger does not fire. The second row has to delete a heading and fails.
    const ResultadoBorrado r = Eliminar_Filas_Stock(conn(), filas);
    EXPECT_TRUE(r.outcome.isFailed());
    // Nothing counts as deleted after a failure, even though the first row had already gone
    // through; its line is back, and no transaction is left open on the connection.
    EXPECT_EQ(r.borrados, 0);
    EXPECT_EQ(cuenta(QStringLiteral("select count(*) from detalle_Movimiento_stock where id = ?"), { recuento }), 2);
    EXPECT_EQ(cuenta(QStringLiteral("select count(*) from Movimientos_stock where id = ?"), { egreso }), 1);
    EXPECT_FALSE(conn().inTransaction());
}

} // namespace
