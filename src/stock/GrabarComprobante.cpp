/*
 * Saves a stock voucher with its lines and purchase layers, as a new one or over an existing one.
 * An edit first takes the old lines out through Quitar_Lineas_Comprobante, which reports the
 * kilos, prices and layers they held; the new lines are then inserted and reuse those layers where
 * they can. Checking and number reading come before the transaction, and everything written after
 * that is committed together.
 */
#include "stock/ComprobanteStock.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/schema/ColumnValues.h"

namespace vf::stock {

namespace {

struct Linea {
    qint64 idAlimento = 0;
    double cantidad = 0, precio = 0, total = 0;
    QString nombre;
};

// The filled lines as numbers; Verificar_Comprobante has seen that they read.
std::vector<Linea> leerLineas(db::Connection& c, const std::vector<LineaComprobante>& lineas)
{
    std::vector<Linea> out;
    for (const LineaComprobante& l : lineas) {
        if (l.vacia())
            continue;
        Linea x;
        x.idAlimento = fmt::CLng(l.idAlimento);
        x.cantidad = fmt::CDbl(l.cantidad);
        x.precio = fmt::CDbl(l.precioUnitario);
        // A typed total is kept even when it differs from the product. A blank one is computed: 7
        // kg at 1.239 gives 8.673, stored as 8.67.
        x.total = l.total.trimmed().isEmpty() ? fmt::roundHalfAway(x.cantidad * x.precio, 2) : fmt::CDbl(l.total);
        // The name stored with the line is looked up by key, so the typed line's own text for the
        // food is not used.
        x.nombre
            = c.scalar(QStringLiteral("select descripcion from alimentos where id = ?"), { x.idAlimento }).toString();
        out.push_back(std::move(x));
    }
    return out;
}

// Writes every kind flag on both insert and update, so changing the kind of a voucher clears the
// old flags. An Egreso is stored as egreso plus recuento, which places it in the recount number
// sequence.
schema::ColumnValues cabecera(const Comprobante& v)
{
    const bool ingreso = esIngreso(v.tipo);
    return { { QStringLiteral("descripcion"), v.descripcion }, { QStringLiteral("N_operacion"), v.numero },
        { QStringLiteral("Fecha"), v.fecha }, { QStringLiteral("ingreso"), ingreso },
        { QStringLiteral("egreso"), !ingreso }, { QStringLiteral("compra"), v.tipo == TipoComprobante::Compra },
        { QStringLiteral("produccion"), v.tipo == TipoComprobante::Produccion },
        { QStringLiteral("recuento"), v.tipo == TipoComprobante::Recuento || v.tipo == TipoComprobante::Egreso },
        { QStringLiteral("totkg"), v.totalKg }, { QStringLiteral("totpre"), v.totalPrecio } };
}

} // namespace

Result<qint64> Grabar_Comprobante(db::Connection& c, const Comprobante& pedido, const StockOptions& options)
{
    try {
        const Verificacion ver = Verificar_Comprobante(c, pedido);
        if (!ver.outcome.isOk())
            return ver.outcome;
        Comprobante v = pedido;
        // Totals supplied by the caller are kept and only a missing one is computed. If Totalizar
        // gives no result, the total stays empty.
        if (v.totalKg.isEmpty() || v.totalPrecio.isEmpty()) {
            const std::optional<TotalesComprobante> t = Totalizar(v.lineas);
            if (v.totalKg.isEmpty())
                v.totalKg = t ? t->textoKg() : QString();
            if (v.totalPrecio.isEmpty())
                v.totalPrecio = t ? t->textoTotal() : QString();
        }
        const std::vector<Linea> lineas = leerLineas(c, v.lineas);
        const bool ingreso = esIngreso(v.tipo);

        db::Transaction tx(c);
        qint64 id = v.idModificar;
        LineasQuitadas antes;
        if (id != 0) {
            // Must run before the header update: it reads the old direction and date from the
            // header, and those decide which layers are corrected.
            std::optional<LineasQuitadas> q = Quitar_Lineas_Comprobante(c, id);
            if (!q)
                return Outcome::refused(QStringLiteral("El comprobante que se estaba modificando ya no existe"),
                    MsgIcon::Exclamation, QStringLiteral("Grabar"));
            antes = std::move(*q);
            schema::update(c, QStringLiteral("Movimientos_stock"), cabecera(v), QStringLiteral("id = ?"), { id });
        } else {
            id = schema::insert(c, QStringLiteral("Movimientos_stock"), cabecera(v));
        }
        const bool compra = v.tipo == TipoComprobante::Compra;
        // The conditions under which a line keeps or corrects a purchase layer: FIFO in use, a
        // purchase, a real food and a price above zero.
        const auto conCapa
            = [&](const Linea& l) { return options.usarFifo && compra && l.idAlimento > 0 && l.precio > 0; };
        for (const Linea& l : lineas) {
            // Old entries are looked up only while the voucher is still incoming. If an edit turns
            // it into an outgoing one, no line matches and its old layers go in the deletion loop
            // at the end.
            const auto anterior = ingreso ? antes.alimentos.find(l.idAlimento) : antes.alimentos.end();
            if (anterior == antes.alimentos.end()) {
                if (ingreso)
                    Registrar_Capa_Compra(c, id, l.idAlimento, v.fecha, l.cantidad, l.precio, compra, options);
            } else if (conCapa(l)) {
                // A feed this voucher already bought keeps its place in the price order.
                std::vector<qint64>& capas = anterior->second.capas;
                // Each reused layer leaves the list, so a second line of the same feed takes the
                // next one. With old layers 31 and 32, two new lines update both; a single new
                // line updates 31 and leaves 32 to be deleted below.
                if (!capas.empty()) {
                    c.execute(QStringLiteral("update stock_compra set fecha = ?, STOCK_COMPRA = ?, precio_uni = ? "
                                             "where id = ?"),
                        { v.fecha, l.cantidad, l.precio, capas.front() });
                    capas.erase(capas.begin());
                } else {
                    // The feed was bought before but has no layer left to reuse, so the correction
                    // receives the old date and prices along with the new ones.
                    Corregir_Precio_Compra(
                        c, l.idAlimento, antes.fecha, anterior->second.precios, v.fecha, l.precio, options);
                }
            }
            // The values go in by position, so their order must match the columns of the table.
            c.insertRow(QStringLiteral("detalle_Movimiento_stock"),
                { id, l.idAlimento, l.cantidad, l.precio, l.total, l.nombre });
            // The old kilos of this feed were already taken off by Quitar_Lineas_Comprobante, so
            // the full new quantity is added back: an edit from 500 to 650 applies -500 and then
            // +650, a net +150. A feed new to the voucher had nothing taken off and goes through
            // Mover_Referencia_Capas.
            if (anterior != antes.alimentos.end())
                Corregir_Capas(c, l.idAlimento, l.cantidad, id);
            else if (ingreso)
                Mover_Referencia_Capas(c, l.idAlimento, l.cantidad);
        }
        // The layers of feeds the voucher no longer buys with a layer.
        for (const auto& [alimento, a] : antes.alimentos)
            for (qint64 capa : a.capas)
                c.execute(QStringLiteral("delete from stock_compra where id = ?"), { capa });
        tx.commit();
        return id;
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

// Opens no transaction of its own, so it must be called inside one. It returns nothing when the
// header is gone; for an outgoing voucher it returns the date with an empty map and corrects no
// layers.
std::optional<LineasQuitadas> Quitar_Lineas_Comprobante(db::Connection& c, qint64 id)
{
    const db::Recordset h
        = c.query(QStringLiteral("select ingreso, Fecha from Movimientos_stock where id = ?"), { id });
    if (h.isEmpty())
        return std::nullopt;
    LineasQuitadas out;
    out.fecha = h.at(0, 1).toDate();
    if (h.at(0, 0).toBool()) {
        for (const auto& r : c.query(QStringLiteral("select id_alim, cantidad, precio_uni from "
                                                    "detalle_Movimiento_stock where id = ? order by rowid"),
                                  { id })
                                 .rows()) {
            LineasQuitadas::Alimento& a = out.alimentos[r.at(0).toInt()];
            // Lines of the same feed share one entry: 300 and 200 kg add up to 500, with both
            // prices kept in line order.
            a.kg += r.at(1).toDouble();
            a.precios.push_back(r.at(2).toDouble());
        }
    }
    for (const auto& r :
        c.query(QStringLiteral("select id_alim, id from stock_compra where id_compra = ? order by id"), { id })
            .rows()) {
        // Layers still matched to a feed are only listed here, not deleted. The caller decides
        // whether to reuse or remove them, and the ordering by id makes the oldest key the first
        // to be reused.
        if (const auto a = out.alimentos.find(r.at(0).toInt()); a != out.alimentos.end())
            a->second.capas.push_back(r.at(1).toInt());
        else // a layer of a feed none of its incoming lines holds has nothing to stay for
            c.execute(QStringLiteral("delete from stock_compra where id = ?"), { r.at(1).toInt() });
    }
    c.execute(QStringLiteral("delete from detalle_Movimiento_stock where id = ?"), { id });
    // One correction per feed with its summed kilos, so the two lines of the example above give a
    // single call with -500.
    for (const auto& [alimento, a] : out.alimentos)
        Corregir_Capas(c, alimento, -a.kg, id);
    return out;
}

} // namespace vf::stock
