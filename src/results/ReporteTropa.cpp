#include "results/ReporteTropa.h"

#include "core/format/VbFormat.h"

#include <cmath>

namespace vf::results {

CeldaReporte texto(const QString& t)
{
    CeldaReporte c;
    if (!t.isEmpty())
        c.valor = t;
    c.texto = t;
    return c;
}

CeldaReporte numero(double v, const QString& patron)
{
    if (v == 0)
        v = 0; // a product with a negative factor gives -0, which would show its sign
    CeldaReporte c;
    c.valor = v;
    c.texto = fmt::Format(v, patron);
    return c;
}

CeldaReporte crudo(double v)
{
    if (v == 0)
        v = 0;
    // Shown like the formatted cells beside it: thousands grouped, fractions to two decimals.
    return numero(v, v == std::trunc(v) ? QStringLiteral("#,##0") : QStringLiteral("#,##0.00"));
}

CeldaReporte vacia()
{
    return {};
}

bool Totales::algunaSeccion() const
{
    return Hay_Inicial || Hay_Ingresos || Hay_Sanidad || Hay_Mortandad || Hay_Consumo || Hay_Hotel || Hay_Salidas
        || Hay_Final;
}

FilaReporte& ReporteTropa::agregar(TipoFila tipo, Celdas celdas)
{
    FilaReporte& f = filas.emplace_back(FilaReporte { tipo, std::move(celdas) });
    for (CeldaReporte& c : f.celdas) {
        if (tipo == TipoFila::Titulo)
            c.sombreada = true;
        if (tipo == TipoFila::Total)
            c.negrita = true;
    }
    return f;
}

FilaReporte& ReporteTropa::agregarBlanco()
{
    return agregar(TipoFila::Blanco, {});
}

qint64 redondear(double v)
{
    return qint64(fmt::roundHalfEven(v, 0));
}

} // namespace vf::results
