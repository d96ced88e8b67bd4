/*
 * Holds the two process-wide tables of callbacks through which subsystems reach each other without
 * linking, and lists which calls of the first are filled. Both tables start empty on first use and
 * are returned by reference, so whatever is assigned through one accessor is seen by all later
 * callers.
 */
#include "core/startup/Wiring.h"

namespace vf {

// A std::function converts to true only when it holds a target, which is how each entry learns
// whether it is filled.
std::vector<WiredCall> describe(const SubsystemCalls& c)
{
    auto call = [](const char* name, const char* provider, bool filled) {
        return WiredCall { QString::fromLatin1(name), QString::fromLatin1(provider), filled };
    };
    // The list is kept by hand: a member added to SubsystemCalls needs a line here, or a check
    // based on this list will not notice it.
    return {
        call("darViajesAutomaticos", "feeding_plan/ViajesAutomaticos.h", bool(c.darViajesAutomaticos)),
        call("sincronizarLecturas", "readings/SincronizarLecturas.h", bool(c.sincronizarLecturas)),
        call("descargaAlIniciar", "readings/ui/DescargaAlIniciar.h", bool(c.descargaAlIniciar)),
        // Provided by the report's upload, which comes after the report window.
        call("subirRecorridaAuto", "bunks/SubirRecorrida.h", bool(c.subirRecorridaAuto)),
        call("verificarActualizaciones", "admin/VerificarActualizaciones.h", bool(c.verificarActualizaciones)),
        call("versionArchivo", "admin/VerificarActualizaciones.h", bool(c.versionArchivo)),
        call("respaldarBase", "admin/RealizarBackup.h", bool(c.respaldarBase)),
        call("alCerrar", "admin/BackupAlCerrar.h", bool(c.alCerrar)),
        call("calcularEngordeDiario", "pens/ConteoStockCarne.h", bool(c.calcularEngordeDiario)),
        call("enviarPrescripcion", "prescriptions/ui/EnviarKX.h", bool(c.enviarPrescripcion)),
        call("subirReporte", "report_sharing/ui/FrReportes.h", bool(c.subirReporte)),
        call("mostrarReportesServidor", "report_sharing/ui/FrReportes.h", bool(c.mostrarReportesServidor)),
        call("auditoriaDelDia", "audit/ui/Screens.h", bool(c.auditoriaDelDia)),
    };
}

SubsystemCalls& subsystemCalls()
{
    static SubsystemCalls s;
    return s;
}

MainWindowCalls& mainWindowCalls()
{
    static MainWindowCalls s;
    return s;
}

} // namespace vf
