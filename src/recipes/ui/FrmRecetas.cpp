/*
 * Runs the recipe window: a tree of recipes, a side panel to edit one and another for earlier
 * versions. Selecting a recipe loads its header into the boxes and its lines into `m_grilla`, the
 * working copy from which the ingredient grid is always redrawn; edits change that copy, never the
 * grid directly. `m_modo` says whether an edit is open and whether saving adds or modifies,
 * `m_tipoItem` whether a recipe row is selected, and `m_idReceta` which recipe is loaded. Saving,
 * deleting and importing go through the services, after which the tree is read again.
 */
#include "recipes/ui/FrmRecetas.h"

#include "recipes/ArbolRecetas.h"
#include "recipes/GuardarReceta.h"
#include "recipes/HistorialRecetas.h"
#include "recipes/ImportarRecetas.h"

#include "feeds/ListaAlimentos.h"

#include "admin/RealizarBackup.h"

#include "core/cloud/ConsultaNube.h"
#include "core/db/Connection.h"
#include "core/format/TypedNumber.h"
#include "core/format/VbFormat.h"
#include "core/services/ErrorText.h"
#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/LineGrid.h"
#include "core/ui/ListPrintOptions.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/QuietStep.h"
#include "core/ui/SidePanel.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/UnsavedChangesGuard.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/grid/GridView.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace vf::recipes::ui {

using vf::ui::dialogButton;
using vf::ui::hideSidePanel;
using vf::ui::showSidePanel;

namespace {

const QString kVentana = QStringLiteral("FrmRecetas");
const QString kDieta = QStringLiteral("dieta");
// Used for a new recipe and for a reused one: both are saved as an addition.
const QString kAgregar = QStringLiteral("agregar");
const QString kModificar = QStringLiteral("modificar");
const QString kDosDecimales = QStringLiteral("#,##0.00");

// Items of the ingredient grid.
enum ItemGrilla {
    // These numbers are the column keys given to `addColumn` and also the item numbers that the
    // edit and button handlers compare, so both uses must change together.
    GCod = 0,
    GAlimento = 1,
    GKgMs = 2,
    GPorcMs = 3,
    GKgTc = 4,
    GPorcTc = 5,
    GTipo = 6,
    GMs = 7,
    GQuitar = 8,
    GInsertar = 9,
    GOrden = 10,
};
// Items of the recipe tree: the row buttons.
constexpr int kItemBorrar = 6;
constexpr int kItemModificar = 7;
// Pictures of the row buttons (the grid-button icon set).
constexpr int kIconInsertar = 5;
constexpr int kIconQuitar = 6;
constexpr int kIconEliminar = 9;
constexpr int kIconModificar = 10;

// A number cell of the ingredient grid (its column shows the pattern); empty without a value.
void numero(grid::Record& r, int item, const std::optional<double>& v)
{
    r.set(item, v ? QVariant(*v) : QVariant(QString()));
}

// A total that does not exist leaves the footer blank, while a total of 0 is still written out.
QString pie(const std::optional<double>& v, const QString& pattern)
{
    return v ? fmt::Format(*v, pattern) : QString();
}

// Tells a recipe row from an ingredient row: it has no parent and carries the "d" that
// `Cargar_Recetas` puts in the delete column. A null record is simply not a recipe, so callers
// need no check of their own.
bool esReceta(const grid::Record* r)
{
    return r && !r->parent() && r->value(kItemBorrar).toString() == QLatin1String("d");
}

} // namespace

FrmRecetas::FrmRecetas(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    // The same name is passed as the window in the error reports.
    setObjectName(kVentana);
    setWindowTitle(QStringLiteral("Recetas"));
    buildUi();
    // Form_Load: no mode, the panel hidden, the tree and an empty ingredient grid.
    DTdesde->setDate(fmt::DateAdd(QStringLiteral("m"), -6, today()));
    // Opened on 15 August, the history range runs from 15 February to 15 August. The dates are
    // only read when the history is loaded.
    DThasta->setDate(today());
    Cargar_Recetas();
    Setear_Reports();
    // The panel shows the recipe selected too: only an open edit counts.
    auto* guard = new vf::ui::UnsavedChangesGuard(this);
    // `m_modo` is filled when an edit opens and cleared on save or cancel, so it doubles as the
    // sign that there is something to lose.
    guard->onlyWhile([this] { return !m_modo.isEmpty(); });
    guard->ignore({ Report, FrHistorial });
    vf::ui::placeWindow(this, Report);
}

FrmRecetas::~FrmRecetas() = default;

