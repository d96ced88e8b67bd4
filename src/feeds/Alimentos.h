#pragma once

#include "core/services/Outcome.h"
#include "core/services/Progress.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace vf::db {
class Connection;
}

// The feed screen's data: the plain feeds (`alimento` true) with their current price, stock,
// dry matter, nutrients and purchase layers; their save and delete.
namespace vf::feeds {

struct CapaCompra {
    QDate fecha; // the purchase voucher's date (STK_FECHA holds a reference stock, not a date)
    double comprado = 0; // STOCK_COMPRA, kg
    double restante = 0; // kg
    double precio = 0; // precio_uni
};

struct Alimento {
    qint64 id = 0;
    QString descripcion;
    double precio = 0; // current price, to three decimals
    QDate fechaPrecio; // its date (today without one)
    double stock = 0; // kg now
    double ms = 0; // fraction of the as-fed weight
    std::array<double, 14> nutrientes {}; // PB ... Mg (columns 3 to 16)
    QString consumo;
    double rigurosidad = 10;
    std::vector<CapaCompra> capas; // by id
};

// Stock of one feed now; the screen passes Comprobar_Stock with the settings in force.
using StockAlimento = std::function<double(db::Connection&, qint64 idAlimento)>;

// Cargar_Alimentos: every plain feed by description. Progress: each feed read, of all; the
// answer is not taken (a part of the list is of no use to the screen).
std::vector<Alimento> Cargar_Alimentos(
    db::Connection& c, const QDate& hoy, const StockAlimento& stock, const Progress& avance = {});
int Contar_Alimentos(db::Connection& c);

// One feed row to save.
struct AlimentoEditado {
    qint64 id = 0; // 0: a new feed
    QString descripcion;
    double ms = 0;
    std::array<double, 14> nutrientes {};
    QString consumo;
    double rigurosidad = 0;
    double precio = 0;
    QDate fechaPrecio; // invalid: today
    bool precioCambiado = false; // the price or its date was edited
};

struct AlimentosGuardados {
    std::vector<qint64> ids; // the id of every row, new ones included
    QStringList avisos; // concentrates that could not be recalculated
};
QString textoSinMateriaSeca(const QString& descripcion);

// The save of the feed screen, in one transaction: each row's `alimentos` columns; the
// recipes' recalculation when an existing feed's dry matter changed; its price through
// Guardar_Precio_Alimento when it is new or its price or date changed; the concentrates that
// contain it. Refused, saving nothing, when a feed lacks its dry matter (textoSinMateriaSeca).
// A database error, an existing feed whose row is gone, or a recipe the new dry matter leaves
// without dry matter rolls everything back and propagates. Progress: each row saved, of all; an answer to stop rolls
// everything back (cancelled).
Result<AlimentosGuardados> Guardar_Alimentos(
    db::Connection& c, const std::vector<AlimentoEditado>& filas, const QDate& hoy, const Progress& avance = {});

// The delete of the feed screen, in one transaction: each feed the guard lets go is deleted
// with its price rows and purchase layers; a refused one is left and the others go on. The
// refusals are reported through `rechazo` (guard text, feed) after the commit. With
// `capaSeleccionada` (a purchase-layer row was selected) nothing is deleted and false is returned.
struct AlimentoABorrar {
    qint64 id = 0;
    QString descripcion;
};
bool Eliminar_Alimentos(db::Connection& c, const std::vector<AlimentoABorrar>& filas, bool capaSeleccionada,
    const std::function<void(const QString& texto, const AlimentoABorrar&)>& rechazo);

// The dry matter typed in the grid: a value above 1 is a percentage (88 is 0.88).
double Normalizar_Ms(double v);

} // namespace vf::feeds
