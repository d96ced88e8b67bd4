#pragma once

#include <QDialog>

class QDateEdit;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridView;
class Row;
} // namespace vf::grid
namespace vf::ui {
class WaitingPanel;
}

namespace vf::readings::ui {

class FrmNuevaCarga;
class FrmNuevaDescarga;
class FrmNuevoViaje;

// "Sucesos": the mixers' trips, loads and discharges downloaded from the cloud service into a
// grid, reviewed and saved as readings. The main window also drives it unattended at start
// (Descarga_Al_Iniciar) through its public interface.
class FrmSucesos : public QDialog {
    Q_OBJECT
public:
    explicit FrmSucesos(db::Connection& c, QWidget* parent = nullptr);
    ~FrmSucesos() override;

    // Descarga_Automatica: while on, the download shows no information or warning box.
    bool descargaAutomatica() const { return m_automatica; }
    void setDescargaAutomatica(bool on) { m_automatica = on; }
    // Hay_Viajes_Nuevos: false when a download starts, true once it ran to its end.
    bool hayViajesNuevos() const { return m_hayViajesNuevos; }
    void setHayViajesNuevos(bool on) { m_hayViajesNuevos = on; }
    // The download of the chosen selection into the grid (the button "Descargar").
    void CmdDescargar_Click();
    // The save of the grid as readings; true when it committed.
    bool Grabar();

    grid::GridView* report() const { return Report; }
    vf::ui::WaitingPanel* espera() const { return FrEspere; }
    QMenu* menu() const { return Mnu; }
    bool trabajando() const { return m_trabajando; }
    QPushButton* botonGrabar() const { return cmdgrabar; }

    // The unplanned-operation screens, made once on first use and kept with their values.
    FrmNuevaCarga& nuevaCarga();
    FrmNuevaDescarga& nuevaDescarga();
    FrmNuevoViaje& nuevoViaje();
    // The menu items "Nueva Carga", "Nueva Descarga" and "Nuevo Viaje".
    void mnunc_Click();
    void mnundes_Click();
    void mnunuevia_Click();
    // The GPS (cell 14) and delete (cell 15) buttons of a row.
    void Report_ItemButtonClick(grid::Row* row, int item);

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void buildUi();
    void CmdGrabar_Click();
    void CmdImprimir_Click();
    void Report_MouseUp(Qt::MouseButton button, const QPoint& pos);
    void Actualizar_Servidor();
    void abrirLineas(FrmNuevaCarga& pantalla);
    void setTrabajando(bool on);

    db::Connection& m_conn;
    bool m_automatica = false;
    bool m_hayViajesNuevos = false;
    bool m_trabajando = false;

    QFrame* FrSum = nullptr;
    grid::GridView* Report = nullptr;
    QTabWidget* Tabb = nullptr;
    QDateEdit *DTdesde = nullptr, *DThasta = nullptr;
    QPushButton *CmdDescargar = nullptr, *cmdgrabar = nullptr, *CmdImprimir = nullptr, *cmdsalir = nullptr;
    QLabel* LblEstado = nullptr;
    vf::ui::WaitingPanel* FrEspere = nullptr;
    QMenu* Mnu = nullptr;
    FrmNuevaCarga* m_nuevaCarga = nullptr;
    FrmNuevaDescarga* m_nuevaDescarga = nullptr;
    FrmNuevoViaje* m_nuevoViaje = nullptr;
};

} // namespace vf::readings::ui
