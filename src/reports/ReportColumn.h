#pragma once

#include "core/db/Connection.h"
#include "report_designer/ReportDefinition.h"

#include <QString>

#include <vector>

namespace vf::reports {

// Header icons of the runner's grid columns.
inline constexpr int kIconoSuma = 10;
inline constexpr int kIconoPromedio = 11;
inline constexpr int kIconoCalculo = 12;

// A grid column as the field name's markers and the option's stored formula make it: "'"
// summed, "^" averaged (both right-aligned), "~" hidden; a stored formula gives icon 12.
struct ReportColumn {
    int index = 0;
    QString campo; // the field name as the query gives it
    QString caption; // without "'" and "^"
    int icon = 0;
    bool rightAligned = false;
    bool hidden = false;
    QString tag; // the formula
    db::FieldKind kind = db::FieldKind::Unknown;
};

// The name without "'" and "^".
QString sinMarcas(const QString& campo);
// Whether the field is a value column ("'" or "^").
bool esColumnaValor(const QString& campo);

std::vector<ReportColumn> columnasReporte(
    const std::vector<db::FieldInfo>& fields, const std::vector<report_designer::TotalsRow>& totales);

} // namespace vf::reports
