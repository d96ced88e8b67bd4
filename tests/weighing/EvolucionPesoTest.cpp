// The weight evolution sheet over the fixture's notes and weighings.
#include "weighing/EvolucionPeso.h"
#include "weighing/FilaPesada.h"
#include "weighing/GrabarPesada.h"

#include "support/SchemaFixture.h"
#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::weighing;

namespace {

// Builds small histories of intakes, weighings, sales and pen changes and checks the evolution
// sheet computed from them. The helpers ingreso and pesar store the movements through the same
// calls the program uses, and planilla then asks for the sheet with a filter. The result is a tree
// of pens, categories and dated lines, plus a list of total rows read by position. Movements must
// be stored before planilla is called, since it returns a finished result. kHoy stands for today
// and dates the estimate line.
const QDate kHoy = test::SmallFeedlot::kDia;

class Evolucion : public ::testing::Test {
protected:
    db::Connection& conn() { return f.conn(); }
    // Stores a purchase of one line under a fresh number, the first being 0001-00000101, and
    // returns the newest batch of that tropa. Give each intake its own tropa, or the highest
    // ID_det may belong to another batch.
    qint64 ingreso(const QString& pen, const QString& tropa, qint64 cab, double kg, const QDate& fecha)
    {
        f.addRemitoCompra({ QStringLiteral("0001-%1").arg(++numero, 8, 10, QLatin1Char('0')), fecha,
            f.ids().haciendaSur, { { pen, tropa, f.ids().ternero, cab, kg } } });
        return conn()
            .scalar(QStringLiteral("select max(ID_det) from detalle_rodeos where N_tropa = ?"), { tropa })
            .toInt();
    }
    // Loads the pen's rows as the weighing screen would, fills in both weights of the wanted batch
    // and saves that row alone. The total is set by hand because nothing here derives it from the
    // weight per head. An idDet that is not in the pen saves nothing and raises no failure.
    void pesar(const QString& pen, qint64 idDet, double kg, const QDate& fecha)
    {
        for (FilaPesada g : Cargar_detalle_corral(conn(), pen, fecha))
            if (g.idDet == idDet) {
                g.kgCab = kg;
                g.kgTot = kg * double(g.cabezas);
                ASSERT_TRUE(grabarPesada(conn(), { g }, { fecha, false, QStringLiteral("Admin, Root"), fecha }));
            }
    }
    // The default period runs from 1 March to the day before kHoy, which is 13 days later. The
    // gain per day in the first test is divided by that span.
    PlanillaEvolucion planilla(bool estimado = false, std::optional<QString> corral = std::nullopt,
        QDate desde = QDate(2024, 3, 1), QDate hasta = kHoy.addDays(-1))
    {
        FiltroEvolucion x;
        x.desde = desde;
        x.hasta = hasta;
        x.corral = corral;
        x.estimado = estimado;
        return planillaEvolucion(conn(), x, kHoy);
    }
    test::SmallFeedlot f;
    int numero = 100;
};

TEST_F(Evolucion, IntakeWeighingAndSale)
{
    const qint64 d = ingreso(QStringLiteral("4"), QStringLiteral("T-600"), 100, 300, QDate(2024, 3, 1));
    pesar(QStringLiteral("4"), d, 350, QDate(2024, 3, 8));
    f.addRemitoEgreso({ false, QStringLiteral("0001-00000900"), QDate(2024, 3, 12), f.ids().frigorifico,
        QStringLiteral("Directa"), { { d, 20 } } });

    const PlanillaEvolucion p = planilla();
    ASSERT_EQ(p.corrales.size(), 1u);
    EXPECT_EQ(p.corrales[0].nombre, QStringLiteral("Corral 4"));
    ASSERT_EQ(p.corrales[0].categorias.size(), 1u);
    const auto& l = p.corrales[0].categorias[0].lineas;
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].tipo, TipoLineaEvo::Ingreso);
    EXPECT_EQ(l[1].tipo, TipoLineaEvo::Pesada);
    EXPECT_EQ(l[2].tipo, TipoLineaEvo::Venta);
    EXPECT_DOUBLE_EQ(l[0].pesoTotal, 30000);
    EXPECT_DOUBLE_EQ(l[1].pesoTotal, 35000);
    // Each line carries the weight of the stock after it: 100 x 300 = 30000, then 100 x 350 =
    // 35000, and after selling 20 heads 80 x 350 = 28000.
    EXPECT_DOUBLE_EQ(l[2].pesoTotal, 28000);
    EXPECT_EQ(l[2].celdas()[6], QStringLiteral("28.000"));
    const TotalesEvo& t = p.totales;
    // Only the weighing produces kilos, 35000 - 30000 = 5000. The sale takes weight out but does
    // not count as a loss.
    EXPECT_DOUBLE_EQ(t.producidos, 5000);
    EXPECT_DOUBLE_EQ(t.existenciaCab, 80);
    EXPECT_DOUBLE_EQ(t.existenciaKg, 28000);
    // The gain is spread over the 80 heads left at the end and over 13 days, about 4.81 kg per
    // head and day.
    EXPECT_DOUBLE_EQ(t.gananciaDiaria, 5000.0 / 80 / 13);
    // The total rows are found by index, and 6 is the final stock. Its average is 28000 / 80 =
    // 350, written with a decimal comma.
    const auto& existencia = p.filasTotales[6].celdas;
    EXPECT_EQ(existencia[0], QStringLiteral("Existencia Final:"));
    EXPECT_EQ(existencia[3], QStringLiteral("350,00"));
    EXPECT_EQ(existencia[4], QStringLiteral("100,000 %"));
    EXPECT_EQ(p.filasTotales[6].estilo, FilaTotalEvo::Estilo::Existencia);

    // The estimate: today's batch (80 heads at 350) closes the category.
    const PlanillaEvolucion e = planilla(true);
    const auto& le = e.corrales[0].categorias[0].lineas;
    ASSERT_EQ(le.size(), 4u);
    EXPECT_EQ(le[3].tipo, TipoLineaEvo::Estimado);
    EXPECT_EQ(le[3].fecha, kHoy);
    EXPECT_DOUBLE_EQ(le[3].pesoTotal, 28000);
}

