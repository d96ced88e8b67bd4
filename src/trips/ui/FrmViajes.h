#pragma once

#include "trips/CalcularRestante.h"
#include "trips/Composicion.h"
#include "trips/OrdenViajes.h"
#include "trips/ViajesGuardados.h"

#include <QDialog>
#include <QString>
#include <QTimer>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace vf::db {
class Connection;
}
namespace vf::grid {
class Column;
class GridModel;
class GridView;
class Row;
struct ItemChecked;
struct ValueChanging;
} // namespace vf::grid
namespace vf::ui {
class WaitingPanel;
}

namespace vf::trips::ui {

// "Viajes": the planned trips under filters with their loads, discharges and operators and their
// kilos as they are today; the composition panel adds trips, modifies or reuses a saved one; the
// saved ones are deleted; the pens whose ration is not yet fully given are listed.
class FrmViajes : public QDialog {
    Q_OBJECT
public:
    explicit FrmViajes(db::Connection& c, QWidget* parent = nullptr);
    ~FrmViajes() override;

    grid::GridView* savedGrid() const { return Report; }
    grid::GridView* recipesGrid() const { return ReportR; }
    grid::GridView* pensGrid() const { return ReportC; }
    grid::GridView* operatorsGrid() const { return ReportOP; }
    grid::GridView* leftoversGrid() const { return ReportSB; }
    grid::GridView* toRegisterGrid() const { return ReportV; }
    grid::GridView* remainingGrid() const { return ReportF; }
    const Composicion& composicion() const { return m_comp; }
    const CargaViajes& ultimaCarga() const { return m_carga; }
    qint64 idViajeActual() const { return m_idViajeActual; } // Id_Viaje_Actual
    qint64 idViajeEditado() const { return m_idViajeEditado; }
    const QString& modo() const { return m_modo; } // Modo_Viaje
    bool composing() const;

    // "Cargar": the saved trips, then the remaining percentages.
    void CmdVer_Click();
    // The selection in the saved-trips grid.
    void Click();
    // The order commands on the selected rows.
    void CmdUp_Click();
    void CmdDown_Click();
    // Builds both sheets and previews them.
    void CmdImprimir_Click();
    // The print canvases of the last printout.
    const grid::GridModel& planillaViajes() const { return *m_via; }
    const grid::GridModel& planillaCorrales() const { return *m_rod; }
    // t2_Timer: the summary lines of the grouping (run 300 ms after it changed).
    void t2_Timer();

    // Closing writes the listed trips' places back.
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Connection& conn() const { return *m_conn; }
    // After a modal neighbour: the shared connection again (a backup may have reopened it).
    void retomarConexion();
    bool abrir(const QString& pantalla, const QString& clave);
    void buildUi();
    void buildFiltros(QWidget* parent);
    void buildComposicion();
    void T1_Timer();
    void cargarFiltros();
    void Cargar_Escenarios();
    void Cargar_Turnos();
    void habilitar(bool modificar, bool eliminar);
    void mostrarAvisos(const QStringList& avisos);

    // The composition panel.
    void abrirPanel(bool agregar);
    void cerrarPanel();
    void crecerParaElPanel();
    void dibujarRecetas();
    void marcarRecetas();
    void dibujarCorrales();
    void refrescarCorrales();
    void dibujarOperarios();
    void dibujarSobrantes();
    void dibujarRegistrar();
    void aplicarFiltroRecetas();
    void aplicarFiltroCorrales();
    void Calcular_Kilos();
    void mostrarKilos(const KilosViaje& k);
    DatosViaje datos() const;
    void elegirEscenario(qint64 id);
    void Calcular_Restante();

    void ReportR_ItemCheck(const grid::ItemChecked& ev);
    void ReportC_ItemCheck(const grid::ItemChecked& ev);
    void ReportC_ValueChanging(grid::ValueChanging& ev);
    void ReportC_HeaderClick();
    void ReportSB_ValueChanging(grid::ValueChanging& ev);
    void ReportOP_ItemCheck(const grid::ItemChecked& ev);
    void ReportSB_ItemCheck(const grid::ItemChecked& ev);
    void ReportV_ButtonClick(grid::Row* row, int item);

