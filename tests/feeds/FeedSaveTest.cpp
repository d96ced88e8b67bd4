/*
 * Covers saving, deleting and loading feeds, and the prescription history kept for them. A save is
 * one transaction over the whole batch: it writes the feeds and their prices, then brings
 * concentrates and recipes into line with a changed dry matter. It can end in four ways, and the
 * tests tell them apart: success, a refusal with a text, a cancellation from the progress
 * callback, or an exception. After anything but success the tables must read as before and no
 * transaction may stay open.
 */
#include "feeds/Alimentos.h"
#include "feeds/HistorialPrescripciones.h"
#include "feeds/PrecioAlimento.h"

#include "support/SmallFeedlot.h"

#include "FeedsTestDb.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::feeds;

namespace {

// A fixed day stands for today, so the results do not depend on when the tests run.
const QDate kHoy(2024, 3, 15);

// Builds an edit as the grid would hand it over. Id 0 marks a new feed; price fields are left for
// the test to set.
AlimentoEditado edited(qint64 id, const QString& name, double ms)
{
    AlimentoEditado e;
    e.id = id;
    e.descripcion = name;
    e.ms = ms;
    e.rigurosidad = 10;
    return e;
}

// The test framework builds a new fixture object for each test, so rows never carry over from one
// to the next.
class FeedSave : public ::testing::Test {
protected:
    FeedsDb t;
};

} // namespace

TEST_F(FeedSave, NewFeedGetsItsIdAndFirstPriceANameEditAddsNoPriceRow)
{
    AlimentoEditado e = edited(0, QStringLiteral("Maiz"), 0.88);
    // A new feed gets its first price row although precioCambiado is not set here. For an existing
    // feed that flag decides, as the later saves show.
    e.precio = 12.5;
    const Result<AlimentosGuardados> r = Guardar_Alimentos(t.c, { e }, kHoy);
    ASSERT_TRUE(r.isOk());
    ASSERT_EQ(r->ids.size(), 1u);
    const qint64 id = r->ids[0];
    EXPECT_GT(id, 0);
    EXPECT_EQ(Precio_Vigente(t.c, id).precio, 12.5);
    EXPECT_EQ(Precio_Vigente(t.c, id).fecha, kHoy);

    // The recipes' own recalculation runs when the dry matter changes, and only then.
    const qint64 dieta = t.asFedRecipe(QStringLiteral("R"), id, 100);
    // With 0 kilos this recipe can't survive a recalculation. That makes it a probe: the name edit
    // below would throw if it recalculated recipes.
    const qint64 vacia = t.asFedRecipe(QStringLiteral("Vacia"), id, 0);
    e.id = id;
    e.descripcion = QStringLiteral("Maiz partido");
    Guardar_Alimentos(t.c, { e }, kHoy.addDays(3));
    EXPECT_EQ(t.count(QStringLiteral("select count(*) from precio_x_Alimento")), 1);
    EXPECT_DOUBLE_EQ(t.recipeKilos(dieta), 88) << "same dry matter";

    // A recipe the new dry matter leaves without any rolls the whole save back, price included.
    e.precio = 13;
    // The flag makes this save write a price row as well, so the rollback has something more than
    // the feed to undo.
    e.precioCambiado = true;
    e.fechaPrecio = QDate(2024, 4, 1);
    e.ms = 0.9;
    EXPECT_THROW(Guardar_Alimentos(t.c, { e }, kHoy), AppError);
    EXPECT_FALSE(t.c.inTransaction());
    EXPECT_DOUBLE_EQ(t.ms(id), 0.88);
    // The date is still the first one, so the price row of April 1 was undone together with the
    // dry matter.
    EXPECT_EQ(Precio_Vigente(t.c, id).fecha, kHoy);
    EXPECT_DOUBLE_EQ(t.recipeKilos(dieta), 88);

    // With the recipe that can't be computed out of the way, the same edit goes through: 100 kilos
    // as fed x 0.9 = 90 dry kilos, up from 88.
    t.c.execute(QStringLiteral("delete from dietas where id_dieta = ?"), { vacia });
    EXPECT_TRUE(Guardar_Alimentos(t.c, { e }, kHoy)->avisos.isEmpty());
    EXPECT_EQ(Precio_Vigente(t.c, id).fecha, QDate(2024, 4, 1));
    EXPECT_DOUBLE_EQ(t.recipeKilos(dieta), 90);
}

