/*
 * Loads the treatments of a period as lines with their batches, and deletes one treatment by its
 * ID. The load folds one flat joined recordset into that tree and depends on the query's order to
 * do it. Nothing here catches a failure of the load, so the caller has to, while the deletion
 * turns one into an Outcome.
 */
#include "health/Historial.h"

#include "core/db/Connection.h"

namespace vf::health {

Historial Cargar_Tratamientos(db::Connection& c, const QDate& desde, const QDate& hasta, const Progress& progress)
{
    Historial h;
    // The day after `hasta` bounds the range, so a date stored with a time of day is in it too.
    const db::Recordset rs = c.query(
        QStringLiteral("select t.ID, t.Fecha, t.Corral, r.descripcion, r.id, t.Descripcion, t.Cosxdos, t.Cant, "
                       "t.Dosis, t.Costot, d.Id, d.Ntropa, d.Categoria, d.Raza, d.Cabezas "
                       "from (Tratamientos_Sanitarios t left join rodeos r on r.id = t.Corral) "
                       "left join Detalle_trat_sanit d on d.Id = t.ID "
                       "where t.Fecha >= ? and t.Fecha < ? order by t.Fecha, t.ID, d.rowid"),
        { desde, hasta.addDays(1) });
    const int filas = rs.rowCount();
    for (int i = 0; i < filas; ++i) {
        const db::Row& r = rs.row(i);
        const qint64 id = r[0].toInt();
        // The join repeats a treatment's columns for each of its batches. Ordering by date and ID
        // keeps those rows together, so a change of ID starts a line: rows 7, 7, 9 give two lines,
        // and the cost of 7 enters the total once.
        if (h.lineas.empty() || h.lineas.back().id != id) {
            LineaHistorial l;
            l.id = id;
            l.fecha = r[1].toDate();
            // The joined pen's own id is tested, not its name, so a pen with a null name is not
            // taken for a missing one.
            l.corral = r[4].isNull() ? QStringLiteral("Inexistente") : r[3].toString();
            l.producto = r[5].toString();
            l.costoDosis = r[6].toDouble();
            l.cantidad = r[7].toInt();
            l.dosis = r[8].toString();
            l.costoTotal = r[9].toDouble();
            h.total += l.costoTotal;
            h.lineas.push_back(std::move(l));
            progress(i + 1, filas);
        }
        // A treatment without batches still yields one row, with a null d.Id, and keeps an empty
        // batch list.
        if (!r[10].isNull())
            h.lineas.back().lotes.push_back({ r[11].toString(), r[12].toString(), r[13].toString(),
                r[14].isNull() ? QVariant() : r[14].variant() });
    }
    return h;
}

Outcome eliminarTratamiento(db::Connection& c, qint64 id)
{
    try {
        db::Transaction tx(c);
        if (c.execute(QStringLiteral("delete from Tratamientos_Sanitarios where ID = ?"), { id }) == 0)
            return Outcome::refused({});
        tx.commit();
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
    return Outcome::ok();
}

} // namespace vf::health
