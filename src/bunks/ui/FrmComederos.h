#pragma once

#include "bunks/LecturaComederos.h"

#include "core/ui/grid/GridPrinter.h"

#include <QDialog>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;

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

namespace vf::bunks::ui {

// "Lectura de Comederos": the kilos per head of every pen of a scenario beside what the mixers
// really discharged day by day, corrected in place (each edit written at once), replaced by the
// real reading, the feeding curve of the selected pen, and the readings from the cloud.
class FrmComederos : public QDialog {
    Q_OBJECT
public:
    explicit FrmComederos(db::Connection& c, QWidget* parent = nullptr);
    ~FrmComederos() override;

    // Rebuilds the grid from the table with the real readings, then the chart.
    void Cargar_DATOS();
    void Cargar_Escenarios();
    // Redraws the chart for the first selected pen; without one it keeps its picture.
    void Graficar();
    // The view switch; converts only when the view changes.
    void elegirUnidad(Unidad u);
    void CmdUp_Click();
    void cmdLectores_Click();
    void CmdExportar_Click();
    void CmdImprimir_Click();
    // Enter in the grid: the next row, with the cell of the column last edited open.
    void enterEnGrilla();

    grid::GridView* report() const { return Report; }
    vf::ui::ChartView* chart() const { return Chart; }
    const std::vector<FilaComedero>& filas() const { return m_filas; }
    Unidad unidad() const { return m_unidad; }
    qint64 escenarioActual() const { return m_escenario; }
    int graficos() const { return m_graficos; }
    grid::PrintOptions opcionesImpresion() const;

private:
    void armarColumnas(int dias);
    void llenarCeldas(int indice);
    void editando(grid::Row* row, int item, const QString& texto, bool& cancel);
    VentanaLectura ventana() const;

    db::Connection& m_conn;
    qint64 m_escenario = 0; // Escenario_Actual
    Unidad m_unidad = Unidad::MateriaSeca;
    int m_columnaActual = -1; // Columna_Actual, by item index
    std::vector<FilaComedero> m_filas; // by record index
    VentanaLectura m_cargada; // the window of the last load
    int m_graficos = 0;

    QComboBox* CmbEscenario = nullptr;
    QRadioButton* OptMS = nullptr;
    QRadioButton* OptKGTC = nullptr;
    QDateTimeEdit* DTdesde = nullptr;
    QDateTimeEdit* DThasta = nullptr;
    QLineEdit* txtdias = nullptr;
    QPushButton* CmdVer = nullptr;
    QPushButton* CmdUp = nullptr;
    QPushButton* cmdLectores = nullptr;
    QTabWidget* Tabb = nullptr;
    grid::GridView* Report = nullptr;
    vf::ui::ChartView* Chart = nullptr;
    vf::ui::WaitingPanel* FrEspere = nullptr;
    QTimer* T1 = nullptr;
};

} // namespace vf::bunks::ui
