/*
 * Helpers for a screen that redraws its own list into a grid, reusing the records and buttons
 * already there.
 */
#include "core/ui/LineGrid.h"

#include "core/ui/Icons.h"
#include "core/ui/grid/GridView.h"

#include <QHeaderView>
#include <QTreeView>

namespace vf::ui {

grid::GridView* lineGrid(const QString& name, QWidget* parent)
{
    auto* g = new grid::GridView(parent);
    g->setObjectName(name);
    g->setIconProvider([](int n) { return icons::icon(icons::Set::GridButtons, n); });
    g->treeView()->header()->setMinimumSectionSize(8);
    return g;
}

// Records that stay are not rebuilt: going from 5 to 3 removes indexes 4 and 3. n must be zero or
// more.
void keepRecords(grid::GridModel& m, int n)
{
    while (m.recordCount() > n)
        m.removeRecordAt(m.recordCount() - 1);
    while (m.recordCount() < n)
        m.addRecord();
}

void rowButton(grid::Record& r, int item, int icon)
{
    grid::Cell& c = r.cell(item);
    // A redraw of a row finds its button here and adds no second one.
    if (c.buttons().empty())
        c.addButton(icon);
}

int lineIndex(const grid::Row* row)
{
    if (!row || !row->record() || row->record()->parent())
        return -1;
    return row->record()->index();
}

} // namespace vf::ui
