#pragma once

#include "core/services/Outcome.h"

#include <vector>

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridModel;
class Record;
} // namespace vf::grid

// The order of the saved trips: their place in the day (viajes.orden, 1, 2, 3 ...) is the order
// the planner lists, prints and sends them in. The up and down commands change it in the grid
// `Report`, the planner's close stores it, and new trips take their place by hour.
namespace vf::trips {

enum class Sentido { Arriba, Abajo };

struct Movida {
    bool cambio = false; // some row moved
    bool detenida = false; // a header row was selected, or one is the neighbour: nothing moved
    std::vector<const grid::Record*> movidas; // the records that moved, to select them again
};

// CmdUp_Click / CmdDown_Click: each selected row trades places with its sibling in that direction:
// a trip with the trip next to it (within its group when the grid is grouped), a child row with
// the next row of its own section. A trip's place (cell "orden") is swapped and the grid sorted
// by it again; child rows trade places with their running numbers. A row without such a sibling
// stays, and so does a row whose sibling is a selected row that stays. Summary lines never move.
// Rows are taken from the top when moving up and from the bottom when moving down, so a block
// of selected rows moves as one. A selected section header, or a header as the neighbour of a
// selected row, stops the command before anything moves.
Movida moverFilas(grid::GridModel& report, Sentido sentido);

// Arrange: sorts a grid by one column, ascending, and shows the records again.
void Arrange(int item, grid::GridModel& grid);

struct OrdenGuardado {
    Outcome outcome;
    int guardados = 0;
    int fallidos = 0; // trips whose update failed: they keep their stored order
};

// The write-back when the planner closes, in one transaction: the listed trips take, in the
// grid's order (cell "orden"), the places they held among all the stored trips, so that the
// trips not listed keep theirs; every trip's place is then its position, 1, 2, 3 ... A trip
// whose update fails is skipped and counted; the others are written. `guardados`: the listed
// trips whose place is stored.
OrdenGuardado Guardar_Orden(db::Connection& c, const grid::GridModel& report);

// New trips take their place by hour in the stored order: each goes after the last trip whose
// start is not later than its own (first when there is none); the trips after it move one place
// down. Inside the caller's transaction; database errors propagate.
void Ubicar_Viajes(db::Connection& c, const std::vector<qint64>& nuevos);

} // namespace vf::trips
