// The trip's kilos: pens, shares, the typed kilos, the load lines and the leftovers, and the
// recipe list they take the dry matter and prices from.
#include "trips/CalcularKilos.h"
#include "trips/ListasViajes.h"

#include "TripsFeedlot.h"

#include "support/ScriptedServices.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vf;
using namespace vf::trips;
using test::TripsFeedlot;

namespace {

// The id is the head count as text, so two pens with equal heads share an id; the tests address
// pens by position. ponerKgCab runs after the heads are set, and the tests expect the pen's total
// to be filled by then.
CorralViaje corral(qint64 cabezas, std::optional<double> kgCab, std::optional<double> porc, bool marcado = true)
{
    CorralViaje p;
    p.id = QString::number(cabezas);
    p.cabezas = cabezas;
    ponerKgCab(p, kgCab);
    p.porc = porc;
    p.marcado = marcado;
    return p;
}

// The recipe's dry matter is a percentage (45) while each line's is a fraction (0.30). Lines get
// ids from 1 in the order given.
RecetaViaje receta(double ms, std::vector<std::pair<double, double>> lineas = {})
{
    RecetaViaje r;
    r.id = 7;
    r.msReal = ms;
    qint64 id = 0;
    for (const auto& [kgTc, msLinea] : lineas) {
        LineaReceta l;
        l.id = ++id;
        l.kgTc = kgTc;
        l.ms = msLinea;
        r.lineas.push_back(l);
    }
    return r;
}

} // namespace

TEST(TripKilos, EachTickedPenGetsItsTotalTimesItsShareOverTheRecipesDryMatter)
{
    struct Case {
        const char* what;
        qint64 cabezas;
        std::optional<double> kgCab;
        double porc;
        double total, kilos;
    };
    // No heads or no reading gives 0 kilos with ok still true: an empty pen does not stop the
    // trip, unlike a missing share.
    const Case cases[] = {
        { "900 x 50 / 45", 100, 9.0, 50, 900, 1000 },
        { "whole kilos of dry matter first", 33, 9.17, 50, 303, 337 }, // 302,61 -> 303; 303 x 50 / 45 = 336,7
        { "no heads", 0, 9.0, 50, 0, 0 },
        { "no reading in the scenario", 100, std::nullopt, 50, 0, 0 },
    };
    const RecetaViaje r = receta(45);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CorralViaje> pens { corral(c.cabezas, c.kgCab, c.porc) };
        // The total is checked before the calculation because it belongs to the pen alone: 100
        // heads x 9 kg = 900, with no recipe involved.
        EXPECT_DOUBLE_EQ(pens[0].total, c.total);
        const KilosViaje k = Calcular_Kilos(&r, pens);
        ASSERT_TRUE(k.ok);
        EXPECT_DOUBLE_EQ(*pens[0].kgDesc, c.kilos);
        EXPECT_DOUBLE_EQ(k.total, c.kilos);
    }
    EXPECT_EQ(corral(1, std::nullopt, 1).kgCabTexto(), kSinEscenario);
    EXPECT_EQ(corral(1, 9, 1).kgCabTexto(), QStringLiteral("9,00"));
}

TEST(TripKilos, FootersAddHeadsAndSharesAndUntickedPensKeepTheirKilos)
{
    const RecetaViaje r = receta(45);
    // The shares add up to 120 on purpose, as they are not capped at 100. The unticked pen's 30
    // heads and 50 % must stay out of both footers.
    std::vector<CorralViaje> pens { corral(100, 9, 60), corral(50, 9, 60), corral(30, 9, 50, false) };
    // Kilos put in beforehand, to show that the calculation neither recomputes nor clears an
    // unticked pen.
    pens[2].kgDesc = 77;
    const KilosViaje k = Calcular_Kilos(&r, pens);
    ASSERT_TRUE(k.ok);
    EXPECT_EQ(k.piePorcentaje(), QStringLiteral("% 120,00"));
    EXPECT_EQ(k.pieCabezas(), QStringLiteral("150"));
    EXPECT_EQ(k.totalTexto(), QStringLiteral("1.800")); // 1.200 + 600
    EXPECT_DOUBLE_EQ(*pens[2].kgDesc, 77);

    // With nothing ticked the footers show zeros and not blanks.
    std::vector<CorralViaje> ninguno { corral(100, 9, 60, false) };
    const KilosViaje vacio = Calcular_Kilos(&r, ninguno);
    EXPECT_EQ(vacio.totalTexto(), QStringLiteral("0"));
    EXPECT_EQ(vacio.piePorcentaje(), QStringLiteral("% 0,00"));
}

