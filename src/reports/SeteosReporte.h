#pragma once

#include "core/services/Outcome.h"

#include <QString>

#include <optional>
#include <vector>

namespace vf::reports {

// A general total set on a grid column ("Total General").
struct TotalGeneral {
    QString columna; // the grid column index, as the file holds it
    QString operacion; // "suma" or "promedia"
};

struct SeteosReporte {
    std::optional<int> opcion; // the option that was checked
    std::vector<TotalGeneral> totales;
};

// The report name as a file name: letters, digits, blank, "-" and "_" kept, any other
// character as "%XX" (its UTF-8 bytes), so no name leaves the settings folder.
QString nombreArchivoSeteos(const QString& reporte);
// Seteos_Reporte: the report's settings file in the settings folder.
QString archivoSeteos(const QString& reporte);

// Abrir_Seteos: the file read (created empty when missing). A total line without ";" stops the
// reading with an error and the file is deleted; what was read before stays.
struct SeteosLeidos {
    SeteosReporte seteos;
    Outcome outcome;
};
SeteosLeidos Abrir_Seteos(const QString& reporte);
// Guardar_Seteos: the file written whole.
Outcome Guardar_Seteos(const QString& reporte, const SeteosReporte& s);

} // namespace vf::reports
