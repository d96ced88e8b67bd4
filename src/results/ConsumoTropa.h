#pragma once

#include "results/CargaTropa.h"

#include <QString>

#include <vector>

namespace vf::results {

// What a recipe fed the tropa in the period, from the mixers' real kilos: each load shared over
// the trip's discharges by their real kilos and within a discharge over the pen's batches by
// their heads, priced and dried by the snapshot the trip followed.
struct ConsumoReceta {
    QString receta;
    double kgVerdes = 0; // as fed
    double kgSecos = 0; // dry matter
    double importe = 0; // each combination's kilos as fed at its own snapshot price
};

// The recipes by name (the case counts); only trips with both totals, discharges with heads
// and feeds of the trip's snapshot count. Throws db::DbError.
std::vector<ConsumoReceta> Consumo_Recetas(const CargaTropa& carga);

// CONSUMO: a row per recipe with its prices as fed and dry, and the total dry kilos.
void Consumo_Tropa(CargaTropa& carga);

} // namespace vf::results
