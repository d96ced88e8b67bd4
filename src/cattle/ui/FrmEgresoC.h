#pragma once

#include "cattle/ui/VentanaRemito.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace vf::db {
class Connection;
}

namespace vf::cattle::ui {

class BloqueStockCorral;

// "Remito Ventas": a sale or exit of cattle as a numbered exit note. The header with the buyer
// or activity, the destination of a sale, DTA and guide; the ticked batches of one or several
// pens into the pending list; "Grabar" stores the note, reduces the batches, offers the sale
// settlement and recounts the pens.
class FrmEgresoC : public VentanaRemito {
    Q_OBJECT
public:
    explicit FrmEgresoC(db::Connection& c, QWidget* parent = nullptr);
    ~FrmEgresoC() override;

    BloqueStockCorral* stock() const { return m_stock; }

private:
    void buildUi() override;
    void Form_Load() override;
    void CmbDest_Click();
    void CmdGrabar_Click() override;
    void cmdcancelar_Click() override;

    QLineEdit* TxtDta = nullptr;
    QDateEdit* FecDTA = nullptr;
    QLineEdit* TxtNGuia = nullptr;
    QGroupBox* Frame3 = nullptr;
    QComboBox* CmbDest = nullptr;
    QRadioButton* OptConsu = nullptr;
    QRadioButton* OptExp = nullptr;
    QGroupBox* FrDir = nullptr;
    QRadioButton* OptFrig = nullptr;
    QRadioButton* OptSup = nullptr;
    BloqueStockCorral* m_stock = nullptr;
};

} // namespace vf::cattle::ui
