#pragma once

#include "core/services/Outcome.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridModel;
}
namespace vf::ui {
class WaitingPanel;
}

namespace vf {

// A backup's result for the main window's notice (Mensaje_Respaldo): its text ("" none) and
// whether the cabinet or the repair failed, which chooses the notice's icon.
struct AvisoRespaldo {
    QString texto;
    bool fallo = false;
};

// How a drill-down into the trip audit went: its window shown and closed, not opened because
// one is already on show (the caller says so in its own words), or refused (no right, said).
enum class DrillDown { Shown, AlreadyShown, Refused };

// Calls between subsystems that cannot link each other. The main window sits below every
// business subsystem: it calls up into them through SubsystemCalls, and they reach the open
// main window through MainWindowCalls. The program fills both in one place (src/app,
// `wireSubsystems` and `wireMainWindow`); a call left empty does nothing.
struct SubsystemCalls {
    // Feeding plan: due automatic trips become readings (dar_viajes_automaticos).
    std::function<void(db::Connection&)> darViajesAutomaticos;
    // Mixer readings: Sincronizar_Lecturas, the local bunk readings replaced by the account's
    // rows of the cloud service; `silencioso` leaves out the success message. Shows nothing
    // else: a refusal or a failure comes back for the caller to show.
    std::function<Outcome(db::Connection&, bool silencioso)> sincronizarLecturas;
    // Mixer readings: the unattended download at start (Descargar_Al_Iniciar).
    std::function<void(QObject* owner, db::Connection&)> descargaAlIniciar;
    // Bunk readings: the bunk-round report made and uploaded without the user (FrmRecorrida
    // while Subir_Recorrida_Auto), after a save of downloaded readings with Usar_Menu_Hacienda.
    std::function<void(QObject* owner, db::Connection&)> subirRecorridaAuto;
    // Administration: the update check (Verificar_Actualizaciones) run by the start-up timer,
    // with the product word "Velmor" or the synchronisation tool's version text. Shows its
    // notices; gives back why it could not look ("" when it did or was cancelled), for the
    // caller to tell once.
    std::function<QString(QObject* owner, const QString& producto)> verificarActualizaciones;
    // Administration: Version_Archivo, the file version of an executable ("Falso" without one).
    std::function<QString(const QString& path)> versionArchivo;
    // Administration: the backup with repair (command 3); gives the notice for Mensaje_Respaldo.
    // It closes and opens the shared connection again.
    std::function<AvisoRespaldo(QObject* owner)> respaldarBase;
    // Administration: what the main window's close does once its screens have closed and before
    // the shared connection closes for good (the automatic backup when due). Never stops the close.
    std::function<void(QObject* owner)> alCerrar;
    // Pens: the daily-gain recomputation run on activation (Calcular_Engorde_Diario).
    std::function<void(db::Connection&)> calcularEngordeDiario;
    // Prescriptions: "Enviar KX" of the trip planner over its saved-trips grid; `sinKilos` the
    // trips whose kilos did not replay, `completa` whether the list loaded whole.
    std::function<void(QWidget* ventana, db::Connection&, const grid::GridModel& report, const QList<qint64>& sinKilos,
        bool completa, ui::WaitingPanel* panel)>
        enviarPrescripcion;
    // Report sharing, in the report designer's window: the upload (CmdSubir_Click) of the
    // definition `idReporteActual` with its sub-reports; it shows its own messages.
    std::function<void(QWidget* disenador, db::Connection&, qint64 idReporteActual)> subirReporte;
    // Report sharing: "Servidor" (CmdEnviar_Click), the library frame FrReportes over the designer,
    // drawn with the report icon set (icons::Set::Report); after a download it runs `recargar`,
    // the designer's tree reload.
    std::function<void(QWidget* disenador, db::Connection&, const std::function<void()>& recargar)>
        mostrarReportesServidor;
    // Trip audit: a second audit window over `owner` on one day (auditoriaDelDia), modal; an
    // invalid day leaves the audit's dates as it opens them. The audit's right is checked.
    std::function<DrillDown(QObject* owner, db::Connection&, const QDate& dia)> auditoriaDelDia;
};

// One call of SubsystemCalls: its name, the header of the procedure that provides it, and
// whether it is filled. The wiring test checks that every call whose provider exists is filled.
struct WiredCall {
    QString name;
    QString provider; // path under src/
    bool filled = false;
};
std::vector<WiredCall> describe(const SubsystemCalls& calls);

// Rows for the home panel of the stock alarm (grid `Report`); icons by number of the
// stock alarm set: 1 enough, 2 very low, 3 none, 4 low.
struct AlarmTable {
    struct Column {
        QString caption;
        int width = 80;
        bool right = false;
    };
    struct Row {
        int icon = 0;
        QStringList cells;
    };
    QList<Column> columns;
    QList<Row> rows;
};

// An item of a popup notice: its area in the popup, text, number, icon (a menu icon number,
// 0 none) and link look. A click on it hands it back to whoever showed the popup.
struct ItemPopup {
    QRect area;
    QString texto;
    int numero = 0;
    int icono = 0;
    bool enlace = false;
};

// What the main window offers the other subsystems while it is open; each is empty
// before it loads and after it closes.
struct MainWindowCalls {
    // Clears and fills the stock alarm panel (the stock projection's background pass).
    std::function<void(const AlarmTable&)> mostrarAlarmaStock;
    // Actualizar_Barra_Estado, also setting Fecha_Datos_Reales.
    std::function<void()> actualizarBarraEstado;
    // Shows or hides the home panels by their three settings and lays them out again
    // (the settings dialog after a save).
    std::function<void()> aplicarPaneles;
    // A popup notice at the stacking position, which then moves up (update notices);
    // `icon` is an image number of the menu icons.
    std::function<void(const QString& text, int icon)> mostrarAviso;
    // The update popups by name ("Popup2" the program's, "Popup1" the synchronisation tool's),
    // one each: shown again with new items, the click handed to `alClic`.
    std::function<void(
        const QString& nombre, const QList<ItemPopup>& items, std::function<void(const ItemPopup&)> alClic)>
        mostrarPopup;
};

SubsystemCalls& subsystemCalls();
MainWindowCalls& mainWindowCalls();

} // namespace vf
