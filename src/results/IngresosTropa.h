#pragma once

#include "results/CargaTropa.h"

namespace vf::results {

// INGRESOS: the tropa's purchase lines of the period with their price a kilo, then "Gastos de
// Compra", the expenses of their settlements shared out to the tropa.
void Ingresos_Tropa(CargaTropa& carga);
// SANIDAD: the treatments given to the tropa up to the to-date, whatever the from-date.
void Sanidad_Tropa(CargaTropa& carga);
// MORTANDAD: the tropa's deaths of the period with their stay since the latest intake and the
// mortality over the heads at the start and bought.
void Mortandad_Tropa(CargaTropa& carga);

} // namespace vf::results
