#pragma once

#include "audit/BandaPuntaje.h"

#include "core/services/Outcome.h"

#include <QChar>
#include <QString>

#include <optional>

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridModel;
class Record;
} // namespace vf::grid

namespace vf::audit {

// The two views whose lines take corrections (the trip and batch views are read-only).
enum class VistaLinea { Cargas, Descargas };

inline const QString kModif = QStringLiteral("modif");
inline const QString kTablaCarga = QStringLiteral("lectura_carga");
inline const QString kTablaDescarga = QStringLiteral("lectura_descarga");
inline const QString kNoModificable = QStringLiteral("no se puede modificar este item, modifique el item contenedor");

// A typed entry as kilos (the typed-number reader's amount: "1.500" is 1500, "1.5" the keypad's
// 1,5). Nothing for a text that is no number, a negative one or one that does not fit.
std::optional<double> leerTecleado(const QString& texto);

// True when the record is a reading line of the view (not a caption, total or batch record).
bool esLineaLectura(const grid::Record& r, VistaLinea v);

// report_ValueChanging: a typed correction of "Kg Reales" (both views) or "Cabezas"
// (discharges). The reading line ("modif"), its history row and the trip's total go in one
// transaction; the row's cells follow after the commit. Other columns: ok, nothing done. A batch
// breakdown row is refused; an entry that is no number is refused and nothing is written.
Outcome Corregir_Linea(
    db::Connection& c, grid::Record& r, VistaLinea v, int item, const QString& tecleado, const LimitesPuntaje& limites);

// The footer's kilo sums again over the view's reading lines, as the view's load leaves them
// (after a correction changed a line's kilos).
void Recalcular_Pie(grid::GridModel& g, VistaLinea v);

// mnucomp: every selected reading line, in display order, gets the suggested kilos it shows as
// its real kilos (history rows and trip totals as a typed correction). Other rows are skipped;
// scores stay until the view is loaded again. One transaction: an error writes nothing.
// Returns the lines completed.
Result<int> Completar_Sugeridos(db::Connection& c, grid::GridModel& g, VistaLinea v);

} // namespace vf::audit
