/*
 * Deletes vouchers and single voucher lines, and keeps the purchase layers and the header totals
 * in step with what is left. The two single deletions open their own transaction, which joins the
 * one Eliminar_Filas_Stock holds around a whole selection, so that a selection goes completely or
 * not at all. Exceptions do not leave these functions: they come back as a failed Outcome, and the
 * batch has to check each one before it goes on.
 */
#include "stock/ComprobanteStock.h"
#include "stock/ConsultaStock.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/schema/ColumnValues.h"

namespace vf::stock {

namespace {

// Removes the layers still tied to the voucher and then its header. It does not touch the detail
// lines, so callers must have deleted them first.
void borrarCabecera(db::Connection& c, qint64 id)
{
    c.execute(QStringLiteral("delete from stock_compra where id_compra = ?"), { id });
    c.execute(QStringLiteral("delete from Movimientos_stock where id = ?"), { id });
}

} // namespace

Outcome Eliminar_Comprobante(db::Connection& c, qint64 id)
{
    try {
        db::Transaction tx(c);
        // An id without a header makes Quitar_Lineas_Comprobante return nothing; there is then
        // nothing to delete and the result is still ok().
        if (Quitar_Lineas_Comprobante(c, id))
            borrarCabecera(c, id);
        tx.commit();
        return Outcome::ok();
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

Outcome Eliminar_Linea_Comprobante(db::Connection& c, qint64 id, qint64 idLinea)
{
    try {
        db::Transaction tx(c);
        // Food, kilos and direction are read before the delete because the layer correction needs
        // them afterwards.
        const db::Recordset l = c.query(QStringLiteral("select d.id_alim, d.cantidad, m.ingreso from "
                                                       "detalle_Movimiento_stock d inner join Movimientos_stock m "
                                                       "on m.id = d.id where d.id = ? and d.rowid = ?"),
            { id, idLinea });
        if (l.isEmpty())
            return Outcome::ok(); // gone already, with its voucher
        const qint64 alimento = l.at(0, 0).toInt();
        const double cantidad = l.at(0, 1).toDouble();
        c.execute(QStringLiteral("delete from detalle_Movimiento_stock where id = ? and rowid = ?"), { id, idLinea });
        // min(id) limits the delete to one layer. Two lines of 500 kg of the same feed may have a
        // layer each, and removing one line must leave the other's layer.
        if (l.at(0, 2).toBool()) {
            // The line's own layer; the kilos it had added are no consumption of the others, and
            // no longer older stock of the layers recorded after it.
            c.executeNative(QStringLiteral("delete from stock_compra where id = (select min(id) from stock_compra "
                                           "where id_compra = ? and id_alim = ? and STOCK_COMPRA = ?)"),
                { id, alimento, cantidad });
            Corregir_Capas(c, alimento, -cantidad, id);
        }
        const db::Recordset resto = c.query(
            QStringLiteral("select count(*), sum(cantidad), sum(total) from detalle_Movimiento_stock where id = ?"),
            { id });
        // The count decides, since the sums over no rows are null. With lines of 300 and 200 kg
        // left, the header stays and totkg becomes "500"; CStr is used because the totals are text
        // columns.
        if (resto.at(0, 0).toInt() == 0) {
            borrarCabecera(c, id);
        } else {
            schema::update(c, QStringLiteral("Movimientos_stock"),
                { { QStringLiteral("totkg"), fmt::CStr(resto.at(0, 1).toDouble()) },
                    { QStringLiteral("totpre"), fmt::CStr(resto.at(0, 2).toDouble()) } },
                QStringLiteral("id = ?"), { id });
        }
        tx.commit();
        return Outcome::ok();
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

ResultadoBorrado Eliminar_Filas_Stock(db::Connection& c, const std::vector<const FilaStock*>& filas)
{
    ResultadoBorrado out;
    try {
        db::Transaction tx(c);
        for (const FilaStock* f : filas) {
            Outcome o;
            switch (f->clase) {
            case ClaseFila::Consumo:
            case ClaseFila::SaldoAnterior:
                out.rechazos.push_back(Outcome::refused(
                    QStringLiteral("No puede eliminar un consumo o el ''Saldo anterior a las fechas''")));
                // Goes on with the next row of the loop: a refusal is collected for later and does
                // not undo the other deletions.
                continue;
            case ClaseFila::Mezcla:
            case ClaseFila::Composicion:
                out.rechazos.push_back(Outcome::refused(QStringLiteral("No puede eliminar la producción de una mezcla "
                                                                       "ni su composición: son viajes del mixer, no "
                                                                       "comprobantes")));
                continue;
            case ClaseFila::Linea:
                // When a voucher and its lines are both selected, the voucher goes first and its
                // lines are then not found, which counts as ok and lets the batch continue.
                o = Eliminar_Linea_Comprobante(c, f->id, f->idLinea);
                break;
            case ClaseFila::Comprobante:
                o = Eliminar_Comprobante(c, f->id);
                break;
            }
            // Returning before the commit gives up the rows already deleted in this batch too,
            // hence the count back to 0. Refusals collected so far stay in the result.
            if (!o.isOk()) {
                out.outcome = o;
                out.borrados = 0;
                return out;
            }
            ++out.borrados;
        }
        tx.commit();
    } catch (const std::exception& e) {
        out.outcome = Outcome::failed(e);
        out.borrados = 0;
    }
    return out;
}

} // namespace vf::stock
