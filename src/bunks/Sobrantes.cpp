/*
 * Loads, checks and saves leftovers, which are rows of alimentos flagged sobrante, linked to pens
 * through sobrantes_x_rodeos. Grabar_Sobrantes validates the rows and repeats the deletion guard
 * before grabar writes anything; grabar then applies deletions, feeds and pen links in one
 * transaction. Refusals come back as an Outcome with a message, and exceptions during the save
 * become a failed Outcome.
 */
#include "bunks/Sobrantes.h"

#include "core/db/Connection.h"
#include "core/format/TypedNumber.h"
#include "core/schema/ColumnValues.h"

#include "feeds/Alimentos.h"
#include "feeds/Concentrados.h"

#include <QDate>
#include <QHash>

namespace vf::bunks {

namespace {

QString fecha(const db::Value& v)
{
    return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

std::vector<Sobrante> Cargar_Sobrantes(db::Connection& c)
{
    // One read of every leftover's pens instead of one query per leftover.
    QHash<qint64, std::vector<CorralSobrante>> corrales;
    // The join leaves out links whose pen is not in Rodeos, and val() puts pen 2 before pen 10.
    for (const db::Row& r : c.query(QStringLiteral("select s.id_sobrante, r.id, r.Descripcion from "
                                                   "Sobrantes_X_Rodeos s, Rodeos r where s.id_rodeo = r.id "
                                                   "order by s.id_sobrante, val(r.id)"))
                                .rows())
        corrales[r[0].toInt()].push_back({ r[1].toString(), r[2].toString() });
    std::vector<Sobrante> out;
    for (const db::Row& r :
        c.query(QStringLiteral("select id, descripcion, ms from alimentos where sobrante <> 0 order by id")).rows()) {
        Sobrante s;
        s.id = r[0].toInt();
        s.descripcion = r[1].toString();
        // A null ms stays empty instead of becoming 0; Grabar_Sobrantes refuses the row until it
        // has a value.
        if (!r[2].isNull())
            s.ms = r[2].toDouble();
        s.corrales = corrales.value(s.id);
        out.push_back(std::move(s));
    }
    return out;
}

std::vector<CorralSobrante> Cargar_Rodeos_Sobrantes(db::Connection& c)
{
    std::vector<CorralSobrante> out;
    for (const db::Row& r : c.query(QStringLiteral("select id, descripcion from Rodeos order by val(id)")).rows())
        out.push_back({ r[0].toString(), r[1].toString() });
    return out;
}

Sobrante Uno_Nuevo()
{
    // Starting at 1 lets a new row meet the rule that ms is above 0 before the user touches it.
    Sobrante s;
    s.ms = 1;
    return s;
}

Result<double> Leer_Ms(const QString& texto)
{
    const std::optional<double> v = fmt::readTypedNumber(texto, fmt::NumberKind::Decimal);
    if (!v)
        return Outcome::refused(QStringLiteral("Ingrese en \"MS\" un número."));
    // Zero and negative numbers are refused here, so only values above 0 reach Normalizar_Ms.
    if (*v <= 0)
        return Outcome::refused(kSinMs);
    return feeds::Normalizar_Ms(*v);
}

Outcome Puede_Eliminar_Sobrante(db::Connection& c, qint64 id)
{
    // An id of 0 or less belongs to a row not yet saved, so no table can refer to it.
    if (id <= 0)
        return Outcome::ok();
    // The feeds' guard (recipes, concentrates), then what only a leftover is used by.
    if (const QString texto = feeds::Puede_Eliminar(c, id, QStringLiteral("Alimento")); !texto.isEmpty())
        return Outcome::refused(texto);
    // This check and the two after it stop at the first hit; top 1 is enough because the message
    // names a single trip or voucher.
    const db::Recordset viaje = c.query(QStringLiteral("select top 1 v.id, v.descripcion from viajes v inner join "
                                                       "viajes_sobrantes s on s.id_viaje = v.id where s.id_sob = ?"),
        { id });
    if (!viaje.isEmpty())
        return Outcome::refused(
            QStringLiteral("No se puede eliminar el sobrante por que se carga en el Viaje planificado: ")
            + viaje.at(0, 0).toString() + QStringLiteral(" (") + viaje.at(0, 1).toString() + QLatin1Char(')'));
    const db::Recordset lectura = c.query(QStringLiteral("select top 1 v.id, v.fecha from lectura_viajes v inner join "
                                                         "lectura_carga l on l.id_viaje = v.id where l.id_alim = ?"),
        { id });
    if (!lectura.isEmpty())
        return Outcome::refused(
            QStringLiteral("No se puede eliminar el sobrante por que figura en la Lectura del Viaje: ")
            + lectura.at(0, 0).toString() + QStringLiteral(" del ") + fecha(lectura.at(0, 1)));
    const db::Recordset stock = c.query(QStringLiteral("select top 1 m.descripcion, m.fecha from Movimientos_stock m "
                                                       "inner join detalle_Movimiento_stock d on d.id = m.id where "
                                                       "d.id_alim = ?"),
        { id });
    if (!stock.isEmpty())
        return Outcome::refused(
            QStringLiteral("No se puede eliminar el sobrante por que figura en el Comprobante de Stock: ")
            + stock.at(0, 0).toString() + QStringLiteral(" del ") + fecha(stock.at(0, 1)));
    return Outcome::ok();
}

namespace {

// A new row with a blank description is dropped silently, while a row that already has an id is
// saved even if its description was emptied.
bool seGraba(const Sobrante& s)
{
    return s.id > 0 || !s.descripcion.trimmed().isEmpty();
}

// The returned ids run parallel to filas, with 0 for a row that was not written. The caller must
// already have checked ms, because it is dereferenced here without a test.
std::vector<qint64> grabar(db::Connection& c, const std::vector<Sobrante>& filas, const std::vector<qint64>& borrados)
{
    std::vector<qint64> ids(filas.size(), 0);
    db::Transaction t(c);
    for (qint64 id : borrados) {
        if (id <= 0)
            continue;
        // The pen links go before the feed itself, so none is left pointing at a removed leftover.
        c.execute(QStringLiteral("delete from sobrantes_x_rodeos where id_sobrante = ?"), { id });
        feeds::Eliminar_Alimento(c, id);
    }
    for (size_t i = 0; i < filas.size(); ++i) {
        const Sobrante& s = filas[i];
        if (!seGraba(s))
            continue;
        // The sobrante flag is written with each row, since Cargar_Sobrantes finds leftovers by
        // it.
        const schema::ColumnValues valores { { QStringLiteral("descripcion"), s.descripcion },
            { QStringLiteral("ms"), *s.ms }, { QStringLiteral("sobrante"), true } };
        // An insert supplies the new id. An update that touches no row skips the pen links too,
        // which avoids creating links for a feed that no longer exists.
        qint64 id = s.id;
        if (id <= 0)
            id = schema::insert(c, QStringLiteral("alimentos"), valores);
        else if (schema::update(c, QStringLiteral("alimentos"), valores, QStringLiteral("id = ?"), { id }) == 0)
            continue; // deleted elsewhere meanwhile
        // Pen links are replaced as a whole: going from pens 1 and 2 to pens 2 and 3 deletes both
        // old links and inserts two.
        c.execute(QStringLiteral("delete from sobrantes_x_rodeos where id_sobrante = ?"), { id });
        for (const CorralSobrante& r : s.corrales)
            schema::insert(c, QStringLiteral("sobrantes_x_rodeos"),
                { { QStringLiteral("id_sobrante"), id }, { QStringLiteral("id_rodeo"), r.id } });
        ids[i] = id;
    }
    t.commit();
    return ids;
}

} // namespace

Result<std::vector<qint64>> Grabar_Sobrantes(
    db::Connection& c, const std::vector<Sobrante>& filas, const std::vector<qint64>& borrados)
{
    // The rows are checked before the first write, so one bad ms refuses the whole save. Rows that
    // would not be saved are exempt, and a blank new line does not block the rest.
    for (const Sobrante& s : filas)
        if (seGraba(s) && (!s.ms || *s.ms <= 0))
            return Outcome::refused(kSinMs);
    try {
        // Checked again at the save: a download or an automatic trip may have used one meanwhile.
        for (qint64 id : borrados)
            if (Outcome o = Puede_Eliminar_Sobrante(c, id); !o)
                return o;
        return grabar(c, filas, borrados);
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

} // namespace vf::bunks
