#pragma once

#include "core/services/Outcome.h"
#include "core/services/Progress.h"

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridModel;
}

namespace vf::readings {

struct OpcionesGrabado {
    // Omitir_Rodeos_Excluidos: no zero-kilo lines for the prescribed pens a mixer skipped.
    bool omitirRodeosExcluidos = false;
};

struct GrabadoSucesos {
    // The save with the completion of prescribed kilos: ok once committed; cancelled or failed,
    // rolled back whole.
    Outcome outcome;
    int grabados = 0; // trips stored
    int omitidos = 0; // trips skipped: marked, or already in lectura_viajes
};

// Grabar's work: in one transaction, every trip record of the review grid that is not stored yet
// becomes a lectura_viajes row with its load and discharge lines; each discharge gets the batch
// rows of its pen in the trip's prescription; prescribed pens the mixer skipped get zero-kilo
// lines (Generar_Descargas_Lectura) unless told not to; the trip's totals become the sums of
// its loads. A trip with the stored mark, or whose id lectura_viajes already holds, is skipped.
// The prescribed kilos of every reading are completed in the same transaction; after the commit
// the stored trips get the mark.
// The progress is told (0, trips, "Guardando datos... ESPERE") first and (n, trips,
// "Guardando viaje <receta> ... ESPERE") after each trip written; an answer to stop, read
// before each trip and before the commit, rolls everything back.
GrabadoSucesos Grabar(
    db::Connection& c, grid::GridModel& g, const OpcionesGrabado& o = {}, const Progress& avance = {});

// The zero-kilo discharge lines of the trip reading `viaje` for the pens that the planned trip
// `idPrg` of prescription `idPres` discharges into and the reading has no line for, with the
// pen's heads, category, activity and physical pen from the prescription's pens (or, when the
// prescription has none of them, the current pens) and its prescribed kilos. A pen listed twice
// gets one line. Returns how many were added; it traps nothing.
int Generar_Descargas_Lectura(db::Connection& c, qint64 viaje, qint64 idPrg, qint64 idPres);

} // namespace vf::readings
