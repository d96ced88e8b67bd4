/*
 * Lists the feeding times of one herd and prepares them for a grid and a chart. Cargar_Horarios
 * numbers the discharges within each day, Llenar_Horarios turns them into records and returns the
 * highest number, and Series_Horarios reads the records back to build one series per number.
 * Totales_Horarios adds count records to the same grid, which esTotal tells apart by their text so
 * that the chart can skip them.
 */
#include "bunks/CargarHorarios.h"

#include "core/db/Connection.h"
#include "core/db/Recordset.h"
#include "core/grid/GridModel.h"

#include <QHash>
#include <QTime>

#include <algorithm>

namespace vf::bunks {

namespace {

// This prefix is what marks a record as a total; esTotal has no other sign to go by.
const QString kTotal = QStringLiteral("TOTAL GRUPAL");
const QString kFechaTexto = QStringLiteral("dd/MM/yyyy");

} // namespace

Result<std::vector<DescargaHorario>> Cargar_Horarios(
    db::Connection& c, const QString& rodeo, const QDate& desde, const QDate& hasta)
{
    if (hasta < desde)
        return Outcome::refused(QStringLiteral("La fecha hasta no puede ser anterior a la fecha desde"));
    std::vector<DescargaHorario> r;
    try {
        // The day after `hasta` as the bound: a date stored with a time still falls in its day.
        const db::Recordset rs = c.query(QStringLiteral("select v.fecha, d.id_viaje, d.hora "
                                                        "from lectura_viajes v, lectura_descarga d "
                                                        "where v.id = d.id_viaje and v.fecha >= ? and v.fecha < ? "
                                                        "and d.descripcion = ? order by v.fecha, d.hora, d.id_mod"),
            { desde, hasta.addDays(1), rodeo });
        // Any starting day will do: if the first row fell on this very date, n would still go from
        // 0 to 1.
        QDate dia(2000, 1, 1);
        int n = 0;
        for (const db::Row& x : rs.rows()) {
            const QDate f = x[0].toDate();
            if (f != dia) {
                dia = f;
                n = 0;
            }
            // The number counts discharges, not trips: a trip that fed the herd twice in a day
            // takes two numbers. Rows at 07:00, 12:00 and 17:00 become 1, 2 and 3, and the next
            // day starts at 1 again.
            ++n;
            r.push_back({ f, x[1].toInt(), n, x[2].toTime().toString(QStringLiteral("HH:mm")) });
        }
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
    return r;
}

int Llenar_Horarios(grid::GridModel& g, const std::vector<DescargaHorario>& descargas)
{
    g.removeAllRecords();
    g.removeAllColumns();
    g.addColumn(IHFecha, QStringLiteral("Fecha"), 50);
    g.addColumn(IHViaje, QStringLiteral("Viaje"), 100);
    g.addColumn(IHHora, QStringLiteral("Hora"), 100);
    int max = 0;
    for (const DescargaHorario& d : descargas) {
        grid::Record& r = g.addRecord();
        r.set(IHFecha, d.fecha, d.fecha.toString(kFechaTexto));
        // Series_Horarios finds its records by this exact text, so the wording must be the same in
        // both places.
        r.set(IHViaje, QStringLiteral("Viaje %1").arg(d.orden));
        r.set(IHHora, d.hora);
        max = std::max(max, d.orden);
    }
    g.populate();
    return max;
}

bool esTotal(const grid::GridModel& g, int record)
{
    const grid::Cell* c = g.record(record)->cellAt(IHFecha);
    return c && c->text().startsWith(kTotal);
}

bool Totales_Horarios(grid::GridModel& g)
{
    // Old totals go first, so that repeated calls neither pile them up nor count them as
    // discharges. Walking backwards keeps the indexes still to be visited valid after a removal.
    for (int i = g.recordCount() - 1; i >= 0; --i)
        if (esTotal(g, i))
            g.removeRecordAt(i);
    const auto& grupos = g.groupOrder();
    const bool porFecha = std::any_of(grupos.begin(), grupos.end(), [](const auto& o) { return o.item == IHFecha; });
    if (porFecha) {
        // A total record carries its day's value, so it falls into that day's group, last.
        std::vector<std::pair<QDate, int>> dias;
        // Maps a day to its place in dias, which itself keeps the days in the order the records
        // show them.
        QHash<QDate, size_t> pos;
        for (int i = 0; i < g.recordCount(); ++i) {
            const QDate f = g.record(i)->cellAt(IHFecha)->value().toDate();
            auto it = pos.find(f);
            if (it == pos.end()) {
                pos.insert(f, dias.size());
                dias.emplace_back(f, 1);
            } else {
                ++dias[*it].second;
            }
        }
        const QString caption = g.column(IHFecha)->caption();
        for (const auto& [f, n] : dias) {
            grid::Record& t = g.addRecord();
            t.set(IHFecha, f, QStringLiteral("%1 - %2: %3").arg(kTotal, caption, f.toString(kFechaTexto))).setBold();
            // The value is the number of discharges of the day, so three records on one date give
            // a total of 3.
            t.set(IHViaje, n, QString::number(n)).setBold();
            t.set(IHHora, QString());
        }
    }
    g.populate();
    return porFecha;
}

// Orders 1 to 8 give shapes 0 to 7. Orders 9, 10 and 11 reuse 0, 2 and 5, and anything higher
// stays at 7.
int Forma_Marcador(int orden)
{
    switch (orden) {
    case 9:
        return 0;
    case 10:
        return 2;
    case 11:
        return 5;
    default:
        return std::clamp(orden - 1, 0, 7);
    }
}

grid::Color Color_Serie(int orden)
{
    // A fixed palette, so that the printed chart shows the colours of the one on screen.
    static const grid::Color paleta[kMaxSeries] = { grid::Color::hex(0x1F77B4), grid::Color::hex(0xFF7F0E),
        grid::Color::hex(0x2CA02C), grid::Color::hex(0xD62728), grid::Color::hex(0x9467BD), grid::Color::hex(0x8C564B),
        grid::Color::hex(0xE377C2), grid::Color::hex(0x7F7F7F), grid::Color::hex(0xBCBD22), grid::Color::hex(0x17BECF),
        grid::Color::hex(0x000080) };
    // Order 1 takes the first colour; orders outside the palette are held at its nearest end
    // instead of reading past it.
    return paleta[std::clamp(orden - 1, 0, kMaxSeries - 1)];
}

QString Titulo_Horarios(const QString& rodeo, const QDate& desde, const QDate& hasta)
{
    return QStringLiteral("Horarios de Alimentacion - %1 - Desde: %2 Hasta: %3")
        .arg(rodeo, desde.toString(kFechaTexto), hasta.toString(kFechaTexto));
}

GraficoHorarios Series_Horarios(
    const grid::GridModel& g, const QString& rodeo, const QDate& desde, const QDate& hasta, int maxViajes)
{
    GraficoHorarios r;
    r.titulo = Titulo_Horarios(rodeo, desde, hasta);
    // One entry per calendar day, including days without feeding, so that a position in dias
    // equals the days elapsed since desde.
    for (QDate d = desde; d <= hasta; d = d.addDays(1))
        r.dias.push_back(d);
    // Discharges numbered above kMaxSeries stay in the grid but get no series.
    const int series = std::min(maxViajes, kMaxSeries);
    for (int k = 1; k <= series; ++k) {
        SerieHorario s;
        s.orden = k;
        s.nombre = QStringLiteral("Viaje %1").arg(k);
        s.forma = Forma_Marcador(k);
        s.color = Color_Serie(k);
        // A day on which the herd was fed fewer than k times keeps nullopt, which is not the same
        // as a feeding at midnight, 0.0.
        s.valores.assign(r.dias.size(), std::nullopt);
        for (int i = 0; i < g.recordCount(); ++i) {
            if (esTotal(g, i))
                continue;
            const grid::Record* rec = g.record(i);
            if (rec->cellAt(IHViaje)->text() != s.nombre)
                continue;
            const QDate f = rec->cellAt(IHFecha)->value().toDate();
            const qint64 dia = desde.daysTo(f);
            const QTime hora = QTime::fromString(rec->cellAt(IHHora)->text(), QStringLiteral("HH:mm"));
            // Records outside the range or without a readable hour are passed over, which also
            // keeps the index below within valores.
            if (dia < 0 || dia >= qint64(r.dias.size()) || !hora.isValid())
                continue;
            // Hours as a decimal number: 07:30 is 27000000 milliseconds and becomes 7.5.
            s.valores[size_t(dia)] = hora.msecsSinceStartOfDay() / 3600000.0;
        }
        r.series.push_back(std::move(s));
    }
    return r;
}

} // namespace vf::bunks
