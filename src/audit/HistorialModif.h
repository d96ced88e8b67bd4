#pragma once

#include "core/services/Outcome.h"

#include <QString>

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridModel;
}

namespace vf::audit {

// The category mode of the history window; any other table is a reading table.
inline const QString kTablaCambioCategoria = QStringLiteral("cambio_categoria");

// The window's page header in each mode.
QString tituloHistorial(const QString& tabla);

// Cargar_Historial: the five columns, then one row per recorded change of one record, newest
// date first. "cambio_categoria": the re-categorisations of batch line `id` (id_hac), the
// categories by name ("Sin Asignar" for one that no longer exists). Otherwise the corrections
// of the reading `id` of that table (historial_modificaciones). Returns the rows listed.
Result<int> Cargar_Historial(db::Connection& c, grid::GridModel& g, const QString& tabla, qint64 id);

} // namespace vf::audit
