/*
 * Edits the list of leftovers, each with its dry matter and its pens, in memory until "Grabar".
 * m_filas holds the data and the Report grid shows it, tied by position: row i of the grid is
 * m_filas[i], so additions and deletions must touch both. The side panel FrRod edits the pens of
 * the row kept in m_filaSobrante, and "Asignar" copies the ticks back into m_filas. Deleted
 * leftovers that were already stored wait in m_borrados, and Grabar_Sobrantes receives both lists
 * in one call.
 */
#include "bunks/ui/FrmSobrantes.h"

#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"
#include "core/services/Services.h"
#include "core/ui/DialogButton.h"
#include "core/ui/LineGrid.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/SidePanel.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/UnsavedChangesGuard.h"
#include "core/ui/grid/GridView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace vf::bunks::ui {

namespace {

const QString kVentana = QStringLiteral("FrmSobrantes");
// Text shown as the ID of a row that has no stored id yet. It is for display: the code decides by
// the id in m_filas, where anything not above 0 counts as new.
const QString kNuevo = QStringLiteral("999");

// Column numbers of the Report grid. The pen rows hanging under a leftover use the first two for
// their own id and description.
enum Item { IId = 0, IDescripcion, IMs, INuevo, IEliminar, ICorrales };
// Pictures of the grid-button set.
constexpr int kIconoNuevo = 5;
constexpr int kIconoEliminar = 6;
constexpr int kIconoCorrales = 10;

// The dry matter as read: no fixed decimals ("1", "0,25").
QString msLeida(double v)
{
    // Argentine Spanish gives the decimal comma, and leaving out the group separator keeps 1234.5
    // as "1234,5" and not "1.234,5". Up to 12 significant digits are shown.
    QLocale l(QLocale::Spanish, QLocale::Argentina);
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(v, 'g', 12);
}

} // namespace

FrmSobrantes::FrmSobrantes(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kVentana);
    setWindowTitle(QStringLiteral("Sobrantes"));

    Report = vf::ui::lineGrid(QStringLiteral("Report"), this);
    grid::GridModel& g = Report->model();
    g.setAllowEdit(true);
    g.setMultipleSelection(false);
    g.addColumn(IId, QStringLiteral("ID"), 16).setEditable(false);
    g.addColumn(IDescripcion, QStringLiteral("Descripción"), 100).setEditable(true);
    g.addColumn(IMs, QStringLiteral("MS"), 40).setEditable(true).setNumberEntry(fmt::NumberKind::Decimal);
    g.column(IMs)->setAlignment(Qt::AlignRight);
    for (int i : { INuevo, IEliminar, ICorrales })
        g.addColumn(i, QString(), 8, false).setEditable(false);
    // The pens are child records, so the ID column carries the marks that open and close them.
    g.setTreeColumn(IId);

    FrRod = new QFrame(this);
    FrRod->setObjectName(QStringLiteral("FrRod"));
    FrRod->setFrameShape(QFrame::StyledPanel);
    auto* panel = new QVBoxLayout(FrRod);
    ReportC = new grid::GridView(FrRod);
    ReportC->setObjectName(QStringLiteral("ReportC"));
    grid::GridModel& gc = ReportC->model();
    gc.setAllowEdit(true);
    gc.addColumn(0, QStringLiteral("ID_Rodeo"), 14).setEditable(true); // the tick box only
    gc.addColumn(1, QStringLiteral("Descripción"), 100).setEditable(false);
    panel->addWidget(ReportC, 1);
    PushButton1 = vf::ui::dialogButton(QStringLiteral("PushButton1"), QStringLiteral("Asignar"), FrRod);
    PushButton2 = vf::ui::dialogButton(QStringLiteral("PushButton2"), QStringLiteral("Cancelar"), FrRod);
    auto* botonesPanel = new QHBoxLayout;
    botonesPanel->addStretch(1);
    botonesPanel->addWidget(PushButton1);
    botonesPanel->addWidget(PushButton2);
    panel->addLayout(botonesPanel);
    FrRod->setMinimumWidth(320);
    FrRod->hide();

    auto* centro = new QHBoxLayout;
    centro->addWidget(Report, 1);
    centro->addWidget(FrRod);
    auto* v = new QVBoxLayout(this);
    v->addLayout(centro, 1);
    // This call creates the two buttons and sets cmdgrabar and cmdcancelar, so it has to come
    // before they are connected below.
    v->addLayout(vf::ui::grabarCancelar(this, cmdgrabar, cmdcancelar));

    // Edits go through editando before the grid takes them, which lets it refuse a value or write
    // its own text into the cell.
    g.onValueChanging = [this](grid::ValueChanging& e) { editando(e.row, e.item, e.newValue, e.cancel); };
    connect(Report, &grid::GridView::buttonClicked, this,
        [this](grid::Row* row, int item, int) { Report_ItemButtonClick(row, item); });
    connect(PushButton1, &QPushButton::clicked, this, &FrmSobrantes::PushButton1_Click);
    connect(PushButton2, &QPushButton::clicked, this, &FrmSobrantes::PushButton2_Click);
    connect(cmdgrabar, &QPushButton::clicked, this, &FrmSobrantes::cmdgrabar_Click);
    connect(cmdcancelar, &QPushButton::clicked, this, &FrmSobrantes::cmdcancelar_Click);

    vf::ui::tabOrderFromLayout(this);
    resize(560, 420);
    Cargar_DATOS();
    new vf::ui::UnsavedChangesGuard(this);
    vf::ui::placeWindow(this, Report);
}

