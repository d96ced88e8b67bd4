/*
 * Runs the feed list screen: it loads the feeds into an editable grid, marks the rows that change
 * and saves those. The first showEvent fills the grid; edits pass through Report_ValueChanging,
 * which marks the row in ItGraba and puts m_estado in editing, and CmdGrabar_Click collects the
 * marked rows. Cancelling, deleting and a completed import load the grid again. Two side panels
 * work on the same grid: the column chooser, kept in the settings file, and the prescription
 * history, which follows the selected feed through Id_Alimento_Historial.
 */
#include "feeds/ui/FrmAlimentos.h"

#include "feeds/Alimentos.h"
#include "feeds/HistorialPrescripciones.h"
#include "feeds/ImportarAlimentos.h"
#include "feeds/PrecioAlimento.h"
#include "feeds/SeteosAlimentos.h"

#include "admin/RealizarBackup.h"
#include "stock/ComprobarStock.h"

#include "core/cloud/ConsultaNube.h"
#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/services/ErrorText.h"
#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/settings/SettingsFile.h"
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

#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace vf::feeds::ui {

using vf::ui::dialogButton;
using vf::ui::hideSidePanel;
using vf::ui::showSidePanel;

namespace {

const QString kVentana = QStringLiteral("FrmAlimentos");
// Captions of the nutrient columns. Entry i belongs to item ItNutriente + i and to nutrientes[i]
// of a feed, so the order here must match that array. A hidden column is remembered by its
// caption: after renaming one, the saved line no longer matches and the column shows again.
const QStringList kNutrientes { QStringLiteral("PB"), QStringLiteral("PB_DEG"), QStringLiteral("PB_BY"),
    QStringLiteral("FDA"), QStringLiteral("FDN"), QStringLiteral("EE"), QStringLiteral("TND"), QStringLiteral("ED"),
    QStringLiteral("EM"), QStringLiteral("ENI"), QStringLiteral("ENm"), QStringLiteral("Ca"), QStringLiteral("P"),
    QStringLiteral("Mg") };

// Turns text into a number or throws error 13, so a bad value stops the whole operation instead of
// passing as 0.
double numero(const QString& texto)
{
    bool ok = false;
    const double v = fmt::CDbl(texto.trimmed(), &ok);
    if (!ok)
        throw AppError(13, QStringLiteral("No coinciden los tipos"));
    return v;
}

// A grid cell's number: its value, unrounded (a text only in cells set as text).
double numero(const grid::Record& r, int item)
{
    // Number cells skip the text, which the column's format may have rounded: 1.23456 under
    // "#,##0.000" would come back as 1.235. A blank cell counts as 0; other text must be a number
    // or the other overload throws.
    const QVariant v = r.value(item);
    if (grid::isNumberValue(v))
        return v.toDouble();
    return r.text(item).trimmed().isEmpty() ? 0 : numero(r.text(item));
}

// A number typed into a field; a text that is none stops the operation as a type mismatch.
std::optional<double> campo(const QLineEdit* e)
{
    // Blank and 0 differ here: blank gives no value, which cmdModif_Click takes as leaving that
    // figure alone, while a typed 0 is a value to write.
    if (e->text().trimmed().isEmpty())
        return std::nullopt;
    const std::optional<double> v = vf::ui::typedNumber(e);
    if (!v)
        throw AppError(13, QStringLiteral("No coinciden los tipos"));
    return v;
}

} // namespace

