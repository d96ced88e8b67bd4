// The price grid without widgets: its load, the edits of a cell and the rows it hands to the save.
#include "commercial/GrillaPrecios.h"

#include "core/grid/Column.h"
#include "core/grid/GridModel.h"
#include "core/grid/Record.h"
#include "core/grid/Row.h"
#include "core/services/Session.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::commercial;

namespace {

// Two entries carry the caption "Novillo" under ids 7 and 9, so only the id can tell them apart.
// The category test depends on this pair.
const std::vector<CategoriaPrecio> kCategorias { { 7, QStringLiteral("Novillo") }, { 9, QStringLiteral("Novillo") },
    { 3, QStringLiteral("Ternero") } };

class PriceGrid : public ::testing::Test {
protected:
    // The separator is session state shared by all grids, so it is set before each test; expected
    // texts such as "1234,50" depend on the comma.
    void SetUp() override { session().separadorDecimal = QLatin1Char(','); }
    // The row is looked up again on every call, so no test keeps a pointer across a cargar() or a
    // quitar().
    grid::Row* fila(int i) { return m.topRows().at(size_t(i)); }
    QString celda(int i, int item) { return fila(i)->record()->text(item); }

    // Must stay declared before g: members are built in order of declaration, and g takes the
    // model in its constructor.
    grid::GridModel m;
    GrillaPrecios g { m, GrillaPrecios::Tabla::Categoria };
};

} // namespace

TEST_F(PriceGrid, LoadsThePricesOrOneNewRowAndNoPriceColumnWithoutCategories)
{
    g.cargar(kCategorias, { { 11, QDate(2024, 5, 1), 1234.5, 3, QStringLiteral("Ternero") } });
    ASSERT_EQ(m.topRows().size(), 1u);
    EXPECT_EQ(celda(0, 1), QStringLiteral("01/05/2024"));
    EXPECT_EQ(celda(0, 2), QStringLiteral("Ternero"));
    EXPECT_EQ(celda(0, 3), QStringLiteral("1234,50"));
    // Item 4 of the record holds the category's id, next to its name in item 2.
    EXPECT_EQ(celda(0, 4), QStringLiteral("3"));
    EXPECT_EQ(m.column(2)->entries().size(), 3u);

    // With categories but no prices, the load leaves one new row, marked "*" in item 0, ready to
    // be filled in.
    g.cargar(kCategorias, {});
    ASSERT_EQ(m.topRows().size(), 1u);
    EXPECT_EQ(celda(0, 0), QStringLiteral("*"));

    // Without categories there is nothing to price: the load returns false, leaves no row, and the
    // category column offers a single entry with the message.
    EXPECT_FALSE(g.cargar({}, {}));
    EXPECT_EQ(m.columnCount(), 3);
    EXPECT_EQ(m.recordCount(), 0);
    ASSERT_EQ(m.column(2)->entries().size(), 1u);
    EXPECT_EQ(m.column(2)->entries()[0].caption, QStringLiteral("No Existen categorias"));

    // The other table needs no categories, so the same empty load still gives its five columns and
    // a new row.
    GrillaPrecios estadia(m, GrillaPrecios::Tabla::Estadia);
    estadia.cargar({}, {});
    EXPECT_EQ(m.columnCount(), 5);
    EXPECT_EQ(m.recordCount(), 1);
}

