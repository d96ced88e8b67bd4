/*
 * Copies a stored definition by reading it whole, swapping its parent and writing it back as a new
 * report. The destination is checked between the read and the write, inside the same transaction,
 * so the copy is judged against the rows it is stored beside. Each early return comes before
 * t.commit().
 */
#include "report_designer/PegarReporte.h"

#include "core/db/Connection.h"
#include "report_designer/ReportDefinition.h"

namespace vf::report_designer {

QString mensajePegado()
{
    return QStringLiteral("reporte copiado correctamente en la ubicacion seleccionada");
}

Result<qint64> Pegar(db::Connection& c, qint64 copiado, qint64 destino)
{
    try {
        db::Transaction t(c);
        std::optional<ReportDefinition> d = readReport(c, copiado);
        if (!d)
            return Outcome::refused(
                QStringLiteral("El reporte copiado ya no existe: no se pegó nada."), MsgIcon::Exclamation);
        // The source's own parent goes first, so that a copied sub-report pasted with destino 0
        // becomes a root.
        d->hijo.reset();
        if (destino != 0) {
            const db::Recordset parent = c.query(QStringLiteral("SELECT Hijo FROM reportes WHERE id = ?"), { destino });
            if (parent.isEmpty())
                return Outcome::refused(QStringLiteral("El reporte de destino ya no existe: no se pegó nada."));
            if (!parent.row(0)[0].isNull())
                return Outcome::refused(QStringLiteral("No se puede pegar dentro de un sub-reporte: seleccione un "
                                                       "reporte principal o use \"Pegar como nuevo reporte\"."));
            d->hijo = destino;
        }
        // writeReport takes no notice of d->id, which still names the source, and gives back the
        // id of the new row.
        const Result<qint64> id = writeReport(c, *d);
        if (!id)
            return id.outcome();
        t.commit();
        return id.value();
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

} // namespace vf::report_designer
