#pragma once

#include "feed_exit/ViajeEgreso.h"

#include "core/services/Outcome.h"

#include <QDateTime>
#include <QStringList>

namespace vf::db {
class Connection;
}

// The prescription snapshot of a feed exit: the composed trips with their loads and discharges
// and a copy of the master data, as they stand when the exit is saved.
namespace vf::feed_exit {

// A feed's type as the snapshot writes it: "Alimento" first, then "Mezcla", "Concentrado",
// "Sobrante"; a feed with none of the four flags gets an empty type.
QString Tipo_Alimento(bool alimento, bool concentrado, bool mezcla, bool sobrante);

// Buscar_Precio_Sobrante: the price of a leftover feed from its first pen's first planned trip
// of scenario 1: Σ(price x as-fed kilos) / Σ as-fed kilos over that trip's recipe lines
// (feeds at their current price, concentrates by Buscar_Precio_C); 0 without such a trip.
double Buscar_Precio_Sobrante(db::Connection& c, qint64 idSobrante);

struct PrescripcionEgreso {
    qint64 id = 0;
    QStringList sinPrecio; // concentrates whose proportions add up to 0, priced 0
};

// Guardar_Prescripciones: the snapshot of `viajes` (numbered 1, 2, ... in their order), dated
// `ahora`, with the latest milk price (`precioLeche` keeps its value while there is none). One
// transaction, a savepoint inside the caller's: a failure writes nothing and is returned.
Result<PrescripcionEgreso> Guardar_Prescripciones(
    db::Connection& c, const ViajesEgreso& viajes, const QDateTime& ahora, double& precioLeche);

} // namespace vf::feed_exit
