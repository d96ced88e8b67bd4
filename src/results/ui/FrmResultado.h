#pragma once

#include "results/ReporteTropa.h"

#include "core/ui/grid/GridPrinter.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridView;
}

namespace vf::results::ui {

// "Resultado por Tropa": a tropa and a to-date give the herd at the start and at the end, the
// result and its indicators, in a grid that prints and exports.
class FrmResultado : public QDialog {
    Q_OBJECT
public:
    explicit FrmResultado(db::Connection& c, QWidget* parent = nullptr);
    ~FrmResultado() override;

    // Runs the report of the chosen tropa up to the to-date ("Cargar", Enter in the tropa).
    void Cargar_Datos();
    // Shows a report's rows in the grid (its eight columns first).
    void mostrar(const ReporteTropa& r);
    void CmdImprimir_Click();
    void CmdExportar_Click();
    void cmdcer_Click();

    grid::GridView* report() const { return Report; }
    // What "Imprimir" previews.
    grid::PrintOptions opcionesImpresion() const;

private:
    void Cargar_Tropas();

    db::Connection& m_conn;
    QFrame* FrFiltro = nullptr;
    QGroupBox* FrFechas = nullptr;
    QDateEdit* DTdesde = nullptr;
    QDateEdit* DThasta = nullptr;
    QLabel* LblFiltro = nullptr;
    QComboBox* CmbTropa = nullptr;
    QPushButton* CmdVer = nullptr;
    QPushButton* cmdcer = nullptr;
    QTabWidget* Tabb = nullptr;
    grid::GridView* Report = nullptr;
};

} // namespace vf::results::ui
