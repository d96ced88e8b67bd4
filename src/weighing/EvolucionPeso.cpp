/*
 * Builds the weight evolution sheet from note lines, weighings and, if asked, the batches now in
 * the pens. planillaEvolucion turns each grouped database row into a line, Armado files it under
 * its pen and category in date order, and a second pass over that tree works out the running kilos
 * and the period totals. That pass needs the movements and weighings all placed first, since a
 * line's running figures depend on the lines before it. The totals rows are formatted from the
 * finished sums. The remaining functions fill the filter lists and the print heading.
 */
#include "weighing/EvolucionPeso.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vf::weighing {

namespace {

const QString kEntero = QStringLiteral("#,##0");
const QString kDos = QStringLiteral("#,##0.00");
const QString kTres = QStringLiteral("#,##0.000");

// Movement heads and kilos pass through here before they are summed, so the running kilos add up
// from the whole figures the grid shows.
double entero(double v)
{
    return fmt::roundHalfAway(v, 0);
}

double dos(double v)
{
    return fmt::roundHalfAway(v, 2);
}

// Text and values grow together, so each `?` meets its parameter by position. Every condition
// brings its own leading " and ", so the query it is appended to must already have a where clause,
// such as `where 1 = 1`.
struct Condiciones {
    QString sql;
    QVariantList params;
    void add(const QString& cond, const QVariant& v)
    {
        sql += QStringLiteral(" and ") + cond;
        params << v;
    }
};

// The filters of one source: its pen and date columns differ.
Condiciones condiciones(const FiltroEvolucion& f, const QString& corral, const QString& fecha, const QString& alias)
{
    Condiciones k;
    k.add(fecha + QStringLiteral(" >= ?"), f.desde);
    // The upper bound is the following day, exclusive, so rows of the last day count whatever
    // their time: with `hasta` on 31/03 the test is below 01/04.
    k.add(fecha + QStringLiteral(" < ?"), f.hasta.addDays(1));
    if (f.corral)
        k.add(corral + QStringLiteral(" = ?"), *f.corral);
    // The alias comes with its dot ("d."), or empty for a query on a single table.
    if (f.categoria)
        k.add(alias + QStringLiteral("id_cat = ?"), *f.categoria);
    if (f.sexo)
        k.add(alias + QStringLiteral("sexo = ?"), *f.sexo);
    if (f.raza)
        k.add(alias + QStringLiteral("raza = ?"), *f.raza);
    return k;
}

// Lives for one sheet and remembers the names it has looked up, so each pen or category id costs
// one query however many lines carry it.
class Armado {
public:
    Armado(db::Connection& c)
        : m_c(c)
    { }

    QString nombreCorral(const QString& id)
    {
        // Tested with contains and not by the value, because the null name of a missing pen is
        // itself a remembered answer.
        if (!m_corrales.contains(id)) {
            const db::Recordset rs
                = m_c.query(QStringLiteral("select descripcion from rodeos where id = ? order by VAL(id)"), { id });
            m_corrales.insert(id, rs.isEmpty() ? QString() : rs.at(0, 0).toString());
        }
        return m_corrales.value(id);
    }
    QString nombreCategoria(qint64 id)
    {
        if (!m_categorias.contains(id)) {
            const db::Recordset rs
                = m_c.query(QStringLiteral("select categoria from categorias_hacienda where id_cat = ?"), { id });
            // Unknown ids share this name, and colocar matches categories by name, so their lines
            // meet in one row of the pen.
            m_categorias.insert(id, rs.isEmpty() ? QStringLiteral("Sin Especificar") : rs.at(0, 0).toString());
        }
        return m_categorias.value(id);
    }

