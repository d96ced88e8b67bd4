/*
 * Shows the concentrates with their components in one grid and edits a single concentrate in a
 * side panel. Cargar_Conc fills Report, and a click or key there makes Mostrar_Detalles store the
 * chosen id in m_actual and load that concentrate's fields and its lines into ReportA. Edits to a
 * line pass through ReportA_ValueChanging and end in refrescarTotales, which derives the price
 * shown from the lines and the percentage. CmdGrabar_Click gathers the fields and lines, saves
 * them and reloads the list, while m_estado holds the mode and decides which buttons are open.
 * Columns of ReportA have to be rebuilt before lines are added, and populate has to follow.
 */
#include "feeds/ui/FrmConcentrados.h"

#include "feeds/Concentrados.h"
#include "feeds/FichaConcentrado.h"
#include "feeds/ListaAlimentos.h"

#include "stock/ComprobarStock.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/services/ErrorText.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/ListPrintOptions.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/QuietStep.h"
#include "core/ui/RecordState.h"
#include "core/ui/SidePanel.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/UnsavedChangesGuard.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/grid/GridView.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace vf::feeds::ui {

using vf::ui::dialogButton;
using vf::ui::hideSidePanel;
using vf::ui::lineEdit;
using vf::ui::showSidePanel;

namespace {

// Doubles as the window's object name and as the source passed with each error report.
const QString kVentana = QStringLiteral("FrmConcentrados");

// Items of a composition line in ReportA. The loops that blank a line run from LId to LInsertar,
// so those values must stay contiguous and LOrden must stay outside them: a blanked line keeps its
// place.
enum ItemLinea {
    LId = 0,
    LAlimento = 1,
    LProp = 2,
    LPrecio = 3,
    LImporte = 4,
    // Holds "A" once a line has an accepted feed and is blank before that. The duplicate check
    // looks at marked lines alone.
    LMarca = 5,
    LQuitar = 6,
    LInsertar = 7,
    LOrden = 8
};

// A line's number: its value, unrounded; 0 for an empty cell.
double numeroCelda(const grid::Record& r, int item)
{
    // The stored value comes first because the cell's text may have been through the column's
    // number pattern; text is the fallback for cells that hold no number.
    const QVariant v = r.value(item);
    return grid::isNumberValue(v) ? v.toDouble() : fmt::CDbl(r.text(item));
}

} // namespace

// The order matters: buildUi creates the grids, the waiting panel and m_estado, which Cargar_Conc
// and the guard's condition then use.
FrmConcentrados::FrmConcentrados(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kVentana);
    setWindowTitle(QStringLiteral("Alimentos Concentrados"));
    buildUi();
    Cargar_Conc();
    // The entry frame shows the concentrate selected too: only an open edit counts.
    auto* guard = new vf::ui::UnsavedChangesGuard(this);
    guard->onlyWhile([this] { return m_estado->editing(); });
    guard->ignore({ Report });
    vf::ui::placeWindow(this, Report);
}

FrmConcentrados::~FrmConcentrados() = default;

// Empty while browsing; otherwise the mode text that m_estado keeps.
QString FrmConcentrados::modo() const
{
    return m_estado->browsing() ? QString() : m_estado->modo();
}

db::Connection& FrmConcentrados::conn() const
{
    return m_conn;
}

