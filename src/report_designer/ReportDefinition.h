#pragma once

#include "core/services/Outcome.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// The report definitions: a `reportes` row with its options (`detalle_reporte`) and the
// options' chart, grouping and totals rows. Detail rows are read in the order they were added.
namespace vf::report_designer {

inline constexpr int kFilterSlots = 10; // Filtro1 .. Filtro10
inline constexpr int kOptions = 3; // opcion 0, 1, 2
// Delimitador_Fecha_Sql: what encloses a date literal in report SQL (the designer's filter
// fragments and the runner's tokens).
inline constexpr char16_t kDelimitadorFechaSql = u'#';

struct FilterSlot {
    QString nombre; // FiltroN
    QString tipo; // TipoN: "Fecha", "Texto" or "Numerico"
    QString reemplazo; // reemplazoN: the fragment of the query the filter replaces
    QString sql; // SQLN: the query that lists the filter's choices
};

struct ReportOption {
    int opcion = 0;
    QString nombre;
    QString sql; // SQLdb
    std::array<FilterSlot, kFilterSlots> filtros; // slot N at index N - 1
    QString subSql; // subSqlDb (Null reads as empty)
};

struct ChartRow {
    int opcion = 0;
    QString tipoGrafico;
    QString eje; // "X" or "Y"
    QString campo;
};

struct GroupingRow {
    int opcion = 0;
    QString campo;
    QString operacion; // "agrupa", "Suma", "Promedia" or a formula
};

struct TotalsRow {
    int opcion = 0;
    qint64 idCampo = 0;
    QString campo; // the field name as the query gives it, markers included
    QString operacion;
};

struct ReportDefinition {
    qint64 id = 0;
    QString nombre;
    int icono = 0;
    std::optional<qint64> hijo; // the parent of a sub-report
    std::vector<ReportOption> opciones;
    std::vector<ChartRow> graficos;
    std::vector<GroupingRow> agrupa;
    std::vector<TotalsRow> totaliza;

    // The first option row of that number, or null.
    const ReportOption* option(int opcion) const;
    std::vector<ChartRow> chartRows(int opcion) const;
    std::vector<GroupingRow> groupingRows(int opcion) const;
    std::vector<TotalsRow> totalsRows(int opcion) const;
};

// The definition with that id, detail rows included; nothing when there is none.
std::optional<ReportDefinition> readReport(db::Connection& c, qint64 id);
// The first definition (lowest row) of that name.
std::optional<ReportDefinition> readReportByName(db::Connection& c, const QString& nombre);

// A new definition and all its detail rows in one transaction; the new id. An option number
// other than 0, 1 or 2 is refused and nothing is written.
Result<qint64> writeReport(db::Connection& c, const ReportDefinition& d);
// Replaces the definition `d.id`: its row in place, its detail rows deleted and written anew,
// in one transaction. Refused when no definition has that id.
Outcome replaceReport(db::Connection& c, const ReportDefinition& d);

// The runner's one write: the formula of a column's totals row (the first row of that
// definition, option and column). False when there is no such row: the designer creates them.
Result<bool> setTotalsFormula(db::Connection& c, qint64 id, int opcion, qint64 idCampo, const QString& formula);
// The formula of a column's totals row, that row added (id, option, column, field name) when
// there is none and the formula is not empty.
Outcome storeTotalsFormula(db::Connection& c, qint64 id, const TotalsRow& row);

} // namespace vf::report_designer