    // Placement: the pen row by name, the category row by name, the line in stable date order.
    void colocar(std::vector<CorralEvo>& corrales, const QString& idCorral, qint64 idCat, const LineaEvo& l)
    {
        QString nombre = nombreCorral(idCorral);
        // A null name is how nombreCorral reports a pen without a row. Such pens are all gathered
        // under the one "Corral Eliminado" row, and `ids` keeps track of which they were.
        const bool eliminado = nombre.isNull();
        if (eliminado)
            nombre = QString::fromLatin1(kCorralEliminado);
        CorralEvo* corral = nullptr;
        for (CorralEvo& x : corrales)
            if (x.nombre == nombre) {
                corral = &x;
                break;
            }
        // The pointer is taken from emplace_back itself, since growing the vector can move its
        // rows and leave older pointers dangling.
        if (!corral)
            corral = &corrales.emplace_back(CorralEvo { nombre, eliminado, {}, {} });
        if (std::find(corral->ids.begin(), corral->ids.end(), idCorral) == corral->ids.end())
            corral->ids.push_back(idCorral);
        const QString cat = nombreCategoria(idCat);
        CategoriaEvo* categoria = nullptr;
        for (CategoriaEvo& x : corral->categorias)
            if (x.nombre == cat) {
                categoria = &x;
                break;
            }
        if (!categoria)
            categoria = &corral->categorias.emplace_back(CategoriaEvo { cat, idCat, {} });
        // Walks back from the end past later dates only, so a line goes after those of its own
        // day. With lines on days 1, 5 and 5, a new one for day 3 lands second and a new one for
        // day 5 lands last. As movements are placed before weighings, a weighing follows the
        // movements of its day.
        auto& lineas = categoria->lineas;
        auto pos = lineas.end();
        while (pos != lineas.begin() && std::prev(pos)->fecha > l.fecha)
            --pos;
        lineas.insert(pos, l);
    }

private:
    db::Connection& m_c;
    QHash<QString, QString> m_corrales;
    QHash<qint64, QString> m_categorias;
};

// The order of the tests decides notes with several flags: an entry wins over an exit, and a pen
// change over a death.
TipoLineaEvo tipoMovimiento(bool ingreso, bool egreso, bool muerte, bool cambCor)
{
    if (ingreso && cambCor)
        return TipoLineaEvo::IngresoCambio;
    if (ingreso)
        return TipoLineaEvo::Ingreso;
    if (egreso && cambCor)
        return TipoLineaEvo::EgresoCambio;
    if (egreso && muerte)
        return TipoLineaEvo::Muerte;
    // A note with neither flag is read as an exit: it took cattle out of some pen.
    return TipoLineaEvo::Venta;
}

// Takes at most eight cells, as the index is not checked. Cells not given stay empty, which the
// shorter totals rows rely on.
std::array<QString, 8> fila(std::initializer_list<QString> celdas)
{
    std::array<QString, 8> out;
    int i = 0;
    for (const QString& s : celdas)
        out[size_t(i++)] = s;
    return out;
}

// A base of zero or less gives 0 instead of a division; 250 kilos on a base of 1000 give 25 to
// three decimals.
QString porcentaje(double kg, double base)
{
    return fmt::Format(base > 0 ? kg * 100 / base : 0.0, kTres) + QStringLiteral(" %");
}

// The mean is total kilos over heads, so it is weighted by heads, and 0 when there are none: 10
// heads with 2300 kilos show 230.
FilaTotalEvo filaTotal(const QString& titulo, double cab, double kg, double base, FilaTotalEvo::Estilo e)
{
    return { e,
        fila({ titulo, fmt::Format(cab, kEntero), fmt::Format(kg, kEntero),
            fmt::Format(cab != 0 ? kg / cab : 0.0, kDos), porcentaje(kg, base) }) };
}

} // namespace

QString etiquetaLinea(TipoLineaEvo t)
{
    switch (t) {
    case TipoLineaEvo::IngresoCambio:
        return QStringLiteral("Ing. Cambio CR");
    case TipoLineaEvo::Ingreso:
        return QStringLiteral("Ingreso");
    case TipoLineaEvo::EgresoCambio:
        return QStringLiteral("Eg. Cambio CR");
    case TipoLineaEvo::Muerte:
        return QStringLiteral("Muerte");
    case TipoLineaEvo::Venta:
        return QStringLiteral("Venta");
    case TipoLineaEvo::Pesada:
        return QStringLiteral("Pesada");
    case TipoLineaEvo::Estimado:
        return QStringLiteral("Peso Estimado");
    case TipoLineaEvo::SinPeso:
        return QStringLiteral("Actualmente sin Peso");
    }
    // Reached only by a value outside the enumeration, as the switch names every kind.
    return {};
}