// Only builds the widgets; the feeds are read at the first showEvent. The connection is kept by
// reference and must outlive the screen.
FrmAlimentos::FrmAlimentos(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
    , m_seteos(settings::settingsPath(kSeteosAlimentos))
{
    setObjectName(kVentana);
    setWindowTitle(QStringLiteral("Alimentos"));
    buildUi();
}

FrmAlimentos::~FrmAlimentos() = default;

db::Connection& FrmAlimentos::conn() const
{
    return m_conn;
}

void FrmAlimentos::buildUi()
{
    auto* main = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    main->addLayout(left, 1);
    auto* caption = new QLabel(QStringLiteral("Listado de Alimentos"), this);
    left->addWidget(caption);
    Report = new grid::GridView(this);
    Report->setObjectName(QStringLiteral("Report"));
    Report->model().setAllowEdit(true);
    left->addWidget(Report, 1);

    auto* buttons = new QHBoxLayout;
    left->addLayout(buttons);
    cmdagregar = dialogButton(QStringLiteral("cmdagregar"), QStringLiteral("Agregar"), this);
    cmdgrabar = dialogButton(QStringLiteral("cmdgrabar"), QStringLiteral("Grabar"), this);
    cmdcancelar = dialogButton(QStringLiteral("cmdcancelar"), QStringLiteral("Cancelar"), this);
    cmdborrar = dialogButton(QStringLiteral("cmdborrar"), QStringLiteral("Eliminar"), this);
    CmdImprimir = dialogButton(QStringLiteral("CmdImprimir"), QStringLiteral("Imprimir"), this);
    CmdColumn = dialogButton(QStringLiteral("CmdColumn"), QStringLiteral("Columnas Visibles"), this);
    CmdHistorial = dialogButton(QStringLiteral("CmdHistorial"), QStringLiteral("Historial de Precios y Ms"), this);
    cmdweb = dialogButton(QStringLiteral("cmdweb"), QStringLiteral("Descargar"), this);
    cmdsalir = dialogButton(QStringLiteral("cmdsalir"), QStringLiteral("Salir"), this);
    for (QPushButton* b :
        { cmdagregar, cmdgrabar, cmdcancelar, cmdborrar, CmdImprimir, CmdColumn, CmdHistorial, cmdweb, cmdsalir })
        buttons->addWidget(b);
    // The grid is edited in place: changes open "Grabar" and "Cancelar", which a save or a reload
    // closes.
    m_estado = new vf::ui::RecordState(this);
    m_estado->whenEntering(vf::ui::RecordState::Mode::Browse, { cmdagregar, cmdborrar }, { cmdgrabar, cmdcancelar });
    // Entering this mode closes nothing, so adding and deleting stay available while edits are
    // pending.
    m_estado->whenEntering(vf::ui::RecordState::Mode::Modifying, { cmdgrabar, cmdcancelar }, {});
    m_estado->browse();

    // Column chooser.
    FrColum = new QFrame(this);
    FrColum->setObjectName(QStringLiteral("FrColum"));
    FrColum->setFrameShape(QFrame::StyledPanel);
    auto* colLayout = new QVBoxLayout(FrColum);
    List = new QListWidget(FrColum);
    List->setObjectName(QStringLiteral("List"));
    colLayout->addWidget(List);
    auto* CmdCerrar = dialogButton(QStringLiteral("CmdCerrar"), QStringLiteral("Cerrar"), FrColum);
    colLayout->addWidget(CmdCerrar);
    FrColum->hide();
    main->addWidget(FrColum);

    // Price and dry-matter history over prescriptions.
    FRMatSec = new QFrame(this);
    FRMatSec->setObjectName(QStringLiteral("FRMatSec"));
    FRMatSec->setFrameShape(QFrame::StyledPanel);
    FRMatSec->setMaximumWidth(520); // beside the feed grid, which keeps the room
    auto* h = new QGridLayout(FRMatSec);
    LblAlim = new QLabel(QStringLiteral("Alimento:"), FRMatSec);
    LblAlim->setObjectName(QStringLiteral("LblAlim"));
    h->addWidget(LblAlim, 0, 0, 1, 4);
    DTdesde = vf::ui::dateEdit(QStringLiteral("DTdesde"), FRMatSec);
    DThasta = vf::ui::dateEdit(QStringLiteral("DThasta"), FRMatSec);
    h->addWidget(new QLabel(QStringLiteral("Fecha desde:"), FRMatSec), 1, 0);
    h->addWidget(DTdesde, 1, 1);
    h->addWidget(new QLabel(QStringLiteral("Fecha hasta:"), FRMatSec), 1, 2);
    h->addWidget(DThasta, 1, 3);
    CmdVer = dialogButton(QStringLiteral("CmdVer"), QStringLiteral("Ver"), FRMatSec);
    h->addWidget(CmdVer, 1, 4);
    ReportH = new grid::GridView(FRMatSec);
    ReportH->setObjectName(QStringLiteral("ReportH"));
    h->addWidget(ReportH, 2, 0, 1, 5);
    auto* aviso = new QLabel(
        QStringLiteral("Puede modificar el Precio y la Ms del Alimento seleccionado entre las fechas"), FRMatSec);
    aviso->setWordWrap(true); // keeps the panel narrow
    h->addWidget(aviso, 3, 0, 1, 5);
    TxtPrecio = vf::ui::numberEdit(QStringLiteral("TxtPrecio"), FRMatSec, fmt::NumberKind::Amount);
    TxtMs = vf::ui::numberEdit(QStringLiteral("TxtMs"), FRMatSec, fmt::NumberKind::Decimal);
    h->addWidget(new QLabel(QStringLiteral("Precio:"), FRMatSec), 4, 0);
    h->addWidget(TxtPrecio, 4, 1);
    h->addWidget(new QLabel(QStringLiteral("MS:"), FRMatSec), 4, 2);
    h->addWidget(TxtMs, 4, 3);
    cmdModif = dialogButton(QStringLiteral("cmdModif"), QStringLiteral("Modificar"), FRMatSec);
    h->addWidget(cmdModif, 4, 4);
    h->addWidget(new QLabel(QStringLiteral("Nota: solo modifica si hay un valor ingresado"), FRMatSec), 5, 0, 1, 4);
    PushButton1 = dialogButton(QStringLiteral("PushButton1"), QStringLiteral("Cerrar"), FRMatSec);
    h->addWidget(PushButton1, 5, 4);
    FRMatSec->hide();
    main->addWidget(FRMatSec);
    // These two dates bound both the lines CmdHisMS lists and the lines cmdModif_Click changes;
    // they start as the last six months.
    DTdesde->setDate(fmt::DateAdd(QStringLiteral("m"), -6, today()));
    DThasta->setDate(today());

    // Belongs to no layout, so it can lie over the grid without moving the other widgets.
    FrEspere = new vf::ui::WaitingPanel(this);
    FrEspere->setObjectName(QStringLiteral("FrEspere"));
    FrEspere->hide();

    agregarColumnas();
    Report->model().onValueChanging = [this](grid::ValueChanging& ev) { Report_ValueChanging(ev); };
    connect(Report, &grid::GridView::buttonClicked, this,
        [this](grid::Row* row, int item, int) { Report_ButtonClick(row, item); });
    // With the history panel open, the history follows the selected feed; with it closed, moving
    // through the grid costs no query.
    connect(Report, &grid::GridView::selectionChanged, this, [this] {
        if (FRMatSec->isVisible())
            CmdHisMS();
    });
    connect(cmdagregar, &QPushButton::clicked, this, &FrmAlimentos::cmdAgregar_Click);
    connect(cmdgrabar, &QPushButton::clicked, this, &FrmAlimentos::CmdGrabar_Click);
    connect(cmdcancelar, &QPushButton::clicked, this, &FrmAlimentos::cmdCancelar_Click);
    connect(cmdborrar, &QPushButton::clicked, this, &FrmAlimentos::cmdBorrar_Click);
    connect(CmdImprimir, &QPushButton::clicked, this, &FrmAlimentos::CmdImprimir_Click);
    connect(cmdweb, &QPushButton::clicked, this, &FrmAlimentos::cmdweb_Click);
    connect(cmdsalir, &QPushButton::clicked, this, &FrmAlimentos::close);
    connect(CmdColumn, &QPushButton::clicked, this, [this] { showSidePanel(this, FrColum); });
    connect(CmdCerrar, &QPushButton::clicked, this, [this] { hideSidePanel(this, FrColum); });
    connect(List, &QListWidget::itemChanged, this, &FrmAlimentos::List_ItemCheck);
    // The fields are emptied at each opening, so a price or MS typed earlier for another feed is
    // not applied to this one by accident.
    connect(CmdHistorial, &QPushButton::clicked, this, [this] {
        TxtPrecio->clear();
        TxtMs->clear();
        showSidePanel(this, FRMatSec);
        CmdHisMS();
    });
    connect(CmdVer, &QPushButton::clicked, this, &FrmAlimentos::CmdHisMS);
    connect(cmdModif, &QPushButton::clicked, this, &FrmAlimentos::cmdModif_Click);
    connect(PushButton1, &QPushButton::clicked, this, [this] { hideSidePanel(this, FRMatSec); });
    resize(900, 600);
    // Comes after the layouts are filled, since the tab order is taken from them.
    vf::ui::tabOrderFromLayout(this);
    auto* guard = new vf::ui::UnsavedChangesGuard(this);
    guard->setQuestion(QStringLiteral("¿Esta seguro de salir sin guardar los cambios?"), QStringLiteral("¿Salir?"),
        MsgIcon::Information);
    // The question depends on the editing state alone: after a save, which returns to browsing,
    // the screen closes without asking.
    guard->askWhile([this] { return m_estado->editing(); });
}

// Rebuilds the columns from nothing, which also loses their visibility. Cargar_Alimentos calls it
// at each load and therefore ends with Abrir_Seteos, which hides the chosen columns again.
void FrmAlimentos::agregarColumnas()
{
    grid::GridModel& g = Report->model();
    g.removeAllColumns();
    auto col = [&g](int item, const QString& caption, int width, bool editable, const QString& pattern = {}) {
        grid::Column& c = g.addColumn(item, caption, width);
        c.setEditable(editable);
        if (!pattern.isEmpty())
            c.setNumberFormat(pattern);
        return &c;
    };
    col(ItId, QStringLiteral("ID"), 20, false)->setAlignment(Qt::AlignRight);
    col(ItDescripcion, QStringLiteral("Descripcion"), 100, true);
    col(ItPrecio, QStringLiteral("Precio $"), 50, true, QStringLiteral("#,##0.000"));
    col(ItStock, QStringLiteral("Stock"), 50, false, QStringLiteral("#,##0"));
    col(ItMs, QStringLiteral("MS"), 40, true, QStringLiteral("#,##0.000"));
    for (int i = 0; i < 14; ++i)
        col(ItNutriente + i, kNutrientes[i], 40, true, QStringLiteral("#,##0.00"));
    // This column, ItGraba and ItFecha have width 0. The last two carry working state: ItGraba is
    // "1" for a row to save, and ItFecha holds the date picked for the price, or the text "0" when
    // none was picked.
    col(ItCodMixer, QStringLiteral("Cod Mixer"), 0, false);
    col(ItConsumo, QStringLiteral("Cod Consumo"), 60, true);
    col(ItGraba, QStringLiteral("Graba"), 0, false);
    col(ItFecha, QStringLiteral("Fecha Modificacion"), 0, true);
    // Whole numbers are stored; decimals between 0 and 10 are accepted all the same.
    col(ItRigurosidad, QStringLiteral("Rigurosidad Puntuacion"), 40, true)
        ->setNumberFormat(QStringLiteral("0"), fmt::NumberKind::Decimal);
}

void FrmAlimentos::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Qt sends this event at each showing. Loading again would throw away edits still pending, so
    // only the first one loads. Llenar_Lista must follow Cargar_Alimentos, because it copies the
    // columns' visibility, which the load has just set from the file.
    if (m_cargado)
        return;
    m_cargado = true;
    Cargar_Alimentos();
    estadoCargado();
    Llenar_Lista();
    vf::ui::placeWindow(this, Report);
}

