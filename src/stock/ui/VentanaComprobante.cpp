/*
 * Holds the form shared by the stock voucher screens: number, date, description and an editable
 * grid of feed lines. A derived constructor calls construir() to lay it out and cargarVacio() to
 * start it empty; the first showing loads the voucher in m_idModif, if there is one. Edits pass
 * through Report_ValueChanging() and Calcular_Linea() to the footer totals, and saving collects
 * everything with comprobante(), checks it, asks and writes it. m_modo together with m_idModif
 * tells a modification from a new voucher.
 */
#include "stock/ui/VentanaComprobante.h"

#include "stock/NumerosStock.h"

#include "feeds/ListaAlimentos.h"

#include "core/format/VbFormat.h"
#include "core/grid/ValueKey.h"
#include "core/services/ErrorText.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/ui/CampoComprobante.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/LineGrid.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/UnsavedChangesGuard.h"
#include "core/ui/grid/GridView.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vf::stock::ui {

namespace {

// Columns of the line grid. LId is hidden and keeps the id of the feed whose name stands in
// LDescripcion.
enum ItemLinea { LCantidad = 0, LDescripcion = 1, LPrecio = 2, LTotal = 3, LQuitar = 4, LInsertar = 5, LId = 6 };
constexpr int kIconInsert = 5;
constexpr int kIconDelete = 6;

// A cell's number as shown; an empty cell or a text that is none counts as 0.
double numeroCelda(const grid::Record& r, int item)
{
    // A value that is a number is rounded to two decimals, halves away from zero, so 0.125 gives
    // 0.13; anything else is converted from its text.
    const QVariant v = r.value(item);
    return grid::isNumberValue(v) ? fmt::roundHalfAway(v.toDouble(), 2) : fmt::CDbl(r.text(item));
}

// The failure of a save or of "Cancelar": "<description> en Procedimiento P", titled " Error n".
void informarFallo(const errors::ErrorInfo& info, const QString& procedimiento)
{
    // A message of the program's own is shown as it is; other errors get the procedure's name
    // added.
    msgBox(info.ownMessage ? info.description : errors::descripcionEn(info, procedimiento),
        errors::iconOf(info, MsgIcon::Critical), MsgButtons::Ok, errors::titleSpacedError(info.number));
}

void informarFallo(const std::exception& e, const QString& procedimiento)
{
    informarFallo(errors::infoOf(e), procedimiento);
}

} // namespace

