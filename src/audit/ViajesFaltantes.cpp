/*
 * Sets the trips planned in the prescriptions against the kilos really loaded and discharged, day
 * by day. Cargar_Faltantes adds one record per day, and cargarDia hangs under it the planned trips
 * of the prescriptions that the day's readings name; a trip with empty real cells has no recorded
 * kilos. Ocultar_Repetidos must run before Totales_Dias, because the totals skip hidden rows.
 * Detalle_Viaje later fills a trip's own children on request, and Grafico_Faltantes plots the
 * totals held in the day records.
 */
#include "audit/ViajesFaltantes.h"

#include "prescriptions/CargarPrescripciones.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"

#include <QHash>

#include <algorithm>

#include <map>
#include <utility>

namespace vf::audit {

namespace {

constexpr grid::Color kDia = grid::Color::rgb(224, 224, 224);
const QString kEntero = QStringLiteral("#,##0");

// Keeps the unrounded number as the value and shows it in whole kilos; the totals and the chart
// read the value, not the text.
void kilos(grid::Record& r, int item, double v)
{
    r.set(item, v, fmt::Format(v, kEntero)).setAlignment(Qt::AlignRight);
}

using Reales = std::map<std::pair<qint64, qint64>, double>; // (id_pres, id_prg) -> kilos

// The day's real kilos of one line table, summed by prescription and planned trip. Summed here
// rather than grouped in SQL: a GROUP BY makes the engine walk the whole trip table by its
// prescription index instead of the day's trips by date.
Reales realesDelDia(db::Connection& c, const char* tabla, const QDate& dia)
{
    Reales r;
    // The range runs from the day up to but not including the next one, so readings at any hour of
    // the day are counted.
    const QString sql = QStringLiteral("select v.id_pres, v.id_prg, l.Kg_Real from ") + QString::fromLatin1(tabla)
        + QStringLiteral(" l join lectura_viajes v on v.id = l.id_viaje where v.Fecha >= ? and v.Fecha < ? "
                         "and v.id_pres is not null and v.id_pres <> 0");
    // Lines without kilos make no entry, so a trip that has only such lines stays apart from one
    // whose kilos add up to 0.
    for (const db::Row& f : c.query(sql, { dia, dia.addDays(1) }).rows())
        if (!f[2].isNull())
            r[{ f[0].toInt(), f[1].toInt() }] += f[2].toDouble();
    return r;
}

// Without an entry the cell gets no value and its text stays empty instead of "0". conCarga
// depends on that difference.
void real(grid::Record& t, int item, const Reales& r, qint64 pres, qint64 viaje)
{
    const auto it = r.find({ pres, viaje });
    if (it != r.end())
        kilos(t, item, it->second);
    else
        t.cell(item).setAlignment(Qt::AlignRight);
}

void cargarDia(db::Connection& c, grid::GridModel& g, const QDate& dia, qint64 escenario)
{
    // The day record is added before anything is queried, so a day without readings still appears,
    // with zero kilos.
    grid::Record& d = g.addRecord();
    d.set(FFecha, dia, dia.toString(QStringLiteral("dd/MM/yyyy")));
    for (int i = FViaje; i <= FIdEscenario; ++i)
        d.cell(i);
    for (int i : { FKgPrescriptos, FKgCarga, FKgDescarga })
        kilos(d, i, 0);
    d.setBold(true);
    d.setBackground(kDia);

    const QVariantList rango { dia, dia.addDays(1) };
    // A reading without a prescription follows none: it lists no trips.
    const db::Recordset enUso = c.query(QStringLiteral("select distinct id_pres from lectura_viajes where Fecha >= ? "
                                                       "and Fecha < ? and id_pres is not null and id_pres <> 0 "
                                                       "order by id_pres"),
        rango);
    if (enUso.rowCount() == 0)
        return;
    // Both sums are read once per day and then looked up for each trip, which avoids a query per
    // trip.
    const Reales cargas = realesDelDia(c, "lectura_carga", dia);
    const Reales descargas = realesDelDia(c, "lectura_descarga", dia);
    QString sql = QStringLiteral("select id_viaje, descripcion, turno, escenario, kilos, id_escenario "
                                 "from Prescripcion_Viajes where id_prescripcion = ?");
    if (escenario != 0)
        sql += QStringLiteral(" and id_escenario = ?");
    // This order decides which of several rows with the same trip id comes first, and
    // Ocultar_Repetidos treats the first one differently.
    sql += QStringLiteral(" order by rowid");
    for (const db::Row& p : enUso.rows()) {
        const qint64 pres = p[0].toInt();
        QVariantList params { pres };
        // The second parameter is added under the same condition as its placeholder in the SQL;
        // the two tests have to change together.
        if (escenario != 0)
            params << escenario;
        for (const db::Row& v : c.query(sql, params).rows()) {
            grid::Record& t = d.addChild();
            const qint64 viaje = v[0].toInt();
            // The first column has two uses: the date in a day row and the prescription id in a
            // trip row. Detalle_Viaje reads the id back from here.
            t.set(FFecha, pres).setAlignment(Qt::AlignLeft);
            t.set(FViaje, viaje).setAlignment(Qt::AlignLeft);
            t.set(FReceta, v[1].toString());
            t.set(FTurno, v[2].toString());
            t.set(FEscenario, v[3].toString());
            // Planned kilos that are null leave an empty cell, not a 0.
            if (v[4].isNull())
                t.cell(FKgPrescriptos).setAlignment(Qt::AlignRight);
            else
                kilos(t, FKgPrescriptos, v[4].toDouble());
            real(t, FKgCarga, cargas, pres, viaje);
            real(t, FKgDescarga, descargas, pres, viaje);
            t.set(FIdEscenario, v[5].variant());
        }
    }
}

// Tests the text because a load of 0 shows "0" and counts as a load, while a trip without one has
// an empty cell.
bool conCarga(const grid::Record& r)
{
    return !r.text(FKgCarga).isEmpty();
}

// Trip rows are the day rows' children with a trip id; the detail rows sit under them.
bool esDia(const grid::Record& r)
{
    return r.parent() == nullptr;
}

} // namespace

void Columnas_Faltantes(grid::GridModel& g)
{
    // Everything is cleared first, so the function can be called again on a grid already in use.
    g.removeAllRecords();
    g.removeAllColumns();
    const struct {
        int item;
        const char* caption;
        int width;
    } columnas[] = {
        { FFecha, "Fecha / Prescripcion", 50 },
        { FViaje, "Viaje", 50 },
        { FReceta, "Receta", 100 },
        { FTurno, "Turno", 50 },
        { FEscenario, "Escenario", 50 },
        { FKgPrescriptos, "Kg Prescriptos", 100 },
        { FKgCarga, "Kg Reales (Carga)", 100 },
        { FKgDescarga, "Kg Reales (Descarga)", 100 },
        { FIdEscenario, "id escenario", 10 },
    };
    for (const auto& col : columnas) {
        grid::Column& k = g.addColumn(col.item, QString::fromUtf8(col.caption), col.width);
        k.setEditable(false);
        // Relies on the three kilo columns having consecutive item numbers.
        if (col.item >= FKgPrescriptos && col.item <= FKgDescarga)
            k.setAlignment(Qt::AlignRight);
    }
    // Hidden from the user but still needed: Totales_Dias reads the scenario id from this column.
    g.column(FIdEscenario)->setVisible(false);
    g.setAllowEdit(false);
    g.setTreeColumn(FFecha);
}

ComboList Cargar_Escenarios(db::Connection& c)
{
    ComboList l;
    const db::Recordset rs = c.query(QStringLiteral("select id, descripcion from escenarios order by descripcion"));
    if (rs.rowCount() == 0) {
        l.entries.push_back({ QStringLiteral("No Existen Escenarios"), 0 });
        return l;
    }
    l.entries.push_back({ QStringLiteral("Todos"), 0 });
    for (const db::Row& r : rs.rows())
        l.entries.push_back({ r[1].toString(), r[0].toInt() });
    return l;
}

Outcome Cargar_Faltantes(db::Connection& c, grid::GridModel& g, const QDate& desde, const QDate& hasta,
    qint64 escenario, const Progress& progress)
{
    Columnas_Faltantes(g);
    // Both ends count: from the 1st to the 3rd daysTo gives 2, plus 1 makes 3 days. Reversed or
    // invalid dates give 0, which leaves an empty grid and an ok result.
    const int total = desde.isValid() && hasta.isValid() ? int(std::max<qint64>(0, desde.daysTo(hasta) + 1)) : 0;
    try {
        for (int i = 0; i < total; ++i) {
            cargarDia(c, g, desde.addDays(i), escenario);
            // Stopping keeps the days loaded so far but skips the two steps after the loop, so
            // repeated trips stay visible and the day rows still show 0.
            if (!progress(i + 1, total, QStringLiteral("Cargando... Por Favor Espere"))) {
                g.populate();
                return Outcome::cancelled();
            }
        }
    } catch (const std::exception& e) {
        g.populate();
        return Outcome::failed(e);
    }
    Ocultar_Repetidos(g);
    Totales_Dias(g);
    g.populate();
    return Outcome::ok();
}

// Within one day, a trip id listed under several prescriptions is reduced to the rows that have a
// load. If trip 3 is under prescriptions 10 and 12 and only 12 has a load, the row under 10 is
// hidden; if neither has one, the first row stays and the later one is hidden. Two rows that both
// have a load stay visible.
void Ocultar_Repetidos(grid::GridModel& g)
{
    for (const auto& d : g.records()) {
        // Created anew for each day, so the same trip id on two days is not a repeat.
        QHash<QString, grid::Record*> vistos;
        for (const auto& t : d->children()) {
            const QString viaje = t->text(FViaje);
            // The map keeps the first row seen even after it has been hidden, and later rows are
            // compared with that one.
            grid::Record* recordado = vistos.value(viaje);
            if (!recordado) {
                vistos.insert(viaje, t.get());
                continue;
            }
            if (!conCarga(*t))
                t->setVisible(false);
            else if (!conCarga(*recordado))
                recordado->setVisible(false);
        }
    }
}

void Totales_Dias(grid::GridModel& g)
{
    for (const auto& d : g.records()) {
        double pres = 0, carga = 0, descarga = 0;
        for (const auto& t : d->children()) {
            if (!t->isVisible())
                continue;
            // Planned kilos are added only for scenario id 1, while real kilos are added for each
            // visible trip. Rows of 500 in scenario 1 and 300 in scenario 2 give 500 planned.
            if (t->value(FIdEscenario).toLongLong() == 1)
                pres += t->value(FKgPrescriptos).toDouble();
            // An empty cell converts to 0, so trips without real kilos need no check.
            carga += t->value(FKgCarga).toDouble();
            descarga += t->value(FKgDescarga).toDouble();
        }
        kilos(*d, FKgPrescriptos, pres);
        kilos(*d, FKgCarga, carga);
        kilos(*d, FKgDescarga, descarga);
        for (int i : { FKgPrescriptos, FKgCarga, FKgDescarga })
            d->cell(i).setBold().setBackground(kDia);
    }
}

bool Detalle_Viaje(db::Connection& c, grid::Record& r)
{
    // A day row has no trip to detail, and a row that already has children was filled before;
    // asking again would list its blocks twice.
    if (esDia(r) || r.childCount() > 0)
        return false;
    prescriptions::Bloques_Viaje(c, r, r.value(FFecha).toLongLong(), r.value(FViaje).toLongLong());
    // A record that belongs to no grid has nothing to redraw.
    if (r.model())
        r.model()->populate();
    // True means that the detail was asked for, even if it brought no rows.
    return true;
}

GraficoFaltantes Grafico_Faltantes(
    const grid::GridModel& g, const QDate& desde, const QDate& hasta, const QString& escenario)
{
    GraficoFaltantes d;
    d.titulo = QStringLiteral("Comparativo por: ") + escenario;
    d.tituloY = QStringLiteral("Comparativo según lo seleccionado");
    if (!g.groupOrder().empty())
        if (const grid::Column* k = g.column(g.groupOrder().back().item))
            d.tituloX = k->caption();
    // Counted as in Cargar_Faltantes, so the labels match the day rows when both get the same
    // period.
    const int n = desde.isValid() && hasta.isValid() ? int(std::max<qint64>(0, desde.daysTo(hasta) + 1)) : 0;
    for (int i = 0; i < n; ++i)
        d.etiquetas << desde.addDays(i).toString(QStringLiteral("dd/MM/yyyy"));
    const struct {
        int item;
        int r, v, a;
    } columnas[] = { { FKgPrescriptos, 0, 0, 255 }, { FKgCarga, 255, 0, 0 }, { FKgDescarga, 0, 255, 0 } };
    for (const auto& col : columnas) {
        SerieFaltantes s;
        const grid::Column* k = g.column(col.item);
        s.nombre = k ? k->caption() : QString();
        s.rojo = col.r;
        s.verde = col.v;
        s.azul = col.a;
        s.valores.assign(size_t(n), 0.0);
        // The day rows walked against the days: a matching row gives its day the total.
        size_t fila = 0;
        const auto& dias = g.records();
        // The row index moves on only after a match, so the day rows must be in date order and
        // start no earlier than desde. A day without a row keeps 0: with rows for the 1st and the
        // 3rd, the 2nd stays at 0 and the 3rd still gets its total.
        for (int i = 0; i < n && fila < dias.size(); ++i) {
            if (dias[fila]->value(FFecha).toDate() == desde.addDays(i)) {
                s.valores[size_t(i)] = dias[fila]->value(col.item).toDouble();
                ++fila;
            }
        }
        d.series.push_back(std::move(s));
    }
    return d;
}

} // namespace vf::audit
