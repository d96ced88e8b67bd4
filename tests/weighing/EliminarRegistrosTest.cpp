// The movement deletion with its undo, the kilo correction and the modify check.
#include "weighing/EliminarRegistros.h"

#include "RegistrosFixture.h"

using namespace vf;
using namespace vf::weighing;

namespace {

// Undoes seeded movements through eliminarRegistros and reads the tables back to see what became
// of notes, batches and pen counts. A test names movements by id and type text, passes them to
// borrar, then checks the returned Outcome together with the stored rows. The ids (compra,
// liquidacion, venta and so on) and the connection come from the shared fixture. A settled
// purchase cannot be deleted, so tests that need it free call liberar first. The last test leaves
// deletion aside and covers corregirKilos, which rewrites a line's weights, and
// comprobarModificar, which decides whether a movement may be edited.
class Eliminar : public test::Registros {
protected:
    // kDia is passed as the current day, so a batch re-created by an undo gets a date the tests
    // can predict.
    Outcome borrar(std::vector<RegistroSeleccionado> filas) { return eliminarRegistros(c(), filas, kDia); }
    qint64 notas() { return count(QStringLiteral("select count(*) from Remitos_Carne")); }
    // count() hands back the single value of the query, here a batch id and not a tally. Take the
    // id before a test changes the pen or the owner, because the lookup depends on where the batch
    // stands now.
    qint64 lote(const QString& tropa, const QString& corral)
    {
        return count(
            QStringLiteral("select ID_det from detalle_rodeos where N_tropa = ? and Id_Hac = ?"), { tropa, corral });
    }
    // ASSERT_TRUE in a void helper leaves only the helper. If the release fails, the calling test
    // is marked as failed but still runs on.
    void liberar() { ASSERT_TRUE(borrar({ { liquidacion, QStringLiteral("Liquidación Compra") } })); }
};

TEST_F(Eliminar, PurchaseUndoKeepsTheDifferenceOrDeletesTheBatch)
{
    liberar();
    const qint64 t201 = lote(QStringLiteral("T-201"), QStringLiteral("4"));
    // Raising the batch to 25 heads makes it larger than the purchase. The undo takes the 20
    // purchased heads off, 25 - 20 = 5, so the row has to survive with the difference.
    schema::update(c(), QStringLiteral("detalle_rodeos"), { { QStringLiteral("cabezas"), 25 } },
        QStringLiteral("ID_det = ?"), { t201 });
    ASSERT_TRUE(borrar({ { compra, QStringLiteral("Remito Compra") } }));
    EXPECT_EQ(cabezas(t201), 5);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Detalle_Rem_Carne where Id_Mov = ?"), { compra }), 0);
    // Pen 4 recounted: the 5 left plus the 5 moved in.
    EXPECT_EQ(count(QStringLiteral("select cabezas from rodeos where id = '4'")), 10);
}

TEST_F(Eliminar, SettledNoteIsRefusedUntilItsSettlementGoes)
{
    const qint64 antes = notas();
    const Outcome o = borrar({ { compra, QStringLiteral("Remito Compra") } });
    ASSERT_TRUE(o.isRefused());
    EXPECT_TRUE(o.text().contains(QStringLiteral("0001-00000010")));
    EXPECT_EQ(notas(), antes);
    // Selected together, the settlement is released first.
    ASSERT_TRUE(
        borrar({ { compra, QStringLiteral("Remito Compra") }, { liquidacion, QStringLiteral("Liquidación Compra") } }));
    // Only the purchase leaves Remitos_Carne, hence one note fewer. The settlement is a row of
    // Liquidaciones and is checked there. The purchase is listed first in the selection, so the
    // order of release does not follow the order of the rows.
    EXPECT_EQ(notas(), antes - 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Liquidaciones")), 0);
}

TEST_F(Eliminar, SettlementReleasesItsNotes)
{
    liberar();
    // The note itself stays. Its link to the settlement and its amount must both read 0, which is
    // what lets the purchase be deleted afterwards.
    EXPECT_EQ(count(QStringLiteral("select id_liq from Remitos_Carne where ID = ?"), { compra }), 0);
    EXPECT_EQ(count(QStringLiteral("select Importe from Remitos_Carne where ID = ?"), { compra }), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Detalle_liq")), 0);
}

TEST_F(Eliminar, SaleAndDeathGiveTheHeadsBack)
{
    ASSERT_TRUE(borrar({ { venta, QStringLiteral("Remito Venta") } }));
    // T-101 stands at 50 after the sale of 10 heads, so the undo brings it to 50 + 10 = 60.
    EXPECT_EQ(cabezas(f.ids().t101), 60);
    // The death had taken 2 of T-102; with the batch gone it comes back re-created, dated today.
    c().execute(QStringLiteral("delete from detalle_rodeos where ID_det = ?"), { f.ids().t102 });
    ASSERT_TRUE(borrar({ { muerte, QStringLiteral("Muerte") } }));
    const db::Recordset r = c().query(
        QStringLiteral("select cabezas, Actualizado, Hotelero from detalle_rodeos where N_tropa = 'T-102'"));
    ASSERT_EQ(r.rowCount(), 1);
    // The re-created batch holds just the 2 dead heads given back, not the number the lost batch
    // once had.
    EXPECT_EQ(r.at(0, 0).toInt(), 2);
    EXPECT_EQ(r.at(0, 1).toDate(), kDia);
}

TEST_F(Eliminar, AnotherOwnersBatchIsNeverChanged)
{
    // T-101's own batch is gone; La Ñata's batch of the same tropa, pen, category, sex and breed stays as it is.
    const qint64 ajeno = lote(QStringLiteral("T-101"), QStringLiteral("1"));
    c().execute(QStringLiteral("update detalle_rodeos set Hotelero = ? where ID_det = ?"), { f.ids().laNata, ajeno });
    // With ID_Det_Hac at 0 the sale line no longer points to a batch, so the undo has to look for
    // one that matches. The owner must be part of that match, or the 10 heads would land in the
    // other owner's batch.
    c().execute(QStringLiteral("update Detalle_Rem_Carne set ID_Det_Hac = 0 where Id_Mov = ?"), { venta });
    ASSERT_TRUE(borrar({ { venta, QStringLiteral("Remito Venta") } }));
    EXPECT_EQ(cabezas(ajeno), 50);
    // The 10 heads go to a batch with Hotelero 0, while the other owner's batch keeps its 50.
    EXPECT_EQ(count(QStringLiteral("select cabezas from detalle_rodeos where N_tropa = 'T-101' and Hotelero = 0")), 10);
}

TEST_F(Eliminar, PenChangeMovesBackOrIsRefused)
{
    // Fetched while the batch is in pen 4. The undo changes its pen, so later checks find it by
    // ID_det.
    const qint64 movido = lote(QStringLiteral("T-103"), QStringLiteral("4"));
    {
        // An exit line that does not match, then an N-1 that is not its exit note: refused, nothing changes.
        c().execute(QStringLiteral("update Detalle_Rem_Carne set Cabezas = 4 where Id_Mov = ?"), { cambio - 1 });
        const Outcome o = borrar({ { cambio, QStringLiteral("Cambio Corral") } });
        ASSERT_TRUE(o.isRefused());
        EXPECT_EQ(o.title(), QStringLiteral("Deshacer Cambio de Corral"));
        // The heads are put back to 5 first, so that the next refusal can only come from the date.
        c().execute(QStringLiteral("update Detalle_Rem_Carne set Cabezas = 5 where Id_Mov = ?"), { cambio - 1 });
        c().execute(
            QStringLiteral("update Remitos_Carne set Fec_Ing = ? where ID = ?"), { kDia.addDays(-9), cambio - 1 });
        EXPECT_TRUE(borrar({ { cambio, QStringLiteral("Cambio Corral") } }).isRefused());
        EXPECT_EQ(lote(QStringLiteral("T-103"), QStringLiteral("4")), movido);
        // The exit note gets its matching date again. Without this the successful undo below would
        // be refused too.
        c().execute(
            QStringLiteral("update Remitos_Carne set Fec_Ing = ? where ID = ?"), { kDia.addDays(-1), cambio - 1 });
    }
    const qint64 antes = notas();
    // The same pen change is selected twice and must be undone once. The notes drop by 2, which is
    // the exit and the entry of one change, and the second mention must not cause a failure.
    ASSERT_TRUE(borrar({ { cambio, QStringLiteral("Cambio Corral") }, { cambio, QStringLiteral("Cambio Corral") } }));
    // The same ID_det is now in pen 2: the row is moved back and not replaced by a new one.
    EXPECT_EQ(count(QStringLiteral("select Id_Hac from detalle_rodeos where ID_det = ?"), { movido }), 2);
    EXPECT_EQ(notas(), antes - 2);
}

TEST_F(Eliminar, WeighingTreatmentAndRecategorisation)
{
    const qint64 trat = count(QStringLiteral("select min(ID) from Tratamientos_Sanitarios"));
    ASSERT_TRUE(borrar({ { pesada, QStringLiteral("Pesada") }, { trat, QStringLiteral("Trat. Sanitario") },
        { recat, QStringLiteral("Recategorizacion") } }));
    EXPECT_EQ(count(QStringLiteral("select count(*) from Pesadas")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Detalle_trat_sanit where Id = ?"), { trat }), 0);
    EXPECT_EQ(
        count(QStringLiteral("select id_cat from detalle_rodeos where ID_det = ?"), { f.ids().t104 }), f.ids().novillo);
    // The heads stay at 30, since undoing a weighing, a treatment or a recategorisation moves no
    // animals. Only the category returns to its old value.
    EXPECT_EQ(count(QStringLiteral("select cabezas from detalle_rodeos where ID_det = ?"), { f.ids().t104 }), 30);
    // Without an old category only the row goes.
    const qint64 otro = test::insert(c(), "Cambio_categoria",
        { { "fecha", kDia }, { "id_hac", f.ids().t104 }, { "id_cat_ant", 0 }, { "id_cat_new", f.ids().novillo } });
    ASSERT_TRUE(borrar({ { otro, QStringLiteral("Recategorizacion") } }));
    EXPECT_EQ(
        count(QStringLiteral("select id_cat from detalle_rodeos where ID_det = ?"), { f.ids().t104 }), f.ids().novillo);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Cambio_categoria")), 0);
}

TEST_F(Eliminar, AHeadingRowOrAnErrorLeavesEverythingAsItWas)
{
    const qint64 antes = notas();
    // The sale could be deleted by itself and comes first, yet the heading row with id 0 makes the
    // whole selection refused. The checks below prove that the sale was not undone on the way.
    EXPECT_TRUE(borrar({ { venta, QStringLiteral("Remito Venta") }, { 0, QStringLiteral("N° TROPA") } }).isRefused());
    EXPECT_EQ(notas(), antes);
    EXPECT_EQ(cabezas(f.ids().t101), 50);
    // The trigger makes the deletion of the weighing fail after the sale in the same selection, so
    // the test can see the sale rolled back with it.
    c().executeNative(
        QStringLiteral("create trigger falla before delete on Pesadas begin select raise(abort, 'x'); end"));
    // 999 is a marker that no recount of pen 1 would produce. If it is still there after the
    // failure, the pen was not recounted.
    c().execute(QStringLiteral("update rodeos set cabezas = 999 where id = '1'"));
    EXPECT_TRUE(borrar({ { venta, QStringLiteral("Remito Venta") }, { pesada, QStringLiteral("Pesada") } }).isFailed());
    EXPECT_EQ(notas(), antes);
    EXPECT_EQ(cabezas(f.ids().t101), 50);
    EXPECT_EQ(count(QStringLiteral("select cabezas from rodeos where id = '1'")), 999); // no recount
    // The recount is part of the deletion's transaction: when it fails, the note stays.
    c().executeNative(QStringLiteral("drop trigger falla"));
    // The earlier trigger is dropped first, so the only thing that can fail now is the update of
    // rodeos, which comes with the recount.
    c().executeNative(
        QStringLiteral("create trigger falla before update on rodeos begin select raise(abort, 'x'); end"));
    EXPECT_TRUE(borrar({ { venta, QStringLiteral("Remito Venta") } }).isFailed());
    EXPECT_EQ(notas(), antes);
    EXPECT_EQ(cabezas(f.ids().t101), 50);
}

TEST_F(Eliminar, KiloCorrection)
{
    const qint64 linea = lineaDe(venta);
    // corregirKilos finds the line to change through a text of the form "Venta:" plus the line's
    // Id_Prop.
    const QString tag = QStringLiteral("Venta:") + QString::number(linea);
    const auto guardado = [&] {
        const db::Recordset r
            = c().query(QStringLiteral("select Kg_Cab, KG_Tot from Detalle_Rem_Carne where Id_Prop = ?"), { linea });
        return std::pair { r.at(0, 0).toDouble(), r.at(0, 1).toDouble() };
    };
    // Column 6 edits the weight per head and column 7 the total. Typing 360.5 for 10 heads gives
    // 3605. A typed total is kept, and the weight per head is rounded with halves going to the
    // even number: 3505 / 10 = 350.5 becomes 350, and 3515 / 10 = 351.5 becomes 352. With 0 heads
    // there is nothing to divide by, so the weight per head is 0.
    const struct {
        int col;
        double valor;
        qint64 cabezas;
        double kgCab, kgTot;
    } casos[] = { { 6, 360.5, 10, 360.5, 3605 }, { 7, 3505, 10, 350, 3505 }, { 7, 3515, 10, 352, 3515 },
        { 7, 1000, 0, 0, 1000 } };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.valor);
        ASSERT_TRUE(corregirKilos(c(), tag, k.col, k.valor, k.cabezas));
        EXPECT_EQ(guardado(), std::pair(k.kgCab, k.kgTot));
    }
    const auto r = corregirKilos(c(), QStringLiteral(""), 6, 1, 1);
    ASSERT_TRUE(r.isRefused());
    EXPECT_EQ(r.outcome().text(), QStringLiteral("no se puede modificar la fila seleccionada"));

    // An unsettled purchase may be modified and a settled one may not. A sale is refused even when
    // unsettled, with a different text, so the type counts as well as the state.
    EXPECT_TRUE(comprobarModificar(QStringLiteral("Remito Compra"), QStringLiteral("No Liquidado")));
    EXPECT_EQ(comprobarModificar(QStringLiteral("Remito Compra"), QStringLiteral("Liquidado")).text(),
        QStringLiteral("No se permite modificar el remito por que ya fue Liquidado"));
    EXPECT_EQ(comprobarModificar(QStringLiteral("Remito Venta"), QStringLiteral("No Liquidado")).text(),
        QStringLiteral("No se permite modificar el movimiento seleccionado"));
}

} // namespace
