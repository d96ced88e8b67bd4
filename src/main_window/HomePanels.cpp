/*
 * Supplies the home screen with its data and its geometry: recent events, pens that need
 * attention, operators' scores and the panels' rectangles. The queries run on the caller's
 * connection and hand back plain rows, with nothing kept between calls; the pen clean-up is what
 * writes to the database. Scores pass through one rounding helper before they are averaged, and
 * the layout works from the area's size alone, without the database.
 */
#include "main_window/HomePanels.h"

#include "core/db/Connection.h"
#include "core/score/CalcularPuntaje.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace vf::mw {

namespace {
// Halves go away from zero: 7.25 becomes 72.5, then 73, then 7.3.
double round1(double v)
{
    return std::round(v * 10.0) / 10.0;
}
QString ddmmyyyy(QDate d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}
} // namespace

// Both ends of BETWEEN count, so with today the 10th the range runs from the 3rd to the 10th.
// Columns are taken by position from `select *`, so the first three of the table must stay id,
// date and description.
std::vector<SucesoRow> Cargar_Sucesos(db::Connection& conn, QDate today)
{
    std::vector<SucesoRow> out;
    const db::Recordset rs
        = conn.query(QStringLiteral("Select * from sucesos where fecha between ? and ? order by fecha desc"),
            { today.addDays(-7), today });
    for (const db::Row& r : rs.rows())
        out.push_back({ r[0].variant(), r[1].toDate(), r[2].toString() });
    return out;
}

void Comprobar_Corrales(db::Connection& conn)
{
    db::Transaction t(conn);
    const db::Recordset pens = conn.query(QStringLiteral("select cabezas, id from rodeos"));
    for (const db::Row& r : pens.rows()) {
        if (r[0].toDouble() != 0)
            continue;
        const QString id = r[1].toString();
        conn.execute(QStringLiteral("update lectura_comederos set kgcab = 0, porc = 100 where id_cor = ?"), { id });
        conn.execute(QStringLiteral("delete from viajes_descarga where id_corral = ?"), { id });
    }
    t.commit();
}

// Takes the table's second column as the name, and runs one query per call. The field count is
// tested so that at(0, 1) is not read from a narrower table.
QString Buscar_Categoria(db::Connection& conn, const QVariant& idCat)
{
    const db::Recordset rs
        = conn.query(QStringLiteral("select * from Categorias_hacienda where id_cat = ?"), { idCat });
    if (rs.isEmpty() || rs.fieldCount() < 2)
        return QStringLiteral("Sin Asignar");
    return rs.at(0, 1).toString();
}

// Queries run pen by pen: an unplanned pen with three batches costs six after the first list,
// namely the plan check, its category, its batches and one category for each batch.
std::vector<PenAlarmRow> Alarma_Corrales(db::Connection& conn)
{
    std::vector<PenAlarmRow> out;
    const db::Recordset pens
        = conn.query(QStringLiteral("select id, id_cat, Descripcion, Cabezas from Rodeos where cabezas > 0"));
    for (const db::Row& p : pens.rows()) {
        const QString id = p[0].toString();
        // The inner join makes a discharge count only while its trip exists; one left behind by a
        // deleted trip still leaves the pen in the alarm.
        const db::Recordset planned = conn.query(
            QStringLiteral(
                "select viajes.Id from viajes inner join viajes_descarga on viajes.Id = viajes_descarga.id_via "
                "where viajes_descarga.id_corral = ?"),
            { id });
        if (!planned.isEmpty())
            continue;
        PenAlarmRow pen { p[2].toString(), p[3].toDouble(), Buscar_Categoria(conn, p[1].variant()), 2, {} };
        const db::Recordset lots = conn.query(
            QStringLiteral("select id_cat, N_tropa, Cabezas from detalle_Rodeos where id_hac = ?"), { id });
        for (const db::Row& l : lots.rows())
            pen.children.push_back({ l[1].toString(), l[2].toDouble(), Buscar_Categoria(conn, l[0].variant()), 6, {} });
        out.push_back(std::move(pen));
    }
    return out;
}

// The arguments swap places here: this function takes the suggested weight first, the score
// routine the real one.
double puntaje(double sugerido, double real)
{
    return round1(score::Calcular_Puntaje(real, sugerido).puntaje);
}

double puntajeRiguroso(double p, double rigurosidad)
{
    return round1(score::Puntaje_Riguroso(p, rigurosidad));
}

