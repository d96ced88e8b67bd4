/*
 * Turns a day's feed consumption into the lines of a stock projection, and those lines into an
 * alarm table and an export. Proyectar_Stock reads the consumption from a prescription or from the
 * last day of readings, adds the components of concentrates, asks for each line's stock and lets
 * proyectarLinea fill in the derived texts and colours. The result stays in a Proyeccion, so
 * Reproyectar can move it to another date without the database. Consumption is rounded to whole
 * kilos before it is projected, so the sums start from the figure shown. Pasada_Alarma_Stock runs
 * the same path with default choices and offers the alarm table to the main window.
 */
#include "stock/ProyeccionStock.h"

#include "stock/ConsultaStock.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/startup/SharedSettings.h"
#include "core/startup/Wiring.h"

#include <cmath>

namespace vf::stock {

namespace {

constexpr grid::Color kRojo = grid::Color::rgb(255, 0, 0);
constexpr grid::Color kNaranja = grid::Color::rgb(255, 128, 0);
constexpr grid::Color kAmarillo = grid::Color::rgb(192, 192, 0);
constexpr grid::Color kVerde = grid::Color::rgb(0, 128, 0);

// proyectarLinea writes these two texts and Icono_Alarma reads them back to choose an icon, so
// both sides must keep using the constants. The leading blank belongs to the suffix: taking it off
// "12 Días" leaves "12".
const QString kSinStock = QStringLiteral("Sin Stock");
const QString kDias = QStringLiteral(" Días");
// The turn of the trips a feed exit writes into its own snapshot (with scenario 0).
const QString kTurnoEgreso = QStringLiteral("Egreso por Alimentacion");

QString kilos(double v)
{
    return fmt::Format(v, QStringLiteral("#,##0"));
}

// A figure as its cell shows it, read back.
double entero(double v)
{
    return fmt::roundHalfAway(v, 0);
}

// " and <column> in (?, ?, ...)" for the checked recipes.
QString filtroRecetas(const QString& column, const QStringList& recetas, QVariantList& p)
{
    // An empty list adds no condition. Otherwise the names are bound values, appended to p in the
    // order of their marks, so the call must come where its place in the SQL matches what p
    // already holds. Two recipes on v.descripcion give " and v.descripcion in (?, ?)". The column
    // is joined in as plain text.
    if (recetas.isEmpty())
        return {};
    QStringList marks;
    for (const QString& r : recetas) {
        marks << QStringLiteral("?");
        p << r;
    }
    return QStringLiteral(" and ") + column + QStringLiteral(" in (") + marks.join(QStringLiteral(", "))
        + QStringLiteral(")");
}

// Compares kilos with one day of consumption: with c at 100, 99 is orange, 100 is yellow and 120
// is green. When c is 0, a stock above zero goes straight to green.
grid::Color colorIncorporado(double x, double c)
{
    if (x <= 0)
        return kRojo;
    if (x < c)
        return kNaranja;
    if (x < 1.2 * c)
        return kAmarillo;
    return kVerde;
}

// Days of stock of kilos x at a daily consumption c (none consumed: as many as there are kilos).
double diasDe(double x, double c)
{
    // With no consumption there is nothing to divide by. An infinite count lies beyond any finite
    // threshold, so colorUmbrales then gives green for a positive stock and red for zero or less.
    if (c > 0)
        return x / c;
    return x > 0 ? HUGE_VAL : -HUGE_VAL;
}

// The tests climb from the lowest threshold and the first match wins, so the thresholds must be in
// ascending order. With sinStock 1, muyBajo 5 and ok 15, 5 days is orange, 6 is yellow and 15 is
// green. The value of bajo plays no part in the colours.
grid::Color colorUmbrales(double dias, const UmbralesAlarma& u)
{
    if (dias <= u.sinStock)
        return kRojo;
    if (dias <= u.muyBajo)
        return kNaranja;
    if (dias < u.ok)
        return kAmarillo;
    return kVerde;
}

// Derives the projected figures, the days and the colours from kgConsumo and kgStock, which must
// be final by then. It changes neither of them, so it can run again for another date. With 300 kg
// a day, 1,000 kg in stock and 2 days it shows 600 consumed, 400 left and "3 Días", from 1000 /
// 300 = 3.33.
void proyectarLinea(LineaProyeccion& l, double diasProyectados, const UmbralesAlarma& u)
{
    const double c = l.kgConsumo;
    const double s = l.kgStock;
    l.stock = kilos(s);
    const double proyectado = entero(c * diasProyectados);
    l.consumoProyectado = kilos(proyectado);
    const double p = s - proyectado;
    l.stockProyectado = kilos(p);
    const double mostrado = entero(s);
    // A feed without consumption gets the same text as one without stock. This also guards the
    // divisions below: once the flag is true, || stops before mostrado / c is worked out with c at
    // 0.
    bool sinStock = mostrado <= 0 || c == 0;
    if (u.predeterminada) {
        l.colorStock = colorUmbrales(diasDe(s, c), u);
        l.colorProyectado = colorUmbrales(diasDe(p, c), u);
        sinStock = sinStock || mostrado / c <= u.sinStock;
    } else {
        l.colorStock = colorIncorporado(s, c);
        l.colorProyectado = colorIncorporado(p, c);
    }
    if (sinStock) {
        l.dias = kSinStock;
        l.colorDias = kRojo;
    } else {
        l.dias = QString::number(qint64(fmt::roundHalfAway(mostrado / c, 0))) + kDias;
        l.colorDias = grid::kBlack;
    }
}

void pies(Proyeccion& p)
{
    // Adds the projected figures by reading their texts back, so the footer agrees with the column
    // as shown. The lines must have been through proyectarLinea first; without lines the total is
    // 0.
    double total = 0;
    for (const LineaProyeccion& l : p.lineas)
        total += fmt::CDbl(l.consumoProyectado);
    p.pieProyectado = fmt::Format(total, QStringLiteral("#,##0 Kg"));
}

// The newest prescription the planner took: a feed exit's own snapshot (every trip of it a feed
// exit) is skipped, or after any feed exit the projection would have nothing.
db::Recordset ultimaPrescripcion(db::Connection& c)
{
    // The highest id counts as the newest. A prescription qualifies when at least one trip is
    // something other than a feed exit, or when it has no trips at all; a null scenario is treated
    // as 0. If none qualifies, max gives null, which equals no id, and the recordset is empty.
    return c.query(
        QStringLiteral("select id, fecha, hora from Prescripcion where id = (select max(p.id) from "
                       "Prescripcion p where exists (select 1 from Prescripcion_Viajes v where "
                       "v.id_prescripcion = p.id and not (v.turno = ? and ifnull(v.id_escenario, 0) = 0)) "
                       "or not exists (select 1 from Prescripcion_Viajes v where v.id_prescripcion = p.id))"),
        { kTurnoEgreso });
}

struct Consumo {
    qint64 id = 0;
    QString nombre;
    double kilos = 0;
};

void componentes(db::Connection& c, qint64 prescripcion, const Consumo& linea, std::vector<LineaDesglose>& desglose)
{
    // Splits a line by the percentages stored with the prescription: 500 kg with a prop of 20
    // gives 100 kg, left unrounded. An id with no rows in prescripcion_detalle_concentrado adds
    // nothing, so the caller can pass each line without testing whether it is a concentrate.
    const db::Recordset rs = c.query(QStringLiteral("select d.id_ali, a.nombre, d.prop from "
                                                    "prescripcion_detalle_concentrado d inner join "
                                                    "prescripcion_alimentos a on a.id_prescripcion = d.id_prescripcion "
                                                    "and a.id_alim = d.id_ali where d.id_prescripcion = ? and "
                                                    "d.id_con = ? order by d.orden"),
        { prescripcion, linea.id });
    for (const db::Row& r : rs.rows())
        desglose.push_back(
            { linea.id, linea.nombre, r.at(0).toInt(), r.at(1).toString(), linea.kilos * r.at(2).toDouble() / 100 });
}

// Both consumption queries must select name, kilos and id in that order; here they are rearranged
// into the field order of Consumo.
std::vector<Consumo> leerConsumos(db::Connection& c, const db::Recordset& rs)
{
    std::vector<Consumo> out;
    for (const db::Row& r : rs.rows())
        out.push_back({ r.at(2).toInt(), r.at(0).toString(), r.at(1).toDouble() });
    return out;
}

} // namespace

UmbralesAlarma UmbralesAlarma::current()
{
    const SharedSettings& s = sharedSettings();
    // The values fill the struct by position, so they must follow the order in which its fields
    // are declared.
    return { s.Alarma_Stock_Predeterminada, s.Dias_Sin_Stock, s.Dias_Stock_Muy_Bajo, s.Dias_Stock_Bajo,
        s.Dias_Stock_Ok };
}

Outcome Verificar_Fecha_Proyeccion(const QDate& fecha, const QDate& hoy)
{
    // Today itself is accepted. Dias_Proyectados has no such check and gives 0 or less for an
    // earlier date.
    if (fecha < hoy)
        return Outcome::refused(QStringLiteral("No puede elegir una fecha de proyección menor a la actual "),
            MsgIcon::Exclamation, QStringLiteral("Seleccion de proyección"));
    return Outcome::ok();
}

double Dias_Proyectados(const QDate& fecha, const QDate& hoy)
{
    // From the 10th to the 12th gives 3, and today alone gives 1.
    return double(hoy.daysTo(fecha)) + 1;
}

Result<Proyeccion> Proyectar_Stock(
    db::Connection& c, const PedidoProyeccion& pedido, const UmbralesAlarma& umbrales, const StockOptions& options)
{
    try {
        // The steps below depend on their order: first the lines, then the components merged into
        // them, then stock and projection, because a line's consumption is final only after the
        // merge. An exception in any step discards the partial result and comes back as a failed
        // outcome.
        Proyeccion p;
        p.umbrales = umbrales;
        p.diasProyectados = Dias_Proyectados(pedido.fecha, pedido.hoy);
        std::vector<Consumo> consumos;
        qint64 prescripcion = 0;
        if (pedido.teorico) {
            const db::Recordset pres = ultimaPrescripcion(c);
            // Having no prescription is a valid result and not an error: no lines, origen left
            // unset and pieConsumo empty.
            if (pres.isEmpty() || pres.at(0, 0).isNull()) {
                pies(p);
                return p;
            }
            prescripcion = pres.at(0, 0).toInt();
            QVariantList params { prescripcion };
            QString sql = QStringLiteral("select d.Alimento, sum(d.kilos), d.id_alimento from "
                                         "Prescripcion_Detalle_alimentos d inner join Prescripcion_Viajes v on "
                                         "v.id_viaje = d.id_viaje and v.id_prescripcion = d.id_prescripcion "
                                         "where d.id_prescripcion = ?");
            // The values must enter params in the order of the question marks: prescription,
            // recipes, scenario.
            sql += filtroRecetas(QStringLiteral("v.descripcion"), pedido.recetas, params);
            if (pedido.escenario != 0) {
                sql += QStringLiteral(" and v.id_escenario = ?");
                params << pedido.escenario;
            }
            sql += QStringLiteral(" group by d.Alimento, d.id_alimento order by d.Alimento");
            consumos = leerConsumos(c, c.query(sql, params));
            p.origen = QStringLiteral("Datos tomados de la ultima prescripcion Nº ")
                + fmt::Format(double(prescripcion), QStringLiteral("#,##0")) + QStringLiteral(" - ")
                + pres.at(0, 1).toDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" ")
                + pres.at(0, 2).toDateTime().time().toString(QStringLiteral("HH:mm:ss"));
            if (!consumos.empty())
                p.tituloConsumo = QStringLiteral("Consumo del Dia ");
        } else {
            const db::Value ultimo = c.scalar(QStringLiteral("select max(Fecha) from lectura_viajes"));
            // The maximum of an empty table is null; this ends as the missing prescription does,
            // with a successful but empty projection.
            if (ultimo.isNull()) {
                pies(p);
                return p;
            }
            const QDate dia = ultimo.toDate();
            // The half-open range from this day to the next takes in the whole day, whatever time
            // Fecha carries.
            QVariantList params { dia, dia.addDays(1) };
            QString sql = QStringLiteral("select l.descripcion, sum(l.kg_real), l.id_alim from Lectura_Carga l "
                                         "inner join Lectura_Viajes v on l.id_viaje = v.id where l.kg_real > 0 and "
                                         "v.Fecha >= ? and v.Fecha < ?");
            sql += filtroRecetas(QStringLiteral("v.des_receta"), pedido.recetas, params);
            sql += QStringLiteral(" group by l.descripcion, l.id_alim order by l.descripcion");
            consumos = leerConsumos(c, c.query(sql, params));
            const QString texto = dia.toString(QStringLiteral("dd/MM/yyyy"));
            p.origen = QStringLiteral("Datos tomados del dia ") + texto;
            if (!consumos.empty())
                p.tituloConsumo = QStringLiteral("Consumo del Dia ") + texto;
        }

        double total = 0;
        for (const Consumo& k : consumos) {
            LineaProyeccion l;
            l.idAlimento = k.id;
            l.alimento = k.nombre;
            // Rounded feed by feed, and the total adds the rounded figures, so the footer matches
            // the column.
            l.kgConsumo = entero(k.kilos);
            l.consumo = kilos(l.kgConsumo);
            total += l.kgConsumo;
            p.lineas.push_back(std::move(l));
            // The split starts from the unrounded kilos in k, not from the rounded line.
            if (pedido.teorico && pedido.incluirConcentrados)
                componentes(c, prescripcion, k, p.desglose);
        }
        // The components count on top of their concentrate's own line.
        for (const LineaDesglose& d : p.desglose) {
            // A component that already has a line is added to it, and one without gets a new line
            // at the end. This waits for the loop above, since the matching line may come later
            // than the concentrate. A line of 120 kg with a component of 30.4 becomes 150, and the
            // total grows by 30.
            auto it = std::find_if(p.lineas.begin(), p.lineas.end(),
                [&](const LineaProyeccion& l) { return l.idAlimento == d.idAlimento; });
            if (it != p.lineas.end()) {
                it->kgConsumo = entero(it->kgConsumo + d.kilos);
                it->consumo = kilos(it->kgConsumo);
            } else {
                LineaProyeccion l;
                l.idAlimento = d.idAlimento;
                l.alimento = d.alimento;
                l.kgConsumo = entero(d.kilos);
                l.consumo = kilos(l.kgConsumo);
                p.lineas.push_back(std::move(l));
            }
            total += entero(d.kilos);
        }
        p.pieConsumo = fmt::Format(total, QStringLiteral("#,##0 Kg"));

        // Each line's stock by its kind: a mix counts its production in the mixer.
        for (LineaProyeccion& l : p.lineas) {
            const TipoAlimento tipo = Consultar_Alimento(c, l.idAlimento);
            l.kgStock = Comprobar_Stock(c, tipo.pedido(l.idAlimento), options).stock;
            proyectarLinea(l, p.diasProyectados, umbrales);
        }
        pies(p);
        return p;
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

void Reproyectar(Proyeccion& p, const QDate& fecha, const QDate& hoy)
{
    // Works on the kilos and thresholds kept in p, so the stock is still the one read by
    // Proyectar_Stock. The consumption footer does not depend on the date and stays as it is.
    p.diasProyectados = Dias_Proyectados(fecha, hoy);
    for (LineaProyeccion& l : p.lineas)
        proyectarLinea(l, p.diasProyectados, p.umbrales);
    pies(p);
}

ListaIds Cargar_Escenarios(db::Connection& c)
{
    ListaIds out;
    for (const db::Row& r :
        c.query(QStringLiteral("select id, descripcion from escenarios order by descripcion")).rows())
        out.emplace_back(r.at(0).toInt(), r.at(1).toString());
    return out;
}

ListaIds Cargar_Recetas(db::Connection& c, bool real)
{
    ListaIds out;
    const QString sql = real
        ? QStringLiteral("select distinct des_receta, id_receta from lectura_viajes order by des_receta")
        : QStringLiteral("select Descripcion, Id_Dieta from dietas order by descripcion");
    // Both queries give the name first and the id second, the reverse of the pair built here.
    // Among the readings, a name stored with two ids appears twice, because distinct covers both
    // columns.
    for (const db::Row& r : c.query(sql).rows())
        out.emplace_back(r.at(1).toInt(), r.at(0).toString());
    return out;
}

int Icono_Alarma(const QString& dias, const UmbralesAlarma& u)
{
    if (dias.contains(kSinStock))
        return 3;
    // The day count is taken back from the shown text, so it is already rounded; a text without a
    // readable whole number counts as 0.
    QString n = dias;
    n.remove(kDias);
    const double d = double(n.trimmed().toInt());
    // The built-in rule has no icon 4: 30 days gives 2 and 31 gives 1.
    if (!u.predeterminada)
        return d <= 30 ? 2 : 1;
    if (d <= u.sinStock)
        return 3;
    if (d <= u.muyBajo)
        return 2;
    // With muyBajo 5, bajo 10 and ok 15, 12 days gives 4 and 15 gives 1. If bajo lies above ok,
    // the icon stays at 4 up to and including bajo.
    if (d <= u.bajo || d < u.ok)
        return 4;
    return 1;
}

AlarmTable Alarma_Stock(const Proyeccion& p, const UmbralesAlarma& umbrales)
{
    AlarmTable t;
    t.columns = { { QStringLiteral("Alimento"), 100, false }, { QStringLiteral("Dias"), 50, true } };
    for (const LineaProyeccion& l : p.lineas)
        t.rows.push_back({ Icono_Alarma(l.dias, umbrales), { l.alimento, l.dias } });
    return t;
}

db::Recordset Planilla_Proyeccion(const Proyeccion& p)
{
    std::vector<QStringList> filas;
    // The texts must keep the order of the column names given below.
    for (const LineaProyeccion& l : p.lineas)
        filas.push_back({ l.alimento, l.consumoProyectado, l.stock, l.stockProyectado, l.dias });
    return db::Recordset::ofTexts(
        { QStringLiteral("Alimento"), QStringLiteral("Consumo_Proyectado"), QStringLiteral("Stock_Actual"),
            QStringLiteral("Stock_Proyectado"), QStringLiteral("Stock_Para") },
        filas);
}

Outcome Pasada_Alarma_Stock(db::Connection& c, const QDate& hoy)
{
    // The projection may reconcile purchase layers, and on this connection such changes would join
    // the transaction that is already open.
    if (c.inTransaction())
        return Outcome::cancelled();
    PedidoProyeccion pedido;
    pedido.fecha = hoy;
    pedido.hoy = hoy;
    try {
        const ListaIds escenarios = Cargar_Escenarios(c);
        // Without scenarios the request keeps 0, which adds no scenario condition.
        if (!escenarios.empty())
            pedido.escenario = escenarios.front().first;
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
    const UmbralesAlarma umbrales = UmbralesAlarma::current();
    const Result<Proyeccion> p = Proyectar_Stock(c, pedido, umbrales, StockOptions::current());
    if (!p)
        return p.outcome();
    // The main window's call may be unset; the pass then still counts as done.
    if (mainWindowCalls().mostrarAlarmaStock)
        mainWindowCalls().mostrarAlarmaStock(Alarma_Stock(p.value(), umbrales));
    // Reached only after a successful projection, so a failed pass leaves the flag as it was.
    sharedSettings().Proyeccion_Cargada = 1;
    return Outcome::ok();
}

} // namespace vf::stock
