#pragma once

#include <QDate>
#include <QString>

#include <vector>

// The pen screen's feeding-plan panels as plain data: every cell is the text the
// grid shows, read back as a number with the user's separators.
namespace vf::feeding_plan {

// A row of "Lectura de Comederos".
struct ScenarioRow {
    QString cor; // 0: the pen
    QString escenario; // 1: the scenario's name
    QString kgCab; // 2: "KgMS/Cab"
    QString lectura; // 3: "Lectura"
    QString final_; // 4: "KgMS/Cab/Final"
    QString id; // 5: the scenario's key
};

// A line of "Distribucion de Recetas".
struct DistributionLine {
    QString hora; // 0: "HH:mm"
    QString escenario; // 1
    QString turno; // 2: the shift's name
    QString receta; // 3: the recipe's name
    QString porc; // 4: "% Receta"
    QString kgTotales; // 5: "Kg Totales", "#,##0"
    bool agrupa = false; // 8
    QString idVia; // 9: the trip the line was saved into
    // Its trip's recipe was deleted: "receta" reads "ELIMINADA" and, while it does, the save
    // keeps the discharge as it is.
    bool recetaEliminada = false;
};

inline const QString kRecetaEliminada = QStringLiteral("ELIMINADA");

// One total row per scenario.
struct DistributionTotal {
    QString escenario;
    double porc = 0;
    double kg = 0;
};

// An entry of the pen screen's recipe list.
struct Recipe {
    qint64 id = 0;
    QString descripcion;
    QDate fecha;
    bool ms = false;
    double msActual = 0; // actual dry matter, percent, rounded to two decimals
};

using RecipeList = std::vector<Recipe>;

} // namespace vf::feeding_plan
