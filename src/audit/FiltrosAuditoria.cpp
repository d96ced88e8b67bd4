#include "audit/FiltrosAuditoria.h"

#include "core/db/Connection.h"

namespace vf::audit {

namespace {

ListaFiltro lista(db::Connection& c, const QString& sql, bool conDato = true)
{
    ListaFiltro out;
    const db::Recordset rs = c.query(sql);
    out.reserve(size_t(rs.rowCount()));
    for (const db::Row& r : rs.rows())
        out.push_back({ r[0].toString(), conDato ? r[1].variant() : QVariant() });
    return out;
}

} // namespace

const QString& textoTodos()
{
    static const QString t = QStringLiteral("Todos...");
    return t;
}

ListaFiltro Cargar_Rodeos(db::Connection& c)
{
    return lista(c, QStringLiteral("select descripcion, id from rodeos order by VAL(id)"));
}

ListaFiltro Cargar_Alimentos(db::Connection& c)
{
    return lista(c,
        QStringLiteral("select descripcion, id from alimentos where alimento = true or concentrado = true "
                       "order by descripcion"));
}

ListaFiltro Cargar_ReceFil(db::Connection& c)
{
    return lista(c,
        QStringLiteral("select distinct des_receta from lectura_viajes where des_receta is not null "
                       "order by des_receta"),
        false);
}

ListaFiltro Cargar_TurFil(db::Connection& c)
{
    return lista(c, QStringLiteral("select Descripcion, id from turnos order by Descripcion"));
}

ListaFiltro Cargar_EsceFil(db::Connection& c)
{
    return lista(c, QStringLiteral("select Descripcion, id from escenarios order by Descripcion"));
}

ListaFiltro Cargar_Operarios(db::Connection& c)
{
    return lista(c, QStringLiteral("select nick, id from usuario where operario = true order by nick"));
}

QString Buscar_Rodeo(db::Connection& c, const QString& descripcion)
{
    const db::Recordset rs = c.query(QStringLiteral("select id from rodeos where descripcion = ?"), { descripcion });
    return rs.isEmpty() ? QStringLiteral("0") : rs.at(0, 0).toString();
}

} // namespace vf::audit
