#pragma once

#include "core/services/Outcome.h"

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridModel;
}

namespace vf::readings {

// Marks every trip record of the review grid whose id lectura_viajes already holds (only the id
// is compared). Marks are only added. A failure stops at its trip: those before keep their marks.
Outcome Comparar_Guardados(db::Connection& c, grid::GridModel& g);

} // namespace vf::readings
