#pragma once

#include "core/services/ComboList.h"
#include "core/services/Outcome.h"
#include "core/services/Progress.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridModel;
class Record;
} // namespace vf::grid

// "Viajes Faltantes": per day, the trips the prescriptions in use prescribed beside the real
// kilos loaded and discharged for them; a trip without real load kilos was never executed.
namespace vf::audit {

// The grid's items: day rows carry the date and the day totals, trip rows the snapshot's trip.
enum ColFaltante {
    FFecha = 0, // the day; a trip's prescription id
    FViaje, // the planned trip (id_prg of the readings)
    FReceta,
    FTurno,
    FEscenario,
    FKgPrescriptos,
    FKgCarga, // empty: no load read for the trip
    FKgDescarga,
    FIdEscenario, // hidden
};

// Clears the grid and adds the columns.
void Columnas_Faltantes(grid::GridModel& g);

// The scenario filter: "Todos" (0) and the scenarios by description; without scenarios only
// "No Existen Escenarios" (0).
ComboList Cargar_Escenarios(db::Connection& c);

// Cargar: a day row per day from `desde` to `hasta` and under it the trips of the prescriptions
// the day's readings followed (of `escenario` only, unless 0), with the real kilos read for each.
// Readings without a prescription are left out. The progress hears one step per day and is
// asked after each; when it answers stop the load ends there, cancelled, without hiding repeated
// trips or totalling. Otherwise repeated trips are hidden and the days totalled. The grid is
// populated in every case.
Outcome Cargar_Faltantes(db::Connection& c, grid::GridModel& g, const QDate& desde, const QDate& hasta,
    qint64 escenario, const Progress& progress = {});

// Per day, a planned trip listed again is hidden unless it alone, or both, have real load kilos;
// a kept repetition hides the earlier row without load.
void Ocultar_Repetidos(grid::GridModel& g);

// The day rows' totals over their visible trips: prescribed kilos of scenario 1's trips, real
// kilos of all.
void Totales_Dias(grid::GridModel& g);

// Report_RowDblClick: under a trip row without children, its feeds, leftovers, pens and
// operators. False (nothing done) for a day row or a trip already unfolded.
bool Detalle_Viaje(db::Connection& c, grid::Record& r);

struct SerieFaltantes {
    QString nombre; // the column's caption
    int rojo = 0, verde = 0, azul = 0;
    std::vector<double> valores; // one per day
};

struct GraficoFaltantes {
    QString titulo;
    QString tituloX; // the caption of the (last) group column; empty when not grouped
    QString tituloY;
    QStringList etiquetas; // every day "dd/MM/yyyy"
    std::vector<SerieFaltantes> series; // prescribed (blue), loaded (red), discharged (green)
};

// The chart: one label per day of the range and the day rows' totals; a day without its day
// row gets 0. `escenario` is the scenario filter's text.
GraficoFaltantes Grafico_Faltantes(
    const grid::GridModel& g, const QDate& desde, const QDate& hasta, const QString& escenario);

} // namespace vf::audit
