/*
 * Turns the rows of a grid into the labels and series of a line, bar or pie chart. Dibujar_Grafico
 * first fixes the labels, which are days, groups or runs of equal text in the first column, and
 * then fills one series for each requested column. serieAgrupada reads group total records and
 * serieCorridas adds up runs of ordinary ones; both place values through colocar, which only moves
 * forward, so rows must come in label order. A value that finds no label refuses the whole chart.
 */
#include "reports/Grafico.h"

#include "reports/ListarReporte.h"
#include "reports/ReportColumn.h"
#include "reports/TotalesGrupo.h"

#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"

namespace vf::reports {

namespace {

const QString kFormatoDia = QStringLiteral("dd/MM/yyyy");

// Drops the time of day, so that values can be matched against whole days.
std::optional<QDate> comoFecha(const QVariant& v)
{
    bool ok = false;
    const QDateTime d = fmt::CDate(v, &ok);
    if (!ok || !d.isValid())
        return std::nullopt;
    return d.date();
}

// A cell as the chart reads it; a text that is no number draws nothing.
std::optional<double> comoValor(const grid::Record& r, int item)
{
    const Result<std::optional<double>> n = numeroCelda(r, item);
    // A failed reading and an empty cell both come back as no value.
    return n ? n.value() : std::nullopt;
}

Outcome sinGrafico(const QString& porque)
{
    return Outcome::refused(QStringLiteral("No se pudo dibujar el gráfico: %1").arg(porque), MsgIcon::Exclamation);
}

// Fills positions from `i` until `coincide(i)` places the value there; the positions passed
// get 0. False when the list runs out first.
template <typename F> bool colocar(std::vector<std::optional<double>>& valores, size_t& i, double v, F coincide)
{
    // The index survives between calls, so a value whose position has already been passed is never
    // found. With values on days 1 and 4 of a period, days 2 and 3 become 0, and the days after 4
    // stay without a value. On success the value sits at i - 1.
    while (i < valores.size()) {
        if (coincide(i)) {
            valores[i++] = v;
            return true;
        }
        valores[i++] = 0;
    }
    return false;
}

// What both series builders share. The grid and the input are held by reference, and position k in
// etiquetas is position k in each series.
struct Contexto {
    const grid::GridModel& grid;
    const EntradaGrafico& e;
    bool agrupado = false;
    bool modoFecha = false;
    QStringList etiquetas;
};

// The group total records (grouped) or the top-level records (not), in display order.
std::vector<const grid::Record*> filasDelGrafico(const grid::GridModel& grid, bool agrupado)
{
    std::vector<const grid::Record*> v;
    for (const grid::Row* r : grid.allRows()) {
        const grid::Record* rec = r->record();
        // Rows without a record, and records that hang from another, are passed over in both
        // modes.
        if (!rec || rec->parent())
            continue;
        if (agrupado == esTotalGrupal(*rec))
            v.push_back(rec);
    }
    return v;
}

// One value per group total, matched by day in date mode and by the group's text otherwise.
Outcome serieAgrupada(const Contexto& c, int y, std::vector<std::optional<double>>& valores)
{
    size_t i = 0;
    for (const grid::Record* r : filasDelGrafico(c.grid, true)) {
        const QVariant clave = r->value(c.e.columnaAgrupada);
        const std::optional<double> v = comoValor(*r, y);
        if (c.modoFecha) {
            const std::optional<QDate> dia = comoFecha(clave);
            if (!dia)
                continue; // no date: left out
            if (!colocar(valores, i, v.value_or(0), [&](size_t k) { return c.e.desde.addDays(qint64(k)) == *dia; }))
                return sinGrafico(QStringLiteral("el total del %1 queda fuera del período del %2 al %3.")
                                      .arg(dia->toString(kFormatoDia), c.e.desde.toString(kFormatoDia),
                                          c.e.hasta.toString(kFormatoDia)));
        } else {
            const QString texto = r->text(c.e.columnaAgrupada);
            if (!colocar(valores, i, v.value_or(0), [&](size_t k) { return c.etiquetas.at(qsizetype(k)) == texto; }))
                return sinGrafico(QStringLiteral("el total de \"%1\" no sigue el orden de los grupos.").arg(texto));
        }
        // A total without a number is placed as 0 first so that the index moves past its label,
        // and is then cleared so that nothing is drawn there.
        if (!v)
            valores[i - 1].reset();
    }
    return {};
}

// Adds up consecutive records with the same text in the first column, or averages them if the
// column has the average icon. For A, A, B with 2, 3, 4 the values are 5 and 4, or 2.5 and 4 as
// averages. Column y and the first column must exist; the caller checks both.
Outcome serieCorridas(const Contexto& c, int y, std::vector<std::optional<double>>& valores)
{
    const grid::Column* col0 = c.grid.columnByIndex(0);
    const bool promedio = c.grid.column(y)->icon() == kIconoPromedio;
    size_t i = 0;
    QString p;
    double s = 0;
    int m = 0;
    auto colocarCorrida = [&]() -> Outcome {
        // Only cells that held a number are counted, and the test on m avoids dividing by zero in
        // a run that had none.
        if (promedio && m > 0) {
            s /= m;
            m = 0;
        }
        const double v = s;
        // Reset ahead of the date check, whose early return would otherwise carry the sum of a
        // skipped run into the next one.
        s = 0;
        bool ok = true;
        if (c.modoFecha) {
            const std::optional<QDate> dia = comoFecha(p);
            if (!dia)
                return {};
            ok = colocar(valores, i, v, [&](size_t k) { return c.e.desde.addDays(qint64(k)) == *dia; });
        } else
            ok = colocar(valores, i, v, [&](size_t k) { return c.etiquetas.at(qsizetype(k)) == p; });
        if (!ok)
            return sinGrafico(QStringLiteral("\"%1\" queda fuera del período del %2 al %3.")
                                  .arg(p, c.e.desde.toString(kFormatoDia), c.e.hasta.toString(kFormatoDia)));
        return {};
    };
    for (const grid::Record* r : filasDelGrafico(c.grid, false)) {
        const QString t = r->text(col0->item());
        if (t != p && !p.isEmpty())
            if (Outcome o = colocarCorrida(); !o)
                return o;
        p = t;
        if (const std::optional<double> v = comoValor(*r, y)) {
            s += *v;
            ++m;
        }
    }
    // The loop closes a run only when the text changes, so the last one has to be closed here.
    if (!p.isEmpty())
        return colocarCorrida();
    return {};
}

} // namespace

DatosGrafico Dibujar_Grafico(const grid::GridModel& grid, const EntradaGrafico& e)
{
    DatosGrafico d;
    d.titulo = e.titulo;
    // An unknown chart type returns the title alone, with no labels or series.
    if (e.tipo == QLatin1String("Lineas"))
        d.tipo = DatosGrafico::Tipo::Lineas;
    else if (e.tipo == QLatin1String("Barras"))
        d.tipo = DatosGrafico::Tipo::Barras;
    else if (e.tipo == QLatin1String("Torta"))
        d.tipo = DatosGrafico::Tipo::Torta;
    else
        return d;
    const grid::Column* col0 = grid.columnByIndex(0);
    if (!col0)
        return d;
    // With several grouping columns the last one that exists gives the axis title. A pie gets
    // none.
    if (d.tipo != DatosGrafico::Tipo::Torta)
        for (const grid::OrderColumn& g : grid.groupOrder())
            if (const grid::Column* c = grid.column(g.item))
                d.tituloX = c->caption();

    Contexto c { grid, e };
    c.agrupado = e.agrupado != QLatin1String("Sin Agrupar") && grid.isGrouped();
    // Date mode is chosen by name: the grouping or the first column's caption must contain
    // "fecha", in any case.
    c.modoFecha = (c.agrupado ? e.agrupado : col0->caption()).toLower().contains(QLatin1String("fecha"));
    if (c.modoFecha) {
        // Every day of the period gets a label, both ends included and whether or not it has data.
        // An invalid start date gives none.
        for (QDate dia = e.desde; dia.isValid() && dia <= e.hasta; dia = dia.addDays(1))
            c.etiquetas << dia.toString(kFormatoDia);
    } else if (c.agrupado) {
        // The lowest groups, by the value of their first record.
        const std::vector<grid::Row*> filas = grid.allRows();
        // A group row followed directly by a record has no subgroup beneath it. Writing the bound
        // as k + 1 keeps an empty list from wrapping around.
        for (size_t k = 0; k + 1 < filas.size(); ++k)
            if (filas[k]->isGroupRow() && filas[k + 1]->record())
                c.etiquetas << filas[k + 1]->record()->text(e.columnaAgrupada);
    } else {
        QString anterior;
        for (const grid::Record* r : filasDelGrafico(grid, false)) {
            const QString t = r->text(col0->item());
            // Opens a label under the same rule by which serieCorridas closes a run, so a text
            // that returns later gets a second label: A, B, A gives three.
            if (t != anterior && !t.isEmpty())
                c.etiquetas << t;
            anterior = t;
        }
    }
    d.etiquetas = c.etiquetas;

    for (int y : e.columnasY) {
        const grid::Column* col = grid.column(y);
        if (!col)
            continue;
        // Positions start without a value, one for each label.
        SerieGrafico s { col->caption(), y, std::vector<std::optional<double>>(size_t(c.etiquetas.size())) };
        const Outcome o = c.agrupado ? serieAgrupada(c, y, s.valores) : serieCorridas(c, y, s.valores);
        if (!o) {
            // One column that cannot be placed discards the series already built, so the chart is
            // never partial.
            d.series.clear();
            d.outcome = o;
            return d;
        }
        // A pie shows a single series, that of the last existing column. Earlier columns are still
        // computed and can still refuse the chart.
        if (d.tipo == DatosGrafico::Tipo::Torta)
            d.series.clear();
        d.series.push_back(std::move(s));
    }
    return d;
}

std::optional<QDate> diaDelPunto(const QString& tituloX, const QString& etiqueta)
{
    // Needs the whole title to be "fecha", whereas date mode above accepts a caption that merely
    // contains it.
    if (tituloX.toLower() != QLatin1String("fecha"))
        return std::nullopt;
    // The exact label format is tried first, so that day and month are not left to the general
    // conversion.
    const QDate d = QDate::fromString(etiqueta, kFormatoDia);
    if (d.isValid())
        return d;
    return comoFecha(etiqueta);
}

} // namespace vf::reports
