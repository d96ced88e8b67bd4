#pragma once

#include "audit/GraficoComparativo.h"

#include "core/services/Outcome.h"
#include "core/services/Progress.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridModel;
class Record;
} // namespace vf::grid

namespace vf::audit {

inline const QString kSinPosicion = QStringLiteral("No se registro la posicion satelital");
inline const QString kNoEsViaje = QStringLiteral("debe posicionarse en un viaje no en una carga o descarga");
inline const QString kPresInexistente = QStringLiteral("No existe la prescripcion %1, no se modifico ningun viaje");

// The cells of the buttons in each view (the batch view shares the discharge view's).
int columnaEstado(Vista v);
int columnaGps(Vista v);

// Texto_Estado: what a reading state means, as its state button explains it. `motivo` is the
// reason typed when a discharge was ignored (discharge views only). Empty for "modif" (the
// button opens the history instead) and for any other state.
QString Texto_Estado(const QString& estado, Vista v, const QString& motivo = {});

// The reason of an ignored discharge line: "" when none was typed (null, empty or "null").
QString Motivo_Ignorado(db::Connection& c, qint64 idMod);

// The history a "modif" state button opens: the reading table and the line's id_mod.
struct DestinoHistorial {
    QString tabla;
    qint64 id = 0;
};
// Nothing for a row that is no reading line of the view (captions, totals, trips).
std::optional<DestinoHistorial> Historial_De_Fila(const grid::Record& r, Vista v);

// The address the GPS button opens: the installation's web map with the position as its query
// "q". Nothing when no position was recorded (empty or ",").
std::optional<QUrl> Direccion_Gps(const QString& gps);

// A trip record of the trip view: "Id Viaje" a number other than 0, no caption, line or total.
bool esRegistroViaje(const grid::Record& r);
// The trip of the first selected row, in grid order; nothing when that row is no trip record
// or nothing is selected (`haySeleccion` tells which).
std::optional<qint64> Viaje_Seleccionado(const grid::GridModel& g, bool* haySeleccion = nullptr);

// lectura_viajes.id_pres of the trip (0 when it has none); nothing without a reading row.
std::optional<qint64> Prescripcion_Del_Viaje(db::Connection& c, qint64 viaje);

// The distinct trips among the selected trip records, in grid order.
std::vector<qint64> viajesSeleccionados(const grid::GridModel& g);

// Guardar_Modif: the selected trips follow the prescription `idPres`: their id_pres, and every
// prescribed kilo of the trip and its lines cleared, in one transaction; after the commit
// Completar_Prescriptos refills them from the new prescription. An id that names no
// prescription is refused and nothing changes. Returns the trips relinked.
Result<int> Guardar_Modif(
    db::Connection& c, const grid::GridModel& g, qint64 idPres, const vf::Progress& progress = {});

} // namespace vf::audit
