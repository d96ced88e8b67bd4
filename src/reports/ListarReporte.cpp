/*
 * Fills a grid from a report's read-only query, row by row as the database delivers them, then
 * writes the totals footer. With grouping, a row is merged into the last record or opens a new
 * one; without it, a row becomes a record with its sub-query's rows as children. Merging looks
 * only at the last record, so the query must deliver the rows of a group together. Averages and
 * formulas are worked out when a group closes, and the last group needs a closing call of its own.
 * Failures travel as exceptions and become the result's outcome in Listar_Reporte.
 */
#include "reports/ListarReporte.h"

#include "reports/Formula.h"
#include "reports/ReportColumn.h"
#include "reports/TokenFiltro.h"
#include "reports/TotalesGrupo.h"

#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"

#include <QSet>

#include <climits>
#include <cmath>

namespace vf::reports {

namespace {

constexpr int kInterrumpida = 9; // SQLITE_INTERRUPT: the user query's time limit or its cancel
constexpr int kDemasiado = 18; // SQLITE_TOOBIG: the rows' memory or count limit

const QString kMsgDesborde = QStringLiteral(
    "No se puede mostrar el reporte con los parametros seleccionados, consulte la auditoria de viajes");
const QString kMsgConversion = QStringLiteral(
    "No se puede mostrar el reporte con los parametros seleccionados, Si esta combinando informacion desde "
    "Cabezas y Produccion, revise que exista produccion entre las fechas seleccionadas");

// Null and zero-length text count as empty. A text of blanks does not, and goes on to the number
// conversion.
bool vacio(const QVariant& v)
{
    const db::VariantType t = db::variantType(v);
    return t == db::VariantType::Null || (t == db::VariantType::Text && v.toString().isEmpty());
}

bool esNumero(const QVariant& v)
{
    const db::VariantType t = db::variantType(v);
    return t == db::VariantType::Integer || t == db::VariantType::Real || t == db::VariantType::Bool
        || t == db::VariantType::Char;
}

// A failure of the listing's own steps (not of the database), as VB would number it.
struct FalloListado : std::exception {
    explicit FalloListado(errors::ErrorInfo i)
        : info(std::move(i))
    { }
    const char* what() const noexcept override { return "Listar_Reporte"; }
    errors::ErrorInfo info;
};

// Throws FalloListado, not a database error, so Listar_Reporte gives back number 13 as a plain
// failure and errorListado never rewords it.
[[noreturn]] void noEsNumero()
{
    throw FalloListado({ 13, QStringLiteral("No coinciden los tipos") });
}

// Follows the rules of numeroCelda for a field that is not yet in the grid, except that empty
// gives 0 and a text that is no number throws.
double numeroCampo(const db::Value& v)
{
    const QVariant x = v.typedVariant();
    if (vacio(x))
        return 0;
    if (esNumero(x))
        return x.toDouble();
    bool ok = false;
    const double d = fmt::CDbl(x, &ok);
    if (!ok)
        noEsNumero();
    return d;
}

// An empty cell counts as 0 so that it can take part in a sum; a text that is no number stops the
// listing.
double numeroOCero(const grid::Record& r, int item)
{
    Result<std::optional<double>> n = numeroCelda(r, item);
    if (!n)
        noEsNumero();
    return n.value().value_or(0);
}

// The texts of a listing, each held once: the recipe, pen or feed that thousands of rows name
// shares one copy. Past a number of different texts the new ones are held apart.
class Textos {
public:
    QVariant valor(const db::Value& v)
    {
        QVariant x = v.typedVariant();
        if (x.typeId() != QMetaType::QString)
            return x;
        // On a match the set's own string is returned. QString shares its data by reference count,
        // so the copy just read can be freed.
        const QString t = x.toString();
        auto it = m_textos.constFind(t);
        if (it != m_textos.cend())
            return QVariant(*it);
        // The limit keeps a column of unique texts from growing the set without end. Texts already
        // in the set go on being shared.
        if (m_textos.size() < 100000)
            m_textos.insert(t);
        return x;
    }

private:
    QSet<QString> m_textos;
};

// Cells are added in field order, so field i becomes item i. Agrupador::fila relies on this when
// it writes a sum by field index.
void agregarCeldas(grid::Record& r, const db::Row& fila, Textos* textos = nullptr)
{
    r.reserveItems(int(fila.size()));
    for (const db::Value& v : fila)
        r.add(textos ? textos->valor(v) : v.typedVariant());
}

// The grouping rows matched to the result's fields once.
struct Grupo {
    // Points into the vector given to Agrupador, where fin() writes the results. That vector must
    // not be resized or destroyed before then.
    GroupingEntry* entrada = nullptr;
    bool agrupa = false;
    std::vector<int> campos; // fields whose name without markers is Campo
    // The field's value in the row that opened the current group; cambiaGrupo compares new rows
    // with it.
    QVariant valor;
    // Starts at 1 when a group opens and grows by one per matching field of each merged row. With
    // a single matching field it is the number of rows in the group, the divisor of an average.
    int acumulado = 0;
};

class Agrupador {
public:
    Agrupador(grid::GridModel& grid, std::vector<GroupingEntry>& entradas, const std::vector<QString>& campos)
        : m_grid(grid)
    {
        for (GroupingEntry& e : entradas) {
            Grupo g;
            g.entrada = &e;
            g.agrupa = e.operacion == QLatin1String("agrupa");
            for (int i = 0; i < int(campos.size()); ++i)
                if (sinMarcas(campos[size_t(i)]) == e.campo)
                    g.campos.push_back(i);
            m_grupos.push_back(std::move(g));
        }
        // An operation other than the three fixed words is taken as the text of a formula, and
        // goes to each column whose caption equals Campo.
        std::vector<std::pair<int, QString>> formulas;
        for (const GroupingEntry& e : entradas) {
            if (e.operacion == QLatin1String("agrupa") || e.operacion == QLatin1String("Suma")
                || e.operacion == QLatin1String("Promedia"))
                continue;
            for (const grid::Column* c : grid.columns())
                if (c->caption() == e.campo)
                    formulas.push_back({ c->item(), e.operacion });
        }
        m_formulas = prepararFormulas(formulas, [&grid](int i) { return grid.column(i)->caption(); });
    }

