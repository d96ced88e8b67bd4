#pragma once

#include "core/services/Outcome.h"
#include "core/services/PlausibleLimits.h"
#include "stock/ComprobarStock.h"

#include <QDate>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// Stock vouchers: a header in `Movimientos_stock` with its lines in `detalle_Movimiento_stock`,
// of kind purchase, production or count (incoming) or exit; the save and the load that the
// incoming and outgoing screens share.
namespace vf::stock {

enum class TipoComprobante { Compra, Produccion, Recuento, Egreso };

bool esIngreso(TipoComprobante t); // every kind but the exit
// The caption of the number's label: "Remito N°:" for a purchase, "N° de Operacion:" on the
// exit screen, "N de Operacion:" for production and counts.
QString rotuloNumero(TipoComprobante t);

// A line as the grid shows it: every value as text, the numbers in the user's format.
struct LineaComprobante {
    QString cantidad;
    QString descripcion;
    QString precioUnitario;
    QString total; // empty: quantity x unit price
    QString idAlimento; // the feed the description matched; empty when none did
    bool vacia() const; // every cell empty: a line the user never filled
};

struct Comprobante {
    TipoComprobante tipo = TipoComprobante::Compra;
    QString numero; // N_operacion as shown
    QString descripcion;
    QDate fecha;
    std::vector<LineaComprobante> lineas; // in grid order
    // The footers stored as `totkg` and `totpre`; empty: made from the lines.
    QString totalKg;
    QString totalPrecio;
    qint64 idModificar = 0; // the voucher a modification rewrites; 0 for a new one
    bool ajusteArchivado = false; // the archive's carried-over stock: no question at all
    // The range of a typed line's quantity (up to kgStockMaximo); an archive adjustment's
    // carried-over quantities are not typed and not checked.
    PlausibleLimits limites;
};

// The footers of the quantity, unit price and total columns ("#,##0.00 Kg", "$ #,##0.00").
struct TotalesComprobante {
    double kg = 0, precioUnitario = 0, total = 0;
    QString textoKg() const;
    QString textoPrecioUnitario() const;
    QString textoTotal() const;
};
// The sums of the lines' texts (an empty cell is 0); none when a cell holds a text that is no
// number.
std::optional<TotalesComprobante> Totalizar(const std::vector<LineaComprobante>& lineas);

// Which field a refused voucher sends the user to.
enum class CampoComprobante { Ninguno, Numero, Descripcion, Lineas };
struct Verificacion {
    Outcome outcome; // refused with its message, or ok
    CampoComprobante campo = CampoComprobante::Ninguno;
};
// The checks before any question and before the transaction: some line filled ("Debe ingresar
// los detalles de la compra"), a number, a description, and every filled line with a quantity
// and unit price that are numbers, a quantity within the limits, and a feed that exists.
// Throws db::DbError.
Verificacion Verificar_Comprobante(db::Connection& c, const Comprobante& v);

// An exit's feed whose stock now (what its stock card shows, without the lines of the voucher
// being modified) is below what the exit takes of it.
struct StockInsuficiente {
    qint64 idAlimento = 0;
    QString descripcion;
    double egreso = 0; // the exit's kilos of the feed, over all its lines
    double stock = 0;
};
// Stock_Insuficiente: the exit's feeds above their stock, in the order of their first line;
// none for an incoming voucher. Reconciles no layer. Throws db::DbError.
std::vector<StockInsuficiente> Stock_Insuficiente(db::Connection& c, const Comprobante& v);
// The question asked before such an exit is saved, naming each feed with its stock.
QString preguntaStockInsuficiente(const std::vector<StockInsuficiente>& faltantes);

// The voucher save: the checks above, then in one transaction the header (rewritten in place on
// a modification, whose lines it replaces), and per filled line the purchase layer or price
// (first-in-first-out on: Registrar_Capa_Compra) and the line. Incoming kilos the save adds or
// takes away move the reference stock of the feed's pending layers with them, so only exits and
// mixer loads use layers up. A modification is no new purchase: a feed the voucher already held
// keeps its layer in its place (remaining kilos kept, the new quantity, price and date), or,
// without one, gets none (Corregir_Precio_Compra); the kilos it gains or loses are older stock of
// the layers recorded after it (Corregir_Capas); the layers of feeds it no longer buys go.
// Returns the voucher's id; a failure leaves nothing of it.
Result<qint64> Grabar_Comprobante(db::Connection& c, const Comprobante& v, const StockOptions& options);

// What the incoming lines of a stored voucher held, per feed.
struct LineasQuitadas {
    struct Alimento {
        double kg = 0;
        std::vector<double> precios; // the lines' unit prices, in their stored order
        std::vector<qint64> capas; // the voucher's own layers of the feed (`stock_compra.id`), oldest first
    };
    QDate fecha; // the voucher's date as stored
    std::map<qint64, Alimento> alimentos;
};
// A voucher's lines go; the incoming kilos they had added are taken from the feeds' layers
// (Corregir_Capas, so later layers lose them as older stock). Its own layers stay for the caller:
// a modification keeps their places in the price order, a deletion deletes them. None when the
// voucher does not exist. Inside the caller's transaction.
std::optional<LineasQuitadas> Quitar_Lineas_Comprobante(db::Connection& c, qint64 id);

// A stored voucher as the screens load it for modification.
struct LineaGuardada {
    double cantidad = 0;
    QString nombre;
    double precioUnitario = 0;
    double total = 0;
    qint64 idAlimento = 0;
};
struct ComprobanteGuardado {
    qint64 id = 0;
    // From the first true of `compra`, `recuento`, `produccion`; an exit is flagged `egreso`.
    TipoComprobante tipo = TipoComprobante::Compra;
    QString numero;
    QString descripcion;
    QDate fecha;
    std::vector<LineaGuardada> lineas; // in their stored order
};
// None when the voucher does not exist. Throws db::DbError.
std::optional<ComprobanteGuardado> Leer_Comprobante(db::Connection& c, qint64 id);

// The archive of old periods: the stock up to and including `fecha` of every feed and
// concentrate (by description) that has some, carried over as one count voucher dated the day
// after, "Ajuste por Backup al " and that day, whole kilos at price 0 and the next count number;
// saved without questions and without layers. Returns the voucher's id, or 0 when no feed has
// stock and nothing was written.
Result<qint64> Registrar_Ajuste_Archivado(db::Connection& c, const QDate& fecha, const StockOptions& options);

} // namespace vf::stock
