/*
 * Lists batch lines with their current category, stores the new categories chosen for them and
 * shows past changes. Category and owner names are loaded once into key-to-name maps and looked up
 * per row, so the list needs no query per line. The caller sets idCatNew on the loaded rows and
 * passes them to grabarCambioCategoria, which updates the lines and writes the history in the same
 * transaction.
 */
#include "pens/CambioCategoria.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"

#include <QHash>

namespace vf::pens {

namespace {

// Builds a map from the first two columns of the query, key then name. When a key appears twice
// the first row wins, so the query's ordering decides which name is kept.
QHash<qint64, QString> mapa(db::Connection& c, const QString& sql)
{
    QHash<qint64, QString> out;
    for (const db::Row& r : c.query(sql).rows())
        if (!out.contains(r[0].toInt()))
            out.insert(r[0].toInt(), r[1].toString());
    return out;
}

QHash<qint64, QString> categorias(db::Connection& c)
{
    return mapa(c, QStringLiteral("select id_cat, categoria from categorias_hacienda order by categoria"));
}

} // namespace

std::vector<CambioCatRow> cargarCambioCategoria(db::Connection& c)
{
    const auto cats = categorias(c);
    // Relies on the table's first two columns being the owner's key and name, since mapa reads by
    // position.
    const auto owners = mapa(c, QStringLiteral("select * from proveedores"));
    std::vector<CambioCatRow> out;
    // The join drops a line whose pen does not exist. The fields below are read by their position
    // in this select, so a change to the column list must be matched there.
    const db::Recordset rs = c.query(
        QStringLiteral("select d.id_hac, d.id_det, d.n_tropa, d.sexo, d.Raza, d.Cabezas, d.hotelero, d.id_cat, "
                       "r.Descripcion  from detalle_rodeos d, Rodeos r where r.id = d.id_hac "));
    out.reserve(size_t(rs.rowCount()));
    for (const db::Row& r : rs.rows()) {
        CambioCatRow x;
        x.idHac = r[0].toString();
        x.idDet = r[1].toInt();
        x.tropa = r[2].toString();
        x.sexo = r[3].toString();
        x.raza = r[4].toString();
        x.cabezas = r[5].toInt();
        // An owner key absent from the map, such as 0 when no owner has that key, reads as own
        // cattle.
        x.hotelero = owners.value(r[6].toInt(), QStringLiteral("Propio"));
        x.idCatAnt = r[7].toInt();
        x.categoriaActual = cats.value(x.idCatAnt, QStringLiteral("Sin Asignar"));
        // The pen number is padded to three digits: pen 7 named "Norte" becomes "007 - Norte".
        x.corral = fmt::Format(QVariant(x.idHac), QStringLiteral("000")) + QStringLiteral(" - ") + r[8].toString();
        out.push_back(x);
    }
    return out;
}

std::vector<QString> nombresCategoria(db::Connection& c)
{
    std::vector<QString> out;
    for (const db::Row& r :
        c.query(QStringLiteral("select categoria from categorias_hacienda order by categoria")).rows())
        out.push_back(r[0].toString());
    return out;
}

// Returns nullopt when no category has the name; if several share it, the first row returned is
// used.
std::optional<qint64> Buscar_Categoria(db::Connection& c, const QString& nombre)
{
    const db::Recordset rs
        = c.query(QStringLiteral("select id_cat from categorias_hacienda where categoria = ?"), { nombre });
    if (rs.isEmpty())
        return std::nullopt;
    return rs.at(0, 0).toInt();
}

// The rows are not modified, so idCatAnt and idCatNew keep their values afterwards. Saving the
// same rows again would add a second set of history records; reload them first.
int grabarCambioCategoria(
    db::Connection& c, const std::vector<CambioCatRow>& rows, const QDate& fecha, const QString& usuario)
{
    int n = 0;
    db::Transaction t(c);
    for (const CambioCatRow& r : rows) {
        if (r.idCatNew == 0)
            continue;
        // Weight and daily gain are read from the database at saving time, whereas the head count
        // recorded below comes from the caller's row. If the line has gone in the meantime there
        // is nothing to update, yet the change is still recorded and counted, with 0 for both
        // figures.
        double kg = 0, engorde = 0;
        const db::Recordset line
            = c.query(QStringLiteral("select Kg_Cab, Engorde_D from detalle_rodeos where Id_Hac = ? and ID_det = ?"),
                { r.idHac, r.idDet });
        if (!line.isEmpty()) {
            kg = line.at(0, 0).toDouble();
            engorde = line.at(0, 1).toDouble();
            c.execute(QStringLiteral("update detalle_rodeos set id_cat = ? where Id_Hac = ? and ID_det = ?"),
                { r.idCatNew, r.idHac, r.idDet });
        }
        c.insertRow(QStringLiteral("cambio_categoria"),
            { QVariant(), fecha, r.tropa, r.idHac, r.idDet, r.idCatAnt, r.idCatNew, usuario, r.cabezas, kg, engorde });
        ++n;
    }
    t.commit();
    return n;
}

std::vector<CambioCatHistoria> historialCategoria(db::Connection& c, qint64 idDet)
{
    const auto cats = categorias(c);
    std::vector<CambioCatHistoria> out;
    // The descending Id settles the order of changes that carry the same date, putting the later
    // record first.
    const db::Recordset rs = c.query(QStringLiteral("select fecha, Usuario, N_Tropa, id_cat_ant, id_cat_new from "
                                                    "cambio_categoria where id_hac = ? order by fecha desc, Id desc"),
        { idDet });
    for (const db::Row& r : rs.rows())
        out.push_back({ fmt::Format(r[0].variant(), QStringLiteral("dd/mm/yyyy")), r[1].toString(), r[2].toString(),
            cats.value(r[3].toInt(), QStringLiteral("Sin Asignar")),
            cats.value(r[4].toInt(), QStringLiteral("Sin Asignar")) });
    return out;
}

} // namespace vf::pens