// Called after a load, which replaced the records and with them any pending edit. An empty grid
// leaves the state as it was.
void FrmAlimentos::estadoCargado()
{
    if (Report->model().recordCount() > 0)
        m_estado->browse();
}

// Replaces the grid's content with what the database holds. The feeds are first read into a list,
// with progress shown, and then turned into records: one per feed, with its purchase layers as
// child records. Edits not saved are lost, which is what cmdCancelar_Click relies on.
void FrmAlimentos::Cargar_Alimentos()
{
    grid::GridModel& g = Report->model();
    g.removeAllRecords();
    agregarColumnas();
    try {
        db::Connection& c = conn();
        const int n = Contar_Alimentos(c);
        // The count is read beforehand to give the waiting panel its maximum; without feeds the
        // panel is not shown.
        if (n > 0)
            vf::ui::showWaitingQuietly(*FrEspere, n);
        // Read once before the loop, so that the stock of each feed in this load is calculated
        // with the same options.
        const stock::StockOptions opciones = stock::StockOptions::current();
        const auto stockDe = [&opciones](db::Connection& cc, qint64 id) {
            stock::StockRequest r;
            r.idAlimento = id;
            return stock::Comprobar_Stock_Informando(cc, r, opciones).stock;
        };
        const auto alimentos = feeds::Cargar_Alimentos(c, today(), stockDe, FrEspere->progressWithoutEvents());
        for (const Alimento& a : alimentos) {
            grid::Record& r = g.addRecord();
            r.set(ItId, a.id);
            r.set(ItDescripcion, a.descripcion);
            r.set(ItPrecio, a.precio);
            r.cell(ItPrecio).addButton(0, 14, QStringLiteral("..."));
            r.set(ItStock, a.stock);
            r.set(ItMs, a.ms);
            for (int i = 0; i < 14; ++i)
                r.set(ItNutriente + i, a.nutrientes[size_t(i)]);
            r.set(ItCodMixer, QString());
            r.set(ItConsumo, a.consumo);
            // A loaded row starts unmarked and without a price date. CmdGrabar_Click skips it
            // until an edit sets the mark to "1".
            r.set(ItGraba, QStringLiteral("0"));
            r.set(ItFecha, QStringLiteral("0"));
            r.set(ItRigurosidad, a.rigurosidad);
            if (a.capas.empty())
                continue;
            // The first child is a heading line for the layers below it. Both use items 0 to 4 of
            // the feed's own columns, so the layer figures appear under unrelated captions and
            // need these titles.
            grid::Record& cab = r.addChild();
            cab.set(0, QString());
            cab.set(1, QStringLiteral("Cantidad Restante"));
            cab.set(2, QStringLiteral("Proximo Precio"));
            cab.set(3, QStringLiteral("Total Adquirido"));
            cab.set(4, QStringLiteral("Fecha Compra"));
            cab.setBackground(grid::kChildBackground);
            for (const CapaCompra& capa : a.capas) {
                grid::Record& l = r.addChild();
                l.set(0, QString());
                // Layer figures are stored as text with their unit, for example "850 Kg", not as
                // numbers. That suits them because Report_ValueChanging refuses edits in child
                // rows.
                l.set(1, fmt::Format(capa.restante, QStringLiteral("#,##0")) + QStringLiteral(" Kg"));
                l.set(2, fmt::Format(capa.precio, QStringLiteral("#,##0.000")) + QStringLiteral(" $"));
                l.set(3, fmt::Format(capa.comprado, QStringLiteral("#,##0")) + QStringLiteral(" Kg"));
                l.set(4, capa.fecha.toString(QStringLiteral("dd/MM/yyyy")));
            }
        }
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Cargar_Alimentos"), kVentana);
    }
    // Reached after an error too: the panel goes away and the grid shows whatever records were
    // added before it.
    FrEspere->hide();
    g.populate();
    Abrir_Seteos();
}

