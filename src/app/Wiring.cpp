#include "app/Wiring.h"

#include "admin/BackupAlCerrar.h"
#include "admin/RealizarBackup.h"
#include "audit/ui/Screens.h"
#include "feeding_plan/ViajesAutomaticos.h"
#include "main_window/ui/MainWindow.h"
#include "pens/ConteoStockCarne.h"
#include "prescriptions/ui/EnviarKX.h"
#include "readings/SincronizarLecturas.h"
#include "readings/ui/DescargaAlIniciar.h"

#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/ScreenRegistry.h"
#include "core/startup/SharedSettings.h"
#include "core/startup/Wiring.h"
#include "core/ui/BusyWindow.h"

#include <optional>

namespace vf::app {

namespace {

// Runs work with the busy window, shown from the first step it reports (a close with no backup
// due shows none) and gone when it returns, before any message.
template <class Work> auto withBusyWindow(Work work)
{
    std::optional<ui::BusyScope> busy;
    const Progress pump = ui::frmBack::progress();
    const Progress progress = [&busy, &pump](int done, int total, const QString& text) {
        if (!busy)
            busy.emplace(text);
        return pump(done, total, text);
    };
    return work(progress);
}

} // namespace

void wireSubsystems(SubsystemCalls& calls)
{
    calls = {};
    calls.calcularEngordeDiario = [](db::Connection& c) { pens::Calcular_Engorde_Diario(c); };
    calls.sincronizarLecturas = &readings::Sincronizar_Lecturas_Resultado;
    calls.descargaAlIniciar = [](QObject* owner, db::Connection& c) { readings::ui::Descarga_Al_Iniciar(owner, c); };
    calls.darViajesAutomaticos = [](db::Connection& c) {
        // The message after the rollback; while another transaction is open the next run does it.
        showOutcome(feeding_plan::dar_viajes_automaticos(c, today()).outcome(),
            { QStringLiteral("dar_viajes_automaticos"), QStringLiteral("MdiPrincipal"), ErrorWording::InProcedure });
    };
    calls.enviarPrescripcion = &prescriptions::ui::CmdEnviar_Click;
    calls.auditoriaDelDia = &audit::auditoriaDelDia;
    calls.respaldarBase = [](QObject*) {
        const admin::BackupRealizado r
            = withBusyWindow([](const Progress& p) { return admin::Realizar_Backup(session(), sharedSettings(), p); });
        const ErrorPlace place(QStringLiteral("Realizar_Backup"), QStringLiteral("MdiPrincipal"));
        if (r.outcome.isRefused())
            showOutcome(r.outcome, place);
        showOutcome(r.mensaje, place);
        return r.aviso;
    };
    // After the screens have closed, before the shared connection closes for good; what it
    // tells never stops the close.
    calls.alCerrar = [](QObject*) {
        const Outcome o
            = withBusyWindow([](const Progress& p) { return admin::Backup_Al_Cerrar(session(), sharedSettings(), p); });
        showOutcome(o, ErrorPlace(QStringLiteral("Form_Unload"), QStringLiteral("MdiPrincipal")));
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
