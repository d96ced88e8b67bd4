#pragma once

#include <QChar>
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// The day's milk price (`Precio_Leche`, one row per day); the price in force is the latest day's.
namespace vf::commercial {

// Stores `precio` as the price of `fecha`'s day: replaces that day's price when it has one (a
// stored time of day does not make it another day), else adds the day without a time.
void Guardar_Precio_Leche(db::Connection& c, double precio, const QDate& fecha);

struct PrecioLecheDia {
    QDate fecha;
    double precio = 0;
};
// Every recorded price, newest first.
std::vector<PrecioLecheDia> Listar_Precios_Leche(db::Connection& c);
// The latest day's price; none with an empty table.
std::optional<double> Ultimo_Precio_Leche(db::Connection& c);

// A list entry: "dd/mm/yyyy | $ n", the price with the user's decimal separator.
QString Entrada_Precio_Leche(const PrecioLecheDia& p);
// The price part of an entry: what follows "$" and its blank.
QString Precio_De_Entrada(const QString& entrada);
// A character typed in the price: digits, ".", ",", blank, backspace (8) and Enter (13) pass as
// typed (the price is read by the typed-number reader: "1.250" is 1250); anything else is
// dropped (0).
int Tecla_Precio_Leche(int ch);
// The text left in the price field: the number, or 0 for an empty text; none when it is no number.
std::optional<double> Leer_Precio_Leche(const QString& texto);
inline const QString kFormatoPrecioLeche = QStringLiteral("###,###,##0.000");

} // namespace vf::commercial
