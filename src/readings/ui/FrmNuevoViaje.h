#pragma once

#include <QDialog>

class QPushButton;
class QTimer;

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridView;
class Row;
struct ValueChanged;
} // namespace vf::grid
namespace vf::ui {
class WaitingPanel;
}

namespace vf::readings::ui {

class FrmNuevaCarga;
class FrmNuevaDescarga;

// "Nuevo Viaje no Programado": trips that no mixer recorded, registered in the cloud (which
// gives them their id) and then filled with loads or discharges saved in the cloud. Nothing is
// written locally; the next download brings them in.
class FrmNuevoViaje : public QDialog {
    Q_OBJECT
public:
    // The lines screens it opens; made here when none is given.
    FrmNuevoViaje(db::Connection& c, FrmNuevaCarga* cargas, FrmNuevaDescarga* descargas, QWidget* parent = nullptr);
    explicit FrmNuevoViaje(db::Connection& c, QWidget* parent = nullptr);
    ~FrmNuevoViaje() override;

    // Viaje_Actual: the trip being worked on ("" when the screen loads).
    QString viajeActual() const { return m_viaje; }
    // Tipo_Insercion: "carga" or "descarga"; Fila_Viaje: the row the timer refreshes.
    QString tipoInsercion() const { return m_tipo; }
    int filaViaje() const { return m_fila; }

    grid::GridView* report() const { return Report; }
    vf::ui::WaitingPanel* espera() const { return FrEspere; }
    QTimer* timer() const { return Timer1; }
    FrmNuevaCarga* cargas() const { return m_cargas; }
    FrmNuevaDescarga* descargas() const { return m_descargas; }

    void Cargar_DATOS();
    void Uno_Nuevo();
    void Sumar();
    // The row buttons (5 add, 6 delete, 7 loads, 10 discharges) and the calendar of column 1.
    void Report_ItemButtonClick(grid::Row* row, int item);
    // The timer's first tick: the lines screen for the trip, then the row's cloud totals.
    void Timer1_Timer();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildUi();
    void Report_ValueChanged(const grid::ValueChanged& e);

    db::Connection& m_conn;
    FrmNuevaCarga* m_cargas;
    FrmNuevaDescarga* m_descargas;
    QString m_viaje;
    QString m_tipo;
    int m_fila = -1;
    grid::GridView* Report = nullptr;
    QPushButton* cmdcancelar = nullptr;
    vf::ui::WaitingPanel* FrEspere = nullptr;
    QTimer* Timer1 = nullptr;
};

} // namespace vf::readings::ui
