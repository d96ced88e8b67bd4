#pragma once

#include <QDate>
#include <QHash>
#include <QString>

#include <map>
#include <tuple>

namespace vf::db {
class Connection;
}

namespace vf::audit {

// The names the audit shows for a line's operator, read once for a whole load: the name in
// the trip's prescription snapshot, else the user's "first name, surname", else "Anonimo".
class Operarios {
public:
    // The snapshot names of the prescriptions of readings dated in the period, and every user.
    Operarios(db::Connection& c, const QDate& desde, const QDate& hasta);
    QString Buscar_Operario(qint64 idPrg, qint64 idPres, qint64 operario) const;

private:
    std::map<std::tuple<qint64, qint64, qint64>, QString> m_prescripto; // (id_pres, id_prg, id_ope)
    QHash<qint64, QString> m_usuarios;
};

} // namespace vf::audit
