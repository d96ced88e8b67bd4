/*
 * Shows the batches standing in one pen and removes a batch line. Cargar_Existencia_Corral turns
 * the stored lines into display text plus footer totals, and keeps the real entry date in the row
 * because guardaIngreso needs it for its search. A caller asks guardaIngreso first and calls
 * eliminarLote only when the answer is empty; eliminarLote does not repeat that check.
 */
#include "pens/ExistenciaCorral.h"

#include "pens/ConteoStockCarne.h"
#include "pens/RodeoData.h"

#include "core/db/Connection.h"
#include "core/db/OleDate.h"
#include "core/format/VbFormat.h"

#include <QHash>

namespace vf::pens {

QString Buscar_Hotelero(db::Connection& c, qint64 owner)
{
    const db::Recordset rs = c.query(QStringLiteral("select Razon from proveedores where nro_prov = ?"), { owner });
    return rs.isEmpty() ? QStringLiteral("Propio") : rs.at(0, 0).toString();
}

BatchList Cargar_Existencia_Corral(db::Connection& c, const QString& rodeo, const QDate& hoy)
{
    BatchList out;
    // The columns are read by number below, so this code depends on the column order of
    // detalle_rodeos.
    const db::Recordset rs = c.query(QStringLiteral("select * from detalle_rodeos where Id_Hac = ?"), { rodeo });
    qint64 heads = 0;
    double kilos = 0;
    // Names already looked up for this pen; lines sharing a category or owner cost one query
    // between them.
    QHash<qint64, QString> cats;
    QHash<qint64, QString> owners;
    for (const db::Row& r : rs.rows()) {
        BatchRow b;
        b.fechaIngreso = r[12].toDate();
        b.fecha = b.fechaIngreso.isValid() ? b.fechaIngreso.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        b.tropa = r[8].toString();
        const qint64 cat = r[2].toInt();
        if (!cats.contains(cat))
            cats.insert(cat, buscar_Cat(c, cat));
        b.categoria = cats.value(cat);
        b.idDet = r[1].toInt();
        // Entry on 1 March viewed on 11 March gives "10 dias"; a line without a valid entry date
        // shows "0 dias".
        b.estadia
            = QString::number(b.fechaIngreso.isValid() ? b.fechaIngreso.daysTo(hoy) : 0) + QStringLiteral(" dias");
        b.cabezas = fmt::Format(r[5].toDouble(), QStringLiteral("#,##0"));
        b.kgCab = fmt::Format(r[6].toDouble(), QStringLiteral("#,##0.00"));
        b.kgTot = fmt::Format(r[7].toDouble(), QStringLiteral("#,##0.00"));
        b.engorde = fmt::Format(r[11].toDouble(), QStringLiteral("#,##0.00"));
        const qint64 owner = r[10].toInt();
        if (!owners.contains(owner))
            owners.insert(owner, Buscar_Hotelero(c, owner));
        b.hotelero = owners.value(owner);
        // Totals add the stored values, not the rounded text: two lines of 0.004 kg each show
        // 0.00, while their total shows 0.01.
        heads += r[5].toInt();
        kilos += r[7].toDouble();
        out.rows.push_back(b);
    }
    out.totalCabezas = fmt::Format(double(heads), QStringLiteral("#,##0"));
    out.totalKg = fmt::Format(kilos, QStringLiteral("#,##0.00"));
    return out;
}

QString guardaIngreso(db::Connection& c, const BatchRow& row)
{
    // Without an entry date no intake note can be matched, so the deletion is not held back.
    if (!row.fechaIngreso.isValid())
        return {};
    // The search covers the day from its start up to, but not including, the next one. Day 45000
    // therefore also matches a note stored as 45000.75, which a test for equality would miss.
    const double day = db::toOle(row.fechaIngreso);
    const db::Recordset rs
        = c.query(QStringLiteral("select r.ID from Remitos_Carne r, Detalle_Rem_Carne d where r.ID = d.Id_Mov and "
                                 "r.Ingreso <> 0 and r.Fec_Ing >= ? and r.Fec_Ing < ? and d.N_tropa = ?"),
            { day, day + 1, row.tropa });
    if (rs.isEmpty())
        return {};
    return QStringLiteral("Existe un ingreso de hacienda en el dia ") + row.fecha
        + QStringLiteral(" que corresponde a la tropa ") + row.tropa
        + QStringLiteral(", primero debe eliminar el ingreso");
}

void eliminarLote(db::Connection& c, const QString& rodeo, qint64 idDet)
{
    db::Transaction t(c);
    c.execute(QStringLiteral("delete from detalle_rodeos where ID_det = ?"), { idDet });
    // The sum is null once the last line of the pen is gone, hence the 0 written below.
    const db::Value heads
        = c.scalar(QStringLiteral("select sum(cabezas) from detalle_rodeos where Id_Hac = ?"), { rodeo });
    c.execute(
        QStringLiteral("update rodeos set cabezas = ? where id = ?"), { heads.isNull() ? 0 : heads.toInt(), rodeo });
    // Runs inside the open transaction, so the deletion and the new totals of all pens stand or
    // fall together.
    recontarRodeos(c);
    t.commit();
}

} // namespace vf::pens
