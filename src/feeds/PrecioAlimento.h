#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// Dated feed prices (`precio_x_Alimento`): at most one current (`vigente`) row per feed.
namespace vf::feeds {

// Records `precio` as the feed's price from `fecha` on and makes it the only current one.
// Nothing changes when the current row already has that day and that price to three
// decimals. Another row of the same day is replaced. Runs inside the caller's transaction
// when there is one; database errors propagate.
void Guardar_Precio_Alimento(db::Connection& c, qint64 idAli, double precio, const QDate& fecha);
// What Guardar_Precio_Alimento for each of `precios` in turn, all dated `fecha`, leaves: one read
// of the feed's rows of that day, and the writes of the last price that changes anything.
void Guardar_Precios_Alimento(db::Connection& c, qint64 idAli, const std::vector<double>& precios, const QDate& fecha);

struct PrecioVigente {
    QDate fecha; // invalid when the feed has no current price
    double precio = 0;
};
// The feed's current price row; no row: an invalid date and 0.
PrecioVigente Precio_Vigente(db::Connection& c, qint64 idAli);
// Buscar_Precio: the current price rounded to three decimals, with today for a feed without one.
PrecioVigente Buscar_Precio(db::Connection& c, qint64 idAli, const QDate& hoy);

struct FilaPrecio {
    qint64 idPre = 0;
    QDate fecha;
    QString medida; // the unit's description, "No Definido" when it has none
    double precio = 0;
    bool vigente = false;
};
struct RangoFechas {
    QDate desde, hasta; // both inclusive
};
// The feed's price rows, oldest first (same day: in the order stored).
std::vector<FilaPrecio> Listar_Precios(db::Connection& c, qint64 idAli, const std::optional<RangoFechas>& rango = {});

// Corrects the date and price of one row; with `planillas`, also the price of the feed's lines
// of the mixer sheets dated in that range. One transaction. False when the row does not exist.
bool Corregir_Precio(
    db::Connection& c, qint64 idPre, const QDate& fecha, double precio, const std::optional<RangoFechas>& planillas);

// Deletes the rows in one transaction. When a feed's current row goes, its newest remaining
// row becomes current.
void Eliminar_Precios(db::Connection& c, const std::vector<qint64>& idsPre);

// Makes the row current instead of its feed's current one. False (nothing changed) when the
// row does not exist.
bool Establecer_Vigente(db::Connection& c, qint64 idPre);

// The feed whose history the feed screen showed last (0: none), preselected by the price history.
qint64& Id_Alimento_Historial();

} // namespace vf::feeds
