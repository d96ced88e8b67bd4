#pragma once

#include "reports/CargarReporte.h"
#include "reports/SeteosReporte.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridView;
}
namespace vf::ui {
class WaitingPanel;
}

namespace vf::reports::ui {

// The report runner: one stored definition, its options and filters, and the grid of its
// result. Opening builds the columns only; "Cargar" composes the query for the listing.
class FrmReportes : public QDialog {
    Q_OBJECT
public:
    // `idReporte` 0: the definition is found by the caption (the report name).
    FrmReportes(db::Connection& conn, qint64 idReporte, const QString& caption, QWidget* parent = nullptr);

    // The start-up (Timer1, single-shot after the window shows): option 0, the saved settings,
    // the columns.
    void Timer1_Timer();
    void Op_Click(int index);
    void CmdVer_Click();
    void cmdcer_Click();
    // Listar_Reporte: the listing of the composed query and sub-query.
    void Listar_Reporte(const QString& consulta, const QString& subConsulta);
    // The formula editor of the column menu's "Ecuación", on Columna_Actual.
    void mnuecue_Click();
    void setColumnaActual(int c) { m_columnaActual = c; }
    // The group-total walk over the grouped grid (the recomputation timer's work).
    void recalcularTotalesGrupo();
    grid::GridView* grilla() const { return Report; }
    grid::GridView* grillaEcuacion() const { return ReportY; }
    vf::ui::WaitingPanel* espera() const { return FrEspere; }

    // Window state read by the listing and by tests.
    qint64 idReporte() const { return m_load.idReporte; }
    int opcionActual() const { return m_opcionActual; }
    int columnaAgrupada() const { return m_columnaAgrupada; }
    const OptionLoad& opcionCargada() const { return m_load; }
    std::vector<TotalGeneral>& totalesGenerales() { return m_totales; }
    const ComposedQuery& ultimaConsulta() const { return m_ultima; }
    // The panel's width and the tabs' left edge, in twips.
    int anchoPanel() const;
    int izquierdaTabs() const;

protected:
    void done(int r) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildUi();
    void Cargar_Reporte(int opcion);
    void aplicarCarga();
    void Abrir_Seteos();
    void Guardar_Seteos();
    void construirColumnas();
    int opcionMarcada() const;
    void layoutTabs();

    db::Connection& m_conn;
    qint64 m_idPedido;
    OptionLoad m_load;
    bool m_cargando = false;
    int m_opcionActual = 0;
    int m_columnaAgrupada = 0;
    int m_columnaActual = 0;
    std::vector<TotalGeneral> m_totales;
    ComposedQuery m_ultima;

    QFrame* FrFiltro = nullptr;
    std::array<QRadioButton*, 3> Op {};
    QGroupBox* FrFechas = nullptr;
    QDateEdit* DTdesde = nullptr;
    QDateEdit* DThasta = nullptr;
    std::array<QLabel*, kFiltrosVisibles> LblFiltro {};
    std::array<QComboBox*, kFiltrosVisibles> CmbFiltro {};
    QComboBox* CmbColum = nullptr;
    QCheckBox* ChExp = nullptr;
    QCheckBox* Ch = nullptr;
    QPushButton* CmdVer = nullptr;
    QTabWidget* Tabb = nullptr;
    grid::GridView* Report = nullptr;
    QComboBox* CmbTipo = nullptr;
    QListWidget* ListY = nullptr;
    QPushButton* cmdcer = nullptr;
    QTimer* Timer1 = nullptr;
    vf::ui::WaitingPanel* FrEspere = nullptr;
    QFrame* FrEcu = nullptr;
    grid::GridView* ReportY = nullptr;
};

} // namespace vf::reports::ui
