#pragma once

#include "report_designer/ReportDefinition.h"
#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"

#include <QStringList>

namespace vf::test {

// Definitions written through the store on the small feedlot, beside its "Descargas",
// "Recetas" and "Recetas del Dia".
inline qint64 addDefinicion(SmallFeedlot& f, const QString& nombre, std::optional<qint64> hijo = {}, int icono = 4)
{
    report_designer::ReportDefinition d = SmallFeedlot::reporteDescargas();
    d.nombre = nombre;
    d.icono = icono;
    d.hijo = hijo;
    return f.addReporte(d);
}

// Rows of a definition in each of the five tables.
inline QList<qint64> filasDe(db::Connection& c, qint64 id)
{
    QList<qint64> n;
    for (const char* t : { "reportes", "detalle_reporte", "detalle_reporte_grafico", "detalle_reporte_agrupa",
             "detalle_reporte_totaliza" })
        n << c.scalar(
                  QStringLiteral("SELECT count(*) FROM ") + QLatin1String(t) + QStringLiteral(" WHERE id = ?"), { id })
                 .toInt();
    return n;
}

// Every row of the five tables, for "nothing changed".
inline QStringList todasLasFilas(db::Connection& c)
{
    QStringList out;
    for (const char* t : { "reportes", "detalle_reporte", "detalle_reporte_grafico", "detalle_reporte_agrupa",
             "detalle_reporte_totaliza" }) {
        const db::Recordset rs = c.query(QStringLiteral("SELECT * FROM ") + QLatin1String(t));
        for (const db::Row& r : rs.rows()) {
            QStringList cells;
            for (size_t i = 0; i < r.size(); ++i)
                cells << r[i].toString();
            out << QLatin1String(t) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

} // namespace vf::test
