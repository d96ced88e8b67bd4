// The save of the sale and death notes: the herd reduction of each line inside the one
// transaction, the sale's checks and destination, the death note's amount; and the pen recount
// inside every cattle note save's transaction.
#include "cattle/GrabarEgreso.h"
#include "cattle/CambioCorral.h"
#include "cattle/GrabarIngreso.h"
#include "cattle/ReducirTropa.h"
#include "cattle/StockCorral.h"

#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vf;
using namespace vf::cattle;

namespace {

// Runs the sale and death saves against a small feedlot database, then reads notes, lines and
// batches back to see what was stored. SetUp puts a purchased batch of 10 heads into pen 4; linea
// copies a batch from a pen's stock and sets the heads that leave, and grabarEgreso receives the
// result. linea does not compare those heads with the stock, so a line may ask for too many and
// the refusal is left to the save. Later tests put intake, sale, death and pen change through a
// failing and then a working recount, and check a sale's destination without a database.
class Egreso : public ::testing::Test {
protected:
    void SetUp() override
    {
        idIngreso = f.addRemitoCompra({ QStringLiteral("0001-00000010"), QDate(2024, 3, 1), f.ids().haciendaSur,
            { { QStringLiteral("4"), QStringLiteral("T-400"), f.ids().ternero, 10, 312.4 } } });
        t400 = conn().scalar(QStringLiteral("select ID_det from detalle_rodeos where N_tropa = 'T-400'")).toInt();
    }
    db::Connection& conn() { return f.conn(); }
    // A pending line of `cabezas` heads of the batch as the pen's grid loads it.
    EgresoPendiente linea(const QString& pen, qint64 idDet, qint64 cabezas, double importe = 0)
    {
        for (const FilaStock& x : Cargar_detalle_corral(conn(), pen))
            if (x.idDet == idDet) {
                EgresoPendiente p { x, pen };
                p.fila.cabezas = cabezas;
                // The kilos have to follow the heads just set: 7 heads of T-400 give 7 x 312.4 =
                // 2186.8, not the batch's 3124.
                p.fila.kgTot = double(cabezas) * x.kgCab;
                p.importe = importe;
                return p;
            }
        // A fatal GoogleTest assertion cannot be used in a function that returns a value, so the
        // failure is recorded and the test goes on with an empty line.
        ADD_FAILURE() << "no batch " << idDet;
        return {};
    }
    std::optional<std::pair<qint64, double>> lote(qint64 idDet)
    {
        const db::Recordset rs
            = conn().query(QStringLiteral("select cabezas, Kg_Tot from detalle_rodeos where ID_det = ?"), { idDet });
        // An empty result means the row is gone, which the tests must tell apart from a batch left
        // with no heads.
        if (rs.isEmpty())
            return std::nullopt;
        return std::make_pair(rs.row(0)[0].toInt(), rs.row(0)[1].toDouble());
    }
    qint64 count(const QString& sql) { return conn().scalar(sql).toInt(); }
    RemitoCarne venta()
    {
        RemitoCarne r;
        r.fecIng = QDate(2024, 3, 14);
        r.idProv = f.ids().frigorifico;
        r.desProv = QStringLiteral("FRIGORIFICO RAFAELA S.A.");
        r.cuit = QStringLiteral("30-70000000-1");
        r.prov = f.ids().santaFe;
        r.loc = f.ids().rafaela;
        r.dta = QStringLiteral("D-1");
        r.fecDta = QDate(2024, 3, 13);
        r.nGuia = QStringLiteral("G-1");
        r.remito = QStringLiteral("0001-00000001");
        // The false says the buyer is not an activity, so the CUIT set above and the given
        // destination are kept; for an activity both would be replaced.
        ponerDestino(r, false, { QStringLiteral("Directa"), true, false, true, true, false });
        // Columns a sale does not fill stay at their defaults.
        r.origen = QStringLiteral("x");
        r.transporte = QStringLiteral("x");
        r.importe = 5;
        return r;
    }
    test::SmallFeedlot f;
    qint64 idIngreso = 0;
    qint64 t400 = 0;
};

// Walks one batch down: 10 heads less 7 leaves 3, less 3 deletes the row, and a further call finds
// nothing and is refused.
TEST_F(Egreso, TheReductionLeavesTheRestOrDeletesTheBatch)
{
    const Result<TropaReducida> parte = reducirTropa(conn(), t400, 7);
    ASSERT_TRUE(parte.isOk());
    EXPECT_EQ(parte->idDet, t400);
    EXPECT_EQ(parte->idIngreso, idIngreso);
    // The reduction alone leaves 937 kilos although 3 x 312.4 is 937.2. The sale test expects
    // 937.2 for the same heads because the save recounts, so the two figures must not be made
    // equal.
    EXPECT_EQ(lote(t400), std::make_pair(qint64(3), 937.0));
    // The rest, then a batch that is gone.
    ASSERT_TRUE(reducirTropa(conn(), t400, 3).isOk());
    EXPECT_FALSE(lote(t400).has_value());
    const Result<TropaReducida> ida = reducirTropa(conn(), t400, 1);
    EXPECT_TRUE(ida.isRefused());
    EXPECT_EQ(ida.outcome().text(), QString::fromLatin1(kMsgDetalleNoEncontrado));
    EXPECT_EQ(ida.outcome().title(), QStringLiteral("Guardar detalle hacienda"));
    // More heads than the batch holds: refused, the batch untouched.
    EXPECT_TRUE(reducirTropa(conn(), f.ids().t103, 51).isRefused());
    EXPECT_EQ(lote(f.ids().t103), std::make_pair(qint64(50), 15000.0));
}

// One line takes part of a batch and the other empties its batch, so both results of the reduction
// appear under one note. The lines are stored in the order of the list, which the indexes below
// depend on.
TEST_F(Egreso, ASaleFromTwoPensIsOneNoteWithALinePerPendingLine)
{
    const Result<qint64> id = grabarEgreso(conn(), TipoRemito::Venta, venta(),
        { linea(QStringLiteral("4"), t400, 7), linea(QStringLiteral("2"), f.ids().t103, 50) });
    ASSERT_TRUE(id.isOk()) << id.outcome().text().toStdString();
    const auto r = leerRemito(conn(), id.value());
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(esDeTipo(r->flags, TipoRemito::Venta));
    EXPECT_FALSE(r->flags.muerte);
    EXPECT_EQ(r->remito, QStringLiteral("0001-00000001"));
    EXPECT_EQ(r->idProv, f.ids().frigorifico);
    EXPECT_EQ(r->cuit, QStringLiteral("30-70000000-1"));
    EXPECT_EQ(r->destino, QStringLiteral("Directa"));
    EXPECT_TRUE(r->consumo);
    EXPECT_TRUE(r->frigo);
    EXPECT_FALSE(r->super);
    EXPECT_EQ(r->fecDta, QDate(2024, 3, 13));
    // venta() gives origen, transporte and importe a value, so the empty texts and the 0 show that
    // the save drops them.
    EXPECT_TRUE(r->origen.isEmpty());
    EXPECT_TRUE(r->transporte.isEmpty());
    EXPECT_DOUBLE_EQ(r->importe, 0);

    const auto lineas = leerLineas(conn(), id.value());
    ASSERT_EQ(lineas.size(), 2u);
    EXPECT_EQ(lineas[0].idCor, QStringLiteral("4"));
    EXPECT_EQ(lineas[0].cabezas, 7);
    EXPECT_NEAR(lineas[0].kgTot, 2186.8, 1e-9);
    EXPECT_EQ(lineas[0].motivo, QStringLiteral("Venta"));
    EXPECT_EQ(lineas[0].idDetHac, t400);
    EXPECT_EQ(lineas[0].idIng, idIngreso);
    EXPECT_EQ(lineas[1].idCor, QStringLiteral("2"));
    EXPECT_EQ(lineas[1].nTropa, QStringLiteral("T-103"));
    // The whole batch went: deleted, its line keeps it.
    EXPECT_EQ(lineas[1].idDetHac, f.ids().t103);
    EXPECT_FALSE(lote(f.ids().t103).has_value());
    EXPECT_EQ(lote(t400), std::make_pair(qint64(3), 937.2)); // 3 x 312,4: recounted by the save
}

// Both lines are built while the batch holds 10 heads, but each reduction works on what the one
// before it left: 10 less 4 is 6, and 6 less 6 deletes the row.
TEST_F(Egreso, TwoLinesOfOneBatchReduceItTwice)
{
    const Result<qint64> id = grabarEgreso(conn(), TipoRemito::Venta, venta(),
        { linea(QStringLiteral("4"), t400, 4), linea(QStringLiteral("4"), t400, 6) });
    ASSERT_TRUE(id.isOk());
    EXPECT_FALSE(lote(t400).has_value());
    const auto lineas = leerLineas(conn(), id.value());
    ASSERT_EQ(lineas.size(), 2u);
    // The line that emptied the batch still records the batch and its intake note. reducirTropa
    // hands back both numbers, since the deleted row can no longer be asked.
    EXPECT_EQ(lineas[1].idDetHac, t400);
    EXPECT_EQ(lineas[1].idIng, idIngreso);
}

TEST_F(Egreso, ALineWhoseBatchIsGoneOrShortFailsTheWholeSave)
{
    const qint64 notas = count(QStringLiteral("select count(*) from Remitos_Carne"));
    // The first line takes the batch whole; the later one names it again.
    const Result<qint64> ida = grabarEgreso(conn(), TipoRemito::Venta, venta(),
        { linea(QStringLiteral("2"), f.ids().t103, 50), linea(QStringLiteral("4"), t400, 2),
            linea(QStringLiteral("2"), f.ids().t103, 1) });
    // The refusal comes at the third line, after two reductions have gone through, so the rollback
    // has to return 50 heads to T-103 and 2 to T-400.
    EXPECT_TRUE(ida.isRefused());
    EXPECT_EQ(ida.outcome().text(), QString::fromLatin1(kMsgDetalleNoEncontrado));
    // Another computer sold part of the batch after the line was taken.
    const EgresoPendiente todo = linea(QStringLiteral("4"), t400, 10);
    // The line asks for 10 heads and 8 remain when it is saved, so the save has to look at the
    // stored batch and not at the copy in the line.
    ASSERT_TRUE(reducirTropa(conn(), t400, 2).isOk());
    const Result<qint64> corta = grabarEgreso(conn(), TipoRemito::Venta, venta(), { todo });
    EXPECT_TRUE(corta.isRefused());
    EXPECT_EQ(corta.outcome().icon(), MsgIcon::Critical);

    EXPECT_EQ(count(QStringLiteral("select count(*) from Remitos_Carne")), notas);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Detalle_Rem_Carne where Motivo = 'Venta'")), 0);
    EXPECT_EQ(lote(f.ids().t103), std::make_pair(qint64(50), 15000.0));
    // 10 heads less the 2 taken directly. Had the first refused save kept its reduction, 6 would
    // be left.
    EXPECT_EQ(lote(t400)->first, 8);
}

// The header arrives with an amount of 3, a number and a destination. The stored note has 1500 +
// 250.5 = 1750.5 and the other two empty, so none of the three is taken from the caller.
TEST_F(Egreso, TheDeathNotesAmountIsTheSumOfItsValuations)
{
    RemitoCarne r;
    r.fecIng = QDate(2024, 3, 14);
    r.remito = QStringLiteral("0001-00000009");
    r.destino = QStringLiteral("Campo");
    r.importe = 3;
    EgresoPendiente a = linea(QStringLiteral("1"), f.ids().t101, 2, 1500);
    a.motivoMuerte = QStringLiteral("Neumonia");
    const Result<qint64> id
        = grabarEgreso(conn(), TipoRemito::Muerte, r, { a, linea(QStringLiteral("3"), f.ids().t104, 1, 250.5) });
    ASSERT_TRUE(id.isOk());
    const auto nota = leerRemito(conn(), id.value());
    EXPECT_TRUE(esDeTipo(nota->flags, TipoRemito::Muerte));
    EXPECT_DOUBLE_EQ(nota->importe, 1750.5);
    EXPECT_TRUE(nota->remito.isEmpty());
    EXPECT_TRUE(nota->destino.isEmpty());
    const auto lineas = leerLineas(conn(), id.value());
    ASSERT_EQ(lineas.size(), 2u);
    EXPECT_EQ(lineas[0].motivo, QStringLiteral("Muerte"));
    EXPECT_EQ(lineas[0].motivoMuerte, QStringLiteral("Neumonia"));
    EXPECT_DOUBLE_EQ(lineas[0].importe, 1500);
    // 2 heads x 350 kilos. The batch held 60 heads, and the 58 left weigh 58 x 350 = 20300, as
    // checked below.
    EXPECT_DOUBLE_EQ(lineas[0].kgTot, 700);
    EXPECT_TRUE(lineas[1].motivoMuerte.isEmpty());
    EXPECT_EQ(lineas[1].hotelero, QStringLiteral("ESTANCIA LA ÑATA"));
    EXPECT_EQ(lineas[1].idHot, f.ids().laNata);
    EXPECT_EQ(lote(f.ids().t101), std::make_pair(qint64(58), 20300.0));
}

// A note without lines is refused as the sale's checks refuse it, and nothing is stored.
TEST_F(Egreso, ANoteWithoutLinesIsRefused)
{
    // With a number and a party given, the missing lines are the sole reason for the sale's
    // refusal, so the two texts can be compared.
    EXPECT_EQ(comprobarGrabarMuerte({}).text(),
        comprobarGrabarEgreso(
            RemitoAGrabar { .numero = QStringLiteral("0001-00000009"), .conContraparte = true, .lineas = 0 })
            .text());
    EXPECT_TRUE(comprobarGrabarMuerte({ linea(QStringLiteral("1"), f.ids().t101, 1, 10) }).isOk());
    const qint64 notas = count(QStringLiteral("select count(*) from Remitos_Carne"));
    // The save itself refuses an empty list, even when no check was called first. The header has
    // neither number nor party, yet the answer is about the lines.
    for (TipoRemito tipo : { TipoRemito::Muerte, TipoRemito::Venta }) {
        RemitoCarne r;
        r.fecIng = QDate(2024, 3, 14);
        const Result<qint64> id = grabarEgreso(conn(), tipo, r, {});
        EXPECT_TRUE(id.outcome().isRefused());
        EXPECT_TRUE(id.outcome().text().startsWith(QStringLiteral("El remito no tiene egresos")));
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from Remitos_Carne")), notas);
}

// Intake, sale, death and pen change: the pens show the save's heads as soon as it returns, and a
// recount that fails takes the whole note back with it (so no committed note waits for a recount).
TEST_F(Egreso, EveryNoteSaveRecountsThePensInItsOwnTransaction)
{
    const auto ingreso = [&] {
        RemitoCarne r;
        r.fecIng = QDate(2024, 3, 14);
        r.remito = QStringLiteral("0001-00000011");
        r.idProv = f.ids().haciendaSur;
        LineaRemito l;
        l.idCat = f.ids().ternero;
        l.idCor = QStringLiteral("4");
        l.cabezas = 6;
        l.kgCab = 200;
        l.kgTot = 1200;
        l.nTropa = QStringLiteral("T-401");
        l.hotelero = QStringLiteral("Propio");
        return grabarIngreso(conn(), r, { l }).outcome();
    };
    const auto cambio = [&] {
        EgresoPendiente p = linea(QStringLiteral("4"), t400, 2);
        p.idCatAnt = p.fila.idCat;
        p.idCorralNuevo = QStringLiteral("3");
        p.corralNuevo = QStringLiteral("Corral 3");
        return grabarCambioCorral(conn(), QDate(2024, 3, 14), { p }, QStringLiteral("Sosa, Marta")).outcome();
    };
    // Held as functions because each save runs twice, first to fail and then to succeed. The lines
    // are built inside the call, so the second run reads the stock as the rollback left it. The 10
    // heads of T-400 cover the successful runs: 3 sold, 1 dead and 2 moved.
    const std::pair<const char*, std::function<Outcome()>> grabaciones[] = {
        { "ingreso", ingreso },
        { "venta",
            [&] {
                return grabarEgreso(conn(), TipoRemito::Venta, venta(), { linea(QStringLiteral("4"), t400, 3) })
                    .outcome();
            } },
        { "muerte",
            [&] {
                return grabarEgreso(conn(), TipoRemito::Muerte, RemitoCarne {}, { linea(QStringLiteral("4"), t400, 1) })
                    .outcome();
            } },
        { "cambio de corral", cambio },
    };
    // Counts the pens whose stored heads differ from the sum of their batches. A pen without
    // batches has a null sum, and comparing with null would never count it; coalesce makes that
    // sum 0.
    const QString desfasados
        = QStringLiteral("select count(*) from rodeos r where cabezas <> (select "
                         "coalesce(sum(d.cabezas), 0) from detalle_rodeos d where d.Id_Hac = r.id)");
    const QString notas = QStringLiteral("select count(*) from Remitos_Carne");
    const QString cabezas = QStringLiteral("select sum(cabezas) from detalle_rodeos");
    for (const auto& [nombre, grabar] : grabaciones) {
        SCOPED_TRACE(nombre);
        const qint64 notasAntes = count(notas), cabezasAntes = count(cabezas);
        // The recount updates rodeos, so this trigger makes it fail inside the save. It has to be
        // dropped before the second run, which would otherwise fail the same way.
        conn().executeNative(QStringLiteral(
            "CREATE TRIGGER falla BEFORE UPDATE ON rodeos BEGIN SELECT RAISE(ABORT, 'recuento cortado'); END"));
        EXPECT_TRUE(grabar().isFailed());
        conn().executeNative(QStringLiteral("DROP TRIGGER falla"));
        // A transaction left open would take in the trigger's removal and the next save on this
        // connection.
        EXPECT_FALSE(conn().inTransaction());
        EXPECT_EQ(count(notas), notasAntes);
        EXPECT_EQ(count(cabezas), cabezasAntes);

        const Outcome o = grabar();
        ASSERT_TRUE(o.isOk()) << o.text().toStdString() << o.error().description.toStdString();
        EXPECT_GT(count(notas), notasAntes);
        EXPECT_EQ(count(desfasados), 0);
    }
}

// The three calls share one header, so each must also overwrite what the previous one left in it.
TEST(EgresoChecks, AnActivitysDestinationIsInternal)
{
    RemitoCarne r;
    r.cuit = QStringLiteral("30-1");
    const DestinoVenta directa { QStringLiteral("Directa"), false, true, true, false, true };
    ponerDestino(r, true, directa);
    EXPECT_EQ(r.destino, QStringLiteral("Sesion Interna"));
    EXPECT_TRUE(r.cuit.isEmpty());
    EXPECT_FALSE(r.exportacion || r.consumo || r.frigo || r.super);
    ponerDestino(r, false, directa);
    // The same options now count, so it was the activity argument that cleared them above.
    EXPECT_TRUE(r.super);
    // The direct-sale options count only while their frame is shown.
    ponerDestino(r, false, { QStringLiteral("Campo"), false, false, false, true, true });
    // super was true after the previous call, so false here means it was reset and not merely left
    // alone.
    EXPECT_FALSE(r.frigo || r.super);
}

} // namespace
