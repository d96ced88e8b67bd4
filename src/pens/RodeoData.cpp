/*
 * Reads and writes pens for the grid and the edit panel, taking the columns of rodeos by position.
 * Cargar_Datos turns keys into names for display, while leerRodeo returns one pen with its raw
 * keys for editing. Deleting pens and syncing head counts each run in their own transaction.
 * eliminarRodeos does not look at head counts itself, so algunoConHacienda has to be asked first.
 */
#include "pens/RodeoData.h"

#include "pens/ConteoStockCarne.h"

#include "feeding_plan/ViajesPlan.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"

#include <QHash>

namespace vf::pens {

namespace {

// The query must put the name in its second column, since the text comes from column 1 of the
// first row. A key without a row gives the fallback text instead of an error.
QString lookup(db::Connection& c, const QString& sql, qint64 key, const char* missing)
{
    const db::Recordset rs = c.query(sql, { key });
    return rs.isEmpty() ? QString::fromUtf8(missing) : rs.at(0, 1).toString();
}

ComboList combo(db::Connection& c, const QString& sql, const QVariantList& params, const char* empty)
{
    ComboList out;
    out.emptyText = QString::fromUtf8(empty);
    const db::Recordset rs = c.query(sql, params);
    // The queries give key then name, and the entry takes them the other way round.
    for (const db::Row& r : rs.rows())
        out.entries.push_back({ r[1].toString(), r[0].toInt() });
    return out;
}

// The first row for a key wins and later duplicates are ignored. With the categories sorted by
// name, this picks the same row that buscar_Cat would take.
QHash<qint64, QString> names(db::Connection& c, const QString& sql)
{
    QHash<qint64, QString> out;
    const db::Recordset rs = c.query(sql);
    for (const db::Row& r : rs.rows())
        if (!out.contains(r[0].toInt()))
            out.insert(r[0].toInt(), r[1].toString());
    return out;
}

QString siNo(bool b)
{
    return b ? QStringLiteral("SI") : QStringLiteral("NO");
}

} // namespace

QString buscar_Cat(db::Connection& c, qint64 idCat)
{
    return lookup(c, QStringLiteral("select * from categorias_hacienda where id_cat = ? order by categoria"), idCat,
        "No Categorizado");
}

QString Buscar_Actividad(db::Connection& c, qint64 id)
{
    return lookup(c, QStringLiteral("select * from actividad where id = ?"), id, "Sin Actividad");
}

QString Buscar_Corral(db::Connection& c, qint64 idCorral)
{
    return lookup(c, QStringLiteral("select * from Corral where id_corral = ?"), idCorral, "Sin Corral asignado");
}

std::vector<PenListRow> Cargar_Datos(db::Connection& c)
{
    // The names are read once up front, so each pen costs three hash lookups instead of three
    // queries.
    const auto cats = names(c, QStringLiteral("select id_cat, categoria from categorias_hacienda order by categoria"));
    const auto acts = names(c, QStringLiteral("select id, descripcion from actividad"));
    const auto corrals = names(c, QStringLiteral("select id_corral, descripcion from Corral"));
    std::vector<PenListRow> out;
    // Sorting by VAL puts pen 9 before pen 10; sorted as text, "10" would come first.
    const db::Recordset rs = c.query(QStringLiteral("select * from rodeos order by VAL(id)"));
    out.reserve(size_t(rs.rowCount()));
    for (const db::Row& r : rs.rows()) {
        PenListRow p;
        p.id = r[0].toString();
        p.nombre = r[2].toString();
        // A key missing from a map shows the same text as the single lookups above, so a pen whose
        // category was removed still appears in the list.
        p.categoria = cats.value(r[1].toInt(), QStringLiteral("No Categorizado"));
        p.actividad = acts.value(r[8].toInt(), QStringLiteral("Sin Actividad"));
        p.corral = corrals.value(r[9].toInt(), QStringLiteral("Sin Corral asignado"));
        p.cabezas = r[6].toString();
        p.prioridad = r[10].toString();
        p.codExporta = r[4].toString();
        p.produce = siNo(r[3].toBool());
        p.entrega = siNo(r[5].toBool());
        p.idCat = r[4].toString();
        out.push_back(p);
    }
    return out;
}

ComboList Cargar_Categorias(db::Connection& c)
{
    return combo(
        c, QStringLiteral("select * from categorias_hacienda order by categoria"), {}, "No Existen Categorias");
}

ComboList Cargar_Actividad(db::Connection& c)
{
    return combo(c, QStringLiteral("select * from actividad order by descripcion"), {}, "No Existen Actividades");
}

ComboList Cargar_Corral(db::Connection& c, qint64 actividad)
{
    return combo(c, QStringLiteral("select * from Corral where id_actividad = ? order by descripcion"), { actividad },
        "No Existen Corrales para esta Actividades");
}

// Gaps are not filled: priorities 1, 2 and 5 give 6.
qint64 proximaPrioridad(db::Connection& c)
{
    const db::Recordset rs = c.query(QStringLiteral("select prioridad FROM rodeos order by prioridad desc"));
    return rs.isEmpty() ? 1 : rs.at(0, 0).toInt() + 1;
}

std::optional<RodeoForm> leerRodeo(db::Connection& c, const QString& id)
{
    const db::Recordset rs = c.query(QStringLiteral("select * from rodeos where id = ?"), { id });
    if (rs.isEmpty())
        return std::nullopt;
    const db::Row& r = rs.row(0);
    RodeoForm f;
    f.id = r[0].toString();
    f.cat = r[1].toInt();
    f.descripcion = r[2].toString();
    f.produceLeche = r[3].toBool();
    f.codExporta = r[4].toString();
    f.entregaLeche = r[5].toBool();
    f.cabezas = r[6].toString();
    f.act = r[8].toInt();
    f.corral = r[9].toInt();
    f.prioridad = r[10].toString();
    // The column is read only when the row is wide enough; with eleven columns the form still
    // loads and rfid stays blank.
    f.rfid = r.size() > 11 ? r[11].toString() : QString();
    return f;
}

bool tieneLotes(db::Connection& c, const QString& id)
{
    return !c.query(QStringLiteral("select ID_det from detalle_rodeos where Id_Hac = ?"), { id }).isEmpty();
}

// Stops at the first pen with a count above zero; an empty list gives false.
bool algunoConHacienda(db::Connection& c, const QStringList& ids)
{
    for (const QString& id : ids)
        if (c.scalar(QStringLiteral("select cabezas from rodeos where id = ?"), { id }).toInt() > 0)
            return true;
    return false;
}

void eliminarRodeos(db::Connection& c, const QStringList& ids)
{
    db::Transaction t(c);
    for (const QString& id : ids) {
        // The readings and discharges that point to the pen are deleted along with it, otherwise
        // they would keep an id that no pen has.
        c.execute(QStringLiteral("delete from lectura_comederos where id_cor = ?"), { id });
        c.execute(QStringLiteral("delete from viajes_descarga where id_corral = ?"), { id });
        c.execute(QStringLiteral("delete from rodeos where id = ?"), { id });
    }
    // This has to follow the loop, since a trip shared by several pens may become empty only when
    // the last of them is gone. Being before the commit, the purge stands or falls with the
    // deletions.
    feeding_plan::purgarViajesVacios(c);
    t.commit();
}

// The record with the highest id counts as the latest: records 4 with 50 head and 9 with 47 give
// the pen 47. The EXISTS condition leaves pens without any record at their present count; without
// it the subquery would find nothing and set them to null.
void Sincronizar_Cabezas(db::Connection& c)
{
    db::Transaction t(c);
    c.executeNative(QStringLiteral(
        "UPDATE rodeos SET cabezas = (SELECT p.cabezas FROM detalle_produccion_lactea p WHERE p.rodeo = rodeos.id "
        "ORDER BY p.id DESC LIMIT 1) "
        "WHERE EXISTS (SELECT 1 FROM detalle_produccion_lactea p WHERE p.rodeo = rodeos.id)"));
    t.commit();
}

void grabarCabezas(db::Connection& c, const QString& id, qint64 cabezas)
{
    c.execute(QStringLiteral("update rodeos set cabezas = ? where id = ?"), { cabezas, id });
}

// The result is that of Reordena_Rodeos alone, called once the pen's own row has been updated; a
// false does not mean that the priority was left as it was.
bool grabarPrioridad(db::Connection& c, const QString& id, qint64 prioridad)
{
    c.execute(QStringLiteral("update rodeos set Prioridad = ? where id = ?"), { prioridad, id });
    return Reordena_Rodeos(c, id, prioridad);
}

} // namespace vf::pens
