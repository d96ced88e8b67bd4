#pragma once

#include "report_designer/ReportDefinition.h"

#include "core/services/Outcome.h"
#include "core/services/Progress.h"

#include <QByteArray>
#include <QString>

#include <functional>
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

// The largest definition file read: a file of definitions is a few kilobytes a report.
inline constexpr qint64 kMaxBytesDefiniciones = 16 * 1024 * 1024;

// What to do with a definition of the file whose name a stored one already has (two ribbon
// items of one name cannot be told apart).
struct Repetido {
    enum class Accion { Reemplazar, Renombrar, Omitir } accion = Accion::Renombrar;
    QString nombre; // Renombrar: the name to import it with
};
// Asked with the name and a free one to suggest ("Nombre (2)").
using DecidirRepetido = std::function<Repetido(const QString& nombre, const QString& sugerido)>;
// The first name of "nombre (2)", "nombre (3)" ... that no stored definition has.
QString nombreLibre(db::Connection& c, const QString& nombre);

struct Importacion {
    std::vector<qint64> ids; // the definitions stored (new or replaced), in file order
    int reemplazados = 0;
    int omitidos = 0;
    Outcome outcome;
};
// Every definition of the file at `ruta` stored as a new root, one transaction each. A file
// larger than kMaxBytesDefiniciones, or one without any definition, is refused and nothing is
// stored. A name already stored (without regard to case) goes to `repetido`: replaced (the stored
// definition keeps its id and place in the tree), imported under another name (asked again when
// that one is taken too) or left out; without `repetido` it takes the free name. A read error
// stores those read before it and names the one it stopped in; a store that fails ends the
// import. Stops between definitions when the progress says so.
Importacion importarDefiniciones(
    db::Connection& c, const QString& ruta, const DecidirRepetido& repetido = {}, const Progress& progress = {});

} // namespace vf::report_designer