// Lays out the tree on the left and the two side panels next to it, both hidden until a mode or
// the history opens them. Signals are connected at the end, once every widget they use exists.
void FrmRecetas::buildUi()
{
    auto* main = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    main->addLayout(left, 1);

    FrDiet = new QGroupBox(QStringLiteral("Recetas"), this);
    FrDiet->setObjectName(QStringLiteral("FrDiet"));
    auto* dl = new QVBoxLayout(FrDiet);
    Report = vf::ui::lineGrid(QStringLiteral("Report"), FrDiet);
    Report->model().setMultipleSelection(false);
    dl->addWidget(Report, 1);
    auto* carga = new QHBoxLayout;
    carga->addStretch();
    cmdweb = dialogButton(QStringLiteral("cmdweb"), QStringLiteral("Descargar"), FrDiet);
    CmdVer = dialogButton(QStringLiteral("CmdVer"), QStringLiteral("Cargar"), FrDiet);
    carga->addWidget(cmdweb);
    carga->addWidget(CmdVer);
    dl->addLayout(carga);
    left->addWidget(FrDiet, 1);

    auto* pie = new QHBoxLayout;
    auto* Frame4 = new QGroupBox(this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    auto* modos = new QHBoxLayout(Frame4);
    cmdagregar = dialogButton(QStringLiteral("cmdagregar"), QStringLiteral("Agregar"), Frame4);
    CmdReut = dialogButton(QStringLiteral("CmdReut"), QStringLiteral("Reutilizar"), Frame4);
    CmdModificar = dialogButton(QStringLiteral("CmdModificar"), QStringLiteral("Modificar"), Frame4);
    cmdborrar = dialogButton(QStringLiteral("cmdborrar"), QStringLiteral("Eliminar"), Frame4);
    for (QPushButton* b : { cmdagregar, CmdReut, CmdModificar, cmdborrar })
        modos->addWidget(b);
    pie->addWidget(Frame4);
    CmdHistorial = dialogButton(QStringLiteral("CmdHistorial"), QStringLiteral("Historial de Recetas"), this);
    pie->addWidget(CmdHistorial);
    pie->addStretch();
    CmdImprimir = dialogButton(QStringLiteral("CmdImprimir"), QStringLiteral("Imprimir"), this);
    cmdsalir = dialogButton(QStringLiteral("cmdsalir"), QStringLiteral("Salir"), this);
    pie->addWidget(CmdImprimir);
    pie->addWidget(cmdsalir);
    left->addLayout(pie);
    // Starting state, with no recipe selected: only adding and printing are possible.
    habilitar(true, true, false, false, false);

    // The editing panel.
    FrReceta = new QGroupBox(QStringLiteral("Datos de Receta Seleccionada"), this);
    FrReceta->setObjectName(QStringLiteral("FrReceta"));
    FrReceta->setMinimumWidth(560);
    auto* pl = new QVBoxLayout(FrReceta);
    auto* form = new QFormLayout;
    TxtDes = vf::ui::lineEdit(QStringLiteral("TxtDes"), FrReceta);
    DT = vf::ui::dateEdit(QStringLiteral("DT"), FrReceta);
    // Enter and leaving the box show the nominal with two decimals; a "." typed is the comma.
    TxtMs = vf::ui::numberEdit(QStringLiteral("TxtMs"), FrReceta, fmt::NumberKind::Decimal, kDosDecimales);
    vf::ui::installKeyFilter(
        TxtMs, [](int k) { return k == '.' && fmt::separators().decimal == QLatin1Char(',') ? int(',') : k; });
    TxtMsA = vf::ui::lineEdit(QStringLiteral("TxtMsA"), FrReceta);
    TxtMsA->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Shows a figure calculated by the working grid; `mostrarGrilla` rewrites it on each redraw.
    TxtMsA->setReadOnly(true);
    ChMs = new QCheckBox(QStringLiteral("Recalcula KGTC"), FrReceta);
    ChMs->setObjectName(QStringLiteral("ChMs"));
    form->addRow(QStringLiteral("Descripción:"), TxtDes);
    form->addRow(QStringLiteral("Fecha:"), DT);
    auto* ms = new QHBoxLayout;
    ms->addWidget(TxtMs);
    ms->addWidget(new QLabel(QStringLiteral("MS Actual:"), FrReceta));
    ms->addWidget(TxtMsA);
    ms->addWidget(ChMs);
    form->addRow(QStringLiteral("MS Nominal:"), ms);
    pl->addLayout(form);
    auto* alimentos = new QGroupBox(QStringLiteral("Alimentos de la receta"), FrReceta);
    auto* al = new QVBoxLayout(alimentos);
    ReportA = vf::ui::lineGrid(QStringLiteral("ReportA"), alimentos);
    ReportA->model().setAllowEdit(true);
    ReportA->model().setMultipleSelection(false);
    // Handlers take a row's position as the index into `m_grilla.filas`, so a sorted view would
    // make edits and moves land on another line.
    ReportA->setSortOnHeaderClick(false); // the rows keep their order
    al->addWidget(ReportA, 1);
    auto* botones = new QHBoxLayout;
    PushButton1 = dialogButton(QStringLiteral("PushButton1"), QStringLiteral("Subir"), alimentos);
    PushButton2 = dialogButton(QStringLiteral("PushButton2"), QStringLiteral("Bajar"), alimentos);
    PushButton4 = dialogButton(QStringLiteral("PushButton4"), QStringLiteral("Imprimir"), alimentos);
    botones->addWidget(PushButton1);
    botones->addWidget(PushButton2);
    botones->addStretch();
    botones->addWidget(PushButton4);
    al->addLayout(botones);
    pl->addWidget(alimentos, 1);
    pl->addLayout(vf::ui::grabarCancelar(FrReceta, cmdgrabar, cmdcancelar));
    FrReceta->hide();
    main->addWidget(FrReceta);

    // The history panel.
    FrHistorial = new QGroupBox(QStringLiteral("Historial de Recetas"), this);
    FrHistorial->setObjectName(QStringLiteral("FrHistorial"));
    FrHistorial->setMinimumWidth(480);
    auto* hl = new QVBoxLayout(FrHistorial);
    auto* FrFechas = new QGroupBox(FrHistorial);
    FrFechas->setObjectName(QStringLiteral("FrFechas"));
    auto* fl = new QHBoxLayout(FrFechas);
    DTdesde = vf::ui::dateEdit(QStringLiteral("DTdesde"), FrFechas);
    DThasta = vf::ui::dateEdit(QStringLiteral("DThasta"), FrFechas);
    CmdCargar_Hist = dialogButton(QStringLiteral("CmdCargar_Hist"), QStringLiteral("Cargar"), FrFechas);
    fl->addWidget(new QLabel(QStringLiteral("Desde:"), FrFechas));
    fl->addWidget(DTdesde);
    fl->addWidget(new QLabel(QStringLiteral("Hasta:"), FrFechas));
    fl->addWidget(DThasta);
    fl->addWidget(CmdCargar_Hist);
    hl->addWidget(FrFechas);
    ReportH = vf::ui::lineGrid(QStringLiteral("ReportH"), FrHistorial);
    ReportH->model().setMultipleSelection(false);
    hl->addWidget(ReportH, 1);
    auto* cerrar = new QHBoxLayout;
    cerrar->addStretch();
    PushButton3 = dialogButton(QStringLiteral("PushButton3"), QStringLiteral("Cerrar"), FrHistorial);
    cerrar->addWidget(PushButton3);
    hl->addLayout(cerrar);
    FrHistorial->hide();
    main->addWidget(FrHistorial);

    // One waiting panel serves the recipe load, the history load and the cloud import; each of
    // them hides it when done.
    FrEspere = new vf::ui::WaitingPanel(this);
    FrEspere->hide();

    ReportA->model().onValueChanging = [this](grid::ValueChanging& ev) { ReportA_ValueChanging(ev); };
    connect(ReportA, &grid::GridView::buttonClicked, this,
        [this](grid::Row* row, int item, int) { ReportA_ButtonClick(row, item); });
    connect(Report, &grid::GridView::buttonClicked, this,
        [this](grid::Row* row, int item, int) { Report_ButtonClick(row, item); });
    connect(Report, &grid::GridView::rowClicked, this, [this] { Click(); });
    connect(Report, &grid::GridView::rowDoubleClicked, this, [this] { Click(); });
    // Moving through the tree with the keyboard loads the recipe just as a click does; other keys
    // are ignored to spare the database reads.
    connect(Report, &grid::GridView::keyReleased, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown
            || key == Qt::Key_Home || key == Qt::Key_End)
            Click();
    });
    connect(CmdVer, &QPushButton::clicked, this, &FrmRecetas::Cargar_Recetas);
    connect(cmdweb, &QPushButton::clicked, this, &FrmRecetas::cmdweb_Click);
    connect(cmdagregar, &QPushButton::clicked, this, &FrmRecetas::cmdAgregar_Click);
    connect(CmdReut, &QPushButton::clicked, this, &FrmRecetas::CmdReut_Click);
    connect(CmdModificar, &QPushButton::clicked, this, &FrmRecetas::CmdModificar_Click);
    connect(cmdborrar, &QPushButton::clicked, this, &FrmRecetas::cmdBorrar_Click);
    connect(cmdgrabar, &QPushButton::clicked, this, &FrmRecetas::CmdGrabar_Click);
    connect(cmdcancelar, &QPushButton::clicked, this, &FrmRecetas::cmdCancelar_Click);
    connect(CmdImprimir, &QPushButton::clicked, this, &FrmRecetas::CmdImprimir_Click);
    connect(PushButton4, &QPushButton::clicked, this, &FrmRecetas::PushButton4_Click);
    connect(cmdsalir, &QPushButton::clicked, this, &QWidget::close);
    // `clicked` is emitted for the user's action only, not for `setChecked`. The code can
    // therefore set the box while loading a recipe without starting another read of its lines.
    connect(ChMs, &QCheckBox::clicked, this, &FrmRecetas::ChMs_Click);
    connect(PushButton1, &QPushButton::clicked, this, [this] { mover(true); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { mover(false); });
    // The list is loaded with the dates already in the boxes, so the panel opens filled.
    connect(CmdHistorial, &QPushButton::clicked, this, [this] {
        Cargar_H_Recetas();
        showSidePanel(this, FrHistorial);
        ReportH->setFocus();
    });
    connect(CmdCargar_Hist, &QPushButton::clicked, this, &FrmRecetas::Cargar_H_Recetas);
    connect(PushButton3, &QPushButton::clicked, this, [this] { hideSidePanel(this, FrHistorial); });
    // Emitted on Enter or on leaving the box, not by `setText`, so a nominal written by the code
    // does not trigger a recalculation.
    connect(TxtMs, &QLineEdit::editingFinished, this, &FrmRecetas::calcularGrilla);
    resize(1000, 620);
    // Comes last because the tab order is taken from the finished layout.
    vf::ui::tabOrderFromLayout(this);
}

