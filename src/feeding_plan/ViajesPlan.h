#pragma once

#include "feeding_plan/PlanGrids.h"

#include "core/services/Outcome.h"

#include <QStringList>

namespace vf::db {
class Connection;
}

// The plan part of the pen save: scenario rows, and distribution lines turned into
// discharges of the pen on trips shared by every pen with the same hour, recipe, shift
// and scenario. Errors are thrown (db::DbError): the caller rolls the whole save back.
namespace vf::feeding_plan {

// Adds a trip (recipe name, date, hour "HH:mm", shift, recipe, scenario) in its place by hour
// in the trips' order, one operator row per operator user and the pen's first discharge with
// order 1. Returns the new trip's key.
qint64 Nuevo_Viaje(db::Connection& c, const QString& descripcion, const QDate& fecha, const QString& hora,
    const QString& turno, qint64 receta, qint64 escenario, const QString& rodeo, double porc, bool agrupa);
// Adds the pen's discharge; an order of 0 becomes the pen's priority (1 without a pen row).
// Returns the order written.
qint64 Nueva_Descarga(db::Connection& c, qint64 idVia, const QString& rodeo, double porc, qint64 orden, bool agrupa);

struct PlanGuardado {
    QStringList omitidas; // lines not saved because their kilos are 0
};

// Stores the pen's scenario rows and places every distribution line on its trip, writing
// the trip keys into the lines; removes the pen's discharges no line names any more.
// Runs inside the caller's transaction (as a savepoint); a refusal (a line without its
// scenario or its recipe) leaves the database as it was and the caller rolls back.
Result<PlanGuardado> Guardar_Plan(db::Connection& c, const QString& rodeo, const std::vector<ScenarioRow>& scenarios,
    std::vector<DistributionLine>& lines, const RecipeList& recipes, const QDate& hoy);

// Deletes every trip that discharges into no pen and is not free (with its operators and
// leftovers). Returns the trips deleted.
int purgarViajesVacios(db::Connection& c);

// The pen screen's trip list.
struct TripPen {
    QString porc; // "0.00 %"
    QString nombre; // the pen's name
    QString kg; // "#,##0"
};
struct TripEntry {
    qint64 id = 0;
    QString hora, receta, escenario, turno, kg;
    std::vector<TripPen> pens;
};
std::vector<TripEntry> Cargar_Viajes(db::Connection& c, const QString& rodeo, bool todos, const RecipeList& recipes);

} // namespace vf::feeding_plan
