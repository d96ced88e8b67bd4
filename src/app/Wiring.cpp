#include "app/Wiring.h"

#include "admin/RealizarBackup.h"
#include "feeding_plan/ViajesAutomaticos.h"
#include "main_window/ui/MainWindow.h"
#include "pens/ConteoStockCarne.h"
#include "prescriptions/ui/EnviarKX.h"
#include "readings/ui/DescargaAlIniciar.h"

#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/ScreenRegistry.h"
#include "core/startup/SharedSettings.h"
#include "core/startup/Wiring.h"
#include "core/ui/BusyWindow.h"

namespace vf::app {

void wireSubsystems(SubsystemCalls& calls)
{
    calls = {};
    calls.calcularEngordeDiario = [](db::Connection& c) { pens::Calcular_Engorde_Diario(c); };
    calls.descargaAlIniciar = [](QObject* owner, db::Connection& c) { readings::ui::Descarga_Al_Iniciar(owner, c); };
    calls.darViajesAutomaticos = [](db::Connection& c) {
        // The message after the rollback; while another transaction is open the next run does it.
        showOutcome(feeding_plan::dar_viajes_automaticos(c, today()).outcome(),
            { QStringLiteral("dar_viajes_automaticos"), QStringLiteral("MdiPrincipal"), ErrorWording::InProcedure });
    };
    calls.enviarPrescripcion = &prescriptions::ui::CmdEnviar_Click;
    calls.respaldarBase = [](QObject*) {
        const QString aviso = admin::Realizar_Backup(session(), sharedSettings(), ui::frmBack::progress());
        ui::frmBack::Unload();
        return aviso;
    };
}

void wireMainWindow(mw::MainWindow& w)
{
    QObject::connect(&w, &mw::MainWindow::loaded, &w, [&w] {
        MainWindowCalls& m = mainWindowCalls();
        m.mostrarAlarmaStock = [&w](const AlarmTable& t) { w.mostrarAlarmaStock(t); };
        m.actualizarBarraEstado = [&w] { w.Actualizar_Barra_Estado(); };
        m.aplicarPaneles = [&w] { w.aplicarPaneles(); };
        m.mostrarAviso = [&w](const QString& text, int icon) { w.mostrarAviso(text, icon); };
    });
    QObject::connect(&w, &mw::MainWindow::closing, &w, [] { mainWindowCalls() = {}; });
    QObject::connect(&w, &QObject::destroyed, [] { mainWindowCalls() = {}; });
}

void wireProgram()
{
    wireSubsystems(subsystemCalls());
    registerScreens(screens());
}

} // namespace vf::app
