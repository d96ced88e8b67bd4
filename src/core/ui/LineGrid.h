#pragma once

#include <QString>

class QWidget;

namespace vf::grid {
class GridModel;
class GridView;
class Record;
class Row;
} // namespace vf::grid

// Grids of editable lines that a screen draws from its own list, with a delete and an insert
// button on every row.
namespace vf::ui {

// The grid, showing the grid-button icons (icons::Set::GridButtons); its narrow button columns
// keep their share instead of the style's minimum, so the columns never overflow the grid.
grid::GridView* lineGrid(const QString& name, QWidget* parent);

// Keeps exactly n top-level records, adding or removing at the end.
void keepRecords(grid::GridModel& m, int n);

// The cell's button with that picture, added once.
void rowButton(grid::Record& r, int item, int icon);

// The index of a top-level record's row; -1 for group rows, child rows and none.
int lineIndex(const grid::Row* row);

} // namespace vf::ui
