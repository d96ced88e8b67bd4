#pragma once

#include <QString>

// Voucher numbers "0000-00000000": a point of sale of four digits, a hyphen and a number of
// eight (cattle delivery notes, feed purchases), and numbers of eight digits alone.
namespace vf::fmt {

// The field's mask (Qt input mask, "_" as the prompt) and its untouched and empty readings.
inline constexpr const char* kMascaraComprobante = "0000-00000000;_";
QString comprobanteSinEscribir(); // "____-________"
QString comprobanteVacio(); // "0000-00000000"

// The leading digits of a text (blanks around it ignored) as a whole number; 0 when it starts
// with none. Digits past the eleventh are not read.
qint64 digitosIniciales(const QString& s);

// The text of a masked field on leaving it: its first four and its last eight characters, each
// without prompts and hyphens, read as whole numbers (nothing readable is 0) and padded with
// zeros to four and eight digits. "____-________" and "" give "0000-00000000".
QString normalizarComprobante(const QString& shown);

// A number without point of sale: the last eight characters normalised as above, alone.
QString normalizarNumeroOcho(const QString& shown);

} // namespace vf::fmt
