/*
 * Reads the saved automatic exits and recalculates what each would discharge with the heads its
 * pens have today. The full list and the single template go through one reader, which loads the
 * templates first, then attaches their loads and discharges by template id, adding up heads and
 * kilos on the way. Deletion runs apart from it, in one transaction for the given ids.
 */
#include "feed_exit/ViajesAutomaticos.h"

#include "feed_exit/ComponerViaje.h"
#include "feeds/Concentrados.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/services/ErrorText.h"

#include <QHash>
#include <QTime>

namespace vf::feed_exit {

namespace {

// A null hour becomes an empty text, which the reader takes as "no hour yet" when it looks for the
// trip's hour.
QString hora(const db::Value& v)
{
    return v.isNull() ? QString() : v.toDateTime().time().toString(QStringLiteral("HH:mm"));
}

// The pens' heads by the numeric value of their id, as the templates hold it.
QHash<qint64, qint64> cabezasPorRodeo(db::Connection& c)
{
    QHash<qint64, qint64> out;
    for (const db::Row& r : c.query(QStringLiteral("select id, cabezas from rodeos order by VAL(id), id")).rows()) {
        const qint64 id = qint64(fmt::Val(r[0].toString().trimmed()));
        // Ids such as "7" and "07" have the same numeric value; the first in the query's order
        // keeps the entry.
        if (!out.contains(id))
            out.insert(id, r[1].isNull() ? 0 : r[1].toInt());
    }
    return out;
}

// With an id in `solo` the three reads are narrowed to that template; without one they cover the
// whole tables. An unknown id gives an empty vector.
std::vector<ViajeAutomatico> leer(db::Connection& c, const std::optional<qint64>& solo)
{
    const QString donde = solo ? QStringLiteral(" where id = ?") : QString();
    const QString dondeLinea = solo ? QStringLiteral(" where id_viaje = ?") : QString();
    const QVariantList p = solo ? QVariantList { *solo } : QVariantList {};
    std::vector<ViajeAutomatico> out;
    // Maps a template id to its index in `out`. The loads and discharges below are placed through
    // it, and those of an id that is not listed are skipped.
    QHash<qint64, std::size_t> pos;
    for (const db::Row& r : c.query(QStringLiteral("select id, fecha, id_receta, des_receta, actualizado "
                                                   "from viajes_automaticos")
                                     + donde + QStringLiteral(" order by id"),
                                 p)
                                .rows()) {
        ViajeAutomatico v;
        v.id = r[0].toInt();
        v.fecha = r[1].toDateTime().date();
        v.idReceta = r[2].toInt();
        v.receta = r[3].toString();
        v.actualizado = r[4].toDateTime().date();
        pos.insert(v.id, out.size());
        out.push_back(std::move(v));
    }
    // One price per feed for the whole read, however many loads use it; a price of 0 is kept as
    // well.
    QHash<qint64, double> precios;
    auto precio = [&c, &precios](qint64 id) {
        if (!precios.contains(id)) {
            double v = 0;
            try {
                v = feeds::Buscar_Precio_C(c, id);
            } catch (const AppError&) {
                // proportions that add up to 0: no price
            }
            precios.insert(id, v);
        }
        return precios.value(id);
    };
    // Lines in the order they were written.
    for (const db::Row& r : c.queryNative(QStringLiteral("select id_viaje, hora, descripcion, porc, kg_real, id_alim "
                                                         "from cargas_automaticos")
                                     + dondeLinea + QStringLiteral(" order by id_viaje, rowid"),
                                 p)
                                .rows()) {
        const auto it = pos.constFind(r[0].toInt());
        if (it != pos.constEnd())
            out[*it].cargas.push_back(
                { hora(r[1]), r[2].toString(), precio(r[5].toInt()), r[3].toDouble(), r[4].toDouble() });
    }
    const QHash<qint64, qint64> cabezas = cabezasPorRodeo(c);
    for (const db::Row& r :
        c.queryNative(QStringLiteral("select id_viaje, id_rodeo, descripcion, cabezas, kg_real, hora, kg_sug "
                                     "from descargas_automaticos")
                 + dondeLinea + QStringLiteral(" order by id_viaje, rowid"),
             p)
            .rows()) {
        const auto it = pos.constFind(r[0].toInt());
        if (it == pos.constEnd())
            continue;
        DescargaAutomatica d;
        d.rodeo = r[1].toInt();
        d.descripcion = r[2].toString();
        const qint64 guardadas = r[3].toInt();
        const double guardados = r[4].toDouble();
        // A template written without its kilos still has the kilos a head the daily reading uses.
        d.kgCab = guardadas == 0 || guardados == 0 ? r[6].toDouble() : guardados / double(guardadas);
        // Today's heads replace the saved ones. A discharge saved with 1200 kg for 100 heads gives
        // 12 kg a head; if the pen now has 110 heads, it counts 1320 kg. A pen that is gone counts
        // 0 heads.
        d.cabezas = cabezas.value(d.rodeo, 0);
        d.kilos = Kilos_Por_Cabeza(d.cabezas, fmt::roundHalfAway(d.kgCab, 2)).kgTotal;
        d.hora = hora(r[5]);
        ViajeAutomatico& v = out[*it];
        v.cabezas += d.cabezas;
        v.kilos += d.kilos;
        // The first discharge that has an hour sets the trip's hour; later ones do not change it.
        if (v.hora.isEmpty())
            v.hora = d.hora;
        v.descargas.push_back(std::move(d));
    }
    // Runs after the discharges because a load's hour is only the fallback for a trip that is
    // still without one.
    for (ViajeAutomatico& v : out)
        for (const CargaAutomatica& k : v.cargas)
            if (v.hora.isEmpty())
                v.hora = k.hora;
    return out;
}

} // namespace

std::vector<ViajeAutomatico> Cargar_Viajes_Automaticos(db::Connection& c)
{
    return leer(c, std::nullopt);
}

std::optional<ViajeAutomatico> Cargar_Viaje_Automatico(db::Connection& c, qint64 id)
{
    std::vector<ViajeAutomatico> v = leer(c, id);
    if (v.empty())
        return std::nullopt;
    return std::move(v.front());
}

Result<int> Eliminar_Viajes_Automaticos(db::Connection& c, const std::vector<qint64>& ids)
{
    try {
        db::Transaction t(c);
        int n = 0;
        // The count adds up the rows really deleted, so an id that is already gone or given twice
        // adds nothing for the extra pass. An exception leaves before the commit and is returned
        // as a failed outcome.
        for (const qint64 id : ids)
            n += c.execute(QStringLiteral("delete from viajes_automaticos where id = ?"), { id });
        t.commit();
        return n;
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

} // namespace vf::feed_exit
