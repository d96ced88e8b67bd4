/*
 * Registers unscheduled trips in the cloud and opens the load or discharge screen for their lines.
 * A row starts without a trip id; a click on either lines button checks it, registers it and
 * writes the id into the row, and later clicks reuse that id. The click leaves the trip, the row
 * index and the kind in members and starts Timer1, whose handler opens the lines screen. When that
 * screen closes, the trip's totals are read back from the cloud into the row and the footer.
 */
#include "readings/ui/FrmNuevoViaje.h"

#include "readings/NuevaCarga.h"
#include "readings/NuevoViaje.h"
#include "readings/ui/FrmNuevaDescarga.h"

#include "core/cloud/ConsultaNube.h"
#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"
#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/ui/DialogButton.h"
#include "core/ui/LineGrid.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/UnsavedChangesGuard.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/grid/GridView.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace vf::readings::ui {

namespace {

// Column numbers, in the order the columns are added. Uno_Nuevo blanks the cells up to
// ItemCabezas, so that one must stay the highest. ItemIdReceta and ItemIdTurno are hidden and
// follow the names in ItemReceta and ItemTurno.
enum Item : int {
    ItemViaje = 0,
    ItemFecha = 1,
    ItemReceta = 2,
    ItemKilos = 3,
    ItemTurno = 4,
    ItemNuevo = 5,
    ItemBorrar = 6,
    ItemCargas = 7,
    ItemIdReceta = 8,
    ItemIdTurno = 9,
    ItemDescargas = 10,
    ItemCabezas = 11,
};

constexpr int kIconoNuevo = 5;
constexpr int kIconoBorrar = 6;
constexpr int kIconoAbrir = 10;
const QString kVentana = QStringLiteral("FrmNuevoViaje");
// The date cell is written and parsed with this one format. If the two sides differed,
// QDate::fromString would give an invalid date and the trip would go to its check without one.
const QString kFecha = QStringLiteral("dd/MM/yyyy");

} // namespace

FrmNuevoViaje::FrmNuevoViaje(db::Connection& c, QWidget* parent)
    : FrmNuevoViaje(c, nullptr, nullptr, parent)
{ }

// Uses the line screens it is given, or makes its own as children, which Qt deletes with this
// dialog. Screens passed in keep the parent they had.
FrmNuevoViaje::FrmNuevoViaje(db::Connection& c, FrmNuevaCarga* cargas, FrmNuevaDescarga* descargas, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
    , m_cargas(cargas ? cargas : new FrmNuevaCarga(c, this))
    , m_descargas(descargas ? descargas : new FrmNuevaDescarga(c, this))
{
    setObjectName(kVentana);
    setWindowTitle(QStringLiteral("Nuevo Viaje no Programado"));
    buildUi();
    resize(820, 360);
}

FrmNuevoViaje::~FrmNuevoViaje() = default;

void FrmNuevoViaje::buildUi()
{
    auto* main = new QVBoxLayout(this);
    Report = vf::ui::lineGrid(QStringLiteral("Report"), this);
    main->addWidget(Report, 1);
    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    cmdcancelar = vf::ui::dialogButton(QStringLiteral("cmdcancelar"), QStringLiteral("Salir"), this);
    foot->addWidget(cmdcancelar);
    main->addLayout(foot);
    FrEspere = new vf::ui::WaitingPanel(this);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The delay is single-shot, so a click opens the lines screen once, from the event loop, after
    // Report_ItemButtonClick has returned.
    Timer1->setInterval(300);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &FrmNuevoViaje::Timer1_Timer);
    grid::GridModel& m = Report->model();
    m.onValueChanged = [this](const grid::ValueChanged& e) { Report_ValueChanged(e); };
    connect(Report, &grid::GridView::buttonClicked, this,
        [this](grid::Row* row, int item, int) { Report_ItemButtonClick(row, item); });
    connect(cmdcancelar, &QPushButton::clicked, this, &QDialog::close);
    // A registered trip is in the cloud: only a row typed and not yet registered is lost.
    auto* guard = new vf::ui::UnsavedChangesGuard(this);
    guard->ignore({ Report });
    // The guard ignores the grid itself, so this check decides for its rows. A row counts when it
    // has no trip id and some text in date, recipe or shift; a fresh blank row does not.
    guard->addCheck([this] {
        for (const auto& r : Report->model().records())
            if (r->text(ItemViaje).trimmed().isEmpty()
                && !(r->text(ItemFecha) + r->text(ItemReceta) + r->text(ItemTurno)).trimmed().isEmpty())
                return true;
        return false;
    });
    vf::ui::tabOrderFromLayout(this);
}

