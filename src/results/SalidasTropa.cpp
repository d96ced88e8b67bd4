/*
 * Builds the boarding and sales sections of the report and leaves their totals for the result.
 * Boarding turns the movement lines into one entry a day, carrying the head count forward and
 * pricing each day through a cursor that only moves ahead, so lines and days must come in date
 * order. Each section resets its own totals first and adds no rows when it has nothing to show.
 * Both mark their amount row for the final share calculation.
 */
#include "results/SalidasTropa.h"

#include "results/NotasTropa.h"

#include "core/db/Connection.h"
#include "core/db/OleDate.h"
#include "core/format/VbFormat.h"

namespace vf::results {

namespace {

struct PrecioEstadia {
    QDate fecha;
    double precio = 0;
};

// The stay prices in force from the from-date to the to-date, one a date (the last entered),
// by date: the latest before the period first.
std::vector<PrecioEstadia> preciosEstadia(const CargaTropa& carga)
{
    std::vector<PrecioEstadia> out;
    // The bound is the day after the to-date, exclusive, so a price stored with a time on the
    // to-date still counts.
    for (const db::Row& r : carga.c
                                .query(QStringLiteral("select Fecha, Precio from Precio_x_Estadia where Fecha < ? "
                                                      "order by Fecha, Id"),
                                    { db::toOle(carga.hasta) + 1 })
                                .rows()) {
        const QDate d = r[0].toDate();
        if (!out.empty() && out.back().fecha == d)
            out.back().precio = r[1].toDouble();
        else
            out.push_back({ d, r[1].toDouble() });
    }
    // Only the latest price before the period matters.
    size_t primero = 0;
    // With prices dated the 1st, 10th and 20th and a from-date of the 15th, this stops at the 10th
    // and the 1st is dropped. If the first price is later than the from-date, nothing is dropped.
    while (primero + 1 < out.size() && out[primero + 1].fecha <= carga.desde)
        ++primero;
    out.erase(out.begin(), out.begin() + qsizetype(primero));
    return out;
}

// The price of each day in order: a cursor over the prices by date.
class Tarifa {
public:
    explicit Tarifa(std::vector<PrecioEstadia> precios)
        : m_precios(std::move(precios))
    { }

