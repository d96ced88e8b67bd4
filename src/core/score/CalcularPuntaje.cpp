/*
 * Grades a real amount by its percent deviation from a reference, with an optional strict
 * rescaling of the result.
 */
#include "core/score/CalcularPuntaje.h"

#include <algorithm>
#include <cmath>

namespace vf::score {

double Puntaje_Riguroso(double puntaje, double rigurosidad)
{
    if (rigurosidad == 0)
        return 0;
    // With rigour 4, a plain 8 gives (8 - 6) / 4 * 10 = 5, and a plain 6 or less gives 0.
    return std::clamp((puntaje - (10.0 - rigurosidad)) / rigurosidad * 10.0, 0.0, 10.0);
}

Puntaje Calcular_Puntaje(double real, double referencia, bool riguroso, double rigurosidad)
{
    Puntaje p;
    p.diferencia = real - referencia;
    p.desviacion = referencia == 0 ? 100.0 : std::fabs(p.diferencia / referencia * 100.0);
    p.puntaje = std::clamp(10.0 - p.desviacion / 10.0, 0.0, 10.0);
    if (riguroso)
        p.puntaje = Puntaje_Riguroso(p.puntaje, rigurosidad);
    return p;
}

} // namespace vf::score
