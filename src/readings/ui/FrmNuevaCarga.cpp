/*
 * Lets the user type trip lines in a grid and saves them locally, in the cloud or in both. One
 * class serves loads and discharges: m_tipo picks the texts and lists, and the virtual
 * guardarLocal and guardarNube do the saving. The caller sets the trip and the target before
 * opening, because showEvent rebuilds the grid and Uno_Nuevo copies the trip into the new row. An
 * edit passes through Report_ValueChanging, which corrects or rejects it, then
 * Report_ValueChanged, which fills the hidden ids that lineas hands to the save.
 */
#include "readings/ui/FrmNuevaCarga.h"

#include "core/cloud/ConsultaNube.h"
#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"
#include "core/services/Services.h"
#include "core/ui/DialogButton.h"
#include "core/ui/LineGrid.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/UnsavedChangesGuard.h"
#include "core/ui/grid/GridView.h"

#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vf::readings::ui {

namespace {

// Column numbers, used to add the columns and to reach the cells. Uno_Nuevo blanks the cells from
// 0 to ItemIdOperario, so that one must stay the highest. ItemId and ItemIdOperario are hidden and
// hold the ids of the names in ItemNombre and ItemOperario.
enum Item : int {
    ItemViaje = 0,
    ItemHora = 1,
    ItemNombre = 2,
    ItemKilos = 3,
    ItemOperario = 4,
    ItemNuevo = 5,
    ItemBorrar = 6,
    ItemSinAccion = 7,
    ItemId = 8,
    ItemIdOperario = 9,
};

// Icon numbers, not columns, although they equal ItemNuevo and ItemBorrar.
constexpr int kIconoNuevo = 5;
constexpr int kIconoBorrar = 6;

} // namespace

FrmNuevaCarga::FrmNuevaCarga(db::Connection& c, QWidget* parent)
    : FrmNuevaCarga(c, Tipo::Carga, parent)
{ }

