/*
 * Drives the move of cattle between pens by handing a BloqueStockCorral a Config of texts, columns
 * and callbacks. A choice made in a grid row is matched against the column's entries and stored in
 * the row's record or FilaStock; when the row is taken, the chosen pen and the former category are
 * copied into an EgresoPendiente, which the pending list displays. The hidden cell ColIdCor holds
 * the target pen, with "0" for none chosen, and decides whether a row may be taken. Saving passes
 * the block's pending entries, the date and the session's user to grabarCambioCorral.
 */
#include "cattle/ui/FrmCambCorr.h"

#include "cattle/CambioCorral.h"
#include "cattle/IngresoCompra.h"
#include "cattle/ui/BloqueStockCorral.h"

#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"
#include "core/services/ErrorText.h"
#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/ui/UnsavedChangesGuard.h"

#include <QDateEdit>
#include <QVBoxLayout>

namespace vf::cattle::ui {

namespace {

using B = BloqueStockCorral;

const QString kWindow = QStringLiteral("frmCambCorr");
const QString kActual = QStringLiteral("Actual...");

// The value of the entry chosen in a drop-down cell; none for a text no entry has.
std::optional<QVariant> entradaElegida(const grid::ValueChanging& ev)
{
    // The value the event already carries wins; otherwise the typed text is looked up among the
    // column's entries. An entry can itself hold an invalid value, so callers test both the
    // optional and the QVariant.
    if (ev.entryValue.isValid())
        return ev.entryValue;
    if (ev.column)
        if (const grid::DropDownEntry* e = ev.column->findEntry(ev.newValue.toString()))
            return e->value;
    return std::nullopt;
}

} // namespace

frmCambCorr::frmCambCorr(db::Connection& c, QWidget* parent)
    : VentanaRemito(c, kWindow, QStringLiteral("Cambio de Corral"), parent)
{
    // Run from this body and not from the base constructor: only here do virtual calls reach this
    // class's overrides, and m_stock has already had its null initialiser applied.
    abrir();
}

frmCambCorr::~frmCambCorr() = default;

void frmCambCorr::buildUi()
{
    auto* top = new QVBoxLayout(this);
    filaFecha(top, QStringLiteral("Fecha Cambio:"));

    B::Config cfg;
    cfg.ventana = kWindow;
    cfg.motivo = QString::fromLatin1(kMotivoCambio);
    cfg.textoTomar = QStringLiteral("Cambio Parcial");
    cfg.textoQuitar = QStringLiteral("Quitar Cambio");
    cfg.encabezadoCorral = QStringLiteral("Corral Actual");
    cfg.anchos = { { B::ColTropa, 70 }, { B::ColCategoria, 70 }, { B::ColRaza, 70 }, { B::ColCabezas, 50 },
        { B::ColHotelero, 80 } };
    cfg.ancho10 = 100;
    cfg.columna10 = [](grid::Column& c) { c.setCaption(QStringLiteral("Nuevo Corral")).setResizable(true); };
    // The caption must agree with the "0" that llenarExtras puts in ColIdCor: both mean that no
    // new pen is chosen yet.
    cfg.celda10 = [](grid::Record& r) { r.set(B::Col10, kActual); };
    cfg.extras = {
        { ColIdCor, QStringLiteral("id_cor"), 0, false },
        { ColIngreso, QStringLiteral("ingreso"), 0, false },
        { ColCatAnt, QStringLiteral("catant"), 0, false },
    };
    // Gives false when there are no categories or a query throws, but true when only the pens are
    // missing, with a notice as the sole entry of that list.
    cfg.prepararColumnas = [this](grid::GridModel& g) {
        grid::Column* sexo = g.column(B::ColSexo);
        sexo->setEditable(true);
        for (const char* s : { "Machos", "Hembras", "Mixto" })
            sexo->addEntry(QString::fromLatin1(s), QString::fromLatin1(s));
        grid::Column* cat = g.column(B::ColCategoria);
        cat->setEditable(true);
        grid::Column* nuevo = g.column(B::Col10);
        try {
            const std::vector<CategoriaEntrada> categorias = Cargar_Categorias(m_conn);
            if (categorias.empty()) {
                cat->addEntry(QStringLiteral("No Existen categorias"));
                return false;
            }
            for (const CategoriaEntrada& c : categorias)
                cat->addEntry(c.nombre, c.id);
            const std::vector<CorralEntrada> corrales = Cargar_Corrales(m_conn);
            if (corrales.empty()) {
                nuevo->addEntry(QStringLiteral("No Existen corrales"));
                return true;
            }
            // Each entry carries its pen: two pens of one description stay apart.
            nuevo->addEntry(kActual, QStringLiteral("0"));
            // The pen being shown is left out of the targets. m_stock is assigned only once the
            // block's constructor has returned, so this callback must not run during that
            // construction.
            const QString actual = m_stock->idCorralActual();
            for (const CorralEntrada& r : corrales)
                if (r.id != actual)
                    nuevo->addEntry(r.descripcion, r.id);
        } catch (const std::exception& e) {
            errors::report(e, QStringLiteral("Cargar_detalle_corral"), kWindow);
            return false;
        }
        return true;
    };
    // ColCatAnt keeps the category as loaded, because editarExtra overwrites f.idCat: a row of
    // category 3 changed to 5 ends with 5 in ColIdCat and still 3 here.
    cfg.llenarExtras = [](grid::Record& r, const FilaStock& f) {
        r.set(ColIdCor, QStringLiteral("0"));
        r.set(ColIngreso, f.fecIngreso);
        r.set(ColCatAnt, f.idCat);
    };
    // Only the lists' entries stand: a text that matches none is refused.
    cfg.editarExtra = [](grid::ValueChanging& ev, FilaStock& f) {
        if (ev.item != B::ColSexo && ev.item != B::ColCategoria && ev.item != B::Col10)
            return;
        const std::optional<QVariant> v = entradaElegida(ev);
        if (!v || !v->isValid()) {
            ev.cancel = true;
            return;
        }
        const QString texto = ev.newValue.toString();
        if (ev.item == B::ColSexo) {
            f.sexo = texto;
        } else if (ev.item == B::ColCategoria) {
            // The id is written to the row data and to the hidden cell, so that both name the same
            // category.
            f.idCat = v->toLongLong();
            f.categoria = texto;
            ev.row->record()->set(B::ColIdCat, f.idCat);
        } else {
            // Choosing "Actual..." again writes "0" back, which makes tomar refuse the row.
            ev.row->record()->set(ColIdCor, v->toString());
        }
    };
    cfg.tomar = [](const grid::Record& r) {
        const QString id = r.text(ColIdCor);
        return !id.isEmpty() && id != QStringLiteral("0");
    };
    cfg.completar = [](const grid::Record& r, EgresoPendiente& p) {
        p.idCorralNuevo = r.text(ColIdCor);
        p.corralNuevo = r.text(B::Col10);
        p.idCatAnt = r.value(ColCatAnt).toLongLong();
    };
    cfg.extrasLista = {
        { LNuevoCorral, QStringLiteral("Nuevo Corral"), 110 },
        { LIdNuevoCorral, QStringLiteral("id_N_Cor"), 0 },
        { LFecIngreso, QStringLiteral("fec_ing"), 0 },
        { LCatAnt, QStringLiteral("cantant"), 0 },
    };
    // The order must follow extrasLista: pen name, pen id, entry date, former category.
    cfg.textosExtra = [](const EgresoPendiente& p) {
        return QStringList { p.corralNuevo, p.idCorralNuevo,
            p.fila.fecIngreso.date().toString(QString::fromLatin1(fmt::kShortDatePattern)),
            QString::number(p.idCatAnt) };
    };
    cfg.ocultasLista = { B::LIdCat, B::LIdCorral, B::LMotivo, B::LIdDet, B::LIdHot, B::LEngorde, LIdNuevoCorral,
        LFecIngreso, LCatAnt };
    // Runs with the move already taken and returns nothing, so neither the recipe warning nor a
    // failed check undoes it.
    cfg.despuesDeTomar = [this](const EgresoPendiente& p) {
        try {
            if (const auto aviso = Comprobar_Dietas(m_conn, p.fila.idCorral, p.corral, p.idCorralNuevo, p.corralNuevo))
                msgBox(*aviso, MsgIcon::Exclamation, MsgButtons::Ok, QString::fromUtf8(kTituloAtencion));
        } catch (const std::exception& e) {
            errors::report(e, QStringLiteral("Comprobar_Dietas"), kWindow);
        }
    };
    m_stock = new BloqueStockCorral(m_conn, std::move(cfg), this);
    top->addWidget(m_stock, 1);

    pie(top);
    resize(1150, 720);
}

void frmCambCorr::Form_Load()
{
    m_stock->Cargar_Corrales();
    DT->setDate(today());
}

void frmCambCorr::CmdGrabar_Click()
{
    if (!askYesNo(QStringLiteral("Desea guardar cambio de Corral"), QStringLiteral("Agregar")))
        return;
    const Result<CambioGrabado> grabado = [&] {
        // The wait bar lives only inside the lambda, so it is gone before terminarGrabacion
        // handles the outcome.
        const BarraEspera espera(m_pie.Bar);
        return grabarCambioCorral(m_conn, DT->date(), m_stock->pendientes(), session().usuario.nombre);
    }();
    terminarGrabacion(grabado.outcome());
}

void frmCambCorr::cmdcancelar_Click()
{
    m_stock->limpiar();
    // Comes last, so that the clearing itself is not left marked as an unsaved change.
    vf::ui::markClean(this);
}

} // namespace vf::cattle::ui