// Creates the widgets first, then the mode rules that take pointers to the buttons, then the
// connections. The tab order is set last, when the layouts are complete.
void FrmConcentrados::buildUi()
{
    auto* main = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    main->addLayout(left, 3);
    Report = new grid::GridView(this);
    Report->setObjectName(QStringLiteral("Report"));
    Report->model().setMultipleSelection(false);
    left->addWidget(Report, 1);
    auto* buttons = new QHBoxLayout;
    left->addLayout(buttons);
    CmdVer = dialogButton(QStringLiteral("CmdVer"), QStringLiteral("Cargar"), this);
    cmdagregar = dialogButton(QStringLiteral("cmdagregar"), QStringLiteral("Agregar"), this);
    CmdModificar = dialogButton(QStringLiteral("CmdModificar"), QStringLiteral("Modificar"), this);
    cmdborrar = dialogButton(QStringLiteral("cmdborrar"), QStringLiteral("Eliminar"), this);
    CmdImprimir = dialogButton(QStringLiteral("CmdImprimir"), QStringLiteral("Imprimir"), this);
    cmdsalir = dialogButton(QStringLiteral("cmdsalir"), QStringLiteral("Salir"), this);
    for (QPushButton* b : { CmdVer, cmdagregar, CmdModificar, cmdborrar, CmdImprimir, cmdsalir })
        buttons->addWidget(b);

    FrConcentrado = new QGroupBox(QStringLiteral("Datos del Concentrado"), this);
    FrConcentrado->setObjectName(QStringLiteral("FrConcentrado"));
    FrConcentrado->setMinimumWidth(440);
    auto* form = new QFormLayout(FrConcentrado);
    TxtDes = lineEdit(QStringLiteral("TxtDes"), FrConcentrado);
    txtOb = lineEdit(QStringLiteral("txtOb"), FrConcentrado);
    txtpre = lineEdit(QStringLiteral("txtpre"), FrConcentrado);
    // Read-only because the price is a result: it comes from Buscar_Det when a concentrate is
    // shown and from refrescarTotales while it is edited.
    txtpre->setReadOnly(true);
    TxtPor = lineEdit(QStringLiteral("TxtPor"), FrConcentrado);
    TxtConsu = lineEdit(QStringLiteral("TxtConsu"), FrConcentrado);
    ChMezcla = new QCheckBox(QStringLiteral("Mezcla"), FrConcentrado);
    ChMezcla->setObjectName(QStringLiteral("ChMezcla"));
    form->addRow(QStringLiteral("Descripción:"), TxtDes);
    form->addRow(QStringLiteral("Observación:"), txtOb);
    form->addRow(QStringLiteral("Precio:"), txtpre);
    form->addRow(QStringLiteral("% Adicionado:"), TxtPor);
    form->addRow(QStringLiteral("Codigo para Exportar:"), TxtConsu);
    form->addRow(ChMezcla);
    auto* detalle = new QGroupBox(QStringLiteral("Detalle de Concentrado"), FrConcentrado);
    auto* dl = new QVBoxLayout(detalle);
    ReportA = new grid::GridView(detalle);
    ReportA->setObjectName(QStringLiteral("ReportA"));
    // Opens the grid to editing as a whole; columnasComposicion then marks which columns accept
    // it.
    ReportA->model().setAllowEdit(true);
    ReportA->model().setMultipleSelection(false);
    // Row order is the order of the composition. It changes through "Subir" and "Bajar", which
    // work on LOrden, so a header click must not rearrange it.
    ReportA->setSortOnHeaderClick(false);
    // The line-button columns are narrower than a header's default minimum.
    ReportA->treeView()->header()->setMinimumSectionSize(12);
    dl->addWidget(ReportA);
    auto* mover = new QHBoxLayout;
    PushButton1 = dialogButton(QStringLiteral("PushButton1"), QStringLiteral("Subir"), detalle);
    PushButton2 = dialogButton(QStringLiteral("PushButton2"), QStringLiteral("Bajar"), detalle);
    mover->addWidget(PushButton1);
    mover->addWidget(PushButton2);
    dl->addLayout(mover);
    form->addRow(detalle);
    auto* eb = new QHBoxLayout;
    cmdgrabar = dialogButton(QStringLiteral("cmdgrabar"), QStringLiteral("Grabar"), FrConcentrado);
    cmdcancelar = dialogButton(QStringLiteral("cmdcancelar"), QStringLiteral("Cancelar"), FrConcentrado);
    CmdHistorial = dialogButton(QStringLiteral("CmdHistorial"), QStringLiteral("Historial"), FrConcentrado);
    for (QPushButton* b : { cmdgrabar, cmdcancelar, CmdHistorial })
        eb->addWidget(b);
    form->addRow(eb);
    // Stays hidden until "Agregar" or "Modificar" opens it. Mostrar_Detalles fills its fields even
    // while it is hidden.
    FrConcentrado->hide();
    main->addWidget(FrConcentrado);

    FrEspere = new vf::ui::WaitingPanel(this);
    FrEspere->setObjectName(QStringLiteral("FrEspere"));
    FrEspere->hide();

    vf::ui::installNumberEntry(TxtPor, fmt::NumberKind::Decimal, QStringLiteral("#,##0.00"));
    // An emptied percentage becomes an explicit 0 before the price is worked out again.
    connect(TxtPor, &QLineEdit::editingFinished, this, [this] {
        if (TxtPor->text().isEmpty())
            TxtPor->setText(QStringLiteral("0"));
        refrescarTotales();
    });
    // The event goes through by reference so that the handler can set ev.cancel and refuse the
    // value.
    ReportA->model().onValueChanging = [this](grid::ValueChanging& ev) { ReportA_ValueChanging(ev); };
    connect(ReportA, &grid::GridView::buttonClicked, this,
        [this](grid::Row* row, int item, int) { ReportA_ButtonClick(row, item); });
    // Adding closes the list's buttons; modifying leaves them; a concentrate shown opens
    // "Modificar" and "Eliminar", in any mode.
    m_estado = new vf::ui::RecordState(this);
    // In these rules the first list names the buttons to open and the second those to close; an
    // empty list leaves buttons as they are.
    m_estado->whenEntering(vf::ui::RecordState::Mode::Browse, { cmdagregar, CmdImprimir }, { CmdModificar, cmdborrar });
    m_estado->whenEntering(vf::ui::RecordState::Mode::Adding, {}, { cmdagregar, CmdImprimir, CmdModificar, cmdborrar });
    m_estado->whenEntering(vf::ui::RecordState::Mode::Modifying, {}, {});
    m_estado->whenShown(true, { CmdModificar, cmdborrar }, {});
    m_estado->whenShown(false, {}, { CmdModificar, cmdborrar });
    // Applied after the rules are registered, so "Modificar" and "Eliminar" start closed until a
    // concentrate is shown.
    m_estado->shown(false);
    // Mouse and keyboard both lead to the same reload, so moving through the list with the arrows
    // keeps the panel's data in step with the selection.
    connect(Report, &grid::GridView::rowClicked, this, [this] { Mostrar_Detalles(); });
    connect(Report, &grid::GridView::keyReleased, this, [this] { Mostrar_Detalles(); });
    connect(Report, &grid::GridView::rowDoubleClicked, this, [this] { CmdModificar_Click(); });
    connect(CmdVer, &QPushButton::clicked, this, &FrmConcentrados::Cargar_Conc);
    connect(cmdagregar, &QPushButton::clicked, this, &FrmConcentrados::cmdAgregar_Click);
    connect(CmdModificar, &QPushButton::clicked, this, &FrmConcentrados::CmdModificar_Click);
    connect(cmdcancelar, &QPushButton::clicked, this, &FrmConcentrados::cmdCancelar_Click);
    connect(cmdgrabar, &QPushButton::clicked, this, &FrmConcentrados::CmdGrabar_Click);
    connect(cmdborrar, &QPushButton::clicked, this, &FrmConcentrados::cmdBorrar_Click);
    connect(CmdImprimir, &QPushButton::clicked, this, &FrmConcentrados::CmdImprimir_Click);
    connect(cmdsalir, &QPushButton::clicked, this, &QWidget::close);
    connect(PushButton1, &QPushButton::clicked, this, [this] { moverLinea(-1); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { moverLinea(1); });
    resize(900, 600);
    vf::ui::tabOrderFromLayout(this);
}

// Rebuilds the whole list: one top record per concentrate, with its components as child records
// sharing the same columns. Stock and composition are looked up separately for each concentrate,
// so the time grows with the list. After an error the rows added so far are still shown, because
// populate runs outside the try block.
void FrmConcentrados::Cargar_Conc()
{
    grid::GridModel& g = Report->model();
    // "Cargar", a save and a deletion all come back here, so the old columns have to go before the
    // same ones are added again.
    g.removeAllRecords();
    g.removeAllColumns();
    g.addColumn(0, QStringLiteral("ID"), 30, false).setVisible(false);
    g.addColumn(1, QStringLiteral("Descripcion"), 100);
    g.addColumn(2, QStringLiteral("Stock"), 40).setNumberFormat(QStringLiteral("#,##0"));
    g.addColumn(3, QStringLiteral("Precio"), 40).setNumberFormat(QStringLiteral("#,##0.00"));
    g.addColumn(4, QStringLiteral("MS"), 40).setNumberFormat(QStringLiteral("#,##0.000"));
    g.addColumn(5, QStringLiteral("% Adicionado"), 40).setNumberFormat(QStringLiteral("#,##0.00"));
    g.addColumn(6, QStringLiteral("Ultima Modificacion"), 40).setAlignment(Qt::AlignRight);
    g.addColumn(7, QStringLiteral("Cod Exporta"), 40).setAlignment(Qt::AlignRight);
    g.addColumn(8, QStringLiteral("Observacion"), 100).setAlignment(Qt::AlignRight);
    g.setFooterVisible(true);
    // These footers name what the component rows hold in columns 1 and 2, the feed and its
    // proportion, where the headers describe the concentrate.
    g.setFooterText(1, QStringLiteral("Alimento"), Qt::AlignLeft);
    g.setFooterText(2, QStringLiteral("Proporcion"));
    try {
        db::Connection& c = conn();
        const std::vector<FichaConcentrado> concentrados = Listar_Concentrados(c);
        vf::ui::showWaitingQuietly(*FrEspere, int(concentrados.size()));
        const vf::Progress paso = FrEspere->progressWithoutEvents();
        int hechos = 0;
        // Read once before the loop, so all concentrates in the list are measured under the same
        // options.
        const stock::StockOptions opciones = stock::StockOptions::current();
        for (const FichaConcentrado& f : concentrados) {
            const double stk = stock::stockConcentrado(c, f.id, f.mezcla, opciones);
            // Supplies both the price in the parent row and the component lines below it. The
            // percentage is passed in because it belongs to the concentrate's own record.
            const DetalleConcentrado d = Buscar_Det(c, f.id, f.adicionado);
            const QDate& mod = f.fechaModificacion;
            grid::Record& r = g.addRecord();
            r.set(0, f.id);
            r.set(1, f.descripcion);
            r.set(2, stk);
            r.set(3, d.precio);
            r.set(4, f.ms);
            r.set(5, f.adicionado);
            // A valid date is stored as a date with its own display text; a missing one becomes an
            // empty string so the cell stays blank.
            r.set(6, mod.isValid() ? QVariant(mod) : QVariant(QString()),
                mod.isValid() ? mod.toString(QStringLiteral("dd/MM/yyyy")) : QString());
            r.set(7, f.consumo);
            r.set(8, f.observacion);
            // Components: the proportion under "Stock" and the dry matter in patterns of their own.
            for (const LineaConcentrado& l : d.lineas) {
                grid::Record& ch = r.addChild();
                ch.set(0, l.idAli);
                ch.set(1, l.nombre);
                // The column's own pattern has no decimals, which suits stock but not proportions:
                // 12.5 has to read as 12.50 here.
                ch.set(2, l.prop, fmt::Format(l.prop, QStringLiteral("##,###,##0.00")));
                ch.set(3, l.precio);
                ch.set(4, l.ms, fmt::Format(l.ms, QStringLiteral("0.000")));
                for (int i = 5; i <= 8; ++i)
                    ch.set(i, QString());
            }
            paso(++hechos, int(concentrados.size()));
        }
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Cargar_Conc"), kVentana);
    }
    // Placed after the catch so the waiting panel closes whether the load finished or failed.
    FrEspere->hide();
    g.populate();
}

// Empties ReportA and sets up its columns, reading the feed choices from the database each time.
// It does not populate: the caller adds its lines first and then does so.
void FrmConcentrados::columnasComposicion()
{
    grid::GridModel& g = ReportA->model();
    g.removeAllRecords();
    g.removeAllColumns();
    g.addColumn(LId, QStringLiteral("ID"), 30).setVisible(false);
    grid::Column& ali = g.addColumn(LAlimento, QStringLiteral("Alimento"), 100);
    ali.setEditable(true);
    g.addColumn(LProp, QStringLiteral("Proporcion"), 40).setEditable(true).setNumberFormat(QStringLiteral("#,##0.00"));
    g.addColumn(LPrecio, QStringLiteral("Precio"), 40).setNumberFormat(QStringLiteral("#,##0.00"));
    g.addColumn(LImporte, QString(), 40).setVisible(false).setNumberFormat(QStringLiteral("#,##0.00"));
    g.addColumn(LMarca, QString(), 40).setVisible(false);
    g.addColumn(LQuitar, QString(), 10).setButtonColumn(true);
    g.addColumn(LInsertar, QString(), 10).setButtonColumn(true);
    g.addColumn(LOrden, QStringLiteral("orden"), 10).setEditable(true).setVisible(false);
    g.setFooterVisible(true);
    try {
        const ComboList componentes = Lista_Alimentos(conn(), QueAlimentos::Componentes);
        for (const ComboEntry& e : componentes.entries)
            ali.addEntry(e.text, e.key);
        // With no feeds to offer, the drop-down holds a single text with key 0. Lines with id 0
        // are left out of both the totals and the save.
        if (componentes.entries.empty())
            ali.addEntry(componentes.emptyText, 0);
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Setear_Reports"), kVentana);
    }
}

// Inserts a blank line at record index pos with its two buttons. The caller chooses the order
// number and must populate afterwards.
void FrmConcentrados::agregarLineaVacia(int pos, int orden)
{
    grid::Record& r = ReportA->model().insertRecord(pos);
    // Blanking includes LMarca, so the new line takes no part in the duplicate check until a feed
    // is accepted in it.
    for (int i = LId; i <= LInsertar; ++i)
        r.set(i, QString());
    r.set(LOrden, orden);
    r.cell(LQuitar).addButton(0, 10, QStringLiteral("-"));
    r.cell(LInsertar).addButton(0, 10, QStringLiteral("+"));
}

// Prepares ReportA for a new concentrate, on request with one blank line of order 1 so there is
// somewhere to type and a "+" to press.
void FrmConcentrados::Setear_Reports(bool lineaVacia)
{
    columnasComposicion();
    if (lineaVacia)
        agregarLineaVacia(0, 1);
    ReportA->model().populate();
    refrescarTotales();
}

// Sorting changes the records; populate then rebuilds the rows shown from them.
void FrmConcentrados::Arrange(int item)
{
    ReportA->model().sortBy(item);
    ReportA->model().populate();
}

// Adds up proportions (T) and amounts (S) over the lines that have a feed, then lets
// Precio_Concentrado turn them into the price. Lines of 60 at price 10 and 40 at price 5 give T =
// 100 and S = 600 + 200 = 800. Whatever changes a line or the percentage in code must call this
// for the footer and price to follow.
void FrmConcentrados::refrescarTotales()
{
    double T = 0, S = 0;
    for (const auto& r : ReportA->model().records()) {
        if (fmt::Val(r->text(LId)) == 0)
            continue;
        T += numeroCelda(*r, LProp);
        S += numeroCelda(*r, LImporte);
    }
    ReportA->model().setFooterText(LProp, fmt::Format(T, QStringLiteral("#,##0.00")));
    const std::optional<double> A = vf::ui::typedNumber(TxtPor);
    // With no proportions, or a percentage that does not read as a number, there is nothing to
    // calculate and the price shows 0.
    txtpre->setText(
        T == 0 || !A ? QStringLiteral("0") : fmt::Format(Precio_Concentrado(T, S, *A), QStringLiteral("#,##0.000")));
}

// Loads the concentrate in m_actual into the panel, rereading it from the database instead of
// copying the list's cells, so it reflects what is stored now.
void FrmConcentrados::Mostrar_Detalles()
{
    // Component rows are skipped because their item 0 is a feed id, not a concentrate's. m_actual
    // then keeps its earlier value.
    if (grid::Row* row = Report->model().firstSelectedRecordRow()) {
        if (!row->record()->parent())
            m_actual = fmt::CLng(row->record()->value(0));
    }
    columnasComposicion();
    try {
        db::Connection& c = conn();
        // A concentrate that is no longer found counts as 0 percent here, and further down the
        // method closes its buttons and leaves before touching the fields.
        const std::optional<FichaConcentrado> f = Leer_Concentrado(c, m_actual);
        const double adicionado = f ? f->adicionado : 0;
        const DetalleConcentrado d = Buscar_Det(c, m_actual, adicionado);
        int n = 0;
        for (const LineaConcentrado& l : d.lineas) {
            grid::Record& r = ReportA->model().addRecord();
            r.set(LId, l.idAli);
            r.set(LAlimento, l.nombre);
            r.set(LProp, l.prop);
            r.set(LPrecio, l.precio);
            // The amount is kept in a hidden column for refrescarTotales to sum: a proportion of
            // 25 at price 4 stores 100.
            r.set(LImporte, l.prop * l.precio);
            // Stored lines are marked as accepted at once, so choosing one of their feeds on
            // another line is caught as a duplicate.
            r.set(LMarca, QStringLiteral("A"));
            r.set(LQuitar, QString());
            r.set(LInsertar, QString());
            // Numbered afresh from 1 in the order received, which gives moverLinea consecutive
            // numbers to exchange.
            r.set(LOrden, ++n);
            r.cell(LQuitar).addButton(0, 10, QStringLiteral("-"));
            r.cell(LInsertar).addButton(0, 10, QStringLiteral("+"));
        }
        ReportA->model().setFooterText(LProp, fmt::Format(d.T, QStringLiteral("#,##0.00")));
        ReportA->model().populate();
        if (!f) {
            m_estado->shown(false);
            return;
        }
        ChMezcla->setChecked(f->mezcla);
        TxtDes->setText(f->descripcion);
        TxtConsu->setText(f->consumo);
        txtpre->setText(fmt::Format(d.precio, QStringLiteral("#,##0.000")));
        // Setting text from code does not fire editingFinished, so the price just taken from
        // Buscar_Det is not recalculated.
        TxtPor->setText(fmt::Format(adicionado, QStringLiteral("#,##0.00")));
        txtOb->setText(f->observacion);
        m_estado->shown(true);
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Mostrar_Detalles"), kVentana);
    }
}

// Runs while the new value is still on its way into the cell, so the record holds the old one and
// the handler must read the new one from ev. A feed change fills the id, price, amount and mark; a
// proportion change updates the amount. Both end by refreshing the totals.
void FrmConcentrados::ReportA_ValueChanging(grid::ValueChanging& ev)
{
    grid::Record* rec = ev.row ? ev.row->record() : nullptr;
    if (!rec)
        return;
    try {
        if (ev.item == LAlimento) {
            const grid::Column* col = ReportA->model().column(LAlimento);
            const grid::DropDownEntry* entry = col ? col->findEntry(ev.newValue.toString()) : nullptr;
            // Text that matches no entry leaves the line's previous id in place; Existe_Alimento
            // then decides from that id and the new text whether the line is filled.
            if (entry)
                rec->set(LId, entry->value);
            const qint64 id = fmt::CLng(rec->value(LId));
            if (Existe_Alimento(conn(), id, ev.newValue.toString())) {
                for (const auto& otro : ReportA->model().records()) {
                    if (otro.get() != rec && fmt::CLng(otro->value(LId)) == id
                        && otro->text(LMarca) == QLatin1String("A")) {
                        msgBox(QStringLiteral("Ya existe este alimento en la grilla"), MsgIcon::Exclamation,
                            MsgButtons::Ok, QStringLiteral("Alimento ya esta agregado"));
                        // The duplicate's id was already written to this line above, so it has to
                        // be wiped too; otherwise the line would still be counted and saved.
                        for (int i = LId; i <= LInsertar; ++i)
                            rec->cell(i).setValue(QString());
                        ev.cancel = true;
                        refrescarTotales();
                        return;
                    }
                }
                double precio = 0;
                try {
                    // An AppError from the price lookup costs just the price: the feed stays on
                    // the line at 0. Other exceptions go to the outer handler.
                    precio = Buscar_Precio_C(conn(), id);
                } catch (const AppError&) {
                    precio = 0;
                }
                rec->set(LPrecio, precio);
                // A feed chosen before its proportion has an amount of 0; typing the proportion
                // later brings it up to date.
                const bool sinProp = rec->text(LProp).trimmed().isEmpty();
                rec->set(LImporte, sinProp ? 0 : numeroCelda(*rec, LProp) * precio);
                rec->set(LMarca, QStringLiteral("A"));
            }
        } else if (ev.item == LProp && ev.number) {
            // Taken at once: the totals below count it.
            rec->set(LImporte, *ev.number * numeroCelda(*rec, LPrecio));
            // Changing 20 to 30 at price 4 stores an amount of 120 above and 30 here, so the
            // footer does not lag one edit behind.
            rec->cell(LProp).setValue(*ev.number);
        }
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("ReportA_ValueChanging"), kVentana);
    }
    refrescarTotales();
}