// The batch stands or falls as a whole: a good edit placed before the faulty one must not be
// stored either. This ends as a refusal with a text for the user, not as an exception.
TEST_F(FeedSave, MissingDryMatterSavesNothingExceptForFeedOne)
{
    const qint64 a = t.feed(QStringLiteral("A"), 0.5);
    AlimentoEditado ok = edited(a, QStringLiteral("A cambiado"), 0.6);
    const auto r = Guardar_Alimentos(t.c, { ok, edited(0, QStringLiteral("Sin MS"), 0) }, kHoy);
    ASSERT_TRUE(r.isRefused());
    EXPECT_EQ(r.outcome().text(),
        QStringLiteral("El alimento Sin MS no tiene valor de Materia Seca, este dato es requerido para continuar"));
    EXPECT_EQ(r.outcome().icon(), MsgIcon::Exclamation);
    EXPECT_EQ(t.ms(a), 0.5);
    EXPECT_EQ(t.count(QStringLiteral("select count(*) from alimentos")), 1);

    // Gives the row id 1, the one feed for which a dry matter of 0 is accepted.
    t.c.execute(QStringLiteral("update alimentos set id = 1 where id = ?"), { a });
    EXPECT_TRUE(Guardar_Alimentos(t.c, { edited(1, QStringLiteral("Agua"), 0) }, kHoy).isOk());
    EXPECT_EQ(t.ms(1), 0);
}

TEST_F(FeedSave, ADatabaseErrorInTheRecipeRecalculationRollsTheWholeSaveBack)
{
    const qint64 a = t.feed(QStringLiteral("A"), 0.5), b = t.feed(QStringLiteral("B"), 0.5);
    t.asFedRecipe(QStringLiteral("R"), b, 100);
    // The trigger makes the database fail at the first update of a recipe line. A keeps its dry
    // matter and is in no recipe, so the failure comes from B, listed after A in the batch.
    t.c.execute(QStringLiteral("create trigger falla before update on detalle_dieta "
                               "begin select raise(abort, 'disco lleno'); end"));
    EXPECT_ANY_THROW(
        Guardar_Alimentos(t.c, { edited(a, QStringLiteral("A2"), 0.5), edited(b, QStringLiteral("B2"), 0.7) }, kHoy));
    // Both new names end in 2, so a count of 0 shows that A's edit was undone along with B's.
    EXPECT_EQ(t.count(QStringLiteral("select count(*) from alimentos where descripcion like '%2'")), 0);
    EXPECT_FALSE(t.c.inTransaction());
}

// The callback is told how many feeds are done out of the total, and returning false asks the save
// to stop.
TEST_F(FeedSave, AnAnswerToStopRollsTheSaveBack)
{
    const qint64 a = t.feed(QStringLiteral("A"), 0.5);
    std::vector<int> asked;
    const auto r = Guardar_Alimentos(t.c, { edited(a, QStringLiteral("A2"), 0.6), edited(0, QStringLiteral("N"), 0.7) },
        kHoy, [&asked](int done, int total, const QString&) {
            EXPECT_EQ(total, 2);
            asked.push_back(done);
            // Continues after the first feed and stops at the second, when both have been counted.
            // Even that late the changes are undone.
            return done < 2;
        });
    // Stopping is reported as a cancelled outcome, so the caller can tell it from a refusal or an
    // error.
    EXPECT_TRUE(r.outcome().isCancelled());
    EXPECT_EQ(asked, (std::vector<int> { 1, 2 }));
    EXPECT_EQ(t.ms(a), 0.5);
    EXPECT_EQ(t.count(QStringLiteral("select count(*) from alimentos")), 1);
    EXPECT_FALSE(t.c.inTransaction());
}

