// Scenario grid edits and distribution kilos.
#include "feeding_plan/Distribucion.h"
#include "feeding_plan/Escenarios.h"
#include "feeding_plan/ViajesPlan.h"

#include "recipes/GuardarReceta.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"
#include "core/schema/ColumnValues.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::feeding_plan;
using test::SmallFeedlot;

namespace {

// The feedlot's recipe has 50 % of dry matter; its pens eat 9 kg of it a head.
TEST(Distribucion, KilosAreHeadsTimesFinalDryMatterTimesShareOverRecipeDryMatter)
{
    // The expected kilos below follow from this feedlot's numbers: 9 kg of dry matter a head at 60
    // % of the ration over 50 % dry matter is 9 x 60 / 50 = 10,8 kg a head.
    SmallFeedlot f;
    const RecipeList recipes = Cargar_Recetas(f.conn());
    ASSERT_EQ(recipes.size(), 1u);
    EXPECT_DOUBLE_EQ(recipes[0].msActual, 50.0);
    std::vector<DistributionLine> lines { SmallFeedlot::linea(QStringLiteral("06:30"), QStringLiteral("1"), 60) };
    struct Case {
        const char* heads;
        // Heads are read as the grid shows them, with the point as thousands separator: 120 x 10,8
        // gives 1.296 and "1.200" is 1200 heads, so 12.960. Empty or non-numeric heads count as 0
        // and still give a "0", not an empty cell.
        const char* kg;
    } cases[] = { { "120", "1.296" }, { "1.200", "12.960" }, { "", "0" }, { "abc", "0" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heads);
        // The same line is recalculated for each case, so a value left over from the previous
        // heads would fail the check.
        Calcular_Distribucion(lines, SmallFeedlot::escenarios(), recipes, QString::fromUtf8(c.heads));
        EXPECT_EQ(lines[0].kgTotales, QString::fromUtf8(c.kg));
    }
    // A scenario the grid does not hold gives 0; an unknown recipe leaves the cell empty.
    lines[0].escenario = QStringLiteral("Otro");
    Calcular_Distribucion(lines, SmallFeedlot::escenarios(), recipes, QStringLiteral("120"));
    EXPECT_EQ(lines[0].kgTotales, QStringLiteral("0"));
    lines[0].receta = QStringLiteral("Nada");
    // The scenario is still the unknown "Otro" here, so the empty cell also shows that a missing
    // recipe wins over the 0 of a missing scenario.
    Calcular_Distribucion(lines, SmallFeedlot::escenarios(), recipes, QStringLiteral("120"));
    EXPECT_TRUE(lines[0].kgTotales.isEmpty());
}

// Typing kilos runs the calculation backwards, and the totals then add up what the cells show,
// without going back to heads or recipes.
TEST(Distribucion, TypedKilosSetThePercentageAndTotalsGoPerScenario)
{
    SmallFeedlot f;
    const RecipeList recipes = Cargar_Recetas(f.conn());
    DistributionLine l = SmallFeedlot::linea(QStringLiteral("06:30"));
    // With the percentage cleared, the result can come only from the typed kilos: 120 heads x 9 kg
    // are 1080 kg of dry matter, 2160 kg of a ration at 50 %, and 1080 of those is 50,00 %.
    l.porc.clear();
    editarKgTotales(l, QStringLiteral("1080"), SmallFeedlot::escenarios(), recipes, QStringLiteral("120"));
    EXPECT_EQ(l.porc, QStringLiteral("50,00"));
    EXPECT_EQ(l.kgTotales, QStringLiteral("1.080"));

    std::vector<DistributionLine> lines { SmallFeedlot::linea(QStringLiteral("06:30"), QStringLiteral("1"), 40),
        SmallFeedlot::linea(QStringLiteral("12:00"), QStringLiteral("1"), 60) };
    lines[0].kgTotales = QStringLiteral("960");
    lines[1].kgTotales = QStringLiteral("1.440");
    // Both lines have the same scenario, so their different hours still give one total. The kilos
    // are parsed back from the cell text: 960 plus "1.440" is 2400 only if the point is taken as
    // thousands.
    const auto totals = totalesDistribucion(lines);
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_DOUBLE_EQ(totals[0].porc, 100.0);
    EXPECT_DOUBLE_EQ(totals[0].kg, 2400.0);
}

// The last two digits typed are the minutes and what stands before them is the hour, so "45" is
// 00:45 and "930" is 09:30. A refused entry comes back as 00:00 together with a message; an
// accepted one has an empty message.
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
        // "2530" fails on the hour alone, "75" on the minutes alone and "2575" on both, all with
        // the same message. "12:30" would be a valid time, but its colon is not accepted as input
        // and it gets the other message.
        const HoraEditada h = editarHora(QString::fromUtf8(c.typed));
        EXPECT_EQ(h.text, QString::fromUtf8(c.text));
        EXPECT_EQ(h.message, QString::fromUtf8(c.message));
    }
}

