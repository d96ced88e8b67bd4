/*
 * Records deaths by extending the shared stock block with a valuation and a cause per row. Both
 * values travel from the grid cells through completar into the pending entries, and from there
 * into the list, the total and the saved note. The total is recomputed from the pending entries
 * whenever the block signals a change, so the list is the single source for it.
 */
#include "cattle/ui/FrmEgXM.h"

#include "cattle/GrabarEgreso.h"
#include "cattle/ui/BloqueStockCorral.h"

#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"
#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/UnsavedChangesGuard.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vf::cattle::ui {

namespace {

const QString kWindow = QStringLiteral("frmEgXM");
const QString kKilos = QStringLiteral("#,##0.00");

} // namespace

frmEgXM::frmEgXM(db::Connection& c, QWidget* parent)
    : VentanaRemito(c, kWindow, QStringLiteral("Egreso por Muerte"), parent)
{
    abrir();
}

frmEgXM::~frmEgXM() = default;

void frmEgXM::buildUi()
{
    using B = BloqueStockCorral;
    auto* top = new QVBoxLayout(this);
    filaFecha(top, QStringLiteral("Fecha Egreso:"));

    B::Config cfg;
    cfg.ventana = kWindow;
    cfg.motivo = QStringLiteral("Muerte");
    cfg.anchos = { { B::ColTropa, 70 }, { B::ColCategoria, 70 }, { B::ColRaza, 70 }, { B::ColHotelero, 60 } };
    cfg.extras = {
        { ColValuacion, QStringLiteral("$ Valuacion"), 70, false, Qt::AlignRight, true, kKilos },
        { ColMotivo, QStringLiteral("Motivo"), 100, true, Qt::AlignLeft, true, {} },
    };
    // Each row starts with a zero valuation and no cause, so completar finds a value in both cells
    // even when the user typed nothing.
    cfg.llenarExtras = [](grid::Record& r, const FilaStock&) {
        r.set(ColValuacion, 0.0);
        r.set(ColMotivo, QString());
    };
    cfg.editarExtra = [](grid::ValueChanging& ev, FilaStock&) {
        // Only the valuation is checked here; the cause passes as typed.
        if (ev.item != ColValuacion)
            return;
        const Outcome o = comprobarValuacion(ev.number);
        if (!o.isOk()) {
            msgBox(o.text(), MsgIcon::Exclamation, MsgButtons::Ok, QString());
            // Cancelling the event refuses the new figure after the message has told the user why.
            ev.cancel = true;
        }
    };
    cfg.completar = [](const grid::Record& r, EgresoPendiente& p) {
        p.importe = r.value(ColValuacion).toDouble();
        p.motivoMuerte = r.text(ColMotivo);
    };
    cfg.extrasLista = {
        { B::LPrimeraExtra, QStringLiteral("$ Valuacion"), 90, true, Qt::AlignRight, false, kKilos },
        { B::LPrimeraExtra + 1, QStringLiteral("Motivo"), 150, true, Qt::AlignLeft, false, {} },
    };
    // The two texts fill LPrimeraExtra and the column after it, so their order must match
    // extrasLista.
    cfg.textosExtra = [](const EgresoPendiente& p) {
        return QStringList { fmt::Format(p.importe, kKilos), p.motivoMuerte };
    };
    cfg.ocultasLista = { B::LIdCat, B::LIdCorral, B::LMotivo, B::LIdDet, B::LHotelero, B::LIdHot, B::LEngorde };
    m_stock = new BloqueStockCorral(m_conn, std::move(cfg), this);
    top->addWidget(m_stock, 1);

    auto* total = new QHBoxLayout;
    total->addStretch(1);
    total->addWidget(new QLabel(QStringLiteral("Total de la Perdida:"), this));
    TxtTot = vf::ui::lineEdit(QStringLiteral("TxtTot"), this);
    TxtTot->setReadOnly(true);
    TxtTot->setAlignment(Qt::AlignRight);
    total->addWidget(TxtTot);
    top->addLayout(total);

    pie(top);
    connect(m_stock, &BloqueStockCorral::pendientesCambiados, this, &frmEgXM::mostrarTotal);
    resize(1100, 720);
}

void frmEgXM::Form_Load()
{
    m_stock->Cargar_Corrales();
    DT->setDate(today());
    // Called directly so that the field shows a figure before any change of the pending list is
    // signalled.
    mostrarTotal();
}

void frmEgXM::mostrarTotal()
{
    // The sum of the pending lines' valuations, never a running figure that could drift.
    m_total = cattle::totalPerdida(m_stock->pendientes());
    TxtTot->setText(fmt::Format(m_total, kKilos));
}

void frmEgXM::CmdGrabar_Click()
{
    // The pending entries are checked before the question, so the user is not asked to confirm a
    // note that would be refused.
    if (!showOutcome(cattle::comprobarGrabarMuerte(m_stock->pendientes()),
            ErrorPlace(QStringLiteral("CmdGrabar_Click"), kWindow, ErrorWording::Descripcion)))
        return;
    if (!askYesNo(QStringLiteral("Desea guardar el egreso por muerte"), QStringLiteral("Agregar")))
        return;
    // Only the date is filled in; the other header fields keep the defaults of RemitoCarne, and
    // valuation and cause go with the pending entries.
    RemitoCarne r;
    r.fecIng = DT->date();
    const Result<qint64> grabado = [&] {
        // The bar's scope ends with the lambda, before the outcome is handled.
        const BarraEspera espera(m_pie.Bar);
        return grabarEgreso(m_conn, TipoRemito::Muerte, r, m_stock->pendientes());
    }();
    terminarGrabacion(grabado.outcome());
}

void frmEgXM::cmdcancelar_Click()
{
    m_stock->limpiar();
    mostrarTotal();
    vf::ui::markClean(this);
}

} // namespace vf::cattle::ui