    // Rows (A, 10), (A, 5), (B, 2), grouped by the first field and summed on the second: the first
    // opens a record with 10, the second turns it into 15, the third differs, so it closes A and
    // opens B with 2.
    void fila(const db::Row& f)
    {
        grid::Record* actual = m_grid.recordCount() ? m_grid.record(m_grid.recordCount() - 1) : nullptr;
        if (!actual || cambiaGrupo(f)) {
            // The old group is finished before the new one opens, because terminar divides by the
            // acumulado that the loop below resets to 1. The flag is set only by a merge, so a
            // group of one row keeps its cells as the query gave them.
            if (m_terminar)
                terminar(*actual);
            m_terminar = false;
            grid::Record& r = m_grid.addRecord();
            agregarCeldas(r, f);
            for (Grupo& g : m_grupos)
                for (int i : g.campos) {
                    g.valor = f[size_t(i)].typedVariant();
                    g.acumulado = 1;
                }
            return;
        }
        for (Grupo& g : m_grupos) {
            if (g.agrupa)
                continue;
            for (int i : g.campos) {
                // Suma, Promedia and formula fields are all added up here. The cell of an average
                // holds the running sum until terminar divides it.
                m_terminar = true;
                const double a = numeroOCero(*actual, i);
                const double b = numeroCampo(f[size_t(i)]);
                actual->set(i, a + b);
                ++g.acumulado;
            }
        }
    }

    Outcome noValidas() const { return formulasNoValidas(m_formulas); }

    // No later row closes the last group, so it is closed here. Call it once, after the last row:
    // a second call would divide the averages again.
    void fin()
    {
        if (m_terminar && m_grid.recordCount())
            terminar(*m_grid.record(m_grid.recordCount() - 1));
        for (Grupo& g : m_grupos) {
            g.entrada->valor = g.valor.toString();
            g.entrada->acumulado = QString::number(g.acumulado);
        }
    }

private:
    // One differing field is enough to change group. When no "agrupa" entry matches a field,
    // nothing ever differs and all rows merge into the first record.
    bool cambiaGrupo(const db::Row& f) const
    {
        for (const Grupo& g : m_grupos)
            if (g.agrupa)
                for (int i : g.campos)
                    if (f[size_t(i)].typedVariant() != g.valor)
                        return true;
        return false;
    }

