#pragma once

#include "core/services/Outcome.h"

namespace vf::db {
class Connection;
}

namespace vf::report_designer {

// The message of a paste that stored its copy.
QString mensajePegado();

// Pegar: a copy of the definition `copiado` (name, icon, options, chart, grouping and totals
// rows; not its sub-reports) as a sub-report of `destino`, or as a root when `destino` is 0,
// in one transaction; the copy's id. Refused, storing nothing, when the copied definition no
// longer exists, and when the destination is itself a sub-report or no longer exists (the
// two-level tree could not show the copy).
Result<qint64> Pegar(db::Connection& c, qint64 copiado, qint64 destino);

} // namespace vf::report_designer