// The flags do not follow the order of the buttons on screen: printing is second. Three
// combinations are in use: the first two true when no recipe is selected, all true when one is
// loaded, and all false while a new one is being entered.
void FrmRecetas::habilitar(bool agregar, bool imprimir, bool modificar, bool reutilizar, bool borrar)
{
    cmdagregar->setEnabled(agregar);
    CmdImprimir->setEnabled(imprimir);
    CmdModificar->setEnabled(modificar);
    CmdReut->setEnabled(reutilizar);
    cmdborrar->setEnabled(borrar);
}

// ---- The recipe tree and the history list

void FrmRecetas::columnasArbol(grid::GridView* g, bool conPrecio)
{
    // Starts from an empty model, so each reload can call it again without doubling columns. The
    // history passes `conPrecio` false and gets neither the price nor the row buttons.
    grid::GridModel& m = g->model();
    m.removeAllRecords();
    m.removeAllColumns();
    m.addColumn(0, QStringLiteral("ID"), 30, false);
    m.addColumn(1, QStringLiteral("Nombre"), 100);
    m.addColumn(2, QStringLiteral("Fecha Modificacion"), 60);
    m.addColumn(3, QStringLiteral("Calcula KGTC"), 60);
    m.addColumn(4, QStringLiteral("MS Nominal"), 60).setAlignment(Qt::AlignRight);
    if (conPrecio) {
        m.addColumn(5, QStringLiteral("Precio"), 60).setAlignment(Qt::AlignRight);
        m.addColumn(kItemBorrar, QString(), 20, false).setButtonColumn(true);
        m.addColumn(kItemModificar, QString(), 20, false).setButtonColumn(true);
    }
    m.setTreeColumn(1);
    // What the child rows show in those columns.
    m.setFooterVisible(true);
    m.setFooterText(1, QStringLiteral("Alimento"), Qt::AlignLeft);
    m.setFooterText(2, QStringLiteral("KG MS"), Qt::AlignLeft);
    m.setFooterText(3, QStringLiteral("Kg TC"), Qt::AlignLeft);
}

