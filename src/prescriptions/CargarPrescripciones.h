#pragma once

#include "core/services/Outcome.h"
#include "core/services/Progress.h"

#include <QDate>

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridModel;
class Record;
} // namespace vf::grid

// The tree of the prescriptions sent: each prescription, its trips, and under each trip its
// feeds, leftovers, pens and operators, as the list and the trip's prescription view show it.
namespace vf::prescriptions {

// The items of the tree's six columns; child rows put their texts from item 0 on.
enum ItemArbol { IIdPrescripcion = 0, IFecha, IHora, IPrecioLeche, ISeleccion, IUltima };

// Clears the grid and adds the six columns.
void Columnas_Prescripciones(grid::GridModel& g);

// Cargar of the list: the prescriptions dated from `desde` to `hasta` (both included), newest
// date first and, within a day, newest hour first. The progress hears one step per prescription
// and is never called for an empty range; the load does not stop when it answers stop. A failure
// leaves the rows built so far.
Outcome Cargar_Prescripciones(
    db::Connection& c, grid::GridModel& g, const QDate& desde, const QDate& hasta, const Progress& progress = {});

// The four blocks under a trip row: feeds, leftovers, pens and operators of trip `idViaje` of
// prescription `idPres`, each led by its coloured heading even when nothing follows it.
void Bloques_Viaje(db::Connection& c, grid::Record& viaje, qint64 idPres, qint64 idViaje);

// Cargar of the trip's prescription view: prescription `id` alone, its trip rows showing the
// trip's date without the hour. A missing id gives no rows.
Outcome Cargar_Prescripcion(db::Connection& c, grid::GridModel& g, qint64 id, const Progress& progress = {});

} // namespace vf::prescriptions
