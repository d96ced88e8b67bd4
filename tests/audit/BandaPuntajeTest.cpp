/*
 * Checks how the audit turns kilos into scores and bands: a deviation becomes a score from 0 to
 * 10, the score as displayed picks a band, and a trip takes the average of its scores but the band
 * of its lowest. Most of this runs on plain numbers; the rigour test alone builds a SmallFeedlot
 * and reads through its connection. The limits travel as a LimitesPuntaje value, which
 * limitesDeCarga takes either from the audit's defaults or from the shared settings.
 */
#include "audit/BandaPuntaje.h"
#include "audit/BuscarRigurosidad.h"

#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"
#include "core/score/CalcularPuntaje.h"
#include "core/startup/SharedSettings.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::audit;
using vf::score::Calcular_Puntaje;
using vf::test::SmallFeedlot;

namespace {

// After the name come the four arguments of the call and then the two expected results. The kilos
// are neighbouring doubles, so swapping real and referencia in a row would still compile.
struct CasoPuntaje {
    const char* nombre;
    double real, referencia;
    bool riguroso;
    double rigurosidad;
    double desviacion, puntaje;
};

} // namespace

TEST(Puntaje, FallsWithTheDeviationAndNeverRisesAgain)
{
    // The rows fit 10 minus deviation / rigour, floored at 0: strict 5 at 10 % gives 10 - 10/5 =
    // 8, and strict 1 at 5 % gives 10 - 5/1 = 5. Two zero divisors have fixed results: a reference
    // of 0 reports a deviation of 100 and scores 0, and a strict rigour of 0 scores 0 even when
    // the kilos match.
    const CasoPuntaje casos[] = {
        { "equal, plain", 500, 500, false, 10, 0, 10.0 },
        { "equal, strict rigour 1", 500, 500, true, 1, 0, 10.0 },
        { "equal, strict rigour 5", 500, 500, true, 5, 0, 10.0 },
        { "nothing loaded", 0, 500, false, 10, 100, 0.0 },
        { "50 %", 750, 500, false, 10, 50, 5.0 },
        { "100 %", 1000, 500, false, 10, 100, 0.0 },
        { "150 %", 1250, 500, false, 10, 150, 0.0 },
        { "200 %: twice the suggestion", 1500, 500, false, 10, 200, 0.0 },
        { "reference 0, plain", 300, 0, false, 10, 100, 0.0 },
        { "reference 0, nothing real", 0, 0, false, 10, 100, 0.0 },
        { "reference 0, strict 5", 300, 0, true, 5, 100, 0.0 },
        { "reference 0, strict 10", 300, 0, true, 10, 100, 0.0 },
        { "reference 0, strict 4", 300, 0, true, 4, 100, 0.0 },
        { "strict 1 at 5 %", 1050, 1000, true, 1, 5, 5.0 },
        { "strict 1 at 10 %", 1100, 1000, true, 1, 10, 0.0 },
        { "strict 1 at 15 %", 1150, 1000, true, 1, 15, 0.0 },
        { "strict 1 at 20 %", 1200, 1000, true, 1, 20, 0.0 },
        { "strict 5 at 10 %", 1100, 1000, true, 5, 10, 8.0 },
        { "strict 10 is plain", 900, 1000, true, 10, 10, 9.0 },
        { "rigour 0", 500, 500, true, 0, 0, 0.0 },
        { "rigour 0, off", 700, 500, true, 0, 40, 0.0 },
        { "below by 100", 400, 500, false, 10, 20, 8.0 },
        { "above by 100", 600, 500, false, 10, 20, 8.0 },
    };
    for (const CasoPuntaje& c : casos) {
        SCOPED_TRACE(c.nombre);
        const score::Puntaje p = Calcular_Puntaje(c.real, c.referencia, c.riguroso, c.rigurosidad);
        // The difference keeps its sign while the deviation does not: 400 against 500 gives -100
        // and 20.
        EXPECT_DOUBLE_EQ(p.diferencia, c.real - c.referencia);
        EXPECT_NEAR(p.desviacion, c.desviacion, 1e-9);
        EXPECT_NEAR(p.puntaje, c.puntaje, 1e-9);
    }
}

