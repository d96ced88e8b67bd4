/*
 * Checks the dry matter percentage worked out from a recipe's stored lines, the water added to
 * reach a nominal, and how stored recipes follow a change in a feed's dry matter. Each test fills
 * a temporary database through one helper struct, calls the calculation on that connection and
 * reads the cells back, so both the result and what was written are seen. A mode argument decides
 * whether the water found is stored. Errors travel up to the caller, which owns the transaction.
 */
#include "recipes/Calcular.h"

#include "core/db/Connection.h"
#include "core/services/ErrorText.h"
#include "support/SchemaFixture.h"
#include "support/ScriptedServices.h"

#include <gtest/gtest.h>

#include <optional>

using namespace vf;
using namespace vf::recipes;

namespace {

struct RecipeDb {
    // Declared before c, which refers to the connection this object owns; members are initialised
    // in this order.
    std::unique_ptr<test::TempDb> db = test::currentSchemaDb();
    db::Connection& c = db->conn();

    void feed(qint64 id, double ms)
    {
        test::insert(
            c, "alimentos", { { "id", id }, { "descripcion", QStringLiteral("Alimento %1").arg(id) }, { "ms", ms } });
    }
    // flag: the `ms` column ("Recalcula KGTC"); nominal 0 means none.
    qint64 recipe(const QString& name, bool flag, double nominal)
    {
        return test::insert(c, "dietas",
            { { "Descripcion", name }, { "fecha", QDate(2024, 1, 1) }, { "ms", flag }, { "nominal", nominal } });
    }
    int order = 0;
    // cantidad is kilos of dry matter and ctc kilos as fed. Neither is derived from the other
    // here, so a test can store a pair that disagrees with the feed.
    void line(qint64 dieta, qint64 alim, double cantidad, double ctc = 0, double porc = 0)
    {
        test::insert(c, "detalle_dieta",
            { { "id_dieta", dieta }, { "Id_Alim", alim }, { "Cantidad", cantidad }, { "porc", porc },
                { "orden", ++order }, { "CTC", ctc }, { "ptc", 0.0 } });
    }
    double cell(qint64 dieta, qint64 alim, const char* column)
    {
        return c
            .scalar(QStringLiteral("select ") + QLatin1String(column)
                    + QStringLiteral(" from detalle_dieta where id_dieta = ? and Id_Alim = ?"),
                { dieta, alim })
            .toDouble();
    }
    double water(qint64 dieta) { return cell(dieta, kAgua, "CTC"); }
    // The example recipe: 10 kg DM of a 0.50 feed, 4 kg DM of a 0.80 feed, water as fed.
    qint64 example(double nominal, double waterKg)
    {
        feed(2, 0.50);
        feed(3, 0.80);
        const qint64 id = recipe(QStringLiteral("Engorde"), true, nominal);
        // Stored CTC stays 0, so the kilos as fed must come from the feeds: 10 / 0.50 + 4 / 0.80 =
        // 25, and 14 / 25 gives 56 %.
        line(id, 2, 10);
        line(id, 3, 4);
        line(id, kAgua, 0, waterKg);
        return id;
    }
};

} // namespace

TEST(RecipeCalcular, DryMatterAndNominalWater)
{
    struct Case {
        const char* name;
        double nominal, water;
        std::optional<double> ms;
        double waterSaved;
    };
    // At nominal 50 the 14 kg should weigh 28, so 3 kg of water join the 25. At 56.1 the target is
    // 24.96 kg, too close to 25 to change anything. At 60 it is 23.33 kg, less than the feeds
    // alone, so even the 8 kg stored are dropped.
    const Case cases[] = {
        { "no nominal", 0, 0, 56.00, 0 },
        { "nominal adds water", 50, 0, 50.00, 3.00 },
        { "already at the nominal", 50, 3, 50.00, 3.00 },
        { "difference below a tenth", 56.1, 0, 56.00, 0 },
        { "wetter than the nominal: water cut to 0", 60, 8, 56.00, 0 },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        RecipeDb r;
        const qint64 id = r.example(k.nominal, k.water);
        // The in-memory run goes first: after the saving run the line would already hold the
        // adjusted water, and the check for no writing would prove nothing.
        EXPECT_EQ(Calcular(r.c, id, k.nominal, Agua::EnMemoria), k.ms);
        EXPECT_DOUBLE_EQ(r.water(id), k.water); // listing never writes
        EXPECT_EQ(Calcular(r.c, id, k.nominal, Agua::Guardar), k.ms);
        EXPECT_DOUBLE_EQ(r.water(id), k.waterSaved);
    }
}

