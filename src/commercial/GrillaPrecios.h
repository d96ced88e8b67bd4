#pragma once

#include "commercial/PreciosFechados.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vf::grid {
class GridModel;
class Record;
class Row;
struct ValueChanging;
struct ValueChanged;
} // namespace vf::grid

namespace vf::commercial {

// The editable price grid of the price-per-category and price-per-stay screens: its columns,
// its rows ("*" in the hidden ID marks a new one), the edits of a cell and the rows to save.
// Items: 0 ID, 1 Fecha, then (categories) 2 Categoria, 3 Precio $, 4 the category id with the
// add-row button and 5 the delete button; (stays) 2 Precio $, 3 add-row and 4 delete.
class GrillaPrecios {
public:
    enum class Tabla { Categoria, Estadia };
    static constexpr int kIconoAgregar = 5; // grid-button pictures
    static constexpr int kIconoBorrar = 6;

    GrillaPrecios(grid::GridModel& m, Tabla t);
    GrillaPrecios(const GrillaPrecios&) = delete;
    GrillaPrecios& operator=(const GrillaPrecios&) = delete;

    // Cargar_DATOS: the columns and the listed prices, or one new row when there are none.
    // Categories without any category: the list "No Existen categorias", the columns ID, Fecha
    // and Categoria only and no row; gives false then.
    bool cargar(const std::vector<CategoriaPrecio>& categorias, const std::vector<FilaPrecio>& precios);
    grid::Record& Uno_Nuevo();

    int itemPrecio() const { return t_ == Tabla::Categoria ? 3 : 2; }
    int itemAgregar() const { return t_ == Tabla::Categoria ? 4 : 3; }
    int itemBorrar() const { return t_ == Tabla::Categoria ? 5 : 4; }
    static constexpr int kItemFecha = 1;
    static constexpr int kItemCategoria = 2;

    // A date picked in the calendar.
    void ponerFecha(grid::Row* row, const QDate& fecha);
    // The date the calendar opens on: the cell's when it reads as one, else `hoy`.
    QDate fechaCalendario(const grid::Row* row, const QDate& hoy) const;
    // The stored price's id of a row; none for a new row.
    std::optional<qint64> idGuardado(const grid::Row* row) const;
    // The delete button: the record leaves the grid.
    void quitar(grid::Row* row);
    // The rows in grid order, as left.
    std::vector<PrecioEditado> filas() const;
    // Hides (printing) or shows the button columns.
    void mostrarBotones(bool on);

    // A date typed that is not one (the cell keeps the text).
    std::function<void(const QString&)> onFechaInvalida;

private:
    void valueChanging(grid::ValueChanging& ev);
    void valueChanged(const grid::ValueChanged& ev);
    void botones(grid::Record& r);

    grid::GridModel& m_;
    Tabla t_;
};

} // namespace vf::commercial
