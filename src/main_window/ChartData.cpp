/*
 * Sums a week of daily kilos with one query and lines them up with the calendar, so that the three
 * series hold one point per day each. The day list is filled first; each series then walks the
 * rows and the days together, and the largest value found sets the scale.
 */
#include "main_window/ChartData.h"

#include "core/db/Connection.h"

#include <cmath>

namespace vf::mw {

ChartData Cargar_Grafico(db::Connection& conn, QDate fechaDatosReales)
{
    ChartData c;
    // Both ends count: for the 8th the span is the 1st to the 7th, and the given day itself stays
    // out.
    c.from = fechaDatosReales.addDays(-7);
    c.to = fechaDatosReales.addDays(-1);
    c.title = QStringLiteral("Sucesos desde ") + c.from.toString(QStringLiteral("dd/MM/yyyy"))
        + QStringLiteral(" hasta ") + c.to.toString(QStringLiteral("dd/MM/yyyy"));
    for (QDate d = c.from; d <= c.to; d = d.addDays(1)) {
        c.days.push_back(d);
        c.labels << d.toString(QStringLiteral("dd/MM/yyyy"));
    }

    const db::Recordset rs
        = conn.query(QStringLiteral("select v.Fecha, sum(kg_tot_pres), "
                                    "(select sum(kg_real) from lectura_carga l, lectura_viajes vi where l.id_viaje = "
                                    "vi.id and vi.fecha = v.fecha), "
                                    "(select sum(kg_real) from lectura_descarga l, lectura_viajes vi where l.id_viaje "
                                    "= vi.id and vi.fecha = v.fecha) "
                                    "from lectura_viajes v WHERE fecha between ? and ? group by v.fecha"),
            { c.from, c.to });

    double largest = 0;
    for (int k = 0; k < 3; ++k) {
        std::vector<ChartPoint>& s = c.series[k];
        size_t day = 0;
        for (const db::Row& r : rs.rows()) {
            const QDate rowDay = r[0].toDate();
            // A day without trips has no value: no point drawn at 0.
            while (day < c.days.size() && c.days[day] < rowDay) {
                s.push_back({ ChartPoint::Empty, 0 });
                ++day;
            }
            if (day >= c.days.size())
                break;
            const db::Value& v = r[k + 1];
            // In SQL a sum over no matching rows is null, so a day with trips but no load lines
            // keeps its own kind instead of passing for 0.
            if (v.isNull()) {
                s.push_back({ ChartPoint::Null, 0 });
            } else if (v.toDouble() == 0) {
                // Nothing prescribed or read yet (today's first trips): no point at 0 either.
                s.push_back({ ChartPoint::Empty, 0 });
            } else {
                s.push_back({ ChartPoint::Number, v.toDouble() });
                largest = std::max(largest, v.toDouble());
            }
            ++day;
        }
        while (s.size() < c.days.size())
            s.push_back({ ChartPoint::Empty, 0 });
    }
    // Rounding comes before the margin: 1234.4 becomes 1234, and the top is 1234 + 246.8 = 1480.8.
    c.maxValue = std::round(largest);
    c.yMax = c.maxValue + c.maxValue * 20.0 / 100.0;
    return c;
}

} // namespace vf::mw
