#pragma once

#include "health/Productos.h"

#include <QDialog>

#include <vector>

class QPushButton;

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridView;
struct ValueChanging;
} // namespace vf::grid

namespace vf::health::ui {

// "Productos y Tratamientos": the product catalogue as an editable grid. Additions, edits and
// deletions are staged in the grid and written together by "Grabar"; "Cancelar" and the close
// box drop them.
class FrmProductos : public QDialog {
    Q_OBJECT
public:
    explicit FrmProductos(db::Connection& c, QWidget* parent = nullptr);
    ~FrmProductos() override;

    grid::GridView* grid() const { return Report; }
    const std::vector<FilaProducto>& filas() const { return m_filas; }
    const std::vector<qint64>& borrados() const { return m_borrados; }

    // The in-place buttons of a row: a new row at the end; the row removed from the grid.
    void Uno_Nuevo();
    void borrarFila(int fila);

private:
    void buildUi();
    void Cargar_DATOS();
    void agregarRegistro(const FilaProducto& f);
    void report_ValueChanging(grid::ValueChanging& ev);
    void cmdgrabar_Click();

    db::Connection& m_conn;
    std::vector<FilaProducto> m_filas; // one per grid record
    std::vector<qint64> m_borrados; // Productos_Borrados
    grid::GridView* Report = nullptr;
    QPushButton *cmdgrabar = nullptr, *cmdcancelar = nullptr;
};

} // namespace vf::health::ui