// Gives the lines consecutive orders from 1 after one is added or removed. Populating first makes
// the rows match the records, and the redraw shows the numbers set afterwards. Inserting below the
// first of three lines gives 1, 2, 2, 3, which becomes 1, 2, 3, 4.
void FrmConcentrados::renumerar()
{
    grid::GridModel& g = ReportA->model();
    g.populate();
    int n = 0;
    for (grid::Row* row : g.topRows())
        row->record()->set(LOrden, ++n);
    g.redraw();
}

void FrmConcentrados::ReportA_ButtonClick(grid::Row* row, int item)
{
    if (!row || !row->record())
        return;
    grid::GridModel& g = ReportA->model();
    if (item == LQuitar) {
        // The row's record is gone after this call, so neither may be used below.
        g.removeRecord(row->record());
    } else if (item == LInsertar) {
        // The new line goes directly under the one clicked: from index 2 it is inserted at index 3
        // with order 4.
        const int pos = row->record()->index() + 1;
        agregarLineaVacia(pos, pos + 1);
    } else {
        return;
    }
    renumerar();
    refrescarTotales();
}

// Moves the selected line one place by exchanging order numbers with its neighbour and sorting
// again. With three lines, moving the second down gives it 3 and gives the third 2, so they change
// places.
void FrmConcentrados::moverLinea(int delta)
{
    grid::GridModel& g = ReportA->model();
    grid::Row* row = g.firstSelectedRecordRow();
    if (!row)
        return;
    const auto& filas = g.topRows();
    const int n = int(filas.size());
    const QString texto = row->record()->text(LOrden);
    // A line with a blank order is treated as the last one.
    const int o = texto.trimmed().isEmpty() ? n : int(fmt::Val(texto));
    const int pos = int(std::find(filas.begin(), filas.end(), row) - filas.begin());
    const int otro = pos + delta;
    // The first line cannot go up nor the last one down; in those cases the numbers stay as they
    // are and the sort leaves the order unchanged.
    if ((delta < 0 && o > 1) || (delta > 0 && o < n)) {
        row->record()->set(LOrden, o + delta);
        if (otro >= 0 && otro < n)
            filas[size_t(otro)]->record()->set(LOrden, o);
    }
    Arrange(LOrden);
}

