#pragma once

#include "core/services/Outcome.h"
#include "core/services/Progress.h"
#include "stock/ComprobarStock.h"

#include <QDate>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace vf::db {
class Connection;
}

// The stock query ("Consulta de Stock"): the vouchers of a period, or one food's stock card,
// and the deletion of voucher lines and vouchers from it.
namespace vf::stock {

// What a row of the query stands for.
enum class ClaseFila {
    Comprobante, // a voucher (the all-vouchers view's parent row)
    Linea, // a voucher line: a child row of the all-vouchers view, a line of the card
    SaldoAnterior, // the card's opening balance
    Mezcla, // a mix's production trip (id is the trip's)
    Composicion, // a load of that trip (child of its production row)
    Consumo, // a mixer load of the food (id is the trip's)
};

// One row as the grid shows it: the texts of its cells, with the keys behind them.
struct FilaStock {
    ClaseFila clase = ClaseFila::Linea;
    qint64 id = 0; // the voucher's id, or the trip's for production, composition and consumption
    qint64 idLinea = 0; // the line's own key (detalle_Movimiento_stock rowid)
    QString tipo; // "COMPRA", "PRODUCCION", "RECUENTO", "Saldo anterior a las fechas", "MEZCLA", ...
    QString tipoComprobante; // a voucher's or line's kind label (also on the all-vouchers view's lines)
    QDate fecha; // none for the opening row (it sorts first) and composition rows
    QString textoFecha; // the date as shown; a composition row's load hour
    QString numero;
    QString descripcion;
    QString ingreso, egreso; // kilos "#,##0" (a voucher's stored total as stored when it is no number)
    QString saldo; // the card's running balance
    QString importe; // "#,##0.00"
    // The numbers behind those four texts; none for an empty one or a stored total that reads as
    // no number.
    struct {
        std::optional<double> ingreso, egreso, saldo, importe;
    } numeros;
    std::vector<FilaStock> hijos;
};

struct FiltroConsulta {
    QDate desde, hasta; // both included
    qint64 idAlimento = 0; // 0: the all-vouchers view
    bool incluirConsumos = false; // the card's opening balance and mixer consumption
};

// The kind of a food, as the card and the projection compute its stock.
struct TipoAlimento {
    bool alimento = false, concentrado = false, mezcla = false;
    bool existe = false;
    // The Comprobar_Stock request of that kind (a leftover or a missing food: none).
    bool calculable() const { return alimento || concentrado; }
    StockRequest pedido(qint64 id) const;
};
// Keys with names, in the order a list shows them.
using ListaIds = std::vector<std::pair<qint64, QString>>;
// The rows of a list's query: the key in column `clave`, the name in `nombre`. Throws db::DbError.
ListaIds leerLista(db::Connection& c, const QString& sql, int clave = 0, int nombre = 1);
// Every food by description (the food filter's list). Throws db::DbError.
ListaIds Listar_Alimentos(db::Connection& c);

// Consultar_Alimento. Throws db::DbError.
TipoAlimento Consultar_Alimento(db::Connection& c, qint64 id);

struct ConsultaStock {
    bool porAlimento = false; // the stock card (else the all-vouchers view)
    TipoAlimento tipo; // of the card's food
    std::vector<FilaStock> filas; // in display order
    // The card's footers ("#,##0"): kilos in, kilos out, the final balance.
    QString pieIngreso, pieEgreso, pieSaldo;
};

// Cargar: the rows of the view the filter asks for. The card's rows are in date order (the opening
// row first; rows of one date keep the order of their queries: voucher lines, production,
// consumption) with the running balance of the kilos shown. Reports one step per row read.
Result<ConsultaStock> Cargar_Consulta_Stock(
    db::Connection& c, const FiltroConsulta& filtro, const StockOptions& options, const Progress& progress = {});

// The opening of a row's voucher: which screen, or why not.
struct AperturaComprobante {
    Outcome outcome; // refused: the message to show
    qint64 id = 0;
    bool ingreso = true; // FrmStockIn, else FrmStockOut
    QString clave; // the command of that kind of voucher: "compra", "produccion", "recuento", "merma"
};
AperturaComprobante Abrir_Comprobante(const FilaStock& fila);

// Eliminar_Comprobante: a voucher with its lines and purchase layers, in one transaction (joins a
// caller's). The incoming kilos it takes away leave the reference stock of the feeds' other
// layers, so they do not count as consumption, and the layers recorded after it lose them as
// older stock (Corregir_Capas). Refused when the voucher no longer exists.
Outcome Eliminar_Comprobante(db::Connection& c, qint64 id);

// One voucher line by its own key, with its purchase layer (the other layers as for a voucher);
// the voucher goes with its last line, otherwise its `totkg` and `totpre` become the sums of the
// lines left. Joins a caller's transaction.
Outcome Eliminar_Linea_Comprobante(db::Connection& c, qint64 id, qint64 idLinea);

struct ResultadoBorrado {
    Outcome outcome; // failed: nothing was deleted
    std::vector<Outcome> rechazos; // one per refused row, in order, to show after the commit
    int borrados = 0; // lines and vouchers deleted
};
// CmdEliminar_Click without its question: every selected row in display order, in one
// transaction; opening, consumption, production and composition rows are refused and the others go.
ResultadoBorrado Eliminar_Filas_Stock(db::Connection& c, const std::vector<const FilaStock*>& filas);

} // namespace vf::stock
