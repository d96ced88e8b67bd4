#pragma once

#include "core/grid/ExportTable.h"

namespace vf::grid {

class GridModel;

// What the grid shows, for the exporters: the shown columns that are not button
// columns, in display order, and the rows shown, in display order (group rows give
// their caption; child rows of expanded records are included), with each cell's typed value
// and shown text and each column's number format.
ExportTable toExportTable(const GridModel& grid);

} // namespace vf::grid
