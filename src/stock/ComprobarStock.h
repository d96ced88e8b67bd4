#pragma once

#include <QDate>
#include <QString>

#include <functional>

namespace vf::db {
class Connection;
}

// The stock of a feed, concentrate or mix, and the feed's first-in-first-out price layers
// (`stock_compra`).
namespace vf::stock {

// What a used-up layer or an immediate purchase price records: the feeds' price history
// (Guardar_Precio_Alimento) and the concentrate recalculation (Modificar_Concentrados). An empty
// one is the feeds' own; tests put theirs here to watch or to fail the calls.
struct PriceHooks {
    std::function<void(db::Connection&, qint64 feedId, double price, const QDate& date)> guardarPrecio;
    std::function<void(db::Connection&, qint64 feedId)> modificarConcentrados;
};

struct StockOptions {
    bool usarFifo = false;
    PriceHooks hooks;
    QDate today; // the date a used-up layer's price is recorded with

    // Usar_Fifo of the shared settings and today's date.
    static StockOptions current();
};

struct StockRequest {
    qint64 idAlimento = 0; // a feed (also reconciles its layers)
    qint64 idConcentrado = 0; // a concentrate
    qint64 idMezcla = 0; // a mix: adds its production trips (turno 99)
    QDate fechaHasta; // invalid: no bound; else only rows dated before that day
    bool sinCargas = false; // true: mixer loads are left out
    // Without a date bound the stock reads the file's running totals (stock_acumulado) when it
    // keeps them; true sums every row from the first day instead (the reference they equal).
    bool desdeElPrimerDia = false;
};

struct StockResult {
    double stock = 0; // kilograms
    double precio = 0; // average incoming unit price, or the last used-up layer's price
};

// Comprobar_Stock. Database errors propagate (inside a caller's transaction they roll it back).
StockResult Comprobar_Stock(db::Connection& c, const StockRequest& request, const StockOptions& options);

// The same for a screen: a failure shows "<description> en Procedimiento Comprobar_Stock"
// titled " Error <n>" and gives what was computed until then.
StockResult Comprobar_Stock_Informando(db::Connection& c, const StockRequest& request, const StockOptions& options);

// Shortcuts of the feed and concentrate screens (no date bound, with mixer loads).
double stockAlimento(db::Connection& c, qint64 idAlimento, const StockOptions& options);
double stockConcentrado(db::Connection& c, qint64 idConcentrado, bool mezcla, const StockOptions& options);

// Reconciles a feed's layers with its stock now: every pending layer's `restante` goes down by
// what was consumed since its `STK_FECHA`; each layer that reaches 0 or less, oldest first,
// is used up: its price becomes the feed's price (dated options.today) and it is deleted.
// Returns the price of the last used-up layer, or a negative value when none was.
double Usar_Fifo(db::Connection& c, qint64 idAlimento, double stock, const StockOptions& options);

// Incoming kilos added to (or taken from) a feed's stock outside its consumption: its pending
// layers' reference stock moves with them, so the next reconciliation counts no consumption.
void Mover_Referencia_Capas(db::Connection& c, qint64 idAlimento, double kg);

// Incoming kilos of the stored voucher `idComprobante` that its modification or deletion adds
// (kg > 0) or takes away (kg < 0). They are no consumption, so every pending layer's reference
// stock moves with them; and they were older stock for the layers of the vouchers recorded after
// it, whose remaining kilos move too (one left at 0 or less is used up by the next
// reconciliation). The voucher's own layers and the older ones keep their remaining kilos.
void Corregir_Capas(db::Connection& c, qint64 idAlimento, double kg, qint64 idComprobante);

// The archive of old periods is about to purge the vouchers and mixer trips dated before
// `antesDe`, whose stock its count carries over: each pending layer's reference stock drops by
// what they added to its feed, so neither the count nor the purge is consumption and every layer
// keeps its remaining kilos and its place. Inside the archive's transaction.
void Descontar_Periodo_Capas(db::Connection& c, const QDate& antesDe);

// One incoming voucher line's layer, for the voucher save (inside its transaction, after the
// header and before the line itself is written). Only purchase lines with a unit price above 0
// take part: with the feed's stock above 0 a pending layer is added, otherwise the price is the
// feed's at once (Guardar_Precio_Alimento dated the voucher date, then Modificar_Concentrados).
// Returns true when a layer was added.
bool Registrar_Capa_Compra(db::Connection& c, qint64 idComprobante, qint64 idAlimento, const QDate& fecha,
    double cantidad, double precioUnitario, bool compra, const StockOptions& options);

// A modified purchase line of a feed for which its voucher had a line but no layer left (its price
// became the feed's at once, or its layer was used up): no layer now either. Its price replaces
// the feed's only while the feed's current price is still one the earlier lines set (dated
// `fechaAnterior` at one of `preciosAnteriores`), so no later price is undone.
void Corregir_Precio_Compra(db::Connection& c, qint64 idAlimento, const QDate& fechaAnterior,
    const std::vector<double>& preciosAnteriores, const QDate& fecha, double precioUnitario,
    const StockOptions& options);

} // namespace vf::stock
