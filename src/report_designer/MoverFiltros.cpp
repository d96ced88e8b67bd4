#include "report_designer/MoverFiltros.h"

#include "core/grid/Column.h"
#include "core/grid/GridModel.h"
#include "core/grid/Record.h"
#include "core/grid/Row.h"
#include "report_designer/SetearGrillaFiltros.h"

#include <vector>

namespace vf::report_designer {

namespace {

std::vector<grid::Record*> recordsShown(const grid::GridModel& g)
{
    std::vector<grid::Record*> out;
    for (int i = 0; i < g.rowCount(); ++i)
        if (grid::Record* r = g.row(i)->record())
            out.push_back(r);
    return out;
}

void setOrden(grid::Record* r, int n)
{
    r->cell(kFiltroOrden).setValue(n, QString::number(n));
}

// paso +1 moves down, -1 up: each selected row trades places with the unselected row beside
// it, walking from the side it moves to, so a block moves whole and a block at the edge stays.
// The rows are then numbered in their new order and sorted by it.
void mover(grid::GridModel& g, int paso)
{
    std::vector<grid::Record*> rows = recordsShown(g);
    const auto n = qsizetype(rows.size());
    for (qsizetype k = 1; k < n; ++k) {
        const qsizetype i = paso > 0 ? n - 1 - k : k;
        const qsizetype j = i + paso;
        if (rows[size_t(i)]->isSelected() && !rows[size_t(j)]->isSelected())
            std::swap(rows[size_t(i)], rows[size_t(j)]);
    }
    int numero = 1;
    for (grid::Record* r : rows)
        setOrden(r, numero++);
    Arrange(kFiltroOrden, g);
}

} // namespace

void CmdUp(grid::GridModel& g)
{
    mover(g, -1);
}

void CmdDown(grid::GridModel& g)
{
    mover(g, +1);
}

void Arrange(int columna, grid::GridModel& g)
{
    const grid::Column* c = g.columnAt(columna);
    if (!c)
        return;
    g.sortBy(c->item(), true);
    g.populate();
    g.redraw();
}

} // namespace vf::report_designer
