#pragma once

#include "core/services/ComboList.h"
#include "core/services/Outcome.h"
#include "core/services/Progress.h"

#include <QDate>
#include <QStringList>

#include <vector>

namespace vf::db {
class Connection;
class Recordset;
} // namespace vf::db
namespace vf::grid {
class GridModel;
}

// Consumption per herd: every mixer load split over the herds its trip discharged into, as a
// tree of herds, their days and one column per food.
namespace vf::bunks {

// The herds that the discharges name, ordered, without empty ones.
QStringList Cargar_Rodeos(db::Connection& c);

// Nom_ope of the operator's first prescription row; "Desconocido" without one.
QString Buscar_NomOp(db::Connection& c, qint64 idOperario);

// The operators of the discharges, each with its name; without any, only the empty text
// "No existen datos de alimentacion".
ComboList Cargar_Operarios(db::Connection& c);

struct FiltroConsumo {
    QStringList rodeos;
    qint64 operario = 0; // 0: every operator
    QDate desde, hasta; // both included
    bool real = true; // real kilos, else the suggested ones
    bool materiaSeca = false; // food cells in dry matter
    bool totales = false; // food cells in total kilos, else per head
};

// One load's share of one discharge.
struct PorcionConsumo {
    QString rodeo;
    QDate fecha;
    QString alimento;
    double real = 0; // c.kg_real x d.kg_real / v.kg_tot_real; 0 when the trip's total is 0
    double sugerido = 0; // the same from the suggested columns
    double ms = 0; // the load feed's dry-matter fraction
    qint64 cabezas = 0; // heads of the discharge
};

// The split, as one select over the chosen herds, ordered by herd, date and discharge hour.
std::vector<PorcionConsumo> Consultar_Consumo(db::Connection& c, const FiltroConsumo& f);

// The head-weighted kilos a head of the batches now in the pens of each herd name (0 without heads).
std::vector<std::pair<QString, double>> Promedios_Rodeos(db::Connection& c, const QStringList& rodeos);

// Item indexes of the fixed columns; the foods follow from IPrimerAlimento.
enum ItemConsumo { ICorral = 0, IFecha, ICabezas, IPromedio, IKgTC, IKgMS, IPorcMS, IConversion, IPrimerAlimento };

// Builds the grid: the fixed columns and one per food in order of first appearance, a parent
// record per herd and under it a child record per day. A day's heads are those of its first
// discharge. The progress hears one step per share.
void Armar_Consumo(grid::GridModel& g, const std::vector<PorcionConsumo>& porciones,
    const std::vector<std::pair<QString, double>>& promedios, const FiltroConsumo& f, const Progress& progress = {});

// Cargar: clears the grid; no herd chosen or no share leaves it empty, an end before the start
// is refused.
Outcome Cargar_Consumo(db::Connection& c, grid::GridModel& g, const FiltroConsumo& f, const Progress& progress = {});

// The export: a field per column named by its caption, the first two texts, the rest doubles;
// a row holding the herd alone, then a row per day with the cells' numbers.
db::Recordset Recordset_Consumo(const grid::GridModel& g);

} // namespace vf::bunks