// Adds a line under `padre` and then its components under the line itself, calling itself to
// whatever depth the data has. Child rows share the recipe's columns with other meanings: item 2
// is a date on a recipe and kilograms of dry matter here, which is why the footer names them.
void FrmRecetas::agregarLinea(grid::Record& padre, const LineaArbol& l)
{
    grid::Record& r = padre.addChild();
    r.set(0, l.id);
    r.set(1, l.descripcion);
    r.set(2, l.cantidad, fmt::Format(l.cantidad, kDosDecimales)).setAlignment(Qt::AlignRight);
    // Kilograms as fed may be unknown; the cell then stays blank rather than showing a 0 that
    // would read as a real amount.
    if (l.kgTc)
        r.set(3, *l.kgTc, fmt::Format(*l.kgTc, kDosDecimales)).setAlignment(Qt::AlignRight);
    else
        r.set(3, QString());
    r.set(4, l.ms, fmt::Format(l.ms, kDosDecimales));
    if (l.costo)
        r.set(5, *l.costo, fmt::Format(*l.costo, QStringLiteral("$ #,##0.00")));
    else
        r.set(5, QString());
    for (const LineaArbol& k : l.componentes)
        agregarLinea(r, k);
}

// Rebuilds the whole tree from the database. The old records go, and the selection with them, so a
// caller that needs a recipe selected must select it again, as the save does.
void FrmRecetas::Cargar_Recetas()
{
    columnasArbol(Report, true);
    grid::GridModel& m = Report->model();
    // Declared outside the `try` so that a failed read leaves it empty: the error is reported and
    // the tree is drawn without rows.
    ListaRecetas lista;
    try {
        vf::ui::showWaitingQuietly(*FrEspere, 0);
        // Hides the panel when the block is left, by exception too, and so before the error
        // message appears.
        const auto ocultar = qScopeGuard([this] { FrEspere->hide(); });
        // The namespace is needed: inside the class the plain name would find this method instead
        // of the service.
        lista = recipes::Cargar_Recetas(conn(), FrEspere->progressWithoutEvents());
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Cargar_Recetas"), kVentana);
    }
    for (const RecetaArbol& rec : lista.recetas) {
        grid::Record& r = m.addRecord();
        r.set(0, rec.id);
        r.set(1, rec.descripcion);
        // The item keeps the date itself next to its text; `mostrarReceta` reads that value back
        // into the date box.
        r.set(2, rec.fecha, rec.fecha.toString(QStringLiteral("dd/MM/yyyy")));
        r.set(3, rec.calculaKgtc ? QStringLiteral("SI") : QStringLiteral("NO"));
        r.set(4, rec.nominal, fmt::Format(rec.nominal, kDosDecimales));
        r.set(5, rec.precio, fmt::Format(rec.precio, QStringLiteral("$ #,##0.00")));
        r.set(kItemBorrar, QStringLiteral("d"), QString()); // the recipe row's marker
        r.set(kItemModificar, QString());
        vf::ui::rowButton(r, kItemBorrar, kIconEliminar);
        vf::ui::rowButton(r, kItemModificar, kIconModificar);
        for (const LineaArbol& l : rec.lineas)
            agregarLinea(r, l);
    }
    m.populate();
    if (!lista.avisos.isEmpty())
        warn(lista.avisos.join(QLatin1Char('\n')), QStringLiteral("Recetas"));
}

// Fills the history list for the dates in the two boxes, in the same way as the recipe tree. If
// "Desde" is later than "Hasta" the service returns no versions, and the list is simply empty.
void FrmRecetas::Cargar_H_Recetas()
{
    columnasArbol(ReportH, false);
    grid::GridModel& m = ReportH->model();
    ListaVersiones lista;
    try {
        vf::ui::showWaitingQuietly(*FrEspere, 0);
        const auto ocultar = qScopeGuard([this] { FrEspere->hide(); });
        lista = recipes::Cargar_H_Recetas(conn(), DTdesde->date(), DThasta->date(), FrEspere->progressWithoutEvents());
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Cargar_H_Recetas"), kVentana);
    }
    for (const VersionReceta& v : lista.versiones) {
        grid::Record& r = m.addRecord();
        // This is the key of the version, not of the recipe: several rows may belong to the same
        // recipe.
        r.set(0, v.id);
        r.set(1, v.descripcion);
        // The column shows when the version was replaced, not the date it had been saved on, and
        // the range is filtered by that same date.
        r.set(2, v.fechaCambio, v.fechaCambio.toString(QStringLiteral("dd/MM/yyyy")));
        r.set(3, v.calculaKgtc ? QStringLiteral("SI") : QStringLiteral("NO"));
        r.set(4, v.nominal, fmt::Format(v.nominal, kDosDecimales));
        for (const LineaArbol& l : v.lineas)
            agregarLinea(r, l);
    }
    m.populate();
    if (!lista.avisos.isEmpty())
        warn(lista.avisos.join(QLatin1Char('\n')), QStringLiteral("Historial de Recetas"));
}

// Looks for the recipe among the top rows only, since an ingredient's id could equal a recipe's.
// If it is not listed the selection is cleared, so a following `Click` does not load some other
// recipe.
void FrmRecetas::seleccionar(qint64 id)
{
    grid::GridModel& m = Report->model();
    for (grid::Row* row : m.topRows()) {
        if (esReceta(row->record()) && fmt::CLng(row->record()->value(0)) == id) {
            m.selectOnly(row);
            Report->scrollTo(row);
            return;
        }
    }
    m.clearSelection();
}

