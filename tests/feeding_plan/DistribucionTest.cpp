// Scenario grid edits and distribution kilos.
#include "PlanFixture.h"

#include "support/ScriptedServices.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::feeding_plan;

namespace {

TEST(Distribucion, KilosAreHeadsTimesFinalDryMatterTimesShareOverRecipeDryMatter)
{
    test::PlanWorld w;
    const RecipeList recipes = Cargar_Recetas(w.conn());
    ASSERT_EQ(recipes.size(), 1u);
    EXPECT_DOUBLE_EQ(recipes[0].msActual, 45.0);
    std::vector<DistributionLine> lines { test::PlanWorld::linea(
        QStringLiteral("06:30"), QStringLiteral("60,00"), {}) };
    struct Case {
        const char* heads;
        const char* kg;
    } cases[] = { { "120", "1.440" }, { "1.200", "14.400" }, { "", "0" }, { "abc", "0" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heads);
        Calcular_Distribucion(lines, test::PlanWorld::escenarios(), recipes, QString::fromUtf8(c.heads));
        EXPECT_EQ(lines[0].kgTotales, QString::fromUtf8(c.kg));
    }
    // A scenario the grid does not hold gives 0; an unknown recipe leaves the cell empty.
    lines[0].escenario = QStringLiteral("Otro");
    Calcular_Distribucion(lines, test::PlanWorld::escenarios(), recipes, QStringLiteral("120"));
    EXPECT_EQ(lines[0].kgTotales, QStringLiteral("0"));
    lines[0].receta = QStringLiteral("Nada");
    Calcular_Distribucion(lines, test::PlanWorld::escenarios(), recipes, QStringLiteral("120"));
    EXPECT_TRUE(lines[0].kgTotales.isEmpty());
}

TEST(Distribucion, TypedKilosSetThePercentageAndTotalsGoPerScenario)
{
    test::PlanWorld w;
    const RecipeList recipes = Cargar_Recetas(w.conn());
    DistributionLine l = test::PlanWorld::linea(QStringLiteral("06:30"), {}, {});
    editarKgTotales(l, QStringLiteral("1200"), test::PlanWorld::escenarios(), recipes, QStringLiteral("120"));
    EXPECT_EQ(l.porc, QStringLiteral("50,00"));
    EXPECT_EQ(l.kgTotales, QStringLiteral("1.200"));

    std::vector<DistributionLine> lines { test::PlanWorld::linea("06:30", "40,00", "960"),
        test::PlanWorld::linea("12:00", "60,00", "1.440") };
    const auto totals = totalesDistribucion(lines);
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_DOUBLE_EQ(totals[0].porc, 100.0);
    EXPECT_DOUBLE_EQ(totals[0].kg, 2400.0);
}

TEST(Distribucion, HourEntries)
{
    struct Case {
        const char* typed;
        const char* text;
        const char* message;
    } cases[] = { { "930", "09:30", "" }, { "45", "00:45", "" }, { "1230", "12:30", "" },
        { "2575", "00:00", "Ingrese una Hora Valida" }, { "2530", "00:00", "Ingrese una Hora Valida" },
        { "75", "00:00", "Ingrese una Hora Valida" }, { "12:30", "00:00", "solo puede ingresar 4 digitos" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const HoraEditada h = editarHora(QString::fromUtf8(c.typed));
        EXPECT_EQ(h.text, QString::fromUtf8(c.text));
        EXPECT_EQ(h.message, QString::fromUtf8(c.message));
    }
}

TEST(Escenarios, DefaultRowDuplicateCheckAndDerivedValues)
{
    test::PlanWorld w;
    w.conn().insertRow(QStringLiteral("escenarios"), { QVariant(), QStringLiteral("Seco") });
    auto rows = Cargar_Escenarios(w.conn(), QStringLiteral("0"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].escenario, QStringLiteral("General"));
    EXPECT_EQ(rows[0].lectura, QStringLiteral("100,00"));
    EXPECT_EQ(rows[0].id, QStringLiteral("1"));

    // Choosing the scenario the row already holds is no duplicate.
    EXPECT_EQ(editarEscenario(w.conn(), rows, 0, 1, QStringLiteral("General"), "5"), ScenarioEdit::Applied);
    rows.push_back({});
    EXPECT_EQ(editarEscenario(w.conn(), rows, 1, 1, QStringLiteral("General"), "5"), ScenarioEdit::Duplicate);
    EXPECT_TRUE(rows[1].escenario.isEmpty());
    EXPECT_EQ(rows[0].escenario, QStringLiteral("General")); // the other row is never emptied
    EXPECT_EQ(editarEscenario(w.conn(), rows, 1, 1, QStringLiteral("Seco"), "5"), ScenarioEdit::Applied);
    EXPECT_EQ(rows[1].cor, QStringLiteral("5"));

    editarEscenario(w.conn(), rows, 1, 2, QStringLiteral("12.5"), "5"); // a point read as the decimal comma
    EXPECT_EQ(rows[1].kgCab, QStringLiteral("12,50"));
    EXPECT_EQ(rows[1].lectura, QStringLiteral("100,00"));
    EXPECT_EQ(rows[1].final_, QStringLiteral("12,50"));
    editarEscenario(w.conn(), rows, 1, 3, QStringLiteral("80"), "5");
    EXPECT_EQ(rows[1].final_, QStringLiteral("10,00"));
    ScenarioRow blank;
    rows.push_back(blank);
    editarEscenario(w.conn(), rows, 2, 4, QStringLiteral("7"), "5");
    EXPECT_EQ(rows[2].kgCab, QStringLiteral("7,00"));
    EXPECT_EQ(rows[2].lectura, QStringLiteral("100,00"));

    // Stored: complete rows only; read back with the stored names.
    Guardar_Escenarios(w.conn(), QStringLiteral("5"), rows);
    const auto back = Cargar_Escenarios(w.conn(), QStringLiteral("5"));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].escenario, QStringLiteral("Seco"));
    EXPECT_EQ(back[1].final_, QStringLiteral("10,00"));
    w.conn().execute(QStringLiteral("delete from escenarios where descripcion = 'Seco'"));
    EXPECT_EQ(Cargar_Escenarios(w.conn(), QStringLiteral("5"))[1].escenario, QStringLiteral("Inexistente"));
}

} // namespace

