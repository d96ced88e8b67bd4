#pragma once

#include <QDate>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>

#include <vector>

namespace vf::db {
class Connection;
}

namespace vf::mw {

// Cargar_Sucesos: the events of the last seven days, newest first.
struct SucesoRow {
    QVariant id;
    QDate fecha;
    QString descripcion;
};
std::vector<SucesoRow> Cargar_Sucesos(db::Connection& conn, QDate today);

// Comprobar_Corrales: every pen without cattle loses its planned discharges and gets its
// bunk reading reset to 0 kg per head and 100 %; all in one transaction.
void Comprobar_Corrales(db::Connection& conn);

// Alarma_Corrales: pens with cattle and no planned discharge, with their batches.
struct PenAlarmRow {
    QString caption; // pen description, or the batch number for a child
    double cabezas = 0;
    QString categoria;
    int icon = 0; // 2 pen, 6 batch
    std::vector<PenAlarmRow> children;
};
std::vector<PenAlarmRow> Alarma_Corrales(db::Connection& conn);
// The category name; "Sin Asignar" when there is none.
QString Buscar_Categoria(db::Connection& conn, const QVariant& idCat);

// Buscar_Puntaje_OP: the operators' average score over the seven days before
// Fecha_Datos_Reales.
struct OperatorScore {
    QString nombre;
    double puntaje = 0;
    int lecturas = 0;
    QString texto; // formatted "#,##0.00"
};
struct ScorePanel {
    QString caption;
    std::vector<OperatorScore> rows;
};
ScorePanel Buscar_Puntaje_OP(db::Connection& conn, QDate fechaDatosReales);

// Where the home panels stand in the home area: the main window's resize layout, which the
// settings dialog's save applies too. Its distances are twips, turned into pixels here.
struct PanelesInicio {
    QRect puntaje; // FrAlaPunt, the operators' scores
    QRect stock; // FrAlaStock, the stock alarm
    QRect grafico; // FrAlaGra, the events chart
    QRect corrales; // FrAlaCor, pens without a recipe
};
// Each panel's grid is this much shorter than its panel (twips).
inline constexpr int kGrillaMasCorta = 350;
PanelesInicio layoutPaneles(QSize area, bool puntajeVisible);
// Twips (1/1440 inch) in pixels of a 96-dot screen.
int pixeles(int twips);

// One reading's score as the trip audit grades it (score::Calcular_Puntaje), to one decimal.
double puntaje(double sugerido, double real);
double puntajeRiguroso(double puntaje, double rigurosidad);

} // namespace vf::mw
