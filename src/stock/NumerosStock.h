#pragma once

#include "stock/ComprobanteStock.h"

#include <QString>

#include <optional>

namespace vf::db {
class Connection;
}

// Voucher numbers: purchases carry the typed delivery-note number "0000-00000000"; production
// vouchers take proposed numbers from a sequence of their own, counts and exits from one they
// share.
namespace vf::stock {

// Buscar_Numeros_Stock: the number after that of the most recent voucher of the sequence (counts
// and exits with `recuento`, else production with `produccion`, else every voucher) by date, and
// of several on that date the one saved last: its leading digits plus 1, as plain digits; "1"
// when there is none. Throws db::DbError.
QString Buscar_Numeros_Stock(db::Connection& c, bool recuento, bool produccion);

// The number a screen proposes for a kind, "00000000": production its sequence, counts and exits
// theirs; empty for a purchase, whose number is typed.
QString proponerNumero(db::Connection& c, TipoComprobante tipo);

// What leaving the number field makes of its text: "0000-00000000" for a purchase, else the
// last eight characters as eight digits.
QString normalizarNumero(TipoComprobante tipo, const QString& shown);

struct NumeroExistente {
    QString texto; // "Ya existe un..." + " con el mismo numero"
    QString titulo; // "ya existe esta numeracion"
};
// Comprobar_Numeros_Stock: a voucher of the kind's sequence (exits check as counts) with exactly
// that number, other than `excluirId` (the voucher being modified); none when there is none.
// Throws db::DbError.
std::optional<NumeroExistente> Comprobar_Numeros_Stock(
    db::Connection& c, const QString& numero, TipoComprobante tipo, qint64 excluirId = 0);

} // namespace vf::stock
