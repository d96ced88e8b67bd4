// The versions a modification keeps, and their list by date.
#include "recipes/HistorialRecetas.h"
#include "recipes/GrillaReceta.h"
#include "recipes/GuardarReceta.h"

#include "core/db/Connection.h"

#include "support/SmallFeedlot.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::recipes;
using test::SmallFeedlot;

namespace {

const QDate kDia = SmallFeedlot::kDia;

// Saves the stored recipe again, as the panel shows it, on `dia`.
void modificar(db::Connection& c, qint64 id, const QDate& dia)
{
    const std::optional<CabeceraReceta> cab = Leer_Receta(c, id);
    const DetalleReceta d = Buscar_Det(c, id, cab->calculaKgtc, cab->nominal);
    ASSERT_TRUE(Guardar_Receta(
        c, false, id, Receta_De_Grilla(d.grilla, cab->descripcion, cab->calculaKgtc, cab->nominal), dia, false)
                    .isOk());
}

// Each version listed as its description, its own date and the date it was replaced on.
QStringList listadas(db::Connection& c, const QDate& desde, const QDate& hasta)
{
    QStringList v;
    for (const VersionReceta& r : Cargar_H_Recetas(c, desde, hasta).versiones)
        v << QStringLiteral("%1 %2>%3")
                 .arg(r.descripcion, r.fecha.toString(QStringLiteral("dd/MM")),
                     r.fechaCambio.toString(QStringLiteral("dd/MM")));
    return v;
}

} // namespace

TEST(RecipeHistory, VersionsAreListedByTheDayTheyWereReplacedBothLimitsIncluded)
{
    SmallFeedlot f;
    db::Connection& c = f.conn();
    const QDate hoy = kDia.addMonths(8);
    modificar(c, f.ids().engorde, kDia.addDays(1)); // keeps the version of kDia
    modificar(c, f.ids().engorde, kDia.addDays(10)); // keeps the one of kDia + 1
    modificar(c, f.ids().engorde, hoy); // keeps the one of kDia + 10, eight months old
    struct Case {
        const char* what;
        QDate desde, hasta;
        QStringList listed;
    };
    const Case cases[] = {
        { "a change made today, six months back", hoy.addMonths(-6), hoy, { "Engorde 25/03>15/11" } },
        { "on the first limit", kDia.addDays(1), kDia.addDays(5), { "Engorde 15/03>16/03" } },
        { "on the last limit", kDia.addDays(-5), kDia.addDays(1), { "Engorde 15/03>16/03" } },
        { "before every change, though on a version's own date", kDia.addDays(-5), kDia, {} },
        { "the start after the end", hoy, kDia, {} },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(listadas(c, k.desde, k.hasta), k.listed);
    }
    const ListaVersiones l = Cargar_H_Recetas(c, kDia.addDays(1), kDia.addDays(1));
    ASSERT_EQ(l.versiones.size(), 1u);
    const VersionReceta& v = l.versiones[0];
    EXPECT_EQ(v.idDieta, f.ids().engorde);
    EXPECT_TRUE(v.calculaKgtc);
    EXPECT_DOUBLE_EQ(v.nominal, 50);
    // Laid out as the recipe tree: the concentrate with its components.
    ASSERT_EQ(v.lineas.size(), 4u);
    EXPECT_EQ(v.lineas[2].descripcion, QStringLiteral("Balanceado"));
    EXPECT_EQ(v.lineas[2].componentes.size(), 2u);
    EXPECT_DOUBLE_EQ(*v.lineas[0].kgTc, 10);

    // A recipe deleted since: its newest version keeps its own date.
    c.execute(QStringLiteral("delete from dietas where id_dieta = ?"), { f.ids().engorde });
    EXPECT_EQ(listadas(c, hoy.addMonths(-6), hoy), QStringList {});
    EXPECT_EQ(listadas(c, kDia.addDays(10), kDia.addDays(10)),
        (QStringList { "Engorde 16/03>25/03", "Engorde 25/03>25/03" }));
}

TEST(RecipeHistory, ALineWhoseFeedWasDeletedIsKeptAndListed)
{
    SmallFeedlot f;
    db::Connection& c = f.conn();
    const qint64 urea = f.addAlimento({ QStringLiteral("Urea"), 0.99, 500 });
    const qint64 id = f.addReceta(QStringLiteral("Con urea"), { { f.ids().silo, 3 }, { urea, 0.1 } });
    modificar(c, id, kDia.addDays(1)); // a version that names Urea
    c.execute(QStringLiteral("delete from alimentos where id = ?"), { urea });
    modificar(c, id, kDia.addDays(2)); // a version copied after the feed was gone

    const ListaVersiones l = Cargar_H_Recetas(c, kDia, kDia.addDays(2));
    ASSERT_EQ(l.versiones.size(), 2u);
    for (const VersionReceta& v : l.versiones) {
        SCOPED_TRACE(v.fecha.toString().toStdString());
        ASSERT_EQ(v.lineas.size(), 2u);
        EXPECT_EQ(v.lineas[1].id, urea);
        EXPECT_DOUBLE_EQ(v.lineas[1].cantidad, 0.1);
    }
    EXPECT_EQ(l.versiones[0].lineas[1].descripcion, QStringLiteral("Urea")) << "as copied";
    EXPECT_EQ(l.versiones[1].lineas[1].descripcion, QStringLiteral("Eliminado"));
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from detalle_h_dieta where Id_Alim = ? and descripcion = ?"),
                   { urea, QStringLiteral("Eliminado") })
                  .toInt(),
        1);
}
