#pragma once

#include "feed_exit/GuardarPrescripciones.h"
#include "feed_exit/ViajeEgreso.h"

#include "core/services/Outcome.h"

#include <QDateTime>

#include <optional>

namespace vf::db {
class Connection;
}

namespace vf::feed_exit {

struct Grabado {
    qint64 idPrescripcion = 0;
    qint64 idViajeAutomatico = 0; // the last template written; 0: none
    int lecturas = 0; // manual trips booked as readings
    int plantillas = 0; // templates written
    QStringList sinPrecio; // of the snapshot
};

// Refused when there is no composed trip to save.
Outcome Puede_Grabar(const ViajesEgreso& viajes);

// cmdgrabar_Click's work: the snapshot of `viajes` and their booking, in one transaction. A
// manual trip becomes a reading (the next negative id, its loads, its discharges, and per
// discharge the pen's batch lines of the snapshot); an automated one a template due from its
// date, read up to yesterday. `reemplaza` is a template being modified: the first automated
// trip is written over it, which keeps its id and Actualizado (refused when it no longer
// exists). Refused without a trip; any error leaves nothing.
Result<Grabado> Grabar_Egresos(db::Connection& c, const ViajesEgreso& viajes, std::optional<qint64> reemplaza,
    const QDateTime& ahora, double& precioLeche);

} // namespace vf::feed_exit
