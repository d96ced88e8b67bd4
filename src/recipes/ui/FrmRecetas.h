#pragma once

#include "recipes/GrillaReceta.h"

#include "core/ui/grid/GridPrinter.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridView;
class Record;
class Row;
struct ValueChanging;
} // namespace vf::grid
namespace vf::ui {
class WaitingPanel;
}
namespace vf::recipes {
struct LineaArbol;
}

namespace vf::recipes::ui {

// "Recetas": every recipe as a tree with its lines, concentrates expanded and today's cost per
// head; the panel adds, reuses and modifies one with its ingredient grid; the history of
// versions, the printouts and the cloud import.
class FrmRecetas : public QDialog {
    Q_OBJECT
public:
    explicit FrmRecetas(db::Connection& c, QWidget* parent = nullptr);
    ~FrmRecetas() override;

    grid::GridView* treeGrid() const { return Report; }
    grid::GridView* ingredientGrid() const { return ReportA; }
    grid::GridView* historyGrid() const { return ReportH; }
    const GrillaReceta& grilla() const { return m_grilla; }
    const QString& modo() const { return m_modo; } // Modo_Receta
    qint64 idReceta() const { return m_idReceta; } // Id_Receta
    const QString& tipoItem() const { return m_tipoItem; } // Tipo_Item

    void Cargar_Recetas();
    void Cargar_H_Recetas();
    // The tree-selection refresh, for the selected tree row.
    void Click();
    // The printouts' page header and footer.
    grid::PrintOptions opcionesArbol() const;
    grid::PrintOptions opcionesComposicion() const;

private:
    db::Connection& conn() const { return m_conn; }
    void buildUi();
    void Setear_Reports();
    void columnasArbol(grid::GridView* g, bool conPrecio);
    void agregarLinea(grid::Record& padre, const LineaArbol& l);
    void mostrarGrilla();
    void Buscar_Det(qint64 id);
    std::optional<double> nominalTipeado() const;
    void mostrarNominal(double nominal);
    // Fills the panel with a recipe row's recipe; the "Recalcula KGTC" caption blue when asked.
    bool mostrarReceta(const grid::Record& rec, bool azul, const QString& procedimiento);
    void calcularGrilla();
    void pintarChMs(bool azul);
    void ReportA_ValueChanging(grid::ValueChanging& ev);
    void ReportA_ButtonClick(grid::Row* row, int item);
    void Report_ButtonClick(grid::Row* row, int item);
    void mover(bool arriba);
    void habilitar(bool agregar, bool imprimir, bool modificar, bool reutilizar, bool borrar);
    void cmdAgregar_Click();
    void CmdReut_Click();
    void CmdModificar_Click();
    void cmdCancelar_Click();
    void CmdGrabar_Click();
    void cmdBorrar_Click();
    void eliminar(qint64 id, const QString& pregunta);
    void ChMs_Click();
    void CmdImprimir_Click();
    void PushButton4_Click();
    void cmdweb_Click();
    void seleccionar(qint64 id);

    db::Connection& m_conn;
    GrillaReceta m_grilla;
    QString m_modo;
    qint64 m_idReceta = 0;
    QString m_tipoItem;
    bool m_mostrando = false;

    QGroupBox* FrDiet = nullptr;
    grid::GridView* Report = nullptr;
    QPushButton *CmdVer = nullptr, *cmdweb = nullptr;
    QPushButton *cmdagregar = nullptr, *CmdReut = nullptr, *CmdModificar = nullptr, *cmdborrar = nullptr,
                *CmdHistorial = nullptr, *CmdImprimir = nullptr, *cmdsalir = nullptr;
    QGroupBox* FrReceta = nullptr;
    QLineEdit *TxtDes = nullptr, *TxtMs = nullptr, *TxtMsA = nullptr;
    QDateEdit* DT = nullptr;
    QCheckBox* ChMs = nullptr;
    grid::GridView* ReportA = nullptr;
    QPushButton *PushButton1 = nullptr, *PushButton2 = nullptr, *PushButton4 = nullptr, *cmdgrabar = nullptr,
                *cmdcancelar = nullptr;
    QGroupBox* FrHistorial = nullptr;
    QDateEdit *DTdesde = nullptr, *DThasta = nullptr;
    QPushButton *CmdCargar_Hist = nullptr, *PushButton3 = nullptr;
    grid::GridView* ReportH = nullptr;
    vf::ui::WaitingPanel* FrEspere = nullptr;
};

} // namespace vf::recipes::ui