// The kind comes as an argument and not from a virtual method: ventana() is called in this body,
// where a virtual call would not yet reach a derived class.
FrmNuevaCarga::FrmNuevaCarga(db::Connection& c, Tipo tipo, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
    , m_tipo(tipo)
{
    setObjectName(ventana());
    setWindowTitle(tipo == Tipo::Carga ? QStringLiteral("Nueva Carga No Programada")
                                       : QStringLiteral("Nueva Descarga No Programada"));
    buildUi();
    resize(720, 360);
    new vf::ui::UnsavedChangesGuard(this);
}

FrmNuevaCarga::~FrmNuevaCarga() = default;

QString FrmNuevaCarga::ventana() const
{
    return m_tipo == Tipo::Carga ? QStringLiteral("FrmNuevaCarga") : QStringLiteral("FrmNuevaDescarga");
}

QString FrmNuevaCarga::exito() const
{
    return m_tipo == Tipo::Carga ? QStringLiteral("Carga guardada Exitosamente")
                                 : QStringLiteral("Descarga guardada Exitosamente");
}

void FrmNuevaCarga::buildUi()
{
    auto* main = new QVBoxLayout(this);
    Report = vf::ui::lineGrid(QStringLiteral("Report"), this);
    main->addWidget(Report, 1);
    main->addLayout(vf::ui::grabarCancelar(this, cmdgrabar, cmdcancelar));
    grid::GridModel& m = Report->model();
    m.onValueChanging = [this](grid::ValueChanging& e) { Report_ValueChanging(e); };
    m.onValueChanged = [this](const grid::ValueChanged& e) { Report_ValueChanged(e); };
    connect(Report, &grid::GridView::buttonClicked, this,
        [this](grid::Row* row, int item, int) { Report_ItemButtonClick(row, item); });
    connect(cmdgrabar, &QPushButton::clicked, this, &FrmNuevaCarga::cmdgrabar_Click);
    connect(cmdcancelar, &QPushButton::clicked, this, &QDialog::reject);
    vf::ui::tabOrderFromLayout(this);
}

// A spontaneous show comes from the window system, for example when a minimised window is
// restored; reloading then would throw away the typed lines. markClean follows the load so that
// the fresh row does not count as a change.
void FrmNuevaCarga::showEvent(QShowEvent* e)
{
    // Every opening starts again with one new row for the trip set by the caller.
    if (!e->spontaneous()) {
        Cargar_DATOS();
        vf::ui::markClean(this);
    }
    QDialog::showEvent(e);
}

// Accepting, cancelling and closing the window all end here, so the target goes back to a local
// save whichever way the screen is left.
void FrmNuevaCarga::done(int r)
{
    m_destino.clear();
    QDialog::done(r);
}

// Rebuilds columns and rows from nothing, because the screen is reused and the names in the lists
// may have changed since the last opening.
void FrmNuevaCarga::Cargar_DATOS()
{
    grid::GridModel& m = Report->model();
    m.removeAllRecords();
    m.removeAllColumns();
    const bool carga = m_tipo == Tipo::Carga;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    m.addColumn(ItemViaje, QStringLiteral("ID Viaje"), 25).setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m.addColumn(ItemHora, QStringLiteral("Hora"), 40).setEditable(true).setAlignment(right);
    grid::Column& nombre
        = m.addColumn(ItemNombre, carga ? QStringLiteral("Alimento") : QStringLiteral("Corral"), 100).setEditable(true);
    m.addColumn(ItemKilos, carga ? QStringLiteral("Kg de Carga") : QStringLiteral("Kg de Descarga"), 40)
        .setEditable(true)
        .setNumberEntry(fmt::NumberKind::Amount)
        .setAlignment(right)
        .setFooterAlignment(Qt::AlignRight);
    grid::Column& operario
        = m.addColumn(ItemOperario, QStringLiteral("Operario"), 40).setEditable(true).setAlignment(right);
    m.addColumn(ItemNuevo, QString(), 20, false).setButtonColumn(true);
    m.addColumn(ItemBorrar, QString(), 20, false).setButtonColumn(true);
    m.addColumn(ItemSinAccion, QString(), 8, false).setButtonColumn(true).setVisible(false);
    m.addColumn(ItemId, carga ? QStringLiteral("id_Alim") : QStringLiteral("id_corral"), 10).setVisible(false);
    m.addColumn(ItemIdOperario, QStringLiteral("id_op"), 10).setVisible(false);
    // A list that cannot be read is reported and the screen still opens; the lists then hold what
    // was added before the error.
    try {
        for (const EntradaLista& e : Lista_Nombres(m_conn, carga ? Lista::Alimentos : Lista::Rodeos))
            nombre.addEntry(e.nombre, e.id);
        for (const EntradaLista& e : Lista_Nombres(m_conn, Lista::Operarios))
            operario.addEntry(e.nombre, e.id);
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Cargar_DATOS"), ventana());
    }
    m.setFooterVisible(true);
    m.setAllowEdit(true);
    Uno_Nuevo();
    Sumar();
}

// Adds a row that carries the current trip, with its other cells blank. The ItemSinAccion button
// sits in a hidden column and has no branch in Report_ItemButtonClick.
void FrmNuevaCarga::Uno_Nuevo()
{
    grid::Record& r = Report->model().addRecord();
    for (int i = 0; i <= ItemIdOperario; ++i)
        r.set(i, QString());
    r.set(ItemViaje, m_viaje);
    vf::ui::rowButton(r, ItemNuevo, kIconoNuevo);
    vf::ui::rowButton(r, ItemBorrar, kIconoBorrar);
    vf::ui::rowButton(r, ItemSinAccion, kIconoNuevo);
    Report->model().populate();
}

void FrmNuevaCarga::Sumar()
{
    double total = 0;
    for (const auto& r : Report->model().records()) {
        const QString t = r->text(ItemKilos).trimmed();
        if (!t.isEmpty())
            total += t.toDouble();
    }
    Report->model().setFooterText(ItemKilos, fmt::Format(total, QStringLiteral("#,##0")), Qt::AlignRight);
    Report->model().redraw();
}

// Copies the rows as they stand, incomplete ones included. The values follow the order of
// LineaNueva's fields, so the two must change together.
std::vector<LineaNueva> FrmNuevaCarga::lineas() const
{
    std::vector<LineaNueva> out;
    for (const auto& r : Report->model().records())
        out.push_back({ r->text(ItemViaje), r->text(ItemHora), r->text(ItemNombre), r->text(ItemKilos), r->text(ItemId),
            r->text(ItemIdOperario) });
    return out;
}

// Settles the text the cell will take. An hour is replaced by the text from Regla_Hora even when
// there is a warning to show, while kilos that cannot be read cancel the edit.
void FrmNuevaCarga::Report_ValueChanging(grid::ValueChanging& e)
{
    if (e.item == ItemHora) {
        const HoraTipeada h = Regla_Hora(e.newValue.toString());
        if (!h.aviso.isEmpty())
            msgBox(h.aviso, MsgIcon::Exclamation, MsgButtons::Ok, h.titulo);
        e.newValue = h.texto;
    } else if (e.item == ItemKilos) {
        const std::optional<qint64> kilos = Regla_Kilos(e.newValue.toString());
        if (!kilos) {
            // The cell keeps its value: a text that is none would stop the total and reach the tables.
            msgBox(Aviso_Kilos(), MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("Kilos Invalidos"));
            e.cancel = true;
            return;
        }
        e.newValue = QString::number(*kilos);
    }
}

// Keeps the hidden ids in step with the names: a new food, pen or operator is looked up and its id
// written in the same row. Otherwise the saved line would carry the id of the former name.
void FrmNuevaCarga::Report_ValueChanged(const grid::ValueChanged& e)
{
    grid::Record* r = e.row ? e.row->record() : nullptr;
    if (!r)
        return;
    try {
        if (e.item == ItemNombre)
            r->set(ItemId,
                QString::number(Id_De_Nombre(
                    m_conn, m_tipo == Tipo::Carga ? Lista::Alimentos : Lista::Rodeos, r->text(ItemNombre))));
        else if (e.item == ItemOperario)
            r->set(ItemIdOperario, QString::number(Id_De_Nombre(m_conn, Lista::Operarios, r->text(ItemOperario))));
    } catch (const std::exception& ex) {
        errors::report(ex, QStringLiteral("Report_ValueChanged"), ventana());
    }
    if (e.item == ItemKilos)
        Sumar();
    Report->model().redraw();
}

// A new line needs no row, but a deletion does, and it changes the total.
void FrmNuevaCarga::Report_ItemButtonClick(grid::Row* row, int item)
{
    if (item == ItemNuevo) {
        Uno_Nuevo();
    } else if (item == ItemBorrar && row && row->record()) {
        Report->model().removeRow(row);
        Sumar();
    }
}

Outcome FrmNuevaCarga::guardarLocal(qint64 viaje, const std::vector<LineaNueva>& l)
{
    return Guardar_Local_Carga(m_conn, viaje, l);
}

GuardadoNube FrmNuevaCarga::guardarNube(qint64 viaje, const std::vector<LineaNueva>& l)
{
    cloud::Consulta_Nube nube;
    return Guardar_Nube_Carga(nube, viaje, l);
}

// Saves in the cloud and tells the caller whether all went through. Warnings are shown before the
// final outcome and make the result false even when that outcome is good. With silencioso the
// screen stays open and success is not announced, because Guardar_Local_Click follows and does
// both.
bool FrmNuevaCarga::Guardar_Nube_Click(bool silencioso)
{
    const GuardadoNube r = guardarNube(m_viaje.trimmed().toLongLong(), lineas());
    const ErrorPlace donde(QStringLiteral("Guardar_Nube_Click"), ventana());
    for (const Outcome& a : r.avisos)
        showOutcome(a, donde);
    if (!showOutcome(r.outcome, donde))
        return false;
    if (!silencioso) {
        msgBox(exito(), MsgIcon::Information, MsgButtons::Ok, QStringLiteral("Grabar"));
        accept();
    }
    return r.avisos.empty();
}

// A failure leaves the screen open with its lines. nubeHecha only chooses between the two success
// messages.
bool FrmNuevaCarga::Guardar_Local_Click(bool nubeHecha)
{
    const Outcome o = guardarLocal(m_viaje.trimmed().toLongLong(), lineas());
    if (!showOutcome(o, { QStringLiteral("Guardar_Local_Click"), ventana() }))
        return false;
    msgBox(
        nubeHecha ? exito() : exito() + QStringLiteral(" solo en esta computadora: no se guardó en el servidor Korvex"),
        MsgIcon::Information, MsgButtons::Ok, QStringLiteral("Grabar"));
    accept();
    // Takes the place of the trip just saved. Read as a number the word gives 0, which the "ambas"
    // branch of cmdgrabar_Click treats as a trip that is not in the cloud.
    m_viaje = m_tipo == Tipo::Carga ? QStringLiteral("cargar") : QStringLiteral("descargar");
    return true;
}

// Routes the save by target. The empty target passes true to get the plain success text, although
// no cloud save was asked for. A text other than these three saves nothing.
void FrmNuevaCarga::cmdgrabar_Click()
{
    if (m_destino.isEmpty()) {
        Guardar_Local_Click(true);
    } else if (m_destino == QLatin1String("nube")) {
        Guardar_Nube_Click(false);
    } else if (m_destino == QLatin1String("ambas")) {
        // A trip made here (id 0 or below) is not in the cloud: its lines stay local.
        const bool enNube = m_viaje.trimmed().toLongLong() > 0 && Guardar_Nube_Click(true);
        // Runs even when the cloud save failed or was skipped. For trip 57 both saves are tried,
        // for trip -3 just this one.
        Guardar_Local_Click(enNube);
    }
}

} // namespace vf::readings::ui
