#pragma once

#include "health/Productos.h"
#include "health/Tratamientos.h"

#include "core/ui/grid/GridPrinter.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QDateEdit;
class QFrame;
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
class Record;
struct ValueChanging;
} // namespace vf::grid
namespace vf::ui {
class WaitingPanel;
}

namespace vf::health::ui {

// "Tratamientos Sanitarios": the products applied on a date to the ticked batches of a pen,
// one line per product, saved together; below, the history of a period with its batches,
// group totals, deletion, print and export.
class FrmSanitario : public QDialog {
    Q_OBJECT
public:
    explicit FrmSanitario(db::Connection& c, QWidget* parent = nullptr);
    ~FrmSanitario() override;

    // State the tests read.
    grid::GridView* lotes() const { return Report; }
    grid::GridView* lineasGrid() const { return RP; }
    grid::GridView* historial() const { return wndReportControl; }
    const std::vector<LineaTratamiento>& lineas() const { return m_lineas; }
    QString corralActual() const { return m_corralActual; }
    double totalHistorial() const { return m_totalHistorial; }
    int columnaAgrupada() const { return m_columnaAgrupada; }
    // Runs the group totals now (the 300 ms timer after a grouping change).
    void correrT1();
    // What "Imprimir" prints with.
    grid::PrintOptions opcionesImpresion() const;

private:
    void buildUi();
    void Cargar_Corrales();
    void Cargar_Productos();
    void CmbCorral_Click(int index);
    void Cargar_detalle_corral();
    void cmbdes_Click(int index);
    void Recalcular();
    void report_ValueChanging(grid::ValueChanging& ev);
    // The listed batch a batches grid record stands for; null for none.
    const LoteCorral* lote(const grid::Record& r) const;
    void CmdAdd_Click();
    void Cargar_RP(const LineaTratamiento& l);
    void CmdEliminar_Click();
    void mostrarTotal();
    void cmdagregar_Click();
    void cmdcancelar_Click();
    void CmdGrabar_Click();
    void CmdHac_Click();
    void CmdProd_Click();
    void estado(bool entrada);

    void Cargar_Tratamientos();
    void cmdborrar_Click();
    void CmdImprimir_Click();
    void CmdExportar_Click();
    void wndReportControl_ColumnOrderChanged(grid::Column* column);
    void T1_Timer();

    db::Connection& m_conn;
    QString m_corralActual; // Corral_Actual
    std::vector<Producto> m_productos; // Tabla_Productos
    std::vector<LineaTratamiento> m_lineas; // one per top-level record of RP
    std::vector<LoteCorral> m_lotes; // the pen's batches as listed, by the batches grid's record tag
    double m_totalHistorial = 0;
    int m_columnaAgrupada = 0; // Columna_Agrupada

    QFrame *Fr1 = nullptr, *Fr2 = nullptr;
    QGroupBox* FrNewTrat = nullptr;
    QDateEdit* DT = nullptr;
    QComboBox *CmbCorral = nullptr, *CmbDes = nullptr;
    QPushButton *CmdHac = nullptr, *CmdProd = nullptr;
    grid::GridView *Report = nullptr, *RP = nullptr, *wndReportControl = nullptr;
    QLineEdit *TxtDosxAni = nullptr, *TxtCostDos = nullptr, *TxtCant = nullptr, *TxtCostTot = nullptr,
              *TxtTot = nullptr;
    QPushButton *CmdAdd = nullptr, *CmdEliminar = nullptr, *cmdagregar = nullptr, *CmdGrabar = nullptr,
                *cmdcancelar = nullptr;
    QGroupBox* FRb = nullptr;
    QDateEdit *DTdesde = nullptr, *DThasta = nullptr;
    QPushButton *CmdVer = nullptr, *cmdborrar = nullptr;
    vf::ui::WaitingPanel* FrEspere = nullptr;
    QTimer* T1 = nullptr;
};

} // namespace vf::health::ui
