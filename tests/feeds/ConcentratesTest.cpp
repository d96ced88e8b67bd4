/*
 * Exercises concentrates, the mixed feeds whose lines name other feeds with a proportion, on a
 * database built afresh in each test. The lines drive the results: dry matter and price are
 * averages weighted by proportion, so the proportions need not add up to 100. A concentrate is
 * itself a row among the feeds and can be a component of another one, which is why prices nest and
 * why a save has to refuse loops. The tests insert rows with the helpers, call the functions on
 * the connection, then read the tables back to see what changed and what was left alone.
 */
#include "feeds/Alimentos.h"
#include "feeds/Concentrados.h"
#include "feeds/FichaConcentrado.h"
#include "feeds/PrecioAlimento.h"

#include "core/services/ErrorText.h"

#include "support/SmallFeedlot.h"

#include "FeedsTestDb.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::feeds;

TEST(ConcentrateRecalculation, WeightedDryMatterWithAnyScaleOfProportions)
{
    FeedsDb t;
    const qint64 x = t.feed(QStringLiteral("X"), 0.88), y = t.feed(QStringLiteral("Y"), 0.20);
    const qint64 c1 = t.feed(QStringLiteral("C1"), 0, true);
    // Each component counts by its share of the total: (60 x 0.88 + 40 x 0.20) / 100 = 0.608.
    t.line(c1, x, 60, 1);
    t.line(c1, y, 40, 2);
    const qint64 a = t.feed(QStringLiteral("A"), 0.9), b = t.feed(QStringLiteral("B"), 0.6),
                 d = t.feed(QStringLiteral("D"), 0.3);
    const qint64 c2 = t.feed(QStringLiteral("C2"), 0, true);
    t.line(c2, a, 33.3);
    t.line(c2, b, 33.3);
    t.line(c2, d, 33.4);
    // Recalculated from its line this one would become 0.9, so a value still at 0.5 shows that the
    // call for x left it untouched.
    const qint64 other = t.feed(QStringLiteral("Otro"), 0.5, true);
    t.line(other, a, 1);

    EXPECT_TRUE(Modificar_Concentrados(t.c, x).isEmpty());
    EXPECT_NEAR(t.ms(c1), 0.608, 1e-12);
    EXPECT_EQ(t.ms(other), 0.5) << "a concentrate without the feed stays";
    // The concentrate is found through its third component: (29.97 + 19.98 + 10.02) / 100 =
    // 0.5997.
    EXPECT_TRUE(Modificar_Concentrados(t.c, d).isEmpty());
    EXPECT_NEAR(t.ms(c2), (0.9 * 33.3 + 0.6 * 33.3 + 0.3 * 33.4) / 100, 1e-12);
}

// A mixture that can't be computed keeps its stored dry matter and adds a warning with its name to
// the returned list. It neither throws nor stops the recalculation of the others.
TEST(ConcentrateRecalculation, BrokenMixturesAreSkippedWithOneWarningAndTheRestGoesOn)
{
    FeedsDb t;
    const qint64 x = t.feed(QStringLiteral("X"), 0.5);
    const qint64 vacia = t.feed(QStringLiteral("Vacia"), 0.7, true, true);
    const qint64 huerfana = t.feed(QStringLiteral("Huerfana"), 0.6, true, true);
    t.line(huerfana, x, 1);
    // No feed has id 9999, so the average can't be formed even though the line for x is good.
    t.line(huerfana, 9999, 1);
    const qint64 buena = t.feed(QStringLiteral("Buena"), 0, true, true);
    t.line(buena, x, 3);
    t.line(vacia, 0, 0); // a line of nothing does not make it computable
    // From here the concentrate has no lines at all, and its warning is still expected from the
    // call for x.
    t.c.execute(QStringLiteral("delete from detalle_concentrado where id_con = ?"), { vacia });

    const QStringList avisos = Modificar_Concentrados(t.c, x);
    ASSERT_EQ(avisos.size(), 2) << avisos.join(QLatin1Char('\n')).toStdString();
    // Searching the joined text keeps the test independent of the order of the two warnings.
    EXPECT_TRUE(avisos.join(QString()).contains(QStringLiteral("Vacia")));
    EXPECT_TRUE(avisos.join(QString()).contains(QStringLiteral("Huerfana")));
    EXPECT_EQ(t.ms(vacia), 0.7);
    EXPECT_EQ(t.ms(huerfana), 0.6);
    // 3 x 0.5 / 3 = 0.5: a single component passes its dry matter on whatever its proportion.
    EXPECT_EQ(t.ms(buena), 0.5);
}

