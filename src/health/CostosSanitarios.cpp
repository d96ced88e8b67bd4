/*
 * Reads a batch's treatment lines with one joined query and works out each line's cost in code,
 * since the dose is text that must be parsed first.
 */
#include "health/CostosSanitarios.h"

#include "health/Tratamientos.h"

#include "core/db/Connection.h"

namespace vf::health {

std::vector<CostoSanitario> costosSanitariosDeTropa(db::Connection& c, const QString& tropa)
{
    std::vector<CostoSanitario> out;
    const db::Recordset rs
        = c.query(QStringLiteral("select t.ID, t.Fecha, t.Descripcion, t.Dosis, t.Cosxdos, d.Cabezas "
                                 "from Tratamientos_Sanitarios t inner join Detalle_trat_sanit d on d.Id = t.ID "
                                 "where d.Ntropa = ? order by t.Fecha, t.ID, d.rowid"),
            { tropa });
    for (const db::Row& r : rs.rows()) {
        CostoSanitario s;
        s.idTratamiento = r[0].toInt();
        s.fecha = r[1].toDate();
        s.descripcion = r[2].toString();
        s.dosis = r[3].toString();
        s.costoDosis = r[4].toDouble();
        s.cabezas = r[5].toInt();
        // 40 heads at dose "2.5" and 3.00 per dose cost 300. An unreadable dose still returns its
        // line, with importe empty rather than 0.
        if (const std::optional<double> dosis = leerCantidad(s.dosis))
            s.importe = double(s.cabezas) * *dosis * s.costoDosis;
        out.push_back(s);
    }
    return out;
}

} // namespace vf::health