// Checks each edit before the grid takes it: ev.newValue can be replaced and ev.cancel refuses the
// edit. Accepted edits mark the row for CmdGrabar_Click and open the save and cancel buttons.
void FrmAlimentos::Report_ValueChanging(grid::ValueChanging& ev)
{
    grid::Record* rec = ev.row ? ev.row->record() : nullptr;
    if (!rec)
        return;
    // A record with a parent is a purchase layer or its heading, which this screen shows but does
    // not store.
    if (rec->parent()) {
        msgBox(QStringLiteral("No se pueden modificar estos datos"), MsgIcon::Exclamation, MsgButtons::Ok,
            QStringLiteral("Modificar"));
        ev.cancel = true;
        return;
    }
    const int c = ev.item;
    if (c == ItPrecio || (c >= ItStock && c <= ItNutriente + 13)) {
        // The grid read the typed text by the column's kind; a text that is none comes cancelled.
        if (!ev.number) {
            warn(QStringLiteral("Solo puede ingresar numeros"));
            ev.cancel = true;
        } else {
            ev.newValue = c == ItMs ? Normalizar_Ms(*ev.number) : *ev.number;
            // The tag is separate from ItGraba: it reaches the save as precioCambiado, so a row
            // edited only in its description or nutrients is saved without claiming a new price.
            if (c == ItPrecio)
                rec->tag = true; // the price changed
        }
    } else if (c == ItDescripcion) {
        // Commas are dropped without a message: "Maiz, molido" becomes "Maiz molido".
        ev.newValue = ev.newValue.toString().remove(QLatin1Char(','));
    } else if (c == ItRigurosidad) {
        // Text that is no number becomes -1, so the range test below refuses it as well. 0, 7.5
        // and 10 pass; 10.5 does not.
        const double n = ev.number.value_or(-1);
        if (n > 10 || n < 0) {
            warn(QStringLiteral("Solo puede ingresar valores de 0 a 10 siendo el 0 el valor de descarte, 1 el valor "
                                "mas riguroso y 10 el valor menos riguroso"));
            ev.cancel = true;
        }
    }
    rec->set(ItGraba, QStringLiteral("1"));
    m_estado->modify();
}

