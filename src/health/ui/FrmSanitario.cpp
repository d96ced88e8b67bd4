/*
 * Runs the sanitary treatments screen, with an entry area above and a history of stored treatments
 * below. Choosing a pen loads its batches; ticking them, correcting their heads and choosing a
 * product feed Recalcular, and CmdAdd_Click turns the entry into a line kept in m_lineas and shown
 * in RP. Saving writes the lines together, clears the entry and reloads the history. The history
 * is filled by Cargar_Tratamientos, and its group totals are added later by the timer T1. The
 * switch between browsing and entering goes through estado.
 */
#include "health/ui/FrmSanitario.h"

#include "health/GrillaHistorial.h"
#include "health/Historial.h"

#include "cattle/IngresoCompra.h"

#include "core/db/Connection.h"
#include "core/export/SpreadsheetExport.h"
#include "core/format/VbFormat.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridModel.h"
#include "core/services/ErrorText.h"
#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/ScreenRegistry.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/ListPrintOptions.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/QuietStep.h"
#include "core/ui/ReportPanel.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/UnsavedChangesGuard.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/grid/GridView.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace vf::health::ui {

using vf::ui::dialogButton;
using vf::ui::lineEdit;

namespace {

const QString kWindow = QStringLiteral("FrmSanitario");

// Items of the batches grid.
namespace lote {
enum : int { Tropa = 0, Categoria, Raza, Cabezas, Corral, Tilde, Hotelero };
}
// Items of the lines grid: a line record, and a batch record beneath it.
namespace linea {
enum : int { Id = 0, Descripcion, Dosis, CostoDosis, Cantidad, Costo };
}

// Digits, the separators, the blank, Backspace and Enter; anything else is dropped without a
// word. "." is the decimal comma where that is the user's separator.
// After a reload: the entry with the key shown before, else the one with its text, else the first.
void volverA(QComboBox* box, const QVariant& key, const QString& texto)
{
    // An invalid or empty key skips the search by key, and the text alone decides.
    int i = key.isValid() && !key.toString().isEmpty() ? box->findData(key) : -1;
    if (i < 0)
        i = box->findText(texto);
    // A text not found gives -1, which becomes the first entry.
    box->setCurrentIndex(std::max(0, i));
}

} // namespace

FrmSanitario::FrmSanitario(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kWindow);
    setWindowTitle(QStringLiteral("Tratamientos Sanitarios"));
    // Everything below works on widgets that this call creates.
    buildUi();
    DT->setDate(today());
    {
        // buildUi has already connected both dates to Cargar_Tratamientos. Without the blockers
        // the history would be queried as each date is set, ahead of the one load below.
        const QSignalBlocker a(DTdesde), b(DThasta);
        DTdesde->setDate(fmt::DateAdd(QStringLiteral("m"), -1, today()));
        DThasta->setDate(today());
    }
    Cargar_Corrales();
    Cargar_Productos();
    Cargar_Tratamientos();
    estado(false);
    // The history below is browsed, and its deletions are stored at once.
    (new vf::ui::UnsavedChangesGuard(this))->ignore({ wndReportControl, FRb });
    // The width is the screen's less 40, kept between 1000 and 1300: 1920 gives 1300, 1280 gives
    // 1240 and 1024 gives 1000. The height is the screen's less 80, but at least 600.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        resize(std::min(1300, std::max(1000, s->availableGeometry().width() - 40)),
            std::max(600, s->availableGeometry().height() - 80));
    vf::ui::placeWindow(this, wndReportControl);
}

FrmSanitario::~FrmSanitario() = default;

