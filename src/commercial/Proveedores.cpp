/*
 * Finds, lists, saves and deletes persons, and prepares their printed list. Searches share one
 * query helper that takes a condition and fixes the order. A save validates first, reshapes the
 * name and address, and then lets the number decide between adding and changing. A deletion looks
 * for uses of the person inside the same transaction that would delete it. The printed list goes
 * through a work table: it is emptied, filled from the persons with their codes turned into texts,
 * and read back before the commit.
 */
#include "commercial/Proveedores.h"

#include "commercial/Usos.h"
#include "commercial/VerificarCuit.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/schema/ColumnValues.h"
#include "core/text/ProperCase.h"

#include <QHash>

namespace vf::commercial {

namespace {

// `donde` is either empty or a complete "where" clause and becomes part of the SQL, so values must
// come through `params`. The number settles the order of equal names.
std::vector<FilaPersona> filas(db::Connection& c, const QString& donde, const QVariantList& params)
{
    std::vector<FilaPersona> out;
    const db::Recordset rs = c.query(QStringLiteral("select Nro_prov, Razon, Cuit from proveedores ") + donde
            + QStringLiteral(" order by Razon, Nro_prov"),
        params);
    out.reserve(size_t(rs.rowCount()));
    for (const db::Row& r : rs.rows())
        out.push_back(Fila_Persona(r[0].toInt(), r[1].toString(), r[2].toString()));
    return out;
}

QString textoLocalidad(const DatosLocalidad& l)
{
    return l.nombre + QStringLiteral(" - (") + l.provincia + QStringLiteral(")");
}

} // namespace

std::optional<Persona> Buscar_Proveedor(db::Connection& c, qint64 nro)
{
    const db::Recordset rs = c.query(
        QStringLiteral("select Nro_prov, Razon, Cuit, IVA, Direccion, Localidad, Email, Telefono, Observacion, "
                       "Proveedor, Comprador, Hotelero from proveedores where Nro_prov = ?"),
        { nro });
    if (rs.isEmpty())
        return std::nullopt;
    const db::Row& r = rs.row(0);
    // The values fill the fields by position: the columns of the query and the fields of Persona
    // must keep the same order, so a new field needs a change in both.
    return Persona { r[0].toInt(), r[1].toString(), r[2].toString(), r[3].toInt(), r[4].toString(), r[5].toInt(),
        r[6].toString(), r[7].toString(), r[8].toString(), r[9].toBool(), r[10].toBool(), r[11].toBool() };
}

std::optional<DatosLocalidad> Mostrar_Localidad(db::Connection& c, qint64 nroLoc)
{
    // The join gives no row when the province is missing, so such a locality counts as not found.
    // Blocked localities are not filtered out here, unlike in Lista_Localidades: a person who
    // already has one still shows it, though it can't be picked from the list.
    const db::Recordset rs = c.query(QStringLiteral("select cp, car_tel, nom_prov, nom_loc from localidades l, "
                                                    "provincias p where l.nro_prov = p.nro_prov and l.nro_loc = ?"),
        { nroLoc });
    if (rs.isEmpty())
        return std::nullopt;
    const db::Row& r = rs.row(0);
    return DatosLocalidad { r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString() };
}

std::optional<QString> Mostrar_Iva(db::Connection& c, qint64 id)
{
    const db::Recordset rs = c.query(QStringLiteral("select descripcion from iva where id = ?"), { id });
    if (rs.isEmpty())
        return std::nullopt;
    return rs.at(0, 0).toString();
}

ComboList Lista_Localidades(db::Connection& c)
{
    ComboList l;
    for (const db::Row& r : c.query(QStringLiteral("select nro_loc, nom_loc from localidades where bloqueado = false "
                                                   "order by nom_loc, nro_loc"))
                                .rows())
        l.entries.push_back({ r[1].toString(), r[0].toInt() });
    return l;
}

ComboList Lista_Iva(db::Connection& c)
{
    ComboList l;
    for (const db::Row& r : c.query(QStringLiteral("select id, descripcion from iva order by descripcion")).rows())
        l.entries.push_back({ r[1].toString(), r[0].toInt() });
    return l;
}

std::vector<FilaPersona> Buscar_Por_Razon(db::Connection& c, const QString& prefijo)
{
    if (prefijo.isEmpty())
        return Cargar_Lista(c);
    return filas(c, QStringLiteral("where text_starts(Razon, ?)"), { prefijo });
}

std::vector<FilaPersona> Cargar_Lista(db::Connection& c)
{
    return filas(c, {}, {});
}

FilaPersona Fila_Persona(qint64 nro, const QString& razon, const QString& cuit)
{
    // Pads to three digits and cuts nothing: 7 gives "007", 1234 gives "1234".
    return { fmt::Format(QVariant(nro), QStringLiteral("###000")), razon, cuit };
}

QString Razon_Guardada(const QString& typed)
{
    QString s = typed;
    // With this, "l'eau" is stored as "L´EAU". A search has to use the stored accent to match past
    // that point, since Buscar_Por_Razon passes its prefix on unchanged.
    s.replace(QLatin1Char('\''), QChar(0x00B4));
    return s.toUpper();
}

Outcome Validar_Proveedor(const Persona& p)
{
    if (p.razon.isEmpty())
        return Outcome::refused(QStringLiteral("El campo Razon Social de no puede ser nulo"), MsgIcon::Information,
            QStringLiteral("Guardar Personas"));
    return Outcome::ok();
}

Result<qint64> Guardar_Proveedor(db::Connection& c, const Persona& p, bool conLocalidad)
{
    // Checked before the transaction begins, so a refusal here touches no data.
    if (Outcome o = Validar_Proveedor(p); !o)
        return o;
    const QString razon = Razon_Guardada(p.razon);
    schema::ColumnValues cols { { QStringLiteral("Razon"), razon }, { QStringLiteral("Cuit"), p.cuit },
        { QStringLiteral("IVA"), p.iva }, { QStringLiteral("Direccion"), text::properCase(p.direccion) },
        { QStringLiteral("Email"), p.email }, { QStringLiteral("Telefono"), p.telefono },
        { QStringLiteral("Observacion"), p.observacion }, { QStringLiteral("Proveedor"), p.proveedor },
        { QStringLiteral("Comprador"), p.comprador }, { QStringLiteral("Hotelero"), p.hotelero } };
    // The column is left out rather than written with a filler, because an update changes only the
    // columns it names and the stored locality then stays. When it is included, 0 is written as
    // given, which is how an emptied field clears it.
    if (conLocalidad)
        cols.emplace_back(QStringLiteral("Localidad"), p.localidad);
    db::Transaction t(c);
    qint64 nro = p.nro;
    if (nro == 0) {
        // The insert gives back the number of the new row, which becomes the result.
        nro = schema::insert(c, QStringLiteral("proveedores"), cols);
    } else if (schema::update(c, QStringLiteral("proveedores"), cols, QStringLiteral("Nro_prov = ?"), { nro }) == 0) {
        // No row changed means that no person has this number any more; this returns before the
        // commit.
        return Outcome::refused(kProveedorNoExiste, MsgIcon::Information, QStringLiteral("Guardar Personas"));
    }
    // The number is handed out only after the commit, so a caller that receives it can look the
    // person up.
    t.commit();
    return nro;
}

Outcome Eliminar_Proveedor(db::Connection& c, qint64 nro)
{
    const QString titulo = QStringLiteral("Eliminar");
    db::Transaction t(c);
    // Read first because both later refusals quote the name. It also settles the order of the
    // answers: a missing person is reported as such before any other reason.
    const db::Recordset rs = c.query(QStringLiteral("select Razon from proveedores where Nro_prov = ?"), { nro });
    if (rs.isEmpty())
        return Outcome::refused(kProveedorNoExiste, MsgIcon::Information, titulo);
    const QString razon = rs.at(0, 0).toString();
    // Refused whether or not anything names it, so the uses are not even looked for.
    if (nro == 0)
        return Outcome::refused(QStringLiteral("No se puede eliminar la persona \"") + razon
                + QStringLiteral("\": es el propio establecimiento, dueño de la hacienda propia."),
            MsgIcon::Exclamation, titulo);
    Usos usos(c);
    usos.agregar(QStringLiteral("las tropas "),
        QStringLiteral("select N_tropa from detalle_rodeos where Hotelero = ? order by N_tropa"), { nro });
    // The conditions use the aliases `r` and `d`, which must match those of the query that Usos
    // builds around them.
    usos.agregarRemitos(QStringLiteral("los remitos "), QStringLiteral("where r.id_Prov = ?"), { nro });
    usos.agregarRemitos(
        QStringLiteral("las tropas de los remitos "), QStringLiteral("where d.Id_Hot = ?"), { nro }, true);
    // Decided only after all the sources were searched, so that one refusal can tell of every kind
    // of use and not just the first found.
    if (!usos.vacio())
        return Outcome::refused(usos.rechazo(QStringLiteral("la persona"), razon), MsgIcon::Exclamation, titulo);
    c.execute(QStringLiteral("delete from proveedores where Nro_prov = ?"), { nro });
    t.commit();
    return Outcome::ok();
}

std::vector<FilaListado> Preparar_Listado(db::Connection& c, const Progress& avance)
{
    // Both code tables are loaded into maps up front, which spares two queries per person in the
    // loop below.
    QHash<qint64, QString> ivas;
    for (const db::Row& r : c.query(QStringLiteral("select id, descripcion from iva")).rows())
        ivas.insert(r[0].toInt(), r[1].toString());
    QHash<qint64, QString> localidades;
    // Builds texts such as "Tandil - (Buenos Aires)"; the postal and area codes stay empty because
    // the text does not use them. A locality without its province gets no entry.
    for (const db::Row& r : c.query(QStringLiteral("select l.nro_loc, l.nom_loc, p.nom_prov from localidades l, "
                                                   "provincias p where l.nro_prov = p.nro_prov"))
                                .rows())
        localidades.insert(r[0].toInt(), textoLocalidad({ {}, {}, r[2].toString(), r[1].toString() }));

    db::Transaction t(c);
    // Rows of an earlier listing would otherwise be read back together with the new ones.
    c.execute(QStringLiteral("delete from imprimir"));
    const db::Recordset rs = c.query(
        QStringLiteral("select Nro_prov, Razon, Cuit, IVA, Direccion, Localidad, Telefono from proveedores order by "
                       "Razon, Nro_prov"));
    int hechos = 0;
    for (const db::Row& r : rs.rows()) {
        // An unknown code finds no entry in its map and gives an empty text: the VAT column stays
        // blank, and the address is followed by its space alone.
        schema::insert(c, QStringLiteral("imprimir"),
            { { QStringLiteral("uno"), QString::number(r[0].toInt()) }, { QStringLiteral("dos"), r[1].toString() },
                { QStringLiteral("tres"), Formatear_Cuit(r[2].toString()) },
                { QStringLiteral("cuatro"), ivas.value(r[3].toInt()) },
                { QStringLiteral("cinco"), r[4].toString() + QLatin1Char(' ') + localidades.value(r[5].toInt()) },
                { QStringLiteral("seis"), r[6].toString() } });
        // Counted up before the call, so the first report is 1 and the last equals the total; with
        // no persons there is none.
        avance(++hechos, rs.rowCount());
    }
    std::vector<FilaListado> out;
    out.reserve(size_t(rs.rowCount()));
    // Read back by the stored name, with the row's id to settle equal names.
    for (const db::Row& r :
        c.query(QStringLiteral("select uno, dos, tres, cuatro, cinco, seis from imprimir order by dos, id")).rows())
        out.push_back(
            { r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString(), r[5].toString() });
    t.commit();
    return out;
}

QString Titulo_Listado(const QString& empresa)
{
    return QStringLiteral("Listado de Personas - ") + empresa;
}

QString Pie_Listado(const QDate& dia, const QString& usuario)
{
    // Months run from 1 to 12 and the names from 0, so March (3) takes entry 2. The date must be
    // valid: an invalid one has month 0, which has no entry.
    const QString mes = fmt::spanishDateNames().months[size_t(dia.month() - 1)];
    return QStringLiteral("Impreso el dia ") + dia.toString(QStringLiteral("dd")) + QStringLiteral(" de ") + mes
        + QStringLiteral(" del ") + dia.toString(QStringLiteral("yyyy")) + QStringLiteral(" por el usuario: ") + usuario
        + QLatin1Char(' ');
}

} // namespace vf::commercial