void FrmAlimentos::Report_ButtonClick(grid::Row* row, int item)
{
    if (item != ItPrecio || !row || !row->record() || row->record()->parent())
        return;
    // The calendar opens on the date picked before for this row. The text "0" is not a QDate, so a
    // row without one opens on today.
    const QVariant actual = row->record()->value(ItFecha);
    if (const auto d
        = Report->pickDateBelowCell(row, item, actual.typeId() == QMetaType::QDate ? actual.toDate() : today()))
        elegirFechaPrecio(row, *d);
}

void FrmAlimentos::elegirFechaPrecio(grid::Row* row, const QDate& fecha)
{
    grid::Record* rec = row ? row->record() : nullptr;
    if (!rec || rec->parent())
        return;
    // Stored as a QDate rather than text; CmdGrabar_Click recognises a picked date by that type.
    rec->set(ItFecha, fecha);
    rec->tag = true;
    Report->model().redraw();
}

// Adds an empty feed with id 0 and opens its description for typing. Nothing is written to the
// database until CmdGrabar_Click, which puts the real id in the row.
void FrmAlimentos::cmdAgregar_Click()
{
    grid::GridModel& g = Report->model();
    grid::Record& r = g.addRecord();
    r.set(ItId, 0);
    r.set(ItDescripcion, QString());
    // Relies on the items from ItPrecio to the last nutrient being consecutive numbers. Each gets
    // a numeric 0, so that numero reads a value and not text.
    for (int i = ItPrecio; i <= ItNutriente + 13; ++i)
        r.set(i, 0.0);
    r.set(ItCodMixer, QStringLiteral("Seleccione..."));
    r.set(ItConsumo, fmt::Format(0.0, QStringLiteral("#,##0.00")));
    // Marked from the start, so the new row is saved even when its other cells are left at these
    // defaults.
    r.set(ItGraba, QStringLiteral("1"));
    r.set(ItFecha, QStringLiteral("0"));
    // 10 is the least strict score of the accepted range.
    r.set(ItRigurosidad, 10.0);
    r.cell(ItPrecio).addButton(0, 14, QStringLiteral("..."));
    g.populate();
    Report->refresh();
    // The row is looked up after populate, since the record has just been added and its grid row
    // comes from there. It is scrolled to and focused before the cell editor opens, and the editor
    // opens only on a visible screen.
    if (grid::Row* row = g.rowOf(&r)) {
        Report->scrollTo(row);
        g.selectOnly(row);
        g.setFocus(row, ItDescripcion);
        if (isVisible())
            Report->editCell(row, ItDescripcion);
    }
    m_estado->modify();
}