// Creates the widgets from top to bottom, then the grid columns, then the connections. The order
// matters at the end: the handlers need their widgets, and the tab order is taken from the layouts
// once they are filled.
void FrmSanitario::buildUi()
{
    auto* main = new QVBoxLayout(this);
    auto* entrada = new QHBoxLayout;
    main->addLayout(entrada, 1);

    Fr1 = new QFrame(this);
    Fr1->setObjectName(QStringLiteral("Fr1"));
    auto* f1 = new QGridLayout(Fr1);
    f1->setContentsMargins(0, 0, 0, 0);
    DT = vf::ui::dateEdit(QStringLiteral("DT"), Fr1);
    CmbCorral = new QComboBox(Fr1);
    CmbCorral->setObjectName(QStringLiteral("CmbCorral"));
    CmdHac = vf::ui::iconButton(QStringLiteral("CmdHac"), QStringLiteral("go-home"), QStringLiteral("Corrales"), Fr1);
    f1->addWidget(new QLabel(QStringLiteral("Fecha:"), Fr1), 0, 0);
    f1->addWidget(DT, 0, 1);
    f1->addWidget(new QLabel(QStringLiteral("Corral:"), Fr1), 0, 2);
    f1->addWidget(CmbCorral, 0, 3);
    f1->addWidget(CmdHac, 0, 4);
    f1->setColumnStretch(3, 1);
    Report = new grid::GridView(Fr1);
    Report->setObjectName(QStringLiteral("Report"));
    Report->setGroupBoxVisible(false);
    f1->addWidget(Report, 1, 0, 1, 5);
    entrada->addWidget(Fr1, 3);

    FrNewTrat = new QGroupBox(QStringLiteral("Producto Utilizado"), this);
    FrNewTrat->setObjectName(QStringLiteral("FrNewTrat"));
    auto* fp = new QGridLayout(FrNewTrat);
    CmbDes = new QComboBox(FrNewTrat);
    CmbDes->setObjectName(QStringLiteral("CmbDes"));
    CmdProd = vf::ui::iconButton(
        QStringLiteral("CmdProd"), QStringLiteral("applications-accessories"), QStringLiteral("Productos"), FrNewTrat);
    TxtDosxAni = lineEdit(QStringLiteral("TxtDosxAni"), FrNewTrat);
    TxtCostDos = lineEdit(QStringLiteral("TxtCostDos"), FrNewTrat);
    TxtCant = lineEdit(QStringLiteral("TxtCant"), FrNewTrat);
    TxtCostTot = lineEdit(QStringLiteral("TxtCostTot"), FrNewTrat);
    // The animals and the cost follow the ticked batches: shown, not typed.
    for (QLineEdit* e : { TxtCant, TxtCostTot })
        e->setReadOnly(true);
    for (QLineEdit* e : { TxtDosxAni, TxtCostDos, TxtCant, TxtCostTot })
        e->setAlignment(Qt::AlignRight);
    int fila = 0;
    // Adds one labelled row and moves fila on. A field without an extra button spans the button's
    // column too, so the right edges line up.
    auto agregar = [&](const QString& etiqueta, QWidget* w, QWidget* extra = nullptr) {
        fp->addWidget(new QLabel(etiqueta, FrNewTrat), fila, 0);
        fp->addWidget(w, fila, 1, 1, extra ? 1 : 2);
        if (extra)
            fp->addWidget(extra, fila, 2);
        ++fila;
    };
    agregar(QStringLiteral("Descripción:"), CmbDes, CmdProd);
    agregar(QStringLiteral("Dosis x Animal:"), TxtDosxAni);
    agregar(QStringLiteral("Costo por dosis:"), TxtCostDos);
    agregar(QStringLiteral("Cantidad:"), TxtCant);
    agregar(QStringLiteral("Costo total del tratamiento:"), TxtCostTot);
    auto* botonesProducto = new QHBoxLayout;
    CmdAdd = dialogButton(QStringLiteral("CmdAdd"), QStringLiteral("Ingresar"), FrNewTrat);
    CmdEliminar = dialogButton(QStringLiteral("CmdEliminar"), QStringLiteral("Eliminar"), FrNewTrat);
    botonesProducto->addStretch();
    botonesProducto->addWidget(CmdAdd);
    botonesProducto->addWidget(CmdEliminar);
    // The five fields take rows 0 to 4, so the buttons land in row 5. The stretch then goes to the
    // empty row 6, which keeps the fields at the top of the box.
    fp->addLayout(botonesProducto, fila++, 0, 1, 3);
    fp->setRowStretch(fila, 1);
    fp->setColumnStretch(1, 1);
    entrada->addWidget(FrNewTrat, 2);

    Fr2 = new QFrame(this);
    Fr2->setObjectName(QStringLiteral("Fr2"));
    auto* f2 = new QGridLayout(Fr2);
    f2->setContentsMargins(0, 0, 0, 0);
    RP = new grid::GridView(Fr2);
    RP->setObjectName(QStringLiteral("RP"));
    RP->setGroupBoxVisible(false);
    TxtTot = lineEdit(QStringLiteral("TxtTot"), Fr2);
    TxtTot->setReadOnly(true);
    TxtTot->setAlignment(Qt::AlignRight);
    f2->addWidget(RP, 0, 0, 1, 3);
    f2->addWidget(new QLabel(QStringLiteral("Costo total:"), Fr2), 1, 1, Qt::AlignRight);
    f2->addWidget(TxtTot, 1, 2);
    f2->setColumnStretch(0, 1);
    main->addWidget(Fr2, 1);

    auto* botonesEntrada = new QHBoxLayout;
    cmdagregar = dialogButton(QStringLiteral("cmdagregar"), QStringLiteral("Agregar"), this);
    CmdGrabar = dialogButton(QStringLiteral("CmdGrabar"), QStringLiteral("Grabar"), this);
    cmdcancelar = dialogButton(QStringLiteral("cmdcancelar"), QStringLiteral("Cancelar"), this);
    botonesEntrada->addStretch();
    for (QPushButton* b : { cmdagregar, CmdGrabar, cmdcancelar })
        botonesEntrada->addWidget(b);
    main->addLayout(botonesEntrada);

    auto* historial = new QFrame(this);
    historial->setObjectName(QStringLiteral("FrHistorial"));
    historial->setFrameShape(QFrame::StyledPanel);
    auto* fh = new QVBoxLayout(historial);
    wndReportControl = new grid::GridView(historial);
    wndReportControl->setObjectName(QStringLiteral("wndReportControl"));
    // Grouped by a column dragged up here, the history gets its group totals.
    wndReportControl->setGroupBoxVisible(true);
    fh->addWidget(wndReportControl);
    main->addWidget(historial, 2);

    const vf::ui::DateRange periodo
        = vf::ui::dateRangeBox(QStringLiteral("FRb"), QStringLiteral("Periodo"), this, vf::ui::RangeShape::InRow);
    FRb = periodo.box;
    DTdesde = periodo.desde;
    DThasta = periodo.hasta;
    // A date typed in is taken when it is complete, not at each key.
    DTdesde->setKeyboardTracking(false);
    DThasta->setKeyboardTracking(false);
    CmdVer = vf::ui::loadButton(FRb);
    periodo.row->addWidget(CmdVer);
    cmdborrar = dialogButton(QStringLiteral("cmdborrar"), QStringLiteral("Eliminar"), this);
    const vf::ui::ReportButtons pie = vf::ui::reportButtons(
        this, &FrmSanitario::CmdExportar_Click, &FrmSanitario::CmdImprimir_Click, vf::ui::ExitBy::Close);
    // The period at the left of the row, "Eliminar" before "EXPORTAR".
    pie.row->insertWidget(0, FRb);
    pie.row->insertWidget(2, cmdborrar);
    main->addLayout(pie.row);

    FrEspere = new vf::ui::WaitingPanel(this);
    FrEspere->setObjectName(QStringLiteral("FrEspere"));
    FrEspere->hide();
    T1 = new QTimer(this);
    T1->setObjectName(QStringLiteral("T1"));
    // Starting a running timer begins its 300 ms again, so several grouping changes in quick
    // succession lead to a single totalling.
    T1->setSingleShot(true);
    T1->setInterval(300);

    // The batches grid.
    grid::GridModel& lotes = Report->model();
    lotes.addColumn(lote::Tropa, QStringLiteral("N° Tropa"), 100);
    lotes.addColumn(lote::Categoria, QStringLiteral("Categoria"), 100);
    lotes.addColumn(lote::Raza, QStringLiteral("Raza"), 100);
    lotes.addColumn(lote::Cabezas, QStringLiteral("Cabezas"), 70)
        .setEditable(true)
        .setNumberFormat(QStringLiteral("#,##0"), fmt::NumberKind::Whole);
    // The caption reads "id_det", but the cells hold the pen's id, from LoteCorral::idHac.
    lotes.addColumn(lote::Corral, QStringLiteral("id_det"), 0, false);
    lotes.addColumn(lote::Tilde, QString(), 25, false).setEditable(true);
    lotes.addColumn(lote::Hotelero, QStringLiteral("Hotelero"), 100);
    lotes.setAllowEdit(true);
    // This handler can still alter or cancel an edit. The recalculation hangs on the two callbacks
    // below it, which come once a value or a tick has changed.
    lotes.onValueChanging = [this](grid::ValueChanging& ev) { report_ValueChanging(ev); };
    lotes.onValueChanged = [this](const grid::ValueChanged&) { Recalcular(); };
    lotes.onItemChecked = [this](const grid::ItemChecked&) { Recalcular(); };

    // The lines grid: a line record with its batches beneath.
    grid::GridModel& lineas = RP->model();
    lineas.addColumn(linea::Id, QStringLiteral("ID"), 0, false);
    lineas.addColumn(linea::Descripcion, QStringLiteral("Descripción"), 80);
    lineas.addColumn(linea::Dosis, QStringLiteral("Dosis/Animal"), 80);
    lineas.addColumn(linea::CostoDosis, QStringLiteral("Costo/Dosis"), 40).setAlignment(Qt::AlignRight);
    lineas.addColumn(linea::Cantidad, QStringLiteral("Cantidad"), 40).setAlignment(Qt::AlignRight);
    lineas.addColumn(linea::Costo, QStringLiteral("Costo Total"), 40).setAlignment(Qt::AlignRight);
    lineas.setTreeColumn(linea::Descripcion);
    // With a single selection, CmdEliminar_Click can take the first selected row as the only one.
    lineas.setMultipleSelection(false);

    wndReportControl->model().onColumnOrderChanged = [this](grid::Column* c, int reason) {
        // Moving a column without grouping by it leaves the groups as they are, so their totals
        // need no new calculation.
        if (reason == grid::ColumnAddedToGroup || reason == grid::ColumnRemovedFromGroup)
            wndReportControl_ColumnOrderChanged(c);
    };

    // A cost per dose is an amount ("1.500" is 1500); in a dose the keypad's point is the comma.
    vf::ui::installNumberEntry(TxtDosxAni, fmt::NumberKind::Decimal);
    vf::ui::installKeyFilter(TxtDosxAni, [](int k) { return k == '.' ? int(',') : k; });
    vf::ui::installNumberEntry(TxtCostDos, fmt::NumberKind::Amount);
    // editingFinished is not emitted when code sets the text, which is why cmbdes_Click calls
    // Recalcular itself.
    connect(TxtDosxAni, &QLineEdit::editingFinished, this, &FrmSanitario::Recalcular);
    connect(TxtCostDos, &QLineEdit::editingFinished, this, &FrmSanitario::Recalcular);
    // activated is emitted only for a choice made by the user. Setting the index from code, as the
    // loads and the cancel do, neither changes m_corralActual nor loads batches.
    connect(CmbCorral, qOverload<int>(&QComboBox::activated), this, &FrmSanitario::CmbCorral_Click);
    connect(CmbDes, qOverload<int>(&QComboBox::activated), this, &FrmSanitario::cmbdes_Click);
    connect(CmdAdd, &QPushButton::clicked, this, &FrmSanitario::CmdAdd_Click);
    connect(CmdEliminar, &QPushButton::clicked, this, &FrmSanitario::CmdEliminar_Click);
    connect(cmdagregar, &QPushButton::clicked, this, &FrmSanitario::cmdagregar_Click);
    connect(cmdcancelar, &QPushButton::clicked, this, &FrmSanitario::cmdcancelar_Click);
    connect(CmdGrabar, &QPushButton::clicked, this, &FrmSanitario::CmdGrabar_Click);
    connect(CmdHac, &QPushButton::clicked, this, &FrmSanitario::CmdHac_Click);
    connect(CmdProd, &QPushButton::clicked, this, &FrmSanitario::CmdProd_Click);
    connect(DTdesde, &QDateEdit::dateChanged, this, &FrmSanitario::Cargar_Tratamientos);
    connect(DThasta, &QDateEdit::dateChanged, this, &FrmSanitario::Cargar_Tratamientos);
    connect(CmdVer, &QPushButton::clicked, this, [this] {
        Cargar_Tratamientos();
        m_columnaAgrupada = 100;
    });
    connect(cmdborrar, &QPushButton::clicked, this, &FrmSanitario::cmdborrar_Click);
    connect(T1, &QTimer::timeout, this, &FrmSanitario::T1_Timer);

    // Editors this profile may not open, or that are not built, cannot be chosen.
    CmdHac->setEnabled(screens().canOpen(QStringLiteral("FrmRodeos"), QStringLiteral("hac")));
    CmdProd->setEnabled(screens().canOpen(QStringLiteral("FrmProductos"), QStringLiteral("trata")));
    vf::ui::tabOrderFromLayout(this);
}