TEST_F(Evolucion, SameDayIntakesAverageAndDatesOrderTheLines)
{
    ingreso(QStringLiteral("4"), QStringLiteral("T-601"), 10, 300, QDate(2024, 3, 5));
    // Same day, pen and category as the intake above, so both must end up in one line of the
    // sheet.
    const qint64 d = ingreso(QStringLiteral("4"), QStringLiteral("T-602"), 30, 320, QDate(2024, 3, 5));
    pesar(QStringLiteral("4"), d, 330, QDate(2024, 3, 5)); // the same day: after the intake
    // Inserted last but dated first, which shows that the lines are ordered by date and not by the
    // order of storage.
    test::insert(conn(), "Pesadas",
        { { "Fecha", QDate(2024, 3, 2) }, { "Id_Corr", "4" }, { "Id_Cat", f.ids().ternero }, { "Cabezas", 40 },
            { "Kg_Cab", 290 } }); // before every line: first
    const PlanillaEvolucion p = planilla();
    const auto& l = p.corrales[0].categorias[0].lineas;
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].tipo, TipoLineaEvo::Pesada);
    EXPECT_EQ(l[0].fecha, QDate(2024, 3, 2));
    EXPECT_DOUBLE_EQ(l[0].pesoTotal, 290 * 40); // no heads yet: the weighed ones, all produced
    EXPECT_EQ(l[1].tipo, TipoLineaEvo::Ingreso);
    // (300 + 320) / 2 = 310, whereas weighting by heads would give 12600 / 40 = 315. The total is
    // still the true sum, 10 x 300 + 30 x 320 = 12600, so it is not kgCab times cabezas.
    EXPECT_DOUBLE_EQ(l[1].kgCab, 310); // the plain average, not 315
    EXPECT_DOUBLE_EQ(l[1].cabezas, 40);
    EXPECT_DOUBLE_EQ(l[1].total, 12600);
    EXPECT_EQ(l[2].tipo, TipoLineaEvo::Pesada);
}