FrmSobrantes::~FrmSobrantes() = default;

void FrmSobrantes::Cargar_DATOS()
{
    grid::GridModel& g = Report->model();
    // The grid and both lists are emptied together; a row left over in one of them would break the
    // match by position.
    g.removeAllRecords();
    m_filas.clear();
    m_borrados.clear();
    try {
        for (const Sobrante& s : Cargar_Sobrantes(m_conn))
            agregarFila(s);
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), ErrorPlace(QStringLiteral("Cargar_DATOS"), kVentana));
    }
    // New rows are added with a button that sits on the rows, so an empty list, or a load that
    // failed at once, gets one blank row to start from.
    if (m_filas.empty())
        Uno_Nuevo();
    g.populate();
    Report->refresh();
}

void FrmSobrantes::agregarFila(const Sobrante& s)
{
    // Pushed at the end of m_filas and of the grid in the same step, so the new row has the same
    // index in both.
    m_filas.push_back(s);
    grid::Record& r = Report->model().addRecord();
    r.set(IId, s.id > 0 ? QString::number(s.id) : kNuevo);
    r.set(IDescripcion, s.descripcion);
    // A leftover with no dry matter shows an empty cell, not a zero.
    r.set(IMs, s.ms ? msLeida(*s.ms) : QString());
    vf::ui::rowButton(r, INuevo, kIconoNuevo);
    vf::ui::rowButton(r, IEliminar, kIconoEliminar);
    vf::ui::rowButton(r, ICorrales, kIconoCorrales);
    llenarCorrales(int(m_filas.size()) - 1);
}

void FrmSobrantes::llenarCorrales(int fila)
{
    grid::Record* r = Report->model().record(fila);
    if (!r)
        return;
    // The children are rebuilt from m_filas each time, so calling this again after "Asignar" does
    // not leave old or repeated pens.
    r->removeAllChildren();
    for (const CorralSobrante& c : m_filas[size_t(fila)].corrales) {
        grid::Record& h = r->addChild();
        h.set(IId, c.id);
        h.set(IDescripcion, c.descripcion);
        // The grid's columns are editable for the leftovers, so the pen rows have to be closed to
        // editing one by one.
        h.setReadOnly(true);
    }
}

void FrmSobrantes::Uno_Nuevo()
{
    // The prefix picks the free function that supplies the blank leftover; the bare name would
    // find this method. The row goes to the end of the list whichever row's button was pressed.
    agregarFila(bunks::Uno_Nuevo());
    Report->model().populate();
    Report->refresh();
}

void FrmSobrantes::editando(grid::Row* row, int item, const QVariant& nuevo, bool& cancel)
{
    const int i = vf::ui::lineIndex(row);
    // A row that does not match an entry of m_filas has nowhere to keep the value, so the edit is
    // refused.
    if (i < 0 || i >= int(m_filas.size())) {
        cancel = true;
        return;
    }
    Sobrante& s = m_filas[size_t(i)];
    if (item == IDescripcion) {
        // The description is taken as typed and cancel is left alone, so the grid puts the text in
        // the cell itself.
        s.descripcion = nuevo.toString();
        return;
    }
    if (item != IMs) {
        cancel = true;
        return;
    }
    // The cell is rewritten from the row; the typed text itself is never taken.
    cancel = true;
    if (nuevo.toString().trimmed().isEmpty()) { // left empty: "Grabar" asks for it
        s.ms.reset();
        row->record()->set(IMs, QString());
        Report->refresh();
        return;
    }
    const Result<double> ms = Leer_Ms(nuevo.toString());
    // With cancel set and nothing written, both the cell and s.ms keep the value they had before
    // the bad entry.
    if (!ms) {
        showOutcome(ms.outcome(), ErrorPlace(QStringLiteral("report_ValueChanging"), kVentana));
        return;
    }
    s.ms = ms.value();
    // The cell shows two decimals while s.ms keeps the number as Leer_Ms gave it, and it is s.ms
    // that gets saved.
    row->record()->set(IMs, fmt::Format(ms.value(), QStringLiteral("#,##0.00")));
    Report->model().redraw();
    Report->refresh();
}

