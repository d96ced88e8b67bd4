#pragma once

#include "weighing/EvolucionPeso.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;

namespace vf::db {
class Connection;
}

namespace vf::grid {
class GridView;
struct PrintOptions;
}

namespace vf::weighing::ui {

// "Evolucion de Peso": the period's movements and weighings per pen and category with their
// running kilos, an optional estimate of today's weight, the period's totals, and its print.
class FrmEvo : public QDialog {
    Q_OBJECT
public:
    explicit FrmEvo(db::Connection& c, QWidget* parent = nullptr);

    void CmdListar_Click();
    void CmdImprimir_Click();
    // The print's options as "Imprimir" passes them (tests read the header).
    grid::PrintOptions opcionesImpresion() const;
    const PlanillaEvolucion& planilla() const { return m_planilla; }

private:
    void llenarListas();
    FiltroEvolucion filtro() const;
    void mostrar();

    db::Connection& m_conn;
    PlanillaEvolucion m_planilla;

    QDateEdit* DTdesde = nullptr;
    QDateEdit* DThasta = nullptr;
    QComboBox* CmbCorral = nullptr;
    QComboBox* CmbCat = nullptr;
    QComboBox* CmbSex = nullptr;
    QComboBox* CmbRaza = nullptr;
    QCheckBox* ChEst = nullptr;
    grid::GridView* Report = nullptr;
};

} // namespace vf::weighing::ui
