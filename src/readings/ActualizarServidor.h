#pragma once

#include "core/services/Outcome.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <optional>

namespace vf::cloud {
class Consulta_Nube;
}
namespace vf::grid {
class GridModel;
class Record;
struct ValueChanging;
} // namespace vf::grid

// Corrections and deletions of the downloaded readings in the cloud copy, made from the review
// grid (ColumnasSucesos.h) before the readings are saved. Nothing here writes the local tables.
namespace vf::readings {

// The grid's mark of a kilo edit still to be sent (cell 15); never stored.
inline constexpr auto kMarcaEdicion = "XX";

// Report_ValueChanging of the kilo cells (4 and 5): the typed text read as a number in the
// user's format ("." as the decimal comma where the separator is ","), rounded to a whole
// number; the record gets the edit mark. A text that is none is refused (the edit is cancelled).
// Other cells pass untouched. Returns whether a kilo edit was taken.
bool Editar_Kilos(grid::ValueChanging& e);

// Whether a record carries the edit mark.
bool Tiene_Marca(const grid::Record& r);

// The statements a marked line sends (its update), for the trip it belongs to. A line whose
// trip holds another line of the same feed (or pen) also matches its time and its kilos as
// downloaded, so that only this line is rewritten.
QString Sentencia_Correccion(const grid::Record& linea);

// The statements of a delete button click on a record: a discharge or load line deletes its
// line (every one of its feed or pen on the trip, or only itself where the trip holds others of
// the same), a trip its three tables. The trip is the first record from the clicked one upwards
// whose cell 0 holds a number above 0.
QStringList Sentencias_Borrar(const grid::Record& r);

// Actualizar_Servidor's work: every marked record of the grid is sent, those under a collapsed
// trip included, in grid order; a load correction is followed by the trip's cloud totals (real,
// then suggested kilos). Refused when the account is refused (nothing is sent); a failure of the
// exchange stops at that statement (those before it stay done). The caller downloads again.
Outcome Actualizar_Servidor(cloud::Consulta_Nube& nube, const grid::GridModel& g);

// The delete of a clicked record in the cloud, then in the grid (a trip with its lines).
// Refused when the account is refused.
Outcome Borrar_En_Nube(cloud::Consulta_Nube& nube, grid::GridModel& g, grid::Record& r);

// The web map address of a GPS text, the position as the query key "q"; nothing for an empty
// text or a lone ",".
std::optional<QUrl> Direccion_Mapa(const QString& servicio, const QString& gps);

} // namespace vf::readings
