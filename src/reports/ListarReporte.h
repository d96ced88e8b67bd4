#pragma once

#include "reports/CargarReporte.h"

#include "core/db/Connection.h"
#include "core/services/Outcome.h"
#include "core/services/Progress.h"

#include <QDate>
#include <QString>

#include <vector>

namespace vf::grid {
class GridModel;
class Record;
} // namespace vf::grid

namespace vf::reports {

inline const QString kTotalGeneral = QStringLiteral("TOTAL GENERAL");
inline const QString kFormatoTotales = QStringLiteral("#,##0.00");
inline constexpr unsigned kGrisSubconsulta = 0xE0E0E0;

// What "Cargar" hands to the listing.
struct ListadoReporte {
    QString consulta;
    QString subConsulta; // empty: none
    bool hayAgrupamiento = false;
    std::vector<GroupingEntry> agrupamiento;
    QDate desde, hasta; // the period: the footer of an averaged column with "-" in its caption
    db::UserQueryLimits limites;
};

struct ListadoResultado {
    // The error that stopped the listing, as the user is told it; records listed before stay.
    Outcome outcome;
    int filas = 0; // result rows read
    int total = 0; // result rows of the query
    // Sub-queries that failed (their record got no child rows) and the first error.
    int subconsultasFallidas = 0;
    Outcome primerErrorSubconsulta;
    std::vector<GroupingEntry> agrupamiento; // Valor and Acumulado as the last record left them
    // Grouping rows whose formula does not parse (their cells keep the merged value), told once.
    Outcome formulasNoValidas;
};

// Listar_Reporte without the window: the grid's records replaced by the query's rows (merged
// by the grouping rows when there are any), each with the rows of its sub-query as grey
// children, and the general totals in the footer. The grid's columns and marks are given.
// Rows are placed as they are read; `progress` is told the count against the total and
// stops the listing when it answers stop.
ListadoResultado Listar_Reporte(
    db::Connection& c, grid::GridModel& grid, const ListadoReporte& l, const Progress& progress = {});

// A row's sub-query: every "columna" followed by a digit d replaced by field d of the row: a
// number with "." and no grouping, a date as "mm dd yyyy" (so "#columna1#" is a date literal),
// a text with its quotes doubled. "columna" not followed by a digit, or a Null field, fails.
Result<QString> Sub_Consulta(const QString& sub, const db::Row& fila);

// The footer: "TOTAL GENERAL" under column 0 and the totals of the summed (10) and averaged
// (11) columns over the top-level records that are not group totals.
void Totales_Generales(grid::GridModel& grid, const QDate& desde, const QDate& hasta);

// The error of a listing as the user is told it: a failed conversion and an overflow inside the
// database's functions, a cancelled and a timed-out query; anything else as it came.
Outcome errorListado(const std::exception& e);

// A cell read as a number: a number as it is, a text as the user writes it (thousands
// allowed); empty gives nothing, a text that is no number fails (13).
Result<std::optional<double>> numeroCelda(const grid::Record& r, int item);

} // namespace vf::reports
