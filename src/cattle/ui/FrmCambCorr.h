#pragma once

#include "cattle/ui/VentanaRemito.h"

namespace vf::db {
class Connection;
}

namespace vf::cattle::ui {

class BloqueStockCorral;

// "Cambio de Corral": whole or partial batches of one or several pens moved into other pens,
// each moved part with its own sex, category and kilos; a warning when the target pen eats
// another recipe or none; "Grabar" stores the moves as a pair of pen-change notes and
// recounts the pens.
class frmCambCorr : public VentanaRemito {
    Q_OBJECT
public:
    explicit frmCambCorr(db::Connection& c, QWidget* parent = nullptr);
    ~frmCambCorr() override;

    BloqueStockCorral* stock() const { return m_stock; }

    // Grid items after the block's own, and the pending list's own columns.
    enum { ColIdCor = 14, ColIngreso = 15, ColCatAnt = 16 };
    enum { LNuevoCorral = 15, LIdNuevoCorral = 16, LFecIngreso = 17, LCatAnt = 18 };

private:
    void buildUi() override;
    void Form_Load() override;
    void CmdGrabar_Click() override;
    void cmdcancelar_Click() override;

    BloqueStockCorral* m_stock = nullptr;
};

} // namespace vf::cattle::ui
