#pragma once

#include "core/ui/grid/GridPrinter.h"

#include <QDialog>

class QFrame;
class QLineEdit;
class QPushButton;

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridView;
class Row;
}
namespace vf::ui {
class WaitingPanel;
}

namespace vf::readings::ui {

// "Mixers Pertenecientes a su Empresa": the company's mixer wagons, edited in the grid, replaced
// by the account's cloud wagons ("Descargar", then "Guardar") or sent to the cloud ("Subir").
class FrmMixers : public QDialog {
    Q_OBJECT
public:
    explicit FrmMixers(db::Connection& c, QWidget* parent = nullptr);

    grid::GridView* report() const { return Report; }
    // The print of the grid: "Mixers", the company line and "Velmor FeedLot - <today>".
    static grid::PrintOptions opcionesImpresion();

    void Cargar_DATOS();
    void cmdagregar_Click();
    void cmdgrabar_Click();
    void CmdDescargar_Click();
    void CmdGua_Click();
    void CmdCan_Click();
    void CmdEnviar_Click();
    void CmdImprimir_Click();
    void Report_ItemButtonClick(grid::Row* row);

private:
    void buildUi();
    void vistaDescarga(bool on);

    db::Connection& m_conn;
    grid::GridView* Report = nullptr;
    QFrame* FrAg = nullptr;
    QLineEdit *TxtNom = nullptr, *TxtDir = nullptr, *txtcal = nullptr, *txtpeso = nullptr, *txttara = nullptr;
    QPushButton *cmdgrabar = nullptr, *cmdcancelar = nullptr;
    QFrame* FrDesFin = nullptr;
    QPushButton *CmdGua = nullptr, *CmdCan = nullptr;
    QPushButton *cmdagregar = nullptr, *CmdDescargar = nullptr, *CmdEnviar = nullptr, *CmdImprimir = nullptr,
                *cmdsalir = nullptr;
    vf::ui::WaitingPanel* FrEspere = nullptr;
};

} // namespace vf::readings::ui