TEST(Escenarios, DefaultRowDuplicateCheckAndDerivedValues)
{
    auto tmp = test::currentSchemaDb(); // the seed scenario General (1)
    db::Connection& c = tmp->conn();
    test::insert(c, "escenarios", { { "descripcion", QStringLiteral("Seco") } });
    // Nothing is stored for this pen, so the load supplies one row with the seed scenario and a
    // reading of 100 % instead of an empty grid.
    auto rows = Cargar_Escenarios(c, QStringLiteral("0"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].escenario, QStringLiteral("General"));
    EXPECT_EQ(rows[0].lectura, QStringLiteral("100,00"));
    EXPECT_EQ(rows[0].id, QStringLiteral("1"));

    // Choosing the scenario the row already holds is no duplicate.
    EXPECT_EQ(editarEscenario(c, rows, 0, 1, QStringLiteral("General"), "5"), ScenarioEdit::Applied);
    rows.push_back({});
    EXPECT_EQ(editarEscenario(c, rows, 1, 1, QStringLiteral("General"), "5"), ScenarioEdit::Duplicate);
    EXPECT_TRUE(rows[1].escenario.isEmpty());
    EXPECT_EQ(rows[0].escenario, QStringLiteral("General")); // the other row is never emptied
    // The refused edit left row 1 usable: a scenario not yet in the grid is accepted, and the row
    // then takes the pen passed in.
    EXPECT_EQ(editarEscenario(c, rows, 1, 1, QStringLiteral("Seco"), "5"), ScenarioEdit::Applied);
    EXPECT_EQ(rows[1].cor, QStringLiteral("5"));

    editarEscenario(c, rows, 1, 2, QStringLiteral("12.5"), "5"); // a point read as the decimal comma
    EXPECT_EQ(rows[1].kgCab, QStringLiteral("12,50"));
    // The reading was blank and is filled with 100 %, so the final value equals the kilos a head
    // until a reading is typed.
    EXPECT_EQ(rows[1].lectura, QStringLiteral("100,00"));
    EXPECT_EQ(rows[1].final_, QStringLiteral("12,50"));
    // Column 3 is the reading, and the final value follows from it: 12,50 x 80 / 100 = 10,00.
    editarEscenario(c, rows, 1, 3, QStringLiteral("80"), "5");
    EXPECT_EQ(rows[1].final_, QStringLiteral("10,00"));
    ScenarioRow blank;
    rows.push_back(blank);
    // Column 4 is the final value and works the other way: 7 typed into a blank row sets the
    // reading to 100 % and takes the kilos a head from the final, 7,00.
    editarEscenario(c, rows, 2, 4, QStringLiteral("7"), "5");
    EXPECT_EQ(rows[2].kgCab, QStringLiteral("7,00"));
    EXPECT_EQ(rows[2].lectura, QStringLiteral("100,00"));

    // Stored: complete rows only; read back with the stored names.
    Guardar_Escenarios(c, QStringLiteral("5"), rows);
    const auto back = Cargar_Escenarios(c, QStringLiteral("5"));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].escenario, QStringLiteral("Seco"));
    EXPECT_EQ(back[1].final_, QStringLiteral("10,00"));
    c.execute(QStringLiteral("delete from escenarios where descripcion = 'Seco'"));
    // Deleting a scenario does not remove the pen rows that use it. The row still loads, in its
    // old place, with a fixed text where the name was.
    EXPECT_EQ(Cargar_Escenarios(c, QStringLiteral("5"))[1].escenario, QStringLiteral("Inexistente"));
}

} // namespace

