/*
 * Carries the stock of every feed and concentrate over into one count voucher dated the day after
 * the given date. Each stock is asked for up to that same day and becomes a line in whole kilos;
 * the voucher then takes a proposed number and is saved by Grabar_Comprobante.
 */
#include "stock/ComprobanteStock.h"
#include "stock/NumerosStock.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"

namespace vf::stock {

Result<qint64> Registrar_Ajuste_Archivado(db::Connection& c, const QDate& fecha, const StockOptions& options)
{
    const QDate dia = fecha.addDays(1);
    Comprobante v;
    v.tipo = TipoComprobante::Recuento;
    v.descripcion = QStringLiteral("Ajuste por Backup al ") + dia.toString(QStringLiteral("dd/MM/yyyy"));
    v.fecha = dia;
    v.ajusteArchivado = true;
    try {
        const db::Recordset alimentos
            = c.query(QStringLiteral("select id, descripcion from alimentos where "
                                     "alimento <> 0 or concentrado <> 0 order by descripcion"));
        for (const auto& a : alimentos.rows()) {
            StockRequest r;
            r.idAlimento = a.at(0).toInt();
            r.fechaHasta = dia;
            // Whole kilos, as a plain number: a stock that rounds to no kilo carries nothing over.
            const double kg = fmt::roundHalfAway(Comprobar_Stock(c, r, options).stock, 0);
            // A stock of 0.4 rounds to 0 and gets no line, while 12.5 becomes 13.
            if (kg == 0)
                continue;
            const QString cero = fmt::Format(0.0, QStringLiteral("#,##0.00"));
            v.lineas.push_back(
                { QString::number(qint64(kg)), a.at(1).toString(), cero, cero, QString::number(r.idAlimento) });
        }
        // With nothing to carry over, no voucher is saved and the id 0 is returned as a success.
        if (v.lineas.empty())
            return qint64(0);
        v.numero = proponerNumero(c, v.tipo);
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
    return Grabar_Comprobante(c, v, options);
}

} // namespace vf::stock
