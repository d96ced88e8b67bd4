/*
 * Runs the settlement screen for purchases and for sales; the type given to the constructor picks
 * the window name, the title and the data loaded. The unsettled notes live in m_grilla, which
 * works on the model of Report, and the expenses live in m_gastos, mirrored line by line in List.
 * Changes in either part lead to Calcular_Totales. CmdGrabar_Click checks, asks, saves and
 * recounts the pens, then uses cmdcancelar_Click to empty the screen and load what is still
 * unsettled.
 */
#include "commercial/ui/FrmLiquidacion.h"

#include "commercial/GuardarLiquidacion.h"

#include "pens/ConteoStockCarne.h"

#include "core/format/NumeroComprobante.h"
#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"
#include "core/services/ErrorText.h"
#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/ScreenRegistry.h"
#include "core/ui/CampoComprobante.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/ListView.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/UnsavedChangesGuard.h"
#include "core/ui/grid/GridView.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vf::commercial::ui {

using vf::ui::dialogButton;

namespace {

const QString kFormato = QStringLiteral("#,##0.00");
const QString kAgregar = QStringLiteral("FrmAgregar");

// A box for a computed amount: the user can neither type in it nor reach it with Tab, since
// Calcular_Totales writes its text.
QLineEdit* total(const QString& name, QWidget* parent)
{
    QLineEdit* e = vf::ui::lineEdit(name, parent);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

FrmLiquidacion::FrmLiquidacion(db::Connection& c, TipoLiquidacion t, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
    , m_tipo(t)
    , m_ventana(t == TipoLiquidacion::Compra ? QStringLiteral("FrmLiqCompra") : QStringLiteral("FrmLiqVta"))
{
    // The default recount; a caller may put another function here after construction, or an empty
    // one, which the save skips.
    recuento = [](db::Connection& conn) { return pens::Conteo_Stock_Carne(conn); };
    setObjectName(m_ventana);
    setWindowTitle(t == TipoLiquidacion::Compra ? QStringLiteral("Liquidación de Compra")
                                                : QStringLiteral("Liquidación de Venta"));
    // The widgets must exist first: m_grilla is built on the model of Report, and the loads below
    // write to TxtLiq and CmbDes.
    buildUi();
    m_grilla = std::make_unique<GrillaLiquidacion>(Report->model(), t);
    // Both callbacks are set before the first load, so a refusal or a change raised while loading
    // already has somewhere to go.
    m_grilla->onRehusado = [](const QString& texto) { warn(texto); };
    m_grilla->onCambio = [this] { Calcular_Totales(); };
    DT->setDate(today());
    Cargar_Remitos_SL();
    Cargar_Conceptos();
    Cargar_N_Rem();
    Calcular_Totales();
    resize(1000, 640);
    vf::ui::tabOrderFromLayout(this);
    new vf::ui::UnsavedChangesGuard(this);
    vf::ui::placeWindow(this, Report);
}

FrmLiquidacion::~FrmLiquidacion() = default;

// The key this screen gives to the registry, both to ask whether the concept editor may open and
// to open it. The two uses must agree, or the button could be enabled for a key other than the one
// sent.
QString FrmLiquidacion::clave() const
{
    return m_tipo == TipoLiquidacion::Compra ? QStringLiteral("liqc") : QStringLiteral("liqv");
}

void FrmLiquidacion::buildUi()
{
    auto* top = new QVBoxLayout(this);
    auto* cab = new QHBoxLayout;
    DT = vf::ui::dateEdit(QStringLiteral("DT"), this);
    TxtLiq = new vf::ui::CampoComprobante(QStringLiteral("TxtLiq"), this);
    TxtLiq->setMascaraComprobante(true);
    cab->addWidget(new QLabel(QStringLiteral("Fecha:"), this));
    cab->addWidget(DT);
    cab->addSpacing(20);
    cab->addWidget(new QLabel(QStringLiteral("N° de Liquidación:"), this));
    cab->addWidget(TxtLiq);
    cab->addStretch(1);
    top->addLayout(cab);

    auto* remitos = new QGroupBox(QStringLiteral("Remitos sin Liquidar"), this);
    auto* rl = new QVBoxLayout(remitos);
    Report = new grid::GridView(remitos);
    Report->setObjectName(QStringLiteral("Report"));
    rl->addWidget(Report);
    top->addWidget(remitos, 1);

    auto* gastos = new QGroupBox(QStringLiteral("Gastos"), this);
    auto* gl = new QVBoxLayout(gastos);
    auto* alta = new QHBoxLayout;
    CmbDes = new QComboBox(gastos);
    CmbDes->setObjectName(QStringLiteral("CmbDes"));
    CmbDes->setMinimumWidth(220);
    CmdLocalidad = dialogButton(QStringLiteral("CmdLocalidad"), QStringLiteral("..."), gastos);
    CmdLocalidad->setToolTip(QStringLiteral("Conceptos de gastos"));
    TxtImporte = vf::ui::numberEdit(QStringLiteral("TxtImporte"), gastos, fmt::NumberKind::Amount, kFormato);
    CmdAdd = dialogButton(QStringLiteral("CmdAdd"), QStringLiteral("Insertar"), gastos);
    CmdEliminar = dialogButton(QStringLiteral("CmdEliminar"), QStringLiteral("Quitar Seleccion"), gastos);
    alta->addWidget(new QLabel(QStringLiteral("Descripción"), gastos));
    alta->addWidget(CmbDes);
    alta->addWidget(CmdLocalidad);
    alta->addWidget(new QLabel(QStringLiteral("Importe:"), gastos));
    alta->addWidget(TxtImporte);
    alta->addWidget(CmdAdd);
    alta->addWidget(CmdEliminar);
    alta->addStretch(1);
    gl->addLayout(alta);
    List = new vf::ui::ListView(gastos);
    List->setObjectName(QStringLiteral("List"));
    List->addColumn(QString(), 0);
    List->addColumn(QStringLiteral("Descripcion"), 300);
    List->addColumn(QStringLiteral("Importe"), 120, Qt::AlignRight, vf::ui::ListView::Kind::Moneda);
    // The hidden first column carries the concept's id; the user sees the description and the
    // amount.
    List->setColumnHidden(0, true);
    List->setMaximumHeight(140);
    gl->addWidget(List);
    auto* tg = new QHBoxLayout;
    TxtTotGas = total(QStringLiteral("TxtTotGas"), gastos);
    tg->addStretch(1);
    tg->addWidget(new QLabel(QStringLiteral("Importe total de Gastos:"), gastos));
    tg->addWidget(TxtTotGas);
    gl->addLayout(tg);
    top->addWidget(gastos);

    auto* pie = new QHBoxLayout;
    TxtTot = total(QStringLiteral("TxtTot"), this);
    TxtTotLiq = total(QStringLiteral("TxtTotLiq"), this);
    pie->addWidget(new QLabel(QStringLiteral("Importe total seleccionado:"), this));
    pie->addWidget(TxtTot);
    pie->addSpacing(20);
    pie->addWidget(new QLabel(QStringLiteral("Importe total de Liquidación:"), this));
    pie->addWidget(TxtTotLiq);
    pie->addStretch(1);
    Bar = new QProgressBar(this);
    Bar->setObjectName(QStringLiteral("Bar"));
    // A range of 0 to 0 makes Qt draw a busy bar without a percentage, as the recount reports no
    // progress.
    Bar->setRange(0, 0);
    Bar->setTextVisible(true);
    Bar->setFormat(QStringLiteral("Espere..."));
    Bar->setVisible(false);
    pie->addWidget(Bar);
    cmdgrabar = dialogButton(QStringLiteral("cmdgrabar"), QStringLiteral("Grabar"), this);
    cmdcancelar = dialogButton(QStringLiteral("cmdcancelar"), QStringLiteral("Cancelar"), this);
    cmdsalir = dialogButton(QStringLiteral("cmdsalir"), QStringLiteral("Salir"), this);
    pie->addWidget(cmdgrabar);
    pie->addWidget(cmdcancelar);
    pie->addWidget(cmdsalir);
    top->addLayout(pie);

    // activated fires when the user picks an entry, not when code moves the index.
    // Cargar_Conceptos and CmdAdd_Click can therefore reset the combo without CmbDes_Click
    // changing m_concepto behind them.
    connect(CmbDes, qOverload<int>(&QComboBox::activated), this, &FrmLiquidacion::CmbDes_Click);
    connect(CmdAdd, &QPushButton::clicked, this, &FrmLiquidacion::CmdAdd_Click);
    connect(CmdEliminar, &QPushButton::clicked, this, &FrmLiquidacion::CmdEliminar_Click);
    connect(CmdLocalidad, &QPushButton::clicked, this, &FrmLiquidacion::CmdLocalidad_Click);
    connect(cmdgrabar, &QPushButton::clicked, this, &FrmLiquidacion::CmdGrabar_Click);
    connect(cmdcancelar, &QPushButton::clicked, this, &FrmLiquidacion::cmdcancelar_Click);
    connect(cmdsalir, &QPushButton::clicked, this, &QWidget::close);
    connect(TxtLiq, &vf::ui::CampoComprobante::dejado, this, &FrmLiquidacion::TxtLiq_LostFocus);
    // Ticking scrolls to the note, unticking does not. A row may come without a record, hence the
    // checks before its id is read.
    connect(Report, &grid::GridView::itemChecked, this, [this](grid::Row* row, int, bool checked) {
        if (checked && row && row->record())
            mostrarLineas(row->record()->value(GrillaLiquidacion::kItemId).toLongLong());
    });
    // The concept editor opens whenever this screen may.
    CmdLocalidad->setEnabled(screens().canOpen(kAgregar, clave()));
}

// Takes the id and not the record, because the work waits for the next turn of the event loop and
// the grid may have been loaded again by then. The note is looked up afresh, and nothing happens
// if it is gone.
void FrmLiquidacion::mostrarLineas(qint64 idRemito)
{
    // Once the ticked note has opened: its last line, then the note itself, scrolled into view.
    QTimer::singleShot(0, this, [this, idRemito] {
        grid::Record* n = m_grilla->remito(idRemito);
        if (!n)
            return;
        // Scrolling to the last line first brings the lines into view; scrolling to the note
        // afterwards makes sure that the note itself is visible when they do not all fit.
        if (n->childCount() > 0)
            Report->scrollTo(Report->model().rowOf(n->child(n->childCount() - 1)));
        Report->scrollTo(Report->model().rowOf(n));
    });
}

// Shows a caught exception with its number, the procedure and this window's name. CmdGrabar_Click
// builds the same text itself for a failed Result, where there is no exception to pass.
void FrmLiquidacion::error(const std::exception& e, const QString& procedimiento)
{
    const errors::ErrorInfo i = errors::infoOf(e);
    errors::showCritical(errors::numero(i) + errors::enProcedimiento(procedimiento, m_ventana),
        errors::titleErrorEnProcedimiento(procedimiento));
}

void FrmLiquidacion::Cargar_Remitos_SL()
{
    try {
        m_grilla->cargar(commercial::Cargar_Remitos_SL(m_conn, m_tipo));
    } catch (const std::exception& e) {
        error(e, QStringLiteral("Cargar_Remitos_SL"));
    }
}

// Fills the combo at opening and again after the concept editor closes its call. The choice is
// kept by id and not by position, since an edited list can move it: concept 7 at index 2 is found
// again at index 3.
void FrmLiquidacion::Cargar_Conceptos()
{
    try {
        const ComboList l = commercial::Cargar_Conceptos(m_conn);
        CmbDes->clear();
        // The text for an empty list carries key 0, the same value m_concepto uses for no concept,
        // so picking it chooses nothing.
        if (l.entries.empty())
            CmbDes->addItem(l.emptyText, 0);
        for (const ComboEntry& e : l.entries)
            CmbDes->addItem(e.text, e.key);
        // The chosen concept stays chosen while it is still listed; otherwise none shows.
        const int i = m_concepto == 0 ? -1 : CmbDes->findData(m_concepto);
        // The concept is no longer listed, or none was chosen; forgetting its id keeps
        // CmdAdd_Click from adding an expense for it.
        if (i < 0)
            m_concepto = 0;
        // An empty list shows its text at index 0; otherwise -1 leaves the combo blank.
        CmbDes->setCurrentIndex(l.entries.empty() ? 0 : i);
    } catch (const std::exception& e) {
        error(e, QStringLiteral("Cargar_Conceptos"));
    }
}

void FrmLiquidacion::Cargar_N_Rem()
{
    try {
        TxtLiq->setText(commercial::Cargar_N_Rem(m_conn, m_tipo));
    } catch (const std::exception& e) {
        const errors::ErrorInfo i = errors::infoOf(e);
        critical(errors::inProcedure(i, QStringLiteral("Cargar_N_Rem"), m_ventana));
    }
}

// Recomputes the three amounts from the grid and m_gastos, not from the text of the boxes, so
// formatting never feeds back into the sums.
void FrmLiquidacion::Calcular_Totales()
{
    const double seleccionado = m_grilla->calcularSeleccion();
    double g = 0;
    for (const GastoLiquidacion& x : m_gastos)
        g += x.importe;
    // Adding doubles can leave a tail, as 0.1 + 0.2 gives 0.30000000000000004, so the sum is
    // rounded before it is shown and used in the settlement total.
    g = redondearImporte(g);
    TxtTot->setText(fmt::Format(seleccionado, kFormato));
    TxtTotGas->setText(fmt::Format(g, kFormato));
    TxtTotLiq->setText(fmt::Format(totalLiquidacion(m_tipo, seleccionado, g), kFormato));
}

void FrmLiquidacion::CmbDes_Click(int index)
{
    m_concepto = index < 0 ? 0 : CmbDes->itemData(index).toLongLong();
}

void FrmLiquidacion::CmdAdd_Click()
{
    const std::optional<double> importe = importeTipeado(TxtImporte->text());
    // comprobarGasto receives the amount still optional and has to refuse an empty one, because
    // *importe is read right after this check. It also gets the expenses already entered.
    if (!showOutcome(
            comprobarGasto(m_gastos, m_concepto, importe), ErrorPlace(QStringLiteral("CmdAdd_Click"), m_ventana)))
        return;
    // The chosen concept's own text, whatever the combo shows since.
    GastoLiquidacion g { m_concepto, CmbDes->itemText(CmbDes->findData(m_concepto)), redondearImporte(*importe) };
    // The expense goes to the end of m_gastos and of List in the same call. CmdEliminar_Click uses
    // one index for both, so they must keep the same length and order.
    m_gastos.push_back(g);
    List->addItem(QString::number(g.idGasto), { g.descripcion, fmt::Format(g.importe, kFormato) });
    Calcular_Totales();
    // The combo shows the concept that is chosen: none until the next choice.
    CmbDes->setCurrentIndex(-1);
    m_concepto = 0;
    TxtImporte->clear();
}

// Removes the selected expense from List and from the same position in m_gastos, then totals
// again.
void FrmLiquidacion::CmdEliminar_Click()
{
    QTreeWidgetItem* item = List->currentItem();
    // Qt can have a current item that is not selected; without this check a line that is not
    // highlighted could be removed.
    if (!item || !item->isSelected())
        return;
    const int i = List->indexOfTopLevelItem(item);
    if (i < 0 || i >= int(m_gastos.size()))
        return;
    // takeTopLevelItem just detaches the item and passes its ownership to the caller, so it is
    // deleted here. The index was taken before, while the item was still in the list.
    delete List->takeTopLevelItem(i);
    m_gastos.erase(m_gastos.begin() + i);
    Calcular_Totales();
}

void FrmLiquidacion::CmdLocalidad_Click()
{
    // Names the table for the editor through the session, so it has to be set before the screen
    // opens.
    session().tablaAgregar = QStringLiteral("gastos");
    ScreenRequest r;
    r.owner = this;
    r.key = clave();
    r.connection = &m_conn;
    screens().open(kAgregar, r);
    // Reads the concepts again to show what the editor changed, keeping the choice if it still
    // exists.
    Cargar_Conceptos();
}

// Puts the number in its normal form, then warns if the check objects. The outcome is not used to
// hold the user in the field, and the save repeats both steps.
void FrmLiquidacion::TxtLiq_LostFocus()
{
    TxtLiq->setText(normalizarNumeroLiquidacion(TxtLiq->numero()));
    try {
        showOutcome(comprobarNumero(m_conn, m_tipo, TxtLiq->numero()),
            ErrorPlace(QStringLiteral("TxtLiq_LostFocus"), m_ventana));
    } catch (const std::exception& e) {
        error(e, QStringLiteral("TxtLiq_LostFocus"));
    }
}

void FrmLiquidacion::CmdGrabar_Click()
{
    const QString procedimiento = QStringLiteral("CmdGrabar_Click");
    const ErrorPlace lugar(procedimiento, m_ventana);
    // Normalized here as well, so that the checks, the field and the saved settlement share one
    // text even if the field was not left first.
    const QString numero = normalizarNumeroLiquidacion(TxtLiq->numero());
    TxtLiq->setText(numero);
    if (!showOutcome(comprobarGrabar(m_grilla->tildados(), numero), lugar))
        return;
    try {
        // A number in use is only a warning.
        showOutcome(comprobarNumero(m_conn, m_tipo, numero), lugar);
    } catch (const std::exception& e) {
        // Unlike a number in use, a lookup that fails ends the save before the question is asked.
        error(e, procedimiento);
        return;
    }
    if (!askYesNo(QString::fromUtf8(kPreguntaGrabar), QString::fromUtf8(kTituloGrabar)))
        return;
    // Filled after the user's yes, from the ticked notes and the expenses as they stand at that
    // moment.
    LiquidacionNueva l;
    l.tipo = m_tipo;
    l.fecha = DT->date();
    l.numero = numero;
    l.remitos = m_grilla->remitosTildados();
    l.gastos = m_gastos;
    const Result<qint64> r = Guardar_Liquidacion(m_conn, l);
    // An error is shown with its number and procedure; other refusals pass through showOutcome
    // below. Both return with the notes, expenses and number still on screen, so the user can try
    // again.
    if (r.isFailed()) {
        const errors::ErrorInfo& i = r.outcome().error();
        errors::showCritical(errors::numero(i) + errors::enProcedimiento(procedimiento, m_ventana),
            errors::titleErrorEnProcedimiento(procedimiento));
        return;
    }
    if (!showOutcome(r.outcome(), lugar))
        return;
    inform(QString::fromUtf8(kMsgGrabada), QString::fromUtf8(kTituloGrabada));
    Bar->setVisible(true);
    // repaint draws the bar at once. The recount runs on this thread, and an ordinary update would
    // wait for the event loop until the recount was over.
    Bar->repaint();
    if (recuento)
        recuento(m_conn);
    Bar->setVisible(false);
    // The reset also serves after a save: it loads the unsettled notes again and asks for the next
    // number.
    cmdcancelar_Click();
}

// Empties the screen for a new settlement, both on Cancelar and after a save. List and m_gastos
// are cleared together to stay in step. The loads come after the clearing, which would otherwise
// wipe the new number, and markClean comes last so that values put in by this method do not count
// as the user's changes.
void FrmLiquidacion::cmdcancelar_Click()
{
    DT->setDate(today());
    TxtLiq->setMascaraComprobante(false);
    TxtLiq->clear();
    TxtLiq->setMascaraComprobante(true);
    m_grilla->vaciar();
    List->clear();
    m_gastos.clear();
    vf::ui::Limpiar(this);
    Cargar_Remitos_SL();
    Cargar_N_Rem();
    vf::ui::markClean(this);
}

} // namespace vf::commercial::ui
