/*
 * Reads the operator names of a period into memory once, so that naming a line costs a map lookup
 * instead of a query. The constructor runs both queries, and Buscar_Operario then only reads the
 * two maps.
 */
#include "audit/BuscarOperario.h"

#include "core/db/Connection.h"

namespace vf::audit {

Operarios::Operarios(db::Connection& c, const QDate& desde, const QDate& hasta)
{
    const db::Recordset pres = c.query(
        QStringLiteral("select o.id_prescripcion, o.id_viaje, o.id_ope, o.Nom_ope from Prescripcion_operarios o "
                       "where o.id_prescripcion in (select distinct id_pres from lectura_viajes "
                       "where Fecha between ? and ?)"),
        { desde, hasta });
    for (const db::Row& r : pres.rows()) {
        const auto k = std::tuple { r[0].toInt(), r[1].toInt(), r[2].toInt() };
        // try_emplace keeps the first name read when a key repeats.
        m_prescripto.try_emplace(k, r[3].toString());
    }
    const db::Recordset users = c.query(QStringLiteral("select id, nombre, apellido from usuario"));
    for (const db::Row& r : users.rows())
        m_usuarios.insert(r[0].toInt(), r[1].toString() + QStringLiteral(", ") + r[2].toString());
}

QString Operarios::Buscar_Operario(qint64 idPrg, qint64 idPres, qint64 operario) const
{
    // The key starts with the prescription, while the parameters start with the trip.
    const auto it = m_prescripto.find(std::tuple { idPres, idPrg, operario });
    if (it != m_prescripto.end())
        return it->second;
    const auto u = m_usuarios.constFind(operario);
    if (u != m_usuarios.constEnd())
        return *u;
    return QStringLiteral("Anonimo");
}

} // namespace vf::audit