// Saves the marked rows in three steps: copy them into plain structures, write them with
// Guardar_Alimentos, then clear their marks. The marks are cleared only after success, so a failed
// save can be tried again with the same rows.
void FrmAlimentos::CmdGrabar_Click()
{
    if (!askYesNo(QStringLiteral("¿Confirma los cambios realizados?"), QStringLiteral("Agregar")))
        return;
    grid::GridModel& g = Report->model();
    std::vector<grid::Record*> filas;
    std::vector<AlimentoEditado> editados;
    try {
        for (grid::Row* row : g.topRows()) {
            grid::Record* r = row->record();
            if (!r || fmt::Val(r->text(ItGraba)) != 1)
                continue;
            AlimentoEditado e;
            e.id = fmt::CLng(r->value(ItId));
            e.descripcion = r->text(ItDescripcion);
            // The conversions of all rows finish before the first write. If the third marked row
            // holds a text that is no number, the exception leaves here and the first two are not
            // written either.
            e.ms = numero(*r, ItMs);
            for (int i = 0; i < 14; ++i)
                e.nutrientes[size_t(i)] = numero(*r, ItNutriente + i);
            e.consumo = r->text(ItConsumo);
            e.rigurosidad = numero(*r, ItRigurosidad);
            e.precio = numero(*r, ItPrecio);
            const QVariant fecha = r->value(ItFecha);
            // A date is sent only when one was picked; otherwise fechaPrecio keeps its default.
            if (fecha.typeId() == QMetaType::QDate)
                e.fechaPrecio = fecha.toDate();
            e.precioCambiado = r->tag.toBool();
            // filas and editados grow together, so index i means the same row in both. The loop
            // after the save depends on it to hand out the ids.
            filas.push_back(r);
            editados.push_back(e);
        }
        // The rows collected above must stay: no event runs until the save is over.
        const auto ocultar = qScopeGuard([this] { FrEspere->hide(); });
        vf::ui::showWaitingQuietly(*FrEspere, int(editados.size()));
        const Result<AlimentosGuardados> res
            = Guardar_Alimentos(conn(), editados, today(), FrEspere->progressWithoutEvents());
        // The outcome has been shown to the user; returning here keeps the marks, the price dates
        // and the editing state.
        if (!showOutcome(res.outcome(), { QStringLiteral("CmdGrabar_Click"), kVentana }))
            return;
        for (size_t i = 0; i < filas.size(); ++i) {
            // The ids come back in the order of editados. A new row that was third in the list had
            // id 0 and now takes ids[2]; without this, the next save would send it as new again.
            filas[i]->set(ItId, res->ids[i]);
            filas[i]->set(ItGraba, QStringLiteral("0"));
            filas[i]->set(ItFecha, QStringLiteral("0"));
            // Without clearing the tag, a later edit of the description alone would be sent as a
            // price change.
            filas[i]->tag = QVariant();
        }
        g.redraw(); // new ids show at once
        m_estado->browse();
        msgBox(QStringLiteral("Datos guardados correctamente"), MsgIcon::Information, MsgButtons::Ok,
            QStringLiteral("Grabar"));
        if (!res->avisos.isEmpty())
            warn(res->avisos.join(QLatin1Char('\n')));
    } catch (const std::exception& e) {
        FrEspere->hide();
        errors::report(e, QStringLiteral("CmdGrabar_Click"), kVentana);
    }
}

// Undoes the edits by reading the feeds again; rows added and not yet saved disappear with them.
void FrmAlimentos::cmdCancelar_Click()
{
    Cargar_Alimentos();
    estadoCargado();
}

