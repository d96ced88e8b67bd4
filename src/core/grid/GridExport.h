#pragma once

#include "core/grid/ExportTable.h"

namespace vf::grid {

class GridModel;

// What the grid shows, for the exporters: the shown columns that are not button
// columns, in display order, and the rows shown, in display order (group rows give
// their caption; child rows of expanded records are included), with each cell's typed value
// and shown text (nothing for text that does not show) and each column's number format, and
// the footer line when the grid shows one.
ExportTable toExportTable(const GridModel& grid);

} // namespace vf::grid