TEST(TripKilos, ATickedPenWithoutShareOrARecipeWithoutDryMatterStopsTheCalculation)
{
    const RecetaViaje sinMs = receta(0);
    const RecetaViaje r = receta(45);
    struct Case {
        const char* what;
        const RecetaViaje* receta;
        std::optional<double> segundo;
    };
    for (const Case& c : { Case { "no share", &r, std::nullopt }, Case { "no recipe", nullptr, 50.0 },
             Case { "no dry matter", &sinMs, 50.0 } }) {
        SCOPED_TRACE(c.what);
        // The first pen is valid in each case, so one bad pen is enough to refuse the whole trip.
        // The second pen must be left without kilos, not with 0.
        std::vector<CorralViaje> pens { corral(100, 9, 50), corral(50, 9, c.segundo) };
        EXPECT_FALSE(Calcular_Kilos(c.receta, pens).ok);
        EXPECT_EQ(pens[1].kgDesc.has_value(), false);
    }
}

TEST(TripKilos, TypedKilosSetTheShareThatGivesThem)
{
    const RecetaViaje r = receta(45);
    std::vector<CorralViaje> pens { corral(100, 9, 50), corral(100, 9, std::nullopt, false) };
    ASSERT_TRUE(Calcular_Kilos(&r, pens).ok);
    // At 50 % the pen gets 900 x 50 / 45 = 1000 kg, so typing 500 halves the share to 25 %.
    Result<KilosViaje> k = editarKgDesc(&r, pens, 0, 500);
    ASSERT_TRUE(k.isOk());
    EXPECT_DOUBLE_EQ(*pens[0].porc, 25.0);
    EXPECT_DOUBLE_EQ(*pens[0].kgDesc, 500);
    // A pen without a share starts from a full discharge (2.000 kg) and is ticked.
    k = editarKgDesc(&r, pens, 1, 500);
    ASSERT_TRUE(k.isOk());
    EXPECT_TRUE(pens[1].marcado);
    EXPECT_DOUBLE_EQ(*pens[1].porc, 25.0);
    // The total covers both pens, 500 + 500, since the second edit also ticked its pen.
    EXPECT_DOUBLE_EQ(k->total, 1000);

    // Without heads or without a reading the pen's total is 0 and no share could give 500 kg. Each
    // cause has its own message.
    std::vector<CorralViaje> sin { corral(0, 9, 50), corral(100, std::nullopt, 50) };
    EXPECT_EQ(editarKgDesc(&r, sin, 0, 500).outcome().text(), kSinCabezas);
    EXPECT_EQ(editarKgDesc(&r, sin, 1, 500).outcome().text(), kSinEscenarioElegido);
}

TEST(TripKilos, TheLoadSplitsTheTripTotalByEachLinesKilosAsFed)
{
    // The lines' 30 and 10 kg are only proportions of their sum, 40: 75 % and 25 % of the 2.000 kg
    // to load.
    const RecetaViaje r = receta(45, { { 30, 0.30 }, { 10, 0.35 } });
    const std::vector<LineaCarga> l = lineasCarga(r, 2000);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(fmt2(l[0].porc), QStringLiteral("75,00"));
    EXPECT_EQ(fmt2(l[1].porc), QStringLiteral("25,00"));
    EXPECT_EQ(fmt0(l[0].kgTc), QStringLiteral("1.500"));
    EXPECT_EQ(fmt0(l[1].kgTc), QStringLiteral("500"));
    // Dry matter comes from the kilos loaded and not from the recipe's: 1.500 x 0,30 = 450.
    EXPECT_EQ(fmt0(l[0].kgMs), QStringLiteral("450"));
    EXPECT_EQ(fmt0(lineasCarga(receta(45, { { 1, 0.35 } }), 1500)[0].kgMs), QStringLiteral("525"));

    // Caught by hand and not with EXPECT_THROW because the error number is checked too.
    try {
        lineasCarga(receta(45, { { 0, 0.3 }, { 0, 0.9 } }), 2000);
        ADD_FAILURE() << "kilos as fed adding up to 0";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 11);
    }
    // A recipe without lines is not the zero-sum case above: it gives an empty load and no error.
    EXPECT_TRUE(lineasCarga(receta(45), 2000).empty());

    // 10 % of 2.000 kg is 200 kg, which at 50 % holds 100 kg of dry matter; a leftover with 0,25
    // of dry matter needs 400 kg to supply it.
    EXPECT_DOUBLE_EQ(tcSobrante(2000, 50, 0.25, 10), 400);
    // A leftover without dry matter would mean dividing by 0, so it throws.
    EXPECT_THROW(tcSobrante(2000, 50, 0, 10), AppError);
}