// ---- the entry

void FrmSanitario::Cargar_Corrales()
{
    // Clearing loses the selection, so a caller that wants the same pen back has to note it first
    // and restore it with volverA.
    CmbCorral->clear();
    try {
        // Each entry carries its pen's id: two pens may have one name.
        for (const cattle::CorralEntrada& r : cattle::Lista_Corrales(m_conn))
            CmbCorral->addItem(r.descripcion, r.id);
    } catch (const std::exception& e) {
        errors::reportNumero(e, errors::titleWindowError(windowTitle()));
    }
    CmbCorral->setCurrentIndex(0);
}

// Fills the product box and keeps the products in m_productos, where cmbdes_Click later finds the
// dose and price of the chosen one.
void FrmSanitario::Cargar_Productos()
{
    CmbDes->clear();
    m_productos.clear();
    try {
        // The qualification is needed: inside the class the plain name means this member function,
        // which hides the one in the health namespace.
        m_productos = health::Cargar_Productos(m_conn);
    } catch (const std::exception& e) {
        errors::reportNumero(e, errors::titleWindowError(windowTitle()));
    }
    // Added even after a failed load, so entry 0 is a heading and never a product. CmdAdd_Click
    // relies on this.
    CmbDes->addItem(
        m_productos.empty() ? QStringLiteral("No Existen Productos") : QStringLiteral("Productos Cargados"), qint64(0));
    for (const Producto& p : m_productos)
        CmbDes->addItem(p.descripcion, p.id);
    CmbDes->setCurrentIndex(0);
}

