#pragma once

#include "results/ReporteTropa.h"

#include <QDate>
#include <QString>

namespace vf::db {
class Connection;
}

namespace vf::results {

// What every section of one run reads: the tropa, the period and today, and the report it adds to.
struct CargaTropa {
    db::Connection& c;
    QString tropa;
    QDate desde; // the day before the tropa's first note
    QDate hasta;
    QDate hoy;
    ReporteTropa& reporte;
};

} // namespace vf::results