std::array<QString, 8> LineaEvo::celdas() const
{
    const QString fechaTexto = fecha.toString(QStringLiteral("dd/MM/yyyy"));
    // Without a weight the six figures are dashes, so the zeros left in the line are not read as
    // real kilos.
    if (tipo == TipoLineaEvo::SinPeso) {
        const QString r = QStringLiteral("----");
        return fila({ etiquetaLinea(tipo), fechaTexto, r, r, r, r, r, r });
    }
    return fila({ etiquetaLinea(tipo), fechaTexto, fmt::Format(kgCab, kDos), fmt::Format(cabezas, kEntero),
        fmt::Format(total, kEntero), fmt::Format(engorde, kDos), fmt::Format(pesoTotal, kEntero),
        fmt::Format(acumulado, kEntero) });
}

PlanillaEvolucion planillaEvolucion(db::Connection& c, const FiltroEvolucion& f, const QDate& hoy)
{
    PlanillaEvolucion out;
    Armado armado(c);

    const Condiciones mov
        = condiciones(f, QStringLiteral("d.id_cor"), QStringLiteral("r.fec_ing"), QStringLiteral("d."));
    // The note flags are part of the grouping, so an entry and a sale of the same day, pen and
    // category stay separate lines. The kilos per head are a plain average over the note lines,
    // not weighted by heads, so they need not equal total over heads.
    const db::Recordset movimientos = c.query(
        QStringLiteral("select d.id_cor, r.fec_Ing, d.id_cat, avg(d.kg_cab), sum(d.cabezas), sum(d.kg_tot), "
                       "avg(d.engorde_d), r.ingreso, r.egreso, r.muerte, r.camb_cor from remitos_carne r inner join "
                       "detalle_rem_carne d on r.id = d.id_mov where 1 = 1")
            + mov.sql
            + QStringLiteral(" group by d.id_cor, r.fec_Ing, d.id_cat, r.ingreso, r.egreso, r.muerte, r.camb_cor "
                             "order by r.fec_ing"),
        mov.params);
    for (const db::Row& r : movimientos.rows()) {
        LineaEvo l;
        l.tipo = tipoMovimiento(r[7].toBool(), r[8].toBool(), r[9].toBool(), r[10].toBool());
        l.fecha = r[1].toDate();
        l.kgCab = dos(r[3].toDouble());
        l.cabezas = entero(r[4].toDouble());
        l.total = entero(r[5].toDouble());
        l.engorde = r[6].toDouble();
        armado.colocar(out.corrales, r[0].toString(), r[2].toInt(), l);
    }

    // The weighings hold pen and date under other column names and need no alias.
    const Condiciones pes = condiciones(f, QStringLiteral("id_corr"), QStringLiteral("fecha"), QString());
    const db::Recordset pesadas = c.query(
        QStringLiteral("select id_corr, fecha, id_cat, avg(kg_cab), sum(cabezas), sum(kg_tot), avg(engorde_real) "
                       "from pesadas where id > 0")
            + pes.sql + QStringLiteral(" group by id_corr, fecha, id_cat order by fecha"),
        pes.params);
    for (const db::Row& r : pesadas.rows()) {
        LineaEvo l;
        l.tipo = TipoLineaEvo::Pesada;
        l.fecha = r[1].toDate();
        l.kgCab = dos(r[3].toDouble());
        l.cabezas = entero(r[4].toDouble());
        // The total comes from the unrounded average times the heads: 10 heads at 230.5 give 2305.
        l.total = entero(r[3].toDouble() * r[4].toDouble());
        l.engorde = r[6].toDouble();
        armado.colocar(out.corrales, r[0].toString(), r[2].toInt(), l);
    }

    TotalesEvo& t = out.totales;
    // Declared outside both loops, so it runs on through all pens and categories, while `cab` and
    // `kg` start again at 0 for each category.
    double acumulado = 0;
    for (CorralEvo& corral : out.corrales) {
        for (CategoriaEvo& cat : corral.categorias) {
            double cab = 0, kg = 0;
            for (LineaEvo& l : cat.lineas) {
                switch (l.tipo) {
                case TipoLineaEvo::Ingreso:
                case TipoLineaEvo::IngresoCambio:
                    kg += l.total;
                    cab += l.cabezas;
                    acumulado += l.total;
                    // An entry by pen change raises the running kilos but is left out of the
                    // period's entries, as those cattle did not come from outside.
                    if (l.tipo == TipoLineaEvo::Ingreso) {
                        t.ingresoCab += l.cabezas;
                        t.ingresoKg += l.total;
                    }
                    break;
                case TipoLineaEvo::Muerte:
                case TipoLineaEvo::EgresoCambio:
                case TipoLineaEvo::Venta:
                    kg -= l.total;
                    cab -= l.cabezas;
                    acumulado -= l.total;
                    if (l.tipo == TipoLineaEvo::Muerte) {
                        t.muerteCab += l.cabezas;
                        t.muerteKg += l.total;
                    } else if (l.tipo == TipoLineaEvo::Venta) {
                        t.ventaCab += l.cabezas;
                        t.ventaKg += l.total;
                    } else {
                        // Exits by pen change are summed apart from sales and deaths, because they
                        // only count against the stock when a single pen is listed.
                        t.cambioCab += l.cabezas;
                        t.cambioKg += l.total;
                    }
                    break;
                case TipoLineaEvo::Pesada: {
                    // With no heads from earlier movements in the period, the weighing's own count
                    // is the starting point.
                    if (cab == 0)
                        cab = l.cabezas;
                    // A weighing sets the category's kilos to its weight per head times the heads
                    // on hand, and the difference is the gain. After an entry of 10 heads with
                    // 2000 kilos, a weighing at 230 gives 2300, so 300 are produced. The gain is
                    // negative if the cattle lost weight.
                    const double ganancia = l.kgCab * cab - kg;
                    kg += ganancia;
                    acumulado += ganancia;
                    t.producidos += ganancia;
                    break;
                }
                // The estimate kinds never get here, since those lines are appended after this
                // loop.
                default:
                    break;
                }
                l.pesoTotal = kg;
                l.acumulado = acumulado;
            }
            if (!f.estimado)
                continue;
            Condiciones e;
            e.add(QStringLiteral("d.id_cat = ?"), cat.id);
            // By the row's pen ids: another pen of the same name keeps its own batches.
            QStringList marcas;
            // The list is never empty, because colocar records an id whenever it places a line.
            // The ids go into the parameters right after the category and before sex and breed,
            // the same order as their marks in the text.
            for (const QString& id : corral.ids) {
                marcas << QStringLiteral("?");
                e.params << id;
            }
            e.sql += QStringLiteral(" and r.id in (%1)").arg(marcas.join(QStringLiteral(", ")));
            if (f.sexo)
                e.add(QStringLiteral("d.sexo = ?"), *f.sexo);
            if (f.raza)
                e.add(QStringLiteral("d.raza = ?"), *f.raza);
            const db::Recordset est = c.query(
                QStringLiteral("select r.id, d.id_cat, avg(d.kg_cab), sum(d.cabezas), sum(d.kg_tot), "
                               "avg(d.engorde_d) from rodeos r inner join detalle_rodeos d on r.id = d.id_hac "
                               "where 1 = 1")
                    + e.sql + QStringLiteral(" group by r.id, d.id_cat order by VAL(r.id)"),
                e.params);
            LineaEvo l;
            l.fecha = hoy;
            // No batch of the category stands in the pen now, so the line carries only today's
            // date and the running sums stay as they were.
            if (est.isEmpty()) {
                l.tipo = TipoLineaEvo::SinPeso;
            } else {
                l.tipo = TipoLineaEvo::Estimado;
                const double kgCab = est.at(0, 2).toDouble();
                const double cabezas = est.at(0, 3).toDouble();
                l.kgCab = dos(kgCab);
                l.cabezas = cabezas;
                l.total = entero(kgCab * cabezas);
                l.engorde = est.at(0, 5).toDouble();
                // The same reckoning as for a weighing, from unrounded figures: 2300 running kilos
                // and 10 heads at 245 make 2450, so 150 more are produced.
                const double ganancia = cabezas * kgCab - kg;
                kg += ganancia;
                acumulado += ganancia;
                t.producidos += ganancia;
                l.pesoTotal = kg;
                l.acumulado = acumulado;
            }
            // Appended last and not placed by date, so the estimate closes the category.
            cat.lineas.push_back(l);
        }
    }
    t.acumulado = acumulado;

    const bool unCorral = f.corral.has_value();
    // For all pens, moves between them leave the stock as it was, so only sales and deaths are
    // taken off. For one pen, the heads moved out are gone from it too.
    t.existenciaCab = t.ingresoCab - (t.ventaCab + t.muerteCab);
    t.existenciaKg = (t.ingresoKg + t.producidos) - (t.muerteKg + t.ventaKg);
    if (unCorral) {
        t.existenciaCab -= t.cambioCab;
        t.existenciaKg -= t.cambioKg;
    }
    // The days are the difference of the two dates: 01/03 to 31/03 is 30. With 100 heads left and
    // 3000 kilos produced, the daily gain is 1 kilo per head. It uses the stock after the pen
    // change correction, and is 0 for a single-day period or when no heads remain.
    const qint64 dias = f.desde.daysTo(f.hasta);
    t.gananciaDiaria = dias > 0 && t.existenciaCab > 0 ? t.producidos / t.existenciaCab / double(dias) : 0.0;

    using E = FilaTotalEvo::Estilo;
    auto& ft = out.filasTotales;
    ft.push_back({ E::Vacia, {} });
    ft.push_back({ E::Encabezado,
        fila({ QStringLiteral("Totales del Periodo:"), QStringLiteral("Cabezas"), QStringLiteral("Peso"),
            QStringLiteral("Promedio"), QStringLiteral("Porcentaje") }) });
    // The percentages all take the final accumulated kilos as their base.
    ft.push_back(filaTotal(QStringLiteral("Ingreso:"), t.ingresoCab, t.ingresoKg, acumulado, E::Normal));
    if (unCorral)
        ft.push_back(filaTotal(QStringLiteral("Cambio Corral:"), t.cambioCab, t.cambioKg, acumulado, E::Normal));
    const QString r = QStringLiteral("----");
    ft.push_back(
        { E::Normal, fila({ QStringLiteral("Kg. Producidos:"), r, fmt::Format(t.producidos, kEntero), r, r }) });
    ft.push_back(filaTotal(QStringLiteral("Mortandad:"), t.muerteCab, t.muerteKg, acumulado, E::Normal));
    ft.push_back(filaTotal(QStringLiteral("Ventas:"), t.ventaCab, t.ventaKg, acumulado, E::Normal));
    ft.push_back(
        filaTotal(QStringLiteral("Existencia Final:"), t.existenciaCab, t.existenciaKg, acumulado, E::Existencia));
    ft.push_back({ E::Normal, fila({ QStringLiteral("Ganancia Diaria:"), r, fmt::Format(t.gananciaDiaria, kTres) }) });
    return out;
}

