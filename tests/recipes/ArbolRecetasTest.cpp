// Prices and costs of the recipe tree, and the screen's concentrate price.
#include "recipes/ArbolRecetas.h"
#include "recipes/BuscarPrecio.h"
#include "recipes/GuardarReceta.h"

#include "core/services/ErrorText.h"

#include "support/SchemaFixture.h"
#include "support/SmallFeedlot.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::recipes;
using test::SmallFeedlot;

namespace {

// Grano A (10 $/kg) and Grano B (20 $/kg), both 0.50 of dry matter; Nucleo C is half of each;
// Mezcla D is half Nucleo C, half Grano A.
struct Precios {
    SmallFeedlot f;
    qint64 a = f.addAlimento({ QStringLiteral("Grano A"), 0.5, 10 });
    qint64 b = f.addAlimento({ QStringLiteral("Grano B"), 0.5, 20 });
    qint64 c = f.addConcentrado(QStringLiteral("Nucleo C"), { { a, 50 }, { b, 50 } });
    qint64 d = f.addConcentrado(QStringLiteral("Mezcla D"), { { c, 50 }, { a, 50 } });

    // A recipe stored as given (its flag, dry-matter kilos and kilos as fed).
    void guardar(const QString& nombre, bool calculaKgtc, qint64 alim, double cantidad, double ctc)
    {
        RecetaAGuardar r;
        r.descripcion = nombre;
        r.calculaKgtc = calculaKgtc;
        r.nominal = 0;
        r.lineas.push_back({ alim, cantidad, 100, 1, ctc, 100 });
        ASSERT_TRUE(Guardar_Receta(f.conn(), true, 0, r, SmallFeedlot::kDia, false).isOk());
    }
};

const RecetaArbol& receta(const ListaRecetas& l, const QString& nombre)
{
    for (const RecetaArbol& r : l.recetas)
        if (r.descripcion == nombre)
            return r;
    throw std::runtime_error("no recipe " + nombre.toStdString());
}

QStringList costos(const std::vector<LineaArbol>& v)
{
    QStringList out;
    for (const LineaArbol& l : v)
        out << QStringLiteral("%1 %2")
                   .arg(l.descripcion)
                   .arg(l.costo ? QString::number(*l.costo) : QStringLiteral("-"));
    return out;
}

} // namespace

TEST(RecipeTree, CostsPerHeadOfFeedsConcentratesAndNestedConcentrates)
{
    Precios p;
    // Kilos as fed are dry matter / 0.50 ("Calcula KGTC" on), unless said otherwise.
    p.f.addReceta(QStringLiteral("Dos alimentos"), { { p.a, 1 }, { p.b, 1.5 } });
    p.f.addReceta(QStringLiteral("Con nucleo"), { { p.c, 0.5 } });
    p.f.addReceta(QStringLiteral("Anidada"), { { p.d, 0.5 } });
    // Flag off, 0 kg as fed stored: a top-level line, not a component share.
    p.guardar(QStringLiteral("Sin kilos"), false, p.a, 2, 0);
    // Flag on with a stale kilos as fed: the row shows 1 / 0.50, and that is priced.
    p.guardar(QStringLiteral("Desactualizada"), true, p.a, 1, 7);
    p.guardar(QStringLiteral("Sin alimento"), true, 99999, 0, 0);

    const ListaRecetas l = Cargar_Recetas(p.f.conn());
    EXPECT_TRUE(l.avisos.isEmpty()) << l.avisos.join('\n').toStdString();
    struct Case {
        const char* receta;
        double precio;
        QStringList lineas;
    };
    const Case cases[] = {
        { "Dos alimentos", 80, { "Grano A 20", "Grano B 60" } },
        { "Con nucleo", 16.05, { "Nucleo C 16.05" } },
        { "Anidada", 13.94, { "Mezcla D 13.94" } },
        { "Sin kilos", 0, { "Grano A 0" } },
        { "Desactualizada", 20, { "Grano A 20" } },
        { "Sin alimento", 0, { "No Existe 0" } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.receta);
        const RecetaArbol& r = receta(l, QString::fromLatin1(k.receta));
        EXPECT_DOUBLE_EQ(r.precio, k.precio);
        EXPECT_EQ(costos(r.lineas), k.lineas);
    }

    // Components: each its share of a kilo plus 7 %, shown with 0 kg as fed.
    const LineaArbol& nucleo = receta(l, QStringLiteral("Con nucleo")).lineas[0];
    EXPECT_DOUBLE_EQ(*nucleo.kgTc, 1.0);
    EXPECT_EQ(costos(nucleo.componentes), (QStringList { "Grano A 5.35", "Grano B 10.7" }));
    EXPECT_DOUBLE_EQ(nucleo.componentes[0].cantidad, 50);
    EXPECT_DOUBLE_EQ(*nucleo.componentes[0].kgTc, 0);
    // One level deeper: Nucleo C at 16.05 a kilo is half of Mezcla D.
    const LineaArbol& mezcla = receta(l, QStringLiteral("Anidada")).lineas[0];
    EXPECT_EQ(costos(mezcla.componentes), (QStringList { "Nucleo C 8.59", "Grano A 5.35" }));
    EXPECT_EQ(costos(mezcla.componentes[0].componentes), (QStringList { "Grano A 5.35", "Grano B 10.7" }));
    EXPECT_EQ(receta(l, QStringLiteral("Sin kilos")).lineas[0].kgTc, 0.0);
    EXPECT_EQ(receta(l, QStringLiteral("Desactualizada")).lineas[0].kgTc, 2.0);
}

