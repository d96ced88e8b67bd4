#pragma once

#include "core/ui/grid/GridPrinter.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridView;
}
namespace vf::ui {
class WaitingPanel;
}

namespace vf::bunks::ui {

// "Consumo por Rodeo": what the chosen herds were fed over a date range, food by food, a row
// per herd and day; exported to a spreadsheet and printed. Reads only.
class FrmConsxRod : public QDialog {
    Q_OBJECT
public:
    explicit FrmConsxRod(db::Connection& c, QWidget* parent = nullptr);
    ~FrmConsxRod() override;

    void Cargar();
    void CmdExportar_Click();
    void CmdImprimir_Click();

    grid::GridView* report() const { return Report; }
    qint64 idOperario() const { return Id_Operario; }
    grid::PrintOptions opcionesImpresion() const;

private:
    void Cargar_Rodeos();
    void Cargar_Operarios();

    db::Connection& m_conn;
    qint64 Id_Operario = 0;
    QListWidget* ListRodeos = nullptr;
    QComboBox* CmbOperario = nullptr;
    QDateEdit* DTdesde = nullptr;
    QDateEdit* DThasta = nullptr;
    QRadioButton* OptSug = nullptr;
    QRadioButton* OptRea = nullptr;
    QCheckBox* ChMAt = nullptr;
    QCheckBox* ChTot = nullptr;
    QPushButton* CmdVer = nullptr;
    grid::GridView* Report = nullptr;
    vf::ui::WaitingPanel* FrEspere = nullptr;
};

} // namespace vf::bunks::ui
