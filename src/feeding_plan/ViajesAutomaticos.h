#pragma once

#include "core/services/Outcome.h"

#include <QDate>

namespace vf::db {
class Connection;
}

namespace vf::feeding_plan {

// dar_viajes_automaticos: every due automatic-trip template becomes one reading per missed day
// (a trip in lectura_viajes with its discharges and loads), up to and including `hoy`, and its
// Actualizado moves to `hoy`. The missed days run from the later of the day after Actualizado
// and the template's own fecha. Reading ids are negative, below the lowest one stored. A
// discharge's heads are its pen's head count now (0 when the pen does not exist); the trip's
// total is a whole number of kilos, rounded half to even at every discharge, and each load is its
// share of that total. One transaction: any error rolls the whole run back. Gives the readings
// made; cancelled, with nothing done, while another transaction is open on the connection (the
// next run does the work).
Result<int> dar_viajes_automaticos(db::Connection& c, const QDate& hoy);

} // namespace vf::feeding_plan
