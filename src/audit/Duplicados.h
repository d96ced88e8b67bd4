#pragma once

#include "core/services/Outcome.h"
#include "core/services/Progress.h"

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridModel;
}

namespace vf::audit {

// mnubus: the trip records, in the order the view added them, keyed by the texts of "Fecha" to
// "Kg Descarga"; every later record equal to an earlier one gets cells 1 to 10 in red. Returns
// the records marked. Writes nothing.
int Buscar_Duplicados(grid::GridModel& g, const vf::Progress& progress = {});

// The trip ids elimDup deletes: those marked red, except an id that also stands unmarked in the
// grid (a trip listed once per discharge under a pen filter).
std::vector<qint64> viajesDuplicados(const grid::GridModel& g);

// elimDup: deletes the trips of viajesDuplicados (their lines go with them) in one transaction.
Result<int> Eliminar_Duplicados(db::Connection& c, const grid::GridModel& g);

// CmdEliminar: the selected rows of the trip view, each by its first cell: a load, a discharge
// or a trip. Group, caption and total rows are skipped. One transaction. Returns rows deleted.
Result<int> Eliminar_Seleccion(db::Connection& c, const grid::GridModel& g);

} // namespace vf::audit
