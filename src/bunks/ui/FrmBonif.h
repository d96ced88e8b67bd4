#pragma once

#include "bunks/Bonificacion.h"

#include "core/ui/ReportPanel.h"
#include "core/ui/grid/GridPrinter.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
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
}

namespace vf::bunks::ui {

// "Bonificacion Operarios": one operator's loads and discharges of a range graded "Bien",
// "Regular" or "Mal", counted, shared and paid at the window's six amounts, as a grid and a
// bar chart. The amounts live in "Seteos_Bonificacion.ini", written when the window closes.
class FrmBonif : public QDialog {
    Q_OBJECT
public:
    explicit FrmBonif(db::Connection& c, QWidget* parent = nullptr);
    ~FrmBonif() override;

    // Computes the chosen operator's result and shows it.
    void Cargar();
    void Abrir_Seteos();
    bool Guardar_Seteos();
    void CmdExportar_Click();
    void CmdImprimir_Click();

    grid::GridView* report() const { return Report; }
    vf::ui::ChartView* chart() const { return Chart; }
    const Bonificacion& resultado() const { return m_resultado; }
    Importes importes() const;
    grid::PrintOptions opcionesImpresion() const;

    void done(int r) override;

private:
    void mostrar();
    void graficar();

    db::Connection& m_conn;
    Bonificacion m_resultado;
    bool m_cargado = false;

    QComboBox* CmbOperario = nullptr;
    vf::ui::DateRange m_fechas;
    QDateEdit* DTdesde = nullptr;
    QDateEdit* DThasta = nullptr;
    QPushButton* CmdVer = nullptr;
    std::array<QLineEdit*, kGrados> m_txtCargas {}; // TxtBienC, TxtRegC, TxtMalC
    std::array<QLineEdit*, kGrados> m_txtDescargas {}; // TxtBienD, TxtRegD, TxtMalD
    QCheckBox* ChExp = nullptr;
    QTabWidget* Tabb = nullptr;
    grid::GridView* Report = nullptr;
    vf::ui::ChartView* Chart = nullptr;
};

} // namespace vf::bunks::ui
