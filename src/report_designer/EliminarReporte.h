#pragma once

#include "core/services/Outcome.h"

namespace vf::db {
class Connection;
}

namespace vf::report_designer {

// "Eliminar": the definition, every definition below it at any depth, and the detail rows of
// all of them, in one transaction. Refused when the definition no longer exists.
Outcome Eliminar_Reporte(db::Connection& c, qint64 idReporte);

} // namespace vf::report_designer
