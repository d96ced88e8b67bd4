/*
 * Closes the report once the sections have filled the totals. It works out the rounded result as
 * output value less costs, appends the result row and the indicator rows, and then goes back over
 * the rows already in the report to turn their markers into shares of the output. That last pass
 * needs the section rows in place with their amounts in cell 6, so this step has to run after
 * them.
 */
#include "results/ResultadoTropa.h"

namespace vf::results {

namespace {

// A quotient whose zero divisor gives 0, as the report shows such a value.
double cociente(double a, double b)
{
    // The test covers an exact zero only; a negative divisor goes through and gives a negative
    // quotient.
    return b != 0 ? a / b : 0;
}

} // namespace

// With an output of 1200 and costs of 1000 the result is 200, the return is 200 / (1200 - 200) =
// 20% and the result's share of the output is 200 / 1200 = 16.67%.
void Resultado_Tropa(ReporteTropa& r)
{
    const Totales& t = r.totales;
    const double salida = double(t.Importe_Final) + t.Importe_Salida;
    double costos = t.Importe_Hotel;
    costos += t.Importe_Consumo;
    costos += double(t.Importe_Sanidad);
    costos += double(t.Importe_Ingreso);
    costos += t.Importe_Inicial;
    costos += t.Gastos_Compra;
    costos += t.Gastos_Venta;
    const qint64 resultado = redondear(salida - costos);
    const double res = double(resultado);
    // Output less the rounded result stands for the costs, so the return agrees with the result
    // shown.
    const double renta = cociente(res, salida - res);

    r.agregarBlanco();
    FilaReporte& fr = r.agregar(TipoFila::Detalle,
        { texto(QStringLiteral("Renta Financiera:")), numero(renta, QStringLiteral("0.00%")), vacia(), vacia(), vacia(),
            texto(QStringLiteral("RESULTADO:")), numero(res, QStringLiteral("#,##0")), texto(kParaElFinal) });
    for (CeldaReporte& c : fr.celdas)
        c.sombreada = true;
    fr.celdas[5].negrita = true;
    fr.celdas[6].negrita = true;
    // Kept as an index because the rows appended below can reallocate the vector and leave fr
    // dangling.
    const size_t filaResultado = r.filas.size() - 1;

    // Deaths are left out of this count, while the averages per head further down include them.
    const qint64 cabSalidas = t.Cab_Final + t.Cab_Salida;
    const double porCabeza = double(redondear(cociente(res, double(cabSalidas))));
    r.agregar(TipoFila::Detalle,
        { texto(QStringLiteral("Resultado por Cabeza:")), numero(porCabeza, QStringLiteral("#,##0")), vacia(), vacia(),
            vacia(), texto(QStringLiteral("Renta x Cab x Dia:")),
            numero(cociente(res, double(t.Cab_Dias)), QStringLiteral("#,##0.00")), vacia() });
    r.agregarBlanco();

    // Negative when the tropa lost weight; only an exact zero makes the per-kilo figures 0.
    const qint64 kgProducidos = (t.Kg_Final + t.Kg_Salida) - (t.Kg_Inicial + t.Kg_Ingreso);
    const double kgp = double(kgProducidos);
    const double adpv = cociente(kgp, double(t.Cab_Dias));
    const double consumo = cociente(double(t.Kg_Consumo), double(t.Cab_Dias));
    const double conversion = cociente(double(t.Kg_Consumo), kgp);
    const double cabezas = double(t.Cab_Final + t.Cab_Salida + t.Cab_Muerte);
    const double diasProm = double(redondear(cociente(double(t.Cab_Dias), cabezas)));
    const double kgsGanados = double(redondear(cociente(kgp, cabezas)));
    // Rounds half to even: feed of 1250 over 100 kg is 12.5 and becomes 12. With 340 of boarding
    // the combined cost is 3.4 + 12 = 15.4, shown as 15, where unrounded parts would give 15.9 and
    // 16.
    const qint64 costoAlimentoKg = redondear(cociente(t.Importe_Consumo, kgp));
    // The feed cost per kilo is added as rounded.
    const double costoComidaHotel
        = kgProducidos != 0 ? double(redondear(t.Importe_Hotel / kgp + double(costoAlimentoKg))) : 0;
    CeldaReporte porKg = texto(QStringLiteral("$/KgP"));
    // Overrides the right alignment of the grid's column so the unit sits next to its figure.
    porKg.alineacion = Qt::AlignLeft | Qt::AlignVCenter;
    r.agregar(TipoFila::Detalle,
        { texto(QStringLiteral("Producción de Carne:")), numero(kgp, QStringLiteral("#,##0")),
            texto(QStringLiteral("Kg")), vacia(), texto(QStringLiteral("Dias Prom.")), crudo(diasProm), vacia(),
            vacia() });
    r.agregar(TipoFila::Detalle,
        { texto(QStringLiteral("ADPV:")), numero(adpv, QStringLiteral("0.000")), texto(QStringLiteral("Kgs/Cab/D")),
            vacia(), texto(QStringLiteral("Kgs Ganados")), crudo(kgsGanados), vacia(), vacia() });
    r.agregar(TipoFila::Detalle,
        { texto(QStringLiteral("Consumo:")), numero(consumo, QStringLiteral("0.00")),
            texto(QStringLiteral("KgsMS/C/D")), vacia(), texto(QStringLiteral("Costo Alim. x Kg Prod")),
            crudo(double(costoAlimentoKg)), porKg, vacia() });
    r.agregar(TipoFila::Detalle,
        { texto(QStringLiteral("Conversion:")), numero(conversion, QStringLiteral("0.00")), vacia(), vacia(),
            texto(QStringLiteral("Costo Comida + Hotel")), crudo(costoComidaHotel), porKg, vacia() });

    // The result's own share, negative for a loss; 0 without an output value.
    {
        // Done before the loop below, which blanks amounts that are not positive and would drop
        // the share of a loss.
        CeldaReporte& c = r.filas[filaResultado].celdas[7];
        const bool sombreada = c.sombreada;
        c = salida != 0 ? numero(res / salida, QStringLiteral("0.00%")) : crudo(0);
        c.sombreada = sombreada;
    }
    // The sections' markers: the amount is the number the section stored, never its text.
    for (FilaReporte& f : r.filas) {
        CeldaReporte& marca = f.celdas[7];
        if (marca.texto != kParaElFinal)
            continue;
        // Assigning a new cell resets its style, so bold and shading are carried over from this
        // copy.
        const CeldaReporte guardada = marca;
        bool ok = false;
        const double importe = f.celdas[6].valor.toDouble(&ok);
        // An amount that is missing, zero or negative leaves the cell empty instead of showing 0%.
        marca = ok && importe > 0 && salida != 0 ? numero(importe / salida, QStringLiteral("0.00%")) : vacia();
        marca.negrita = guardada.negrita;
        marca.sombreada = guardada.sombreada;
    }
}

} // namespace vf::results
