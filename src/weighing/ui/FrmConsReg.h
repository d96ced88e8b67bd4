#pragma once

#include "weighing/ConsultaRegistros.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridView;
struct ValueChanging;
}

namespace vf::weighing::ui {

// "Consultar Registros": every recorded cattle movement, narrowed by the filters, printed,
// exported, deleted with its undo, sent back to the intake screen or corrected in kilos.
class FrmConsReg : public QDialog {
    Q_OBJECT
public:
    explicit FrmConsReg(db::Connection& c, QWidget* parent = nullptr);

    FiltroRegistros filtro() const;
    void cmdlistar_Click();
    void CmdEliminar_Click();
    void CmdMod_Click();
    void CmdImprimir_Click();
    void CmdExportar_Click();

    grid::GridView* grilla() const { return RP; }

private:
    void CmbCorral_Click();
    void Report_ValueChanging(grid::ValueChanging& ev);
    void Cargar_Combos();

    db::Connection& m_conn;
    QCheckBox *ChIng = nullptr, *ChRemCom = nullptr, *ChLiqCom = nullptr;
    QCheckBox *ChEg = nullptr, *ChRemVen = nullptr, *ChMort = nullptr, *ChLiqVen = nullptr;
    QCheckBox *ChPes = nullptr, *Chtrat = nullptr, *ChCamb = nullptr, *ChCat = nullptr;
    QCheckBox *chFec = nullptr, *CHEXP = nullptr;
    QGroupBox *FrIng = nullptr, *FrEg = nullptr;
    QComboBox *CmbProv = nullptr, *CmbCli = nullptr, *CmbHot = nullptr, *CmbCorral = nullptr;
    QLineEdit *txtTropa = nullptr, *TxtGuia = nullptr;
    QDateEdit *DtDesde = nullptr, *DtHasta = nullptr;
    grid::GridView* Report = nullptr; // the chosen pen's batches
    grid::GridView* RP = nullptr; // the movements
    QPushButton* CmdMod = nullptr;
    QString m_idCorral;
};

} // namespace vf::weighing::ui
