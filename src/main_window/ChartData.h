#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace vf::db {
class Connection;
}

namespace vf::mw {

// One day of one series: a number, the database's null, or no value at all.
struct ChartPoint {
    enum Kind { Number, Null, Empty };
    Kind kind = Empty;
    double value = 0;
};

// Cargar_Grafico: prescribed, loaded and discharged kilos for the seven days before
// Fecha_Datos_Reales; a day without trips, or whose sum is 0 (nothing read yet), has no value
// (Empty), whichever side of the days with trips it falls.
struct ChartData {
    QDate from;
    QDate to;
    QString title;
    std::vector<QDate> days;
    QStringList labels; // "dd/MM/yyyy"
    std::array<std::vector<ChartPoint>, 3> series; // "Prescripto", "Carga", "Descarga"
    double maxValue = 0; // largest value, whole
    double yMax = 0; // maxValue + 20 %
};

inline const std::array<QString, 3> kChartSeriesNames
    = { QStringLiteral("Prescripto"), QStringLiteral("Carga"), QStringLiteral("Descarga") };

ChartData Cargar_Grafico(db::Connection& conn, QDate fechaDatosReales);

} // namespace vf::mw