// Creates the widgets and connects them, but leaves layout and data to construir() and
// cargarVacio(). Those need tipo() or widgets of the derived screen, and a virtual call made from
// here would not reach the derived class.
VentanaComprobante::VentanaComprobante(
    db::Connection& c, const QString& ventana, const QString& descripcion, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
    , m_ventana(ventana)
{
    setObjectName(ventana);
    Label6 = new QLabel(this);
    Label6->setObjectName(QStringLiteral("Label6"));
    TxtComp = new vf::ui::CampoComprobante(QStringLiteral("TxtComp"), this);
    DT = vf::ui::dateEdit(QStringLiteral("DT"), this);
    FrDesc = new QGroupBox(descripcion, this);
    FrDesc->setObjectName(QStringLiteral("FrDesc"));
    TxtDesc = vf::ui::lineEdit(QStringLiteral("TxtDesc"), FrDesc);
    Report = vf::ui::lineGrid(QStringLiteral("Report"), this);
    Report->model().setAllowEdit(true);
    Report->model().setMultipleSelection(false);
    // Lines stay in the order they were entered, which inserting below a given line relies on.
    Report->setSortOnHeaderClick(false);
    cmdgrabar = vf::ui::dialogButton(QStringLiteral("cmdgrabar"), QStringLiteral("Grabar"), this);
    cmdcancelar = vf::ui::dialogButton(QStringLiteral("cmdcancelar"), QStringLiteral("Cancelar"), this);
    cmdsalir = vf::ui::dialogButton(QStringLiteral("cmdsalir"), QStringLiteral("Salir"), this);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // One shot per start: removing a line starts it, and the totals are worked out 100 ms later.
    Timer1->setSingleShot(true);
    Timer1->setInterval(100);

    connect(Timer1, &QTimer::timeout, this, &VentanaComprobante::Totalizar);
    connect(TxtComp, &vf::ui::CampoComprobante::dejado, this, &VentanaComprobante::TxtComp_LostFocus);
    // Runs before the new value is stored and can cancel it, unlike valueChanged below, which
    // comes after.
    Report->model().onValueChanging = [this](grid::ValueChanging& ev) { Report_ValueChanging(ev); };
    // Only quantity and price affect the amounts, so a change of description does not recalculate
    // the line.
    connect(Report, &grid::GridView::valueChanged, this, [this](grid::Row* row, int item) {
        if (row && row->record() && (item == LCantidad || item == LPrecio))
            Calcular_Linea(*row->record());
    });
    connect(Report, &grid::GridView::buttonClicked, this,
        [this](grid::Row* row, int item, int) { Report_ButtonClick(row ? row->record() : nullptr, item); });
    connect(cmdgrabar, &QPushButton::clicked, this, &VentanaComprobante::CmdGrabar_Click);
    connect(cmdcancelar, &QPushButton::clicked, this, &VentanaComprobante::CmdCancelar_Click);
    connect(cmdsalir, &QPushButton::clicked, this, &QWidget::close);
}

VentanaComprobante::~VentanaComprobante() = default;

// Lays out the form, with the derived screen's own options on top when it passes some. To be
// called once, before the form is shown.
void VentanaComprobante::construir(QWidget* opciones)
{
    auto* top = new QVBoxLayout(this);
    if (opciones)
        top->addWidget(opciones);
    auto* numero = new QHBoxLayout;
    numero->addWidget(Label6);
    numero->addWidget(TxtComp);
    numero->addSpacing(24);
    numero->addWidget(new QLabel(QStringLiteral("Fecha:"), this));
    numero->addWidget(DT);
    numero->addStretch(1);
    top->addLayout(numero);
    auto* desc = new QVBoxLayout(FrDesc);
    desc->addWidget(TxtDesc);
    top->addWidget(FrDesc);
    auto* detalles = new QGroupBox(QStringLiteral("Detalles"), this);
    detalles->setObjectName(QStringLiteral("FrDetalles"));
    auto* dl = new QVBoxLayout(detalles);
    Report->setParent(detalles);
    dl->addWidget(Report);
    top->addWidget(detalles, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(cmdcancelar);
    botones->addWidget(cmdgrabar);
    botones->addWidget(cmdsalir);
    top->addLayout(botones);
    // Wide enough for a number of four and eight digits with its dash, plus 24 pixels of margin.
    TxtComp->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000-00000000")) + 24);
    resize(760, 520);
    vf::ui::tabOrderFromLayout(this);
}

// Puts the form in its starting state, as a new voucher dated today with one blank line.
void VentanaComprobante::cargarVacio()
{
    DT->setDate(today());
    Setear_Report();
    m_modo.clear();
    new vf::ui::UnsavedChangesGuard(this);
    vf::ui::placeWindow(this, Report);
}

// Rebuilds the grid from nothing: columns, feed list, one blank line and totals. It also runs on
// cancelling and after saving a new voucher, so the list of feeds is read again each time.
void VentanaComprobante::Setear_Report()
{
    grid::GridModel& g = Report->model();
    g.removeAllRecords();
    g.removeAllColumns();
    g.addColumn(LCantidad, QStringLiteral("Cantidad"), 40)
        .setEditable(true)
        .setNumberFormat(QStringLiteral("#,##0.00"));
    // This reference is used again after five more columns are added, so it counts on addColumn()
    // leaving earlier columns where they are.
    grid::Column& des = g.addColumn(LDescripcion, QStringLiteral("Descripción"), 100);
    des.setEditable(true).setAcceptsTypedText(true);
    g.addColumn(LPrecio, QStringLiteral("Precio Unitario"), 50)
        .setEditable(true)
        .setNumberFormat(QStringLiteral("#,##0.00"));
    g.addColumn(LTotal, QStringLiteral("Precio Total"), 50).setNumberFormat(QStringLiteral("#,##0.00"));
    g.addColumn(LQuitar, QString(), 10, false).setButtonColumn(true);
    g.addColumn(LInsertar, QString(), 10, false).setButtonColumn(true);
    g.addColumn(LId, QStringLiteral("id"), 10).setVisible(false);
    g.setFooterVisible(true);
    try {
        // Each entry carries a key besides its name, which Report_ValueChanging() takes as the
        // feed's id. If the reading fails, the error is reported and the grid is still finished,
        // without the full list.
        const ComboList alimentos = feeds::Lista_Alimentos(m_conn, feeds::QueAlimentos::Todos);
        for (const ComboEntry& e : alimentos.entries)
            des.addEntry(e.text, e.key);
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Setear_Report"), m_ventana);
    }
    agregarLineaVacia(0);
    g.populate();
    Totalizar();
}

// Inserts a line at pos with every cell set to empty text, then its two buttons. The caller must
// call populate() afterwards.
void VentanaComprobante::agregarLineaVacia(int pos)
{
    grid::Record& r = Report->model().insertRecord(pos);
    for (int i = LCantidad; i <= LId; ++i)
        r.set(i, QString());
    vf::ui::rowButton(r, LQuitar, kIconDelete);
    vf::ui::rowButton(r, LInsertar, kIconInsert);
}

// Shows the caption and the number mask of the current kind and, if asked, proposes a number. A
// purchase takes the mask and returns before the proposal, so its number is left for the user to
// enter.
void VentanaComprobante::mostrarNumero(bool proponer)
{
    const TipoComprobante t = tipo();
    Label6->setText(rotuloNumero(t));
    if (t == TipoComprobante::Compra) {
        TxtComp->setMascaraComprobante(true);
        return;
    }
    TxtComp->setMascaraComprobante(false);
    // Used when a stored voucher is being shown, whose own number must not be replaced.
    if (!proponer)
        return;
    try {
        TxtComp->setText(proponerNumero(m_conn, t));
    } catch (const std::exception& e) {
        errors::reportModule(e, QStringLiteral("Buscar_Numeros_Stock"), QStringLiteral("Module1"));
    }
}

// Normalizes the number first, so that the check compares the form that will be saved. A number
// found in use only brings a warning here; the text stays.
void VentanaComprobante::TxtComp_LostFocus()
{
    TxtComp->setText(normalizarNumero(tipo(), TxtComp->numero()));
    try {
        // When modifying, the voucher's own id goes along so that it is not taken for a duplicate
        // of itself.
        const qint64 propio = m_modo == QLatin1String("modificar") ? m_idModif : 0;
        if (const auto e = Comprobar_Numeros_Stock(m_conn, TxtComp->numero(), tipo(), propio))
            msgBox(e->texto, MsgIcon::Exclamation, MsgButtons::Ok, e->titulo);
    } catch (const std::exception& e) {
        errors::reportModule(e, QStringLiteral("Comprobar_Numeros_Stock"), QStringLiteral("Module1"));
    }
}

// Ties a chosen or typed description to a feed before the grid accepts it. If no feed is found or
// the search fails, the change is cancelled and the line keeps its former name and id.
void VentanaComprobante::Report_ValueChanging(grid::ValueChanging& ev)
{
    grid::Record* rec = ev.row ? ev.row->record() : nullptr;
    if (!rec || ev.item != LDescripcion)
        return;
    std::optional<qint64> id;
    try {
        // The entry picked carries its feed (two feeds may share a name); it may be gone since.
        const QString nombre = ev.newValue.toString();
        // With an entry from the list, its id is checked together with the name; typed text has no
        // id and is looked up by name alone.
        if (ev.entryValue.isValid())
            id = feeds::Existe_Alimento(m_conn, ev.entryValue.toLongLong(), nombre)
                ? std::optional<qint64>(ev.entryValue.toLongLong())
                : std::nullopt;
        else
            id = feeds::Id_Alimento(m_conn, nombre);
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Report_ValueChanging"), m_ventana);
        ev.cancel = true;
        return;
    }
    if (!id) {
        msgBox(QStringLiteral("El alimento seleccionado acaba de ser eliminado"), MsgIcon::Exclamation);
        ev.cancel = true;
        return;
    }
    // Written only once the feed is confirmed, so the hidden id follows the visible name.
    rec->set(LId, *id);
}

void VentanaComprobante::Calcular_Linea(grid::Record& r)
{
    const double cantidad = numeroCelda(r, LCantidad);
    const double precio = numeroCelda(r, LPrecio);
    r.set(LCantidad, cantidad);
    r.set(LPrecio, precio);
    r.set(LTotal, fmt::roundHalfAway(cantidad * precio, 2));
    Report->model().redraw();
    Totalizar();
}

// Handles the two button columns: one removes its line, the other adds a blank line under it.
void VentanaComprobante::Report_ButtonClick(grid::Record* r, int item)
{
    if (!r)
        return;
    grid::GridModel& g = Report->model();
    if (item == LQuitar) {
        g.removeRecord(r);
        // A grid without lines could take none again.
        if (g.recordCount() == 0)
            agregarLineaVacia(0);
        g.populate();
        // The totals wait for the timer instead of being worked out inside the button's handler.
        Timer1->start();
    } else if (item == LInsertar) {
        // Directly below the pressed line: from index 1 the new line goes in at position 2.
        agregarLineaVacia(r->index() + 1);
        g.populate();
    }
}

// Hands over the lines as the texts the cells show, blank lines included. The order of the values
// must match the fields of LineaComprobante.
std::vector<LineaComprobante> VentanaComprobante::lineas() const
{
    std::vector<LineaComprobante> out;
    for (const auto& r : Report->model().records())
        out.push_back({ r->text(LCantidad), r->text(LDescripcion), r->text(LPrecio), r->text(LTotal), r->text(LId) });
    return out;
}

void VentanaComprobante::Totalizar()
{
    // Without a result the footer keeps its previous totals.
    const std::optional<TotalesComprobante> t = stock::Totalizar(lineas());
    if (!t)
        return;
    grid::GridModel& g = Report->model();
    g.setFooterText(LCantidad, t->textoKg());
    g.setFooterText(LPrecio, t->textoPrecioUnitario());
    g.setFooterText(LTotal, t->textoTotal());
}

// Collects the form into the record that the checks and the saving use. The totals are taken from
// the footer texts, so Totalizar() has to run first for them to match the lines.
Comprobante VentanaComprobante::comprobante() const
{
    Comprobante v;
    v.tipo = tipo();
    v.numero = TxtComp->numero();
    v.descripcion = TxtDesc->text();
    v.fecha = DT->date();
    v.lineas = lineas();
    const grid::GridModel& g = Report->model();
    v.totalKg = g.column(LCantidad)->footerText();
    v.totalPrecio = g.column(LTotal)->footerText();
    // 0 stands for a new voucher; CmdGrabar_Click() chooses its question and its ending by this.
    v.idModificar = m_modo == QLatin1String("modificar") ? m_idModif : 0;
    v.ajusteArchivado = ajusteArchivado();
    v.limites = session().limites;
    return v;
}

// Saves in fixed steps: totals, checks, one question, writing. Leaving at any point before the
// writing keeps the form as the user filled it in. The checks, the question and the writing share
// one copy of the voucher, taken at the start.
void VentanaComprobante::CmdGrabar_Click()
{
    // Brings the footer up to date before comprobante() copies it, since a removed line may still
    // be waiting for the timer.
    Totalizar();
    const Comprobante v = comprobante();
    const ErrorPlace donde(QStringLiteral("CmdGrabar_Click"), m_ventana, ErrorWording::Descripcion);
    try {
        const Verificacion ver = Verificar_Comprobante(m_conn, v);
        if (!showOutcome(ver.outcome, donde)) {
            // After a refusal the focus goes to the field at fault, when the check names one.
            if (ver.campo == CampoComprobante::Numero)
                TxtComp->setFocus();
            else if (ver.campo == CampoComprobante::Descripcion)
                TxtDesc->setFocus();
            else if (ver.campo == CampoComprobante::Lineas)
                Report->setFocus();
            return;
        }
        // An exit above a feed's stock is asked for on its own, in place of the usual question.
        const std::vector<StockInsuficiente> faltantes = Stock_Insuficiente(m_conn, v);
        if (!faltantes.empty()) {
            if (!askYesNo(preguntaStockInsuficiente(faltantes), QStringLiteral("Grabar"), MsgIcon::Exclamation))
                return;
        } else if (v.idModificar != 0) {
            if (!askYesNo(QStringLiteral("¿Desea modificar los datos?"), QStringLiteral("Grabar")))
                return;
        } else if (!v.ajusteArchivado && !confirmarAlta(v)) {
            return;
        }
    } catch (const std::exception& e) {
        informarFallo(e, QStringLiteral("CmdGrabar_Click"));
        return;
    }
    const Result<qint64> r = Grabar_Comprobante(m_conn, v, StockOptions::current());
    // An error is told with the same wording as those caught above; other outcomes that stop the
    // saving go through showOutcome().
    if (r.isFailed()) {
        informarFallo(r.outcome().error(), QStringLiteral("CmdGrabar_Click"));
        return;
    }
    if (!showOutcome(r.outcome(), donde))
        return;
    // A modification or an archive record closes the dialog. After an ordinary new voucher it
    // stays open and is emptied for the next one.
    if (v.idModificar != 0 || v.ajusteArchivado) {
        accept();
        return;
    }
    msgBox(QStringLiteral("Comprobante Registrado Correctamente"), MsgIcon::Information, MsgButtons::Ok,
        QStringLiteral("Comprobante Guardado"));
    CmdCancelar_Click();
}

// Empties the form and proposes a number again. After a save this runs once the voucher is stored,
// so the proposal is made with it already in place.
void VentanaComprobante::CmdCancelar_Click()
{
    try {
        DT->setDate(today());
        Setear_Report();
        mostrarNumero(true);
        TxtDesc->clear();
    } catch (const std::exception& e) {
        informarFallo(e, QStringLiteral("CmdCancelar_Click"));
    }
    // Comes after the fields are reset, so that the reset itself does not count as an unsaved
    // change.
    vf::ui::markClean(this);
}

// Loads the voucher m_idModif into the form. If it is not found, the form stays empty as
// cargarVacio() left it.
void VentanaComprobante::Modificar()
{
    try {
        const std::optional<ComprobanteGuardado> g = Leer_Comprobante(m_conn, m_idModif);
        if (!g)
            return;
        // The kind goes first, because it decides the caption and mask under which the number is
        // then written.
        mostrarTipo(g->tipo);
        TxtComp->setText(g->numero);
        TxtDesc->setText(g->descripcion);
        DT->setDate(g->fecha);
        grid::GridModel& m = Report->model();
        m.removeAllRecords();
        for (const LineaGuardada& l : g->lineas) {
            grid::Record& r = m.addRecord();
            r.set(LCantidad, l.cantidad);
            r.set(LDescripcion, l.nombre);
            r.set(LPrecio, l.precioUnitario);
            r.set(LTotal, l.total);
            r.set(LQuitar, QString());
            r.set(LInsertar, QString());
            r.set(LId, l.idAlimento);
            vf::ui::rowButton(r, LQuitar, kIconDelete);
            vf::ui::rowButton(r, LInsertar, kIconInsert);
        }
        // The buttons that add lines sit on the lines themselves, so the grid must keep at least
        // one.
        if (m.recordCount() == 0)
            agregarLineaVacia(0);
        m.populate();
        Totalizar();
        // Set after everything is loaded; from here comprobante() passes the id on and the number
        // check leaves this voucher out.
        m_modo = QStringLiteral("modificar");
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Modificar"), m_ventana);
    }
}

// Loads on the first showing rather than in the constructor, because the opener sets the id to
// modify in between. m_mostrado keeps a later showing from reading the voucher again over the
// user's changes.
void VentanaComprobante::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (m_mostrado)
        return;
    m_mostrado = true;
    if (m_idModif != 0)
        Modificar();
    // The kind the opener chose, or the voucher loaded, is where the entry starts.
    vf::ui::markClean(this);
}

// QDialog ends here on both accept and reject, so the id is forgotten however the dialog closes.
void VentanaComprobante::done(int r)
{
    m_idModif = 0;
    QDialog::done(r);
}

} // namespace vf::stock::ui
