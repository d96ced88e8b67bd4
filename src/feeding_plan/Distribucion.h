#pragma once

#include "feeding_plan/PlanGrids.h"

namespace vf::db {
class Connection;
}

namespace vf::feeding_plan {

// Every recipe by name with its actual dry matter.
RecipeList Cargar_Recetas(db::Connection& c);
// A recipe's actual dry matter in percent, rounded to two decimals, with the water a
// nominal asks for (not written back); 0 when it cannot be computed. A feed line that
// cannot be computed is told ("... en procedimiento Calcular de Formulario FrmRodeos").
double msActualReceta(db::Connection& c, qint64 idDieta, double nominal);
const Recipe* recetaPorNombre(const RecipeList& recipes, const QString& nombre);
const Recipe* recetaPorId(const RecipeList& recipes, qint64 id);

// The head count typed in the pen panel, read with the user's separators ("1.200" is
// 1200); empty or not a number is 0.
double cabezasDeTexto(const QString& text);

// The pen's stored discharges as lines, by hour; a blank line when it has none.
std::vector<DistributionLine> Cargar_Distribucion(db::Connection& c, const QString& rodeo,
    const std::vector<ScenarioRow>& scenarios, const RecipeList& recipes, const QString& cabezas);
// A new pen: one blank line.
std::vector<DistributionLine> Inicializar_Distribucion();

// "Kg Totales" of one line: heads x the scenario's final dry matter per head (rounded to
// two decimals) x "% Receta" / the recipe's dry matter. Empty when the line names no
// known recipe, has no percentage or the recipe has no dry matter.
QString kgTotalesLinea(
    const DistributionLine& line, const std::vector<ScenarioRow>& scenarios, const Recipe* recipe, double heads);
void Calcular_Distribucion(std::vector<DistributionLine>& lines, const std::vector<ScenarioRow>& scenarios,
    const RecipeList& recipes, const QString& cabezas);
// One total per scenario, in the order the scenarios first appear.
std::vector<DistributionTotal> totalesDistribucion(const std::vector<DistributionLine>& lines);

// An hour typed in "Hora": the cell text ("09:30") and, when refused, the message
// ("Ingrese una Hora Valida" or "solo puede ingresar 4 digitos"; the cell reads "00:00").
struct HoraEditada {
    QString text;
    QString message;
};
HoraEditada editarHora(const QString& typed);
// "% Receta" typed: reformatted "#,##0.00".
QString editarPorcentaje(QString typed);
// Kilos typed in "Kg Totales": the percentage that gives them (from 100 % when the line
// has none), then the kilos recomputed.
void editarKgTotales(DistributionLine& line, QString typed, const std::vector<ScenarioRow>& scenarios,
    const RecipeList& recipes, const QString& cabezas);

// After a recipe change with the setting Actualizar_Comederos_Dieta on: each scenario's
// "KgMS/Cab" becomes the average dry matter per head of the recipes of its lines.
void comederosDesdeDieta(
    db::Connection& c, const std::vector<DistributionLine>& lines, std::vector<ScenarioRow>& scenarios);

} // namespace vf::feeding_plan
