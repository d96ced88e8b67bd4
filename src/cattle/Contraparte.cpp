/*
 * Reads the people, activities, provinces and localities behind a note's counterparty, as lists,
 * as completions of typed text and as single searches. The variant selects a set of texts whose
 * `flag` is also the yes/no column filtering the person queries, so list, completion and search
 * agree on who counts. List queries go through one helper that depends on column order.
 * Completions and searches return nothing when no row matches, leaving the message to the caller.
 */
#include "cattle/Contraparte.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"

namespace vf::cattle {

namespace {

// Expects the key in the first column and the visible text in the second; the entry is built the
// other way round. A query with the columns swapped would still compile but show the keys.
ComboList lista(db::Connection& c, const QString& sql, const QVariantList& params, const QString& vacio)
{
    ComboList out;
    out.emptyText = vacio;
    for (const db::Row& r : c.query(sql, params).rows())
        out.entries.push_back({ r[1].toString(), r[0].toInt() });
    return out;
}

// A whole number above 0 typed as the key; none for anything else.
std::optional<qint64> numeroTipeado(const QString& texto)
{
    // " 12 " gives 12; "12a", "-3", "0" and a number too large for 64 bits give none. Key 0 can
    // therefore be reached only through a chosen list entry, not by typing it.
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    if (!ok || n <= 0)
        return std::nullopt;
    return n;
}

// Reads by position, so it must follow the column order of the select in buscarPersona.
Persona persona(const db::Row& r)
{
    return { r[0].toInt(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toInt() };
}

} // namespace

// Both sets are static, so the returned reference stays valid after the call. The first text of
// each is a column name used in SQL, not just a caption, and must match the table.
const TextosContraparte& textosContraparte(VarianteContraparte v)
{
    static const TextosContraparte ingreso { QStringLiteral("Proveedor"), QStringLiteral("Proveedores Cargados"),
        QStringLiteral("No Existen Proveedores"), QStringLiteral("Buscar proveedor"),
        QStringLiteral("Debe seleccionar un proveedor para concretar la busqueda"),
        QStringLiteral("El proveedor no existe o fue eliminado") };
    static const TextosContraparte egreso { QStringLiteral("Comprador"),
        QStringLiteral("Comprador / Consignatario Cargados"), QStringLiteral("No Existen Compradores / Consignatarios"),
        QStringLiteral("Buscar Comprador / Consignatario"),
        QStringLiteral("Debe seleccionar un Comprador / Consignatario para concretar la busqueda"),
        QStringLiteral("El Comprador / Consignatario no existe o fue eliminado") };
    return v == VarianteContraparte::Ingreso ? ingreso : egreso;
}

ComboList Cargar_Proveedores(db::Connection& c, VarianteContraparte v)
{
    const TextosContraparte& t = textosContraparte(v);
    // A column name can't be a bound parameter, so the flag is put into the text from the fixed
    // sets above. Nro_prov settles the order of people with equal names.
    return lista(c,
        QStringLiteral("select Nro_prov, Razon from proveedores where %1 = true order by Razon, Nro_prov").arg(t.flag),
        {}, t.sinFilas);
}

ComboList Cargar_Actividad(db::Connection& c)
{
    return lista(c, QStringLiteral("select id, descripcion from actividad order by descripcion, id"), {},
        QString::fromUtf8(kSinActividades));
}

ComboList Cargar_Provincias(db::Connection& c)
{
    return lista(c, QStringLiteral("select nro_prov, nom_prov from provincias order by nom_prov, nro_prov"), {},
        QStringLiteral("No Existen Provincias"));
}

ComboList Cargar_Localidades(db::Connection& c, qint64 nroProv)
{
    return lista(c,
        QStringLiteral("select nro_loc, nom_loc from localidades where nro_prov = ? and bloqueado = false "
                       "order by nom_loc, nro_loc"),
        { nroProv }, QStringLiteral("No Existen Localidades"));
}

std::optional<QString> completarPersona(db::Connection& c, VarianteContraparte v, const QString& typed)
{
    // Every name begins with an empty text, so without this test clearing the box would complete
    // it to the first person in the list.
    if (typed.isEmpty())
        return std::nullopt;
    const db::Recordset rs = c.query(
        QStringLiteral(
            "select top 1 Razon from proveedores where %1 = true and text_starts(Razon, ?) order by Razon, Nro_prov")
            .arg(textosContraparte(v).flag),
        { typed });
    if (rs.isEmpty())
        return std::nullopt;
    return rs.at(0, 0).toString();
}

std::optional<QString> completarActividad(db::Connection& c, const QString& typed)
{
    // The same guard as in completarPersona: an empty box gets no completion.
    if (typed.isEmpty())
        return std::nullopt;
    const db::Recordset rs = c.query(
        QStringLiteral(
            "select top 1 descripcion from actividad where text_starts(descripcion, ?) order by descripcion, id"),
        { typed });
    if (rs.isEmpty())
        return std::nullopt;
    return rs.at(0, 0).toString();
}

std::optional<Persona> buscarPersona(
    db::Connection& c, VarianteContraparte v, const QString& texto, std::optional<qint64> elegido)
{
    // Ends in "and " so that each branch below adds just its own condition, while the variant's
    // filter holds for all three.
    const QString base = QStringLiteral("select top 1 Nro_prov, Razon, Cuit, Direccion, Localidad from proveedores "
                                        "where %1 = true and ")
                             .arg(textosContraparte(v).flag);
    db::Recordset rs;
    // A typed number wins over the chosen entry: "25" with entry 7 chosen looks for 25, and
    // finding nothing doesn't fall back to 7 or to the names. A text such as "3 Hermanos" isn't a
    // whole number and goes on to the other branches.
    if (const auto n = numeroTipeado(texto))
        rs = c.query(base + QStringLiteral("Nro_prov = ?"), { *n });
    else if (elegido)
        rs = c.query(base + QStringLiteral("Nro_prov = ?"), { *elegido });
    else
        rs = c.query(base + QStringLiteral("text_starts(Razon, ?) order by Razon, Nro_prov"), { texto });
    if (rs.isEmpty())
        return std::nullopt;
    return persona(rs.row(0));
}

std::optional<Actividad> buscarActividad(db::Connection& c, const QString& texto, std::optional<qint64> elegido)
{
    const QString base = QStringLiteral("select top 1 id, descripcion from actividad where ");
    db::Recordset rs;
    // The same precedence as in buscarPersona, with the activity's id as the number.
    if (const auto n = numeroTipeado(texto))
        rs = c.query(base + QStringLiteral("id = ?"), { *n });
    else if (elegido)
        rs = c.query(base + QStringLiteral("id = ?"), { *elegido });
    else
        rs = c.query(base + QStringLiteral("text_starts(descripcion, ?) order by descripcion, id"), { texto });
    if (rs.isEmpty())
        return std::nullopt;
    return Actividad { rs.at(0, 0).toInt(), rs.at(0, 1).toString() };
}

std::optional<Localidad> Buscar_Localidad(db::Connection& c, qint64 nroLoc)
{
    // Blocked localities are found here, unlike in Cargar_Localidades, so one already stored with
    // a person can still be shown. The inner join requires the province to exist; without it the
    // result is none.
    const db::Recordset rs
        = c.query(QStringLiteral("select l.nro_loc, l.nom_loc, p.nro_prov, p.nom_prov "
                                 "from localidades l inner join provincias p on p.nro_prov = l.nro_prov "
                                 "where l.nro_loc = ?"),
            { nroLoc });
    if (rs.isEmpty())
        return std::nullopt;
    return Localidad { rs.at(0, 0).toInt(), rs.at(0, 1).toString(), rs.at(0, 2).toInt(), rs.at(0, 3).toString() };
}

QString cuitMostrado(const QString& stored)
{
    // The pattern splits eleven digits into 2, 8 and 1: 20123456789 reads 20-12345678-9.
    return fmt::Format(QVariant(stored), QStringLiteral("##-########-#"));
}

} // namespace vf::cattle
