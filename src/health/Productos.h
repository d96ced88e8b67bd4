#pragma once

#include "core/services/Outcome.h"

#include <QString>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// The product catalogue ("Productos y Tratamientos"): the veterinary products treatments are
// made with, each with its dose per animal and price per dose.
namespace vf::health {

// A product as the treatments screen offers it.
struct Producto {
    qint64 id = 0;
    QString descripcion;
    QString dosis; // as stored: "2,50", or an older text such as "2 ml"
    std::optional<double> preDos; // none when no price was given
};
// Every product by description.
std::vector<Producto> Cargar_Productos(db::Connection& c);

// A row of the catalogue grid, staged until "Grabar".
struct FilaProducto {
    bool nuevo = true; // added in the grid since it opened: never told by its ID
    qint64 id = 0; // stored rows
    QString descripcion;
    QString dosis; // as the cell shows it
    std::optional<double> preDos;
};
// Every stored product in stored order, its dose as textoDosis shows it.
std::vector<FilaProducto> cargarFilasProductos(db::Connection& c);

// A dose as the catalogue shows and stores it: a number (read as typed into a decimal field)
// "#,##0.00"; any other text as it is, its "." turned into the decimal comma where that is
// the user's separator.
QString textoDosis(const QString& typed);

// "Grabar", in one transaction: deletes the stored products `borrados`, adds the new rows that
// have a description and rewrites every stored row (a stored row gone meanwhile is left
// alone). Treatments keep their own copy of description, dose and cost, so nothing else
// changes. Nothing is written unless all of it is. Shows nothing.
Outcome grabarProductos(db::Connection& c, const std::vector<FilaProducto>& filas, const std::vector<qint64>& borrados);

} // namespace vf::health
