#pragma once

#include "trips/Composicion.h"

#include "core/services/Outcome.h"

#include <vector>

namespace vf::db {
class Connection;
}

// The writes of the trip planner: the composed trips added, a saved trip rewritten, saved trips
// deleted. Each is one transaction; the questions come before.
namespace vf::trips {

inline const QString kSinViajes
    = QStringLiteral("Debe ingresar viajes a la grilla ''Viajes a registrar'' antes de grabar");
inline const QString kPorcentajesSobrantes
    = QStringLiteral("Indique los porcentajes asignados a los sobrantes seleccionados");
inline const QString kPorcentajesCorrales
    = QStringLiteral("Indique los porcentajes de descarga de los corrales seleccionados");

// What must hold before a save asks its question: some trip, and a percentage for every leftover
// and every pen. Refused with the message to show.
Outcome comprobarViajes(const std::vector<ViajeCompuesto>& viajes);

// The add path (a new composition, a reuse): each trip a new `viajes` row, `libre` when its
// kilos are 0 and with the total typed for it, with its leftovers, its discharges (grouping on)
// and its operators; the new trips take their place in the order by hour. Returns their ids.
Result<std::vector<qint64>> Grabar_Viajes(db::Connection& c, const std::vector<ViajeCompuesto>& viajes);

// The modification path: the trip keeps its id and order; its other columns are rewritten and
// its leftovers, discharges (grouping on) and operators replaced. A trip that no longer exists
// fails and nothing is written.
Outcome Modificar_Viaje(db::Connection& c, qint64 idViaje, const ViajeCompuesto& viaje);

// Deletes the trips with their discharges, leftovers and operators. Returns how many there were.
Result<int> Eliminar_Viajes(db::Connection& c, const std::vector<qint64>& ids);

} // namespace vf::trips
