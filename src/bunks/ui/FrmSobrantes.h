#pragma once

#include "bunks/Sobrantes.h"

#include <QDialog>

class QFrame;
class QPushButton;

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridView;
class Row;
} // namespace vf::grid

namespace vf::bunks::ui {

// "Sobrantes": the leftover feeds with the pens each is collected from. Every change stays in
// the window until "Grabar" writes them all in one transaction; "Cancelar" and the close box
// write nothing.
class FrmSobrantes : public QDialog {
    Q_OBJECT
public:
    explicit FrmSobrantes(db::Connection& c, QWidget* parent = nullptr);
    ~FrmSobrantes() override;

    void Cargar_DATOS();
    void Uno_Nuevo();
    // The row buttons: 3 a new leftover, 4 delete the row's, 5 its pens.
    void Report_ItemButtonClick(grid::Row* row, int item);
    void Cargar_Rodeos();
    void PushButton1_Click(); // "Asignar"
    void PushButton2_Click(); // "Cancelar" of the pen panel
    void cmdgrabar_Click();
    void cmdcancelar_Click();

    grid::GridView* report() const { return Report; }
    grid::GridView* reportC() const { return ReportC; }
    QFrame* frRod() const { return FrRod; }
    const std::vector<Sobrante>& filas() const { return m_filas; }
    const QString& accionCierre() const { return m_accionCierre; }

private:
    void agregarFila(const Sobrante& s);
    void llenarCorrales(int fila);
    void editando(grid::Row* row, int item, const QVariant& nuevo, bool& cancel);

    db::Connection& m_conn;
    std::vector<Sobrante> m_filas; // by top-level record
    std::vector<qint64> m_borrados; // stored leftovers deleted in the window
    QString m_accionCierre; // Accion_Cierre
    int m_filaSobrante = -1; // Fila_Sobrante

    grid::GridView* Report = nullptr;
    QFrame* FrRod = nullptr;
    grid::GridView* ReportC = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QPushButton* cmdgrabar = nullptr;
    QPushButton* cmdcancelar = nullptr;
};

} // namespace vf::bunks::ui