TEST_F(Evolucion, ADeletedPenAndAPenChangeWithOnePen)
{
    const qint64 d = ingreso(QStringLiteral("4"), QStringLiteral("T-610"), 10, 200, QDate(2024, 3, 3));
    f.addCambioCorral({ d, 5, QStringLiteral("3"), QDate(2024, 3, 4) });
    // A note of a pen deleted since: a row of its own.
    const qint64 nota
        = test::insert(conn(), "Remitos_Carne", { { "Fec_Ing", QDate(2024, 3, 3) }, { "Ingreso", true } });
    // Written straight into the tables with pen 77 and no batch, so the estimate finds no stock to
    // take a weight from. That is why the last line of this pen is SinPeso.
    test::insert(conn(), "Detalle_Rem_Carne",
        { { "Id_Mov", nota }, { "Id_cor", "77" }, { "Id_Cat", f.ids().ternero }, { "Cabezas", 3 }, { "KG_Tot", 600 } });

    const PlanillaEvolucion todos = planilla(true);
    ASSERT_EQ(todos.corrales.size(), 3u);
    // When the name is missing the lambda still has to return a reference, so it reports the
    // failure and falls back to the first pen. The size check above guarantees that there is one.
    const auto corral = [&](const QString& nombre) -> const CorralEvo& {
        for (const CorralEvo& c : todos.corrales)
            if (c.nombre == nombre)
                return c;
        ADD_FAILURE() << nombre.toStdString();
        return todos.corrales[0];
    };
    const CorralEvo& borrado = corral(QStringLiteral("Corral Eliminado"));
    EXPECT_TRUE(borrado.eliminado);
    EXPECT_EQ(borrado.categorias[0].lineas.back().tipo, TipoLineaEvo::SinPeso);
    EXPECT_EQ(corral(QStringLiteral("Corral 3")).categorias[0].lineas[0].tipo, TipoLineaEvo::IngresoCambio);
    EXPECT_EQ(corral(QStringLiteral("Corral 4")).categorias[0].lineas[1].tipo, TipoLineaEvo::EgresoCambio);
    // 5 heads in pen 4, 5 in pen 3 and 3 in the deleted pen make 13. Over all pens the change
    // cancels out, so its total row must not appear.
    EXPECT_DOUBLE_EQ(todos.totales.existenciaCab, 13);
    for (const FilaTotalEvo& r : todos.filasTotales)
        EXPECT_NE(r.celdas[0], QStringLiteral("Cambio Corral:"));

    const PlanillaEvolucion uno = planilla(false, QStringLiteral("4"));
    EXPECT_DOUBLE_EQ(uno.totales.cambioCab, 5);
    // Seen from pen 4 alone the 5 moved heads are a real exit of 5 x 200 = 1000 kg. The totals
    // hold the amount as a positive number and the final stock subtracts it.
    EXPECT_DOUBLE_EQ(uno.totales.cambioKg, 1000);
    EXPECT_DOUBLE_EQ(uno.totales.existenciaCab, 10 - 5);
    EXPECT_DOUBLE_EQ(uno.totales.existenciaKg, 2000 - 1000);
    EXPECT_EQ(uno.filasTotales[3].celdas[0], QStringLiteral("Cambio Corral:"));
}

TEST_F(Evolucion, TheEstimateTakesTheBatchesOfThePenNotOfItsName)
{
    // Pen 10 shares its name with pen 3 (30 x 180 Ternero, first by id).
    f.addRodeo({ QStringLiteral("10"), QStringLiteral("Corral 3"), f.ids().ternero, f.ids().recria, f.ids().sur });
    ingreso(QStringLiteral("10"), QStringLiteral("T-620"), 10, 250, QDate(2024, 3, 5));

    const PlanillaEvolucion p = planilla(true, QStringLiteral("10"));
    ASSERT_EQ(p.corrales.size(), 1u);
    const auto& l = p.corrales[0].categorias[0].lineas;
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[1].tipo, TipoLineaEvo::Estimado);
    // 250 is the weight in pen 10. A lookup by name would have found the 180 of pen 3. The
    // estimate equals the intake, 10 x 250, so nothing was produced.
    EXPECT_DOUBLE_EQ(l[1].kgCab, 250);
    EXPECT_DOUBLE_EQ(l[1].cabezas, 10);
    EXPECT_DOUBLE_EQ(p.totales.producidos, 0);
}

TEST_F(Evolucion, AnEmptyPeriodShowsZerosAndEqualDatesNoGain)
{
    ingreso(QStringLiteral("4"), QStringLiteral("T-603"), 10, 300, QDate(2024, 3, 5));
    // The only intake is from 2024, so a period in 2023 has no lines. The total rows are still all
    // there, and the averages and percentages show zero although there is no stock to divide by.
    const PlanillaEvolucion p = planilla(false, std::nullopt, QDate(2023, 1, 1), QDate(2023, 1, 1));
    EXPECT_TRUE(p.corrales.empty());
    ASSERT_EQ(p.filasTotales.size(), 8u);
    EXPECT_EQ(p.filasTotales[0].estilo, FilaTotalEvo::Estilo::Vacia);
    EXPECT_EQ(p.filasTotales[6].celdas[1], QStringLiteral("0"));
    EXPECT_EQ(p.filasTotales[6].celdas[4], QStringLiteral("0,000 %"));
    // The period is one single day, so there are 0 days to divide by. The heads are counted as
    // usual, and the daily gain in row 7 reads zero.
    const PlanillaEvolucion d = planilla(false, std::nullopt, QDate(2024, 3, 5), QDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(d.totales.existenciaCab, 10);
    EXPECT_EQ(d.filasTotales[7].celdas[2], QStringLiteral("0,000"));
}

TEST(EncabezadoEvolucion, SixLines)
{
    // The lines are joined with CR LF and the last one has no line end after it. Dates are written
    // day first.
    EXPECT_EQ(encabezadoEvolucion(QDate(2024, 2, 15), QDate(2024, 3, 15), QStringLiteral("Todos los Corrales"),
                  QStringLiteral("Ternero"), QStringLiteral("AMBOS"), QStringLiteral("Angus")),
        QStringLiteral("Planilla de Evolucion de Peso\r\nDesde 15/02/2024 al 15/03/2024\r\nCorral: Todos los "
                       "Corrales\r\nCategoria: Ternero\r\nSexo: AMBOS\r\nRaza: Angus"));
}

} // namespace
