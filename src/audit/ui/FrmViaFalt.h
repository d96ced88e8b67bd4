#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QPushButton;
class QTabWidget;

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridView;
class Row;
} // namespace vf::grid
namespace vf::ui {
class ChartView;
class WaitingPanel;
} // namespace vf::ui

namespace vf::audit::ui {

// "Viajes Faltantes": day by day the prescribed trips beside the real kilos read for them, the
// day totals and their chart; a double click on a trip unfolds its prescription.
class FrmViaFalt : public QDialog {
    Q_OBJECT
public:
    explicit FrmViaFalt(db::Connection& c, QWidget* parent = nullptr);

    void Cargar();
    void Report_RowDblClick(grid::Row* row);
    void Imprimir();
    qint64 escenario() const { return m_escenario; }
    grid::GridView* report() const { return Report; }
    vf::ui::ChartView* grafico() const { return Chart; }
    vf::ui::WaitingPanel* espera() const { return FrEspere; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildUi();
    void Cargar_Escenarios();
    void graficar();

    db::Connection& m_conn;
    qint64 m_escenario = 0;
    bool m_cargado = false;

    QDateEdit *DTdesde = nullptr, *DThasta = nullptr;
    QComboBox* CmbEscenario = nullptr;
    QPushButton *CmdVer = nullptr, *CmdImprimir = nullptr, *cmdsalir = nullptr;
    QTabWidget* Tab = nullptr;
    grid::GridView* Report = nullptr;
    vf::ui::ChartView* Chart = nullptr;
    vf::ui::WaitingPanel* FrEspere = nullptr;
};

} // namespace vf::audit::ui