TEST_F(PriceGrid, TypedPricesAndDatesReadAsTheUserTypesThem)
{
    g.cargar(kCategorias, {});
    struct Case {
        const char* typed;
        const char* shown;
    };
    // A lone dot counts as the decimal sign (7.5 gives 7,50), but before a comma it groups
    // thousands (1.320,75 gives 1320,75). Text that is no number is accepted and kept as typed.
    const Case precios[] = { { "7.5", "7,50" }, { "1.320,75", "1320,75" }, { "980", "980,00" }, { "abc", "abc" } };
    for (const Case& c : precios) {
        SCOPED_TRACE(c.typed);
        EXPECT_TRUE(m.editValue(fila(0), 3, QString::fromUtf8(c.typed)));
        EXPECT_EQ(celda(0, 3), QString::fromUtf8(c.shown));
    }
    EXPECT_EQ(g.filas().at(0).precio.toString(), QStringLiteral("abc"));

    m.editValue(fila(0), 1, QStringLiteral("3/4/2024"));
    EXPECT_EQ(celda(0, 1), QStringLiteral("03/04/2024"));
    EXPECT_EQ(g.filas().at(0).fecha.toDate(), QDate(2024, 4, 3));
    // The second argument is only the fallback: the cell's 3 April wins here, while the unreadable
    // "ayer" below gives back 15 March.
    EXPECT_EQ(g.fechaCalendario(fila(0), QDate(2024, 3, 15)), QDate(2024, 4, 3));

    QString invalida;
    g.onFechaInvalida = [&](const QString& t) { invalida = t; };
    m.editValue(fila(0), 1, QStringLiteral("ayer"));
    EXPECT_EQ(invalida, QStringLiteral("ayer"));
    EXPECT_EQ(celda(0, 1), QStringLiteral("ayer"));
    EXPECT_EQ(g.fechaCalendario(fila(0), QDate(2024, 3, 15)), QDate(2024, 3, 15));

    g.ponerFecha(fila(0), QDate(2024, 2, 29));
    EXPECT_EQ(celda(0, 1), QStringLiteral("29/02/2024"));
    EXPECT_EQ(g.filas().at(0).fecha.toDate(), QDate(2024, 2, 29));
}

TEST_F(PriceGrid, TheCategoryTakesTheChosenEntrysIdEvenWhenNamesRepeat)
{
    g.cargar(kCategorias, {});
    m.editValue(fila(0), 2, QStringLiteral("Novillo"), 9);
    EXPECT_EQ(celda(0, 2), QStringLiteral("Novillo"));
    EXPECT_EQ(celda(0, 4), QStringLiteral("9"));
    EXPECT_EQ(g.filas().at(0).categoria, 9);
    // The caption stays the same and only the id changes, from 9 to 7, so comparing captions alone
    // would miss this edit.
    m.editValue(fila(0), 2, QStringLiteral("Novillo"), 7);
    EXPECT_EQ(g.filas().at(0).categoria, 7);
    // A caption that is no entry changes nothing.
    EXPECT_FALSE(m.editValue(fila(0), 2, QStringLiteral("Vaca"), QVariant()));
    EXPECT_EQ(g.filas().at(0).categoria, 7);
}

TEST_F(PriceGrid, NewRowsAndDeletionsAndTheButtonColumnsWhilePrinting)
{
    g.cargar(kCategorias, { { 11, QDate(2024, 5, 1), 10, 3, QStringLiteral("Ternero") } });
    g.Uno_Nuevo();
    g.Uno_Nuevo();
    ASSERT_EQ(m.topRows().size(), 3u);
    EXPECT_EQ(g.idGuardado(fila(0)), 11);
    // A row that was never stored has no id, which is how the save can tell it from the loaded row
    // with id 11.
    EXPECT_FALSE(g.idGuardado(fila(1)));
    const auto filas = g.filas();
    EXPECT_EQ(filas.at(0).id, 11);
    EXPECT_FALSE(filas.at(2).id);
    g.quitar(fila(0));
    EXPECT_EQ(m.topRows().size(), 2u);

    // Columns 4 and 5 are hidden together, and the date column stays.
    g.mostrarBotones(false);
    EXPECT_FALSE(m.column(4)->isShown());
    EXPECT_FALSE(m.column(5)->isShown());
    EXPECT_TRUE(m.column(1)->isShown());
    g.mostrarBotones(true);
    EXPECT_TRUE(m.column(5)->isShown());
}
