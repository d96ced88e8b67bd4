#include "feed_exit/ViajesAutomaticos.h"

#include "feeds/Concentrados.h"

#include "core/db/Connection.h"
#include "core/services/ErrorText.h"

#include <QHash>
#include <QTime>

namespace vf::feed_exit {

namespace {

QString hora(const db::Value& v)
{
    return v.isNull() ? QString() : v.toDateTime().time().toString(QStringLiteral("HH:mm"));
}

std::vector<ViajeAutomatico> leer(db::Connection& c, const std::optional<qint64>& solo)
{
    const QString donde = solo ? QStringLiteral(" where id = ?") : QString();
    const QString dondeLinea = solo ? QStringLiteral(" where id_viaje = ?") : QString();
    const QVariantList p = solo ? QVariantList { *solo } : QVariantList {};
    std::vector<ViajeAutomatico> out;
    QHash<qint64, std::size_t> pos;
    for (const db::Row& r : c.query(QStringLiteral("select id, fecha, id_receta, des_receta, cab_tot, kg_tot_real, "
                                                   "actualizado from viajes_automaticos")
                                     + donde + QStringLiteral(" order by id"),
                                 p)
                                .rows()) {
        ViajeAutomatico v;
        v.id = r[0].toInt();
        v.fecha = r[1].toDateTime().date();
        v.idReceta = r[2].toInt();
        v.receta = r[3].toString();
        v.cabezas = r[4].toInt();
        v.kilos = r[5].toDouble();
        v.actualizado = r[6].toDateTime().date();
        pos.insert(v.id, out.size());
        out.push_back(std::move(v));
    }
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
        d.cabezas = r[3].toInt();
        d.kilos = r[4].toDouble();
        // A template written without its kilos still has the kilos a head the daily reading uses.
        d.kgCab = d.cabezas == 0 || d.kilos == 0 ? r[6].toDouble() : d.kilos / double(d.cabezas);
        d.hora = hora(r[5]);
        out[*it].descargas.push_back(std::move(d));
    }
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
        for (const qint64 id : ids)
            n += c.execute(QStringLiteral("delete from viajes_automaticos where id = ?"), { id });
        t.commit();
        return n;
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

} // namespace vf::feed_exit