    void cmdagregar_Click();
    void CmdModificar_Click();
    void CmdReut_Click();
    void Cargar_Modificacion();
    void CmdInsert_Click();
    void cmdgrabar_Click();
    void cmdBorrar_Click();
    void CmdCor_Click();
    void CmdES_Click();
    void CmdTur_Click();
    void CmdRecetas_Click();
    void CmdSobrantes_Click();
    void CmdOp_Click();
    void mostrarRestante(bool juntoAlPanel);
    void mover(Sentido sentido, const QString& procedimiento);
    void Report_ColumnOrderChanged(grid::Column* column, int reason);

    db::Connection* m_conn;
    bool m_compartida = false;
    Composicion m_comp;
    CargaViajes m_carga;
    std::vector<Restante> m_restantes;
    QString m_modo; // Modo_Viaje
    qint64 m_idViajeActual = 0;
    qint64 m_idViajeEditado = 0; // the trip "Modificar" rewrites, fixed when the edit starts
    QString m_corralFiltro = QStringLiteral("0"); // Corral_Filtro
    qint64 m_escenarioFiltro = 0; // Escenario_Filtro
    bool m_mostrado = false;
    bool m_dibujando = false;
    bool m_ordenGuardado = false;
    QTimer T1;
    QTimer T2;
    int m_columnaGrupo = -1; // the column last added to the grouping
    std::unique_ptr<grid::GridModel> m_via; // ReportVia
    std::unique_ptr<grid::GridModel> m_rod; // ReportRod

    // Filters.
    QGroupBox* FrFiltro = nullptr;
    QCheckBox *chFec = nullptr, *ChRod = nullptr, *ChDiet = nullptr, *ChTur = nullptr, *ChEsce = nullptr,
              *ChExp = nullptr;
    QDateEdit *DTdesde = nullptr, *DThasta = nullptr;
    QComboBox *CmbRodeos = nullptr, *CmbDieta = nullptr, *CmbTur = nullptr, *Cmbesce = nullptr;
    QPushButton* CmdVer = nullptr;
    // Saved trips and the action buttons.
    grid::GridView* Report = nullptr;
    QPushButton *CmdUp = nullptr, *CmdDown = nullptr, *CmdImprimir = nullptr;
    QGroupBox* Frame1 = nullptr; // the action buttons
    QPushButton *cmdagregar = nullptr, *cmdborrar = nullptr, *CmdModificar = nullptr, *CmdReut = nullptr,
                *PushButton1 = nullptr, *CmdEnviar = nullptr, *PushButton3 = nullptr, *cmdsalir = nullptr;
    vf::ui::WaitingPanel* FrEspere = nullptr;
    // The composition panel.
    QGroupBox* FrViajes = nullptr;
    QDateEdit* DT = nullptr;
    QComboBox *CmbEscenario = nullptr, *CmbTurno = nullptr;
    QPushButton *CmdES = nullptr, *CmdTur = nullptr;
    QTimeEdit* DtHora = nullptr;
    QLineEdit* TxtTot = nullptr;
    QPushButton* CmdInsert = nullptr;
    grid::GridView *ReportR = nullptr, *ReportC = nullptr, *ReportSB = nullptr, *ReportOP = nullptr;
    QCheckBox *ChRe = nullptr, *ChRo = nullptr;
    QPushButton *CmdRecetas = nullptr, *CmdCor = nullptr, *CmdSobrantes = nullptr, *CmdOp = nullptr,
                *CmdRest1 = nullptr;
    QGroupBox* FrRegistrar = nullptr;
    grid::GridView* ReportV = nullptr;
    QPushButton *cmdgrabar = nullptr, *cmdcancelar = nullptr;
    // The remaining percentages.
    QFrame* frFalt = nullptr;
    grid::GridView* ReportF = nullptr;
    QPushButton* PushButton2 = nullptr;
};

} // namespace vf::trips::ui
