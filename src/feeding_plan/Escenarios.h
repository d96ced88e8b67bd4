#pragma once

#include "feeding_plan/PlanGrids.h"

#include <QStringList>

#include <utility>

namespace vf::db {
class Connection;
}

namespace vf::feeding_plan {

inline const char* const kInexistente = "Inexistente";

// The scenario's name, "Inexistente" when the key has no row.
QString Buscar_Escenarios(db::Connection& c, qint64 escenario);
// Every scenario (key, name) by name: the drop-down lists.
std::vector<std::pair<qint64, QString>> listaEscenarios(db::Connection& c);
// Shift names by name.
QStringList listaTurnos(db::Connection& c);

// The pen's bunk readings, one row per reading; a pen without rows (a new pen: "0") gets
// the default row of scenario 1.
std::vector<ScenarioRow> Cargar_Escenarios(db::Connection& c, const QString& rodeo);

enum class ScenarioEdit { Applied, Duplicate, Unchanged };
// Applies an edit of cell `column` of row `row`. Choosing a scenario another row holds
// is refused (Duplicate) and leaves the row as it was; choosing the one the row already
// holds is no duplicate. Numbers are reformatted "#,##0.00" and the final value derived.
ScenarioEdit editarEscenario(
    db::Connection& c, std::vector<ScenarioRow>& rows, int row, int column, QString value, const QString& rodeo);

// The storage rule: the pen's rows are replaced by the complete grid rows.
void Guardar_Escenarios(db::Connection& c, const QString& rodeo, const std::vector<ScenarioRow>& rows);

// Row text helpers.
QString fmt2(double v); // "#,##0.00"
double numero(const QString& text, bool* ok = nullptr);

} // namespace vf::feeding_plan