TEST(RecipeTree, AConcentrateCycleStopsAndIsToldOnce)
{
    Precios p;
    p.f.addReceta(QStringLiteral("Uno"), { { p.c, 0.5 } });
    p.f.addReceta(QStringLiteral("Otro"), { { p.c, 1 }, { p.a, 1 } });
    // Nucleo C now also holds Mezcla D, which holds Nucleo C.
    test::insert(
        p.f.conn(), "detalle_concentrado", { { "id_con", p.c }, { "id_ali", p.d }, { "prop", 10 }, { "orden", 3 } });

    const ListaRecetas l = Cargar_Recetas(p.f.conn());
    ASSERT_EQ(l.avisos.size(), 1) << l.avisos.join('\n').toStdString();
    EXPECT_TRUE(l.avisos[0].contains(QStringLiteral("Nucleo C")));
    const LineaArbol& c = receta(l, QStringLiteral("Uno")).lineas[0];
    ASSERT_EQ(c.componentes.size(), 3u);
    const LineaArbol& d = c.componentes[2];
    EXPECT_EQ(d.descripcion, QStringLiteral("Mezcla D"));
    ASSERT_EQ(d.componentes.size(), 2u);
    EXPECT_TRUE(d.componentes[0].componentes.empty()) << "Nucleo C is not expanded inside itself";
    EXPECT_DOUBLE_EQ(*d.componentes[0].costo, 0);
}

TEST(RecipeTree, WithoutRecipesTheTreeIsEmptyAndARecipeWithoutLinesCostsNothing)
{
    std::unique_ptr<test::TempDb> db = test::currentSchemaDb();
    EXPECT_TRUE(Cargar_Recetas(db->conn()).recetas.empty());
    test::insert(db->conn(), "dietas", { { "Descripcion", QStringLiteral("Vacia") }, { "ms", true } });
    const ListaRecetas l = Cargar_Recetas(db->conn());
    ASSERT_EQ(l.recetas.size(), 1u);
    EXPECT_DOUBLE_EQ(l.recetas[0].precio, 0);
    EXPECT_TRUE(l.recetas[0].lineas.empty());
}

TEST(RecipePrices, ConcentratePriceFromItsLinesWithTheAddedPercentage)
{
    Precios p;
    db::Connection& c = p.f.conn();
    const qint64 e = p.f.addConcentrado(QStringLiteral("Nucleo E"), { { p.a, 30 }, { p.b, 70 } }, 10);
    EXPECT_DOUBLE_EQ(Buscar_Precio_C(c, e), 18.70); // (300 + 1400) / 100 = 17, plus 10 %
    EXPECT_DOUBLE_EQ(Buscar_Precio_C(c, p.b), 20); // a plain feed: its own price
    EXPECT_DOUBLE_EQ(Buscar_Precio_A(c, p.c), 0); // no current price of its own
    EXPECT_THROW(Buscar_Precio_C(c, 99999), AppError);
    EXPECT_EQ(Buscar_Ali(c, 99999), QStringLiteral("No Existe"));
}
