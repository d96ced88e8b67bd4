/*
 * Reads what was discharged per head in each pen, day by day, from the trip readings.
 * Calcular_Lectura_Real steps the window back one day at a time, has leerDia run one grouped query
 * for it, and files the results by pen number and day. Curva_Alimentacion takes one pen from that
 * map and turns the days round into chart order.
 */
#include "bunks/LecturaReal.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"

#include <algorithm>

namespace vf::bunks {

namespace {

// The hour and minute of a picker; the seconds are 00.
QTime aMinuto(const QTime& t)
{
    return QTime(t.hour(), t.minute());
}

// Groups by pen and description, in that order: the first group of a pen is its reading.
LecturasReales leerDia(db::Connection& c, qint64 escenario, const VentanaLectura& v, const QString& rodeo)
{
    // Kilos are divided by heads per discharge and then summed: 300 kg for 50 heads plus 200 kg
    // for 40 gives 6 + 5 = 11. The condition on cabezas also keeps the division from meeting a
    // zero.
    QString sql
        = QStringLiteral("select d.id_rodeo, d.descripcion, avg(p.ms_receta), sum(d.kg_real / d.cabezas), "
                         "sum(d.kg_prescriptos / d.cabezas) "
                         "from lectura_descarga d, lectura_viajes v, Prescripcion_Viajes p "
                         "where v.id = d.id_viaje and p.id_prescripcion = v.id_pres and p.id_viaje = v.id_prg "
                         "and ((v.Fecha = ? and TimeValue(d.Hora) >= ?) or (v.Fecha = ? and TimeValue(d.Hora) <= ?)) "
                         "and p.id_escenario = ? and d.cabezas > 0");
    // One pen is picked from the day's groups: a condition on the pen would make the query walk
    // every day of the pen's discharges instead of the day's trips.
    sql += QStringLiteral(" group by d.id_rodeo, d.descripcion order by d.id_rodeo, d.descripcion");
    const bool uno = !rodeo.isEmpty();
    const qint64 solo = uno ? fmt::CLng(rodeo) : 0;
    LecturasReales r;
    for (const db::Row& row :
        c.query(sql, { v.desde, aMinuto(v.horaDesde), v.hasta, aMinuto(v.horaHasta), escenario }).rows()) {
        const qint64 id = row[0].toInt();
        // Keeping the first group of a pen depends on the query's order by; later descriptions of
        // the same pen are dropped.
        if (r.count(id) || (uno && id != solo))
            continue;
        DiaReal d;
        d.hay = true;
        d.ms = row[2].toDouble();
        d.kgTalCual = row[3].toDouble();
        d.prescriptoTalCual = row[4].toDouble();
        r[id] = { d };
    }
    return r;
}

} // namespace

VentanaLectura VentanaLectura::delDia(int d) const
{
    VentanaLectura v = *this;
    v.desde = desde.addDays(-(d - 1));
    v.hasta = hasta.addDays(-(d - 1));
    v.dias = 1;
    return v;
}

LecturasReales Calcular_Lectura_Real(db::Connection& c, qint64 escenario, const VentanaLectura& v, const QString& rodeo)
{
    LecturasReales r;
    const int dias = std::max(1, v.dias);
    for (int d = 1; d <= dias; ++d) {
        for (const auto& [id, lectura] : leerDia(c, escenario, v.delDia(d), rodeo)) {
            // A pen enters the map on the first day that has a discharge and gets its full length
            // at once, so days without one stay default, with hay false.
            std::vector<DiaReal>& pen = r[id];
            pen.resize(size_t(dias));
            pen[size_t(d - 1)] = lectura.front();
        }
    }
    return r;
}

CurvaAlimentacion Curva_Alimentacion(
    db::Connection& c, const QString& rodeo, qint64 escenario, const VentanaLectura& v, Unidad u)
{
    const int n = std::max(1, v.dias);
    const LecturasReales r = Calcular_Lectura_Real(c, escenario, v, rodeo);
    const auto it = r.find(fmt::CLng(rodeo));
    CurvaAlimentacion curva;
    for (int k = 1; k <= n; ++k) {
        // Day 1 is the newest, so the index runs backwards: with n = 3, k = 1 reads d = 3 and k =
        // 3 reads d = 1. The label steps back the same d - 1 days.
        const int d = n - k + 1;
        curva.etiquetas << v.desde.addDays(-(n - k)).toString(QStringLiteral("dd/MM/yyyy"));
        // A day without a reading still adds zeros, which keeps the two series as long as the
        // labels.
        DiaReal dia;
        if (it != r.end())
            dia = it->second[size_t(d - 1)];
        curva.prescripto.push_back(fmt::roundHalfAway(dia.prescripto(u), 2));
        curva.real.push_back(fmt::roundHalfAway(dia.kg(u), 2));
    }
    return curva;
}

} // namespace vf::bunks
