#pragma once

#include <QString>

namespace vf::grid {
class GridModel;
}

namespace vf::test {

// A digest of everything a grid's records hold: every record and child record in order, each cell's
// value (with its type), shown text, bold and colours, and every column's footer. Two listings
// that show the same digest hold the same result cell for cell.
QString gridChecksum(const grid::GridModel& grid);

} // namespace vf::test