TEST(RecipeCalcular, RecipesWithoutWaterLinesOrDryMatter)
{
    RecipeDb r;
    r.feed(2, 0.50);
    r.feed(3, 0.80);
    r.feed(4, 0);

    const qint64 dry = r.recipe(QStringLiteral("Sin agua"), true, 50);
    r.line(dry, 2, 10);
    r.line(dry, 3, 4);
    // With no water line to carry the missing 3 kg the nominal is out of reach, and the plain 14 /
    // 25 comes back.
    EXPECT_EQ(Calcular(r.c, dry, 50, Agua::Guardar), 56.00);

    const qint64 empty = r.recipe(QStringLiteral("Vacia"), true, 50);
    EXPECT_EQ(Calcular(r.c, empty, 50, Agua::Guardar), std::nullopt);

    const qint64 twoWaters = r.recipe(QStringLiteral("Dos aguas"), true, 50);
    r.line(twoWaters, 2, 10);
    r.line(twoWaters, 3, 4);
    r.line(twoWaters, kAgua, 0, 0);
    r.line(twoWaters, kAgua, 0, 1);
    // The lines weigh 26 kg with the 1 kg of water; the 2 kg missing to 28 go to the first water
    // line by orden and the second keeps its own.
    EXPECT_EQ(Calcular(r.c, twoWaters, 50, Agua::Guardar), 50.00);
    const auto waters = r.c.query(QStringLiteral("select CTC from detalle_dieta where id_dieta = ? and Id_Alim = 1 "
                                                 "order by orden"),
        { twoWaters });
    EXPECT_DOUBLE_EQ(waters.at(0, 0).toDouble(), 2.00);
    EXPECT_DOUBLE_EQ(waters.at(1, 0).toDouble(), 1.00);

    // A feed without dry matter: none with 0 kg, an error with kilograms.
    const qint64 zeroLine = r.recipe(QStringLiteral("Linea en cero"), true, 0);
    r.line(zeroLine, 2, 10);
    r.line(zeroLine, 4, 0);
    EXPECT_EQ(Calcular(r.c, zeroLine, 0, Agua::EnMemoria), 50.00);
    const qint64 bad = r.recipe(QStringLiteral("Mala"), true, 0);
    r.line(bad, 2, 10);
    r.line(bad, 4, 5);
    EXPECT_THROW(Calcular(r.c, bad, 0, Agua::EnMemoria), AppError);

    test::ScriptedServicesScope scripted;
    EXPECT_EQ(Calcular_Informando(r.c, bad, 0), std::nullopt);
    ASSERT_EQ(scripted.messages->shown.size(), 1u);
    EXPECT_EQ(scripted.messages->last().text,
        QStringLiteral("Error 11 (División por cero) en procedimiento Calcular de Módulo Module1"));
    EXPECT_EQ(scripted.messages->last().icon, MsgIcon::None);
}