// Blue marks a recipe that recalculates KGTC when it is opened with the row's modify button; other
// ways of loading it restore black.
void FrmRecetas::pintarChMs(bool azul)
{
    QPalette p = ChMs->palette();
    p.setColor(QPalette::WindowText, azul ? QColor(Qt::blue) : QColor(Qt::black));
    ChMs->setPalette(p);
}

void FrmRecetas::mostrarNominal(double nominal)
{
    TxtMs->setText(fmt::Format(nominal, kDosDecimales));
}

// Loads whatever the selection points to. `m_tipoItem` is emptied first and set again only for a
// recipe row, so Reutilizar, Modificar and Eliminar refuse when an ingredient is selected even
// though `m_idReceta` still holds the earlier recipe.
void FrmRecetas::Click()
{
    m_tipoItem.clear();
    grid::Row* row = Report->model().firstSelectedRecordRow();
    if (!row) {
        // With an empty tree the boxes are cleared. If there are recipes but none is selected,
        // what is shown stays as it is.
        if (Report->model().recordCount() == 0) {
            vf::ui::Limpiar(this);
            m_idReceta = 0;
            habilitar(true, true, false, false, false);
        }
        return;
    }
    grid::Record* rec = row->record();
    if (!esReceta(rec)) {
        habilitar(true, true, false, false, false);
        return;
    }
    mostrarReceta(*rec, false, QStringLiteral("Click"));
}

// Fills the panel from a tree row: flag and nominal are read from the database, date and
// description from the row. The box and the nominal must be set before `Buscar_Det`, which takes
// both from the screen to calculate the lines. Returns false when the header cannot be read, so
// that the caller does not open an edit on it.
bool FrmRecetas::mostrarReceta(const grid::Record& rec, bool azul, const QString& procedimiento)
{
    m_tipoItem = kDieta;
    m_idReceta = fmt::CLng(rec.value(0));
    try {
        // If the recipe is no longer stored, the box is unchecked and the nominal shows 0.
        const std::optional<CabeceraReceta> cab = Leer_Receta(conn(), m_idReceta);
        ChMs->setChecked(cab && cab->calculaKgtc);
        pintarChMs(azul && cab && cab->calculaKgtc);
        mostrarNominal(cab ? cab->nominal : 0.0);
        DT->setDate(rec.value(2).toDate());
        TxtDes->setText(rec.text(1));
    } catch (const std::exception& e) {
        errors::report(e, procedimiento, kVentana);
        return false;
    }
    Buscar_Det(m_idReceta);
    habilitar(true, true, true, true, true);
    return true;
}

void FrmRecetas::Report_ButtonClick(grid::Row* row, int item)
{
    grid::Record* rec = row ? row->record() : nullptr;
    if (!esReceta(rec))
        return;
    const qint64 id = fmt::CLng(rec->value(0));
    if (item == kItemBorrar) {
        // Works on the row whose button was pressed, which need not be the recipe loaded in the
        // panel.
        eliminar(id, QStringLiteral("Desea eliminar la receta ") + rec->text(1));
        return;
    }
    if (item != kItemModificar)
        return;
    // The pressed row becomes the selected one, so that cancelling later reloads this same recipe.
    Report->model().selectOnly(row);
    if (!mostrarReceta(*rec, true, QStringLiteral("Report_ItemButtonClick")))
        return;
    m_modo = kModificar;
    showSidePanel(this, FrReceta);
    FrReceta->setFocus();
    // Comes after all the boxes are filled: from here on, a change counts as the user's.
    vf::ui::markClean(this);
}

// ---- The ingredient grid

void FrmRecetas::Setear_Reports()
{
    // Prepares the ingredient grid: columns, list of feeds and an empty working grid. Adding a
    // recipe calls it again, so a new recipe starts with the feeds read at that moment. The share
    // columns are not editable because they are results of the calculation.
    grid::GridModel& m = ReportA->model();
    m.removeAllRecords();
    m.removeAllColumns();
    m.addColumn(GCod, QStringLiteral("cod"), 0, false).setAlignment(Qt::AlignRight);
    grid::Column& ali = m.addColumn(GAlimento, QStringLiteral("Alimento"), 80).setEditable(true);
    m.addColumn(GKgMs, QStringLiteral("KgMS/Cab"), 50)
        .setEditable(true)
        .setNumberFormat(kDosDecimales)
        .setKeyFilter(vf::ui::Solo_Numeros);
    m.addColumn(GPorcMs, QStringLiteral("% MS"), 50).setNumberFormat(kDosDecimales);
    m.addColumn(GKgTc, QStringLiteral("KgTC/Cab"), 50)
        .setEditable(true)
        .setNumberFormat(kDosDecimales)
        .setKeyFilter(vf::ui::Solo_Numeros);
    m.addColumn(GPorcTc, QStringLiteral("% TC"), 50).setNumberFormat(kDosDecimales);
    m.addColumn(GTipo, QStringLiteral("Tipo"), 0, false).setVisible(false);
    m.addColumn(GMs, QStringLiteral("MS"), 30, false).setNumberFormat(kDosDecimales);
    m.addColumn(GQuitar, QString(), 10).setButtonColumn(true);
    m.addColumn(GInsertar, QString(), 10).setButtonColumn(true);
    m.addColumn(GOrden, QStringLiteral("orden"), 10).setVisible(false);
    m.setFooterVisible(true);
    try {
        const ComboList lista = feeds::Lista_Alimentos(conn(), feeds::QueAlimentos::Componentes);
        for (const ComboEntry& e : lista.entries)
            ali.addEntry(e.text, e.key);
        // Without feeds the list offers a single entry that shows the empty text with key 0, the
        // value that stands for no feed in a row.
        if (lista.entries.empty())
            ali.addEntry(lista.emptyText, 0);
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Setear_Reports"), kVentana);
    }
    m_grilla = GrillaReceta::vacia();
    mostrarGrilla();
}