    void terminar(grid::Record& r)
    {
        for (const Grupo& g : m_grupos) {
            if (g.entrada->operacion != QLatin1String("Promedia"))
                continue;
            // Several columns may bear the same caption; the one with the lowest index gets the
            // average.
            const grid::Column* col = nullptr;
            for (const grid::Column* c : m_grid.columns())
                if (c->caption() == g.entrada->campo && (!col || c->index() < col->index()))
                    col = c;
            if (!col || g.acumulado <= 1)
                continue;
            const double t = numeroOCero(r, col->item());
            // A sum of 25 over 2 rows gives 12.5, which rounds half to even to 12, while 25.5 over
            // 2 stays 12.75.
            const double prom = t / g.acumulado;
            // A sum written with decimals keeps them; a whole one gives a whole average.
            r.set(col->item(), std::floor(t) != t ? prom : fmt::roundHalfEven(prom, 0));
        }
        // Formulas come after the averages because they read the cells' texts and must find the
        // divided values, not the running sums. A result is stored both as a number and as
        // formatted text.
        const Outcome o = calcularFormulas(
            m_formulas, [&r](int i) { return r.text(i); },
            [&r](int i, double v) { r.set(i, v, fmt::Format(v, kFormatoTotales)); }, fmt::separators().decimal);
        if (!o)
            throw FalloListado(o.error());
    }