// The reference date itself is left out: for the 15th the week runs from the 8th to the 14th. An
// operator without readings still gets a row, with score 0.
ScorePanel Buscar_Puntaje_OP(db::Connection& conn, QDate fechaDatosReales)
{
    ScorePanel out;
    const QDate from = fechaDatosReales.addDays(-7);
    const QDate to = fechaDatosReales.addDays(-1);
    out.caption = QStringLiteral("Puntaje desde ") + ddmmyyyy(from) + QStringLiteral(" hasta ") + ddmmyyyy(to);
    const db::Recordset ops = conn.query(QStringLiteral("select * from usuario where operario <> 0"));
    // Every operator's readings of the week in two reads, each walked from the week's trips
    // (CROSS JOIN keeps that order): the plan never depends on the file's statistics, and its
    // cost follows the week, not the operators' whole history.
    struct Suma {
        double sum = 0;
        int lecturas = 0;
    };
    // Seeded with the known operators, so that find() below drops readings that belong to anyone
    // else.
    QHash<qint64, Suma> sumas;
    for (const db::Row& op : ops.rows())
        if (op.size() > 10 && !op[10].isNull())
            sumas.insert(op[10].toInt(), {});
    const db::Recordset loads = conn.queryNative(
        QStringLiteral("SELECT lc.Operario, lc.Kg_Sug, lc.Kg_Real, a.rigurosidad FROM lectura_viajes v "
                       "CROSS JOIN lectura_carga lc ON lc.id_viaje = v.id CROSS JOIN alimentos a ON a.id = lc.id_alim "
                       "WHERE v.Fecha BETWEEN ? AND ? AND lc.Kg_Real <> 0 AND lc.Kg_Sug > 0 AND a.rigurosidad > 0"),
        { from, to });
    for (const db::Row& r : loads.rows()) {
        const auto it = sumas.find(r[0].toInt());
        // A suggested weight that rounds to 0 kg is not graded: 0.4 is skipped, 0.5 rounds to 1
        // and counts. The null test keeps a reading without operator from being matched through
        // its converted number.
        if (r[0].isNull() || it == sumas.end() || std::round(r[1].toDouble()) == 0)
            continue;
        // Each score is rounded before it is added, so 8.14 and 9.14 average 8.60, not 8.64. Loads
        // are graded with the feed's rigurosidad; discharges below are not.
        it->sum += round1(score::Calcular_Puntaje(r[2].toDouble(), r[1].toDouble(), true, r[3].toDouble()).puntaje);
        ++it->lecturas;
    }
    const db::Recordset drops = conn.queryNative(
        QStringLiteral("SELECT ld.Operario, ld.Kg_Sug, ld.Kg_Real FROM lectura_viajes v CROSS JOIN lectura_descarga ld "
                       "ON ld.id_viaje = v.id WHERE v.Fecha BETWEEN ? AND ? AND ld.Kg_Real <> 0 AND ld.Kg_Sug > 0"),
        { from, to });
    for (const db::Row& r : drops.rows()) {
        const auto it = sumas.find(r[0].toInt());
        if (r[0].isNull() || it == sumas.end() || std::round(r[1].toDouble()) == 0)
            continue;
        it->sum += puntaje(r[1].toDouble(), r[2].toDouble());
        ++it->lecturas;
    }
    const QLocale loc;
    for (const db::Row& op : ops.rows()) {
        OperatorScore s;
        s.nombre = op[1].toString() + QStringLiteral(", ") + op[2].toString();
        if (op.size() > 10 && !op[10].isNull()) {
            const Suma& suma = sumas[op[10].toInt()];
            s.lecturas = suma.lecturas;
            s.puntaje = s.lecturas ? suma.sum / s.lecturas : 0;
        }
        s.texto = loc.toString(s.puntaje, 'f', 2);
        out.rows.push_back(std::move(s));
    }
    return out;
}

// 1440 twips over 96 dots gives 15 twips per pixel: 200 becomes 13 and 100 becomes 7.
int pixeles(int twips)
{
    return int(std::lround(twips / 15.0));
}

// For 1200 x 800 with scores shown, the column is 300 wide, scores take y 7 and height 200, stock
// y 213 and height 400, and the chart x 600, y 133 and width 577. With scores hidden, stock moves
// up to y 7 and grows to 667.
PanelesInicio layoutPaneles(QSize area, bool puntajeVisible)
{
    const int h = area.height();
    const int w = area.width();
    const int izquierda = pixeles(200);
    const int arriba = pixeles(100);
    const int ancho = std::max(pixeles(3000), w / 4);
    PanelesInicio p;
    p.puntaje = QRect(izquierda, arriba, ancho, h / 4);
    const int stockArriba = puntajeVisible ? p.puntaje.height() + pixeles(200) : arriba;
    const int stockAlto = puntajeVisible ? h / 2 : std::max(pixeles(1500), h - pixeles(2000));
    p.stock = QRect(izquierda, stockArriba, ancho, stockAlto);
    p.grafico = QRect(
        w / 2, std::max(arriba, stockArriba - pixeles(1200)), std::max(pixeles(3000), w / 2 - pixeles(350)), stockAlto);
    const int corralesIzquierda = ancho + pixeles(300);
    // Fills the gap between the left column and the chart: 600 - (320 + 13) = 267 pixels in the
    // same example. The minimum of 150 wins when the gap is narrower.
    p.corrales = QRect(corralesIzquierda, stockArriba,
        std::max(pixeles(2250), p.grafico.x() - (corralesIzquierda + pixeles(200))), h / 2);
    return p;
}

} // namespace vf::mw
