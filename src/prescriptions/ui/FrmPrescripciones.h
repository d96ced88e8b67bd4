#pragma once

#include "core/ui/grid/GridPrinter.h"

#include <QDialog>

class QDateEdit;
class QPushButton;

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridView;
}
namespace vf::ui {
class WaitingPanel;
}

namespace vf::prescriptions::ui {

// "Prescripciones Enviadas": the prescriptions of a date range as a tree (prescription, trips,
// and each trip's feeds, leftovers, pens and operators); the ticked ones exported as their
// history to a spreadsheet; the tree printed. Reads only.
class FrmPrescripciones : public QDialog {
    Q_OBJECT
public:
    explicit FrmPrescripciones(db::Connection& c, QWidget* parent = nullptr);
    ~FrmPrescripciones() override;

    void Cargar();
    void CmdExportar_Click();
    void CmdImprimir_Click();

    grid::GridView* report() const { return Report; }
    // The page header "Prescripciones"; the company line at the left of the footer, the
    // program and today at its right.
    static grid::PrintOptions opcionesImpresion();

private:
    db::Connection& m_conn;
    QDateEdit* DTdesde = nullptr;
    QDateEdit* DThasta = nullptr;
    QPushButton* CmdVer = nullptr;
    grid::GridView* Report = nullptr;
    vf::ui::WaitingPanel* FrEspere = nullptr;
};

} // namespace vf::prescriptions::ui