TEST(ConcentratePrice, WeightedCurrentPricesWithTheAddedPercentage)
{
    FeedsDb t;
    const qint64 x = t.feed(QStringLiteral("X"), 0.88), y = t.feed(QStringLiteral("Y"), 0.2),
                 z = t.feed(QStringLiteral("Sin precio"), 0.5);
    t.price(x, QDate(2024, 1, 1), 100, true);
    t.price(y, QDate(2024, 1, 1), 50, true);
    const qint64 c = t.feed(QStringLiteral("C"), 0, true);
    t.line(c, x, 60, 1);
    t.line(c, y, 40, 2);
    // Feed 4242 does not exist. With proportion 0 it adds nothing to the totals, but its line is
    // still returned under a substitute name.
    t.line(c, 4242, 0, 3);
    // The last argument is the added percentage. T = 60 + 40 = 100 and S = 60 x 100 + 40 x 50 =
    // 8000, so the price is 8000 / 100 x 1.07 = 85.6.
    const DetalleConcentrado d = Buscar_Det(t.c, c, 7);
    EXPECT_EQ(d.T, 100);
    EXPECT_EQ(d.S, 8000);
    EXPECT_NEAR(d.precio, 85.6, 1e-9);
    ASSERT_EQ(d.lineas.size(), 3u);
    EXPECT_EQ(d.lineas[2].nombre, QStringLiteral("No Existe"));

    // A nested concentrate is priced with the percentage stored in its own row, not with the one
    // passed for the outer mixture, which is 0 below.
    t.c.execute(QStringLiteral("update alimentos set adicionado = 10 where id = ?"), { c });
    const qint64 outer = t.feed(QStringLiteral("Outer"), 0, true);
    t.line(outer, c, 1);
    t.line(outer, z, 1);
    // The inner concentrate: (60 x 100 + 40 x 50) / 100 x 1.10 = 88
    EXPECT_NEAR(Buscar_Det(t.c, outer, 0).lineas[0].precio, 88, 1e-9);
    // A component without a price counts as 0 instead of failing the lookup.
    EXPECT_EQ(Buscar_Det(t.c, outer, 0).lineas[1].precio, 0);
    // Without lines the total is 0, and the price has to come out as 0 rather than from a division
    // by zero.
    EXPECT_EQ(Buscar_Det(t.c, t.feed(QStringLiteral("Vacio"), 0, true), 7).precio, 0);
}

TEST(ConcentrateSave, DryMatterLinesAndOrder)
{
    FeedsDb t;
    const qint64 a = t.feed(QStringLiteral("A"), 0.88), b = t.feed(QStringLiteral("B"), 0.40);
    DatosConcentrado d;
    d.descripcion = QStringLiteral("Nucleo");
    d.adicionado = 7;
    // The middle entry names no feed and is dropped, so two rows are stored. Dry matter: (75 x
    // 0.88 + 25 x 0.40) / 100 = 0.76.
    d.lineas = { { a, 75, 1 }, { 0, 0, 2 }, { b, 25, 3 } };
    const qint64 id = Guardar_Concentrado(t.c, d, QDate(2024, 3, 15));
    EXPECT_NEAR(t.ms(id), 0.76, 1e-12);
    EXPECT_EQ(t.count(QStringLiteral("select count(*) from detalle_concentrado where id_con = ?"), { id }), 2);
    // Concentrates share the table with plain feeds; these two flags tell them apart.
    EXPECT_EQ(t.count(QStringLiteral("select count(*) from alimentos where id = ? and concentrado <> 0 and "
                                     "alimento = 0"),
                  { id }),
        1);
}

TEST(ConcentrateSave, ACompositionContainingItselfIsRefusedAndNothingChanges)
{
    FeedsDb t;
    const qint64 a = t.feed(QStringLiteral("A"), 0.8);
    const qint64 inner = t.feed(QStringLiteral("Interno"), 0.8, true);
    const qint64 outer = t.feed(QStringLiteral("Externo"), 0.8, true);
    t.line(inner, a, 1);
    // Since outer already contains inner, a line for outer inside inner would close a loop, and
    // neither could be worked out from its components any more.
    t.line(outer, inner, 1);

    struct Case {
        const char* name;
        qint64 id;
        std::vector<DatosConcentrado::Linea> lineas;
    };
    const std::vector<Case> cases { { "itself", outer, { { outer, 1, 1 } } },
        { "through another", inner, { { a, 1, 1 }, { outer, 1, 2 } } } };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        DatosConcentrado d;
        d.id = k.id;
        d.descripcion = QStringLiteral("Cambiado");
        d.lineas = k.lineas;
        EXPECT_THROW(Guardar_Concentrado(t.c, d, QDate(2024, 3, 15)), AppError);
        // The two rows are the lines set up above: a refused save must replace neither the lines
        // nor the description.
        EXPECT_EQ(t.count(QStringLiteral("select count(*) from detalle_concentrado")), 2);
        EXPECT_EQ(t.count(QStringLiteral("select count(*) from alimentos where descripcion = 'Cambiado'")), 0);
    }
    // The search goes down from the listed feeds. A is a plain feed without lines, so it can't
    // lead to outer.
    EXPECT_FALSE(Contiene_A(t.c, { a }, outer));
}

