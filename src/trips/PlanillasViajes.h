#pragma once

namespace vf::grid {
class GridModel;
}

// The yard's printouts of the saved trips, built in two grids that serve as print canvases, and
// the trips and kilos per group of the saved-trips grid.
namespace vf::trips {

// The cells of the trip sheet (`ReportVia`): trip lines and, under each, its pen lines.
namespace celda_planilla {
enum : int {
    Hora = 0, // trip: the start hour; pen: the head count
    Receta = 1, // trip: the recipe; pen: the description
    Kilos = 2, // the trip's or the pen's kilos as fed
    PrimerAlimento = 3, // one column per feed from here, in the order the trips first use them
};
}

// Imprimir_Planilla: the loading and discharge sheet of the trips `report` lists, in display
// order. A trip line holds its kilos per feed (a feed listed twice adds up); each pen line its
// share of every feed the trip loads, whole kilos, on grey. A trip of 0 kg leaves its pens' feed
// cells empty. Each feed column's footer is its sum over the trip lines. Summary lines and group
// rows are not trips and are left out.
void Imprimir_Planilla(const grid::GridModel& report, grid::GridModel& via);

// Imprimir_Planilla_Rodeos: the totals per pen and head of the trip sheet `via`: one line per pen
// description, in the order of first occurrence, with its heads, the kilos per head of every
// feed column ("0.00") and their sum in "Totales". A pen of 0 heads has empty per-head cells.
void Imprimir_Planilla_Rodeos(const grid::GridModel& via, grid::GridModel& rod);

// Removes every summary line of the grid.
void quitarResumenes(grid::GridModel& report);

// Resumir_Grupo over the whole grid: under every innermost group without one, a summary line
// with the number of trips (" viajes"), the last trip's date, hour, shift, scenario and recipe
// (so that it falls into the same group, after that trip) and the sum of their kilos. Nothing
// when the grid is not grouped, or is grouped by the trip id or the kilos, where a summary line
// would make a group of its own. Gives the lines added.
int Resumir_Grupos(grid::GridModel& report);

} // namespace vf::trips
