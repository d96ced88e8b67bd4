#pragma once

#include "results/ReporteTropa.h"

#include <QDate>
#include <QString>

#include <vector>

namespace vf::db {
class Connection;
}

namespace vf::results {

// Cargar_Datos: the whole report of one tropa from the day before its first cattle note up to
// `hasta`, whatever from-date the user chose. Refusals and a database failure come in
// `outcome`; the rows written before a failure stay. The tropa is matched exactly.
ReporteTropa Cargar_Datos(db::Connection& c, const QString& tropa, const QDate& hasta, const QDate& hoy);

// Cargar_Tropas: every tropa of the cattle notes, by number (numbers before other texts).
std::vector<QString> Cargar_Tropas(db::Connection& c);

} // namespace vf::results
