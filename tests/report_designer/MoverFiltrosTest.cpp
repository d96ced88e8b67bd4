#include "report_designer/MoverFiltros.h"

#include "report_designer/SetearGrillaFiltros.h"

#include "core/grid/GridModel.h"
#include "core/grid/Record.h"
#include "core/grid/Row.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vf;
using namespace vf::report_designer;

namespace {

// A fresh filter grid whose rows are named "F1" .. "F10" after their first places.
struct Grilla {
    grid::GridModel g;
    Grilla()
    {
        Setear_Grilla_Filtros(g, kFilasFiltro);
        for (int i = 0; i < g.recordCount(); ++i)
            g.record(i)->set(kFiltroNombre, QStringLiteral("F%1").arg(i + 1));
        g.populate();
    }
    void seleccionar(std::initializer_list<int> filas)
    {
        std::vector<grid::Row*> rows;
        for (int f : filas)
            rows.push_back(g.row(f));
        g.setSelectedRows(rows);
    }
    // The rows' names in display order.
    std::vector<QString> nombres() const
    {
        std::vector<QString> out;
        for (int i = 0; i < g.rowCount(); ++i)
            out.push_back(g.row(i)->record()->cell(kFiltroNombre).text());
        return out;
    }
    std::vector<int> ordenes() const
    {
        std::vector<int> out;
        for (int i = 0; i < g.rowCount(); ++i)
            out.push_back(int(g.row(i)->record()->cell(kFiltroOrden).value().toInt()));
        return out;
    }
};

std::vector<QString> nombres(std::initializer_list<int> n)
{
    std::vector<QString> out;
    for (int i : n)
        out.push_back(QStringLiteral("F%1").arg(i));
    return out;
}

} // namespace

TEST(MoverFiltros, MovesTheSelectedRowsByTheirOrderNumbers)
{
    struct Case {
        const char* what;
        std::initializer_list<int> seleccion; // display rows, from 0
        bool abajo;
        std::initializer_list<int> despues; // the former places, in display order
    };
    const Case cases[] = {
        { "third row down", { 2 }, true, { 1, 2, 4, 3, 5, 6, 7, 8, 9, 10 } },
        { "third row up", { 2 }, false, { 1, 3, 2, 4, 5, 6, 7, 8, 9, 10 } },
        { "top row up", { 0 }, false, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 } },
        { "bottom row down", { 9 }, true, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 } },
        { "two rows down together", { 2, 3 }, true, { 1, 2, 5, 3, 4, 6, 7, 8, 9, 10 } },
        { "two rows up together", { 2, 3 }, false, { 1, 3, 4, 2, 5, 6, 7, 8, 9, 10 } },
        { "a block at the bottom stays", { 8, 9 }, true, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 } },
        { "rows apart", { 1, 5 }, true, { 1, 3, 2, 4, 5, 7, 6, 8, 9, 10 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Grilla g;
        g.seleccionar(c.seleccion);
        c.abajo ? CmdDown(g.g) : CmdUp(g.g);
        EXPECT_EQ(g.nombres(), nombres(c.despues));
        EXPECT_EQ(g.ordenes(), (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }));
    }
}

// The selection goes with the rows, so pressing again moves them on; a block of three moved down
// and then one of its rows alone moves one place, not past the others.
TEST(MoverFiltros, RepeatedPressesMoveOnePlaceEachTime)
{
    Grilla g;
    g.seleccionar({ 2, 3, 4 });
    CmdDown(g.g);
    CmdDown(g.g);
    EXPECT_EQ(g.nombres(), nombres({ 1, 2, 6, 7, 3, 4, 5, 8, 9, 10 }));
    g.seleccionar({ 4 }); // F3
    CmdDown(g.g);
    EXPECT_EQ(g.nombres(), nombres({ 1, 2, 6, 7, 4, 3, 5, 8, 9, 10 }));
}

// After "Elim" on the second row the grid has nine rows whose numbers have a gap; they still move.
TEST(MoverFiltros, NineRowsAfterARemovalStillMove)
{
    Grilla g;
    g.g.removeRow(g.g.row(1));
    ASSERT_EQ(g.g.rowCount(), 9);
    g.seleccionar({ 0 });
    CmdDown(g.g);
    EXPECT_EQ(g.nombres(), nombres({ 3, 1, 4, 5, 6, 7, 8, 9, 10 }));
    g.seleccionar({ 2 }); // F4
    CmdUp(g.g);
    EXPECT_EQ(g.nombres(), nombres({ 3, 4, 1, 5, 6, 7, 8, 9, 10 }));
    g.seleccionar({ 8 });
    CmdDown(g.g);
    EXPECT_EQ(g.nombres(), nombres({ 3, 4, 1, 5, 6, 7, 8, 9, 10 }));
}

// A row whose order number is empty moves by its place and gets one.
TEST(MoverFiltros, ARowWithoutOrderNumberMovesByItsPlace)
{
    Grilla g;
    g.g.row(9)->record()->set(kFiltroOrden, QVariant());
    g.seleccionar({ 9 });
    CmdUp(g.g);
    EXPECT_EQ(g.nombres(), nombres({ 1, 2, 3, 4, 5, 6, 7, 8, 10, 9 }));
    EXPECT_EQ(g.ordenes().back(), 10);
}
