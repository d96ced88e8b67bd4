/*
 * Reads and rewrites the price and dry matter that prescriptions kept for a feed, over a range of
 * days. Both operations select food lines by the same feed and date conditions.
 */
#include "feeds/HistorialPrescripciones.h"

#include "core/db/Connection.h"

namespace vf::feeds {

namespace {

// The feed's food lines of the prescriptions in a range of days: id_alim, first day, day after the last.
const QString kDondeLineas = QStringLiteral(" where Tipo = 'Alimento' and id_alim = ? and id_prescripcion in "
                                            "(select id from prescripcion where fecha >= ? and fecha < ?)");

} // namespace

std::vector<LineaPrescripcion> Historial_Prescripciones(
    db::Connection& c, qint64 idAli, const QDate& desde, const QDate& hasta)
{
    std::vector<LineaPrescripcion> v;
    const db::Recordset rs = c.query(
        QStringLiteral("select p.id, p.fecha, l.precio, l.ms, l.nombre from prescripcion p inner join "
                       "prescripcion_alimentos l on p.id = l.id_prescripcion where l.id_alim = ? and "
                       "l.Tipo = 'Alimento' and p.fecha >= ? and p.fecha < ? order by p.fecha desc, p.id desc"),
        { idAli, desde, hasta.addDays(1) });
    for (const auto& r : rs.rows())
        v.push_back({ r[0].toInt(), r[1].toDate(), r[2].toDouble(), r[3].toDouble(), r[4].toString() });
    return v;
}

int Modificar_Historial_Prescripciones(db::Connection& c, qint64 idAli, const QDate& desde, const QDate& hasta,
    std::optional<double> precio, std::optional<double> ms)
{
    if (!precio && !ms)
        return 0;
    db::Transaction t(c);
    // In the order of the placeholders in kDondeLineas. The updates put the new value in front of
    // it because their `set` placeholder comes first.
    const QVariantList rango { idAli, desde, hasta.addDays(1) };
    // Counted once, apart from the updates, so a line that gets both a price and a dry matter is
    // not counted twice.
    const int n
        = int(c.scalar(QStringLiteral("select count(*) from prescripcion_alimentos") + kDondeLineas, rango).toInt());
    if (precio)
        c.execute(QStringLiteral("update prescripcion_alimentos set precio = ?") + kDondeLineas,
            QVariantList { *precio } + rango);
    if (ms)
        c.execute(
            QStringLiteral("update prescripcion_alimentos set ms = ?") + kDondeLineas, QVariantList { *ms } + rango);
    t.commit();
    return n;
}

} // namespace vf::feeds
