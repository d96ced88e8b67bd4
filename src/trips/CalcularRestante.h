#pragma once

#include "trips/Composicion.h"

#include <QString>

#include <vector>

namespace vf::grid {
class GridModel;
}

// The pens whose ration in a scenario is not yet fully given by the trips on the screen.
namespace vf::trips {

struct Restante {
    QString idCorral;
    QString descripcion;
    QString escenario; // the scenario's name as the trip shows it
    double porcentaje = 100; // 100 less the pen's shares over the trips of the scenario; may be negative
};

// Calcular_Restante: one entry per pen and scenario of the saved-trips grid's pens sections, and
// of the trips to register when they are given (the composition panel open), in the order they
// first appear. A share without a number counts 0.
std::vector<Restante> Calcular_Restante(
    const grid::GridModel& report, const std::vector<ViajeCompuesto>* registrar = nullptr);

} // namespace vf::trips
