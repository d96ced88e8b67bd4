#pragma once

#include "report_designer/ReportDefinition.h"

#include "core/services/Outcome.h"
#include "core/services/Progress.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace vf::db {
class Connection;
}

// Definicion_Reporte_Txt: report definitions as a text file for other installations. Windows-1252,
// a CR LF before every line (so an empty first line and no line end after the last), "Key: value"
// lines; a multi-line query goes on in the following lines as stored. The file carries the name,
// the icon and the options with their queries and filters (not the place in the tree, the
// sub-queries or the chart, grouping and totals rows).
namespace vf::report_designer {

// The text of those definitions, in that order; only the filters with a name are written, as
// "F0" .. "F9" by their slot.
QString textoDefiniciones(const std::vector<ReportDefinition>& definiciones);
// The file's bytes for those ids, in that order; an id no longer stored is left out.
Result<QByteArray> definicionesTxt(db::Connection& c, const std::vector<qint64>& ids);
// The file written whole at `ruta` (an existing one replaced).
Outcome exportarDefiniciones(db::Connection& c, const std::vector<qint64>& ids, const QString& ruta);

struct LecturaTxt {
    // The definitions read whole, each a root with its three options (those the file lacks
    // empty); a definition with an empty name is left out. At most ten filters an option, the
    // file's filters packed from slot 1 in file order.
    std::vector<ReportDefinition> definiciones;
    // The read error (the line and the definition being read, which is not among them).
    Outcome outcome;
};
// A key counts only at the start of a line, as the export writes it; other lines go on with a
// query, a load query or a replacement text (joined by CR LF) and are skipped elsewhere.
LecturaTxt leerDefinicionesTxt(const QByteArray& bytes);

struct Importacion {
    std::vector<qint64> ids; // the definitions stored, in file order
    Outcome outcome;
};
// Every definition of the file at `ruta` stored as a new root, one transaction each. A read error
// stores those read before it and names the one it stopped in; a store that fails ends the import.
// Stops between definitions when the progress says so.
Importacion importarDefiniciones(db::Connection& c, const QString& ruta, const Progress& progress = {});

} // namespace vf::report_designer
