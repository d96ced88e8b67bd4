// The sample feedlot's recipes read through the recipe screen: rations of 8-12 kg of dry matter a
// head stored as the screen computes them, and versions older than their recipes.
#include "recipes/Calcular.h"
#include "recipes/GrillaReceta.h"

#include "core/db/Connection.h"
#include "core/schema/SampleFeedlot.h"

#include "support/SchemaFixture.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::recipes;

namespace {

// The grid the screen computes from the stored dry-matter kilos (the water starting at 0, as when
// it is chosen under a nominal) must give back every stored kilo as fed and share.
void comoLaPantalla(db::Connection& c, const db::Recordset& lineas, double nominal)
{
    GrillaReceta g;
    if (nominal > 0)
        g.msNominal = nominal;
    for (const db::Row& l : lineas.rows()) {
        FilaGrilla f;
        f.idAlim = l[0].toInt();
        f.esAlimento = true;
        f.ms = Buscar_MS_A(c, f.idAlim);
        f.kgMs = f.idAlim == kAgua ? 0.0 : l[1].toDouble();
        if (f.idAlim == kAgua)
            f.porcMs = f.kgTc = f.porcTc = 0.0;
        g.filas.push_back(f);
    }
    g.Calcular();
    ASSERT_EQ(g.filas.size(), lineas.rows().size());
    for (size_t i = 0; i < g.filas.size(); ++i) {
        const db::Row& l = lineas.rows()[i];
        SCOPED_TRACE(l[0].toInt());
        EXPECT_DOUBLE_EQ(g.filas[i].porcMs.value_or(-1), l[2].toDouble());
        EXPECT_DOUBLE_EQ(g.filas[i].kgTc.value_or(-1), l[3].toDouble());
        EXPECT_DOUBLE_EQ(g.filas[i].porcTc.value_or(-1), l[4].toDouble());
    }
    EXPECT_GE(g.totalKgMsCab, 8.0);
    EXPECT_LE(g.totalKgMsCab, 12.0);
}

} // namespace

TEST(SampleFeedlot, RecipesAreStoredAsTheRecipeScreenComputesThem)
{
    auto db = test::currentSchemaDb();
    const sample::SampleOptions o = sample::smallSample();
    sample::generateSampleFeedlot(db->conn(), o);
    db::Connection& c = db->conn();

    int conAgua = 0;
    const db::Recordset dietas = c.query(QStringLiteral("select id_dieta, nominal, fecha from dietas"));
    ASSERT_EQ(dietas.rows().size(), size_t(o.recipes));
    for (const db::Row& d : dietas.rows()) {
        const qint64 id = d[0].toInt();
        const double nominal = d[1].toDouble();
        SCOPED_TRACE(id);
        comoLaPantalla(c,
            c.query(
                QStringLiteral(
                    "select Id_Alim, Cantidad, porc, CTC, ptc from detalle_dieta where id_dieta = ? order by orden"),
                { id }),
            nominal);
        // "MS Actual" as the screen shows a stored recipe: the mix's own, or the nominal it was brought to.
        const DetalleReceta shown = Buscar_Det(c, id, true, nominal > 0 ? std::optional(nominal) : std::nullopt);
        ASSERT_TRUE(shown.grilla.msActual);
        EXPECT_GT(*shown.grilla.msActual, 30);
        EXPECT_LT(*shown.grilla.msActual, 90);
        if (nominal > 0) {
            ++conAgua;
            EXPECT_DOUBLE_EQ(*shown.grilla.msActual, nominal);
        }

        // Each version was saved before the recipe and holds lines the screen computed too.
        const db::Recordset versiones
            = c.query(QStringLiteral("select id, fecha, nominal from H_dietas where id_dieta = ?"), { id });
        EXPECT_FALSE(versiones.rows().empty());
        for (const db::Row& v : versiones.rows()) {
            EXPECT_LE(v[1].toDate(), d[2].toDate());
            comoLaPantalla(c,
                c.query(QStringLiteral("select Id_Alim, Cantidad, porc, CTC, ptc from detalle_h_dieta where id = ? "
                                       "order by orden"),
                    { v[0].toInt() }),
                v[2].toDouble());
        }
    }
    EXPECT_GT(conAgua, 0);
}
