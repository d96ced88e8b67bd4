/*
 * Loads the trip view: one grid record per trip, with a heading and its load and discharge lines
 * as child records. Three queries feed it: the trips, then all load lines and all discharge lines
 * of the period, both indexed by trip id so that no query runs per trip. Each line is graded as it
 * is added, and its points and kilos build up the trip's own cells, its band and the footer
 * totals. Cargar_Vista runs the whole load and turns an exception or a stop into the outcome.
 */
#include "audit/CargarViajes.h"

#include "audit/BuscarOperario.h"
#include "audit/BuscarRigurosidad.h"
#include "audit/Celdas.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"
#include "core/score/CalcularPuntaje.h"

#include <QHash>

#include <cmath>

namespace vf::audit {

using grid::Color;
using grid::Record;

namespace {

const QString kEntero = QStringLiteral("#,##0");
const QString kDecimal = QStringLiteral("#,##0.00");
constexpr Color kGris = Color::rgb(192, 192, 192);
constexpr Color kVerde = Color::rgb(192, 255, 192);
constexpr Color kAmarillo = Color::rgb(255, 255, 128);

// Kilos as read: whole ones with thousands, fractions with two decimals.
void kilos(Record& r, int item, const db::Value& v)
{
    // An empty value clears the cell instead of showing 0. Otherwise 1250 takes the whole pattern
    // and 12.5 the one with two decimals, while the cell keeps the unrounded number as its value.
    if (v.isNull()) {
        r.set(item, QVariant());
        return;
    }
    const double k = v.toDouble();
    r.set(item, k, fmt::Format(k, k == std::floor(k) ? kEntero : kDecimal));
}

// Differences go through here before their percentage is taken, so the two cells agree: 10.4 kilos
// over a base of 200 becomes 10 and then 5 %, not 5.2 %.
double entero(double v)
{
    return fmt::roundHalfAway(v, 0);
}

// Takes a difference already rounded by the caller and formats it without changing the stored
// value.
void diferencia(Record& r, double dif, double pct)
{
    r.set(VDiferencia, dif, fmt::Format(dif, kEntero));
    r.set(VDiferenciaPorc, pct, fmt::Format(pct, kDecimal));
}

// The lines of every trip of the period, in table order, by trip.
QHash<qint64, std::vector<db::Row>> lineas(db::Connection& c, const QString& sql, const QVariantList& params)
{
    // The key is the first selected column, so a query passed here must select the trip id first.
    // Rows are appended as read, which keeps the query's order within each trip.
    QHash<qint64, std::vector<db::Row>> out;
    const db::Recordset rs = c.query(sql, params);
    for (const db::Row& r : rs.rows())
        out[r[0].toInt()].push_back(r);
    return out;
}

} // namespace

// The comparison is exact, case included. A state not listed falls through to 9, the same icon as
// a load's "L", for discharges too.
int Icono_Estado(const QString& estado, bool descarga)
{
    if (estado == QLatin1String("M"))
        return 10;
    if (estado == QLatin1String("S"))
        return 11;
    if (estado == QLatin1String("L"))
        return descarga ? 13 : 9;
    if (estado == QLatin1String("I"))
        return 12;
    if (estado == QLatin1String("X"))
        return 14;
    if (estado == QLatin1String("modif"))
        return 2;
    return 9;
}

int Icono_Gps(const QString& gps)
{
    return gps.isEmpty() || gps == QLatin1String(",") ? iconos::kGpsSinPosicion : iconos::kGpsConPosicion;
}

// A difference of -50 on a base of 1000 gives -5. A base of 0 or less never divides and returns
// sinBase, which lets line rows show 100 and the footer 0.
double porcentaje(double diferencia, double base, double sinBase)
{
    return base > 0 ? diferencia / base * 100.0 : sinBase;
}

void Columnas_Viajes(grid::GridModel& g)
{
    // The old columns go first, so loading the view again does not add them a second time.
    g.removeAllColumns();
    struct Def {
        const char* caption;
        int width;
        bool right;
        bool resizable;
    };
    // The entries must follow the order of ColViaje, because the index becomes the column's item.
    // An entry left out would not fail to compile: the last ones would be zeroed, with a null
    // caption.
    static const Def defs[VColumnas] = {
        { "Id Viaje", 70, false, true }, // wide enough for the tree, the band icon and the id
        { "Fecha", 40, false, true },
        { "Escenario", 60, false, true },
        { "Turno", 60, false, true },
        { "Receta", 100, false, true },
        { "Kg Prescriptos", 40, true, true },
        { "Kg Carga", 40, true, true },
        { "Kg Descarga", 40, true, true },
        { "Diferencia", 40, true, true },
        { "Diferencia %", 40, true, true },
        { "GPS", 20, true, false },
        { "id_mod", 0, false, true },
        { "Estado", 20, false, false },
        { "Puntos", 30, true, false },
        { "Mixer", 40, false, true },
    };
    for (int i = 0; i < VColumnas; ++i) {
        const Def& d = defs[i];
        grid::Column& col = g.addColumn(i, QString::fromUtf8(d.caption), d.width, d.resizable);
        col.setAlignment(d.right ? Qt::AlignRight : Qt::AlignLeft);
        col.setEditable(false);
    }
    g.column(VIdMod)->setVisible(false);
    // Only the display position changes. Cells are still written and read as VPuntos, whatever
    // place the column is shown in.
    g.moveColumn(g.column(VPuntos), g.column(VDiferenciaPorc)->position() + 1);
    g.setTreeColumn(VIdViaje);
}

void Pie_Viajes(grid::GridModel& g, const TotalesViajes& t)
{
    // The rounding is done on the totals, not by adding up the rounded rows. Two trips with a
    // difference of 0.4 each show 0, while the footer shows 1 for their 0.8.
    const double dif = entero(t.descarga - t.carga);
    g.setFooterText(VKgPrescriptos, fmt::Format(t.prescriptos, kEntero));
    g.setFooterText(VKgCarga, fmt::Format(t.carga, kEntero));
    g.setFooterText(VKgDescarga, fmt::Format(t.descarga, kEntero));
    g.setFooterText(VDiferencia, fmt::Format(dif, kEntero));
    g.setFooterText(VDiferenciaPorc, fmt::Format(porcentaje(dif, t.carga, 0), kDecimal));
    g.setFooterVisible(true);
}

CargaVista Cargar_Viajes(db::Connection& c, grid::GridModel& g, const FiltrosAuditoria& f, const vf::Progress& progress)
{
    CargaVista out;
    // The lambda returns false only when the progress asks to stop. Since it captures out by
    // reference, the totals and the trip count gathered so far are returned in that case too.
    out.outcome = Cargar_Vista(g, &Columnas_Viajes, [&] {
        const Condiciones periodo = periodoYReceta(f);
        QString sql = QStringLiteral(
            "select v.id, v.Fecha, v.id_prg, v.id_pres, v.des_receta, v.Kg_Tot_Sug, v.Kg_Tot_Real, v.turno, "
            "v.Kg_Tot_Pres, (select max(p.turno) from Prescripcion_Viajes p where p.id_prescripcion = v.id_pres "
            "and p.id_viaje = v.id_prg), (select max(p.escenario) from Prescripcion_Viajes p where "
            "p.id_prescripcion = v.id_pres and p.id_viaje = v.id_prg), v.Mixer from lectura_viajes v");
        QVariantList viajeParams;
        if (f.hayRodeo()) {
            // A trip that discharged twice into the pen is listed twice.
            sql += QStringLiteral(" inner join lectura_descarga d on d.id_viaje = v.id and d.id_rodeo = ?");
            // The pen's placeholder sits in the join, ahead of the where clause, so its value must
            // come before the period's parameters.
            viajeParams << f.rodeo.toLongLong();
        }
        viajeParams += periodo.params;
        const db::Recordset viajes
            = c.query(sql + periodo.donde + QStringLiteral(" order by v.Fecha, v.id"), viajeParams);

        // The operator narrows the lines and not the trips, as the condition uses the alias l that
        // only the line queries have. Trips left without lines by it are removed at the end of the
        // loop. The pen is not applied here, so a trip found by pen still shows its lines for
        // other pens.
        Condiciones linea = periodo;
        if (f.operario != 0)
            linea.y(" and l.Operario = ?", f.operario);
        // Columns 0 to 9 are the same in both line queries because one lambda reads either row.
        // Only from column 10 on do they differ: the ingredient here, the position and the ignore
        // reason for discharges.
        const auto cargas = lineas(c,
            QStringLiteral("select l.id_viaje, l.Descripcion, l.Kg_Prescriptos, l.Kg_Sug, l.Kg_Real, l.Hora, "
                           "l.Operario, l.nom_tablet, l.id_mod, l.estado, l.id_alim from lectura_carga l "
                           "inner join lectura_viajes v on v.id = l.id_viaje")
                + linea.donde + QStringLiteral(" order by l.id_viaje, l.id_mod"),
            linea.params);
        const auto descargas = lineas(c,
            QStringLiteral("select l.id_viaje, l.Descripcion, l.Kg_Prescriptos, l.Kg_Sug, l.Kg_Real, l.Hora, "
                           "l.Operario, l.nom_tablet, l.id_mod, l.estado, l.GPS, l.ignora from lectura_descarga l "
                           "inner join lectura_viajes v on v.id = l.id_viaje")
                + linea.donde + QStringLiteral(" order by l.id_viaje, l.id_mod"),
            linea.params);
        const Rigurosidades rigor(c);
        const Operarios operarios(c, f.desde, f.hasta);
        static const std::vector<db::Row> kNinguna;

        const int total = viajes.rowCount();
        progress(0, total, QStringLiteral("Cargando ... "));
        for (int i = 0; i < total; ++i) {
            const db::Row& v = viajes.row(i);
            // Turn 99 shows "-" for both turn and scenario, and the filters below compare with
            // that "-", not with the prescription's values.
            const bool sinTurno = v[7].toString().trimmed() == QLatin1String("99");
            const QString turno = sinTurno ? QStringLiteral("-") : v[9].toString();
            const QString escenario = sinTurno ? QStringLiteral("-") : v[10].toString();
            // A trip skipped here adds nothing to the footer, unlike one hidden or removed further
            // down. Progress is still reported, so the count reaches the total and the load can be
            // stopped during a long run of skipped trips.
            if ((!f.escenario.isEmpty() && f.escenario != escenario) || (!f.turno.isEmpty() && f.turno != turno)) {
                if (!progress(i + 1, total))
                    return false;
                continue;
            }
            const qint64 id = v[0].toInt();
            const qint64 idPrg = v[2].toInt();
            const qint64 idPres = v[3].toInt();
            Record& viaje = g.addRecord();
            viaje.set(VIdViaje, id);
            viaje.set(VFecha, v[1].toDate());
            viaje.set(VEscenario, escenario);
            viaje.set(VTurno, turno);
            viaje.set(VReceta, v[4].toString());
            // A trip without prescribed kilos keeps the cell empty and leaves the total as it is.
            if (!v[8].isNull()) {
                viaje.set(VKgPrescriptos, v[8].toDouble(), fmt::Format(v[8].toDouble(), kEntero));
                out.totales.prescriptos += v[8].toDouble();
            }

            // The trip's kilos are summed from the lines shown under it, not taken from
            // Kg_Tot_Real. With an operator chosen they are that operator's kilos alone.
            double cargado = 0, descargado = 0;
            PuntajeViaje puntos;
            Record& titulos = viaje.addChild();
            // Child rows reuse the trip's columns for other data, such as the time under "Fecha"
            // or the ignore reason under "Mixer", so this first child gives them their own
            // captions.
            const char* const captions[VColumnas]
                = { "TITULOS", "Hora", "Tablet", "Operario", "Alimento/Corral", "Prescripto", "Sugerido", "Real",
                      "Diferencia", "Diferencia %", "", "", "Registro", "Puntos", "Motivo Ignorado" };
            for (int k = 0; k < VColumnas; ++k)
                titulos.set(k, QString::fromUtf8(captions[k]));
            titulos.setBackground(kGris);

            // Fills the cells that loads and discharges have in common. It also adds the line's
            // points to the trip's, so it must run exactly once per line. Inside the loop its name
            // hides the Condiciones called linea.
            const auto linea = [&](Record& r, const db::Row& l, bool descarga, double puntaje) {
                r.set(VIdViaje, descarga ? kDescarga : kCarga).setIcon(Banda_Puntaje(puntaje, f.limites));
                r.set(VFecha, l[5].toTime(), l[5].toTime().toString(QStringLiteral("HH:mm:ss")));
                r.set(VEscenario, l[7].toString());
                r.set(VTurno, operarios.Buscar_Operario(idPrg, idPres, l[6].toInt()));
                r.set(VReceta, l[1].toString());
                kilos(r, VKgPrescriptos, l[2]);
                kilos(r, VKgCarga, l[3]);
                kilos(r, VKgDescarga, l[4]);
                const double sug = l[3].toDouble();
                const double dif = entero(l[4].toDouble() - sug);
                // With 200 suggested and 210 real the row shows 10 and 5 %. When nothing was
                // suggested the percentage is 100, whatever the difference.
                diferencia(r, dif, porcentaje(dif, sug, 100));
                r.set(VIdMod, l[8].toInt());
                const QString estado = l[9].toString();
                r.set(VEstado, estado).addButton(Icono_Estado(estado, descarga));
                r.set(VPuntos, unDecimal(puntaje), textoPuntaje(puntaje));
                puntos.sumar(puntaje);
            };
            // A trip without loads walks the empty kNinguna. As cargas is const, operator[]
            // returns a copy and inserts nothing, and the range-for keeps that copy alive until
            // the loop ends.
            for (const db::Row& l : cargas.contains(id) ? cargas[id] : kNinguna) {
                Record& r = viaje.addChild();
                // Loads are graded with the rigour of their ingredient, discharges below with the
                // function's default arguments.
                const double p
                    = score::Calcular_Puntaje(l[4].toDouble(), l[3].toDouble(), true, rigor.de(l[10].toInt())).puntaje;
                linea(r, l, false, p);
                r.set(VMixer, QString());
                r.setBackground(kVerde);
                cargado += l[4].toDouble();
            }
            for (const db::Row& l : descargas.contains(id) ? descargas[id] : kNinguna) {
                Record& r = viaje.addChild();
                linea(r, l, true, score::Calcular_Puntaje(l[4].toDouble(), l[3].toDouble()).puntaje);
                const QString gps = l[10].toString();
                r.set(VGps, gps).addButton(Icono_Gps(gps));
                const QString ignora = l[11].toString();
                // The reason can hold the word "null" as text, which is shown as empty.
                r.set(VMixer, ignora == QLatin1String("null") ? QString() : ignora);
                r.setBackground(kAmarillo);
                descargado += l[4].toDouble();
            }

            viaje.set(VKgCarga, cargado, fmt::Format(cargado, kEntero));
            viaje.set(VKgDescarga, descargado, fmt::Format(descargado, kEntero));
            // The percentage is taken from the rounded difference: 2000 loaded and 1950 discharged
            // give -50 and -2.5 %. A trip with nothing loaded shows 0 here, where a line without
            // suggested kilos shows 100.
            const double dif = entero(descargado - cargado);
            diferencia(viaje, dif, cargado != 0 ? dif / cargado * 100.0 : 0.0);
            viaje.set(VPuntos, unDecimal(puntos.promedio()), textoPuntaje(puntos.promedio()));
            viaje.set(VMixer, v[11].toString());
            // Added before the trip may be hidden or removed below, so the footer does not depend
            // on the band filter.
            out.totales.carga += cargado;
            out.totales.descarga += descargado;

            const Banda banda = puntos.banda(f.limites);
            viaje.cell(VIdViaje).setIcon(banda);
            // Only a graded trip of another band is hidden. One without a band stays visible under
            // any band filter, and hidden trips still count in out.viajes.
            if (banda != SinBanda && f.banda != SinBanda && banda != f.banda)
                viaje.setVisible(false);
            // With an operator chosen, a trip whose lines add up to no kilos on either side is
            // taken out, whether it had no lines or only zero ones. The viaje reference must not
            // be used after this.
            if (f.operario != 0 && cargado == 0 && descargado == 0)
                g.removeRecord(&viaje);
            else
                ++out.viajes;
            // Refreshing after each trip lets the rows appear while the load runs. A stop here
            // keeps the trips already added.
            g.populate();
            if (!progress(i + 1, total))
                return false;
        }
        // Reached only when every trip was gone through; a stopped or failed load does not write
        // the footer.
        Pie_Viajes(g, out.totales);
        return true;
    });
    return out;
}

} // namespace vf::audit
