/*
 * Asks the database about each trip of the grid in turn and marks those found, redrawing after a
 * failure too, so that the marks already set are shown.
 */
#include "readings/CompararGuardados.h"

#include "readings/ColumnasSucesos.h"
#include "readings/LecturaViaje.h"

#include "core/grid/GridModel.h"

namespace vf::readings {

Outcome Comparar_Guardados(db::Connection& c, grid::GridModel& g)
{
    try {
        for (const auto& r : g.records())
            if (Existe_Lectura_Viaje(c, Id_Viaje(*r)))
                Marcar_Guardado(*r);
        g.redraw();
        return Outcome::ok();
    } catch (const std::exception& e) {
        g.redraw();
        return Outcome::failed(e);
    }
}

} // namespace vf::readings
