#pragma once

#include "reports/CargarReporte.h"
#include "reports/SeteosReporte.h"

#include <QDialog>

#include <QDate>

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;

namespace vf::db {
class Connection;
}
namespace vf::grid {
class Column;
class GridView;
class Row;
} // namespace vf::grid
namespace vf::ui {
class ChartView;
class WaitingPanel;
} // namespace vf::ui
namespace vf {
enum class DrillDown;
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

    // Grid events.
    void Report_ColumnClick(int item);
    void Report_RowClick(grid::Row* row, int item);
    // The right button shows the column menu at `pos` (the grid's rows).
    void Report_MouseUp(Qt::MouseButton button, const QPoint& pos);
    // A change of the grouping (grid::ColumnAddedToGroup, also from the listing, or
    // ColumnRemovedFromGroup): the old totals go and T1 recomputes them 300 ms later.
    void Report_ColumnOrderChanged(grid::Column* column, int reason);
    void Report_RowDblClick(grid::Row* row, int item);
    // The column menu and the formula frame.
    void mnusum_Click();
    void mnuprom_Click();
    void sum_Click();
    void prom_Click();
    void mnuelim_Click();
    void CmdSel_Click();
    void PushButton2_Click();
    void Ch_Click();
    // The recomputation after a grouping change: totals, footers, chart, summary view.
    void T1_Timer();
    void Dibujar_Grafico();
    // A point's double click, with its X label.
    void Chart_DblClickHotSpot(const QString& etiqueta);
    // "Imprimir": the grid's preview on tab "Datos", the chart on the printer on "Grafico".
    void CmdImprimir_Click();
    // "EXPORTAR": the grid to a spreadsheet file.
    void CmdExportar_Click();
    // The grid print's page header: the name, the period and the chosen filters.
    QString tituloImpresion() const;

    int columnaActual() const { return m_columnaActual; }
    QMenu* menuColumna() const { return Mnu; }
    QTimer* temporizadorTotales() const { return T1; }
    vf::ui::ChartView* grafico() const { return Chart; }
    QLabel* avisoGrafico() const { return LblGrafico; }
    const QString& tituloAgrupado() const { return m_tituloAgrupado; }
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
    void marcar(int marca, const QString& procedimiento);
    void totalGeneral(const QString& operacion);
    void rellenarValoresY();
    void actualizarGrilla();
    DrillDown abrirAuditoria(const QDate& dia);

    db::Connection& m_conn;
    qint64 m_idPedido;
    OptionLoad m_load;
    bool m_cargando = false;
    int m_opcionActual = 0;
    int m_columnaAgrupada = 0;
    int m_columnaActual = 0;
    std::vector<TotalGeneral> m_totales;
    std::vector<QString> m_campos; // the columns' field names, markers included
    QString m_tituloAgrupado;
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
    QMenu* Mnu = nullptr;
    QTimer* T1 = nullptr;
    vf::ui::ChartView* Chart = nullptr;
    QLabel* LblGrafico = nullptr;
};

} // namespace vf::reports::ui
