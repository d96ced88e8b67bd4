#pragma once

#include "audit/AccionesAuditoria.h"
#include "audit/Correcciones.h"
#include "audit/FiltrosAuditoria.h"
#include "audit/GraficoComparativo.h"
#include "audit/TotalGrupal.h"

#include <QDate>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;

namespace vf {
struct ScreenRequest;
}
namespace vf::db {
class Connection;
}
namespace vf::grid {
class Column;
class GridModel;
class GridView;
class Row;
struct PrintOptions;
} // namespace vf::grid
namespace vf::ui {
class ChartView;
class WaitingPanel;
} // namespace vf::ui

namespace vf::audit::ui {

// "Auditoria de Viajes": prescribed, suggested and real kilos per trip with its load and
// discharge lines, graded; filters, score bands, the trip-number filter and group totals.
// Opened from "consprop" empty until "Cargar", or as a drill-down for one day (abrirDia).
class FrmAuditoria : public QDialog {
    Q_OBJECT
public:
    explicit FrmAuditoria(db::Connection& c, QWidget* parent = nullptr);
    ~FrmAuditoria() override;

    // Origen_Apertura: "boton" makes the views load their rows, "" shows their columns only.
    const QString& origenApertura() const { return m_origen; }
    void setOrigenApertura(const QString& o) { m_origen = o; }
    void setPeriodo(const QDate& desde, const QDate& hasta);
    // The drill-down: both dates on the day, "boton", and the trip view loaded.
    void abrirDia(const QDate& dia);

    // The trip view (public: the drill-down callers load it).
    void Cargar_Viajes();
    void CmdCargar_Click();
    // The group-total timer's handler (T1_Timer), 300 ms after a grouping.
    void T1_Timer();
    // Arrange: sorts the grid by one column.
    void Arrange(int column, grid::GridView* g);
    // The trigger of the group totals: the grid grouped by `column`.
    void agruparPor(int column);
    // Graficar_Comparativo: the group totals of the view drawn on the "Grafico" tab; the
    // chart stays as it was when there is nothing to plot.
    void Graficar_Comparativo();
    // A double click on a day of the chart: a new audit for that day through the registry.
    void Chart_DblClickHotSpot(const QString& etiqueta);
    // The view options and "Abierta" (public: tests click through them).
    void elegirVista(Vista v);
    // The tools menu's items and "Eliminar Seleccion" (public: tests run them).
    void mnucomp_Click();
    void mnubus_Click();
    void elimDup_Click();
    void CmdEliminar_Click();
    // The trip view's "Nuevos Datos" and "Ver / Modificar Prescripcion".
    void mnunc_Click();
    void mnundes_Click();
    void mnunv_Click();
    void mnupres_Click();
    // Guardar_Modif: the selected trips relinked to the prescription, then the view again.
    void Guardar_Modif(qint64 idPres);
    // The buttons of the grid's cells: the position on the map, the state's meaning, and for a
    // "modif" state its history (Timer1, 300 ms later).
    void Report_ButtonClick(grid::Row* row, int item);
    void Timer1_Timer();
    QTimer* timerHistorial() const { return Timer1; }
    const DestinoHistorial& historialPendiente() const { return m_historial; }
    void CmdExportar_Click();
    grid::PrintOptions opcionesImpresion() const;
    void CmdImprimir_Click();
    Vista vista() const { return m_vista; }
    vf::ui::ChartView* grafico() const { return Chart; }

    int columnaGrupo() const { return m_columnaGrupo; }
    bool cargando() const { return m_cargando; }
    grid::GridView* report() const { return Report; }
    grid::GridModel& grilla() const;
    QTimer* timerTotales() const { return T1; }
    vf::ui::WaitingPanel* espera() const { return FrEspere; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildUi();
    void llenarListas();
    void cargarVista();
    void editablesDeVista();
    // After a correction or a completion: the footer and the group totals again.
    void totalesTrasCorreccion(VistaLinea v);
    void menuHerramientas(const QPoint& pos);
    VistaTotales totalesVista() const;
    void llenarAgrupar();
    void recargar();
    void CmbPic_Change();
    // A request for another screen under the audit's command.
    ScreenRequest pedido();
    // The unplanned loads or discharges of the selected trip.
    void nuevasLineas(const QString& pantalla);
    void mostrarFiltroViaje(bool on);
    void aplicarFiltroViaje();
    FiltrosAuditoria filtros() const;

    db::Connection& m_conn;
    QString m_origen;
    QString m_rodeo = QStringLiteral("0");
    qint64 m_operario = 0;
    int m_columnaGrupo = 100;
    bool m_cargando = false;
    LimitesPuntaje m_limites;
    Vista m_vista = Vista::Viajes;
    DestinoHistorial m_historial;

    QDateEdit *DTdesde = nullptr, *DThasta = nullptr;
    QGroupBox *FrRodeo = nullptr, *FrReceta = nullptr, *FrTurno = nullptr, *FrEscenario = nullptr,
              *FrOperario = nullptr;
    QComboBox *CmbRodeo = nullptr, *CmbReceta = nullptr, *CmbTurno = nullptr, *CmbEscenario = nullptr,
              *CmbOperario = nullptr, *CmbPic = nullptr, *CmbAgrupar = nullptr;
    QCheckBox *ChAbierta = nullptr, *ChExpandir = nullptr;
    QRadioButton *OptViajes = nullptr, *OptCargas = nullptr, *OptDescargas = nullptr;
    QPushButton *CmdCargar = nullptr, *CmdEliminar = nullptr, *CmdImprimir = nullptr, *CmdExportar = nullptr,
                *CmdSalir = nullptr;
    QTabWidget* Tab = nullptr;
    vf::ui::ChartView* Chart = nullptr;
    QLabel* LblSinGrupo = nullptr; // in the chart's place while the grid is not grouped
    QLineEdit *TxtMinimo = nullptr, *TxtMaximo = nullptr;
    grid::GridView* Report = nullptr;
    QFrame* FrViaje = nullptr;
    QLineEdit* TxtViaje = nullptr;
    vf::ui::WaitingPanel* FrEspere = nullptr;
    QTimer* T1 = nullptr;
    QTimer* Timer1 = nullptr;
};

} // namespace vf::audit::ui
