/*
 * Reads feed prices and names from the database, with a fresh query for each lookup. The
 * concentrate price rests on the single-feed price: it asks for it once per component line, and
 * falls back on it when the feed has no lines. A component without a current price therefore
 * enters the sum as 0.
 */
#include "recipes/BuscarPrecio.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/services/ErrorText.h"

namespace vf::recipes {

double Buscar_Precio_A(db::Connection& c, qint64 idAlim)
{
    // The first current row when there is more than one: the oldest.
    const db::Recordset rs = c.query(QStringLiteral("select top 1 p.precio from alimentos a, precio_x_Alimento p "
                                                    "where a.id = p.id_ali and a.id = ? and p.vigente <> 0 "
                                                    "order by p.id_pre"),
        { idAlim });
    return rs.isEmpty() ? 0.0 : fmt::roundHalfAway(rs.at(0, 0).toDouble(), 2);
}

double Buscar_Precio_C(db::Connection& c, qint64 id)
{
    const db::Recordset ali = c.query(QStringLiteral("select adicionado from alimentos where id = ?"), { id });
    if (ali.isEmpty())
        throw AppError(3021, QStringLiteral("No hay un registro actual."));
    const double adicionado = ali.at(0, 0).toDouble(); // null: 0
    const db::Recordset lineas = c.query(
        QStringLiteral("select id_ali, prop from detalle_concentrado where id_con = ? order by orden"), { id });
    if (lineas.isEmpty())
        return Buscar_Precio_A(c, id);
    double costo = 0;
    double props = 0;
    for (const db::Row& l : lineas.rows()) {
        // Proportions 60 at 10.00 and 40 at 20.00 give costo 1400 and props 100, so 14.00; an
        // adicionado of 5 raises it to 14.70. Because the sum is divided by props, the proportions
        // need not add up to 100.
        costo += Buscar_Precio_A(c, l[0].toInt()) * l[1].toDouble();
        props += l[1].toDouble();
    }
    if (props == 0)
        throw AppError(11, QStringLiteral("División por cero"));
    double precio = costo / props;
    precio += precio * adicionado / 100;
    return fmt::roundHalfAway(precio, 2);
}

QString Buscar_Ali(db::Connection& c, qint64 idAlim)
{
    const db::Recordset rs = c.query(QStringLiteral("select descripcion from alimentos where id = ?"), { idAlim });
    return rs.isEmpty() ? kNoExiste : rs.at(0, 0).toString();
}

} // namespace vf::recipes
