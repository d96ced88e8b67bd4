/*
 * Declares a dialog that works on four grids, for recipes, pens, composed trips and automatic
 * trips, over one database connection. The lists of recipes, pens and trips are members beside the
 * widgets, so code that changes one has to keep its grid in step. Button handlers are public and
 * the grids can be read through accessors, which lets a caller drive the dialog without a mouse;
 * grid events arrive through private handlers.
 */
#pragma once

#include "feed_exit/RecetaEgreso.h"
#include "feed_exit/RodeoEgreso.h"
#include "feed_exit/ViajeEgreso.h"

#include <QDialog>

// Forward declarations are enough here because the class names these types only through pointers
// and references.
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QPushButton;
class QTimeEdit;

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridView;
class Record;
struct ItemChecked;
struct ValueChanging;
} // namespace vf::grid
namespace vf::ui {
class WaitingPanel;
}

namespace vf::feed_exit::ui {

// "Egreso por Alimentacion": feed that pens ate without a mixer reading, composed from a recipe
// and the pens' kilos into trips and booked as readings or as automatic daily exits.
class FrmEgresoxAlim : public QDialog {
    Q_OBJECT
public:
    explicit FrmEgresoxAlim(db::Connection& c, QWidget* parent = nullptr);
    ~FrmEgresoxAlim() override;

    grid::GridView* recetas() const { return ReportR; }
    grid::GridView* rodeos() const { return ReportC; }
    grid::GridView* viajes() const { return ReportV; }
    grid::GridView* automaticos() const { return Report; }
    const QString& modo() const { return Modo; }
    qint64 idViajeAutomatico() const { return Id_Viaje_Automatico; }
    // Refers to the live member, not a snapshot: copy it to compare the trips before and after an
    // action, and don't keep it past the dialog.
    const ViajesEgreso& compuestos() const { return m_viajes; }

    void cmdagregar_Click();
    void CmdModificar_Click();
    void cmdborrar_Click();
    void cmdgrabar_Click();
    void cmdcancelar_Click();
    void CmdInsert_Click();
    void CmdRecetas_Click();
    void CmdCor_Click();
    void ChRe_Click();
    void ChRo_Click();
    void Cargar_Viajes_Automaticos();
    // The screens the buttons open, for tests: a dialog shown in place of the real one.
    std::function<void(const QString& screen)> abrirPantalla;

private:
    void buildUi();
    void Cargar_Recetas();
    void Cargar_Rodeo();
    void Setear_Viajes();
    void Calcular_Totales();
    void mostrarViajes();
    void ReportR_ItemCheck(const grid::ItemChecked& e);
    void ReportC_ItemCheck(const grid::ItemChecked& e);
    // Takes its event by non-const reference, unlike the check handlers, so it can change the
    // event the grid passes in.
    void ReportC_ValueChanging(grid::ValueChanging& e);
    void ReportV_ItemButtonClick(grid::Record* r);
    void seleccionCambiada();
    void ponerKilos(grid::Record& r, double kgCab, double kgTotal);
    // Returned by value: the caller owns the list, and later changes in the dialog don't reach it.
    std::vector<DescargaEgreso> rodeosMarcados() const;
    const RecetaEgreso* recetaMarcada() const;
    void abrir(const QString& screen, const QString& key);
    static void soloMarcadas(grid::GridView* g, bool todas);

    // Held by reference, so the connection must outlive the dialog.
    db::Connection& m_conn;
    QString Modo;
    qint64 Id_Viaje_Automatico = 0;
    double Kg_Totales = 0, Cab_Totales = 0;
    qint64 Escenario = 0;
    double m_precioLeche = 0;
    ListaRecetasEgreso m_recetas;
    std::vector<RodeoEgreso> m_rodeos;
    ViajesEgreso m_viajes;

    grid::GridView *Report = nullptr, *ReportR = nullptr, *ReportC = nullptr, *ReportV = nullptr;
    QGroupBox* FrViajes = nullptr;
    QDateEdit* DT = nullptr;
    QTimeEdit* DtHora = nullptr;
    QCheckBox *ChAuto = nullptr, *ChRe = nullptr, *ChRo = nullptr;
    QPushButton *cmdagregar = nullptr, *CmdModificar = nullptr, *cmdborrar = nullptr, *cmdgrabar = nullptr,
                *cmdcancelar = nullptr, *cmdsalir = nullptr, *CmdInsert = nullptr, *CmdRecetas = nullptr,
                *CmdCor = nullptr;
    vf::ui::WaitingPanel* FrEspere = nullptr;
};

} // namespace vf::feed_exit::ui
