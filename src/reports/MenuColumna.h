#pragma once

#include "reports/CargarReporte.h"
#include "reports/SeteosReporte.h"

#include "core/services/Outcome.h"

#include <QChar>
#include <QDate>
#include <QString>

#include <vector>

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridModel;
class Row;
} // namespace vf::grid

namespace vf::reports {

inline const QString kSuma = QStringLiteral("suma");
inline const QString kPromedia = QStringLiteral("promedia");

// "Sumar" (10) and "Promediar" (11) of the column menu: the mark on the current column. False,
// and nothing done, for column 0 or a column the grid does not have.
bool marcarColumna(grid::GridModel& grid, int columnaActual, int marca);

// The chart's value list after a change of marks: one entry per shown column marked 10, 11
// or 12, in column order.
std::vector<ChartValue> valoresMarcados(const grid::GridModel& grid);

// "Total General" → "Sumar" / "Promediar" on a column: its footer from the group total records
// (an average over none leaves the footer as it was) and the choice kept in `totales`, one
// entry per column.
void totalGeneral(grid::GridModel& grid, int columna, const QString& operacion, std::vector<TotalGeneral>& totales);

// The footers the recomputation rebuilds: every formula column's (the formula over the other
// footers; a division by zero gives 0; one that does not parse leaves its footer empty), then
// the general totals chosen. The first failure stops.
Outcome piesRecalculados(grid::GridModel& grid, const std::vector<TotalGeneral>& totales, QChar separadorDecimal);

// One row of the formula editor as "Validar" stores it.
struct FormulaColumna {
    int columna = 0;
    QString campo; // the field name, markers included
    QString formula;
    QString etiqueta; // the column as the editor shows it: "(i) Caption"
};
// "Validar"'s check: every formula parsed as the totals will parse it; the first that does not
// is refused, naming its column and where it fails.
Outcome verificarFormulas(const std::vector<FormulaColumna>& formulas);
// "Validar": every column's formula into its totals row of the option, in one transaction, once
// every one parses (otherwise refused and nothing stored). A column with a formula and no row
// gets one; a column without either is left alone.
Outcome Validar_Formulas(db::Connection& c, qint64 idReporte, int opcion, const std::vector<FormulaColumna>& formulas);

// The day of a row's drill-down: its cell in the first column captioned "fecha" (any case),
// or `hoy` when no column is. A cell that is no date, or a row without a record, fails.
Result<QDate> fechaDeFila(const grid::GridModel& grid, const grid::Row* row, const QDate& hoy);

// Resumir_Listado: only the group total records stay, ungrouped, with the grouping column
// shown and its cells and those of a "Fecha" column made visible.
void Resumir_Listado(grid::GridModel& grid, const QString& columnaAgrupada);

} // namespace vf::reports
