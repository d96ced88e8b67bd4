/*
 * Writes the purchase, health and death sections of a tropa's report. Each section reads its data
 * first and, when there is none, returns without adding a row; otherwise it adds a title, a detail
 * row per item and a total row to the shared report, and leaves its sums in the report's totals.
 * The sections are linked through those totals: the mortality percentage divides by the heads
 * bought, so the purchases have to be worked out before the deaths.
 */
#include "results/IngresosTropa.h"

#include "results/NotasTropa.h"

#include "cattle/TipoRemito.h"
#include "core/db/Connection.h"
#include "core/db/OleDate.h"
#include "health/CostosSanitarios.h"

#include <algorithm>

namespace vf::results {

namespace {

constexpr Qt::Alignment kIzquierda = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kDerecha = Qt::AlignRight | Qt::AlignVCenter;

// The dates of the tropa's purchase notes, at any date, in order.
std::vector<QDate> fechasIngreso(const CargaTropa& carga)
{
    // The period is not applied, since cattle that died inside it may have come in before it. The
    // sort matters to Mortandad_Tropa, whose binary search needs ascending dates.
    std::vector<QDate> out;
    for (const db::Row& r : carga.c
                                .query(QStringLiteral("select distinct r.Fec_Ing from Remitos_Carne r inner join "
                                                      "Detalle_Rem_Carne d on d.Id_Mov = r.ID where d.N_tropa = ? and ")
                                        + cattle::condicionRemito(cattle::TipoRemito::Compra, QStringLiteral("r")),
                                    { carga.tropa })
                                .rows())
        out.push_back(r[0].toDate());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

void Ingresos_Tropa(CargaTropa& carga)
{
    ReporteTropa& r = carga.reporte;
    Totales& t = r.totales;
    // The sums are cleared before the early return, so a tropa without purchases leaves zeros and
    // not the figures of a previous run.
    t.Cab_Ingreso = 0;
    t.Kg_Ingreso = 0;
    t.Importe_Ingreso = 0;
    t.Gastos_Compra = 0;
    const std::vector<LineaNota> lineas = Lineas_Notas(carga, NotasDe::Compras);
    if (lineas.empty())
        return;
    Titulo_Notas(r, QStringLiteral("INGRESOS"));
    t.Hay_Ingresos = true;
    for (const LineaNota& l : lineas) {
        // The line holds kilos per head, so 10 heads at 200 kg make 2,000 kg; with an amount of
        // 500,000 the price a kilo is 250.00. A missing amount counts as 0, and without kilos the
        // price stays blank to avoid dividing by zero.
        const double kilos = l.kgCab * double(l.cabezas);
        const double importe = l.importe.value_or(0);
        r.agregar(TipoFila::Detalle,
            { fecha(l.fecha), crudo(double(l.cabezas)), texto(l.categoria), crudo(l.kgCab), crudo(kilos),
                kilos != 0 ? numero(importe / kilos, QStringLiteral("#,##0.00")) : vacia(),
                numero(importe, QStringLiteral("#,##0.00")), vacia() });
        t.Cab_Ingreso += l.cabezas;
        // The running sum is rounded after every line, not once at the end, so the total can
        // differ slightly from the rounded sum of the exact kilos. The amount below works the same
        // way.
        t.Kg_Ingreso = redondear(double(t.Kg_Ingreso) + kilos);
        t.Importe_Ingreso = redondear(double(t.Importe_Ingreso) + importe);
    }
    const double kg = double(t.Kg_Ingreso);
    const double importe = double(t.Importe_Ingreso);
    // Both averages come from the totals and are therefore weighted: 10 heads of 200 kg and 30 of
    // 300 kg give 11,000 / 40 = 275 kg, not 250.
    r.agregar(TipoFila::Total,
        { texto(QStringLiteral("Total")), crudo(double(t.Cab_Ingreso)), vacia(),
            t.Cab_Ingreso != 0 ? crudo(double(redondear(kg / double(t.Cab_Ingreso)))) : vacia(),
            numero(kg, QStringLiteral("#,##0")), kg != 0 ? numero(importe / kg, QStringLiteral("#,##0.00")) : vacia(),
            numero(importe, QStringLiteral("#,##0.00")), texto(kParaElFinal) });
    // Called after the total row, so that the expense rows land below it. The section's amount is
    // passed as the base of their percentages.
    t.Gastos_Compra = Gastos_Liquidaciones(
        carga, Liquidaciones_Lineas(carga.c, lineas), QStringLiteral("Gastos de Compra"), importe);
}

void Sanidad_Tropa(CargaTropa& carga)
{
    ReporteTropa& r = carga.reporte;
    Totales& t = r.totales;
    t.Importe_Sanidad = 0;
    std::vector<health::CostoSanitario> costos = health::costosSanitariosDeTropa(carga.c, carga.tropa);
    // A result at a past date leaves out the later treatments.
    std::erase_if(costos, [&](const health::CostoSanitario& s) { return s.fecha > carga.hasta; });
    if (costos.empty())
        return;
    r.agregarBlanco();
    FilaReporte& titulo = r.agregar(TipoFila::Titulo,
        { texto(QStringLiteral("SANIDAD")), texto(QStringLiteral("Producto")), vacia(), texto(QStringLiteral("Dosis")),
            texto(QStringLiteral("Precio")), vacia(), texto(QStringLiteral("Importe")),
            texto(QStringLiteral("%/Venta")) });
    titulo.celdas[1].alineacion = kIzquierda;
    t.Hay_Sanidad = true;
    for (const health::CostoSanitario& s : costos) {
        CeldaReporte producto = texto(s.descripcion);
        producto.alineacion = kIzquierda;
        r.agregar(TipoFila::Detalle,
            { fecha(s.fecha), producto, vacia(), texto(s.dosis), numero(s.costoDosis, QStringLiteral("#,##0.00")),
                vacia(), s.importe ? numero(*s.importe, QStringLiteral("#,##0.00")) : vacia(), vacia() });
        // A treatment without an amount is still listed, with a blank cell, but adds nothing to
        // the total.
        if (s.importe)
            t.Importe_Sanidad = redondear(double(t.Importe_Sanidad) + *s.importe);
    }
    r.agregar(TipoFila::Total,
        { texto(QStringLiteral("Total")), vacia(), vacia(), vacia(), vacia(), vacia(),
            numero(double(t.Importe_Sanidad), QStringLiteral("#,##0.00")), texto(kParaElFinal) });
}

// Reads Cab_Ingreso and Cab_Inicial as the base of the mortality, so both must already be set for
// this tropa when it is called.
void Mortandad_Tropa(CargaTropa& carga)
{
    ReporteTropa& r = carga.reporte;
    Totales& t = r.totales;
    t.Cab_Muerte = 0;
    const std::vector<LineaNota> lineas = Lineas_Notas(carga, NotasDe::Muertes);
    if (lineas.empty())
        return;
    const std::vector<QDate> ingresos = fechasIngreso(carga);
    r.agregarBlanco();
    FilaReporte& titulo = r.agregar(TipoFila::Titulo,
        { texto(QStringLiteral("MORTANDAD")), texto(QStringLiteral("Cantidad")), texto(QStringLiteral("Categoria")),
            texto(QStringLiteral("% Mortandad")), texto(QStringLiteral("Estadia")), texto(QStringLiteral("Importe")),
            texto(QStringLiteral("Motivo")), vacia() });
    titulo.celdas[7].sombreada = false;
    titulo.celdas[2].alineacion = kDerecha;
    t.Hay_Mortandad = true;
    double importeMuerte = 0;
    qint64 dias = 0;
    qint64 filasConEstadia = 0;
    // The search finds the first intake after the death, and the one before it is the intake
    // wanted. With intakes on days 1 and 20, a death on day 15 counts from day 1 and stays 14
    // days; a death on day 20 stays 0.
    for (const LineaNota& l : lineas) {
        // The latest intake on or before the death; without one the stay is unknown.
        const auto ingreso = std::upper_bound(ingresos.begin(), ingresos.end(), l.fecha);
        CeldaReporte estadia;
        if (ingreso != ingresos.begin()) {
            const qint64 d = std::prev(ingreso)->daysTo(l.fecha);
            estadia = texto(QString::number(d) + QStringLiteral(" Dias"));
            // The cell keeps the bare number as its value beside the text with the unit.
            estadia.valor = double(d);
            dias += d;
            // Only lines with a known stay enter the average, and each counts once whatever its
            // heads: stays of 10 and 20 days average 15 even if the first line has five heads and
            // the second one.
            ++filasConEstadia;
        }
        const double importe = l.importe.value_or(0);
        r.agregar(TipoFila::Detalle,
            { fecha(l.fecha), crudo(double(l.cabezas)), texto(l.categoria), vacia(), estadia,
                numero(importe, QStringLiteral("#,##0.00")), texto(l.motivoMuerte), vacia() });
        importeMuerte += importe;
        t.Cab_Muerte += l.cabezas;
    }
    // With 100 heads bought, 50 at the start and 3 dead the rate is 3 / 150, shown as 2.00%. A
    // base of 0 leaves the cell blank.
    const qint64 base = t.Cab_Ingreso + t.Cab_Inicial;
    CeldaReporte vaciaDerecha = vacia();
    vaciaDerecha.alineacion = kDerecha;
    r.agregar(TipoFila::Total,
        { texto(QStringLiteral("Total")), crudo(double(t.Cab_Muerte)), vaciaDerecha,
            base != 0 ? numero(double(t.Cab_Muerte) / double(base), QStringLiteral("0.00%")) : vacia(),
            filasConEstadia != 0
                ? texto(QString::number(redondear(double(dias) / double(filasConEstadia))) + QStringLiteral(" Dias"))
                : vacia(),
            numero(importeMuerte, QStringLiteral("#,##0.00")), vacia(), vacia() });
}

} // namespace vf::results