TEST(RecipeCalcular, RecalculationAfterDryMatterChange)
{
    RecipeDb r;
    r.feed(2, 0.40); // F, after the change (was 0.50)
    r.feed(3, 0.80); // G
    r.feed(5, 0.90);
    const qint64 off = r.recipe(QStringLiteral("Mantiene TC"), false, 0);
    r.line(off, 2, 10, 20, 50);
    r.line(off, 3, 10, 12.5, 50);
    const qint64 on = r.recipe(QStringLiteral("Mantiene MS"), true, 0);
    r.line(on, 2, 10, 20, 50);
    r.line(on, 3, 10, 12.5, 50);
    const qint64 nominal = r.recipe(QStringLiteral("Nominal"), true, 50);
    r.line(nominal, 2, 10, 20);
    r.line(nominal, kAgua, 0, 0);
    const qint64 unrelated = r.recipe(QStringLiteral("Otra"), false, 50);
    r.line(unrelated, 5, 9, 10);
    r.line(unrelated, kAgua, 0, 0);

    Actualizar_Dietas(r.c, 0.50, 0.40, 2);

    // Without the flag the 20 kg as fed are kept: 20 x 0.40 = 8 kg of dry matter, and the shares
    // become 8 / 18 and 10 / 18.
    EXPECT_DOUBLE_EQ(r.cell(off, 2, "Cantidad"), 8.00);
    EXPECT_DOUBLE_EQ(r.cell(off, 2, "porc"), 44.44);
    EXPECT_DOUBLE_EQ(r.cell(off, 3, "porc"), 55.56);
    EXPECT_DOUBLE_EQ(r.cell(off, 3, "Cantidad"), 10);

    // With the flag the kilos of dry matter are kept, so the shares do not move.
    EXPECT_DOUBLE_EQ(r.cell(on, 2, "Cantidad"), 10);
    EXPECT_DOUBLE_EQ(r.cell(on, 2, "porc"), 50);

    // 10 kg DM at 0.40 is 25 kg as fed; the nominal 50 wants 20 kg as fed, so no water fits.
    EXPECT_DOUBLE_EQ(r.water(nominal), 0);
    // The feed's dry matter rises: at 0.90 the line is 11.111 kg as fed, water 8.89 reaches 20.
    r.c.execute(QStringLiteral("update alimentos set ms = 0.9 where id = 2"));
    Actualizar_Dietas(r.c, 0.40, 0.90, 2);
    EXPECT_DOUBLE_EQ(r.water(nominal), 8.89);
    EXPECT_EQ(Calcular(r.c, nominal, 50, Agua::EnMemoria), 50.00);

    // This recipe has no line of feed 2. Had it been recalculated, 9 kg at nominal 50 would weigh
    // 18 and the water would be 8.
    EXPECT_DOUBLE_EQ(r.water(unrelated), 0); // not touched
    EXPECT_DOUBLE_EQ(r.cell(unrelated, 5, "Cantidad"), 9);
}

TEST(RecipeCalcular, RecalculationThatLeavesNoDryMatterOrFailsReachesTheCaller)
{
    RecipeDb r;
    r.feed(2, 0.40);
    r.feed(4, 0);
    // Kept as fed at 0 kg: the change leaves it without dry matter, so its shares have no total.
    const qint64 zero = r.recipe(QStringLiteral("Solo agua"), false, 0);
    r.line(zero, 2, 5, 0, 100);
    r.line(zero, kAgua, 0, 3, 0);
    {
        // Ends without a commit, so leaving the block undoes what was written before the error.
        db::Transaction tx(r.c);
        try {
            Actualizar_Dietas(r.c, 0.50, 0.40, 2);
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), 11);
            EXPECT_TRUE(e.description().contains(QStringLiteral("Solo agua")));
        }
    }
    EXPECT_DOUBLE_EQ(r.cell(zero, 2, "Cantidad"), 5);
    EXPECT_DOUBLE_EQ(r.cell(zero, 2, "porc"), 100);
    // This recipe also uses feed 2 and would fail again in the next call, hiding the error the
    // second recipe is meant to raise.
    r.c.execute(QStringLiteral("delete from detalle_dieta where id_dieta = ?"), { zero });

    // An error inside Calcular reaches the caller, whose transaction rolls everything back.
    const qint64 off = r.recipe(QStringLiteral("Con error"), false, 50);
    r.line(off, 2, 10, 20, 100);
    // 5 kg at dry matter 0 cannot be turned into kilos as fed. The shares still have a total, 8 +
    // 5, so the failure comes from the step after them.
    r.line(off, 4, 5, 0, 0);
    r.line(off, kAgua, 0, 0);
    {
        db::Transaction tx(r.c);
        EXPECT_THROW(Actualizar_Dietas(r.c, 0.50, 0.40, 2), AppError);
    }
    EXPECT_DOUBLE_EQ(r.cell(off, 2, "Cantidad"), 10);
    EXPECT_DOUBLE_EQ(r.cell(off, 2, "porc"), 100);
}