TEST_F(FeedSave, AFeedDeletedMeanwhileRollsTheSaveBack)
{
    const qint64 a = t.feed(QStringLiteral("A"), 0.5);
    // No row has this id, as if another user had deleted the feed while it was being edited. Its
    // price must not be stored without a feed to belong to.
    AlimentoEditado gone = edited(a + 100, QStringLiteral("Borrado"), 0.6);
    gone.precio = 5;
    gone.precioCambiado = true;
    EXPECT_ANY_THROW(Guardar_Alimentos(t.c, { edited(a, QStringLiteral("A2"), 0.5), gone }, kHoy));
    EXPECT_EQ(t.count(QStringLiteral("select count(*) from alimentos where descripcion = 'A2'")), 0);
    EXPECT_EQ(t.count(QStringLiteral("select count(*) from precio_x_Alimento")), 0);
}

// Balanceado is Maiz 75 and Soja (0.86) 25.
TEST(FeedSaveOnFeedlot, TheSaveRecomputesTheConcentratesOfTheFeed)
{
    test::SmallFeedlot f;
    // (75 x 0.94 + 25 x 0.86) / 100 = 0.92: the new dry matter of Maiz reaches Balanceado within
    // the same save.
    ASSERT_TRUE(Guardar_Alimentos(f.conn(), { edited(f.ids().maiz, QStringLiteral("Maiz"), 0.94) }, kHoy).isOk());
    EXPECT_NEAR(
        f.conn().scalar(QStringLiteral("select ms from alimentos where id = ?"), { f.ids().balanceado }).toDouble(),
        0.92, 1e-12);
}

TEST_F(FeedSave, DeleteTakesPricesAndLayersAndReportsRefusals)
{
    const qint64 a = t.feed(QStringLiteral("A"), 0.5), b = t.feed(QStringLiteral("B"), 0.5);
    t.price(a, kHoy, 3, true);
    t.layer(a, kHoy, 1, 10, 5, 2);
    t.recipe(QStringLiteral("R"), b);
    QStringList refused;
    // With true as the third argument the call returns false and deletes nothing.
    EXPECT_FALSE(Eliminar_Alimentos(t.c, { { a, QStringLiteral("A") } }, true, {}));
    EXPECT_EQ(t.count(QStringLiteral("select count(*) from alimentos")), 2);

    // A feed in use does not stop the batch: A goes with its price and layer, B stays and is
    // reported through the callback, and the call still returns true.
    EXPECT_TRUE(Eliminar_Alimentos(t.c, { { a, QStringLiteral("A") }, { b, QStringLiteral("B") } }, false,
        [&](const QString& texto, const AlimentoABorrar& f) {
            EXPECT_FALSE(t.c.inTransaction()) << "told after the commit";
            refused << f.descripcion + ": " + texto;
        }));
    EXPECT_EQ(refused,
        QStringList { QStringLiteral("B: No se puede eliminar el alimento por que pertenece a la Receta: R") });
    EXPECT_EQ(t.count(QStringLiteral("select count(*) from alimentos")), 1);
    EXPECT_EQ(t.count(QStringLiteral("select count(*) from precio_x_Alimento")), 0);
    EXPECT_EQ(t.count(QStringLiteral("select count(*) from stock_compra")), 0);

    // A new row never saved (id 0) deletes nothing keyed 0.
    t.price(0, kHoy, 1, true);
    EXPECT_TRUE(Eliminar_Alimentos(t.c, { { 0, QStringLiteral("Nuevo") } }, false, {}));
    EXPECT_EQ(t.count(QStringLiteral("select count(*) from precio_x_Alimento")), 1);
}