    grid::GridModel& m_grid;
    std::vector<Grupo> m_grupos;
    std::vector<ColumnaFormula> m_formulas;
    bool m_terminar = false;
};

bool interrumpida(const db::DbError& e)
{
    return e.number() == kInterrumpida;
}

// Takes any exception, since the general handler of Listar_Reporte asks it about errors that may
// not come from the database.
bool demasiado(const std::exception& e)
{
    const auto* d = dynamic_cast<const db::DbError*>(&e);
    return d && d->number() == kDemasiado;
}

} // namespace

Result<std::optional<double>> numeroCelda(const grid::Record& r, int item)
{
    const QVariant v = r.value(item);
    if (vacio(v))
        return std::optional<double>();
    if (esNumero(v))
        return std::optional<double>(v.toDouble());
    bool ok = false;
    const double d = fmt::CDbl(v, &ok);
    if (!ok)
        return Outcome::failed(errors::ErrorInfo { 13, QStringLiteral("No coinciden los tipos") });
    return std::optional<double>(d);
}

// With field 1 = 7 and field 2 = d'or, "a = columna1 and b = 'columna2'" becomes "a = 7 and b =
// 'd''or'". The search goes over the template only, so a field's text that contains "columna" is
// not replaced in turn.
Result<QString> Sub_Consulta(const QString& sub, const db::Row& fila)
{
    static const QString kToken = QStringLiteral("columna");
    QString out;
    qsizetype p = 0;
    for (;;) {
        const qsizetype q = sub.indexOf(kToken, p, Qt::CaseSensitive);
        if (q < 0) {
            out += sub.mid(p);
            return out;
        }
        out += sub.mid(p, q - p);
        const qsizetype d = q + kToken.size();
        // isDigit also accepts the digits of other scripts; the limit of 127 leaves only 0 to 9.
        if (d >= sub.size() || !sub[d].isDigit() || sub[d].unicode() > 127)
            return Outcome::failed(errors::ErrorInfo { 13,
                QStringLiteral("La subconsulta tiene \"columna\" sin el número de columna: %1").arg(sub.mid(q, 12)) });
        // Exactly one digit is read, so fields 0 to 9 can be named, and "columna12" is field 1
        // followed by a literal 2.
        const int campo = sub[d].digitValue();
        if (size_t(campo) >= fila.size())
            return Outcome::failed(errors::ErrorInfo { 9, QStringLiteral("El subíndice está fuera del intervalo") });
        const QVariant v = fila[size_t(campo)].typedVariant();
        switch (db::variantType(v)) {
        case db::VariantType::Null:
            return Outcome::failed(errors::ErrorInfo { 94, QStringLiteral("Uso no válido de Null") });
        case db::VariantType::Integer:
        case db::VariantType::Real:
        case db::VariantType::Bool:
        case db::VariantType::Char:
            // QString::number writes a point whatever the user's locale, as SQL needs. Fifteen
            // significant digits hide binary noise: 0.1 + 0.2 comes out as 0.3.
            out += QString::number(v.toDouble(), 'g', 15);
            break;
        case db::VariantType::Date:
            out += fechaSql(v.toDate());
            break;
        case db::VariantType::DateTime: {
            const QDateTime t = v.toDateTime();
            out += fechaSql(t.date());
            // Midnight is left out, so a date-time that carries only a day gives the same text as
            // a plain date.
            if (t.time() != QTime(0, 0))
                out += t.time().toString(QStringLiteral(" HH:mm:ss"));
            break;
        }
        default:
            // Only the inner quotes are doubled; the template must bring the quotes around the
            // text.
            out += v.toString().replace(QLatin1Char('\''), QStringLiteral("''"));
            break;
        }
        p = d + 1;
    }
}

// Throws FalloListado when a marked cell holds a text that is no number, so a caller outside
// Listar_Reporte must be ready for an exception.
void Totales_Generales(grid::GridModel& grid, const QDate& desde, const QDate& hasta)
{
    struct Total {
        int item;
        int icon;
        double valor = 0;
        int cantidad = 0;
    };
    std::vector<Total> totales;
    for (const grid::Column* c : grid.columns())
        if (c->icon() == kIconoSuma || c->icon() == kIconoPromedio)
            totales.push_back({ c->item(), c->icon() });
    for (const auto& r : grid.records()) {
        if (esTotalGrupal(*r))
            continue;
        for (Total& t : totales) {
            Result<std::optional<double>> n = numeroCelda(*r, t.item);
            if (!n)
                noEsNumero();
            // Empty cells are not counted, so they do not pull an average down: 10, empty and 20
            // give 15.
            if (n.value()) {
                t.valor += *n.value();
                ++t.cantidad;
            }
        }
    }
    grid.setFooterVisible(true);
    // Written before the totals, so when the first column is itself summed or averaged, its total
    // replaces this caption.
    if (!grid.columns().empty())
        grid.setFooterText(grid.columnByIndex(0)->item(), kTotalGeneral, Qt::AlignLeft);
    // Both ends belong to the period: from day 1 to day 31 there are 31 days.
    const qint64 dias = desde.daysTo(hasta) + 1;
    for (const Total& t : totales) {
        // An averaged column with "-" in its caption is divided by the days of the period, not by
        // its filled cells: 300 over a period of 10 days gives 30 even if only 4 cells had a
        // value. With nothing to divide by, the footer shows zero.
        double v = 0;
        if (t.icon == kIconoSuma)
            v = t.valor;
        else if (t.cantidad > 0)
            v = grid.column(t.item)->caption().contains(QLatin1Char('-')) ? (dias > 0 ? t.valor / double(dias) : 0)
                                                                          : t.valor / t.cantidad;
        grid.setFooterText(t.item, fmt::Format(v, kFormatoTotales), Qt::AlignRight);
    }
}

Outcome errorListado(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const db::DbError*>(&e)) {
        if (interrumpida(*d) || d->number() == kDemasiado)
            return Outcome::refused(d->description(), MsgIcon::Exclamation);
        // Failures inside the database's functions are told apart by their text alone, so these
        // words must match the messages those functions raise.
        if (d->description().contains(QLatin1String("No coinciden los tipos")))
            return Outcome::refused(kMsgConversion, MsgIcon::Exclamation);
        if (d->description().contains(QLatin1String("Desbordamiento")))
            return Outcome::refused(kMsgDesborde, MsgIcon::Exclamation);
    }
    return Outcome::failed(e);
}

