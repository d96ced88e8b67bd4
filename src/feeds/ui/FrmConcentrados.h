#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridView;
class Row;
struct ValueChanging;
} // namespace vf::grid
namespace vf::ui {
class RecordState;
class WaitingPanel;
}

namespace vf::feeds::ui {

// "Alimentos Concentrados": every concentrate with its composition, stock, price and dry
// matter; the entry frame adds and modifies one, with its composition grid.
class FrmConcentrados : public QDialog {
    Q_OBJECT
public:
    // Without a connection the screen works on the shared one.
    explicit FrmConcentrados(db::Connection& c, QWidget* parent = nullptr);
    ~FrmConcentrados() override;

    grid::GridView* listGrid() const { return Report; }
    grid::GridView* compositionGrid() const { return ReportA; }
    qint64 actual() const { return m_actual; }
    // "agregar", "modificar" or empty.
    QString modo() const;

    void Cargar_Conc();
    // Shows the selected list row's concentrate, as a click does.
    void Mostrar_Detalles();
    // Sorts the composition grid by one column.
    void Arrange(int item);
    void Setear_Reports(bool lineaVacia);
    // Recomputes T and S from the composition grid and shows the price.
    void refrescarTotales();

private:
    db::Connection& conn() const;
    void buildUi();
    void columnasComposicion();
    void agregarLineaVacia(int pos, int orden);
    void renumerar();
    void ReportA_ValueChanging(grid::ValueChanging& ev);
    void ReportA_ButtonClick(grid::Row* row, int item);
    void moverLinea(int delta);
    void cmdAgregar_Click();
    void CmdModificar_Click();
    void cmdCancelar_Click();
    void CmdGrabar_Click();
    void cmdBorrar_Click();
    void CmdImprimir_Click();

    db::Connection& m_conn;
    qint64 m_actual = 0;

    grid::GridView* Report = nullptr;
    vf::ui::WaitingPanel* FrEspere = nullptr;
    vf::ui::RecordState* m_estado = nullptr;
    QPushButton *CmdVer = nullptr, *cmdagregar = nullptr, *CmdModificar = nullptr, *cmdborrar = nullptr,
                *CmdImprimir = nullptr, *cmdsalir = nullptr;
    QGroupBox* FrConcentrado = nullptr;
    QLineEdit *TxtDes = nullptr, *txtOb = nullptr, *txtpre = nullptr, *TxtPor = nullptr, *TxtConsu = nullptr;
    QCheckBox* ChMezcla = nullptr;
    grid::GridView* ReportA = nullptr;
    QPushButton *PushButton1 = nullptr, *PushButton2 = nullptr, *cmdgrabar = nullptr, *cmdcancelar = nullptr,
                *CmdHistorial = nullptr;
};

} // namespace vf::feeds::ui