TEST(FeedLoad, PricesStockAndLayersByDescription)
{
    FeedsDb t;
    const qint64 b = t.feed(QStringLiteral("Soja"), 0.9), a = t.feed(QStringLiteral("Maiz"), 0.88);
    t.feed(QStringLiteral("Nucleo"), 0.9, true);
    t.price(a, QDate(2023, 12, 1), 9, true);
    t.layer(a, QDate(2024, 2, 1), 1400, 1000, 400, 11);
    // Two steps are expected for three rows, because the concentrate Nucleo is not loaded.
    int steps = 0;
    // The stock runs first: a purchase layer it uses up sets the price the grid shows.
    const auto v = Cargar_Alimentos(
        t.c, kHoy,
        [a](db::Connection& c, qint64 id) {
            if (id == a)
                Guardar_Precio_Alimento(c, a, 12.34567, QDate(2024, 1, 1));
            return double(id) * 10;
        },
        [&steps](int done, int total, const QString&) {
            EXPECT_EQ(done, ++steps);
            EXPECT_EQ(total, 2);
            return true;
        });
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(v[0].descripcion, QStringLiteral("Maiz"));
    // The price recorded by the stock callback replaces the 9 set up above, and 12.34567 is
    // rounded to three decimals.
    EXPECT_EQ(v[0].precio, 12.346);
    EXPECT_EQ(v[0].stock, double(a) * 10);
    ASSERT_EQ(v[0].capas.size(), 1u);
    EXPECT_EQ(v[0].capas[0].restante, 400);
    EXPECT_EQ(v[0].capas[0].fecha, QDate(2024, 2, 1));
    EXPECT_EQ(v[1].id, b);
    EXPECT_EQ(v[1].precio, 0);
    // A feed without a price loads as 0, dated with the day passed in.
    EXPECT_EQ(v[1].fechaPrecio, kHoy);
}

TEST(PrescriptionHistory, ListsAndRewritesOnlyTheFeedsFoodLinesInTheRange)
{
    FeedsDb t;
    const qint64 a = t.feed(QStringLiteral("Maiz"), 0.88);
    struct P {
        QDate d;
        const char* tipo;
    };
    // Two lines fall on the limits of the range, which are both included. The other two are left
    // out by their type and by their date.
    for (const P& p : { P { QDate(2024, 3, 1), "Alimento" }, P { QDate(2024, 3, 10), "Alimento" },
             P { QDate(2024, 3, 10), "Concentrado" }, P { QDate(2024, 4, 2), "Alimento" } }) {
        t.prescribed(t.prescription(p.d), a, QStringLiteral("Maiz viejo"), QString::fromLatin1(p.tipo), 10.0, 0.8);
    }
    const auto h = Historial_Prescripciones(t.c, a, QDate(2024, 3, 1), QDate(2024, 3, 10));
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].fecha, QDate(2024, 3, 10));
    // The name is the one written in the prescription, not the feed's present description.
    EXPECT_EQ(h[0].nombre, QStringLiteral("Maiz viejo"));

    // An empty optional means leave that column alone: dry matter is rewritten and the price of 10
    // stays. With both empty, as in the last call, no line counts as modified.
    EXPECT_EQ(Modificar_Historial_Prescripciones(t.c, a, QDate(2024, 3, 1), QDate(2024, 3, 10), std::nullopt, 0.9), 2);
    EXPECT_EQ(t.count(QStringLiteral("select count(*) from prescripcion_alimentos where ms = 0.9")), 2);
    EXPECT_EQ(t.count(QStringLiteral("select count(*) from prescripcion_alimentos where precio <> 10")), 0);
    EXPECT_EQ(
        Modificar_Historial_Prescripciones(t.c, a, QDate(2024, 3, 1), QDate(2024, 3, 10), std::nullopt, std::nullopt),
        0);
}