void FrmSanitario::CmbCorral_Click(int index)
{
    // The entry's own pen: two pens may have one name.
    m_corralActual = CmbCorral->itemData(index).toString();
    Cargar_detalle_corral();
}

// Replaces the grid's records and m_lotes together, since each record points into that vector.
// With no pen chosen both end up empty.
void FrmSanitario::Cargar_detalle_corral()
{
    grid::GridModel& m = Report->model();
    m.removeAllRecords();
    m_lotes.clear();
    try {
        if (!m_corralActual.isEmpty()) {
            m_lotes = health::Cargar_detalle_corral(m_conn, m_corralActual);
            for (const LoteCorral& l : m_lotes) {
                grid::Record& r = m.addRecord();
                // The tag is the batch's position in m_lotes, 0 for the first. It ties the record
                // to its batch whatever the record's place in the grid, and stays valid because
                // m_lotes is complete before this loop.
                r.tag = qint64(&l - m_lotes.data());
                r.set(lote::Tropa, l.tropa);
                r.set(lote::Categoria, l.categoria);
                r.set(lote::Raza, l.raza);
                // The user may correct this cell, while the heads in m_lotes keep the listed
                // number and serve as the upper limit.
                r.set(lote::Cabezas, l.cabezas);
                r.set(lote::Corral, l.idHac);
                r.set(lote::Tilde, QString()).setCheckbox(true);
                r.set(lote::Hotelero, l.hotelero);
            }
        }
    } catch (const std::exception& e) {
        errors::reportNumero(e, errors::titleWindowError(windowTitle()));
    }
    m.populate();
    // The former ticks went with their records, so the count and the cost must be worked out
    // again.
    Recalcular();
}