// Copies `m_grilla` to the screen: rows, totals and current dry matter. Every operation on the
// lines ends here, including rejected edits, so the grid cannot keep a value that the working copy
// does not have.
void FrmRecetas::mostrarGrilla()
{
    grid::GridModel& m = ReportA->model();
    // While set, `ReportA_ValueChanging` ignores the changes made by this redraw, which would
    // otherwise come back as edits.
    m_mostrando = true;
    const int n = int(m_grilla.filas.size());
    // The model must hold `n` records before the loop, which dereferences `m.record(i)` without a
    // check.
    vf::ui::keepRecords(m, n);
    for (int i = 0; i < n; ++i) {
        const FilaGrilla& f = m_grilla.filas[size_t(i)];
        grid::Record& r = *m.record(i);
        r.set(GCod, f.idAlim == 0 ? QVariant(QString()) : QVariant(f.idAlim));
        r.set(GAlimento, f.alimento);
        numero(r, GKgMs, f.kgMs);
        numero(r, GPorcMs, f.porcMs);
        numero(r, GKgTc, f.kgTc);
        numero(r, GPorcTc, f.porcTc);
        r.set(GTipo, f.esAlimento ? QStringLiteral("A") : QString());
        numero(r, GMs, f.ms);
        r.set(GQuitar, QString());
        r.set(GInsertar, QString());
        vf::ui::rowButton(r, GQuitar, kIconQuitar);
        vf::ui::rowButton(r, GInsertar, kIconInsertar);
        // The order shown is renumbered from 1 at each redraw, so insertions, removals and moves
        // leave no gaps.
        r.set(GOrden, i + 1);
    }
    // Shares are already percentages: 35.5 must read as 35.5, not as 3550.
    const PiesGrilla& p = m_grilla.pies;
    m.setFooterText(GAlimento, QStringLiteral("Sumatorias"), Qt::AlignLeft);
    m.setFooterText(GKgMs, pie(p.kgMs, QStringLiteral("#,##0.00 Kg")));
    // A plain sign: the Format "%" would multiply the shares by 100.
    m.setFooterText(GPorcMs, pie(p.porcMs, QStringLiteral("\\% #,##0.00")));
    m.setFooterText(GKgTc, pie(p.kgTc, QStringLiteral("#,##0.00 Kg")));
    m.setFooterText(GPorcTc, pie(p.porcTc, QStringLiteral("\\% #,##0.00")));
    TxtMsA->setText(fmt::Format(m_grilla.msActual.value_or(0), kDosDecimales));
    m.populate();
    m.redraw();
    m_mostrando = false;
}

// Replaces the working grid with the stored lines of the recipe, calculated with the KGTC box and
// the nominal as they are on screen. Lines edited and not yet saved are lost by this. If the read
// throws, the previous grid remains.
void FrmRecetas::Buscar_Det(qint64 id)
{
    try {
        DetalleReceta d = recipes::Buscar_Det(conn(), id, ChMs->isChecked(), nominalTipeado());
        m_grilla = std::move(d.grilla);
        mostrarGrilla();
        if (!d.avisos.isEmpty())
            warn(d.avisos.join(QLatin1Char('\n')), QStringLiteral("Alimentos de la receta"));
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Buscar_Det"), kVentana);
    }
}

// Tells an empty box from a wrong one: blank counts as 0, "85" gives 85, and a text that is not a
// number gives no value, which `Validar_Receta` later refuses.
std::optional<double> FrmRecetas::nominalTipeado() const
{
    if (TxtMs->text().trimmed().isEmpty())
        return 0.0;
    return vf::ui::typedNumber(TxtMs);
}

// Recalculates the lines already in memory with the nominal just typed, without reading the
// database. The grid is redrawn even if the calculation throws, so that it shows the state the
// working copy was left in.
void FrmRecetas::calcularGrilla()
{
    m_grilla.msNominal = nominalTipeado();
    try {
        m_grilla.Calcular();
    } catch (const std::exception& e) {
        errors::reportInProcedure(e, QStringLiteral("Calcular"), kVentana);
    }
    mostrarGrilla();
}

// Turns a typed cell into an operation on `m_grilla`. The grid's own change is always cancelled;
// the new value appears only because the rule accepted it and `mostrarGrilla` drew it, together
// with the other cells it affects.
void FrmRecetas::ReportA_ValueChanging(grid::ValueChanging& ev)
{
    // The rows are drawn from the working grid, which the edit rules change.
    ev.cancel = true;
    const int fila = vf::ui::lineIndex(ev.row);
    if (m_mostrando || fila < 0)
        return;
    // The edit rules calculate with this value, so it is brought up to date before any of them
    // runs.
    m_grilla.msNominal = nominalTipeado();
    Outcome o;
    try {
        switch (ev.item) {
        case GAlimento: {
            // A feed picked from the list brings its key. A typed name has none and is looked up
            // by its text among the column's entries; if it is not there, the rule receives an
            // empty key along with the text.
            QVariant id = ev.entryValue;
            if (!id.isValid()) {
                const grid::Column* c = ReportA->model().column(GAlimento);
                const grid::DropDownEntry* e = c ? c->findEntry(ev.newValue.toString()) : nullptr;
                id = e ? e->value : QVariant();
            }
            o = m_grilla.elegirAlimento(conn(), fila, fmt::CLng(id), ev.newValue.toString());
            break;
        }
        case GKgMs:
        case GKgTc:
            // The column read the typed number; a text that is none comes cancelled.
            if (!ev.number)
                return;
            o = ev.item == GKgMs ? m_grilla.editarKgMs(fila, *ev.number) : m_grilla.editarKgTc(fila, *ev.number);
            break;
        default:
            return;
        }
    } catch (const std::exception& e) {
        // Redrawn before the message, so the rejected text is gone from the cell while the user
        // reads it.
        mostrarGrilla();
        errors::reportInProcedure(e, QStringLiteral("ReportA_ValueChanging"), kVentana);
        return;
    }
    mostrarGrilla();
    // A failure is attributed to the calculation, a refusal to the edit itself.
    showOutcome(o,
        { o.isFailed() ? QStringLiteral("Calcular") : QStringLiteral("ReportA_ValueChanging"), kVentana,
            ErrorWording::InProcedure });
}

