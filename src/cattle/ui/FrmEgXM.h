#pragma once

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace vf::db {
class Connection;
}

namespace vf::cattle::ui {

class BloqueStockCorral;

// "Egreso por Muerte": the death of cattle as a death note. The ticked batches of one or several
// pens, each with its valuation and cause, into the pending list; the total loss is the sum of
// their valuations; "Grabar" stores the note, reduces the batches and recounts the pens.
class frmEgXM : public QDialog {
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
    void buildUi();
    void Form_Load();
    void mostrarTotal();
    void CmdGrabar_Click();
    void cmdcancelar_Click();

    db::Connection& m_conn;
    double m_total = 0;

    QDateEdit* DT = nullptr;
    BloqueStockCorral* m_stock = nullptr;
    QLineEdit* TxtTot = nullptr;
    QProgressBar* Bar = nullptr;
    QPushButton* cmdgrabar = nullptr;
    QPushButton* cmdcancelar = nullptr;
    QPushButton* cmdsalir = nullptr;
};

} // namespace vf::cattle::ui