void FrmSobrantes::Report_ItemButtonClick(grid::Row* row, int item)
{
    const int i = vf::ui::lineIndex(row);
    if (i < 0 || i >= int(m_filas.size()))
        return;
    grid::GridModel& g = Report->model();
    if (item == INuevo) {
        Uno_Nuevo();
        return;
    }
    if (item == IEliminar) {
        const qint64 id = m_filas[size_t(i)].id;
        // A row not stored yet just disappears. A stored one must first pass the check in the
        // database, and a refusal or an error leaves it in place.
        if (id > 0) {
            try {
                const Outcome o = Puede_Eliminar_Sobrante(m_conn, id);
                if (!o) {
                    showOutcome(o, ErrorPlace(QStringLiteral("Report_ItemButtonClick"), kVentana));
                    return;
                }
            } catch (const std::exception& e) {
                showOutcome(Outcome::failed(e), ErrorPlace(QStringLiteral("Report_ItemButtonClick"), kVentana));
                return;
            }
            // Only noted here; the database is asked to delete it on "Grabar", so "Cancelar" keeps
            // it.
            m_borrados.push_back(id);
        }
        // Keeps the pens panel pointing at its own leftover. With the panel on row 4, deleting row
        // 1 moves the index to 3, and deleting row 4 itself closes the panel. Without this
        // "Asignar" would give the pens to a neighbour.
        if (FrRod->isVisible() && m_filaSobrante == i)
            PushButton2_Click();
        else if (m_filaSobrante > i)
            --m_filaSobrante;
        m_filas.erase(m_filas.begin() + i);
        g.removeRecordAt(i);
        g.populate();
        Report->refresh();
        return;
    }
    if (item == ICorrales) {
        // Set before Cargar_Rodeos, which reads it to know which pens to tick. Pressing the button
        // on another row while the panel is open reloads the ticks for that row and drops those
        // not yet assigned.
        m_filaSobrante = i;
        Cargar_Rodeos();
        if (!FrRod->isVisible())
            vf::ui::showSidePanel(this, FrRod);
        FrRod->raise();
    }
}

void FrmSobrantes::Cargar_Rodeos()
{
    grid::GridModel& g = ReportC->model();
    g.removeAllRecords();
    if (m_filaSobrante < 0 || m_filaSobrante >= int(m_filas.size()))
        return;
    // The leftover's pens come ticked, so "Asignar" after ticking one more keeps them.
    QSet<QString> actuales;
    for (const CorralSobrante& c : m_filas[size_t(m_filaSobrante)].corrales)
        actuales.insert(c.id);
    try {
        for (const CorralSobrante& c : bunks::Cargar_Rodeos_Sobrantes(m_conn)) {
            grid::Record& r = g.addRecord();
            r.set(0, c.id).setCheckbox(true).setChecked(actuales.contains(c.id));
            r.set(1, c.descripcion);
        }
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), ErrorPlace(QStringLiteral("Cargar_Rodeos"), kVentana));
    }
    g.populate();
    ReportC->refresh();
}

void FrmSobrantes::PushButton1_Click()
{
    if (m_filaSobrante >= 0 && m_filaSobrante < int(m_filas.size())) {
        std::vector<CorralSobrante> corrales;
        for (const auto& r : ReportC->model().records())
            if (r->cell(0).isChecked())
                corrales.push_back({ r->text(0), r->text(1) });
        // The ticked pens replace the whole list, so unticking one and pressing "Asignar" takes it
        // away from the leftover. It stays in memory until "Grabar".
        m_filas[size_t(m_filaSobrante)].corrales = std::move(corrales);
        llenarCorrales(m_filaSobrante);
        // The row is opened so that the pens just assigned can be seen.
        if (grid::Record* r = Report->model().record(m_filaSobrante))
            r->setExpanded(true);
        Report->model().populate();
        Report->refresh();
    }
    PushButton2_Click();
}

void FrmSobrantes::PushButton2_Click()
{
    if (FrRod->isVisible())
        vf::ui::hideSidePanel(this, FrRod);
    // isVisible is also false while the dialog itself is not on screen, so the panel is hidden
    // explicitly in either case. Ticks not assigned are lost, as the next opening builds the list
    // again from m_filas.
    FrRod->hide();
}

void FrmSobrantes::cmdgrabar_Click()
{
    const Result<std::vector<qint64>> r = Grabar_Sobrantes(m_conn, m_filas, m_borrados);
    // A refusal is shown as it comes; other failures use the numbered wording with the window
    // title.
    if (!r) {
        // The window stays open with its edits; nothing of the attempt is stored.
        if (r.outcome().kind() == Outcome::Kind::Refused)
            showOutcome(r.outcome(), ErrorPlace(QStringLiteral("cmdgrabar"), kVentana));
        else
            showOutcome(r.outcome(),
                ErrorPlace(QStringLiteral("cmdgrabar"), kVentana, ErrorWording::Numero,
                    QStringLiteral(" error ") + windowTitle() + QLatin1Char(' ')));
        return;
    }
    // Set before accept(), which reports the closing at once, so whoever reacts to it already
    // finds the action.
    m_accionCierre = QStringLiteral("grabar");
    accept();
}

void FrmSobrantes::cmdcancelar_Click()
{
    m_accionCierre = QStringLiteral("cancelar");
    reject();
}

} // namespace vf::bunks::ui