ListadoResultado Listar_Reporte(
    db::Connection& c, grid::GridModel& grid, const ListadoReporte& l, const Progress& progress)
{
    ListadoResultado res;
    res.agrupamiento = l.agrupamiento;
    bool detenido = false;
    db::UserQueryLimits limites = l.limites;
    // Once a stop is seen, detenido keeps it: later calls answer yes without asking progress or
    // the caller's own check again.
    limites.cancelled = [&] {
        detenido = detenido || !progress(res.filas, res.total) || (l.limites.cancelled && l.limites.cancelled());
        return detenido;
    };
    // The rows and the sub-queries' rows share one memory limit, counted as they arrive.
    qint64 ocupado = 0;
    limites.sharedBytes = &ocupado;
    // The grid keeps what it had until the query gives its first row (or ends without any).
    bool vaciada = false;
    auto vaciar = [&] {
        if (!vaciada)
            grid.removeAllRecords();
        vaciada = true;
    };
    try {
        if (!progress(0, 0))
            throw db::DbError(kInterrumpida, QStringLiteral("consulta cancelada"));
        // The total the progress counts against; a query the count cannot wrap lists without one.
        try {
            // Held to INT_MAX because total is an int. A failed count leaves it at 0, except an
            // interruption, which ends the listing.
            res.total = int(std::min<qint64>(c.countReadOnly(l.consulta, {}, limites), INT_MAX));
        } catch (const db::DbError& e) {
            if (interrumpida(e))
                throw;
        }
        std::optional<Agrupador> agrupador;
        Textos textos;
        // Rows are placed as they are read, never held whole.
        c.readOnlyRows(l.consulta, {}, limites, [&](const std::vector<db::FieldInfo>& campos, const db::Row& fila) {
            vaciar();
            if (l.hayAgrupamiento) {
                // Made on the first row because the field names arrive with it. A query without
                // rows never makes one, hence the test before fin().
                if (!agrupador) {
                    std::vector<QString> nombres;
                    for (const db::FieldInfo& f : campos)
                        nombres.push_back(f.name);
                    agrupador.emplace(grid, res.agrupamiento, nombres);
                }
                agrupador->fila(fila);
            } else {
                // The sub-query runs before its record is placed, so the grid holds whole records
                // whenever the progress (also asked while the sub-query runs) shows it.
                Result<QString> sub
                    = l.subConsulta.isEmpty() ? Result<QString>(QString()) : Sub_Consulta(l.subConsulta, fila);
                db::Recordset hijos;
                if (sub && !l.subConsulta.isEmpty()) {
                    try {
                        hijos = c.queryReadOnly(sub.value(), {}, limites);
                    } catch (const db::DbError& e) {
                        // An interruption or the memory limit concerns the whole listing, so it
                        // goes on up. Another database error costs only this record its children.
                        if (interrumpida(e) || e.number() == kDemasiado)
                            throw;
                        if (res.subconsultasFallidas++ == 0)
                            res.primerErrorSubconsulta = Outcome::failed(e);
                    }
                }
                grid::Record& r = grid.addRecord();
                agregarCeldas(r, fila, &textos);
                // Thrown only now, after the record is placed, so the row whose sub-query could
                // not be built is the last one in the grid.
                if (!sub)
                    throw FalloListado(sub.outcome().error());
                r.reserveChildren(int(hijos.rowCount()));
                for (const db::Row& h : hijos.rows()) {
                    grid::Record& hijo = r.addChild();
                    agregarCeldas(hijo, h, &textos);
                    hijo.setBackground(grid::Color::hex(kGrisSubconsulta));
                }
            }
            ++res.filas;
            // No populate per row: the caller's progress shows the rows placed so far.
            if (!progress(res.filas, res.total))
                throw db::DbError(kInterrumpida, QStringLiteral("consulta cancelada"));
            return true;
        });
        // Does nothing if a row came; after an empty result it removes the previous listing's
        // records.
        vaciar();
        if (agrupador) {
            agrupador->fin();
            res.formulasNoValidas = agrupador->noValidas();
        }
        grid.populate();
        Totales_Generales(grid, l.desde, l.hasta);
    } catch (const FalloListado& e) {
        // FalloListado derives from std::exception, so this handler must come before the general
        // one to keep its number and text.
        res.outcome = Outcome::failed(e.info);
        grid.populate();
    } catch (const std::exception& e) {
        res.outcome = errorListado(e);
        // Past the memory limit nothing of the result is shown: part of it would pass for all.
        if (demasiado(e)) {
            // Footers are blanked as well, since vaciar removes only records and the totals of an
            // earlier listing could still be there.
            grid.removeAllRecords();
            for (const grid::Column* col : grid.columns())
                grid.setFooterText(col->item(), QString());
            res.filas = 0;
        }
        grid.populate();
    }
    return res;
}

} // namespace vf::reports
