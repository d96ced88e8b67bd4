/*
 * Runs one query per filter list of the audit views and turns the rows into pairs of shown text
 * and data through the shared helper lista. Nothing is cached, so each call reads the tables
 * again. An exception from a query is not caught here and reaches the caller.
 */
#include "audit/FiltrosAuditoria.h"

#include "core/db/Connection.h"

namespace vf::audit {

namespace {

// Column 0 becomes the text and column 1 the data. Pass conDato as false when the query selects a
// single column, because r[1] would not exist; the entry then carries an invalid QVariant and its
// text is the filter value.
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
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QString t = QStringLiteral("Todos...");
    return t;
}

ListaFiltro Cargar_Rodeos(db::Connection& c)
{
    // VAL sorts the ids as numbers; sorted as text, "10" would come before "2".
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
    // Taken from the readings rather than from a recipe table, so a recipe that no trip has used
    // is not offered.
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

ListaFiltro Cargar_Categorias(db::Connection& c)
{
    return lista(c, QStringLiteral("select categoria, id_cat from categorias_hacienda order by categoria"));
}

ListaFiltro Cargar_Raza(db::Connection& c)
{
    return lista(c,
        QStringLiteral("select distinct raza from detalle_rodeos where raza is not null and raza <> '' order by raza"),
        false);
}

ListaFiltro Cargar_Sexo(db::Connection& c)
{
    return lista(c,
        QStringLiteral("select distinct sexo from detalle_rodeos where sexo is not null and sexo <> '' order by sexo"),
        false);
}

ListaFiltro Cargar_Tropas(db::Connection& c)
{
    return lista(c,
        QStringLiteral("select distinct N_Tropa from Detalle_rem_carne where N_Tropa is not null and N_Tropa <> '' "
                       "order by N_Tropa"),
        false);
}

ListaFiltro Cargar_Hoteleros(db::Connection& c)
{
    return lista(c, QStringLiteral("select Razon, Nro_prov from proveedores where Hotelero = true order by Razon"));
}

} // namespace vf::audit