void FrmSanitario::cmbdes_Click(int index)
{
    const qint64 id = CmbDes->itemData(index).toLongLong();
    for (const Producto& p : m_productos) {
        // A key that matches no loaded product, such as the heading's 0, leaves the dose and the
        // cost fields as they were.
        if (p.id != id)
            continue;
        TxtDosxAni->setText(p.dosis);
        // A product without a price leaves the field blank, and Ingresar then refuses the line
        // until a cost is typed.
        TxtCostDos->setText(p.preDos ? fmt::Format(*p.preDos, QStringLiteral("#,##0.00")) : QString());
        break;
    }
    Recalcular();
}

// Refreshes the count and the cost from the ticked records, using their corrected heads. With 30
// and 20 ticked and 15 not, there are 50 animals; a dose of 2 at 100 per dose then costs 10000.
void FrmSanitario::Recalcular()
{
    qint64 animales = 0;
    for (const auto& r : Report->model().records())
        if (const grid::Cell* c = r->cellAt(lote::Tilde); c && c->isChecked())
            animales += r->value(lote::Cabezas).toLongLong();
    const CostoLinea costo = health::Recalcular(animales, TxtDosxAni->text(), TxtCostDos->text());
    TxtCant->setText(costo.cantidad);
    TxtCostTot->setText(costo.costoTotal);
}

// Finds the batch behind a record through its tag, or gives null when the tag is no position in
// m_lotes, so callers must test the result. Inside the class, lote(...) is this function while
// lote:: still names the namespace, because a name before :: is never looked up as a function. The
// pointer lasts until m_lotes is next reloaded.
const LoteCorral* FrmSanitario::lote(const grid::Record& r) const
{
    bool ok = false;
    const qint64 i = r.tag.toLongLong(&ok);
    return ok && i >= 0 && i < qint64(m_lotes.size()) ? &m_lotes[std::size_t(i)] : nullptr;
}

// Decides what a typed head count becomes: a whole number from 1 up to the batch's heads is taken,
// an emptied cell is taken as empty, and the rest is cancelled with a message. Edits to other
// columns are cancelled without one.
void FrmSanitario::report_ValueChanging(grid::ValueChanging& ev)
{
    if (ev.item != lote::Cabezas) {
        ev.cancel = true;
        Recalcular();
        return;
    }
    // The column reads whole numbers: a fraction or a text that is none comes cancelled.
    if (ev.number && *ev.number >= 1) {
        // A record with no known batch has no limit, and its number is taken as typed.
        if (const LoteCorral* l = lote(*ev.row->record())) {
            // Compared with the listed heads, not with the cell's present value: a batch of 30
            // corrected to 10 can go back to 30, but 31 is refused.
            const Outcome o = comprobarCabezasTratadas(l->tropa, qint64(*ev.number), l->cabezas);
            if (!o) {
                ev.cancel = true;
                msgBox(o.text(), o.icon());
                return;
            }
        }
        // Stored as an integer, since Recalcular and CmdAdd_Click read the cell with toLongLong.
        ev.newValue = qint64(*ev.number);
        return;
    }
    // The test for a missing number keeps a typed 0 out of this branch, so 0 is refused below
    // while a blank is not.
    if (!ev.number && ev.newValue.toString().trimmed().isEmpty()) {
        // An emptied cell is taken as it is: the batch counts no head.
        ev.cancel = false;
        ev.newValue = QVariant();
        return;
    }
    ev.cancel = true;
    msgBox(QStringLiteral("solo se permiten numeros"), MsgIcon::Exclamation);
}

