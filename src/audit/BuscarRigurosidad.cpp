/*
 * Supplies a feed's rigour, by one query or from a table read once.
 */
#include "audit/BuscarRigurosidad.h"

#include "core/db/Connection.h"

namespace vf::audit {

double Buscar_Rigurosidad(db::Connection& c, qint64 alimento)
{
    const db::Recordset rs = c.query(QStringLiteral("select rigurosidad from alimentos where id = ?"), { alimento });
    if (rs.isEmpty() || rs.at(0, 0).isNull())
        return 10.0;
    return rs.at(0, 0).toDouble();
}

Rigurosidades::Rigurosidades(db::Connection& c)
{
    // Null rigours are left out, so de() gives them the same 10 as Buscar_Rigurosidad.
    const db::Recordset rs
        = c.query(QStringLiteral("select id, rigurosidad from alimentos where rigurosidad is not null"));
    for (const db::Row& r : rs.rows())
        m_porAlimento.insert(r[0].toInt(), r[1].toDouble());
}

} // namespace vf::audit
