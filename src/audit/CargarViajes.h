#pragma once

#include "audit/FiltrosAuditoria.h"

#include "core/services/Outcome.h"
#include "core/services/Progress.h"

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridModel;
class Record;
} // namespace vf::grid

namespace vf::audit {

// The trip view's cells by position (the corrections and drill-down actions read them back).
enum ColViaje : int {
    VIdViaje = 0, // trip id; "TITULOS", "CARGA", "DESCARGA" in child rows; band icon
    VFecha = 1,
    VEscenario = 2,
    VTurno = 3,
    VReceta = 4,
    VKgPrescriptos = 5,
    VKgCarga = 6,
    VKgDescarga = 7,
    VDiferencia = 8,
    VDiferenciaPorc = 9,
    VGps = 10,
    VIdMod = 11, // hidden: the line's key
    VEstado = 12,
    VPuntos = 13,
    VMixer = 14,
    VColumnas = 15,
};

// Icons of the audit's set: the bands 1 to 3, the reading states, the position buttons.
namespace iconos {
inline constexpr int kGpsConPosicion = 7;
inline constexpr int kGpsSinPosicion = 8;
} // namespace iconos

// The state button's icon for a line's estado (a load's "L" is 9, a discharge's 13).
int Icono_Estado(const QString& estado, bool descarga);
// The position button's icon: none recorded (empty or ",") or recorded.
int Icono_Gps(const QString& gps);

// Texts of the first cell of the child rows.
inline const QString kTitulos = QStringLiteral("TITULOS");
inline const QString kCarga = QStringLiteral("CARGA");
inline const QString kDescarga = QStringLiteral("DESCARGA");

// The footer's figures: every trip read, hidden or removed ones included.
struct TotalesViajes {
    double prescriptos = 0, carga = 0, descarga = 0;
};

struct CargaVista {
    TotalesViajes totales;
    int viajes = 0; // trip records added
    Outcome outcome; // a failure stops the load; what was added stays
};

// The trip view's fifteen columns, "Puntos" shown right after "Diferencia %".
void Columnas_Viajes(grid::GridModel& g);

// Cargar_Viajes: the trips read in the period with their load and discharge lines, graded,
// into the grid (columns first; records appended, populated as it goes); then the footer.
// Lines, operator names and rigours are read once for the whole period. Stops between trips
// when the progress says so.
CargaVista Cargar_Viajes(
    db::Connection& c, grid::GridModel& g, const FiltrosAuditoria& f, const vf::Progress& progress = {});

// The footer row under "Kg Prescriptos" to "Diferencia %".
void Pie_Viajes(grid::GridModel& g, const TotalesViajes& t);

// A difference's percentage of its base, "#,##0.00"; `sinBase` when the base is not above 0.
double porcentaje(double diferencia, double base, double sinBase);

} // namespace vf::audit