TEST(Puntaje, BandsByTheShownScore)
{
    const LimitesPuntaje def = limitesPorDefecto();
    LimitesPuntaje bajoCero = def;
    // With mal at -1 no positive score can reach the lowest band, which isolates the rule for
    // zero: exactly 0.0 is still Mal, while 0.04 is displayed as "0,0" and gets no band. The zero
    // test therefore looks at the raw score.
    bajoCero.mal = -1;
    // Custom limits with a gap between 6.0 and 7.0.
    const LimitesPuntaje hueco { 8.0, 7.0, 7.9, 5.9 };
    struct Caso {
        double puntaje;
        LimitesPuntaje limites;
        Banda banda;
        const char* texto;
    };
    // The limits are compared with the score rounded to one decimal, so 8.96 counts as 9,0 and is
    // Bien. Unrounded, it would fall between 8.9 and 9.0, where the default limits define no band.
    const Caso casos[] = {
        { 9.0, def, Bien, "9,0" },
        { 10.0, def, Bien, "10,0" },
        { 8.9, def, Regular, "8,9" },
        { 8.96, def, Bien, "9,0" },
        { 5.0, def, Regular, "5,0" },
        { 4.96, def, Regular, "5,0" },
        { 4.9, def, Mal, "4,9" },
        { 0.0, bajoCero, Mal, "0,0" },
        { 0.04, bajoCero, SinBanda, "0,0" },
        { 6.5, hueco, SinBanda, "6,5" },
        { 7.0, hueco, Regular, "7,0" },
        { 5.9, hueco, Mal, "5,9" },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.puntaje);
        EXPECT_EQ(Banda_Puntaje(c.puntaje, c.limites), c.banda);
        EXPECT_EQ(textoPuntaje(c.puntaje), QString::fromUtf8(c.texto));
    }
    EXPECT_EQ(nombreBanda(Regular), QStringLiteral("Regular"));
    EXPECT_EQ(bandaDeNombre(QStringLiteral("Mal")), Mal);
    EXPECT_EQ(bandaDeNombre(QStringLiteral("Todos...")), SinBanda);
}

TEST(Puntaje, TripScoreIsTheAverageAndItsBandTheLowest)
{
    // 21 / 3 = 7.0 would be Regular by itself; the single 1.0 pulls the band down to Mal.
    PuntajeViaje v;
    for (double p : { 10.0, 10.0, 1.0 })
        v.sumar(p);
    EXPECT_EQ(textoPuntaje(v.promedio()), QStringLiteral("7,0"));
    EXPECT_EQ(v.banda(limitesPorDefecto()), Mal);

    // With no scores the average is 0 rather than a division by zero, and the band is Bien,
    // although a lone score of 0.0 would be Mal.
    const PuntajeViaje vacio;
    EXPECT_EQ(textoPuntaje(vacio.promedio()), QStringLiteral("0,0"));
    EXPECT_EQ(vacio.banda(limitesPorDefecto()), Bien);

    // Rigour 0 still counts: its 0 sits in the average and is the lowest.
    PuntajeViaje conCero;
    conCero.sumar(10.0);
    conCero.sumar(Calcular_Puntaje(500, 500, true, 0).puntaje);
    EXPECT_DOUBLE_EQ(conCero.promedio(), 5.0);
    EXPECT_EQ(conCero.banda(limitesPorDefecto()), Mal);
}

TEST(Puntaje, DefaultLimitsAreTheAuditsOwn)
{
    SharedSettings s;
    // All four values differ from the audit's defaults, so each expectation below tells which set
    // was used. Mostrar_Alarma_Sucesos is the switch between them.
    s.Puntaje_Bien = 8;
    s.Puntaje_Regular_1 = 4;
    s.Puntaje_Regular_2 = 7.9;
    s.Puntaje_Mal = 3.9;
    s.Mostrar_Alarma_Sucesos = false;
    const LimitesPuntaje def = limitesDeCarga(s);
    EXPECT_DOUBLE_EQ(def.bien, 9.0);
    EXPECT_DOUBLE_EQ(def.regular2, 8.9);
    EXPECT_DOUBLE_EQ(def.regular1, 5.0);
    EXPECT_DOUBLE_EQ(def.mal, 4.9);
    // The company's limits are never overwritten.
    EXPECT_DOUBLE_EQ(s.Puntaje_Bien, 8);
    s.Mostrar_Alarma_Sucesos = true;
    EXPECT_DOUBLE_EQ(limitesDeCarga(s).bien, 8);
    EXPECT_DOUBLE_EQ(limitesDeCarga(s).mal, 3.9);
}

TEST(Puntaje, RigourOfAFeed)
{
    SmallFeedlot f;
    db::Connection& c = f.conn();
    // Maiz 5; the concentrate has none; a missing feed counts as 10.
    EXPECT_DOUBLE_EQ(Buscar_Rigurosidad(c, f.ids().maiz), 5.0);
    EXPECT_DOUBLE_EQ(Buscar_Rigurosidad(c, f.ids().balanceado), 10.0);
    EXPECT_DOUBLE_EQ(Buscar_Rigurosidad(c, 987654), 10.0);
    // The lookup object has to give the same answers as the single query, including the fallback
    // of 10.
    const Rigurosidades r(c);
    EXPECT_DOUBLE_EQ(r.de(f.ids().maiz), 5.0);
    EXPECT_DOUBLE_EQ(r.de(f.ids().balanceado), 10.0);
    EXPECT_DOUBLE_EQ(r.de(987654), 10.0);
}
