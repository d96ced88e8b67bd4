#pragma once

#include "core/services/Outcome.h"

#include <QDate>
#include <QString>

#include <vector>

namespace vf::reports {

// A shown filter combo at run time: its control slot, label, token and the text chosen.
struct FilterValue {
    int slot = 0;
    QString nombre; // the label: named in a refusal
    QString token; // the combo's Tag (a text token holds a quote)
    QString valor; // the combo's text: "Seleccione..." or empty is nothing chosen
};

// A combo text that chooses nothing: empty or "Seleccione...".
bool sinElegir(const QString& valor);

// Every "filtroK" of a shown filter replaced by its value: a text with its quotes doubled, a
// number read as the user types it and written with a decimal point; nothing chosen gives "%"
// for a text filter and "0" for a numeric one. A value that is not a number is refused.
Result<QString> sustituirFiltros(const QString& s, const std::vector<FilterValue>& filtros);
// The same with nothing chosen: what the field lists are prepared on.
QString filtrosNeutros(const QString& s, const std::vector<FilterValue>& filtros);
// " desde " and " hasta " (with their blanks) replaced by the dates as "mm dd yyyy".
QString sustituirFechas(const QString& s, const QDate& desde, const QDate& hasta);
// The first "datediff" call (lower case only) up to the first "#)" made the chosen period.
// A "#)" missing or before it fails as the argument error (5).
Result<QString> reescribirPeriodo(const QString& s, const QDate& desde, const QDate& hasta);

// What "Cargar" hands to the listing.
struct ComposedQuery {
    QString consulta;
    QString subConsulta; // empty when the option has none
};
Result<ComposedQuery> componerConsulta(const QString& sqlOpcion, const QString& sqlSubOpcion,
    const std::vector<FilterValue>& filtros, const QDate& desde, const QDate& hasta);

// The text the columns are prepared on (never run): dates in place, filters as nothing chosen.
QString consultaColumnas(
    const QString& sqlOpcion, const std::vector<FilterValue>& filtros, const QDate& desde, const QDate& hasta);

} // namespace vf::reports
