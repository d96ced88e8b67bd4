/*
 * Takes heads out of one batch for an exit line, first reading the batch again so that the check
 * uses current figures. Both refusals come before any write. The ids returned are gathered before
 * the batch is changed, so the exit line can keep them even when the batch is deleted. Pen totals
 * are not touched here.
 */
#include "cattle/ReducirTropa.h"

#include "core/db/Connection.h"
#include "core/schema/ColumnValues.h"

#include <cmath>

namespace vf::cattle {

Result<TropaReducida> reducirTropa(db::Connection& c, qint64 idDet, qint64 cabezas)
{
    const QString titulo = QString::fromLatin1(kTituloDetalleHacienda);
    const db::Recordset rs = c.query(
        QStringLiteral("select ID_det, cabezas, Kg_Cab, ID_Ingreso, N_tropa from detalle_rodeos where ID_det = ?"),
        { idDet });
    if (rs.isEmpty())
        return Outcome::refused(QString::fromLatin1(kMsgDetalleNoEncontrado), MsgIcon::Critical, titulo);
    const db::Row& r = rs.row(0);
    const qint64 tenia = r[1].toInt();
    const qint64 resto = tenia - cabezas;
    // Refusing zero and negative counts keeps an exit from adding heads to the batch.
    if (cabezas <= 0 || resto < 0)
        return Outcome::refused(QStringLiteral("no se encontraron las %1 cabezas de la tropa %2 en el detalle de "
                                               "hacienda (quedan %3). intente guardar nuevamente")
                                    .arg(cabezas)
                                    .arg(r[4].toString())
                                    .arg(tenia),
            MsgIcon::Critical, titulo);
    const TropaReducida t { r[0].toInt(), r[3].toInt() };
    if (resto == 0) {
        c.execute(QStringLiteral("delete from detalle_rodeos where ID_det = ?"), { idDet });
    } else {
        // Taking 3 of 10 heads at 180.5 kilos leaves 7 and 1263.5, stored as 1264; Kg_Cab stays as
        // it was.
        const double kgTot = std::round(r[2].toDouble() * double(resto));
        schema::update(c, QStringLiteral("detalle_rodeos"),
            { { QStringLiteral("cabezas"), resto }, { QStringLiteral("Kg_Tot"), kgTot } }, QStringLiteral("ID_det = ?"),
            { idDet });
    }
    return t;
}

} // namespace vf::cattle
