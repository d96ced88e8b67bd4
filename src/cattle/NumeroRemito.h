#pragma once

#include "cattle/TipoRemito.h"

#include "core/format/NumeroComprobante.h"

#include <QDate>
#include <QString>

#include <optional>

namespace vf::db {
class Connection;
}

// Note numbers "0000-00000000" (point of sale, number): the proposal of the next one, the
// normalisation of what was typed, and the warnings against numbers and batch numbers that
// are already in use.
namespace vf::cattle {

// The number field's mask (Qt input mask) and its untouched and empty readings.
inline constexpr const char* kMascaraRemito = fmt::kMascaraComprobante;
QString numeroSinEscribir(); // "____-________"
QString numeroVacio(); // "0000-00000000"

// The field's text on leaving it: each part without prompts (and the number's without "-"),
// read as a whole number (nothing readable is 0) and padded with zeros to four and eight
// digits. "____-________" and "" give "0000-00000000".
QString normalizarNumeroRemito(const QString& shown);

// Cargar_N_Rem: the next number of a purchase or sale note: the newest note of the kind (by
// ID) with its number plus 1 and its point of sale; "0001-00000001" without notes. Throws
// db::DbError.
QString Cargar_N_Rem(db::Connection& c, TipoRemito tipo);

// A settlement or note that already uses a number.
struct ComprobanteExistente {
    bool esLiquidacion = false;
    qint64 id = 0; // ID_Liq or the note's ID
    QDate fecha; // of the first match
    QString texto; // the warning
    QString titulo; // "Liquidación Existente" / "Remito Existente"
};

// Comprobar_Comprobante: a settlement (when `esLiquidacion`) and then a note (when `esRemito`)
// of the direction (purchase, else sale) whose number is `numero`, compared exactly; the
// first one found, or none. Throws db::DbError.
std::optional<ComprobanteExistente> Comprobar_Comprobante(
    db::Connection& c, bool esLiquidacion, bool esRemito, bool compra, bool venta, const QString& numero);

// A batch with the number standing in a pen.
struct TropaExistente {
    qint64 idDet = 0;
    QString corral; // the pen's id
    QString descripcion; // the pen's description
    QString texto; // the warning
};
inline constexpr const char* kTituloTropaExistente = "Tropa Existente";

// Comprobar_Tropa: the first batch (by ID_det) with that batch number, with its pen; none when
// there is none or the number is empty. Throws db::DbError.
std::optional<TropaExistente> Comprobar_Tropa(db::Connection& c, const QString& tropa);

} // namespace vf::cattle
