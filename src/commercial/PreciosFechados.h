#pragma once

#include "core/services/Outcome.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// Dated prices of the cattle categories (`Precio_x_Categoria`) and of a day's stay per head
// (`Precio_x_Estadia`). A price holds from its date until the next one; several prices may
// share a date, and then the last entered (the highest `Id`) is the one in force.
namespace vf::commercial {

// Buscar_Precioxcat: the price per kilo of the category on `fecha`: the latest price dated on or
// before that day (a tie: the highest Id), rounded to two decimals; 0 when there is none.
double Buscar_Precioxcat(db::Connection& c, qint64 categoria, const QDate& fecha);
// Buscar_PrecioxEst: the day's price per head of a stay on `fecha`, by the same rule.
double Buscar_PrecioxEst(db::Connection& c, const QDate& fecha);

struct CategoriaPrecio {
    qint64 id = 0;
    QString nombre;
};
// The categories by name (the category list of the screen and of its filter).
std::vector<CategoriaPrecio> Categorias_Precio(db::Connection& c);

struct FilaPrecio {
    qint64 id = 0;
    QDate fecha;
    double precio = 0;
    qint64 categoria = 0; // the stay's prices: 0
    QString nombreCategoria;
};
// The prices dated from `desde` to `hasta`, both days included, by date (then as entered).
// Categories: only `categoria` when it is above 0; a price whose category is gone is left out.
std::vector<FilaPrecio> Listar_Precios_Categoria(
    db::Connection& c, const QDate& desde, const QDate& hasta, qint64 categoria = 0);
std::vector<FilaPrecio> Listar_Precios_Estadia(db::Connection& c, const QDate& desde, const QDate& hasta);

// One row of a price grid as the user left it. Dates and prices are a QDate and a double once
// read, otherwise the text typed.
struct PrecioEditado {
    std::optional<qint64> id; // none: a new row
    QVariant fecha;
    QVariant precio;
    qint64 categoria = 0; // the stay's prices: unused
};
// "Grabar": every row is checked first: a new row without a date is skipped; any other needs a
// date and a price that read as such (and, for categories, a category on file). The first bad
// row is refused naming its line (1 = the first); otherwise new rows are added and every listed
// row rewritten, in one transaction.
Outcome Grabar_Precios_Categoria(db::Connection& c, const std::vector<PrecioEditado>& filas);
Outcome Grabar_Precios_Estadia(db::Connection& c, const std::vector<PrecioEditado>& filas);

// The stored price is deleted at once.
void Borrar_Precio_Categoria(db::Connection& c, qint64 id);
void Borrar_Precio_Estadia(db::Connection& c, qint64 id);

// A grid date as the user typed it: a QDate, or a text read as day/month/year.
std::optional<QDate> leerFecha(const QVariant& v);
// A grid price: a double, or a text read by the typed-number parser.
std::optional<double> leerPrecio(const QVariant& v);

inline const QString kCaptionPrexCat = QStringLiteral("Precio por Categoria");
inline const QString kCaptionPrexEst = QStringLiteral("Precio por Estadia");

} // namespace vf::commercial