// Loading the recipes also works out their dry matter, so it can fail for a single recipe. These
// checks cover what the load reports and what it leaves untouched in the database.
TEST(Distribucion, RecipeListTakesTheNominalsWaterWithoutWritingItAndToldWhenACalculationFails)
{
    SmallFeedlot f;
    db::Connection& c = f.conn();
    // Without its water, Engorde's 11,95 kg of dry matter in 20 kg are 59,75 %; its nominal 50 asks for 3,9 kg.
    const QString water = QStringLiteral("Id_Alim = 1 and id_dieta = ?");
    // Setting the water line to 0 makes its stored amount useless for the result: 50 % can then
    // come only from the 3,9 kg worked out while loading, as 11,95 / 23,9 = 0,5.
    schema::update(c, QStringLiteral("detalle_dieta"), { { QStringLiteral("CTC"), 0.0 } }, water, { f.ids().engorde });
    const qint64 seco = test::insert(
        c, "alimentos", { { "descripcion", QStringLiteral("Sin MS") }, { "ms", 0.0 }, { "alimento", true } });
    const qint64 rota
        = test::insert(c, "dietas", { { "Descripcion", QStringLiteral("Rota") }, { "ms", true }, { "nominal", 0.0 } });
    test::insert(c, "detalle_dieta",
        { { "id_dieta", rota }, { "Id_Alim", seco }, { "Cantidad", 2.0 }, { "porc", 100.0 }, { "orden", 1 },
            { "CTC", 0.0 } });

    // The message services must be replaced before the recipes are loaded, because the failed
    // calculation shows its message during that call.
    test::ScriptedServicesScope s;
    const RecipeList recipes = Cargar_Recetas(c);
    // A recipe whose calculation fails stays in the list, with a dry matter of 0.
    ASSERT_EQ(recipes.size(), 2u);
    EXPECT_DOUBLE_EQ(recetaPorNombre(recipes, QStringLiteral("Engorde"))->msActual, 50.0);
    // The water worked out for the nominal lives only in the loaded list; the stored line still
    // holds 0 afterwards.
    EXPECT_DOUBLE_EQ(
        c.scalar(QStringLiteral("select CTC from detalle_dieta where ") + water, { f.ids().engorde }).toDouble(), 0.0);
    // A feed line with dry matter whose feed has none: told, and the recipe has no dry matter.
    EXPECT_DOUBLE_EQ(recetaPorNombre(recipes, QStringLiteral("Rota"))->msActual, 0.0);
    // One message for two recipes: the water correction of Engorde is normal and is not reported.
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_TRUE(s.messages->last().text.endsWith(QStringLiteral(" en procedimiento Calcular de Formulario FrmRodeos")));
    EXPECT_EQ(s.messages->last().icon, MsgIcon::None);
}

// A recipe deleted from the recipe screen: the pen's lines stay, marked, and its save keeps them.
TEST(Distribucion, LinesOfADeletedRecipeStayMarkedAndThePenSaveKeepsThem)
{
    SmallFeedlot f;
    db::Connection& c = f.conn();
    ASSERT_TRUE(recipes::Eliminar_Receta(c, f.ids().engorde).isOk());
    // The list has to be loaded after the deletion. With an older list the lines would still find
    // their recipe and would not be marked.
    const RecipeList recipes = Cargar_Recetas(c);
    std::vector<DistributionLine> lines
        = Cargar_Distribucion(c, QStringLiteral("1"), SmallFeedlot::escenarios(), recipes, QStringLiteral("100"));
    ASSERT_EQ(lines.size(), 2u);
    for (const DistributionLine& l : lines) {
        EXPECT_TRUE(l.recetaEliminada);
        EXPECT_EQ(l.receta, kRecetaEliminada);
        // Each line keeps its trip id, which ties it to the stored discharge even though its
        // recipe can no longer be looked up. Without a recipe there is no dry matter to divide by,
        // so the kilos stay empty.
        EXPECT_FALSE(l.idVia.isEmpty());
        EXPECT_TRUE(l.kgTotales.isEmpty());
    }
    EXPECT_EQ(lines[0].porc, QStringLiteral("60,00"));
    {
        db::Transaction t(c);
        // A recipe name that is not in the list normally refuses the save; lines marked as deleted
        // are let through. The save runs inside the caller's transaction, which the caller
        // commits.
        ASSERT_TRUE(Guardar_Plan(c, QStringLiteral("1"), SmallFeedlot::escenarios(), lines, recipes, SmallFeedlot::kDia)
                        .isOk());
        t.commit();
    }
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from viajes_descarga where id_corral = '1'")).toInt(), 2);
}
