#pragma once

#include "core/services/Outcome.h"
#include "core/services/Progress.h"

#include <QString>

#include <vector>

namespace vf::grid {
class GridModel;
class Record;
class Row;
} // namespace vf::grid

namespace vf::audit {

// The text of a group total row's first cell (or, grouped by trip, its second).
inline const QString kTotalGrupal = QStringLiteral("TOTAL GRUPAL");

// The group column when the grid is not grouped, and when grouped by trip.
inline constexpr int kSinAgrupar = 100;
inline constexpr int kPorViaje = 0;

// What a view's total rows hold: one description per view (trips here; the load and
// discharge views add theirs).
struct VistaTotales {
    std::vector<int> sumadas; // kilo columns summed
    int base = 0; // the suggested (or loaded) sum: the difference's base
    int real = 0; // the real (or discharged) sum
    int diferencia = 0, porcentaje = 0;
    std::vector<int> claves; // the group's last record's values, in white
    std::vector<int> vacias; // further cells left empty
    int ultima = 0; // bold from column 0 to this one
    bool idPorViaje = false; // grouped by trip: the trip id first, then "TOTAL GRUPAL"
};
VistaTotales totalesViajes();

// Agrupar_Totales, the trigger: a grid last grouped by trip cannot total another column.
Outcome Agrupar_Totales(int columnaGrupo);

// Whether the record is a total row of the view, the grid grouped by `columnaGrupo`.
bool esTotal(const grid::Record& r, const VistaTotales& v, int columnaGrupo);
// Removes every total row; returns how many.
int Quitar_Totales(grid::GridModel& g, const VistaTotales& v, int columnaGrupo);

enum class Totalizado {
    NoEsGrupo, // the row is a record ("NO")
    Anidado, // a group of groups: only the innermost get totals
    YaTotalizado,
    Agregado,
};
// The total of one group header row, appended as a record (the next populate places it in
// its group: every grouped column carries the group's value).
Totalizado Total_Grupal(grid::GridModel& g, const VistaTotales& v, grid::Row* grupo, int columnaGrupo);
inline Totalizado Total_Grupal_Viajes(grid::GridModel& g, grid::Row* grupo, int columnaGrupo)
{
    return Total_Grupal(g, totalesViajes(), grupo, columnaGrupo);
}

// T1_Timer's walk: a total for every innermost group, populated once at the end. Returns the
// totals added; nothing when the grid is not grouped. Stops between groups when told to.
int Totales_Grupales(grid::GridModel& g, const VistaTotales& v, int columnaGrupo, const vf::Progress& progress = {});

} // namespace vf::audit
