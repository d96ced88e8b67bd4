#include "app/Wiring.h"

#include "admin/BackupAlCerrar.h"
#include "admin/RealizarBackup.h"
#include "main_window/ui/MainWindow.h"
#include "pens/ConteoStockCarne.h"

#include "core/services/Session.h"
#include "core/startup/ScreenRegistry.h"
#include "core/startup/SharedSettings.h"
#include "core/startup/Wiring.h"
#include "core/ui/BusyWindow.h"

#include <QScopeGuard>

namespace vf::app {

void wireSubsystems(SubsystemCalls& calls)
{
    calls = {};
    calls.calcularEngordeDiario = [](db::Connection& c) { pens::Calcular_Engorde_Diario(c); };
    calls.respaldarBase = [](QObject*) {
        auto busy = qScopeGuard([] { ui::frmBack::Unload(); });
        const admin::BackupRealizado r = admin::Realizar_Backup(session(), sharedSettings(), ui::frmBack::progress());
        busy.dismiss();
        ui::frmBack::Unload();
        const ErrorPlace place(QStringLiteral("Realizar_Backup"), QStringLiteral("MdiPrincipal"));
        if (r.outcome.isRefused())
            showOutcome(r.outcome, place);
        showOutcome(r.mensaje, place);
        return r.aviso;
    };
    // After the screens have closed, before the shared connection closes for good; what it
    // tells never stops the close.
    calls.alCerrar = [](QObject*) {
        const Outcome o = admin::Backup_Al_Cerrar(session(), sharedSettings(), ui::frmBack::progress());
        ui::frmBack::Unload();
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
