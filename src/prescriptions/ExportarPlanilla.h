#pragma once

#include "core/services/Outcome.h"
#include "core/services/Progress.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace vf::db {
class Connection;
class Recordset;
} // namespace vf::db
namespace vf::grid {
class GridModel;
}

// The history of the ticked prescriptions as one table: a row per prescribed trip, a column per
// feed and per pen holding the trip's kilos, for the spreadsheet "Historial de Prescripciones".
namespace vf::prescriptions {

// A ticked prescription row of the tree: its id and its "Fecha" cell as shown.
struct PrescripcionMarcada {
    qint64 id = 0;
    QString fecha;
};

// The ticked prescription rows of the tree, in grid order.
std::vector<PrescripcionMarcada> Prescripciones_Marcadas(const grid::GridModel& arbol);

// The history table: "Fecha", "Receta", "Turno", "Escenario", then one column per feed or pen
// caption (one caption, one column). Each row has a cell per column: texts in the first four,
// the kilos as stored (a double) or nothing in the others.
struct TablaHistorial {
    QStringList columnas;
    std::vector<std::vector<QVariant>> filas;
};

// Exportar_Planilla: for each ticked prescription, the feeds of its copy and the pens of its
// discharges as columns, then its trips as rows. The progress hears one step per trip; the
// build does not stop when it answers stop. A failure gives no table.
Result<TablaHistorial> Exportar_Planilla(
    db::Connection& c, const std::vector<PrescripcionMarcada>& marcadas, const Progress& progress = {});

// The record set handed to the spreadsheet: a field per column named by its caption, the first
// four texts of at most 150 characters, the rest doubles; a record per row.
db::Recordset Recordset_Historial(const TablaHistorial& t);

} // namespace vf::prescriptions
