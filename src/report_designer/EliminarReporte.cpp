/*
 * Gathers the ids of a report and its descendants, then deletes their rows table by table, all
 * within one transaction committed at the end.
 */
#include "report_designer/EliminarReporte.h"

#include "core/db/Connection.h"

#include <QSet>

#include <vector>

namespace vf::report_designer {

Outcome Eliminar_Reporte(db::Connection& c, qint64 idReporte)
{
    try {
        db::Transaction t(c);
        // Checked first because a DELETE that matches no row succeeds without complaint.
        if (c.scalar(QStringLiteral("SELECT count(*) FROM reportes WHERE id = ?"), { idReporte }).toInt() == 0)
            return Outcome::refused(QStringLiteral("El reporte ya no existe."));
        // The whole subtree; the set stops a parent loop.
        std::vector<qint64> ids { idReporte };
        QSet<qint64> seen { idReporte };
        // The list grows while it is walked, so it is indexed and its size tested again on each
        // pass. If 5 has child 7 and 7 has child 9, ids becomes 5, 7, 9.
        for (size_t i = 0; i < ids.size(); ++i)
            for (const db::Row& r :
                c.query(QStringLiteral("SELECT id FROM reportes WHERE Hijo = ?"), { ids[i] }).rows()) {
                const qint64 kid = r[0].toInt();
                if (!seen.contains(kid)) {
                    seen.insert(kid);
                    ids.push_back(kid);
                }
            }
        for (const qint64 id : ids) {
            for (const char* table : { "detalle_reporte", "detalle_reporte_grafico", "detalle_reporte_agrupa",
                     "detalle_reporte_totaliza", "reportes" })
                c.execute(
                    QStringLiteral("DELETE FROM ") + QLatin1String(table) + QStringLiteral(" WHERE id = ?"), { id });
        }
        t.commit();
        return Outcome::ok();
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

} // namespace vf::report_designer