TEST(ConcentrateSave, ZeroProportionsOrAMissingComponentRollBack)
{
    FeedsDb t;
    const qint64 a = t.feed(QStringLiteral("A"), 0.8);
    // Three compositions with nothing to average: no lines, a total proportion of 0, and a
    // component that does not exist.
    for (const auto& lineas :
        std::vector<std::vector<DatosConcentrado::Linea>> { {}, { { a, 0, 1 } }, { { 777, 5, 1 } } }) {
        DatosConcentrado d;
        d.descripcion = QStringLiteral("Nuevo");
        d.lineas = lineas;
        EXPECT_THROW(Guardar_Concentrado(t.c, d, QDate(2024, 3, 15)), AppError);
    }
    // The one row left is feed A, so a failed save leaves no concentrate row behind.
    EXPECT_EQ(t.count(QStringLiteral("select count(*) from alimentos")), 1);
}

// Maiz is in the recipe Engorde and in Balanceado, Soja only in Balanceado, Balanceado in Engorde.
TEST(DeleteGuard, TheFourTextsInTheirOrder)
{
    test::SmallFeedlot f;
    const auto& id = f.ids();
    const qint64 nucleo = f.addConcentrado(QStringLiteral("Nucleo"), { { id.soja, 1 } });
    // Premezcla also takes Maiz, which puts Maiz in a recipe and in concentrates at once.
    f.addConcentrado(QStringLiteral("Premezcla"), { { nucleo, 1 }, { id.maiz, 1 } });
    const qint64 libre = f.addAlimento({ QStringLiteral("Libre"), 1 });

    struct Case {
        qint64 id;
        const char* tipo;
        QString expected;
    };
    // Maiz shows that a recipe is reported ahead of a concentrate. The type text matters too: the
    // same id asked about as Sobrante gives an empty string, the answer that nothing stands in the
    // way.
    const std::vector<Case> cases {
        { id.maiz, "Alimento",
            QStringLiteral("No se puede eliminar el alimento por que pertenece a la Receta: Engorde") },
        { id.soja, "Alimento",
            QStringLiteral("No se puede eliminar el alimento por que pertenece al Concentrado: Balanceado") },
        { id.balanceado, "Concentrado",
            QStringLiteral("No se puede eliminar el Concentrado por que pertenece a la Receta: Engorde") },
        { nucleo, "Concentrado",
            QStringLiteral("No se puede eliminar el Concentrado por que pertenece a otro Concentrado: Premezcla") },
        { libre, "Alimento", QString() },
        { id.maiz, "Sobrante", QString() },
    };
    for (const auto& k : cases)
        EXPECT_EQ(Puede_Eliminar(f.conn(), k.id, QString::fromLatin1(k.tipo)), k.expected) << k.id << " " << k.tipo;
}

TEST(ConcentrateRows, ListedByDescriptionAndReadByIdWithTheirFields)
{
    FeedsDb t;
    const qint64 a = t.feed(QStringLiteral("Maiz"), 0.88);
    DatosConcentrado d;
    d.descripcion = QStringLiteral("Nucleo");
    d.observacion = QStringLiteral("Para terminacion");
    d.consumo = QStringLiteral("NU1");
    d.adicionado = 7.5;
    d.mezcla = true;
    d.lineas = { { a, 1, 1 } };
    const qint64 nucleo = Guardar_Concentrado(t.c, d, QDate(2024, 3, 15));
    // Added after Nucleo but expected first, because the list is sorted by description. It does
    // not go through Guardar_Concentrado, which is what records the modification date, so its date
    // stays invalid.
    const qint64 balanceado = t.feed(QStringLiteral("Balanceado"), 0.9, true);

    const std::vector<FichaConcentrado> lista = Listar_Concentrados(t.c);
    ASSERT_EQ(lista.size(), 2u) << "plain feeds are left out";
    EXPECT_EQ(lista[0].id, balanceado);
    EXPECT_FALSE(lista[0].fechaModificacion.isValid()) << "no date recorded";
    EXPECT_FALSE(lista[0].mezcla);
    const FichaConcentrado& f = lista[1];
    EXPECT_EQ(f.id, nucleo);
    EXPECT_EQ(f.descripcion, QStringLiteral("Nucleo"));
    EXPECT_EQ(f.observacion, QStringLiteral("Para terminacion"));
    EXPECT_EQ(f.consumo, QStringLiteral("NU1"));
    EXPECT_EQ(f.adicionado, 7.5);
    EXPECT_EQ(f.fechaModificacion, QDate(2024, 3, 15));
    EXPECT_NEAR(f.ms, 0.88, 1e-12);
    EXPECT_TRUE(f.mezcla);

    const auto leida = Leer_Concentrado(t.c, nucleo);
    ASSERT_TRUE(leida);
    EXPECT_EQ(leida->descripcion, QStringLiteral("Nucleo"));
    EXPECT_EQ(leida->adicionado, 7.5);
    // An unknown id gives an empty result, not an error.
    EXPECT_FALSE(Leer_Concentrado(t.c, 9999));
}
