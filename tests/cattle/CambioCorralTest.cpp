// The pen change without widgets: the recipe warning and the save as a pair of notes.
#include "cattle/CambioCorral.h"

#include "cattle/RemitoCarne.h"
#include "cattle/StockCorral.h"

#include "support/SchemaFixture.h"
#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::cattle;

namespace {

// Drives the pen-change save and its recipe warning against a fixture database, with pending moves
// built from the rows a pen has in stock. A test gets its moves from mover, hands them to grabar
// as one list, and uses the two note ids that come back to read the notes and the new batches.
// gtest builds the fixture anew for every test, so stock changed by one save is not carried over
// through the member f. mover reads the pen as it stands, so it has to run before the batch is
// moved or deleted.
class CambioCorral : public ::testing::Test {
protected:
    db::Connection& conn() { return f.conn(); }
    qint64 count(const QString& sql, const QVariantList& p = {}) { return conn().scalar(sql, p).toInt(); }

    // A move of `cabezas` heads of the batch as the grid shows it, to `destino`.
    EgresoPendiente mover(qint64 idDet, const QString& corral, qint64 cabezas, const QString& destino)
    {
        // The row is taken by copy because heads and total kilos are cut down to the part that
        // moves; its other columns stay as the stock query gave them.
        for (FilaStock fila : Cargar_detalle_corral(conn(), corral)) {
            if (fila.idDet != idDet)
                continue;
            EgresoPendiente p;
            // The category in stock is kept apart from the one in fila. A test that changes
            // fila.idCat afterwards makes the two differ, and that difference is what leaves a
            // category record.
            p.idCatAnt = fila.idCat;
            fila.cabezas = cabezas;
            // The total has to follow the reduced heads: 3 heads at 333.37 make 1000.11, not the
            // kilos of the whole batch.
            fila.kgTot = fila.kgCab * double(cabezas);
            p.fila = fila;
            p.corral = QStringLiteral("Corral ") + corral;
            p.idCorralNuevo = destino;
            p.corralNuevo = QStringLiteral("Corral ") + destino;
            return p;
        }
        // ADD_FAILURE marks the test as failed without stopping it, so an empty move goes back and
        // the caller runs on.
        ADD_FAILURE() << "no batch " << idDet;
        return {};
    }
    CambioGrabado grabar(const std::vector<EgresoPendiente>& cambios)
    {
        // The date is the same for every save made through here, so tests can compare against
        // kFecha. The outcome is checked with EXPECT because gtest's fatal ASSERT needs a function
        // returning void; after a failure the caller gets a default pair of ids.
        const Result<CambioGrabado> g = grabarCambioCorral(conn(), kFecha, cambios, QStringLiteral("Sosa, Marta"));
        EXPECT_TRUE(g.isOk()) << g.outcome().text().toStdString() << g.outcome().error().description.toStdString();
        return g.isOk() ? g.value() : CambioGrabado {};
    }
    db::Recordset tropasDe(qint64 idIngreso)
    {
        // Tests read these columns by position: 0 pen, 1 category, 4 heads, 5 and 6 kilos per head
        // and in total, 7 troop, 10 entry date, 11 update date, 12 batch id. Adding or moving a
        // column shifts those indexes. The sort by ID_det lines the rows up with the order of the
        // moves in the list.
        return conn().query(QStringLiteral("select Id_Hac, id_cat, sexo, raza, cabezas, Kg_Cab, Kg_Tot, N_tropa, "
                                           "Hotelero, Engorde_D, Fec_Ingreso, Actualizado, ID_det from detalle_rodeos "
                                           "where ID_Ingreso = ? order by ID_det"),
            { idIngreso });
    }