TEST(Distribucion, RecipeListTakesTheNominalsWaterWithoutWritingItAndToldWhenACalculationFails)
{
    test::PlanWorld w;
    db::Connection& c = w.conn();
    const qint64 maiz = c.scalar(QStringLiteral("select id from alimentos where descripcion = 'Maiz'")).toInt();
    const qint64 seco = c.insertRow(QStringLiteral("alimentos"), { QVariant(), QStringLiteral("Sin MS"), 0.0 });
    // 4,5 kg of dry matter in 10 kg of corn plus 1 kg of water: 40,91 %; the nominal 40 asks for 1,25 kg.
    const qint64 humeda = c.insertRow(
        QStringLiteral("dietas"), { QVariant(), QStringLiteral("Humeda"), QDate(2024, 1, 1), true, 40.0 });
    c.insertRow(QStringLiteral("detalle_dieta"), { humeda, maiz, 4.5, 100.0, 1, 10.0 });
    c.insertRow(QStringLiteral("detalle_dieta"), { humeda, 1, 0.0, 0.0, 2, 1.0 });
    const qint64 rota
        = c.insertRow(QStringLiteral("dietas"), { QVariant(), QStringLiteral("Rota"), QDate(2024, 1, 1), true, 0.0 });
    c.insertRow(QStringLiteral("detalle_dieta"), { rota, seco, 2.0, 100.0, 1, 0.0 });

    test::ScriptedServicesScope s;
    const RecipeList recipes = Cargar_Recetas(c);
    ASSERT_EQ(recipes.size(), 3u);
    EXPECT_DOUBLE_EQ(recetaPorNombre(recipes, QStringLiteral("Engorde"))->msActual, 45.0);
    EXPECT_DOUBLE_EQ(recetaPorNombre(recipes, QStringLiteral("Humeda"))->msActual, 40.0);
    EXPECT_DOUBLE_EQ(
        c.scalar(QStringLiteral("select CTC from detalle_dieta where id_dieta = ? and Id_Alim = 1"), { humeda })
            .toDouble(),
        1.0);
    // A feed line with dry matter whose feed has none: told, and the recipe has no dry matter.
    EXPECT_DOUBLE_EQ(recetaPorNombre(recipes, QStringLiteral("Rota"))->msActual, 0.0);
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_TRUE(s.messages->last().text.endsWith(QStringLiteral(" en procedimiento Calcular de Formulario FrmRodeos")));
    EXPECT_EQ(s.messages->last().icon, MsgIcon::None);
}
