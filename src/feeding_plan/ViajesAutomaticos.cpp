/*
 * Catches up on automatic trips: it turns each due template into one stored reading per missed
 * day, with today's head counts. A first pass picks the due templates and their first missing day;
 * a second reads their discharges and loads and writes the readings day by day. Within a day the
 * discharges are worked out first, because the trip row and the loads both need their total.
 * Moving Actualizado to `hoy` in the same transaction is what keeps a second run on the same day
 * from making the readings again.
 */
#include "feeding_plan/ViajesAutomaticos.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/services/Services.h"

#include <QHash>
#include <QTime>

#include <algorithm>
#include <vector>

namespace vf::feeding_plan {

namespace {

// The pens' head counts by the numeric value of their id (the templates hold it as a number).
QHash<qint64, qint64> cabezasPorCorral(db::Connection& c)
{
    QHash<qint64, qint64> out;
    for (const db::Row& r : c.query(QStringLiteral("select id, cabezas from rodeos order by id")).rows()) {
        // Ids that are not whole numbers, such as "A3" or "12.5", are left out. If two ids have
        // the same value, such as "07" and "7", the first in id order wins. A null head count is
        // 0.
        bool ok = false;
        const double id = r[0].toString().trimmed().toDouble(&ok);
        if (ok && id == double(qint64(id)) && !out.contains(qint64(id)))
            out.insert(qint64(id), r[1].isNull() ? 0 : r[1].toInt());
    }
    return out;
}

// One due template. The first pass fills `viaje` and `desde`; `descargas` and `cargas` are read
// once in the second pass and reused for each of its missed days.
struct Plantilla {
    qint64 id = 0;
    QDate desde; // the first day still without a reading
    db::Row viaje;
    db::Rows descargas;
    db::Rows cargas;
};

} // namespace

Result<int> dar_viajes_automaticos(db::Connection& c, const QDate& hoy)
{
    // Never inside a transaction someone left open: it could be rolled back with ours.
    if (c.inTransaction())
        return Outcome::cancelled();
    try {
        db::Transaction t(c);
        const db::Value menor = c.scalar(QStringLiteral("select min(id) from lectura_viajes where id < 0"));
        // New ids count downwards: with -7 as the lowest stored the next is -8, and with no
        // negative id the first is -1.
        qint64 siguiente = menor.isNull() ? -1 : menor.toInt() - 1;

        // Days are compared as days: a stored time of day makes no extra reading.
        std::vector<Plantilla> plantillas;
        for (const db::Row& v : c.query(QStringLiteral("select id, id_receta, des_receta, id_prg, id_pres, "
                                                       "Kg_Tot_Pres, fecha, Actualizado from viajes_automaticos "
                                                       "where Actualizado is not null order by id"))
                                    .rows()) {
            const QDate fecha = v[6].toDateTime().date();
            const QDate actualizado = v[7].toDateTime().date();
            // Skips templates that start after `hoy` or are already up to date. What passes has
            // both days behind `desde` no later than `hoy`, so each kept template gives at least
            // one reading.
            if (!actualizado.isValid() || !fecha.isValid() || fecha > hoy || actualizado >= hoy)
                continue;
            Plantilla p;
            p.id = v[0].toInt();
            // Example: Actualizado on the 10th, fecha on the 12th and `hoy` the 13th give `desde`
            // = 12th, so two readings, for the 12th and the 13th.
            p.desde = std::max(actualizado.addDays(1), fecha);
            p.viaje = v;
            plantillas.push_back(std::move(p));
        }
        if (plantillas.empty())
            return 0;

        const QHash<qint64, qint64> cabezas = cabezasPorCorral(c);
        // One time, cut to the minute, for every discharge and load of the run, including those of
        // past days.
        const QTime hora = QTime(now().time().hour(), now().time().minute());
        int lecturas = 0;
        for (Plantilla& p : plantillas) {
            p.descargas = c.query(QStringLiteral("select id_rodeo, Descripcion, Categoria, Actividad, Corral, "
                                                 "Kg_Sug, Kg_Prescriptos from descargas_automaticos "
                                                 "where id_viaje = ?"),
                               { p.id })
                              .rows();
            p.cargas = c.query(QStringLiteral("select id_alim, Descripcion, porc, Kg_Prescriptos "
                                              "from cargas_automaticos where id_viaje = ?"),
                            { p.id })
                           .rows();
            for (QDate d = p.desde; d <= hoy; d = d.addDays(1)) {
                // The counter runs on across days and templates, so no two readings of the run
                // share an id.
                const qint64 id = siguiente--;
                // The discharges first: the loads are shares of their total.
                struct Descarga {
                    qint64 cabezas;
                    double kilos;
                };
                std::vector<Descarga> descargas;
                double totalKg = 0;
                qint64 totalCab = 0;
                for (const db::Row& r : p.descargas) {
                    // A null or unknown pen has 0 heads; its discharge is still written, with 0
                    // kilos.
                    const qint64 cab = r[0].isNull() ? 0 : cabezas.value(r[0].toInt(), 0);
                    // The template's Kg_Sug is kilos per head here: 3.5 with 3 heads gives 10.5.
                    const double kilos = r[5].toDouble() * double(cab);
                    descargas.push_back({ cab, kilos });
                    // Rounding the running total at each step can make it differ from the sum of
                    // the discharge rows. Two discharges of 10.5 give 10, then 20.5 which becomes
                    // 20, while the rows below are rounded to 11 each.
                    totalKg = fmt::roundHalfEven(totalKg + kilos);
                    totalCab += cab;
                }
                const db::Row& v = p.viaje;
                // The trip goes in before its discharges and loads, which refer to it by `id`. The
                // indexes into `v` follow the column order of the template select above. Suggested
                // and real kilos start equal.
                c.insertColumns(QStringLiteral("lectura_viajes"),
                    { QStringLiteral("id"), QStringLiteral("turno"), QStringLiteral("id_receta"),
                        QStringLiteral("des_receta"), QStringLiteral("Fecha"), QStringLiteral("cab_Tot"),
                        QStringLiteral("Kg_Tot_Sug"), QStringLiteral("Kg_Tot_Real"), QStringLiteral("id_prg"),
                        QStringLiteral("id_pres"), QStringLiteral("Kg_Tot_Pres") },
                    { id, 0, v[1], v[2], d, totalCab, totalKg, totalKg, v[3], v[4], v[5] });
                // `descargas` was filled in the order of `p.descargas`, so index i is the same
                // discharge in both.
                for (size_t i = 0; i < p.descargas.size(); ++i) {
                    const db::Row& r = p.descargas[i];
                    const double kilos = fmt::roundHalfAway(descargas[i].kilos, 0);
                    c.insertColumns(QStringLiteral("lectura_descarga"),
                        { QStringLiteral("id_viaje"), QStringLiteral("id_rodeo"), QStringLiteral("Descripcion"),
                            QStringLiteral("Cabezas"), QStringLiteral("Categoria"), QStringLiteral("Actividad"),
                            QStringLiteral("Corral"), QStringLiteral("Kg_Sug"), QStringLiteral("Kg_Real"),
                            QStringLiteral("Hora"), QStringLiteral("Operario"), QStringLiteral("Kg_Prescriptos") },
                        { id, r[0], r[1], descargas[i].cabezas, r[2], r[3], r[4], kilos, kilos, hora, 0, r[6] });
                }
                for (const db::Row& r : p.cargas) {
                    // The share is taken from the rounded trip total: 30 percent of 200 kilos is
                    // 60.
                    const double kilos = fmt::roundHalfAway(totalKg * r[2].toDouble() / 100, 0);
                    c.insertColumns(QStringLiteral("lectura_carga"),
                        { QStringLiteral("id_viaje"), QStringLiteral("id_alim"), QStringLiteral("Descripcion"),
                            QStringLiteral("porc"), QStringLiteral("Kg_Sug"), QStringLiteral("Kg_Real"),
                            QStringLiteral("Hora"), QStringLiteral("Operario"), QStringLiteral("Kg_Prescriptos") },
                        { id, r[0], r[1], r[2], kilos, kilos, hora, 0, r[3] });
                }
                ++lecturas;
            }
            // Done once per template, after its last day; with Actualizado at `hoy` the first pass
            // skips it until tomorrow.
            c.execute(QStringLiteral("update viajes_automaticos set Actualizado = ? where id = ?"), { hoy, p.id });
        }
        t.commit();
        return lecturas;
    } catch (const std::exception& e) {
        // By now `t` has been destroyed without a commit, and the caller gets the error as an
        // Outcome, not as an exception.
        return Outcome::failed(e);
    }
}

} // namespace vf::feeding_plan
