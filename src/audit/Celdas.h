#pragma once

#include "core/db/Recordset.h"
#include "core/services/Outcome.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <vector>

namespace vf::grid {
class GridModel;
class Record;
} // namespace vf::grid

namespace vf::audit {

struct FiltrosAuditoria;

// What the line views (loads, discharges, batches) share to build their cells.

struct DefColumna {
    const char* caption;
    int width;
    bool right;
    bool resizable;
    bool visible = true;
};
// The view's columns in creation order (item = position), "Puntos" shown right after
// "Diferencia %".
void Crear_Columnas(
    grid::GridModel& g, const std::vector<DefColumna>& defs, int puntos, int diferenciaPorc, int arbol = -1);

// A view's load: its records go, its columns are made and shown, then `filas` adds the rows
// (false: cancelled, the grid stays as it is) and the grid shows them; a failure is the outcome.
Outcome Cargar_Vista(grid::GridModel& g, void (*columnas)(grid::GridModel&), const std::function<bool()>& filas);

// The trips of the period (`desde`..`hasta` on v.Fecha) and of the chosen recipe: a where
// clause and its parameters, which `y` extends.
struct Condiciones {
    QString donde;
    QVariantList params;
    void y(const char* condicion, const QVariant& valor);
};
Condiciones periodoYReceta(const FiltrosAuditoria& f);

// Whole kilos of a difference (what "#,##0" shows, read back).
double kilosEnteros(double v);
// Kilos in "#,##0"; an empty value leaves the cell empty.
void celdaKilos(grid::Record& r, int item, const db::Value& v);
void celdaKilos(grid::Record& r, int item, double kilos);
// The difference (a number) and its percentage of the suggested kilos: "#,##0.00", or when
// nothing was suggested `ceroFormateado` "0,00" and otherwise the bare number 0.
void celdasDiferencia(
    grid::Record& r, int diferencia, int porcentaje, double sugerido, double real, bool ceroFormateado);

// The kilo footers under the three sums and the difference with its percentage.
struct TotalesLineas {
    double prescriptos = 0, sugeridos = 0, reales = 0;
};
void Pie_Lineas(grid::GridModel& g, const TotalesLineas& t, int prescriptos, int sugeridos, int reales, int diferencia,
    int porcentaje);

// A batch share of a line: heads x kilos / line heads, whole kilos; 0 when the line has no heads.
double parteLote(double cabezasLote, double kilos, double cabezasLinea);

// The prescribed turn and scenario of a reading: "-" for turn 99, else the prescription's.
struct TurnoPrescripto {
    QString turno, escenario;
};
TurnoPrescripto turnoPrescripto(const db::Value& turnoLectura, const db::Value& turno, const db::Value& escenario);

} // namespace vf::audit