// Opens the panel for a new concentrate. Clearing must come before the default percentage is set,
// and markClean must come last so that the defaults do not count as unsaved changes.
void FrmConcentrados::cmdAgregar_Click()
{
    Setear_Reports(true);
    m_estado->add();
    // The tick is saved and put back around Limpiar, so the new concentrate starts with the same
    // "Mezcla" choice as the panel had.
    const bool mezcla = ChMezcla->isChecked();
    vf::ui::Limpiar(this);
    ChMezcla->setChecked(mezcla);
    showSidePanel(this, FrConcentrado);
    TxtDes->setFocus();
    TxtPor->setText(QStringLiteral("7"));
    // Needed because setting the percentage from code does not trigger the field's editingFinished
    // handler.
    refrescarTotales();
    vf::ui::markClean(this);
}

// Loads nothing itself: the fields and lines are those Mostrar_Detalles last put in the panel.
// They become the baseline from which unsaved changes are measured.
void FrmConcentrados::CmdModificar_Click()
{
    showSidePanel(this, FrConcentrado);
    m_estado->modify();
    vf::ui::markClean(this);
}

// Nothing is written to the database before "Grabar", so abandoning an edit needs no undo there.
void FrmConcentrados::cmdCancelar_Click()
{
    hideSidePanel(this, FrConcentrado);
    m_estado->browse();
    vf::ui::Limpiar(this);
}

