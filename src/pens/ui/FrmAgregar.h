#pragma once

#include "pens/LookupTable.h"

#include <QDialog>

#include <vector>

class QTableWidget;
class QTableWidgetItem;
class QPushButton;

namespace vf::db {
class Connection;
}

namespace vf::pens::ui {

// The editor of a lookup table named by Tabla_Agregar (shifts, scenarios, activities,
// ignore options, expense concepts); the categories and corrals editors are the same
// screen with more columns. Changes are kept in the grid until "Grabar", which writes them
// in one transaction; "Cancelar" and the close box drop them.
class FrmAgregar : public QDialog {
    Q_OBJECT
public:
    FrmAgregar(db::Connection& c, const QString& tablaAgregar, QWidget* parent = nullptr);

protected:
    FrmAgregar(db::Connection& c, const QString& tablaAgregar, const QString& window, QWidget* parent);

private:
    int colAgregar() const;
    int colBorrar() const;
    int colActividad() const { return 2; }
    void build();
    void Cargar_DATOS();
    void Uno_Nuevo();
    void addGridRow(const LookupRow& r);
    int rowOf(QWidget* button) const;
    void borrar(QWidget* button);
    void report_ValueChanging(QTableWidgetItem* item);
    void grabar();

    db::Connection& m_conn;
    QString m_tablaAgregar;
    QString m_window;
    std::optional<LookupTable> m_table;
    QTableWidget* m_grid = nullptr;
    std::vector<LookupRow> m_rows; // one per grid row
    std::vector<LookupRow> m_borradas;
    bool m_filling = false;
};

// The categories editor (Tabla_Agregar "categorias_Hacienda").
class FrmCategorias : public FrmAgregar {
    Q_OBJECT
public:
    explicit FrmCategorias(db::Connection& c, QWidget* parent = nullptr);
};

// The corrals editor (Tabla_Agregar "Corral").
class FrmCorrales : public FrmAgregar {
    Q_OBJECT
public:
    explicit FrmCorrales(db::Connection& c, QWidget* parent = nullptr);
};

} // namespace vf::pens::ui
