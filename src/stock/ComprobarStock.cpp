/*
 * Works out the kilos in stock of a feed, concentrate or mix and keeps the feed's purchase price
 * layers in step with them. Stock is incoming less exits and mixer loads, read from running totals
 * or summed from the rows. With first-in-first-out on, a feed's stock without a date bound then
 * goes through Usar_Fifo, so asking for it can write to the database. A layer holds remaining
 * kilos and a reference stock, and a stock below that reference counts as consumption. Stock
 * changes that are no consumption must therefore move the references too, before the next
 * reconciliation.
 */
#include "stock/ComprobarStock.h"

#include "core/db/Connection.h"
#include "core/schema/AcumuladoStock.h"
#include "core/services/ErrorText.h"
#include "core/services/Services.h"
#include "core/startup/SharedSettings.h"
#include "feeds/Concentrados.h"
#include "feeds/PrecioAlimento.h"

#include <QHash>
#include <QVariantList>

#include <cmath>

namespace vf::stock {

namespace {

// Kilograms closer to 0 than this count as 0 (sums of decimal quantities).
constexpr double kEpsilon = 1e-9;

// Conditions that each start with " and ", to be appended to a query that already has a where, and
// their values in the order of the placeholders.
struct Filter {
    QString where;
    QVariantList params;
};

// The id filter on `column` and the date bound on `dateColumn`, each when it applies.
Filter filterFor(qint64 id, const QString& column, const QDate& bound, const QString& dateColumn)
{
    Filter f;
    if (id > 0) {
        f.where += QStringLiteral(" and ") + column + QStringLiteral(" = ?");
        f.params << id;
    }
    // Strictly before: with a bound on the 10th, rows of the 9th count and those of the 10th do
    // not.
    if (bound.isValid()) {
        f.where += QStringLiteral(" and ") + dateColumn + QStringLiteral(" < ?");
        f.params << bound;
    }
    return f;
}

// `flag` is a column name, which cannot be a bound parameter, so callers pass a literal. The
// average price is per line, not weighted by kilos: 100 Kg at 2 and 10 Kg at 4 average 3.
double sumVoucherLines(db::Connection& c, const QString& flag, const Filter& f, double* avgPrice)
{
    const auto rs = c.query(QStringLiteral("select sum(d.cantidad), avg(d.precio_uni) from detalle_Movimiento_stock d "
                                           "inner join Movimientos_stock m on d.id = m.id where m.")
            + flag + QStringLiteral(" <> 0") + f.where,
        f.params);
    if (rs.isEmpty())
        return 0;
    if (avgPrice)
        *avgPrice = rs.at(0, 1).toDouble();
    return rs.at(0, 0).toDouble();
}

void recordPrice(db::Connection& c, const PriceHooks& hooks, qint64 feed, double price, const QDate& date)
{
    if (hooks.guardarPrecio)
        hooks.guardarPrecio(c, feed, price, date);
    else
        feeds::Guardar_Precio_Alimento(c, feed, price, date);
}

void reconcile(db::Connection& c, const StockRequest& r, const StockOptions& o, StockResult& out)
{
    // Layers are measured against the stock now; a stock bounded by a date would look like
    // consumption and use them up.
    if (o.usarFifo && r.idAlimento > 0 && !r.fechaHasta.isValid()) {
        const double used = Usar_Fifo(c, r.idAlimento, out.stock, o);
        if (used >= 0)
            out.precio = used;
    }
}

// The sums without a date bound from the running totals: one row for a feed, every row for
// all of them.
void fromTotals(db::Connection& c, qint64 id, const StockRequest& r, StockResult& out)
{
    // SQLite's total() gives 0.0 where sum() gives null, and an aggregate without grouping returns
    // a row even when nothing matches, so row 0 can be read for a feed that has no totals.
    QString sql = QStringLiteral("SELECT total(entradas), total(precios), total(n_precios), total(salidas), "
                                 "total(cargas), total(produccion) FROM stock_acumulado");
    QVariantList p;
    if (id > 0) {
        sql += QStringLiteral(" WHERE id_alim = ?");
        p << id;
    }
    const db::Recordset rs = c.queryNative(sql, p);
    const db::Row& t = rs.row(0);
    double incoming = t.at(0).toDouble();
    // Sum over count gives the same per-line average as the query on the rows: prices 2 and 4 are
    // 6 / 2 = 3. With no price counted it is 0 instead of a division by zero.
    out.precio = t.at(2).toDouble() > 0 ? t.at(1).toDouble() / t.at(2).toDouble() : 0;
    if (r.idMezcla > 0)
        incoming += t.at(5).toDouble();
    double exits = t.at(3).toDouble();
    if (!r.sinCargas)
        exits += t.at(4).toDouble();
    out.stock = incoming - exits;
}

void compute(db::Connection& c, const StockRequest& r, const StockOptions& o, StockResult& out)
{
    qint64 id = 0;
    // The first id above 0 wins: feed, then concentrate, then mix. With none, id stays 0, no id
    // filter is added and the sums cover everything.
    for (qint64 candidate : { r.idAlimento, r.idConcentrado, r.idMezcla })
        if (candidate > 0) {
            id = candidate;
            break;
        }
    // The totals are read without any date, so a date bound has to take the sums over the rows
    // below.
    if (!r.fechaHasta.isValid() && !r.desdeElPrimerDia && schema::hasAcumuladoStock(c)) {
        fromTotals(c, id, r, out);
        reconcile(c, r, o, out);
        return;
    }

    const Filter vouchers = filterFor(id, QStringLiteral("d.id_alim"), r.fechaHasta, QStringLiteral("m.Fecha"));
    double incoming = sumVoucherLines(c, QStringLiteral("ingreso"), vouchers, &out.precio);

    if (r.idMezcla > 0) {
        QVariantList p { r.idMezcla, 99 };
        QString sql = QStringLiteral("select sum(Kg_Tot_Real) from lectura_viajes where id_receta = ? and turno = ?");
        if (r.fechaHasta.isValid()) {
            sql += QStringLiteral(" and Fecha < ?");
            p << r.fechaHasta;
        }
        incoming += c.scalar(sql, p).toDouble();
    }

    double exits = sumVoucherLines(c, QStringLiteral("egreso"), vouchers, nullptr);
    if (!r.sinCargas) {
        // The date is on the trip, not on the load, so the join is needed only when there is a
        // bound.
        if (r.fechaHasta.isValid()) {
            const Filter f = filterFor(id, QStringLiteral("l.id_alim"), r.fechaHasta, QStringLiteral("v.Fecha"));
            exits += c.scalar(QStringLiteral("select sum(l.Kg_Real) from lectura_carga l inner join lectura_viajes v "
                                             "on l.id_viaje = v.id where 1 = 1")
                              + f.where,
                          f.params)
                         .toDouble();
        } else {
            const Filter f = filterFor(id, QStringLiteral("id_alim"), {}, {});
            exits += c.scalar(QStringLiteral("select sum(Kg_Real) from lectura_carga where 1 = 1") + f.where, f.params)
                         .toDouble();
        }
    }
    out.stock = incoming - exits;
    reconcile(c, r, o, out);
}

} // namespace

StockOptions StockOptions::current()
{
    StockOptions o;
    o.usarFifo = sharedSettings().Usar_Fifo;
    o.today = vf::today();
    return o;
}

StockResult Comprobar_Stock(db::Connection& c, const StockRequest& request, const StockOptions& options)
{
    StockResult out;
    compute(c, request, options, out);
    return out;
}

StockResult Comprobar_Stock_Informando(db::Connection& c, const StockRequest& request, const StockOptions& options)
{
    StockResult out;
    // compute fills `out` as it goes: if reconciling the layers fails, the stock is already set
    // and is returned; if one of the sums fails, it is still 0.
    try {
        compute(c, request, options, out);
    } catch (const std::exception& e) {
        const auto info = errors::infoOf(e);
        msgBox(info.description + errors::enProcedimiento(QStringLiteral("Comprobar_Stock")), MsgIcon::Critical,
            MsgButtons::Ok, QStringLiteral(" Error ") + QString::number(info.number));
    }
    return out;
}

double stockAlimento(db::Connection& c, qint64 idAlimento, const StockOptions& options)
{
    StockRequest r;
    r.idAlimento = idAlimento;
    return Comprobar_Stock_Informando(c, r, options).stock;
}

// Both choices filter the voucher lines by the same id; as a mix, its production is added as well.
// idAlimento stays 0, so no layers are reconciled.
double stockConcentrado(db::Connection& c, qint64 idConcentrado, bool mezcla, const StockOptions& options)
{
    StockRequest r;
    (mezcla ? r.idMezcla : r.idConcentrado) = idConcentrado;
    return Comprobar_Stock_Informando(c, r, options).stock;
}

namespace {
// A layer's remaining kilos after what was consumed since its STK_FECHA (both parameters are the
// stock now), the same arithmetic as the loop in Usar_Fifo, so both pick the same layers.
const QString kRestanteNuevo = QStringLiteral("(case when ifnull(STK_FECHA, 0) - ? > 0 "
                                              "then ifnull(restante, 0) - (ifnull(STK_FECHA, 0) - ?) "
                                              "else ifnull(restante, 0) end)");
} // namespace

// Example: a layer with reference 100 and 80 Kg remaining. With the stock at 70, 30 were consumed,
// so it keeps 50 and its reference becomes 70. With the stock at 15, 85 were consumed, so it is
// used up. The loop only decides and collects prices; the two statements below do the writing.
double Usar_Fifo(db::Connection& c, qint64 idAlimento, double stock, const StockOptions& options)
{
    const auto layers = c.query(QStringLiteral("select STK_FECHA, restante, precio_uni from stock_compra "
                                               "where id_alim = ? order by id"),
        { idAlimento });
    // The used-up layers' prices, oldest first; whether a layer that stays changes.
    std::vector<double> prices;
    bool changed = false;
    for (const auto& row : layers.rows()) {
        const double reference = row.at(0).toDouble();
        double restante = row.at(1).toDouble();
        const double consumed = reference - stock;
        if (consumed > 0)
            restante -= consumed;
        if (restante <= kEpsilon)
            prices.push_back(row.at(2).toDouble());
        else if (reference != stock)
            changed = true;
    }
    // Left before the transaction opens, so asking again with an unchanged stock writes nothing.
    if (prices.empty() && !changed)
        return -1;
    // One reconciliation, one transaction: a failure leaves every layer and price as it was.
    db::Transaction tx(c);
    if (!prices.empty()) {
        if (options.hooks.guardarPrecio) {
            // Oldest first, so the price recorded last is the newest used-up layer's, the one
            // returned below.
            for (double p : prices)
                options.hooks.guardarPrecio(c, idAlimento, p, options.today);
        } else {
            feeds::Guardar_Precios_Alimento(c, idAlimento, prices, options.today);
        }
        // Repeats the loop's test with the same kEpsilon, so the layers deleted are the ones whose
        // prices were just recorded.
        c.executeNative(QStringLiteral("delete from stock_compra where id_alim = ? and ") + kRestanteNuevo
                + QStringLiteral(" <= ?"),
            { idAlimento, stock, stock, kEpsilon });
    }
    // SQL works out every assignment from the row's old values, so `restante` still sees the old
    // STK_FECHA although the same statement replaces it. Layers already at this stock are skipped.
    if (changed)
        c.executeNative(QStringLiteral("update stock_compra set restante = ") + kRestanteNuevo
                + QStringLiteral(", STK_FECHA = ? where id_alim = ? and ifnull(STK_FECHA, 0) <> ?"),
            { stock, stock, stock, idAlimento, stock });
    tx.commit();
    // Also -1 when layers were only adjusted, so that reconcile keeps the average price.
    return prices.empty() ? -1 : prices.back();
}

// Example: reference 100, 50 Kg added and 20 consumed. The reference becomes 150 and the stock
// 130, so 20 count as consumed; left at 100, the reference would hide them.
void Mover_Referencia_Capas(db::Connection& c, qint64 idAlimento, double kg)
{
    if (kg != 0)
        c.executeNative(
            QStringLiteral("update stock_compra set STK_FECHA = ifnull(STK_FECHA, 0) + ? where id_alim = ?"),
            { kg, idAlimento });
}

// A higher voucher id is taken as recorded later. If voucher 7 gains 10 Kg, a layer of voucher 8
// with reference 100 and 60 remaining becomes 110 and 70, while one of voucher 7 or older becomes
// 110 and 60.
void Corregir_Capas(db::Connection& c, qint64 idAlimento, double kg, qint64 idComprobante)
{
    if (kg != 0)
        c.executeNative(QStringLiteral("update stock_compra set STK_FECHA = ifnull(STK_FECHA, 0) + ?, restante = "
                                       "case when id_compra > ? then ifnull(restante, 0) + ? else restante end "
                                       "where id_alim = ?"),
            { kg, idComprobante, kg, idAlimento });
}

void Descontar_Periodo_Capas(db::Connection& c, const QDate& antesDe)
{
    // Per feed with layers: the period's incoming lines less its exit lines and mixer loads.
    QHash<qint64, double> kilos;
    // Each query takes the date as its only parameter and returns feed and kilos. A feed met for
    // the first time starts at 0, so the three signed sums build up in one entry.
    const auto sumar = [&](const QString& sql, double signo) {
        for (const auto& r : c.query(sql, { antesDe }).rows())
            kilos[r.at(0).toInt()] += signo * r.at(1).toDouble();
    };
    const QString lineas = QStringLiteral("select d.id_alim, sum(d.cantidad) from detalle_Movimiento_stock d "
                                          "inner join Movimientos_stock m on d.id = m.id where m.%1 <> 0 and "
                                          "m.Fecha < ? and d.id_alim in (select id_alim from stock_compra) "
                                          "group by d.id_alim");
    sumar(lineas.arg(QStringLiteral("ingreso")), 1);
    sumar(lineas.arg(QStringLiteral("egreso")), -1);
    sumar(QStringLiteral("select l.id_alim, sum(l.Kg_Real) from lectura_carga l inner join lectura_viajes v "
                         "on l.id_viaje = v.id where v.Fecha < ? and l.id_alim in (select id_alim from "
                         "stock_compra) group by l.id_alim"),
        -1);
    // Negated because the net kilos leave with the period: 500 in and 300 out are 200, so a
    // reference of 250 drops to 50. This has to run while the period's rows are still there to be
    // summed.
    for (auto k = kilos.cbegin(); k != kilos.cend(); ++k)
        Mover_Referencia_Capas(c, k.key(), -k.value());
}

namespace {
// The feed's price at once: its price history and the concentrates that hold it.
void precioInmediato(
    db::Connection& c, qint64 idAlimento, double precio, const QDate& fecha, const StockOptions& options)
{
    // The price is stored first: the concentrate step is given only the feed, so it gets no price
    // from here.
    recordPrice(c, options.hooks, idAlimento, precio, fecha);
    if (options.hooks.modificarConcentrados)
        options.hooks.modificarConcentrados(c, idAlimento);
    else
        feeds::Modificar_Concentrados(c, idAlimento);
}
} // namespace

bool Registrar_Capa_Compra(db::Connection& c, qint64 idComprobante, qint64 idAlimento, const QDate& fecha,
    double cantidad, double precioUnitario, bool compra, const StockOptions& options)
{
    // Written as a negated comparison so that a price that is not a number is turned away as well.
    // False means no layer was added, whether the line takes no part or its price was applied at
    // once.
    if (!options.usarFifo || !compra || idAlimento <= 0 || !(precioUnitario > 0))
        return false;
    StockRequest r;
    r.idAlimento = idAlimento;
    // This call also reconciles the feed's existing layers before the new one joins them. The
    // variant that reports errors on screen would swallow a failure that must reach the caller's
    // transaction.
    const double stock = Comprobar_Stock(c, r, options).stock;
    if (stock > 0) {
        // The stock before this purchase, as its line is not written yet: the older kilos that
        // must go before this price applies.
        c.insertRow(QStringLiteral("stock_compra"),
            { QVariant(), idComprobante, idAlimento, QVariant(), fecha, stock, cantidad, stock, precioUnitario });
        return true;
    }
    // No older stock is left to use up first, so the price applies now.
    precioInmediato(c, idAlimento, precioUnitario, fecha, options);
    return false;
}

void Corregir_Precio_Compra(db::Connection& c, qint64 idAlimento, const QDate& fechaAnterior,
    const std::vector<double>& preciosAnteriores, const QDate& fecha, double precioUnitario,
    const StockOptions& options)
{
    if (!options.usarFifo || idAlimento <= 0 || !(precioUnitario > 0))
        return;
    const feeds::PrecioVigente vigente = feeds::Precio_Vigente(c, idAlimento);
    // A current price with another date was not set by the earlier voucher lines, so it stays.
    if (vigente.fecha != fechaAnterior)
        return;
    for (double p : preciosAnteriores)
        // Prices are kept to three decimals.
        if (std::abs(p - vigente.precio) < 0.0005) {
            // A new date alone is enough to record the price again; with both unchanged nothing is
            // written. Against an earlier 2.500, 2.5004 counts as the same price and 2.501 as a
            // new one.
            if (std::abs(precioUnitario - p) >= 0.0005 || fecha != fechaAnterior)
                precioInmediato(c, idAlimento, precioUnitario, fecha, options);
            // One match settles it; going on could record the price again for a second line with
            // an equal price.
            return;
        }
}

} // namespace vf::stock
