/*
 * Looks up the latest weighing of one category of a tropa up to a date and returns it by value,
 * with a default result when there is none.
 */
#include "results/BuscarUlPes.h"

#include "core/db/Connection.h"
#include "core/db/OleDate.h"
#include "core/format/VbFormat.h"

namespace vf::results {

UltimaPesada Buscar_Ul_Pes(db::Connection& c, qint64 categoria, const QString& tropa, const QDate& fecha)
{
    // Stored dates may carry a time: the whole day counts.
    const db::Recordset rs = c.query(QStringLiteral("select top 1 Fecha, Kg_Cab, Engorde_D from pesadas "
                                                    "where N_tropa = ? and Id_Cat = ? and Fecha < ? "
                                                    "order by Fecha desc, ID desc"),
        { tropa, categoria, db::toOle(fecha) + 1 });
    UltimaPesada p;
    // The untouched p keeps fecha at kSinPesada, so hallada() answers false.
    if (rs.isEmpty())
        return p;
    const db::Row& r = rs.rows().front();
    p.fecha = r[0].toDate();
    p.kilos = fmt::roundHalfAway(r[1].toDouble(), 2);
    p.engorde = r[2].toDouble();
    return p;
}

} // namespace vf::results
