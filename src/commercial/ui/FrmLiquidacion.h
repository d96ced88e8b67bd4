#pragma once

#include "commercial/GrillaLiquidacion.h"
#include "commercial/Liquidacion.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace vf::db {
class Connection;
}

namespace vf::grid {
class GridView;
}

namespace vf::ui {
class CampoComprobante;
class ListView;
} // namespace vf::ui

namespace vf::commercial::ui {

// The settlement of cattle notes: "Liquidación de Compra" (FrmLiqCompra) over the unsettled
// intake notes and "Liquidación de Venta" (FrmLiqVta) over the unsettled exit notes. The user
// ticks notes, values their tropa lines, adds expenses and saves one settlement; the screen then
// recounts the pens and loads again.
class FrmLiquidacion : public QDialog {
    Q_OBJECT
public:
    FrmLiquidacion(db::Connection& c, TipoLiquidacion t, QWidget* parent);
    ~FrmLiquidacion() override;

    grid::GridView* grid() const { return Report; }
    GrillaLiquidacion& grilla() { return *m_grilla; }
    const std::vector<GastoLiquidacion>& gastos() const { return m_gastos; }
    qint64 conceptoElegido() const { return m_concepto; }

    // Tests: the pen recount after a save (Conteo_Stock_Carne unless replaced).
    std::function<bool(db::Connection&)> recuento;

private:
    void buildUi();
    void Cargar_Remitos_SL();
    void Cargar_Conceptos();
    void Cargar_N_Rem();
    void Calcular_Totales();
    void CmbDes_Click(int index);
    void CmdAdd_Click();
    void CmdEliminar_Click();
    void CmdLocalidad_Click();
    void CmdGrabar_Click();
    void cmdcancelar_Click();
    void TxtLiq_LostFocus();
    void mostrarLineas(qint64 idRemito);
    void error(const std::exception& e, const QString& procedimiento);
    QString clave() const;

    db::Connection& m_conn;
    TipoLiquidacion m_tipo;
    QString m_ventana;
    std::unique_ptr<GrillaLiquidacion> m_grilla;
    std::vector<GastoLiquidacion> m_gastos; // beside the lines of List
    qint64 m_concepto = 0; // the concept last chosen

    QDateEdit* DT = nullptr;
    vf::ui::CampoComprobante* TxtLiq = nullptr;
    grid::GridView* Report = nullptr;
    QComboBox* CmbDes = nullptr;
    QPushButton *CmdLocalidad = nullptr, *CmdAdd = nullptr, *CmdEliminar = nullptr;
    QLineEdit *TxtImporte = nullptr, *TxtTotGas = nullptr, *TxtTot = nullptr, *TxtTotLiq = nullptr;
    vf::ui::ListView* List = nullptr;
    QPushButton *cmdgrabar = nullptr, *cmdcancelar = nullptr, *cmdsalir = nullptr;
    QProgressBar* Bar = nullptr;
};

} // namespace vf::commercial::ui