// Collects the selected feeds and leaves the decision to Eliminar_Alimentos, which reports through
// the callback each feed it has a message for. The grid is loaded again only when that call
// neither returned false nor threw.
void FrmAlimentos::cmdBorrar_Click()
{
    if (!askYesNo(QStringLiteral("¿Desea eliminar los registros seleccionados?"), QStringLiteral("Eliminar")))
        return;
    std::vector<AlimentoABorrar> borrar;
    bool capa = false;
    for (grid::Row* row : Report->model().topRows()) {
        grid::Record* r = row->record();
        if (!r)
            continue;
        if (r->isSelected()) {
            borrar.push_back({ fmt::CLng(r->value(ItId)), r->text(ItDescripcion) });
            continue;
        }
        // Notes a selected purchase layer whose feed is not selected. Layers under a selected feed
        // are not looked at, because the feed was already taken above.
        for (const auto& child : r->children())
            capa = capa || child->isSelected();
    }
    try {
        const bool hecho = Eliminar_Alimentos(conn(), borrar, capa, [](const QString& texto, const AlimentoABorrar& f) {
            msgBox(texto, MsgIcon::Exclamation, MsgButtons::Ok,
                QStringLiteral("No se puede eliminar el alimento ") + f.descripcion);
        });
        if (!hecho) {
            msgBox(QStringLiteral("No se puede eliminar esto"), MsgIcon::Exclamation, MsgButtons::Ok,
                QStringLiteral("Eliminar"));
            return;
        }
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("cmdBorrar_Click"), kVentana);
        return;
    }
    Cargar_Alimentos();
    estadoCargado();
}

void FrmAlimentos::CmdImprimir_Click()
{
    try {
        Report->printPreview(vf::ui::listPrintOptions(QStringLiteral("Alimentos")));
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("CmdImprimir_Click"), kVentana);
    }
}

// Starts the import from the cloud and lends it what it needs from this screen: the connection, a
// backup step and a progress display. The work itself happens in Importar_Alimentos_Nube; the
// services capture this screen, which must exist until the call returns.
void FrmAlimentos::cmdweb_Click()
{
    try {
        cloud::Consulta_Nube nube;
        ServiciosImportacion s;
        s.conexion = [this]() -> db::Connection& { return conn(); };
        // The backup closes and opens the shared connection again; a screen on another one skips it.
        if (&m_conn == session().conexionBase()) {
            s.respaldar = [] {
                const admin::RespaldoResultado r = admin::Respaldar_Base(session(), QString(), true);
                // Bakapear's message has always named the reason alone, with number 0.
                if (r.outcome.isFailed())
                    showOutcome(Outcome::failed({ 0, r.outcome.error().description }),
                        { QStringLiteral("Bakapear"), kVentana });
            };
        }
        FrEspere->setText(QStringLiteral("Descargando datos... ESPERE"));
        s.avance = [this](int hechos, int, const QString& descripcion) {
            // The panel appears with the first progress report, so an import that ends before
            // reporting shows none.
            if (!FrEspere->isVisible()) {
                FrEspere->setMaximum(100);
                FrEspere->showOver();
            }
            FrEspere->setText(QStringLiteral("Descargando ") + descripcion + QStringLiteral(" ... ESPERE"));
            // The total is not used: 0 gives 1, 99 gives 100, 100 gives 1 and 250 gives 51.
            FrEspere->setValue(hechos % 100 + 1); // past 100 it starts again at 1
            FrEspere->repaint(); // inside the import's transaction: no events
            return true;
        };
        const ResultadoImportacion r = Importar_Alimentos_Nube(nube, s);
        FrEspere->hide();
        // With another result the grid is not loaded again, and edits still pending in it remain.
        if (r == ResultadoImportacion::Importada) {
            Cargar_Alimentos();
            estadoCargado();
        }
    } catch (const std::exception& e) {
        FrEspere->hide();
        errors::report(e, QStringLiteral("cmdweb_Click"), kVentana);
    }
}

