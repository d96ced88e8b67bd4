/*
 * Finds the feeds for which an exit voucher takes more than there is in stock, and words the
 * question that lets the user save it anyway. Quantities are first added up per feed, then
 * compared with the stock; a voucher that brings stock in gives an empty list.
 */
#include "stock/ComprobanteStock.h"
#include "stock/ConsultaStock.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"

#include <algorithm>

namespace vf::stock {

std::vector<StockInsuficiente> Stock_Insuficiente(db::Connection& c, const Comprobante& v)
{
    std::vector<StockInsuficiente> porAlimento;
    if (esIngreso(v.tipo))
        return porAlimento;
    for (const LineaComprobante& l : v.lineas) {
        if (l.vacia())
            continue;
        const qint64 id = fmt::CLng(l.idAlimento);
        auto it = std::find_if(
            porAlimento.begin(), porAlimento.end(), [id](const StockInsuficiente& s) { return s.idAlimento == id; });
        // One entry per feed: two lines of 60 kg against a stock of 100 would each pass alone, but
        // together they make 120.
        if (it == porAlimento.end())
            it = porAlimento.insert(porAlimento.end(), { id, l.descripcion, 0, 0 });
        it->egreso += fmt::CDbl(l.cantidad);
    }
    // The stock is only read here: a layer reconciled now would stay reconciled even if the
    // user answers No.
    StockOptions soloLectura;
    std::vector<StockInsuficiente> out;
    for (StockInsuficiente& s : porAlimento) {
        const TipoAlimento tipo = Consultar_Alimento(c, s.idAlimento);
        if (!tipo.calculable() || s.egreso <= 0)
            continue;
        s.stock = Comprobar_Stock(c, tipo.pedido(s.idAlimento), soloLectura).stock;
        // The stock already lacks what the saved voucher took, so that is added back. With 40 left
        // after an exit of 60, changing it to 90 is compared with 100 and passes.
        if (v.idModificar != 0)
            s.stock += c.scalar(QStringLiteral("select sum(d.cantidad) from detalle_Movimiento_stock d inner join "
                                               "Movimientos_stock m on d.id = m.id where m.id = ? and m.egreso <> 0 "
                                               "and d.id_alim = ?"),
                            { v.idModificar, s.idAlimento })
                           .toDouble();
        // The small margin keeps rounding noise in the sums from reporting an exit equal to the
        // stock.
        if (s.egreso > s.stock + 1e-9)
            out.push_back(s);
    }
    return out;
}

QString preguntaStockInsuficiente(const std::vector<StockInsuficiente>& faltantes)
{
    const QString kg = QStringLiteral("#,##0.00");
    QString texto = QStringLiteral("El egreso supera el stock:");
    for (const StockInsuficiente& s : faltantes)
        texto += QStringLiteral("\n") + s.descripcion + QStringLiteral(": egreso ") + fmt::Format(s.egreso, kg)
            + QStringLiteral(" Kg, stock actual ") + fmt::Format(s.stock, kg) + QStringLiteral(" Kg");
    return texto + QStringLiteral("\n¿Desea grabar el egreso de todos modos?");
}

} // namespace vf::stock