// Gathers the entry and the ticked batches, has Ingresar check and price them, and appends the
// resulting line to m_lineas and to the lines grid. The two must grow together, because deleting a
// line relies on equal positions.
void FrmSanitario::CmdAdd_Click()
{
    EntradaLinea e;
    // Index 0 is the heading, and -1 is what this method leaves after adding a line; both mean
    // that no product is chosen.
    e.idProducto = CmbDes->currentIndex() > 0 ? CmbDes->currentData().toLongLong() : 0;
    e.producto = CmbDes->currentText();
    e.dosis = TxtDosxAni->text();
    e.costoDosis = TxtCostDos->text();
    e.corral = m_corralActual;
    for (const auto& r : Report->model().records()) {
        const grid::Cell* c = r->cellAt(lote::Tilde);
        if (c && c->isChecked()) {
            const LoteCorral* l = lote(*r);
            // The heads are those of the cell, possibly corrected, while the last value is the
            // number listed for the batch, against which Ingresar checks them.
            e.lotes.push_back({ r->text(lote::Tropa), r->text(lote::Categoria), r->text(lote::Raza),
                r->value(lote::Cabezas).toLongLong(), l ? std::optional<qint64>(l->cabezas) : std::nullopt });
        }
    }
    Result<LineaTratamiento> linea = Ingresar(e);
    // A refusal leaves the fields and ticks untouched, so the user can correct the entry and try
    // again.
    if (!showOutcome(linea.outcome(), ErrorPlace(QStringLiteral("CmdAdd_Click"), kWindow)))
        return;
    m_lineas.push_back(linea.value());
    Cargar_RP(m_lineas.back());
    mostrarTotal();
    // The ticks stay, so the next product can go to the same batches.
    CmbDes->setCurrentIndex(-1);
    TxtDosxAni->clear();
    TxtCostDos->clear();
    // Cleared directly, since calling Recalcular with blank fields would show a cost of zero: a
    // blank reads as 0. TxtCant stays, matching the ticks that stay.
    TxtCostTot->clear();
}

void FrmSanitario::Cargar_RP(const LineaTratamiento& l)
{
    grid::GridModel& m = RP->model();
    grid::Record& r = m.addRecord();
    r.set(linea::Id, l.idProducto);
    r.set(linea::Descripcion, l.descripcion);
    r.set(linea::Dosis, l.dosis);
    // The number is the cell's value and the typed text is what it shows, so the user sees the
    // cost as it was entered.
    r.set(linea::CostoDosis, l.costoDosis, l.costoDosisTexto);
    r.set(linea::Cantidad, l.cantidad, fmt::Format(double(l.cantidad), QStringLiteral("#,##0")));
    r.set(linea::Costo, l.costoTotal, fmt::Format(l.costoTotal, QStringLiteral("#,##0.00")));
    for (const LoteTratado& t : l.lotes) {
        // A batch reuses the line's columns for other data: its tropa stands under the
        // description, its category under the dose and its breed under the cost per dose. The ID
        // column holds the pen here, not a product.
        grid::Record& h = r.addChild();
        h.set(linea::Id, l.corral);
        h.set(linea::Descripcion, t.tropa);
        h.set(linea::Dosis, t.categoria);
        h.set(linea::CostoDosis, t.raza);
        h.set(linea::Cantidad, t.cabezas, fmt::Format(double(t.cabezas), QStringLiteral("#,##0")));
        // Cost is worked out for the line as a whole, so a batch shows none.
        h.set(linea::Costo, QString());
    }
    r.setExpanded(true);
    m.populate();
}

void FrmSanitario::CmdEliminar_Click()
{
    const std::vector<grid::Row*> elegidas = RP->model().selectedRows();
    if (elegidas.empty())
        return;
    // A batch row belongs to its line: only a line row is taken out.
    const grid::Row* row = elegidas.front();
    // The group test comes first, so that record() is only asked of a row that is a record.
    if (row->isGroupRow() || row->record()->parent())
        return;
    // CmdAdd_Click appends to both lists, so the record's position is also the line's position in
    // m_lineas. The product's ID would not do, since one product may appear in several lines.
    const int i = row->record()->index();
    m_lineas.erase(m_lineas.begin() + i);
    RP->model().removeRecordAt(i);
    RP->model().populate();
    mostrarTotal();
}

