/*
 * Carries out the actions offered on a report grid's columns: marking one, writing its general
 * total, recalculating footers, checking and storing formulas, reading a row's date and reducing
 * the listing to its group totals. General totals are taken from the group total records, so those
 * must be in the grid first. A column's icon is its mark and its tag the formula text;
 * piesRecalculados reads both back to rebuild the footers.
 */
#include "reports/MenuColumna.h"

#include "reports/Formula.h"
#include "reports/ListarReporte.h"
#include "reports/ReportColumn.h"
#include "reports/TotalesGrupo.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"
#include "report_designer/ReportDefinition.h"

namespace vf::reports {

namespace {

constexpr grid::Color kNegro = grid::Color::hex(0x000000);

// Sum and count of a column over the group total records; cells that are no number are left out.
std::pair<double, int> sobreTotales(const grid::GridModel& grid, int columna)
{
    double s = 0;
    int n = 0;
    for (const auto& r : grid.records()) {
        if (!esTotalGrupal(*r))
            continue;
        const Result<std::optional<double>> v = numeroCelda(*r, columna);
        if (!v)
            continue;
        // An empty group total adds 0 but is counted: 10, empty and 20 average 30 / 3 = 10, unlike
        // Totales_Generales, which leaves empty cells out.
        s += v.value().value_or(0);
        ++n;
    }
    return { s, n };
}

// Without group totals to count, an average leaves the footer as it was, while a sum writes zero.
void pieGeneral(grid::GridModel& grid, int columna, const QString& operacion)
{
    const auto [s, n] = sobreTotales(grid, columna);
    if (operacion == kPromedia) {
        if (n > 0)
            grid.setFooterText(columna, fmt::Format(s / n, kFormatoTotales), Qt::AlignRight);
    } else
        grid.setFooterText(columna, fmt::Format(s, kFormatoTotales), Qt::AlignRight);
}

} // namespace

// Column 0 takes no mark. The answer is false for it and for a column the grid does not have, and
// nothing changes then.
bool marcarColumna(grid::GridModel& grid, int columnaActual, int marca)
{
    if (columnaActual == 0)
        return false;
    grid::Column* c = grid.column(columnaActual);
    if (!c)
        return false;
    c->setIcon(marca);
    return true;
}

// Goes by position, so the values come in column order; hidden columns are left out even when
// marked.
std::vector<ChartValue> valoresMarcados(const grid::GridModel& grid)
{
    std::vector<ChartValue> v;
    for (int i = 0; i < grid.columnCount(); ++i) {
        const grid::Column* c = grid.columnByIndex(i);
        const int icon = c->icon();
        if (c->isVisible() && (icon == kIconoSuma || icon == kIconoPromedio || icon == kIconoCalculo))
            v.push_back({ c->caption(), c->item() });
    }
    return v;
}

void totalGeneral(grid::GridModel& grid, int columna, const QString& operacion, std::vector<TotalGeneral>& totales)
{
    if (grid.column(columna))
        pieGeneral(grid, columna, operacion);
    // The list is keyed by the column number as text. Choosing again for the same column replaces
    // its operation, and the choice is kept even if the grid lacks the column.
    const QString clave = QString::number(columna);
    for (TotalGeneral& t : totales)
        if (t.columna == clave) {
            t.operacion = operacion;
            return;
        }
    totales.push_back({ clave, operacion });
}

// Formulas go first and the chosen general totals second, so on a calculated column the chosen
// total has the last word.
Outcome piesRecalculados(grid::GridModel& grid, const std::vector<TotalGeneral>& totales, QChar separadorDecimal)
{
    std::vector<std::pair<int, QString>> formulas;
    for (int i = 0; i < grid.columnCount(); ++i) {
        const grid::Column* c = grid.columnByIndex(i);
        if (c->icon() == kIconoCalculo)
            formulas.push_back({ c->item(), c->tag() });
    }
    const std::vector<ColumnaFormula> preparadas
        = prepararFormulas(formulas, [&grid](int i) { return grid.column(i)->caption(); });
    // A formula that did not parse has no result, so its footer is emptied instead of keeping an
    // old figure.
    for (const ColumnaFormula& cf : preparadas)
        if (!cf.formula)
            grid.setFooterText(cf.columna, QString(), Qt::AlignRight);
    const Outcome o = calcularFormulas(
        preparadas,
        [&grid](int i) {
            const grid::Column* c = grid.column(i);
            return c ? c->footerText() : QString();
        },
        [&grid](int i, double v) { grid.setFooterText(i, fmt::Format(v, kFormatoTotales), Qt::AlignRight); },
        separadorDecimal, true);
    // Leaves before the general totals are rewritten; their footers stay as they were.
    if (!o)
        return o;
    for (const TotalGeneral& t : totales) {
        bool ok = false;
        // Entries whose key is no number, or whose column is not in this grid, are passed over.
        const int c = t.columna.toInt(&ok);
        if (ok && grid.column(c))
            pieGeneral(grid, c, t.operacion);
    }
    return {};
}

Outcome verificarFormulas(const std::vector<FormulaColumna>& formulas)
{
    for (const FormulaColumna& f : formulas)
        if (Outcome o = verificarFormula(f.etiqueta, f.formula); !o)
            return o;
    return {};
}

// All formulas are checked before the transaction opens, so a bad one costs no database work. The
// commit is reached only when every formula was stored.
Outcome Validar_Formulas(db::Connection& c, qint64 idReporte, int opcion, const std::vector<FormulaColumna>& formulas)
{
    if (Outcome o = verificarFormulas(formulas); !o)
        return o;
    try {
        db::Transaction t(c);
        for (const FormulaColumna& f : formulas) {
            const Outcome o
                = report_designer::storeTotalsFormula(c, idReporte, { opcion, qint64(f.columna), f.campo, f.formula });
            if (!o)
                return o;
        }
        t.commit();
        return {};
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

// The first column captioned "fecha", in any case, gives the date, and its time part is dropped.
// Without such a column the answer is hoy and row may be null; with one, a row with a record is
// required.
Result<QDate> fechaDeFila(const grid::GridModel& grid, const grid::Row* row, const QDate& hoy)
{
    const grid::Column* fecha = nullptr;
    for (int i = 0; i < grid.columnCount() && !fecha; ++i)
        if (grid.columnByIndex(i)->caption().toLower() == QLatin1String("fecha"))
            fecha = grid.columnByIndex(i);
    if (!fecha)
        return hoy;
    if (!row || !row->record())
        return Outcome::failed(errors::ErrorInfo { 91, QStringLiteral("Variable de objeto no establecida") });
    bool ok = false;
    const QDateTime d = fmt::CDate(row->record()->value(fecha->item()), &ok);
    if (!ok || !d.isValid())
        return Outcome::failed(errors::ErrorInfo { 13, QStringLiteral("No coinciden los tipos") });
    return d.date();
}

void Resumir_Listado(grid::GridModel& grid, const QString& columnaAgrupada)
{
    if (grid.recordCount() == 0)
        return;
    grid.clearGroupOrder();
    // The detail records are removed, not hidden, so showing them again takes a new listing.
    grid.removeRecordsIf([](const grid::Record& r) { return !esTotalGrupal(r); });
    for (int i = 0; i < grid.columnCount(); ++i) {
        grid::Column* c = grid.columnByIndex(i);
        const bool agrupada = c->caption() == columnaAgrupada;
        if (agrupada)
            c->setVisible(true);
        // "Fecha" is matched exactly here, while fechaDeFila ignores case.
        if (agrupada || c->caption() == QLatin1String("Fecha"))
            for (const auto& r : grid.records())
                r->cell(c->item()).setTextColor(kNegro);
    }
    grid.populate();
}

} // namespace vf::reports