    // As Buscar_PrecioxEst: the latest price dated on or before the day, to two decimals, 0
    // before the first. Days are asked in order.
    double del(const QDate& dia)
    {
        // The cursor never goes back: a day asked after a later one would get the later day's
        // price.
        while (m_siguiente < m_precios.size() && m_precios[m_siguiente].fecha <= dia)
            ++m_siguiente;
        return m_siguiente == 0 ? 0 : fmt::roundHalfAway(m_precios[m_siguiente - 1].precio, 2);
    }

private:
    std::vector<PrecioEstadia> m_precios;
    size_t m_siguiente = 0;
};

} // namespace

std::vector<DiaHotel> Dias_Hotel(const CargaTropa& carga)
{
    std::vector<DiaHotel> dias;
    const std::vector<LineaNota> lineas = Lineas_Notas(carga, NotasDe::Movimientos);
    if (lineas.empty())
        return dias;
    Tarifa tarifa(preciosEstadia(carga));
    qint64 cabezas = 0;
    // Fills the gap after the last day up to, but not including, the given date, with the current
    // head count. It needs at least one day in the list.
    const auto rellenar = [&](const QDate& hasta) {
        for (QDate d = dias.back().fecha.addDays(1); d < hasta; d = d.addDays(1))
            dias.push_back({ d, cabezas, tarifa.del(d) });
    };
    for (const LineaNota& l : lineas) {
        // The gap has to be filled before the count changes, since those days still had the old
        // heads. With 50 heads in on the 1st, 20 out on the 4th and a to-date of the 6th, days 1
        // to 3 hold 50 and days 4 and 5 hold 30: 210 head-days.
        if (!dias.empty() && l.fecha > dias.back().fecha)
            rellenar(l.fecha);
        cabezas += l.ingreso ? l.cabezas : -l.cabezas;
        // Further lines of the same date only correct that day's count, so a date has one entry
        // and is priced once.
        if (!dias.empty() && dias.back().fecha == l.fecha)
            dias.back().cabezas = cabezas;
        else
            dias.push_back({ l.fecha, cabezas, tarifa.del(l.fecha) });
    }
    rellenar(carga.hasta);
    return dias;
}

void Hoteleria_Tropa(CargaTropa& carga)
{
    ReporteTropa& r = carga.reporte;
    Totales& t = r.totales;
    t.Cab_Dias = 0;
    t.Importe_Hotel = 0;
    // The amount keeps its decimals, and the price shown is the average weighted by head-days: 150
    // at 2.00 and 60 at 3.00 give 480 / 210, shown as 2.29.
    for (const DiaHotel& d : Dias_Hotel(carga)) {
        t.Cab_Dias += d.cabezas;
        t.Importe_Hotel += double(d.cabezas) * d.precio;
    }
    // Decided by head-days and not by the amount, so a stay without a price still gets its row, at
    // 0. It also guards the division below.
    t.Hay_Hotel = t.Cab_Dias != 0;
    if (!t.Hay_Hotel)
        return;
    r.agregarBlanco();
    r.agregar(TipoFila::Titulo, { texto(QStringLiteral("HOTELERIA")) });
    CeldaReporte cabDias = crudo(double(t.Cab_Dias));
    // Column 2 of the grid is left-aligned for names and units; this cell holds a number.
    cabDias.alineacion = Qt::AlignRight | Qt::AlignVCenter;
    r.agregar(TipoFila::Detalle,
        { texto(QStringLiteral("Hospedaje")), vacia(), cabDias, texto(QStringLiteral("Precio:")),
            numero(t.Importe_Hotel / double(t.Cab_Dias), QStringLiteral("#,##0.00")), texto(QStringLiteral("Importe:")),
            numero(t.Importe_Hotel, QStringLiteral("#,##0")), texto(kParaElFinal) });
}

void Salidas_Tropa(CargaTropa& carga)
{
    ReporteTropa& r = carga.reporte;
    Totales& t = r.totales;
    t.Cab_Salida = 0;
    t.Kg_Salida = 0;
    t.Importe_Salida = 0;
    t.Gastos_Venta = 0;
    const std::vector<LineaNota> lineas = Lineas_Notas(carga, NotasDe::Ventas);
    if (lineas.empty())
        return;
    r.agregarBlanco();
    Titulo_Notas(r, QStringLiteral("SALIDAS"));
    t.Hay_Salidas = true;
    const QString entero = QStringLiteral("#,##0");
    const QString dosDecimales = QStringLiteral("#,##0.00");
    for (const LineaNota& l : lineas) {
        const double kilos = l.kgCab * double(l.cabezas);
        // A line without an amount counts as 0, yet its heads and kilos still enter the totals.
        const double importe = l.importe.value_or(0);
        r.agregar(TipoFila::Detalle,
            { fecha(l.fecha), crudo(double(l.cabezas)), texto(l.categoria), numero(l.kgCab, entero),
                numero(kilos, entero), kilos != 0 ? numero(importe / kilos, dosDecimales) : vacia(),
                numero(importe, dosDecimales), vacia() });
        t.Cab_Salida += l.cabezas;
        // The running total is rounded at each line, half to even: two lines of 10.5 kg go 0 to 10
        // and then 20.5 to 20, not 21.
        t.Kg_Salida = redondear(double(t.Kg_Salida) + kilos);
        t.Importe_Salida += importe;
    }
    const double kg = double(t.Kg_Salida);
    // Resultado_Tropa later replaces the marker in the last cell using the number in cell 6, so
    // these two positions must stay together.
    r.agregar(TipoFila::Total,
        { texto(QStringLiteral("Total")), crudo(double(t.Cab_Salida)), vacia(),
            t.Cab_Salida != 0 ? crudo(double(redondear(kg / double(t.Cab_Salida)))) : vacia(), numero(kg, entero),
            kg != 0 ? numero(t.Importe_Salida / kg, QStringLiteral("#,##0.00")) : vacia(),
            numero(t.Importe_Salida, dosDecimales), texto(kParaElFinal) });
    // Comes after the loop because it takes the completed sale amount; what it returns is counted
    // among the costs of the result.
    t.Gastos_Venta = Gastos_Liquidaciones(
        carga, Liquidaciones_Lineas(carga.c, lineas), QStringLiteral("Gastos de Venta"), t.Importe_Salida);
}

} // namespace vf::results
