#include "app/Wiring.h"

#include "admin/BackupAlCerrar.h"
#include "admin/RealizarBackup.h"
#include "admin/VerificarActualizaciones.h"
#include "audit/ui/Screens.h"
#include "bunks/SubirRecorrida.h"
#include "feeding_plan/ViajesAutomaticos.h"
#include "main_window/MainStart.h"
#include "main_window/ui/MainWindow.h"
#include "pens/ConteoStockCarne.h"
#include "prescriptions/ui/EnviarKX.h"
#include "readings/SincronizarLecturas.h"
#include "readings/ui/DescargaAlIniciar.h"
#include "report_designer/ui/FrmCreacion.h"
#include "report_sharing/ui/FrReportes.h"

#include "core/cloud/Ajustes.h"
#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/InstallSettings.h"
#include "core/startup/ScreenRegistry.h"
#include "core/startup/SharedSettings.h"
#include "core/startup/Wiring.h"
#include "core/ui/BusyWindow.h"

#include <QPointer>
#include <QTimer>

#include <optional>

namespace vf::app {

namespace {

// Runs work with the busy window, shown from the first step it reports (a close with no backup
// due shows none) and gone when it returns, before any message. `measured`: the work's own done of
// total moves the bar (frmBack::measuredProgress).
template <class Work> auto withBusyWindow(Work work, bool measured = false)
{
    std::optional<ui::BusyScope> busy;
    const Progress pump = measured ? ui::frmBack::measuredProgress() : ui::frmBack::progress();
    const Progress progress = [&busy, &pump](int done, int total, const QString& text) {
        if (!busy)
            busy.emplace(text);
        return pump(done, total, text);
    };
    return work(progress);
}

// Verificar_Actualizaciones from the start-up timer: the newer files as popups, oldest first, so
// the one left is the newest; Yes on the program's notice closes the main window.
QString verificarActualizaciones(QObject* owner, const QString& producto)
{
    QPointer<QWidget> window = qobject_cast<QWidget*>(owner);
    auto* main = qobject_cast<mw::MainWindow*>(owner);
    const QString host = main ? main->updateHost : QString();
    const admin::VerificacionActualizacion r
        = admin::Verificar_Actualizaciones(producto, host, updateSettings(), mw::programVersion(), [window](bool on) {
              if (window && on)
                  window->setCursor(Qt::WaitCursor);
              else if (window)
                  window->unsetCursor();
          });
    const bool programa = r.rama == admin::RamaActualizacion::Programa;
    for (const admin::AvisoActualizacion& aviso : r.avisos) {
        if (!mainWindowCalls().mostrarPopup)
            return r.problema;
        mainWindowCalls().mostrarPopup(programa ? QStringLiteral("Popup2") : QStringLiteral("Popup1"),
            admin::itemsAviso(r.rama, aviso.version),
            [window, programa, archivo = aviso.archivo](const ItemPopup& item) {
                if (!programa) {
                    admin::Popup1_ItemClick(item, archivo, updateSettings());
                    return;
                }
                // The close after the click has returned: it closes the popup that was clicked.
                if (admin::Popup2_ItemClick(item, archivo, updateSettings()) && window)
                    QTimer::singleShot(0, window, [window] {
                        if (window)
                            window->close();
                    });
            });
    }
    return r.problema;
}

} // namespace

startup::UpdateSettings& updateSettings()
{
    static startup::UpdateSettings s;
    return s;
}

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
    calls.verificarActualizaciones = &verificarActualizaciones;
    calls.versionArchivo = [](const QString& path) { return admin::Version_Archivo(path, 0); };
    // After the readings' save has committed: what goes wrong is told, never thrown back.
    calls.subirRecorridaAuto = [](QObject*, db::Connection& c) {
        const Outcome o = withBusyWindow([&c](const Progress& p) {
            return bunks::recorrida::Subir_Recorrida_Auto(
                c, cloud::ajustesEnVigor(), today(), session().fechaDatosReales, p);
        });
        showOutcome(o, ErrorPlace(bunks::recorrida::procedimientoSubir(), bunks::recorrida::ventanaRecorrida()));
    };
    calls.auditoriaDelDia = &audit::auditoriaDelDia;
    calls.subirReporte = &report_sharing::ui::subirReporte;
    // The designer's current report (Id_Reporte) is read when "Subir" is pressed on the frame.
    calls.mostrarReportesServidor = [](QWidget* disenador, db::Connection& c, const std::function<void()>& recargar) {
        QPointer<report_designer::ui::FrmCreacion> d = qobject_cast<report_designer::ui::FrmCreacion*>(disenador);
        report_sharing::ui::mostrarReportesServidor(
            disenador, c, [d]() -> qint64 { return d ? d->estado().Id_Reporte : 0; }, recargar);
    };
    calls.respaldarBase = [](QObject*) {
        const admin::BackupRealizado r = withBusyWindow(
            [](const Progress& p) { return admin::Realizar_Backup(session(), sharedSettings(), p); }, true);
        const ErrorPlace place(QStringLiteral("Realizar_Backup"), QStringLiteral("MdiPrincipal"));
        if (r.outcome.isRefused())
            showOutcome(r.outcome, place);
        showOutcome(r.mensaje, place);
        return AvisoRespaldo { r.aviso, r.avisoFallo };
    };
    // After the screens have closed, before the shared connection closes for good; what it
    // tells never stops the close.
    calls.alCerrar = [](QObject*) {
        const Outcome o = withBusyWindow(
            [](const Progress& p) { return admin::Backup_Al_Cerrar(session(), sharedSettings(), p); }, true);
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
        m.mostrarPopup
            = [&w](const QString& nombre, const QList<ItemPopup>& items, std::function<void(const ItemPopup&)> alClic) {
                  w.mostrarPopup(nombre, items, std::move(alClic));
              };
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