// Fills the history panel with the feed's prescription lines between the two dates. It runs when
// the panel opens, when the selection changes with the panel open, on "Ver" and after
// cmdModif_Click.
void FrmAlimentos::CmdHisMS()
{
    grid::GridModel& h = ReportH->model();
    h.removeAllRecords();
    h.removeAllColumns();
    h.addColumn(0, QStringLiteral("Nro Prescripcion"), 40).setAlignment(Qt::AlignRight);
    h.addColumn(1, QStringLiteral("Fecha"), 40).setAlignment(Qt::AlignLeft);
    h.addColumn(2, QStringLiteral("Precio"), 40).setNumberFormat(QStringLiteral("0.00"));
    h.addColumn(3, QStringLiteral("MS"), 40).setNumberFormat(QStringLiteral("0.00"));
    if (grid::Row* row = Report->model().firstSelectedRecordRow()) {
        grid::Record* r = row->record();
        // A purchase layer may be the selected row; climbing to the top record gives the feed
        // whose id is wanted.
        while (r->parent())
            r = r->parent();
        // Written only when a row is selected. Otherwise the feed shown last stays in use, and
        // cmdModif_Click reads the same value, so it changes the feed whose history was asked for
        // last.
        Id_Alimento_Historial() = fmt::CLng(r->value(ItId));
    }
    try {
        for (const LineaPrescripcion& l :
            Historial_Prescripciones(conn(), Id_Alimento_Historial(), DTdesde->date(), DThasta->date())) {
            LblAlim->setText(QStringLiteral("Alimento: ") + l.nombre);
            grid::Record& r = h.addRecord();
            r.set(0, l.prescripcion);
            r.set(1, l.fecha);
            r.set(2, l.precio);
            r.set(3, l.ms);
        }
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("CmdHisMS"), kVentana);
    }
    h.populate();
}

// Writes the typed price, the typed MS or both to the listed feed's prescription lines. With only
// MS filled in, precio has no value and the lines keep their price.
void FrmAlimentos::cmdModif_Click()
{
    if (!askYesNo(QStringLiteral("Esta a punto de modificar el historial de precio que se muestra en la grilla, "
                                 "¿esta seguro?")))
        return;
    try {
        const std::optional<double> precio = campo(TxtPrecio);
        const std::optional<double> ms = campo(TxtMs);
        if (!precio && !ms) {
            warn(QStringLiteral("No se modifico nada por que no hay valores  en el cuadro de texto Precio y/o MS"));
            return;
        }
        const int n = Modificar_Historial_Prescripciones(
            conn(), Id_Alimento_Historial(), DTdesde->date(), DThasta->date(), precio, ms);
        inform(QStringLiteral("Se modificaron %1 lineas de las prescripciones").arg(n));
        // Lists the lines again, so the panel shows the stored values.
        CmdHisMS();
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("cmdModif_Click"), kVentana);
    }
}

void FrmAlimentos::Llenar_Lista()
{
    // Adding items and setting their checks emits itemChanged, which is already connected. Without
    // this flag List_ItemCheck would run on a half-filled list and save it, losing the hidden
    // columns not yet listed.
    m_llenando = true;
    List->clear();
    for (grid::Column* c : Report->model().columns()) {
        auto* it = new QListWidgetItem(c->caption(), List);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(c->isVisible() ? Qt::Checked : Qt::Unchecked);
    }
    m_llenando = false;
}

void FrmAlimentos::List_ItemCheck(QListWidgetItem*)
{
    if (m_llenando)
        return;
    // Applies the whole list, not just the item that changed. Items and columns are paired by
    // caption, so captions must be unique for each to be switched on its own.
    for (int i = 0; i < List->count(); ++i) {
        const QListWidgetItem* it = List->item(i);
        for (grid::Column* c : Report->model().columns()) {
            if (c->caption() == it->text())
                c->setVisible(it->checkState() == Qt::Checked);
        }
    }
    Guardar_Seteos();
}

// Saves the unchecked captions as the complete list, replacing the earlier one. When the file
// cannot be written the user is told, but the columns keep their new visibility until the next
// load.
void FrmAlimentos::Guardar_Seteos()
{
    QStringList ocultas;
    for (int i = 0; i < List->count(); ++i) {
        if (List->item(i)->checkState() != Qt::Checked)
            ocultas << List->item(i)->text();
    }
    if (!Guardar_Seteos_Alimentos(m_seteos, ocultas))
        errors::showCritical(errors::enFormulario({ 75, QStringLiteral("Error de acceso a la ruta o el archivo") },
                                 QStringLiteral("Guardar_Seteos"), kVentana),
            errors::titleErrorEn(QStringLiteral("Guardar_Seteos")));
}

// Hides the columns named in the file. It only ever hides, so it needs the freshly built columns
// of agregarColumnas; when the file cannot be read, they all stay visible.
void FrmAlimentos::Abrir_Seteos()
{
    const auto ocultas = Leer_Seteos_Alimentos(m_seteos);
    if (!ocultas) {
        msgBox(QStringLiteral("Error 75 en procedimiento Abrir_Seteos"));
        return;
    }
    for (const QString& linea : *ocultas) {
        // A line that matches no caption has no effect, and it leaves the file the next time the
        // column list is saved.
        for (grid::Column* c : Report->model().columns()) {
            if (c->caption() == linea)
                c->setVisible(false);
        }
    }
}

} // namespace vf::feeds::ui
