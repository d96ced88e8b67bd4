/*
 * Holds the pieces the audit views build on: creating columns, running a load, composing the where
 * clause, and writing kilos, differences and footers. Cargar_Vista sets the order of a load,
 * clearing the records, making the columns and then calling the view's own row function. The cell
 * helpers store the number as the value and take its text from a cache per pattern, while the
 * footers format directly.
 */
#include "audit/Celdas.h"

#include "audit/CargarViajes.h"

#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"

#include <QHash>

#include <cstring>

namespace vf::audit {

namespace {
const QString kEntero = QStringLiteral("#,##0");
const QString kDecimal = QStringLiteral("#,##0.00");

// A month's lines show the same few thousand kilos and percentages over and over: each text is
// formatted once and every cell shares it (a load no longer formats and stores a text per cell).
class Textos {
public:
    explicit Textos(const QString& pattern)
        : m_pattern(pattern)
    { }
    QString operator()(double v)
    {
        // The cached texts depend on the user's separators, so a change in either one empties the
        // cache. The size limit keeps it from growing without end.
        const fmt::Separators s = fmt::separators();
        if (s.decimal != m_sep.decimal || s.thousands != m_sep.thousands || m_texts.size() > 100000) {
            m_texts.clear();
            m_sep = s;
        }
        // The key is the number's bit pattern, so only identical doubles share a text; values that
        // merely look equal when formatted get an entry each.
        quint64 bits = 0;
        std::memcpy(&bits, &v, sizeof v);
        auto it = m_texts.constFind(bits);
        if (it == m_texts.constEnd())
            it = m_texts.insert(bits, fmt::Format(v, m_pattern));
        return *it;
    }

private:
    QString m_pattern;
    fmt::Separators m_sep;
    QHash<quint64, QString> m_texts;
};

QString entero(double v)
{
    static Textos t(kEntero);
    return t(v);
}

QString decimal(double v)
{
    static Textos t(kDecimal);
    return t(v);
}
} // namespace

void Crear_Columnas(grid::GridModel& g, const std::vector<DefColumna>& defs, int puntos, int diferenciaPorc, int arbol)
{
    g.removeAllColumns();
    int i = 0;
    for (const DefColumna& d : defs) {
        grid::Column& col = g.addColumn(i++, QString::fromUtf8(d.caption), d.width, d.resizable);
        col.setAlignment(d.right ? Qt::AlignRight : Qt::AlignLeft);
        col.setEditable(false);
        col.setVisible(d.visible);
    }
    // Moving comes after all columns exist, because it reads the position of the percentage
    // column.
    g.moveColumn(g.column(puntos), g.column(diferenciaPorc)->position() + 1);
    if (arbol >= 0)
        g.setTreeColumn(arbol);
}

// A stop returns at once, without the final refresh. An exception does reach it, so rows added
// before the failure are shown along with the failed outcome.
Outcome Cargar_Vista(grid::GridModel& g, void (*columnas)(grid::GridModel&), const std::function<bool()>& filas)
{
    g.removeAllRecords();
    columnas(g);
    g.populate();
    Outcome out;
    try {
        if (!filas())
            return Outcome::cancelled();
    } catch (const std::exception& e) {
        out = Outcome::failed(e);
    }
    g.populate();
    return out;
}

// The condition must bring its own leading " and" and exactly one placeholder, since one value is
// appended per call and they are matched by order.
void Condiciones::y(const char* condicion, const QVariant& valor)
{
    donde += QString::fromLatin1(condicion);
    params << valor;
}

Condiciones periodoYReceta(const FiltrosAuditoria& f)
{
    Condiciones c { QStringLiteral(" where v.Fecha between ? and ?"), { f.desde, f.hasta } };
    if (!f.receta.isEmpty())
        c.y(" and v.des_receta = ?", f.receta);
    return c;
}

double kilosEnteros(double v)
{
    return fmt::roundHalfAway(v, 0);
}

void celdaKilos(grid::Record& r, int item, double kilos)
{
    r.set(item, kilos, entero(kilos));
}

void celdaKilos(grid::Record& r, int item, const db::Value& v)
{
    if (v.isNull())
        r.set(item, QVariant());
    else
        celdaKilos(r, item, v.toDouble());
}

void celdasDiferencia(
    grid::Record& r, int diferencia, int porcentaje, double sugerido, double real, bool ceroFormateado)
{
    // With 300 suggested and 310.6 real the difference is 11 and the percentage 3.67, taken from
    // the rounded 11.
    const double dif = kilosEnteros(real - sugerido);
    r.set(diferencia, dif, entero(dif));
    if (sugerido > 0) {
        const double pct = dif / sugerido * 100.0;
        r.set(porcentaje, pct, decimal(pct));
    } else {
        static const QString cero = QStringLiteral("0");
        r.set(porcentaje, 0.0, ceroFormateado ? decimal(0.0) : cero);
    }
}

void Pie_Lineas(grid::GridModel& g, const TotalesLineas& t, int prescriptos, int sugeridos, int reales, int diferencia,
    int porcentaje)
{
    const double dif = kilosEnteros(t.reales - t.sugeridos);
    // A negative position means the view has no prescribed column to total.
    if (prescriptos >= 0)
        g.setFooterText(prescriptos, fmt::Format(t.prescriptos, kEntero));
    g.setFooterText(sugeridos, fmt::Format(t.sugeridos, kEntero));
    g.setFooterText(reales, fmt::Format(t.reales, kEntero));
    g.setFooterText(diferencia, fmt::Format(dif, kEntero));
    // The qualifier is needed because the parameter porcentaje hides the function of that name.
    g.setFooterText(porcentaje, fmt::Format(audit::porcentaje(dif, t.sugeridos, 0), kDecimal));
    g.setFooterVisible(true);
}

// A batch of 30 heads in a line of 120 with 500 kilos gets 125. Each share is rounded alone, so
// they need not add up to the line: three batches of 10 sharing 100 kilos get 33 each, 99 in all.
double parteLote(double cabezasLote, double kilos, double cabezasLinea)
{
    return cabezasLinea != 0 ? kilosEnteros(cabezasLote * kilos / cabezasLinea) : 0.0;
}

TurnoPrescripto turnoPrescripto(const db::Value& turnoLectura, const db::Value& turno, const db::Value& escenario)
{
    if (turnoLectura.toString().trimmed() == QLatin1String("99"))
        return { QStringLiteral("-"), QStringLiteral("-") };
    return { turno.toString(), escenario.toString() };
}

} // namespace vf::audit