// Checks the description, asks for confirmation, gathers the data and saves. An empty description,
// a refusal or an error returns early, leaving the panel open with what was typed.
void FrmConcentrados::CmdGrabar_Click()
{
    if (TxtDes->text().isEmpty()) {
        msgBox(QStringLiteral("El campo Descripcion no puede ser nulo"), MsgIcon::Information, MsgButtons::Ok,
            QStringLiteral("Guardar Dieta"));
        TxtDes->setFocus();
        return;
    }
    const bool agregar = m_estado->adding();
    if (agregar ? !askYesNo(QStringLiteral("Desea Agregar el Concentrado actual"), QStringLiteral("Agregar"))
                : !askYesNo(QStringLiteral("Desea modificar la Concentrado actual"), QStringLiteral("Modificar")))
        return;
    try {
        DatosConcentrado d;
        // Id 0 stands for a new concentrate; a modification carries the id of the one shown.
        d.id = agregar ? 0 : m_actual;
        d.descripcion = TxtDes->text();
        d.observacion = txtOb->text();
        d.consumo = TxtConsu->text();
        const std::optional<double> adicionado = vf::ui::typedNumber(TxtPor);
        // A percentage that is not a number stops the save before anything is written and is
        // reported by the catch below.
        if (!adicionado)
            throw AppError(13, QStringLiteral("No coinciden los tipos"));
        d.adicionado = *adicionado;
        d.mezcla = ChMezcla->isChecked();
        for (const auto& r : ReportA->model().records()) {
            const qint64 id = fmt::CLng(r->value(LId));
            // Lines without a feed are dropped and the others keep their order numbers, so a blank
            // second line of three saves orders 1 and 3.
            if (id == 0)
                continue;
            d.lineas.push_back({ id, numeroCelda(*r, LProp), fmt::CLng(r->value(LOrden)) });
        }
        // The returned id lets the reloaded list select the saved concentrate, new or not. If the
        // save throws, m_actual keeps its value.
        m_actual = Guardar_Concentrado(conn(), d, today());
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("CmdGrabar_Click"), kVentana);
        return;
    }
    // After an addition the message depends on the Agregar_Continuo setting; a modification is
    // confirmed regardless.
    if (agregar && sharedSettings().Agregar_Continuo == QLatin1String("Si"))
        msgBox(QStringLiteral("El Concentrado se agregó correctamente"), MsgIcon::Information, MsgButtons::Ok,
            QStringLiteral("Nuevo Concentrado"));
    else if (!agregar)
        msgBox(QStringLiteral("Concentrado Modificado correctamente"), MsgIcon::Information, MsgButtons::Ok,
            QStringLiteral("Modificación de Concentrado"));
    // Browse mode closes "Modificar" and "Eliminar", so the shown state has to be set after it to
    // open them again.
    m_estado->browse();
    m_estado->shown(true);
    hideSidePanel(this, FrConcentrado);
    Cargar_Conc();
    // Reloading replaced all the rows, so the saved concentrate is found again by its id.
    for (grid::Row* row : Report->model().topRows()) {
        if (fmt::CLng(row->record()->value(0)) == m_actual)
            Report->model().selectOnly(row);
    }
}