// Loads at each opening, but not when the window system shows the window again, for example after
// minimising, which would drop the typed rows.
void FrmNuevoViaje::showEvent(QShowEvent* e)
{
    if (!e->spontaneous())
        Cargar_DATOS();
    QDialog::showEvent(e);
}

void FrmNuevoViaje::Cargar_DATOS()
{
    // Cleared first, because Uno_Nuevo below copies m_viaje into the new row, and that row must
    // begin unregistered.
    m_viaje.clear();
    grid::GridModel& m = Report->model();
    m.removeAllRecords();
    m.removeAllColumns();
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    m.addColumn(ItemViaje, QStringLiteral("ID Viaje"), 25).setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m.addColumn(ItemFecha, QStringLiteral("Fecha"), 40).setEditable(true).setAlignment(right);
    grid::Column& receta = m.addColumn(ItemReceta, QStringLiteral("Receta"), 100).setEditable(true).setAlignment(right);
    m.addColumn(ItemKilos, QStringLiteral("Kg de Carga Totales"), 40).setAlignment(right).setFooterAlignment(right);
    grid::Column& turno = m.addColumn(ItemTurno, QStringLiteral("Turno"), 40).setEditable(true).setAlignment(right);
    m.addColumn(ItemNuevo, QString(), 20, false).setButtonColumn(true);
    m.addColumn(ItemBorrar, QString(), 20, false).setButtonColumn(true);
    m.addColumn(ItemCargas, QStringLiteral("Insertar Cargas"), 20, false).setButtonColumn(true);
    m.addColumn(ItemIdReceta, QStringLiteral("id_Alim"), 10).setVisible(false);
    m.addColumn(ItemIdTurno, QStringLiteral("id_op"), 10).setVisible(false);
    m.addColumn(ItemDescargas, QStringLiteral("Insertar Descargas"), 20, false).setButtonColumn(true);
    m.addColumn(ItemCabezas, QStringLiteral("Cabezas Totales"), 40).setAlignment(right);
    // If a list cannot be read the error is reported, and the screen still gets its first row and
    // its footer.
    try {
        for (const EntradaLista& e : Lista_Nombres(m_conn, Lista::Recetas))
            receta.addEntry(e.nombre, e.id);
        for (const EntradaLista& e : Lista_Nombres(m_conn, Lista::Turnos))
            turno.addEntry(e.nombre, e.id);
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Cargar_DATOS"), kVentana);
    }
    m.setFooterVisible(true);
    m.setAllowEdit(true);
    Uno_Nuevo();
    Sumar();
}

void FrmNuevoViaje::Uno_Nuevo()
{
    grid::Record& r = Report->model().addRecord();
    for (int i = 0; i <= ItemCabezas; ++i)
        r.set(i, QString());
    r.set(ItemViaje, m_viaje);
    // The calendar of the day.
    r.cell(ItemFecha).addButton(kIconoAbrir);
    vf::ui::rowButton(r, ItemNuevo, kIconoNuevo);
    vf::ui::rowButton(r, ItemBorrar, kIconoBorrar);
    vf::ui::rowButton(r, ItemCargas, kIconoAbrir);
    vf::ui::rowButton(r, ItemDescargas, kIconoAbrir);
    Report->model().populate();
}

// Timer1_Timer writes the kilos already formatted, so the thousands separator comes out before the
// number is read: where it is a comma, "12,500" is read as 12500. Rows without totals yet add 0.
void FrmNuevoViaje::Sumar()
{
    double total = 0;
    for (const auto& r : Report->model().records())
        total += fmt::Val(r->text(ItemKilos).remove(fmt::separators().thousands));
    Report->model().setFooterText(ItemKilos, fmt::Format(total, QStringLiteral("#,##0")), Qt::AlignRight);
    Report->model().redraw();
}

// Settles a cell after its change. A date is rewritten in the form of kFecha, or blanked when
// CDate cannot read it; a recipe or shift name has its id looked up into the hidden column.
void FrmNuevoViaje::Report_ValueChanged(const grid::ValueChanged& e)
{
    grid::Record* r = e.row ? e.row->record() : nullptr;
    if (!r)
        return;
    try {
        if (e.item == ItemFecha) {
            bool ok = false;
            const QDateTime d = fmt::CDate(r->value(ItemFecha), &ok);
            r->set(ItemFecha, ok ? d.date().toString(kFecha) : QString());
        } else if (e.item == ItemReceta) {
            r->set(ItemIdReceta, QString::number(Id_De_Nombre(m_conn, Lista::Recetas, r->text(ItemReceta))));
        } else if (e.item == ItemTurno) {
            r->set(ItemIdTurno, QString::number(Id_De_Nombre(m_conn, Lista::Turnos, r->text(ItemTurno))));
        }
    } catch (const std::exception& ex) {
        errors::report(ex, QStringLiteral("Report_ValueChanged"), kVentana);
    }
    Report->model().redraw();
}

