/*
 * Turns the trip grid into a plain list, asks for confirmation when trips would be left out, and
 * passes the list to Enviar_Prescripcion. Nothing is sent before that answer, and the waiting
 * panel is up only around the send. The result is then shown, either as an error or as the message
 * the send composed.
 */
#include "prescriptions/ui/EnviarKX.h"

#include "prescriptions/EnviarPrescripcion.h"

#include "core/cloud/Ajustes.h"
#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/QuietStep.h"
#include "core/ui/WaitingPanel.h"

namespace vf::prescriptions::ui {

namespace {

// The window's milk price: kept between sends, for a price table left empty.
double precioLeche = 0;

} // namespace

void CmdEnviar_Click(QWidget*, db::Connection& c, const grid::GridModel& report, const QList<qint64>& sinKilos,
    bool completa, vf::ui::WaitingPanel* panel)
{
    const ListaViajes lista = Lista_Viajes(report, sinKilos, completa);
    const int fuera = lista.fallidos();
    if (!lista.completa || fuera > 0) {
        QString texto;
        // For 12 listed trips of which 2 failed, an incomplete list announces 10 trips and the
        // second sentence reports the 2.
        if (!lista.completa)
            texto = QStringLiteral("La lista de viajes no se cargó completa: solo se enviarán los %1 viajes listados")
                        .arg(lista.viajes.size() - fuera);
        if (fuera > 0)
            texto += (texto.isEmpty() ? QString() : QStringLiteral(".\r\n"))
                + QStringLiteral("Quedan fuera %1 viaje(s) cuyos kilos no se pudieron calcular").arg(fuera);
        if (!askYesNo(texto + QStringLiteral(".\r\n\r\n¿Desea enviar de todos modos?"), QStringLiteral("Enviar KX"),
                MsgIcon::Exclamation))
            return;
    }

    // Stays empty when the caller gives no panel.
    Progress progress;
    if (panel) {
        vf::ui::showWaitingQuietly(*panel, 0);
        progress = panel->progressWithoutEvents();
    }
    const EnvioPrescripcion r = Enviar_Prescripcion(
        c, lista, cloud::ajustesEnVigor(), sharedSettings().Recalcular_Descargas, precioLeche, now(), progress);
    // Hidden before either message below, so that it does not stay up behind the box.
    if (panel)
        panel->hide();
    if (!r.outcome.isOk()) {
        showOutcome(r.outcome,
            { r.procedimiento.isEmpty() ? QStringLiteral("CmdEnviar_Click") : r.procedimiento,
                QStringLiteral("FrmViajes") });
        return;
    }
    msgBox(r.mensaje, r.icono, MsgButtons::Ok, r.titulo);
}

} // namespace vf::prescriptions::ui
