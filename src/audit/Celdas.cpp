#include "audit/Celdas.h"

#include "audit/CargarViajes.h"

#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"

namespace vf::audit {

namespace {
const QString kEntero = QStringLiteral("#,##0");
const QString kDecimal = QStringLiteral("#,##0.00");
} // namespace

void Crear_Columnas(
    grid::GridModel& g, std::initializer_list<DefColumna> defs, int puntos, int diferenciaPorc, int arbol)
{
    g.removeAllColumns();
    int i = 0;
    for (const DefColumna& d : defs) {
        grid::Column& col = g.addColumn(i++, QString::fromUtf8(d.caption), d.width, d.resizable);
        col.setAlignment(d.right ? Qt::AlignRight : Qt::AlignLeft);
        col.setEditable(false);
        col.setVisible(d.visible);
    }
    g.moveColumn(g.column(puntos), g.column(diferenciaPorc)->position() + 1);
    if (arbol >= 0)
        g.setTreeColumn(arbol);
}

double kilosEnteros(double v)
{
    return fmt::roundHalfAway(v, 0);
}

void celdaKilos(grid::Record& r, int item, double kilos)
{
    r.set(item, kilos, fmt::Format(kilos, kEntero));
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
    const double dif = kilosEnteros(real - sugerido);
    r.set(diferencia, dif, fmt::Format(dif, kEntero));
    if (sugerido > 0) {
        const double pct = dif / sugerido * 100.0;
        r.set(porcentaje, pct, fmt::Format(pct, kDecimal));
    } else {
        r.set(porcentaje, 0.0, ceroFormateado ? fmt::Format(0.0, kDecimal) : QStringLiteral("0"));
    }
}

void Pie_Lineas(grid::GridModel& g, const TotalesLineas& t, int prescriptos, int sugeridos, int reales, int diferencia,
    int porcentaje)
{
    const double dif = kilosEnteros(t.reales - t.sugeridos);
    if (prescriptos >= 0)
        g.setFooterText(prescriptos, fmt::Format(t.prescriptos, kEntero));
    g.setFooterText(sugeridos, fmt::Format(t.sugeridos, kEntero));
    g.setFooterText(reales, fmt::Format(t.reales, kEntero));
    g.setFooterText(diferencia, fmt::Format(dif, kEntero));
    g.setFooterText(porcentaje, fmt::Format(audit::porcentaje(dif, t.sugeridos, 0), kDecimal));
    g.setFooterVisible(true);
}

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