// The date, new and delete buttons finish inside the switch. Loads and discharges break out of it
// and share the code below, since both need a registered trip first.
void FrmNuevoViaje::Report_ItemButtonClick(grid::Row* row, int item)
{
    grid::Record* r = row ? row->record() : nullptr;
    if (!r)
        return;
    grid::GridModel& m = Report->model();
    switch (item) {
    case ItemFecha: {
        // The calendar opens on the cell's date, or on today when the cell is blank or holds no
        // valid date. Leaving it without a choice keeps the cell as it is.
        const QDate actual = QDate::fromString(r->text(ItemFecha), kFecha);
        if (const std::optional<QDate> d
            = Report->pickDateBelowCell(row, ItemFecha, actual.isValid() ? actual : today()))
            m.editValue(row, ItemFecha, d->toString(kFecha));
        return;
    }
    case ItemNuevo:
        // Without this the new row would take the id of the trip last opened and skip its own
        // registration.
        m_viaje.clear();
        Uno_Nuevo();
        return;
    case ItemBorrar:
        // Takes the row out of the grid; a trip already registered is not deleted from the cloud
        // here.
        m.removeRow(row);
        Sumar();
        return;
    case ItemCargas:
    case ItemDescargas:
        break;
    default:
        return;
    }
    // A row with an id was registered earlier. Registering it again would make a second trip for
    // the same row: once the loads button has given it id 57, the discharges button goes on with
    // 57.
    if (!r->text(ItemViaje).trimmed().isEmpty()) {
        m_viaje = r->text(ItemViaje).trimmed();
    } else {
        // A blank recipe id reads as 0 and a blank date as an invalid QDate. Validar_Viaje sees
        // them before the cloud is contacted, and a refusal leaves the row unregistered.
        ViajeNuevo v;
        v.fecha = QDate::fromString(r->text(ItemFecha), kFecha);
        v.receta = r->text(ItemReceta);
        v.idReceta = r->text(ItemIdReceta).trimmed().toLongLong();
        v.turno = r->text(ItemTurno);
        const ErrorPlace donde(QStringLiteral("Report_ItemButtonClick"), kVentana);
        if (!showOutcome(Validar_Viaje(v), donde))
            return;
        FrEspere->setText(QStringLiteral("conectando... ESPERE"));
        FrEspere->setMaximum(100);
        FrEspere->setValue(0);
        FrEspere->showOver();
        cloud::Consulta_Nube nube;
        const Result<qint64> id = Registrar_Viaje(nube, v);
        FrEspere->setValue(100);
        FrEspere->hide();
        if (!showOutcome(id.outcome(), donde))
            return;
        m_viaje = QString::number(id.value());
        // Written before the lines screen opens, so the row keeps its trip whatever happens there
        // and the unsaved check stops counting it.
        r->set(ItemViaje, m_viaje);
        m.redraw();
    }
    // An index and not a pointer, because Timer1_Timer looks the record up again after the lines
    // screen has closed.
    m_fila = r->index();
    m_tipo = item == ItemCargas ? QStringLiteral("carga") : QStringLiteral("descarga");
    Timer1->start();
}

// Opens the lines screen for the trip the click left behind and waits in exec until it closes. The
// totals are then read again whether or not lines were saved.
void FrmNuevoViaje::Timer1_Timer()
{
    Timer1->stop();
    FrmNuevaCarga* lineas = m_tipo == QLatin1String("carga") ? m_cargas : m_descargas;
    if (m_tipo != QLatin1String("carga") && m_tipo != QLatin1String("descarga"))
        return;
    // Trip and target are set for each opening: the screen copies the trip into its first row when
    // it shows, and it clears the target when it closes, which would turn the next save into a
    // local one.
    lineas->setViajeActual(m_viaje);
    lineas->setDestinoGuardado(QStringLiteral("nube"));
    lineas->exec();
    grid::GridModel& m = Report->model();
    // An index outside the grid gives null, and the handler ends without writing totals.
    grid::Record* r = m_fila >= 0 && m_fila < m.recordCount() ? m.record(m_fila) : nullptr;
    if (!r)
        return;
    try {
        cloud::Consulta_Nube nube;
        const std::optional<TotalesNube> t = Totales_Viaje_Nube(nube, m_viaje.toLongLong());
        if (!t)
            return;
        // The totals replace what the cells held and are not added to it, so opening the lines
        // screen again does not count a trip twice.
        r->set(ItemCabezas, fmt::Format(double(t->cabezas), QStringLiteral("#,##0")));
        r->set(ItemKilos, fmt::Format(t->kgReal, QStringLiteral("#,##0")));
        Sumar();
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Timer1_Timer"), kVentana);
    }
}

} // namespace vf::readings::ui
