#pragma once

#include "cattle/ui/VentanaRemito.h"

class QLineEdit;

namespace vf::db {
class Connection;
}

namespace vf::cattle::ui {

class BloqueStockCorral;

// "Egreso por Muerte": the death of cattle as a death note. The ticked batches of one or several
// pens, each with its valuation and cause, into the pending list; the total loss is the sum of
// their valuations; "Grabar" stores the note, reduces the batches and recounts the pens.
class frmEgXM : public VentanaRemito {
    Q_OBJECT
public:
    explicit frmEgXM(db::Connection& c, QWidget* parent = nullptr);
    ~frmEgXM() override;

    BloqueStockCorral* stock() const { return m_stock; }
    // Total_Perdida.
    double totalPerdida() const { return m_total; }

    // Grid items after the block's own.
    enum { ColValuacion = 14, ColMotivo = 15 };

private:
    void buildUi() override;
    void Form_Load() override;
    void mostrarTotal();
    void CmdGrabar_Click() override;
    void cmdcancelar_Click() override;

    double m_total = 0;

    BloqueStockCorral* m_stock = nullptr;
    QLineEdit* TxtTot = nullptr;
};

} // namespace vf::cattle::ui
