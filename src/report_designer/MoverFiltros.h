#pragma once

namespace vf::grid {
class GridModel;
}

// The filter grid's up and down arrows (CmdUp, CmdDown): the selected rows move one place,
// several selected rows together; a top row going up or a bottom row going down stays, and so
// does a block of selected rows at that edge. The rows get their places as "orden" numbers
// 1, 2, 3 ... (a gap left by "Elim" closes) and the grid is sorted by them.
namespace vf::report_designer {

void CmdUp(grid::GridModel& grid);
void CmdDown(grid::GridModel& grid);

// Arrange: the grid sorted by the column at that position alone, ascending, and redrawn.
void Arrange(int columna, grid::GridModel& grid);

} // namespace vf::report_designer