// VAL orders the text ids as numbers, so pen "10" comes after pen "9". The name is shown and the
// id is the key for the filter.
std::vector<OpcionEvo> corralesEvo(db::Connection& c)
{
    std::vector<OpcionEvo> out;
    for (const db::Row& r : c.query(QStringLiteral("select id, descripcion from rodeos order by VAL(id)")).rows())
        out.push_back({ r[1].toString(), r[0].toString() });
    return out;
}

// A breed has no id: its text is itself the value the filter compares.
std::vector<OpcionEvo> razasEvo(db::Connection& c)
{
    std::vector<OpcionEvo> out;
    for (const db::Row& r : c.query(QStringLiteral("select distinct raza from detalle_rem_carne order by raza")).rows())
        out.push_back({ r[0].toString(), {} });
    return out;
}

// Only categories found on some note line are offered; the numeric id is handed over as text.
std::vector<OpcionEvo> categoriasEvo(db::Connection& c)
{
    std::vector<OpcionEvo> out;
    for (const db::Row& r : c.query(QStringLiteral("select distinct c.id_cat, c.categoria from categorias_hacienda c "
                                                   "where c.id_cat in (select id_cat from detalle_rem_carne) "
                                                   "order by c.categoria"))
                                .rows())
        out.push_back({ r[1].toString(), r[0].toString() });
    return out;
}

// The names are printed as received, so the caller supplies the text for a filter that is not set.
// The last line has no break after it.
QString encabezadoEvolucion(const QDate& desde, const QDate& hasta, const QString& corral, const QString& categoria,
    const QString& sexo, const QString& raza)
{
    const QString f = QStringLiteral("dd/MM/yyyy");
    return QStringList { QStringLiteral("Planilla de Evolucion de Peso"),
        QStringLiteral("Desde ") + desde.toString(f) + QStringLiteral(" al ") + hasta.toString(f),
        QStringLiteral("Corral: ") + corral, QStringLiteral("Categoria: ") + categoria, QStringLiteral("Sexo: ") + sexo,
        QStringLiteral("Raza: ") + raza }
        .join(QStringLiteral("\r\n"));
}

} // namespace vf::weighing