void FrmRecetas::ReportA_ButtonClick(grid::Row* row, int item)
{
    const int fila = vf::ui::lineIndex(row);
    if (fila < 0)
        return;
    // Removing a line recalculates the rest with this nominal and so returns an outcome; inserting
    // one returns nothing to show.
    m_grilla.msNominal = nominalTipeado();
    if (item == GQuitar) {
        const Outcome o = m_grilla.borrarFila(fila);
        mostrarGrilla();
        showOutcome(o, { QStringLiteral("Calcular"), kVentana, ErrorWording::InProcedure });
    } else if (item == GInsertar) {
        m_grilla.insertarFila(fila);
        mostrarGrilla();
    }
}

// Moves the selected line one place in the working grid. `subir` and `bajar` return the line's
// resulting index, and selecting that row lets repeated presses carry the same line along.
void FrmRecetas::mover(bool arriba)
{
    grid::GridModel& m = ReportA->model();
    const int fila = vf::ui::lineIndex(m.firstSelectedRecordRow());
    if (fila < 0)
        return;
    const int nueva = arriba ? m_grilla.subir(fila) : m_grilla.bajar(fila);
    mostrarGrilla();
    if (grid::Row* r = m.rowOf(m.record(nueva)))
        m.selectOnly(r);
}

// Adding and reusing keep the lines on screen, since those may not be stored anywhere yet. In any
// other mode the stored lines are read again and calculated with the new state of the box.
void FrmRecetas::ChMs_Click()
{
    if (m_modo == kAgregar)
        return;
    Buscar_Det(m_idReceta);
}

// ---- Modes, save and deletion

void FrmRecetas::cmdAgregar_Click()
{
    // A new recipe starts from an empty working grid. The date, the nominal and the checked KGTC
    // box are set after `Limpiar`, which would otherwise clear them, and `markClean` comes last so
    // these initial values do not count as changes.
    Setear_Reports();
    m_modo = kAgregar;
    vf::ui::Limpiar(this);
    habilitar(false, false, false, false, false);
    DT->setDate(today());
    mostrarNominal(0);
    showSidePanel(this, FrReceta);
    DT->setFocus();
    ChMs->setChecked(true);
    TxtMsA->setText(fmt::Format(0.0, kDosDecimales));
    vf::ui::markClean(this);
}

// Opens the loaded recipe as the starting point of a new one. Only the mode differs from
// modifying: lines and boxes stay as shown, and the save stores them under a new id, leaving the
// original alone.
void FrmRecetas::CmdReut_Click()
{
    if (m_tipoItem != kDieta) {
        warn(QStringLiteral("no puede reutilizar parte de la receta desde este item, seleccione la receta que "
                            "contiene los alimentos"));
        return;
    }
    m_modo = kAgregar;
    showSidePanel(this, FrReceta);
    FrReceta->setFocus();
    vf::ui::markClean(this);
}

void FrmRecetas::CmdModificar_Click()
{
    if (m_tipoItem != kDieta) {
        warn(QStringLiteral("no puede modificar parte de la receta desde este item, seleccione la receta que "
                            "contiene los alimentos"));
        return;
    }
    // In this mode the save writes over `m_idReceta`, the recipe loaded by the last selection.
    m_modo = kModificar;
    showSidePanel(this, FrReceta);
    FrReceta->setFocus();
    vf::ui::markClean(this);
}

// Closes the edit and drops what was typed. `Click` at the end reads the selected recipe again
// from the database, so the panel returns to the stored values; with an ingredient or nothing
// selected it stays cleared.
void FrmRecetas::cmdCancelar_Click()
{
    hideSidePanel(this, FrReceta);
    m_modo.clear();
    vf::ui::Limpiar(this);
    habilitar(true, true, false, false, false);
    m_idReceta = 0;
    Report->setFocus();
    Click();
}

// Checks, asks, stores and then shows the recipe as it was stored. A refusal, a No or a failed
// save returns early with the panel open and the mode unchanged, so the user can correct the data
// and try again.
void FrmRecetas::CmdGrabar_Click()
{
    // Taken now because `m_modo` is cleared further on, and the question, the save and the final
    // message must agree.
    const bool agregar = m_modo == kAgregar;
    const RecetaAGuardar r = Receta_De_Grilla(m_grilla, TxtDes->text(), ChMs->isChecked(), nominalTipeado());
    const ErrorPlace donde { QStringLiteral("CmdGrabar_Click"), kVentana };
    if (const Outcome o = Validar_Receta(r); !o) {
        showOutcome(o, donde);
        if (TxtDes->text().isEmpty())
            TxtDes->setFocus();
        return;
    }
    if (agregar ? !askYesNo(QStringLiteral("Desea Agregar la Receta actual"), QStringLiteral("Agregar"))
                : !askYesNo(QStringLiteral("Desea modificar la Receta actual"), QStringLiteral("Modificar")))
        return;
    // When adding, `m_idReceta` may still hold the recipe selected earlier; `agregar` is what
    // makes the service create a new one.
    const Result<qint64> res
        = Guardar_Receta(conn(), agregar, m_idReceta, r, today(), sharedSettings().Actualizar_Comederos_Dieta);
    if (!showOutcome(res.outcome(), donde))
        return;
    // For an addition this is the new id, needed to find the recipe once the tree is reloaded.
    m_idReceta = res.value();
    if (sharedSettings().Agregar_Continuo == QLatin1String("Si")) {
        if (agregar)
            msgBox(QStringLiteral("La Receta se agregó correctamente"), MsgIcon::Information, MsgButtons::Ok,
                QStringLiteral("Nueva Dieta"));
        else
            msgBox(QStringLiteral("Receta Modificada correctamente"), MsgIcon::Information, MsgButtons::Ok,
                QStringLiteral("Modificación de Receta"));
    }
    habilitar(true, true, true, true, true);
    m_modo.clear();
    hideSidePanel(this, FrReceta);
    // The reload discards the selection, so the saved recipe is selected by id, and `Click` then
    // loads it from the database with its recalculated lines.
    Cargar_Recetas();
    seleccionar(m_idReceta);
    Click();
}

