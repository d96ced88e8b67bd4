#pragma once

#include "core/services/Outcome.h"

#include <QDate>
#include <QString>

#include <optional>

namespace vf::cloud {
class Consulta_Nube;
}

// Unplanned trips: registered in the cloud's lectura_viajes_feed, where the service gives them
// their id; their lines are then saved in the cloud too (NuevaCarga.h). Nothing local is written.
namespace vf::readings {

// A trip row of the screen.
struct ViajeNuevo {
    QDate fecha; // cell 1
    QString receta; // cell 2
    qint64 idReceta = 0; // cell 8
    QString turno; // cell 4
};

// The mixer name of trips made here: the product name cut to eight characters.
QString Mixer_Nuevo_Viaje(); // "Velmor F"

// The checks before a registration, in order: recipe, date, turn. Ok or the refusal.
Outcome Validar_Viaje(const ViajeNuevo& v);

// The registration row's values, as the INSERT lists them.
QString Tupla_Viaje(const QString& cliente, const ViajeNuevo& v);

// Registers the trip after the account check and reads its id back: in ODBC mode the id the
// insert made on that connection, in web mode the newest trip of the client that matches every
// inserted value. Refused with the house messages (account, a refused insert, no id read back).
Result<qint64> Registrar_Viaje(cloud::Consulta_Nube& nube, const ViajeNuevo& v);

// The read-back of web mode, on its own (the insert done): the newest trip of the client with
// the registration's values; nothing when there is none.
std::optional<qint64> Leer_Id_Viaje(cloud::Consulta_Nube& nube, const ViajeNuevo& v);

// The cloud's heads and real kilos of a trip, read without an account check; nothing when the
// trip is not found.
struct TotalesNube {
    qint64 cabezas = 0;
    double kgReal = 0;
};
std::optional<TotalesNube> Totales_Viaje_Nube(cloud::Consulta_Nube& nube, qint64 viaje);

} // namespace vf::readings
