#pragma once

#include "core/ui/grid/GridPrinter.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTimer;

namespace vf::db {
class Connection;
}
namespace vf::grid {
class Column;
class GridView;
} // namespace vf::grid
namespace vf::ui {
class WaitingPanel;
}

namespace vf::results::ui {

// "Existencias": the cattle on hand of a period per owner, tropa and category, with the
// boarding charge at a typed daily price per head; grouped, each group ends in its final stock.
// It only reads; the grid is printed and exported.
class FrmExistencias : public QDialog {
    Q_OBJECT
public:
    explicit FrmExistencias(db::Connection& c, QWidget* parent = nullptr);
    ~FrmExistencias() override;

    // State the tests read.
    grid::GridView* grilla() const { return Report; }
    // Runs the final-rows pass now (the 300 ms timer after a grouping change).
    void correrT1();
    // What "Imprimir" prints with.
    grid::PrintOptions opcionesImpresion() const;

    void Cargar();

private:
    void buildUi();
    void Cargar_Hoteleros();
    void Report_ColumnOrderChanged();
    void T1_Timer();
    void CmdImprimir_Click();
    void CmdExportar_Click();

    db::Connection& m_conn;
    QComboBox* CmbFiltro = nullptr;
    QGroupBox* FrFechas = nullptr;
    QDateEdit* DTdesde = nullptr;
    QDateEdit* DThasta = nullptr;
    QLineEdit* TxtPrecio = nullptr;
    QPushButton* CmdVer = nullptr;
    grid::GridView* Report = nullptr;
    vf::ui::WaitingPanel* FrEspere = nullptr;
    QTimer* T1 = nullptr;
    QDate m_hasta; // the to-date of the rows shown
};

} // namespace vf::results::ui