    static inline const QDate kFecha { 2024, 3, 14 };
    test::SmallFeedlot f;
};

TEST_F(CambioCorral, PartOfABatchLeavesTheRestAndANewBatchInTheTarget)
{
    test::SmallFeedlot::Lote l;
    l.rodeo = QStringLiteral("4");
    l.tropa = QStringLiteral("T-200");
    l.categoria = f.ids().ternero;
    l.cabezas = 10;
    // The decimals give both shares fractional kilos: 2333.59 stay and 1000.11 leave, together the
    // 3333.70 of the ten heads.
    l.kgCab = 333.37;
    l.engorde = 0.85;
    // Differs from the date of the save, so the checks below can tell a carried entry date from a
    // fresh one.
    l.ingreso = QDate(2024, 2, 2);
    l.hotelero = f.ids().laNata;
    const qint64 lote = f.addLote(l);
    const CambioGrabado g = grabar({ mover(lote, QStringLiteral("4"), 3, QStringLiteral("3")) });

    const db::Recordset resto
        = conn().query(QStringLiteral("select cabezas, Kg_Tot from detalle_rodeos where ID_det = ?"), { lote });
    ASSERT_EQ(resto.rowCount(), 1);
    EXPECT_EQ(resto.at(0, 0).toInt(), 7);
    // 7 x 333,37: the reduction's whole kilos (2.334) made exact by the save's own recount.
    EXPECT_DOUBLE_EQ(resto.at(0, 1).toDouble(), 2333.59);
    const db::Recordset nueva = tropasDe(g.idIngreso);
    ASSERT_EQ(nueva.rowCount(), 1);
    const db::Row& n = nueva.row(0);
    EXPECT_EQ(n[0].toString(), QStringLiteral("3"));
    EXPECT_EQ(n[1].toInt(), f.ids().ternero);
    EXPECT_EQ(n[4].toInt(), 3);
    EXPECT_DOUBLE_EQ(n[5].toDouble(), 333.37);
    EXPECT_DOUBLE_EQ(n[6].toDouble(), 1000.11);
    EXPECT_EQ(n[7].toString(), QStringLiteral("T-200"));
    EXPECT_EQ(n[8].toInt(), f.ids().laNata);
    EXPECT_DOUBLE_EQ(n[9].toDouble(), 0.85);
    // The new batch keeps the entry date of its source, while Actualizado takes the date of the
    // save.
    EXPECT_EQ(n[10].toDate(), QDate(2024, 2, 2));
    EXPECT_EQ(n[11].toDate(), kFecha);
    // The moved part gets an id of its own, since the old id still belongs to the seven heads that
    // stay.
    EXPECT_NE(n[12].toInt(), lote);
}

TEST_F(CambioCorral, AWholeBatchMovesUnderANewIdAndTwoLinesOfOneBatchMakeTwoBatches)
{
    const qint64 t103 = f.ids().t103, t101 = f.ids().t101;
    // Both T-101 moves are built before anything is saved, so each starts from the full 60 heads;
    // together, 20 + 40, they use the batch up. The pens of origin differ too, which shows that
    // one save can draw on several pens.
    const CambioGrabado g = grabar({ mover(t103, QStringLiteral("2"), 50, QStringLiteral("4")),
        mover(t101, QStringLiteral("1"), 20, QStringLiteral("3")),
        mover(t101, QStringLiteral("1"), 40, QStringLiteral("4")) });
    // A batch left without heads is deleted, not kept as a row with zero.
    EXPECT_EQ(count(QStringLiteral("select count(*) from detalle_rodeos where ID_det in (?, ?)"), { t103, t101 }), 0);
    const db::Recordset nuevas = tropasDe(g.idIngreso);
    // Three moves give three batches: the two lines of T-101 are not merged, even though they
    // share a source.
    ASSERT_EQ(nuevas.rowCount(), 3);
    EXPECT_EQ(nuevas.at(0, 0).toString(), QStringLiteral("4"));
    EXPECT_EQ(nuevas.at(0, 4).toInt(), 50);
    EXPECT_EQ(nuevas.at(0, 7).toString(), QStringLiteral("T-103"));
    EXPECT_EQ(nuevas.at(0, 10).toDate(), QDate(2024, 2, 20));
    EXPECT_EQ(nuevas.at(1, 0).toString(), QStringLiteral("3"));
    EXPECT_EQ(nuevas.at(1, 4).toInt(), 20);
    EXPECT_EQ(nuevas.at(2, 0).toString(), QStringLiteral("4"));
    EXPECT_EQ(nuevas.at(2, 4).toInt(), 40);
}

TEST_F(CambioCorral, ASaveIsTwoNotesWhoseLinesNameThePensAndTheSourceBatch)
{
    const qint64 t104 = f.ids().t104;
    // Counted beforehand, so the check holds whatever notes the feedlot starts with.
    const qint64 antes = count(QStringLiteral("select count(*) from Remitos_Carne"));
    const CambioGrabado g = grabar({ mover(t104, QStringLiteral("3"), 5, QStringLiteral("4")) });
    EXPECT_EQ(count(QStringLiteral("select count(*) from Remitos_Carne")), antes + 2);
    // The exit note is stored first and the entry note right after it, so their ids are
    // neighbours.
    EXPECT_EQ(g.idEgreso, g.idIngreso - 1);
    const auto egreso = leerRemito(conn(), g.idEgreso);
    const auto ingreso = leerRemito(conn(), g.idIngreso);
    // Both reads return optionals, which are dereferenced below; the fatal check keeps an absent
    // note from being read.
    ASSERT_TRUE(egreso && ingreso);
    EXPECT_TRUE(esDeTipo(egreso->flags, TipoRemito::CambioCorralEgreso));
    EXPECT_TRUE(esDeTipo(ingreso->flags, TipoRemito::CambioCorralIngreso));
    // Each note carries its own direction alone, so neither can be taken for both an exit and an
    // entry.
    EXPECT_FALSE(egreso->flags.ingreso);
    EXPECT_FALSE(ingreso->flags.egreso);
    for (const auto& r : { *egreso, *ingreso }) {
        EXPECT_EQ(r.fecIng, kFecha);
        EXPECT_TRUE(r.remito.isEmpty());
    }
    const auto sale = leerLineas(conn(), g.idEgreso);
    const auto entra = leerLineas(conn(), g.idIngreso);
    ASSERT_EQ(sale.size(), 1u);
    ASSERT_EQ(entra.size(), 1u);
    // The exit line names the pen the animals leave and the entry line the pen they reach; the
    // rest of the two lines is alike.
    EXPECT_EQ(sale[0].idCor, QStringLiteral("3"));
    EXPECT_EQ(entra[0].idCor, QStringLiteral("4"));
    for (const LineaRemito& l : { sale[0], entra[0] }) {
        // Both lines point at the source batch, the entry line included, and not at the batch
        // newly made in the target pen.
        EXPECT_EQ(l.idDetHac, t104);
        EXPECT_EQ(l.idIng, 0);
        EXPECT_EQ(l.nTropa, QStringLiteral("T-104"));
        EXPECT_EQ(l.sexo, QStringLiteral("H"));
        EXPECT_EQ(l.raza, QStringLiteral("Braford"));
        EXPECT_EQ(l.idCat, f.ids().ternero);
        EXPECT_EQ(l.cabezas, 5);
        EXPECT_EQ(l.motivo, QStringLiteral("Cambio"));
        EXPECT_EQ(l.idHot, f.ids().laNata);
        EXPECT_EQ(l.hotelero, QStringLiteral("ESTANCIA LA ÑATA"));
    }
    // An empty list still stores its two notes.
    const CambioGrabado vacio = grabar({});
    EXPECT_EQ(vacio.idEgreso, vacio.idIngreso - 1);
    EXPECT_TRUE(leerLineas(conn(), vacio.idIngreso).empty());
}

TEST_F(CambioCorral, OnlyAChangedCategoryLeavesARecordPointingAtTheNewBatch)
{
    EgresoPendiente igual = mover(f.ids().t101, QStringLiteral("1"), 10, QStringLiteral("2"));
    EgresoPendiente otra = mover(f.ids().t102, QStringLiteral("1"), 4, QStringLiteral("3"));
    // Changed after mover has run, so idCatAnt still says novillo while the row now says ternero.
    otra.fila.idCat = f.ids().ternero;
    const qint64 antes = count(QStringLiteral("select count(*) from Cambio_categoria"));
    const CambioGrabado g = grabar({ igual, otra });
    // Two moves add one record: the move whose category stayed the same leaves none. The check is
    // fatal because row 0 is read next.
    ASSERT_EQ(count(QStringLiteral("select count(*) from Cambio_categoria")), antes + 1);
    const db::Recordset k = conn().query(QStringLiteral("select fecha, N_Tropa, id_cor, id_hac, id_cat_ant, "
                                                        "id_cat_new, Usuario, Cabezas, kg_cab, Engorde_D from "
                                                        "Cambio_categoria order by Id desc"));
    // With the newest id first, row 0 is the record this save has just added.
    const db::Row& r = k.row(0);
    EXPECT_EQ(r[0].toDate(), kFecha);
    EXPECT_EQ(r[1].toString(), QStringLiteral("T-102"));
    // The record names the target pen, 3, and not pen 1 where the batch came from.
    EXPECT_EQ(r[2].toString(), QStringLiteral("3"));
    // The changed move was second in the list, so its new batch is row 1, and column 12 is that
    // batch's id.
    EXPECT_EQ(r[3].toInt(), tropasDe(g.idIngreso).at(1, 12).toInt());
    EXPECT_EQ(r[4].toInt(), f.ids().novillo);
    EXPECT_EQ(r[5].toInt(), f.ids().ternero);
    EXPECT_EQ(r[6].toString(), QStringLiteral("Sosa, Marta"));
    EXPECT_EQ(r[7].toInt(), 4);
    EXPECT_DOUBLE_EQ(r[8].toDouble(), 320);
    EXPECT_DOUBLE_EQ(r[9].toDouble(), 1.2);
    EXPECT_EQ(tropasDe(g.idIngreso).at(1, 1).toInt(), f.ids().ternero);
}

TEST_F(CambioCorral, ASourceBatchGoneOrShortStoresNothing)
{
    // The sound move stands first in the list, so it is the second one that fails and the save has
    // to leave no trace of the first.
    const EgresoPendiente bien = mover(f.ids().t101, QStringLiteral("1"), 10, QStringLiteral("2"));
    const EgresoPendiente ida = mover(f.ids().t104, QStringLiteral("3"), 30, QStringLiteral("4"));
    const qint64 notas = count(QStringLiteral("select count(*) from Remitos_Carne"));
    conn().execute(QStringLiteral("delete from detalle_rodeos where ID_det = ?"), { f.ids().t104 });
    // Called directly, since grabar would count the expected refusal as a failure.
    const Result<CambioGrabado> g = grabarCambioCorral(conn(), kFecha, { bien, ida }, QStringLiteral("x"));
    ASSERT_TRUE(g.outcome().isRefused());
    EXPECT_EQ(g.outcome().text(), QStringLiteral("no se encontro el detalle de hacienda. intente guardar nuevamente"));
    EXPECT_EQ(g.outcome().title(), QStringLiteral("Guardar detalle hacienda"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from Remitos_Carne")), notas);
    // T-101 still has its 60 heads: the 10 of the first move were not taken off.
    EXPECT_EQ(count(QStringLiteral("select cabezas from detalle_rodeos where ID_det = ?"), { f.ids().t101 }), 60);
}

TEST_F(CambioCorral, TheWarningNamesTheTargetWithoutARecipeOrWithAnother)
{
    // Pens 1 and 2 eat Engorde; 3 and 4 have no trip until one discharges into 4.
    const qint64 viaje = test::insert(conn(), "viajes",
        { { "descripcion", QStringLiteral("Recria") }, { "fecha", test::SmallFeedlot::kDia }, { "receta", 0 },
            { "orden", 9 } });
    // The discharge row is what ties pen 4 to the trip. From here on the pen's recipe is the
    // trip's descripcion, Recria.
    test::insert(
        conn(), "viajes_descarga", { { "id_via", viaje }, { "id_corral", QStringLiteral("4") }, { "porc", 100 } });
    EXPECT_EQ(recetaDeCorral(conn(), QStringLiteral("1")), QStringLiteral("Engorde"));
    EXPECT_EQ(recetaDeCorral(conn(), QStringLiteral("3")), QStringLiteral("sin dieta asignada"));
    struct Caso {
        const char* origen;
        const char* destino;
        // Null means that no warning is expected.
        const char* aviso;
    };
    // A target without a recipe warns even when the source has none either, as in 3 to 3. With a
    // recipe on both sides the names decide: 1 to 2 is Engorde twice and stays silent, 1 to 4 is
    // Engorde against Recria and warns with both names.
    for (const Caso& c : std::initializer_list<Caso> {
             { "1", "2", nullptr },
             { "1", "3", "El corral ''Corral 3'' al que va a mover la hacienda no tiene una dieta asignada" },
             { "3", "3", "El corral ''Corral 3'' al que va a mover la hacienda no tiene una dieta asignada" },
             { "1", "4",
                 "El corral ''Corral 4'' al que va a mover la hacienda tiene asignada la receta ''Recria'', pero "
                 "actualmete el corral ''Corral 1'' tiene asignada ''Engorde''" },
         }) {
        const QString o = QString::fromLatin1(c.origen), d = QString::fromLatin1(c.destino);
        const auto aviso = Comprobar_Dietas(conn(), o, QStringLiteral("Corral ") + o, d, QStringLiteral("Corral ") + d);
        if (c.aviso)
            EXPECT_EQ(aviso.value_or(QStringLiteral("<none>")), QString::fromLatin1(c.aviso)) << c.origen << c.destino;
        else
            EXPECT_FALSE(aviso.has_value()) << c.origen << c.destino;
    }
}

} // namespace
