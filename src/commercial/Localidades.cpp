/*
 * Lists, looks up, saves and deletes localities, and supplies the provinces they refer to.
 * Reading, updating and deleting by number skip rows with bloqueado set, so a blocked locality
 * behaves like one that does not exist. A save validates first, then inserts or updates inside a
 * transaction depending on whether the number is 0. A deletion first gathers the people and notes
 * that use the locality and is refused if there are some. Database exceptions are not caught here
 * and reach the caller.
 */
#include "commercial/Localidades.h"

#include "commercial/Usos.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/schema/ColumnValues.h"
#include "core/text/ProperCase.h"

namespace vf::commercial {

ComboList Cargar_Provincias(db::Connection& c)
{
    ComboList l;
    const db::Recordset rs = c.query(QStringLiteral("select nro_prov, nom_prov from provincias order by nom_prov"));
    // Without provinces the list stays wholly empty, with not even the "Seleccione..." entry. That
    // entry's 0 is a value Validar_Localidad rejects.
    if (rs.isEmpty())
        return l;
    l.entries.push_back({ QStringLiteral("Seleccione..."), 0 });
    for (const db::Row& r : rs.rows())
        l.entries.push_back({ r[1].toString(), r[0].toInt() });
    return l;
}

std::optional<QString> Mostrar_Provincia(db::Connection& c, qint64 nroProv)
{
    const db::Recordset rs = c.query(QStringLiteral("select nom_prov from provincias where nro_prov = ?"), { nroProv });
    if (rs.isEmpty())
        return std::nullopt;
    return rs.at(0, 0).toString();
}

std::optional<Localidad> Buscar_Localidad(db::Connection& c, qint64 nro)
{
    const db::Recordset rs = c.query(QStringLiteral("select nro_loc, nom_loc, nro_prov, cp, car_tel from localidades "
                                                    "where nro_loc = ? and bloqueado = false"),
        { nro });
    if (rs.isEmpty())
        return std::nullopt;
    const db::Row& r = rs.row(0);
    return Localidad { r[0].toInt(), r[1].toString(), r[2].toInt(), r[3].toString(), r[4].toString() };
}

std::vector<FilaLocalidad> Listar_Localidades(db::Connection& c, const QString& prefijo, Numeros numeros)
{
    // The left join keeps a locality whose province is not found.
    QString sql = QStringLiteral("select l.nro_loc, l.nom_loc, l.cp, l.car_tel, p.nom_prov from localidades l "
                                 "left join provincias p on p.nro_prov = l.nro_prov where l.bloqueado = false");
    QVariantList params;
    if (!prefijo.isEmpty()) {
        // The condition and its parameter are added together, so the placeholders always match the
        // list; without a prefix all unblocked localities are listed.
        sql += QStringLiteral(" and text_starts(l.nom_loc, ?)");
        params << prefijo;
    }
    // The number settles the order of localities that share a name.
    sql += QStringLiteral(" order by l.nom_loc, l.nro_loc");
    std::vector<FilaLocalidad> out;
    const db::Recordset rs = c.query(sql, params);
    out.reserve(size_t(rs.rowCount()));
    for (const db::Row& r : rs.rows()) {
        // The padded form has at least three digits: 7 becomes "007", while 1234 stays "1234".
        const QString codigo = numeros == Numeros::Rellenos
            ? fmt::Format(QVariant(r[0].toInt()), QStringLiteral("###000"))
            : QString::number(r[0].toInt());
        out.push_back({ codigo, r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString() });
    }
    return out;
}

qint64 Nuevo_Numero_Localidad(db::Connection& c)
{
    // Blocked localities count too, since the maximum has no filter, so a new number cannot repeat
    // one of theirs.
    return c.scalar(QStringLiteral("select max(nro_loc) from localidades")).toInt() + 1;
}

Outcome Validar_Localidad(const LocalidadEditada& l)
{
    // A province that is given must be above 0. One that is absent passes only for an existing
    // locality, where the save leaves the stored province alone; a new one (number 0) must have
    // it.
    const bool sinProvincia = l.provincia ? *l.provincia <= 0 : l.nro == 0;
    if (l.nombre.trimmed().isEmpty() || sinProvincia)
        return Outcome::refused(
            QStringLiteral("Los campos Localidad y Provincia deben ser completados con datos Validos"),
            MsgIcon::Information, kTituloGuardarLocalidad);
    return Outcome::ok();
}

Result<qint64> Guardar_Localidad(db::Connection& c, const LocalidadEditada& l)
{
    if (Outcome o = Validar_Localidad(l); !o)
        return o;
    const QString nombre = text::properCase(l.nombre);
    schema::ColumnValues cols { { QStringLiteral("nom_loc"), nombre }, { QStringLiteral("cp"), l.cp },
        { QStringLiteral("car_tel"), l.caracteristica } };
    // Leaving the column out of an update is what preserves the stored province when none was
    // given.
    if (l.provincia)
        cols.emplace_back(QStringLiteral("nro_prov"), *l.provincia);
    db::Transaction t(c);
    qint64 nro = l.nro;
    if (nro == 0) {
        // The number is taken inside the same transaction as the insert that uses it.
        nro = Nuevo_Numero_Localidad(c);
        cols.emplace_back(QStringLiteral("nro_loc"), nro);
        cols.emplace_back(QStringLiteral("bloqueado"), false);
        schema::insert(c, QStringLiteral("localidades"), cols);
    } else if (schema::update(
                   c, QStringLiteral("localidades"), cols, QStringLiteral("nro_loc = ? and bloqueado = false"), { nro })
        == 0) {
        // No row updated means the number is unknown or the locality is blocked, and the function
        // returns without committing.
        return Outcome::refused(kLocalidadNoExiste, MsgIcon::Information, kTituloGuardarLocalidad);
    }
    t.commit();
    return nro;
}

Outcome Eliminar_Localidad(db::Connection& c, qint64 nro)
{
    db::Transaction t(c);
    // The name is read along with the existence check because the refusal below quotes it.
    const db::Recordset rs
        = c.query(QStringLiteral("select nom_loc from localidades where nro_loc = ? and bloqueado = false"), { nro });
    if (rs.isEmpty())
        return Outcome::refused(kLocalidadNoExiste, MsgIcon::Information, QStringLiteral("Eliminar"));
    Usos usos(c);
    usos.agregar(QStringLiteral("las personas "),
        QStringLiteral("select Razon from proveedores where Localidad = ? order by Razon"), { nro });
    usos.agregarRemitos(QStringLiteral("los remitos "), QStringLiteral("where r.Loc = ?"), { nro });
    // All uses are collected before deciding, so one refusal can cover both people and notes.
    if (!usos.vacio())
        return Outcome::refused(usos.rechazo(QStringLiteral("la localidad"), rs.at(0, 0).toString()),
            MsgIcon::Exclamation, QStringLiteral("Eliminar"));
    c.execute(QStringLiteral("delete from localidades where nro_loc = ? and bloqueado = false"), { nro });
    t.commit();
    return Outcome::ok();
}

} // namespace vf::commercial
