#pragma once

#include "core/grid/Color.h"
#include "core/services/Outcome.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridModel;
}

// The feeding-times chart: at what time of day each discharge into a herd arrived, one series
// per order of the discharge within its day.
namespace vf::bunks {

// One discharge into the herd: its day, trip, order within the day (from 1) and hour.
struct DescargaHorario {
    QDate fecha;
    qint64 viaje = 0;
    int orden = 0;
    QString hora; // "08:30"
};

// The herd's discharges from `desde` to `hasta` (both included), by date and hour. An end
// before the start is refused.
Result<std::vector<DescargaHorario>> Cargar_Horarios(
    db::Connection& c, const QString& rodeo, const QDate& desde, const QDate& hasta);

// Items of the grid's three columns.
enum ItemHorario { IHFecha = 0, IHViaje, IHHora };
constexpr int kMaxSeries = 11;

// Clears the grid and fills it, a record per discharge; returns the largest order (Max_Viajes).
int Llenar_Horarios(grid::GridModel& g, const std::vector<DescargaHorario>& descargas);

// The totals of a grid grouped by "Fecha": removes the total records, then, when the grid is
// grouped by that column, adds under each day "TOTAL GRUPAL - " + its caption with the number
// of that day's discharges. Returns whether it is grouped by it.
bool Totales_Horarios(grid::GridModel& g);
bool esTotal(const grid::GridModel& g, int record);

struct SerieHorario {
    QString nombre; // "Viaje k"
    int orden = 0; // k
    int forma = 0; // marker shape 0..7: orders 9, 10 and 11 repeat those of 1, 3 and 6
    grid::Color color; // fixed per order
    // One per day from the start: the hour of the day's k-th discharge, in hours (08:30 is
    // 8,5); nothing on a day without one.
    std::vector<std::optional<double>> valores;
};

struct GraficoHorarios {
    QString titulo;
    std::vector<QDate> dias;
    std::vector<SerieHorario> series;
};

int Forma_Marcador(int orden);
grid::Color Color_Serie(int orden);
QString Titulo_Horarios(const QString& rodeo, const QDate& desde, const QDate& hasta);

// Graficar's data: the grid's discharge records in record order (never its totals), a series
// per order up to `maxViajes`, at most eleven.
GraficoHorarios Series_Horarios(
    const grid::GridModel& g, const QString& rodeo, const QDate& desde, const QDate& hasta, int maxViajes);

} // namespace vf::bunks