void FrmSanitario::mostrarTotal()
{
    // Summed anew from the lines, not adjusted on each change. Each cost is already rounded to two
    // decimals, so the total agrees with the costs on view: 10.25 and 20.50 give 30.75.
    double total = 0;
    for (const LineaTratamiento& l : m_lineas)
        total += l.costoTotal;
    TxtTot->setText(fmt::Format(total, QStringLiteral("$ #,##0.00")));
}

// Switches between entering (true) and browsing (false). The entry panels and the save and cancel
// buttons work only while entering; starting an entry and deleting from the history work only
// while browsing.
void FrmSanitario::estado(bool entrada)
{
    Fr1->setEnabled(entrada);
    Fr2->setEnabled(entrada);
    FrNewTrat->setVisible(entrada);
    cmdagregar->setEnabled(!entrada);
    cmdborrar->setEnabled(!entrada);
    CmdGrabar->setEnabled(entrada);
    cmdcancelar->setEnabled(entrada);
}

void FrmSanitario::cmdagregar_Click()
{
    estado(true);
}

// Drops the entry and goes back to browsing. CmdGrabar_Click also calls it after a successful
// save, so it must not ask anything.
void FrmSanitario::cmdcancelar_Click()
{
    estado(false);
    Report->model().removeAllRecords();
    Report->model().populate();
    RP->model().removeAllRecords();
    RP->model().populate();
    // Emptied along with the records of RP, whose positions stand for the lines in this vector.
    m_lineas.clear();
    // Setting the pen box to its first entry below does not choose that pen, so the next entry
    // starts with no current pen until the user picks one.
    m_corralActual.clear();
    DT->setDate(today());
    CmbCorral->setCurrentIndex(0);
    CmbDes->setCurrentIndex(0);
    vf::ui::Limpiar(this);
    // Comes last, once the fields are back at their starting values, so that resetting them does
    // not count as an unsaved change.
    vf::ui::markClean(this);
}

// Checks that there is a line, asks, and only then writes. Answering no, or a failed save, leaves
// the lines on the screen.
void FrmSanitario::CmdGrabar_Click()
{
    if (!showOutcome(comprobarGrabar(m_lineas), ErrorPlace(QStringLiteral("CmdGrabar_Click"), kWindow)))
        return;
    if (!askYesNo(QStringLiteral("Desea registrar el tratamiento sanitario ingresado"), QStringLiteral("Agregar")))
        return;
    const Result<std::vector<qint64>> r = grabarTratamiento(m_conn, DT->date(), m_lineas);
    if (!showOutcome(r.outcome(), ErrorPlace(QStringLiteral("CmdGrabar_Click"), kWindow, ErrorWording::InProcedure)))
        return;
    msgBox(QStringLiteral("el tratamiento fue guardado correctamente"), MsgIcon::Information, MsgButtons::Ok,
        QStringLiteral("Tratamiento registrado"));
    // The lines are stored by now, so they are cleared before anything else can save them a second
    // time. The reload after it shows them if their date lies in the chosen period.
    cmdcancelar_Click();
    Cargar_Tratamientos();
}

void FrmSanitario::CmdHac_Click()
{
    // The key and the text are taken now because the reload further down empties the box.
    const QVariant id = CmbCorral->currentData();
    const QString texto = CmbCorral->currentText();
    ScreenRequest r;
    r.owner = this;
    r.key = QStringLiteral("hac");
    r.connection = &m_conn;
    screens().open(QStringLiteral("FrmRodeos"), r);
    Cargar_Corrales();
    // The restored entry does not fire activated, so the batches already listed, with their ticks
    // and corrected heads, are kept.
    volverA(CmbCorral, id, texto);
}

void FrmSanitario::CmdProd_Click()
{
    const QVariant id = CmbDes->currentData();
    const QString texto = CmbDes->currentText();
    // Must be set before the screen opens, because FrmProductos puts it in its title as it is
    // built.
    session().tablaAgregar = QStringLiteral("productos");
    ScreenRequest r;
    r.owner = this;
    r.key = QStringLiteral("trata");
    r.connection = &m_conn;
    screens().open(QStringLiteral("FrmProductos"), r);
    // Takes in the products as they stand after editing. The dose and cost fields keep their
    // texts, since restoring the entry does not run cmbdes_Click.
    Cargar_Productos();
    volverA(CmbDes, id, texto);
}

// ---- the history

