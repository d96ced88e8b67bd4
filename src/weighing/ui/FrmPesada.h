#pragma once

#include "weighing/FilaPesada.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QDateEdit;
class QProgressBar;
class QPushButton;

namespace vf::db {
class Connection;
}

namespace vf::grid {
class GridView;
struct ValueChanging;
}

namespace vf::ui {
class ListView;
}

namespace vf::weighing::ui {

// "Pesadas": the batch lines of a pen with their last weighing; the ticked ones go into the
// weighing list with "Pesada Parcial", lines of several pens can wait there, and "Grabar"
// saves them all.
class FrmPesada : public QDialog {
    Q_OBJECT
public:
    explicit FrmPesada(db::Connection& c, QWidget* parent = nullptr);

    // Pen grid items: the pen's stock as the exit screens show it, the tick of the rows to weigh
    // and the weighing's own.
    using enum cattle::ColumnaStock;
    enum Columna {
        ColPesar = cattle::Col10,
        ColEngordeT = cattle::ColEngorde,
        ColNueCat = cattle::ColPrimeraExtra,
        ColIdIng,
        ColCabTot,
        ColEngordeR,
        ColUltimaPesada,
        ColUltimoPeso
    };

    // The weighed groups in the list's order.
    std::vector<FilaPesada> lista() const;
    const std::vector<FilaPesada>& filas() const { return m_filas; }

    void CmbCorral_Click();
    void CmdAdd_Click();
    void CmdEliminar_Click();
    void cmdcancelar_Click();
    void cmdgrabar_Click();

private:
    void Cargar_Corrales();
    void Cargar_detalle_corral();
    void mostrar(int i);
    void mostrarLista();
    void Report_ValueChanging(grid::ValueChanging& ev);

    db::Connection& m_conn;
    QString m_idCorral;
    std::vector<FilaPesada> m_filas; // one per grid record
    std::vector<FilaPesada> m_lista;
    std::vector<CategoriaPesada> m_categorias;

    QComboBox* CmbCorral = nullptr;
    QDateEdit* DT = nullptr;
    grid::GridView* Report = nullptr;
    vf::ui::ListView* List = nullptr;
    QProgressBar* Bar = nullptr;
    QPushButton* CmdEvo = nullptr;
};

} // namespace vf::weighing::ui
