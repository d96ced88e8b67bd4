#pragma once

#include "bunks/CargarHorarios.h"

#include "core/ui/grid/GridPrinter.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QPushButton;
class QTabWidget;
class QTimer;

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridView;
}
namespace vf::ui {
class ChartView;
class WaitingPanel;
} // namespace vf::ui

namespace vf::bunks::ui {

// "Grafico de Horarios": at what time of day each discharge into a herd arrived over a date
// range, as a list and as a scatter chart with a series per discharge order; printed and
// exported. Reads only.
class FrmGrafHor : public QDialog {
    Q_OBJECT
public:
    explicit FrmGrafHor(db::Connection& c, QWidget* parent = nullptr);
    ~FrmGrafHor() override;

    void Cargar();
    void Graficar();
    void CmdExportar_Click();
    void CmdImprimir_Click();
    void T1_Timer();

    grid::GridView* report() const { return Report; }
    vf::ui::ChartView* chart() const { return Chart; }
    int maxViajes() const { return Max_Viajes; }
    // How many times the chart was drawn (a resize draws it again).
    int dibujos() const { return m_dibujos; }
    grid::PrintOptions opcionesImpresion() const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Cargar_Rodeos();

    db::Connection& m_conn;
    int Max_Viajes = 0;
    int m_dibujos = 0;
    // What the grid holds, so that a redraw matches it whatever the fields show now.
    QString m_rodeo;
    QDate m_desde, m_hasta;
    QComboBox* CmbFiltro = nullptr;
    QDateEdit* DTdesde = nullptr;
    QDateEdit* DThasta = nullptr;
    QPushButton* CmdVer = nullptr;
    QTabWidget* Tabb = nullptr;
    grid::GridView* Report = nullptr;
    vf::ui::ChartView* Chart = nullptr;
    QTimer* T1 = nullptr;
    vf::ui::WaitingPanel* FrEspere = nullptr;
};

} // namespace vf::bunks::ui
