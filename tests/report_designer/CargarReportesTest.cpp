/*
 * Checks how stored report definitions become the tree of the designer. leerArbolReportes reads
 * them into nested ReportTreeRow values, roots with their direct children, and reports its
 * progress through a callback. llenarArbol then puts those rows into a grid model, and esRaiz and
 * idDeFila lead from a grid row back to its level and its report. Reading and filling are separate
 * steps, so one read can fill several grids.
 */
#include "report_designer/CargarReportes.h"

#include "DesignerFixture.h"
#include "support/SchemaFixture.h"

#include "core/grid/GridModel.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::report_designer;

namespace {

// Gives the names of one level only; children are compared by passing the hijos of their root.
QStringList nombres(const std::vector<ReportTreeRow>& rows)
{
    QStringList out;
    for (const ReportTreeRow& r : rows)
        out << r.nombre;
    return out;
}

} // namespace

TEST(ReportTree, EmptyStoreGivesAnEmptyTreeWithItsColumns)
{
    auto db = test::currentSchemaDb();
    int calls = 0;
    // The comma expression counts the call and still returns true. With nothing stored the
    // callback is not reached, so the count stays 0.
    const auto rows = leerArbolReportes(db->conn(), [&](int, int, const QString&) { return ++calls, true; });
    ASSERT_TRUE(rows.isOk());
    EXPECT_TRUE(rows->empty());
    EXPECT_EQ(calls, 0);
    grid::GridModel tree;
    // Filling with no rows must still create the columns, since the grid is shown even when the
    // store is empty.
    llenarArbol(tree, rows.value(), false);
    EXPECT_EQ(tree.rowCount(), 0);
    ASSERT_EQ(tree.columnCount(), 4);
    const std::vector<std::pair<QString, int>> cols
        = { { "ID", 27 }, { "Nombre", 100 }, { "ICO", 0 }, { "Subir", 20 } };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tree.columnAt(i)->caption(), cols[size_t(i)].first);
        EXPECT_EQ(tree.columnAt(i)->width(), cols[size_t(i)].second);
        EXPECT_FALSE(tree.columnAt(i)->isEditable());
    }
    EXPECT_EQ(tree.treeColumn(), int(kArbolNombre));
}

// Roots and their direct sub-reports by name as a reader sorts them; deeper rows, a parent 0
// and an unknown parent are left out; the rows come collapsed with their two buttons.
TEST(ReportTree, TwoLevelsInReadingOrder)
{
    test::SmallFeedlot f;
    const qint64 recetas = f.ids().repRecetas;
    // Sorted by character code, "oveja", "árbol" and "ñandú" would all come after "Zeta". The
    // expected order ignores case and places accented letters where a reader looks for them.
    for (const char* n : { "Zeta", "ñandú", "árbol", "Nube", "oveja" })
        test::addDefinicion(f, QString::fromUtf8(n));
    for (const char* n : { "Ñu", "balance", "nutrición" })
        test::addDefinicion(f, QString::fromUtf8(n), recetas, 7);
    // The parent here is already a child of Recetas, so this row would be on a third level.
    const qint64 nieto = test::addDefinicion(f, QStringLiteral("Nieto"), f.ids().repRecetasDia);
    test::addDefinicion(f, QStringLiteral("Bajo nieto"), nieto);
    test::addDefinicion(f, QStringLiteral("Padre cero"), qint64(0));
    test::addDefinicion(f, QStringLiteral("Huerfano"), qint64(999999));

    std::vector<std::pair<int, int>> steps;
    const auto rows = leerArbolReportes(f.conn(), [&](int d, int t, const QString&) {
        steps.emplace_back(d, t);
        return true;
    });
    ASSERT_TRUE(rows.isOk());
    EXPECT_EQ(nombres(rows.value()),
        QStringList({ QString::fromUtf8("árbol"), "Descargas", "Nube", QString::fromUtf8("ñandú"), "oveja", "Recetas",
            "Zeta" }));
    const ReportTreeRow& r = rows.value()[5];
    EXPECT_EQ(r.id, recetas);
    EXPECT_EQ(nombres(r.hijos),
        QStringList({ "balance", QString::fromUtf8("nutrición"), QString::fromUtf8("Ñu"), "Recetas del Dia" }));
    for (const ReportTreeRow& root : rows.value())
        for (const ReportTreeRow& kid : root.hijos)
            EXPECT_TRUE(kid.hijos.empty());
    // One step per root: seven roots give seven calls ending in 7 of 7, and children are not
    // counted.
    ASSERT_EQ(steps.size(), 7u);
    EXPECT_EQ(steps.back(), std::make_pair(7, 7));

    // The flag changes just the icon of the upload button; rows, ids and levels are the same
    // either way.
    for (const bool subir : { false, true }) {
        SCOPED_TRACE(subir);
        grid::GridModel tree;
        llenarArbol(tree, rows.value(), subir);
        EXPECT_EQ(tree.rowCount(), 7) << "roots collapsed";
        EXPECT_TRUE(tree.selectedRows().empty());
        grid::Row* row = tree.row(5);
        EXPECT_TRUE(esRaiz(row));
        EXPECT_EQ(idDeFila(row), recetas);
        ASSERT_EQ(row->childRows().size(), 4u);
        // The last of the four children in reading order, "Recetas del Dia".
        grid::Row* dia = row->childRows()[3];
        EXPECT_FALSE(esRaiz(dia));
        EXPECT_EQ(idDeFila(dia), f.ids().repRecetasDia);
        EXPECT_EQ(dia->record()->cell(kArbolId).buttons().at(0).icon, 65) << "its own icon";
        EXPECT_EQ(dia->record()->cell(kArbolIco).value().toInt(), 65);
        EXPECT_EQ(dia->record()->cell(kArbolSubir).buttons().at(0).icon, subir ? kIconoSubir : kIconoSubirNoDisponible);
        EXPECT_EQ(row->record()->cell(kArbolId).buttons().at(0).width, 22);
    }
}
