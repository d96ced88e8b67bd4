#pragma once

#include "pens/RodeoData.h"

#include "feeding_plan/PlanGrids.h"

#include "core/services/Outcome.h"
#include "core/services/Services.h"

#include <QDate>

namespace vf::pens {

enum class ModoRodeo { Ninguno, Agregar, Modificar };

// What the save checks before anything is asked or written ("Guardar Corral").
struct RodeoCheck {
    enum class Campo { Ninguno, Nombre, Id, Categoria };
    Campo campo = Campo::Ninguno;
    QString message; // empty: the fields are fine
};
RodeoCheck validarRodeo(const RodeoForm& f);

// The question the screen asks before the save ("Agregar" / "Modificar").
struct Pregunta {
    QString text;
    QString title;
};
Pregunta preguntaGuardar(ModoRodeo modo);

struct RodeoGuardado {
    QString storedId; // the pen's id after the save
    QStringList omitidas; // distribution lines not saved for their 0 kilos
    // The purge of emptied trips after the commit: failed, the pen stands and the next save
    // purges again.
    Outcome purga;
};

// The pen save: the pen row (added, modified or renumbered), its scenarios and its
// distribution placed on shared trips, in one transaction; trips left empty are purged
// after the commit. `lineas` gets the trip keys on success. Refused (exclamation icon) or
// failed, nothing is written. Shows nothing.
Result<RodeoGuardado> Guardar_Rodeo(db::Connection& c, ModoRodeo modo, const QString& idActual, const RodeoForm& f,
    const std::vector<feeding_plan::ScenarioRow>& escenarios, std::vector<feeding_plan::DistributionLine>& lineas,
    const feeding_plan::RecipeList& recetas, const QDate& hoy);

} // namespace vf::pens
