#pragma once

#include "stock/ProyeccionStock.h"

#include "core/ui/grid/GridPrinter.h"

#include <QDate>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridView;
}

namespace vf::stock::ui {

// "Proyeccion de Stock": every feed's daily consumption (latest prescription or last day of
// readings), its stock now, the consumption up to a date, the stock left then and the days it
// lasts, coloured by the stock alarm rule; exported and printed.
class FrmProyStk : public QDialog {
    Q_OBJECT
public:
    explicit FrmProyStk(db::Connection& c, QWidget* parent = nullptr);
    ~FrmProyStk() override;

    // The date of DT changed: the date check, then the projection to it.
    void cambiarFecha(const QDate& fecha);
    void elegirModo(bool teorico);
    void CmdExportar_Click();
    void CmdImprimir_Click();
    grid::PrintOptions opcionesImpresion() const;

    grid::GridView* report() const { return Report; }
    grid::GridView* recetas() const { return ReportRe; }
    grid::GridView* desglose() const { return ReportCon; }
    const Proyeccion& proyeccion() const { return m_proy; }

private:
    void Cargar_Escenarios();
    void Cargar_Recetas();
    // Cargar_Alimentos and Proyectar: reads the lines again and shows them.
    void calcular();
    void mostrar();
    void mostrarDesglose();

    db::Connection& m_conn;
    Proyeccion m_proy;
    qint64 Escenario_Sel = 0;
    QDate m_fecha; // the date last projected to

    QDateEdit* DT = nullptr;
    QRadioButton* OptTeo = nullptr;
    QRadioButton* OptReal = nullptr;
    QCheckBox* ChInc = nullptr;
    QComboBox* CmbEscenario = nullptr;
    QLabel* Lbl = nullptr;
    grid::GridView* Report = nullptr;
    grid::GridView* ReportRe = nullptr;
    grid::GridView* ReportCon = nullptr;
    QFrame* FrDesglose = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;
    bool m_cargando = false;
};

} // namespace vf::stock::ui
