#pragma once

#include "report_designer/ReportDefinition.h"

#include <QDate>
#include <QString>

namespace vf::reports {

// The date delimiter and the format of dates written into report SQL (Delimitador_Fecha_Sql,
// Formato_Fecha_Sql "mm dd yyyy").
inline constexpr char16_t kDelimitadorFecha = report_designer::kDelimitadorFechaSql;
QString fechaSql(const QDate& d);

// Token_Filtro: what a filter's replacement fragment `r` becomes in the option's query, for the
// filter of type `tipo` in control slot `k`. A text token is "…'filtroK'", a date token carries
// " desde " (and " hasta "), a numeric one "… <op> filtroK ". Other types: empty.
QString Token_Filtro(const QString& tipo, const QString& r, int k);

} // namespace vf::reports