void FrmSanitario::Cargar_Tratamientos()
{
    // A totalling still pending was meant for the records about to be replaced.
    T1->stop();
    Historial h;
    try {
        vf::ui::showWaitingQuietly(*FrEspere, 0);
        // The guard hides the panel on leaving the block, also when the query throws.
        const auto ocultar = qScopeGuard([this] { FrEspere->hide(); });
        h = health::Cargar_Tratamientos(m_conn, DTdesde->date(), DThasta->date(), FrEspere->progressWithoutEvents());
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Cargar_Tratamientos"), kWindow);
    }
    // After a failure h is still empty, so the grid is cleared and does not go on showing lines
    // from a different period.
    llenarHistorial(wndReportControl->model(), h);
    // Kept because cmdborrar_Click subtracts each deleted line's cost from it without querying
    // again.
    m_totalHistorial = h.total;
}

void FrmSanitario::cmdborrar_Click()
{
    grid::GridModel& m = wndReportControl->model();
    if (m.rowCount() == 0)
        return;
    if (!askYesNo(QStringLiteral("Desea eliminar el registro actual"), QStringLiteral("Eliminar")))
        return;
    const std::vector<grid::Row*> elegidas = m.selectedRows();
    if (elegidas.empty())
        return;
    grid::Row* row = elegidas.front();
    // A row that yields no ID is not a treatment that can be deleted by itself, and the message
    // sends the user to the line that contains it.
    const std::optional<qint64> id = idDeFila(row);
    if (!id) {
        msgBox(QStringLiteral("No se puede borrar la hacienda tratada, debe borrar el tratamiento que contiene esta "
                              "hacienda"),
            MsgIcon::Exclamation);
        return;
    }
    const Outcome o = eliminarTratamiento(m_conn, *id);
    // Only a failure ends the method here. A refusal means that no row had that ID, and the steps
    // below then apply just the same.
    if (o.isFailed()) {
        showOutcome(o, ErrorPlace(QStringLiteral("cmdborrar_Click"), kWindow, ErrorWording::InProcedure));
        return;
    }
    // The footer follows the deletion; a line already gone from the table leaves the grid too.
    m_totalHistorial -= row->record()->value(ItemCosto).toDouble();
    // Removed only after its cost has been read from it for the total.
    m.removeRecord(row->record());
    m.populate();
    pieHistorial(m, m_totalHistorial);
    // The group totals on view still include the deleted line, so they are taken out now and T1
    // works them out again.
    if (m.isGrouped()) {
        quitarTotalesGrupales(m);
        T1->start();
    }
}

grid::PrintOptions FrmSanitario::opcionesImpresion() const
{
    grid::PrintOptions o;
    o.header
        = QStringLiteral("Registros de Tratados Sanitarios\n") + vf::ui::rangeCaption(DTdesde->date(), DThasta->date());
    o.footer = QStringList { QStringLiteral("Velmor Mas - Gestión de Alimentos"), vf::ui::companyLine() };
    return o;
}

void FrmSanitario::CmdImprimir_Click()
{
    try {
        wndReportControl->printPreview(opcionesImpresion());
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("CmdImprimir"), kWindow);
    }
}

void FrmSanitario::CmdExportar_Click()
{
    try {
        spreadsheet::exportGridWithDialog(grid::toExportTable(wndReportControl->model()), QString());
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("CmdExportar_Click"), kWindow);
    }
}

void FrmSanitario::wndReportControl_ColumnOrderChanged(grid::Column* column)
{
    // The callback may bring no column, and the last one noted is then kept.
    if (column)
        m_columnaAgrupada = column->item();
    // The old totals go at once, as they no longer match the groups. The new ones follow when T1
    // fires.
    quitarTotalesGrupales(wndReportControl->model());
    T1->start();
}

// Runs a pending totalling now, without waiting out the interval, and does nothing when none is
// pending.
void FrmSanitario::correrT1()
{
    if (T1->isActive())
        T1_Timer();
}

void FrmSanitario::T1_Timer()
{
    // Needed when correrT1 calls this with the timer still running, or it would fire again and
    // total a second time.
    T1->stop();
    grid::GridModel& m = wndReportControl->model();
    // The grouping may have been removed while the timer ran, and without groups there is nothing
    // to total.
    if (!m.isGrouped())
        return;
    try {
        // The grid is out of sight while its groups are totalled. The guard below brings it back
        // and hides the panel, even if Totalizar_Grupos throws.
        wndReportControl->hide();
        vf::ui::showWaitingQuietly(*FrEspere, int(m.topRows().size()));
        const auto mostrar = qScopeGuard([this] {
            FrEspere->hide();
            wndReportControl->show();
        });
        Totalizar_Grupos(m, FrEspere->progressWithoutEvents());
        wndReportControl->refresh();
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("T1_Timer"), kWindow);
    }
}

} // namespace vf::health::ui