// Deletes the concentrate in m_actual after a confirmation and a check. A refusal or an error
// returns before the list is reloaded and the fields cleared.
void FrmConcentrados::cmdBorrar_Click()
{
    if (!askYesNo(QStringLiteral("Desea eliminar el registro actual"), QStringLiteral("Eliminar")))
        return;
    try {
        db::Connection& c = conn();
        // An empty text means the deletion may go ahead; any other text is the reason shown to the
        // user.
        const QString texto = Puede_Eliminar(c, m_actual, QStringLiteral("Concentrado"));
        if (!texto.isEmpty()) {
            // Read just to name the concentrate in the message title; if it is not found the name
            // is left blank.
            const std::optional<FichaConcentrado> f = Leer_Concentrado(c, m_actual);
            const QString des = f ? f->descripcion : QString();
            msgBox(texto, MsgIcon::Exclamation, MsgButtons::Ok,
                QStringLiteral("No se puede eliminar el Concentrado ") + des);
            return;
        }
        Eliminar_Alimento(c, m_actual);
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("cmdborrar_Click"), kVentana);
        return;
    }
    Cargar_Conc();
    vf::ui::Limpiar(this);
}

// Prints the list as it stands in Report, without reading the database again first.
void FrmConcentrados::CmdImprimir_Click()
{
    try {
        Report->printPreview(vf::ui::listPrintOptions(QStringLiteral("Concentrados")));
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("CmdImprimir_Click"), kVentana);
    }
}

} // namespace vf::feeds::ui