// Shared by the Eliminar button and the button on each row, which differ only in the id and the
// question. The use in planned trips is read first so the question can mention it; if that read
// fails, nothing is asked or deleted.
void FrmRecetas::eliminar(qint64 id, const QString& pregunta)
{
    try {
        const QString uso = Aviso_Uso_Receta(Uso_Receta(conn(), id));
        if (!askYesNo(pregunta + uso, QStringLiteral("Eliminar")))
            return;
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("cmdBorrar_Click"), kVentana);
        return;
    }
    if (!showOutcome(Eliminar_Receta(conn(), id), { QStringLiteral("cmdBorrar_Click"), kVentana }))
        return;
    // Deleting another recipe with its row button leaves the panel alone. If the deleted one was
    // loaded, the boxes are cleared and `m_tipoItem` is emptied, so the mode buttons cannot act on
    // it.
    if (id == m_idReceta) {
        vf::ui::Limpiar(this);
        m_tipoItem.clear();
    }
    Cargar_Recetas();
}

void FrmRecetas::cmdBorrar_Click()
{
    if (m_tipoItem != kDieta) {
        warn(QStringLiteral("no puede Eliminar parte de la receta desde este item, seleccione la receta que "
                            "contiene los alimentos"));
        return;
    }
    // The guard above ensures that `m_idReceta` belongs to the selected recipe row and not to an
    // earlier selection.
    eliminar(m_idReceta, QStringLiteral("Desea eliminar el registro actual"));
}

// ---- Printouts and the cloud import

grid::PrintOptions FrmRecetas::opcionesArbol() const
{
    return vf::ui::listPrintOptions(QStringLiteral("Recetas"));
}

// The heading is taken from the boxes as they are now, so a printout made during an edit carries
// the unsaved values, like the grid it goes with.
grid::PrintOptions FrmRecetas::opcionesComposicion() const
{
    return vf::ui::listPrintOptions(QStringLiteral("Composicion de Receta: ") + TxtDes->text()
        + QStringLiteral("\r\nMS Actual: ") + TxtMsA->text() + QStringLiteral("\r\nMS Nominal: ") + TxtMs->text());
}

void FrmRecetas::CmdImprimir_Click()
{
    try {
        Report->printPreview(opcionesArbol());
    } catch (const std::exception& e) {
        errors::reportInProcedure(e, QStringLiteral("CmdImprimir_Click"), kVentana);
    }
}

void FrmRecetas::PushButton4_Click()
{
    try {
        ReportA->printPreview(opcionesComposicion());
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("PushButton4_Click"), kVentana);
    }
}

// Supplies the import with its connection, backup and progress, then reports the result. The
// import itself decides when each one is called.
void FrmRecetas::cmdweb_Click()
{
    cloud::Consulta_Nube nube;
    ServiciosImportacion s;
    // Default for a screen that works on a connection of its own: the same one is used throughout
    // and `respaldar` stays empty, so no backup is made.
    s.conexion = [this]() -> db::Connection& { return conn(); };
    // The backup closes and opens the shared connection again (taken again after it); a screen
    // on another one skips it.
    if (&m_conn == session().conexionBase()) {
        // Asks the session at the moment of the call instead of keeping a reference, which the
        // reopening could leave pointing to the closed connection.
        s.conexion = []() -> db::Connection& { return session().db(); };
        s.respaldar = [] {
            const admin::RespaldoResultado r = admin::Respaldar_Base(session(), QString(), true);
            if (!r.outcome.isFailed())
                return Outcome::ok();
            // Bakapear's message has always named the reason alone, with number 0.
            showOutcome(
                Outcome::failed({ 0, r.outcome.error().description }), { QStringLiteral("Bakapear"), kVentana });
            // The failure has just been shown with its own wording. A cancelled outcome still
            // stops the import, without passing the same error on to the final report.
            return Outcome::cancelled();
        };
    }
    // `nube` is captured by reference, which holds because the import ends before this method
    // returns.
    s.avance = [this, &nube](int hechos, int total, const QString& texto) {
        if (!FrEspere->isVisible())
            FrEspere->showOver();
        // The web mode counts 1 to 100 and starts again.
        const bool odbc = nube.Es_Odbc();
        FrEspere->setMaximum(odbc ? total : 100);
        // Outside ODBC mode, items 1 to 100 show as 1 to 100, item 101 shows as 1 again and item
        // 250 as 50; 0 stays 0 at the start of a stage.
        FrEspere->setValue(odbc ? hechos : (hechos == 0 ? 0 : (hechos - 1) % 100 + 1));
        FrEspere->setText(texto);
        FrEspere->repaint(); // inside the import's transaction: no events
        return true;
    };
    const Outcome o = Importar_Recetas_Nube(nube, s, today());
    // Hidden here and not in the callback, because the import can end at any stage and would leave
    // the panel up.
    FrEspere->hide();
    showOutcome(o, { QStringLiteral("cmdweb_Click"), kVentana });
    // The import's refusals come before the backup and the deletion, so the tree on screen is
    // still valid. Any other ending, a failure included, reads it again.
    if (!o.isRefused()) // the recipes may be new, and the backup may have reopened the database
        Cargar_Recetas();
}

} // namespace vf::recipes::ui