TEST(TripLists, RecipesCarryTheirDryMatterLinesAndConcentratePrices)
{
    test::ScriptedServicesScope services;
    TripsFeedlot f;
    // A concentrate of two feeds priced 10 and 20 in proportions 3 and 1, 10 % added: 13,75.
    const qint64 a = f.addAlimento({ QStringLiteral("A"), 0.9, 10 });
    const qint64 b = f.addAlimento({ QStringLiteral("B"), 0.9, 20 });
    // The price is the mean weighted by proportion, (3 x 10 + 1 x 20) / 4 = 12,5, and then 10 %
    // more.
    const qint64 con = f.addConcentrado(QStringLiteral("Mezcla AB"), { { a, 3 }, { b, 1 } }, 10);
    f.addReceta(QStringLiteral("Con mezcla"), { { con, 9 } });

    const ListaRecetas l = Cargar_Recetas(f.conn());
    EXPECT_TRUE(l.avisos.isEmpty()) << l.avisos.join(QLatin1Char('\n')).toStdString();
    const RecetaViaje* recria = recetaPorId(l.recetas, f.recria);
    ASSERT_TRUE(recria);
    EXPECT_DOUBLE_EQ(recria->msReal, 45);
    ASSERT_EQ(recria->lineas.size(), 2u);
    EXPECT_DOUBLE_EQ(*recria->lineas[0].kgTc, 30);
    EXPECT_DOUBLE_EQ(*recria->lineas[1].kgTc, 10);
    EXPECT_DOUBLE_EQ(recria->lineas[0].precio, 40); // Silo's current price

    const RecetaViaje* engorde = recetaPorId(l.recetas, f.ids().engorde);
    ASSERT_TRUE(engorde);
    EXPECT_DOUBLE_EQ(engorde->msReal, 50);
    // The third line is a concentrate: the line itself carries the 5 kg, and its two feeds hang
    // below it, the first with 0 kilos as fed.
    const LineaReceta& bal = engorde->lineas[2];
    EXPECT_EQ(bal.tipo(), kConcentrado);
    EXPECT_DOUBLE_EQ(*bal.kgTc, 5);
    ASSERT_EQ(bal.componentes.size(), 2u);
    EXPECT_DOUBLE_EQ(*bal.componentes[0].kgTc, 0);

    // Found by its description because the id addReceta returned was not kept.
    const auto conMezcla = std::find_if(l.recetas.begin(), l.recetas.end(),
        [](const RecetaViaje& r) { return r.descripcion == QLatin1String("Con mezcla"); });
    ASSERT_NE(conMezcla, l.recetas.end());
    EXPECT_DOUBLE_EQ(conMezcla->lineas.at(0).precio, 13.75);

    EXPECT_EQ(Buscar_Kg_Cab(f.conn(), QStringLiteral("1"), 1), QStringLiteral("9,00"));
    // A scenario the pen has no reading for gives the fixed text, not an error or "0,00".
    EXPECT_EQ(Buscar_Kg_Cab(f.conn(), QStringLiteral("1"), 99), kSinEscenario);
}

TEST(TripLists, ConcentrateThatCannotBePricedCostsNothingAndIsToldOnce)
{
    test::ScriptedServicesScope services;
    TripsFeedlot f;
    const qint64 con = f.addConcentrado(QStringLiteral("Sin partes"), { { f.ids().maiz, 1 } });
    f.addReceta(QStringLiteral("R1"), { { con, 1 } });
    f.addReceta(QStringLiteral("R2"), { { con, 2 } });
    // Zeroed after both recipes exist, so the concentrate still has its feed but its proportions
    // add up to 0 and no weighted price can be worked out.
    f.conn().execute(QStringLiteral("update detalle_concentrado set prop = 0 where id_con = ?"), { con });
    const ListaRecetas l = Cargar_Recetas(f.conn());
    // Two recipes use the concentrate, yet one warning is expected: it is told per concentrate and
    // not per recipe line.
    ASSERT_EQ(l.avisos.size(), 1);
    EXPECT_TRUE(l.avisos[0].startsWith(QStringLiteral("Error 11 ")));
    // The feedlot has recipes of its own, so only the two added here are checked. Loading goes on
    // past the error and leaves their price at 0.
    for (const RecetaViaje& r : l.recetas)
        if (r.descripcion == QLatin1String("R1") || r.descripcion == QLatin1String("R2")) {
            EXPECT_DOUBLE_EQ(r.lineas.at(0).precio, 0);
        }
}
