// The save of a purchase intake note: its checks, its summary and its one transaction.
#include "cattle/GrabarIngreso.h"
#include "cattle/GrabarEgreso.h"
#include "cattle/NumeroRemito.h"

#include "pens/ConteoStockCarne.h"

#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::cattle;

namespace {

// Saves purchase intake notes with grabarIngreso and reads header, lines and batches back from a
// small feedlot database. cabecera supplies a full header, including values a purchase must not
// store, and linea supplies the lines. The tests follow a note from the checks and the summary
// shown before saving, through a first save and one that breaks off midway, to a modification
// under the same note number. The test of the checks needs no database and stands outside the
// fixture.
class Grabar : public ::testing::Test {
protected:
    db::Connection& conn() { return f.conn(); }
    RemitoCarne cabecera()
    {
        RemitoCarne r;
        r.fecIng = QDate(2024, 3, 12);
        r.fecDta = QDate(2024, 3, 11);
        r.idProv = f.ids().haciendaSur;
        r.desProv = QStringLiteral("HACIENDA DEL SUR S.A.");
        r.cuit = QStringLiteral("30-71234567-1");
        r.origen = QStringLiteral("Pergamino");
        r.prov = f.ids().buenosAires;
        r.loc = f.ids().pergamino;
        r.dta = QStringLiteral("123456");
        r.nGuia = QStringLiteral("G-77");
        r.transporte = QStringLiteral("Transportes del Sur");
        r.camionero = QStringLiteral("Perez");
        r.patente = QStringLiteral("AB123CD");
        r.remito = QStringLiteral("0001-00000150");
        // Columns a purchase does not fill stay at their defaults whatever is given here.
        r.destino = QStringLiteral("Feria");
        r.importe = 99;
        r.consumo = true;
        return r;
    }
    // kgTot is passed in and not worked out from the other two, so a test can give a total that
    // disagrees with them: 3 heads of 333 with 1000, where the product is 999.
    LineaRemito linea(const char* pen, const char* tropa, qint64 cabezas, double kgCab, double kgTot)
    {
        LineaRemito l;
        l.sexo = QStringLiteral("Machos");
        l.idCat = f.ids().novillo;
        l.idCor = QString::fromLatin1(pen);
        l.raza = QStringLiteral("Angus");
        l.cabezas = cabezas;
        l.kgCab = kgCab;
        l.kgTot = kgTot;
        l.nTropa = QString::fromLatin1(tropa);
        l.estado = QStringLiteral("Bueno");
        l.hotelero = QStringLiteral("ESTANCIA LA PAZ");
        l.idHot = f.ids().laPaz;
        l.engordeD = 1.1;
        return l;
    }
    qint64 count(const QString& sql, const QVariantList& p = {}) { return conn().scalar(sql, p).toInt(); }
    test::SmallFeedlot f;
};

TEST(GrabarChecks, ANoteNeedsItsNumberItsPartyAndALine)
{
    const QString n = QStringLiteral("0001-00000001");
    // Each row is one note with the answer to it as a purchase and as a sale. Rows with several
    // gaps fix the order of the checks: with number and party both missing, a purchase asks for
    // the number and a sale for the party, while missing lines come last in both. A number of
    // zeros or an unfilled mask counts as not entered. An activity changes the purchase's message
    // about the party but not the sale's.
    const struct {
        RemitoAGrabar nota;
        const char* ingreso; // the refusal of a purchase, "" when it is stored
        const char* egreso; // and of a sale
    } casos[] = {
        { { QStringLiteral("0000-00000000"), false, true, 1 }, "ingrese el numero de remito",
            "Especifique el N de remito" },
        { { QStringLiteral("____-________"), false, true, 1 }, "ingrese el numero de remito",
            "Especifique el N de remito" },
        { { QStringLiteral("0000-00000000"), true, false, 1 }, "ingrese el numero de remito",
            "Especifique el Comprador / Consignatario" },
        { { n, true, false, 1 }, "Especifique la Actividad", "Especifique el Comprador / Consignatario" },
        { { n, false, false, 1 }, "Especifique el Proveedor", "Especifique el Comprador / Consignatario" },
        { { n, false, false, 0 }, "Especifique el Proveedor", "Especifique el Comprador / Consignatario" },
        { { n, false, true, 0 }, "El remito no tiene tropas: ingrese al menos una con \"Ingresar\"",
            "El remito no tiene egresos: marque las tropas y agréguelas con \"Egreso Parcial\"" },
        { { n, true, true, 0 }, "El remito no tiene tropas: ingrese al menos una con \"Ingresar\"",
            "El remito no tiene egresos: marque las tropas y agréguelas con \"Egreso Parcial\"" },
        { { n, false, true, 1 }, "", "" },
        { { n, true, true, 2 }, "", "" },
    };
    for (const auto& c : casos) {
        const Outcome i = comprobarGrabarIngreso(c.nota);
        const Outcome e = comprobarGrabarEgreso(c.nota);
        const std::string caso = c.nota.numero.toStdString() + (c.nota.esActividad ? " actividad" : " persona")
            + (c.nota.conContraparte ? " hallada " : " sin hallar ") + std::to_string(c.nota.lineas);
        // An accepted note gives an empty text, which equals the empty entry in the table.
        EXPECT_EQ(i.text(), QString::fromUtf8(c.ingreso)) << caso;
        EXPECT_EQ(e.text(), QString::fromUtf8(c.egreso)) << caso;
        if (!i.isOk()) {
            EXPECT_EQ(i.title(), QStringLiteral("Ingreso de Hacienda")) << caso;
        }
        if (!e.isOk()) {
            EXPECT_EQ(e.title(), QStringLiteral("Egreso de Hacienda")) << caso;
        }
    }
}

TEST_F(Grabar, SummaryListsEveryLine)
{
    LineaIngreso a;
    a.corral = QStringLiteral("Corral 1");
    a.cabezas = QStringLiteral("1.200");
    a.categoria = QStringLiteral("Novillo");
    a.kgCab = QStringLiteral("333");
    // The same line passed twice must give two rows, since equal lines are not merged. Pen and
    // category are put in capitals, and the heads appear as given, thousands separator included.
    EXPECT_EQ(resumenIngreso(QDate(2024, 3, 12), { a, a }),
        QStringLiteral("USTED INGRESO \n\nFECHA: 12/03/2024\n\nCORRAL 1    1.200 NOVILLO 333Kg/Cab\n"
                       "CORRAL 1    1.200 NOVILLO 333Kg/Cab\n\n¿DESEA CONFIRMAR EL INGRESO?"));
}

// Both lines go to pen 4 as T-500 with different kilos per head, which would expose any merging by
// pen and batch number. In the second, 20 x 180.25 = 3605 agrees with the total given; in the
// first it does not.
TEST_F(Grabar, ATwoLineNoteStoresItsHeaderLinesAndBatches)
{
    const auto id = grabarIngreso(
        conn(), cabecera(), { linea("4", "T-500", 3, 333, 1000), linea("4", "T-500", 20, 180.25, 3605) });
    ASSERT_TRUE(id.isOk()) << id.outcome().error().description.toStdString();

    const auto h = leerRemito(conn(), id.value());
    ASSERT_TRUE(h);
    EXPECT_TRUE(esDeTipo(h->flags, TipoRemito::Compra));
    EXPECT_FALSE(h->flags.egreso || h->flags.muerte || h->flags.cambCor);
    EXPECT_EQ(h->remito, QStringLiteral("0001-00000150"));
    EXPECT_EQ(h->fecIng, QDate(2024, 3, 12));
    EXPECT_EQ(h->idProv, f.ids().haciendaSur);
    EXPECT_EQ(h->loc, f.ids().pergamino);
    EXPECT_EQ(h->patente, QStringLiteral("AB123CD"));
    EXPECT_EQ(h->idLiq, 0);
    EXPECT_TRUE(h->destino.isEmpty());
    EXPECT_EQ(h->importe, 0);
    EXPECT_FALSE(h->consumo);

    const auto lineas = leerLineas(conn(), id.value());
    ASSERT_EQ(lineas.size(), 2u);
    EXPECT_EQ(lineas[0].kgCab, 333);
    EXPECT_EQ(lineas[0].kgTot, 1000); // the total as the line showed it
    EXPECT_EQ(lineas[0].hotelero, QStringLiteral("ESTANCIA LA PAZ"));
    EXPECT_EQ(lineas[0].idHot, f.ids().laPaz);

    // Two lines of one batch number in one pen are two batches, in list order.
    const db::Recordset b = conn().query(
        QStringLiteral("select * from detalle_rodeos where ID_Ingreso = ? order by ID_det"), { id.value() });
    // The columns are read by position, so a change in the table's column order breaks the checks
    // below: 0 is the pen, 5 the heads, 6 the kilos per head, 7 the total. The row count is fatal
    // because the second row is read afterwards.
    ASSERT_EQ(b.rowCount(), 2);
    EXPECT_EQ(b.at(0, 0).toString(), QStringLiteral("4"));
    EXPECT_EQ(b.at(0, 5).toInt(), 3);
    EXPECT_EQ(b.at(0, 6).toDouble(), 333);
    EXPECT_EQ(b.at(0, 7).toDouble(), 999); // heads x kilos per head
    EXPECT_EQ(b.at(0, 8).toString(), QStringLiteral("T-500"));
    EXPECT_EQ(b.at(0, 10).toInt(), f.ids().laPaz); // the owner's number
    EXPECT_DOUBLE_EQ(b.at(0, 11).toDouble(), 1.1);
    // Both date columns take the header's fecIng, 12 March, and not its fecDta, 11 March.
    EXPECT_EQ(b.at(0, 12).toDate(), QDate(2024, 3, 12));
    EXPECT_EQ(b.at(0, 13).toDate(), QDate(2024, 3, 12));
    EXPECT_EQ(b.at(1, 5).toInt(), 20);
    EXPECT_DOUBLE_EQ(b.at(1, 7).toDouble(), 3605);

    // The recount that follows gives the pen its heads.
    ASSERT_TRUE(pens::Conteo_Stock_Carne(conn()));
    // 3 + 20 heads, as pen 4 holds nothing else here. The save has already recounted in its own
    // transaction, so this also shows that a repeated recount sums afresh and does not add to the
    // last result.
    EXPECT_EQ(count(QStringLiteral("select cabezas from rodeos where id = '4'")), 23);
    // And the next proposal follows the note.
    EXPECT_EQ(Cargar_N_Rem(conn(), TipoRemito::Compra), QStringLiteral("0001-00000151"));
}

TEST_F(Grabar, AFailureBeforeTheCommitLeavesNothing)
{
    // The batches fail after the header and the lines are written.
    conn().executeNative(QStringLiteral("CREATE TRIGGER falla BEFORE INSERT ON detalle_rodeos "
                                        "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
    // The feedlot starts with batches but without notes, so the batches are compared with a
    // starting count and the two note tables with 0.
    const qint64 antes = count(QStringLiteral("select count(*) from detalle_rodeos"));
    const auto r = grabarIngreso(conn(), cabecera(), { linea("4", "T-500", 3, 333, 1000) });
    // This is a failure and not a refusal: the database stopped the work, and its own message has
    // to reach the caller.
    ASSERT_TRUE(r.isFailed());
    EXPECT_TRUE(r.outcome().error().description.contains(QStringLiteral("disco lleno")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from Remitos_Carne")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Detalle_Rem_Carne")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from detalle_rodeos")), antes);
    // The save must end its transaction on the failing path too, or later work on this connection
    // would join it.
    EXPECT_FALSE(conn().inTransaction());
}

// Giving the note's number as the last argument makes the save a replacement: the header is
// rewritten in place, and the old lines and batches give way to the new. One line replaces two, in
// another pen, so any leftover shows in the counts.
TEST_F(Grabar, AModificationReplacesTheNotesLinesAndBatches)
{
    const qint64 id
        = grabarIngreso(conn(), cabecera(), { linea("4", "T-500", 3, 333, 1000), linea("3", "T-501", 5, 200, 1000) })
              .value();
    conn().execute(QStringLiteral("update Remitos_Carne set id_liq = 0, Importe = 0 where ID = ?"), { id });
    RemitoCarne otra = cabecera();
    otra.fecIng = QDate(2024, 3, 14);
    otra.remito = QStringLiteral("0001-00000160");
    const auto r = grabarIngreso(conn(), otra, { linea("2", "T-502", 7, 250, 1750) }, id);
    ASSERT_TRUE(r.isOk());
    EXPECT_EQ(r.value(), id);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Remitos_Carne")), 1);
    EXPECT_EQ(leerRemito(conn(), id)->remito, QStringLiteral("0001-00000160"));
    ASSERT_EQ(leerLineas(conn(), id).size(), 1u);
    const db::Recordset b = conn().query(
        QStringLiteral("select Id_Hac, cabezas, Fec_Ingreso from detalle_rodeos where ID_Ingreso = ?"), { id });
    // T-500 and T-501 came in with this note, so both must be gone and only the new batch may
    // remain.
    ASSERT_EQ(b.rowCount(), 1);
    EXPECT_EQ(b.at(0, 0).toString(), QStringLiteral("2"));
    EXPECT_EQ(b.at(0, 2).toDate(), QDate(2024, 3, 14));
    // The fixture's own batches are untouched.
    EXPECT_EQ(count(QStringLiteral("select count(*) from detalle_rodeos where ID_Ingreso = 0")), 4);

    // A note deleted meanwhile cannot be rewritten, and nothing is written.
    conn().execute(QStringLiteral("delete from Remitos_Carne where ID = ?"), { id });
    const auto gone = grabarIngreso(conn(), otra, { linea("2", "T-503", 1, 250, 250) }, id);
    // With the header row gone the save must fail and not insert the note anew; the count below
    // shows that no batch was left behind.
    EXPECT_TRUE(gone.isFailed());
    EXPECT_EQ(count(QStringLiteral("select count(*) from detalle_rodeos where N_tropa = 'T-503'")), 0);
}

} // namespace
