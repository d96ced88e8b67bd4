#pragma once

#include "reports/ReportColumn.h"
#include "reports/ReportQuery.h"

#include "core/services/Outcome.h"
#include "report_designer/ReportDefinition.h"

#include <QDate>
#include <QStringList>

#include <array>
#include <optional>

namespace vf::db {
class Connection;
}

namespace vf::reports {

inline constexpr int kFiltrosVisibles = 9; // slots 1 to 9; slot 10 is never shown
inline constexpr int kSinAgrupar = 100; // Columna_Agrupada when "Sin Agrupar"

// A text or numeric filter of the option, in control slot `slot`.
struct FilterControl {
    int slot = 0;
    QString nombre; // the label
    QString token; // the combo's Tag
    QStringList entries; // the list; "No Existen datos" when its query gives no row
    QString text; // "Seleccione..." or empty
};

struct DateFrame {
    bool visible = false;
    QString caption;
    QString token;
};

// A row of Tabla_Agrupamiento.
struct GroupingEntry {
    QString campo; // without "'" and "^"
    QString operacion;
    QString valor;
    QString acumulado = QStringLiteral("0");
};

struct ChartValue {
    QString caption; // the field name without "'" and "^"
    int index = 0;
};

// What Cargar_Reporte loads into the window for one option.
struct OptionLoad {
    qint64 idReporte = 0;
    std::array<QString, report_designer::kOptions> captions;
    std::array<bool, report_designer::kOptions> visible {};
    bool checked = false; // the loaded option has a row, so its button is checked
    QString sqlOpcion; // Sql_Opcion: fragments replaced by tokens
    QString sqlSubOpcion; // Sql_Sub_Opcion
    QString sqlRaw; // the stored SQLdb
    std::vector<FilterControl> filtros;
    DateFrame fechas;
    QStringList columnas; // CmbColum after "Sin Agrupar": the raw query's field names
    std::vector<ChartValue> valoresGrafico; // ListY
    QString tipoGrafico; // empty: unchanged
    QString columnaX; // empty: unchanged
    QStringList seleccionY;
    bool hayAgrupamiento = false;
    std::vector<GroupingEntry> agrupamiento;
    std::vector<report_designer::TotalsRow> totales; // the option's totals rows
    // The first failure; the steps after it were skipped, what came before stays loaded.
    Outcome outcome;
};

// Cargar_Reporte: the definition by id (by name when the id is 0) and its option `opcion`.
// Field lists come from preparing the option's texts, never from running them.
OptionLoad Cargar_Reporte(
    db::Connection& c, qint64 id, const QString& nombre, int opcion, const QDate& desde, const QDate& hasta);

// The filters of a load as the run reads them, with the texts chosen (by control slot).
std::vector<FilterValue> valoresFiltro(const OptionLoad& load, const QStringList& textos);

// The automatic run of "Cargar": the grid's columns of the option, prepared, never run.
Result<std::vector<ReportColumn>> columnasOpcion(
    db::Connection& c, const OptionLoad& load, const QDate& desde, const QDate& hasta);

} // namespace vf::reports
