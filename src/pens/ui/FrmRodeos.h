/*
 * Declares a dialog that keeps its working state in plain members beside the widgets: the current
 * pen's id, the edit mode, and the scenario, distribution, recipe and batch lists. Scenarios and
 * distribution are held in vectors, with separate methods to load them and to show them. Grid and
 * button events come in through the private handlers. Read-only accessors expose part of the
 * state, and two public methods let code select a pen or force the pending recalculation without a
 * click or a wait.
 */
#pragma once

#include "pens/ExistenciaCorral.h"
#include "pens/GuardarRodeo.h"

#include "feeding_plan/PlanGrids.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class QWidget;

namespace vf::grid {
// Declaring these is enough here because the header uses them just through pointers and
// references; a source file that touches their members needs the full grid headers.
class GridView;
class Row;
struct ValueChanging;
}

namespace vf::db {
class Connection;
}

namespace vf::pens::ui {

// "Corrales": the pens, one pen edited at a time, with its bunk-reading scenarios, its
// recipe distribution, its batches and the planned trips.
class FrmRodeos : public QDialog {
    Q_OBJECT
public:
    explicit FrmRodeos(db::Connection& c, QWidget* parent = nullptr);
    ~FrmRodeos() override;

    // State the tests read.
    QString idActual() const { return m_idActual; }
    ModoRodeo modo() const { return m_modo; }
    // The reference is to the dialog's own vector: it ends with the dialog, and iterators taken
    // from it may not survive a reload.
    const std::vector<feeding_plan::ScenarioRow>& escenarios() const { return m_escenarios; }
    const std::vector<feeding_plan::DistributionLine>& lineas() const { return m_lineas; }

    // Selects the pen's row in the pens grid and loads it, as a click does.
    bool seleccionarRodeo(const QString& id);
    // Runs the deferred recalculation now (the 100 ms timer after a recipe change).
    void correrT1();

private:
    void buildUi();
    void Cargar_Datos();
    void Cargar_Categorias();
    void Cargar_Actividad();
    void Cargar_Corral();
    bool Cargar_Corral_Seleccionado();
    void cargarPanelesDelRodeo(bool penSelected);
    void Cargar_Escenarios();
    void mostrarEscenarios();
    void Cargar_Distribucion();
    void Inicializar_Distribucion();
    void Calcular_Distribucion();
    void mostrarDistribucion();
    void Cargar_Existencia_Corral();
    void Cargar_Viajes(bool todos);
    void setProximaPrioridad();

    void cmdAgregar_Click();
    void CmdModificar_Click();
    void CmdReut_Click();
    void cmdBorrar_Click();
    void CmdGrabar_Click();
    void cmdCancelar_Click();
    void CmdSincro_Click();
    void CmdImprimir_Click();
    // "Listado de Viajes": the trip list as shown.
    void CmdImp_Click();
    // Opens an editor as its command `clave` would, on this screen's connection.
    void abrirEditor(const QString& tabla, const QString& pantalla, const QString& clave);

    void Report_Click();
    void Report_DoubleClick(grid::Row* row, int item);
    void Report_KeyUp(int key);
    void report_ValueChanging(grid::ValueChanging& ev);
    void ReportA_ValueChanging(grid::ValueChanging& ev);
    void ReportDist_ValueChanging(grid::ValueChanging& ev);
    void columnasEscenarios();
    void columnasDistribucion();
    void borrarLote(int row);

    enum class Estado { Editando, Seleccionado, SinSeleccion, GrillaVacia };
    void botones(Estado e);
    void habilitarEdicion(bool on);
    RodeoForm formulario() const;
    QStringList rodeosSeleccionados() const;
    grid::Row* filaSeleccionada() const;
    grid::Row* filaDelRodeo(const QString& id) const;

    // Held by reference and not owned, so the connection must outlive the dialog.
    db::Connection& m_conn;
    // Pen ids are text. The start value is "0" and not an empty string, so isEmpty() does not tell
    // whether a pen has been chosen.
    QString m_idActual = QStringLiteral("0");
    ModoRodeo m_modo = ModoRodeo::Ninguno;
    qint64 m_cat = 0, m_act = 0, m_corral = 0;
    bool m_loading = false;
    std::vector<feeding_plan::ScenarioRow> m_escenarios;
    std::vector<feeding_plan::DistributionLine> m_lineas;
    // A value member, like the vectors above, so its complete type has to be known here and a
    // forward declaration would not do.
    feeding_plan::RecipeList m_recetas;
    BatchList m_lotes;

    // The widget pointers start null, so code that runs before the widgets are built must not
    // dereference them.
    QFrame* FrHac = nullptr;
    grid::GridView* Report = nullptr;
    QFrame* fr = nullptr;
    QLineEdit *TxtId = nullptr, *TxtDes = nullptr, *TxtCab = nullptr, *txtProd = nullptr, *TxtRf = nullptr,
              *TxtConsu = nullptr;
    QSpinBox* UpDown1 = nullptr;
    QComboBox *CmbCat = nullptr, *CmbAct = nullptr, *CmbCorral = nullptr;
    QCheckBox *ChLec = nullptr, *ChEnt = nullptr, *ChExpa = nullptr;
    QTabWidget* tabs = nullptr;
    QWidget* tabExistencia = nullptr;
    grid::GridView *ReportA = nullptr, *ReportDist = nullptr, *ReportEX = nullptr;
    QFrame* FrViajes = nullptr;
    grid::GridView* ReportVia = nullptr;
    QPushButton *cmdagregar = nullptr, *CmdModificar = nullptr, *CmdReut = nullptr, *cmdborrar = nullptr,
                *cmdgrabar = nullptr, *cmdcancelar = nullptr, *cmdsalir = nullptr, *CmdImprimir = nullptr,
                *CmdVer = nullptr, *CmdSincro = nullptr;
    QTimer* T1 = nullptr;
};

} // namespace vf::pens::ui
