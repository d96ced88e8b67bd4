#pragma once

#include "stock/ConsultaStock.h"

#include "core/ui/grid/GridPrinter.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QPushButton;
class QTimer;

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridView;
class Row;
} // namespace vf::grid
namespace vf::ui {
class WaitingPanel;
}

namespace vf::stock::ui {

// "Consulta de Stock": the vouchers of a period with their lines, or one food's stock card
// (opening balance, lines, a mix's production, mixer consumption, running balance); opens a
// voucher to modify it, deletes lines or vouchers, exports and prints.
class FrmConStock : public QDialog {
    Q_OBJECT
public:
    explicit FrmConStock(db::Connection& c, QWidget* parent = nullptr);
    ~FrmConStock() override;

    // Loads the grid from the filters.
    void Cargar();
    void CmdEliminar_Click();
    void CmdExportar_Click();
    void CmdImprimir_Click();
    // A row double-clicked: its voucher in its screen, or the refusal.
    void abrirFila(grid::Row* row);

    grid::GridView* report() const { return Report; }
    const ConsultaStock& consulta() const { return m_consulta; }
    grid::PrintOptions opcionesImpresion() const;

private:
    void cargarAlimentos();
    void llenarGrilla();
    const FilaStock* filaDe(const grid::Row* row) const;

    db::Connection& m_conn;
    ConsultaStock m_consulta;

    QDateEdit* DTdesde = nullptr;
    QDateEdit* DThasta = nullptr;
    QCheckBox* ChAlim = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QComboBox* CmbAlimentos = nullptr;
    QCheckBox* ChConsu = nullptr;
    QCheckBox* ChExp = nullptr;
    QPushButton* CmdVer = nullptr;
    QPushButton* CmdEliminar = nullptr;
    grid::GridView* Report = nullptr;
    vf::ui::WaitingPanel* FrEspere = nullptr;
    QTimer* m_recarga = nullptr; // the reload after keystrokes in the food list
};

} // namespace vf::stock::ui
