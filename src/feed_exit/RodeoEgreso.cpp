/*
 * Lists the pens with the kilos a head that their bunk reading gives for one scenario. The single
 * lookup and the full list both turn a reading into figures through the same helper, so a pen
 * shows the same kilos either way.
 */
#include "feed_exit/RodeoEgreso.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"

#include <QHash>

namespace vf::feed_exit {

namespace {

// The final kilos are the reading's kgcab adjusted by its porc: 8 kg at 110 gives 8 x 110 / 100 =
// 8.8, while kgcab itself is returned as the unadjusted 8. A null reading means the pen has none
// in the scenario.
KgCab kgCab(const db::Row* lectura)
{
    if (!lectura)
        return { kSinEscenario, 0 };
    const double kg = (*lectura)[2].toDouble();
    return { fmt::Format(kg * (*lectura)[3].toDouble() / 100, QStringLiteral("#,##0.00")), kg };
}

} // namespace

KgCab Buscar_Kg_Cab(db::Connection& c, const QString& rodeo, qint64 escenario)
{
    const db::Recordset rs = c.query(
        QStringLiteral(
            "select id_cor, escenario, kgcab, porc from lectura_comederos where id_cor = ? and escenario = ?"),
        { rodeo, escenario });
    return kgCab(rs.isEmpty() ? nullptr : &rs.rows().front());
}

std::vector<RodeoEgreso> Cargar_Rodeo(db::Connection& c, qint64 escenario)
{
    // The readings of the scenario in one read: the first of each pen counts.
    const db::Recordset lecturas
        = c.query(QStringLiteral("select id_cor, escenario, kgcab, porc from lectura_comederos where escenario = ?"),
            { escenario });
    // The map points into the rows of lecturas, so that recordset must stay alive and unchanged
    // while the pens are built.
    QHash<QString, const db::Row*> porRodeo;
    for (const db::Row& r : lecturas.rows())
        if (!porRodeo.contains(r[0].toString()))
            porRodeo.insert(r[0].toString(), &r);

    std::vector<RodeoEgreso> out;
    const db::Recordset rs = c.query(QStringLiteral("select id, descripcion, cabezas, prioridad, id_cat, actividad, "
                                                    "corral from Rodeos order by VAL(id), id"));
    for (const db::Row& r : rs.rows()) {
        RodeoEgreso p;
        p.id = r[0].toString();
        p.descripcion = r[1].toString();
        p.cabezas = r[2].isNull() ? 0 : r[2].toInt();
        const KgCab k = kgCab(porRodeo.value(p.id));
        p.kgCabFinal = k.final;
        // The total starts from the formatted text, so it agrees with the two decimals shown:
        // 8.124 kg is shown as 8.12, and 1000 heads give 8120, not 8124. The text for a missing
        // reading is no number, which leaves the total at 0.
        bool ok = false;
        const double final = fmt::CDbl(k.final, &ok);
        p.total = ok ? fmt::roundHalfAway(double(p.cabezas) * final, 0) : 0;
        p.orden = r[3].isNull() ? 0 : r[3].toInt();
        p.categoria = r[4].variant();
        p.actividad = r[5].variant();
        p.corral = r[6].variant();
        out.push_back(std::move(p));
    }
    return out;
}

} // namespace vf::feed_exit
