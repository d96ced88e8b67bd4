/*
 * Runs the pens screen: the list on the left, and on the right the selected pen's fields with its
 * feeding scenarios, recipe distribution and batches. A selection goes through Report_Click, which
 * reads the fields first and then the panels for the pen in m_idActual. The panels draw from
 * m_escenarios, m_lineas and m_lotes, so an edit changes the list and the grid is then redrawn.
 * m_modo tells whether an edit is open, and m_loading silences handlers while code fills controls.
 * CmdGrabar_Click hands fields, scenarios and distribution to one save, while heads and priorities
 * typed in the list are stored at once.
 */
#include "pens/ui/FrmRodeos.h"

#include "pens/ConteoStockCarne.h"
#include "pens/RodeoData.h"
#include "pens/ui/Screens.h"

#include "feeding_plan/Distribucion.h"
#include "feeding_plan/Escenarios.h"
#include "feeding_plan/ViajesPlan.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"
#include "core/services/ErrorText.h"
#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/ScreenRegistry.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/FillCombo.h"
#include "core/ui/LineGrid.h"
#include "core/ui/ListPrintOptions.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/UnsavedChangesGuard.h"
#include "core/ui/grid/GridPrinter.h"
#include "core/ui/grid/GridView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vf::pens::ui {

using vf::ui::dialogButton;
using vf::ui::fillCombo;
using vf::ui::lineEdit;

namespace {

const QString kWindow = QStringLiteral("FrmRodeos");
// Pictures of the row buttons (the grid-button icon set).
constexpr int kIconInsert = 5;
constexpr int kIconDelete = 6;

// A right-aligned column that takes typed numbers.
grid::Column& numberEntry(grid::Column& c)
{
    return c.setAlignment(Qt::AlignRight).setEditable(true).setKeyFilter(vf::ui::Solo_Numeros);
}

// A stored number as the pens list gives it ("1200"): a number for its numeric column.
QVariant numeroGuardado(const QString& stored)
{
    bool ok = false;
    const double v = stored.toDouble(&ok);
    return ok ? QVariant(v) : QVariant(stored);
}

// A whole number typed into a field, as the pen's data take it ("1.200" is "1200"); a text
// that is none goes as typed, for the save to refuse.
QString enteroTipeado(const QLineEdit* e)
{
    // The cast cuts decimals off rather than rounding, so a typed value of 12.7 would give "12".
    const std::optional<double> v = vf::ui::typedNumber(e);
    return v ? QString::number(qint64(*v)) : e->text();
}

void showIn(QComboBox* box, qint64 key)
{
    // findData gives -1 for a key that is not in the list, which leaves the box without a
    // selection. The text is then emptied too, so that the previous pen's entry does not stay
    // visible.
    const int i = box->findData(key);
    box->setCurrentIndex(i);
    if (i < 0)
        box->setEditText(QString());
}

// After a reload: the chosen entry shown again, or no choice when it is gone.
void keepChoice(QComboBox* box, qint64& key)
{
    if (key == 0)
        return;
    // The key is passed by reference so that it can be reset: an entry deleted in the editor must
    // not remain as a hidden choice that the next save would use.
    const int i = box->findData(key);
    if (i >= 0)
        box->setCurrentIndex(i);
    else
        key = 0;
}

} // namespace

FrmRodeos::FrmRodeos(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kWindow);
    setWindowTitle(QStringLiteral("Corrales"));
    buildUi();
    // One setting decides three things together: whether heads can be typed, whether the batches
    // tab is shown and whether the synchronise button is offered. Exactly one of the tab and the
    // button is visible.
    const bool hacienda = sharedSettings().Usar_Menu_Hacienda;
    // Head counts come from the batches when the cattle menu is in use.
    TxtCab->setReadOnly(hacienda);
    tabs->setTabVisible(tabs->indexOf(tabExistencia), hacienda);
    CmdSincro->setVisible(!hacienda);
    habilitarEdicion(false);
    try {
        Cargar_Categorias();
        Cargar_Actividad();
        Cargar_Datos();
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Form_Load"), kWindow);
    }
    botones(Estado::SinSeleccion);
    // The width is the screen's less 40, held between 1100 and 1400: a 1920 wide screen gives
    // 1400, a 1280 one gives 1240 and a 1024 one still gives 1100. The height is the available
    // height less 100, but at least 400.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        resize(std::min(1400, std::max(1100, s->availableGeometry().width() - 40)),
            std::max(400, s->availableGeometry().height() - 100));
    // The fields show the pen selected too: only what is typed in an open edit counts. The pens
    // grid and the batches store their edits at once.
    auto* guard = new vf::ui::UnsavedChangesGuard(this);
    guard->onlyWhile([this] { return m_modo != ModoRodeo::Ninguno; });
    guard->ignore({ FrHac, ReportEX, FrViajes });
    vf::ui::placeWindow(this, Report);
}

FrmRodeos::~FrmRodeos() = default;

void FrmRodeos::buildUi()
{
    auto* top = new QHBoxLayout(this);

    FrHac = new QFrame(this);
    FrHac->setObjectName(QStringLiteral("FrHac"));
    auto* left = new QVBoxLayout(FrHac);
    Report = vf::ui::lineGrid(QStringLiteral("Report"), FrHac);
    left->addWidget(Report);
    auto* leftButtons = new QHBoxLayout;
    cmdagregar = dialogButton(QStringLiteral("cmdagregar"), QStringLiteral("Agregar"), FrHac);
    CmdModificar = dialogButton(QStringLiteral("CmdModificar"), QStringLiteral("Modificar"), FrHac);
    CmdReut = dialogButton(QStringLiteral("CmdReut"), QStringLiteral("Reutilizar"), FrHac);
    cmdborrar = dialogButton(QStringLiteral("cmdborrar"), QStringLiteral("Eliminar"), FrHac);
    CmdVer = dialogButton(QStringLiteral("CmdVer"), QStringLiteral("Refrescar"), FrHac);
    CmdSincro = dialogButton(QStringLiteral("CmdSincro"), QStringLiteral("Sincronizar Cabezas"), FrHac);
    for (QPushButton* b : { cmdagregar, CmdModificar, CmdReut, cmdborrar, CmdVer, CmdSincro })
        leftButtons->addWidget(b);
    left->addLayout(leftButtons);
    top->addWidget(FrHac, 1);

    auto* right = new QVBoxLayout;
    fr = new QFrame(this);
    fr->setObjectName(QStringLiteral("fr"));
    auto* form = new QGridLayout(fr);
    TxtId = lineEdit(QStringLiteral("TxtId"), fr);
    TxtDes = lineEdit(QStringLiteral("TxtDes"), fr);
    TxtCab = lineEdit(QStringLiteral("TxtCab"), fr);
    txtProd = lineEdit(QStringLiteral("txtProd"), fr);
    TxtRf = lineEdit(QStringLiteral("TxtRf"), fr);
    TxtRf->setMaxLength(15);
    TxtConsu = lineEdit(QStringLiteral("TxtConsu"), fr);
    UpDown1 = new QSpinBox(fr);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    // QSpinBox clamps what it is given to this range, so a typed priority above 1000000 stays in
    // txtProd while the spin box stops at its limit.
    UpDown1->setRange(0, 1000000);
    CmbCat = new QComboBox(fr);
    CmbCat->setObjectName(QStringLiteral("CmbCat"));
    CmbCat->setEditable(true);
    // Without NoInsert, pressing Enter on a typed text would add it to the list as an entry that
    // has no key. The same holds for the two boxes below.
    CmbCat->setInsertPolicy(QComboBox::NoInsert);
    CmbAct = new QComboBox(fr);
    CmbAct->setObjectName(QStringLiteral("CmbAct"));
    CmbAct->setEditable(true);
    CmbAct->setInsertPolicy(QComboBox::NoInsert);
    CmbCorral = new QComboBox(fr);
    CmbCorral->setObjectName(QStringLiteral("CmbCorral"));
    CmbCorral->setEditable(true);
    CmbCorral->setInsertPolicy(QComboBox::NoInsert);
    ChLec = new QCheckBox(QStringLiteral("Produce Leche"), fr);
    ChLec->setObjectName(QStringLiteral("ChLec"));
    ChEnt = new QCheckBox(QStringLiteral("Entrega Leche"), fr);
    ChEnt->setObjectName(QStringLiteral("ChEnt"));
    auto* CmdCat = dialogButton(QStringLiteral("CmdCat"), QStringLiteral("..."), fr);
    auto* CmdAct = dialogButton(QStringLiteral("CmdAct"), QStringLiteral("..."), fr);
    auto* CmdCorral = dialogButton(QStringLiteral("CmdCorral"), QStringLiteral("..."), fr);
    int row = 0;
    // row is captured by reference and grows with each call, so the order of the calls is the
    // order on screen. The optional extra widget goes into the third column, beside its field.
    auto addRow = [&](const QString& label, QWidget* w, QWidget* extra = nullptr) {
        form->addWidget(new QLabel(label, fr), row, 0);
        form->addWidget(w, row, 1);
        if (extra)
            form->addWidget(extra, row, 2);
        ++row;
    };
    addRow(QStringLiteral("Id Corral:"), TxtId, new QLabel(QStringLiteral("Ingrese solo números"), fr));
    addRow(QStringLiteral("Nombre:"), TxtDes);
    addRow(QStringLiteral("Categoria:"), CmbCat, CmdCat);
    addRow(QStringLiteral("Actividad:"), CmbAct, CmdAct);
    addRow(QStringLiteral("Corral:"), CmbCorral, CmdCorral);
    addRow(QStringLiteral("Cabezas:"), TxtCab);
    addRow(QStringLiteral("Prioridad:"), txtProd, UpDown1);
    addRow(QStringLiteral("RFID:"), TxtRf);
    addRow(QStringLiteral("Codigo para exportar:"), TxtConsu);
    form->addWidget(ChLec, row, 0);
    form->addWidget(ChEnt, row, 1);
    right->addWidget(fr);

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    auto* tabPlan = new QWidget(tabs);
    auto* planLayout = new QVBoxLayout(tabPlan);
    planLayout->addWidget(new QLabel(QStringLiteral("Lectura de Comederos"), tabPlan));
    ReportA = vf::ui::lineGrid(QStringLiteral("ReportA"), tabPlan);
    planLayout->addWidget(ReportA);
    auto* cmdEsce = dialogButton(QStringLiteral("cmdEsce"), QStringLiteral("Escenarios"), tabPlan);
    planLayout->addWidget(cmdEsce);
    tabs->addTab(tabPlan, QStringLiteral("Lectura de Comederos"));

    auto* tabDist = new QWidget(tabs);
    auto* distLayout = new QVBoxLayout(tabDist);
    ReportDist = vf::ui::lineGrid(QStringLiteral("ReportDist"), tabDist);
    distLayout->addWidget(ReportDist);
    auto* PushButton1 = dialogButton(QStringLiteral("PushButton1"), QStringLiteral("Viajes"), tabDist);
    distLayout->addWidget(PushButton1);
    tabs->addTab(tabDist, QStringLiteral("Distribucion de Recetas"));

    tabExistencia = new QWidget(tabs);
    auto* exLayout = new QVBoxLayout(tabExistencia);
    ReportEX = vf::ui::lineGrid(QStringLiteral("ReportEX"), tabExistencia);
    exLayout->addWidget(ReportEX);
    tabs->addTab(tabExistencia, QStringLiteral("Existencia del Corral"));
    right->addWidget(tabs, 1);

    FrViajes = new QFrame(this);
    FrViajes->setObjectName(QStringLiteral("FrViajes"));
    auto* viaLayout = new QVBoxLayout(FrViajes);
    ReportVia = vf::ui::lineGrid(QStringLiteral("ReportVia"), FrViajes);
    viaLayout->addWidget(ReportVia);
    auto* viaButtons = new QHBoxLayout;
    ChExpa = new QCheckBox(QStringLiteral("Expandir o contraer todos"), FrViajes);
    ChExpa->setObjectName(QStringLiteral("ChExpa"));
    auto* CmdVerTo = dialogButton(QStringLiteral("CmdVerTo"), QStringLiteral("Ver Todos"), FrViajes);
    auto* PushButton4 = dialogButton(QStringLiteral("PushButton4"), QStringLiteral("Cerrar"), FrViajes);
    auto* PushButton2 = dialogButton(QStringLiteral("PushButton2"), QStringLiteral("X"), FrViajes);
    auto* CmdImp = dialogButton(QStringLiteral("CmdImp"), QStringLiteral("Imprimir"), FrViajes);
    connect(CmdImp, &QPushButton::clicked, this, &FrmRodeos::CmdImp_Click);
    viaButtons->addWidget(ChExpa);
    viaButtons->addStretch();
    for (QPushButton* b : { CmdImp, CmdVerTo, PushButton4, PushButton2 })
        viaButtons->addWidget(b);
    viaLayout->addLayout(viaButtons);
    // The trips frame stays hidden until "Viajes" is pressed. cargarPanelesDelRodeo checks its
    // visibility, so trips are not queried on each selection while nobody can see them.
    FrViajes->hide();
    right->addWidget(FrViajes, 1);

    auto* bottom = new QHBoxLayout;
    cmdgrabar = dialogButton(QStringLiteral("cmdgrabar"), QStringLiteral("Grabar"), this);
    cmdcancelar = dialogButton(QStringLiteral("cmdcancelar"), QStringLiteral("Cancelar"), this);
    CmdImprimir = dialogButton(QStringLiteral("CmdImprimir"), QStringLiteral("Imprimir"), this);
    cmdsalir = dialogButton(QStringLiteral("cmdsalir"), QStringLiteral("Salir"), this);
    bottom->addWidget(cmdgrabar);
    bottom->addWidget(cmdcancelar);
    bottom->addStretch();
    bottom->addWidget(CmdImprimir);
    bottom->addWidget(cmdsalir);
    right->addLayout(bottom);
    top->addLayout(right, 1);

    T1 = new QTimer(this);
    T1->setObjectName(QStringLiteral("T1"));
    // Calling start() on a running timer begins its interval again, so several recipe changes or
    // deletions within 100 ms end in one recalculation. The timeout comes from the event loop,
    // after the grid handler that started the timer has returned.
    T1->setSingleShot(true);
    T1->setInterval(100);

    vf::ui::installSoloNumeros(TxtId);
    for (QLineEdit* e : { TxtCab, txtProd })
        vf::ui::installNumberEntry(e, fmt::NumberKind::Whole);

    connect(cmdagregar, &QPushButton::clicked, this, &FrmRodeos::cmdAgregar_Click);
    connect(CmdModificar, &QPushButton::clicked, this, &FrmRodeos::CmdModificar_Click);
    connect(CmdReut, &QPushButton::clicked, this, &FrmRodeos::CmdReut_Click);
    connect(cmdborrar, &QPushButton::clicked, this, &FrmRodeos::cmdBorrar_Click);
    connect(cmdgrabar, &QPushButton::clicked, this, &FrmRodeos::CmdGrabar_Click);
    connect(cmdcancelar, &QPushButton::clicked, this, &FrmRodeos::cmdCancelar_Click);
    connect(cmdsalir, &QPushButton::clicked, this, &QWidget::close);
    connect(CmdImprimir, &QPushButton::clicked, this, &FrmRodeos::CmdImprimir_Click);
    connect(CmdVer, &QPushButton::clicked, this, &FrmRodeos::Cargar_Datos);
    connect(CmdSincro, &QPushButton::clicked, this, &FrmRodeos::CmdSincro_Click);
    // Refilling the combo loses its current entry, so keepChoice selects it again by key, or sets
    // the key to 0 if the entry is gone. The other two editors below follow the same steps.
    connect(CmdCat, &QPushButton::clicked, this, [this] {
        abrirEditor(
            QStringLiteral("categorias_Hacienda"), QStringLiteral("FrmCategorias"), QStringLiteral("categorias"));
        Cargar_Categorias();
        keepChoice(CmbCat, m_cat);
    });
    connect(CmdAct, &QPushButton::clicked, this, [this] {
        abrirEditor(QStringLiteral("actividad"), QStringLiteral("FrmAgregar"), QStringLiteral("actividades"));
        Cargar_Actividad();
        keepChoice(CmbAct, m_act);
    });
    connect(CmdCorral, &QPushButton::clicked, this, [this] {
        abrirEditor(QStringLiteral("Corral"), QStringLiteral("FrmCorrales"), QStringLiteral("corrales"));
        Cargar_Corral();
        keepChoice(CmbCorral, m_corral);
    });
    // Cargar_Escenarios also renews the scenario choices of both grids. The distribution is then
    // worked out again, because its figures are calculated from the scenario rows that have just
    // been reloaded.
    connect(cmdEsce, &QPushButton::clicked, this, [this] {
        abrirEditor(QStringLiteral("escenarios"), QStringLiteral("FrmAgregar"), QStringLiteral("escenarios"));
        Cargar_Escenarios();
        Calcular_Distribucion();
    });
    // An editor the profile may not use, or that is not built, cannot be chosen.
    CmdCat->setEnabled(screens().canOpen(QStringLiteral("FrmCategorias"), QStringLiteral("categorias")));
    CmdAct->setEnabled(screens().canOpen(QStringLiteral("FrmAgregar"), QStringLiteral("actividades")));
    CmdCorral->setEnabled(screens().canOpen(QStringLiteral("FrmCorrales"), QStringLiteral("corrales")));
    cmdEsce->setEnabled(screens().canOpen(QStringLiteral("FrmAgregar"), QStringLiteral("escenarios")));
    // The recipes are read first because Cargar_Viajes passes m_recetas to the query that builds
    // the trips.
    connect(PushButton1, &QPushButton::clicked, this, [this] {
        FrViajes->show();
        FrViajes->raise();
        m_recetas = feeding_plan::Cargar_Recetas(m_conn);
        Cargar_Viajes(false);
    });
    connect(CmdVerTo, &QPushButton::clicked, this, [this] { Cargar_Viajes(true); });
    connect(PushButton4, &QPushButton::clicked, FrViajes, &QWidget::hide);
    connect(PushButton2, &QPushButton::clicked, FrViajes, &QWidget::hide);
    // The trips open or close; their scenario groups stay open.
    connect(ChExpa, &QCheckBox::toggled, this, [this](bool on) {
        // The top-level records are the trips and their children are the pens, so expanding a trip
        // shows its pens. populate() is needed afterwards for the grid's rows to follow the new
        // state.
        for (const auto& trip : ReportVia->model().records())
            trip->setExpanded(on);
        ReportVia->model().populate();
    });

    connect(CmbCat, QOverload<int>::of(&QComboBox::activated), this,
        [this](int i) { m_cat = vf::ui::comboKey(CmbCat, i); });
    // A category must be picked from the list: typing forgets the chosen one.
    connect(CmbCat->lineEdit(), &QLineEdit::textEdited, this, [this](const QString&) { m_cat = 0; });
    // The list of corrals depends on the activity, since Cargar_Corral passes m_act to its query.
    // The key must therefore be stored before the list is filled.
    connect(CmbAct, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        m_act = vf::ui::comboKey(CmbAct, i);
        Cargar_Corral();
    });
    connect(CmbCorral, QOverload<int>::of(&QComboBox::activated), this,
        [this](int i) { m_corral = vf::ui::comboKey(CmbCorral, i); });
    // The spin box writes into the text field and the field's handler below sets the spin box, so
    // m_loading is what breaks the circle.
    connect(UpDown1, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int v) {
        if (!m_loading)
            txtProd->setText(QString::number(v));
    });
    // If the user empties the field, typedNumber has no value and the spin box goes to 0. Without
    // m_loading that change would write "0" straight back into the field being typed in.
    connect(txtProd, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_loading = true;
        Q_UNUSED(t);
        UpDown1->setValue(int(vf::ui::typedNumber(txtProd).value_or(0)));
        m_loading = false;
    });
    connect(TxtConsu, &QLineEdit::editingFinished, this, [this] { TxtConsu->setText(TxtConsu->text().toUpper()); });
    // Delivering milk depends on producing it. Any change of this box, on or off, also clears the
    // second one, so code that sets both must set this one first.
    connect(ChLec, &QCheckBox::toggled, this, [this](bool on) {
        ChEnt->setChecked(false);
        ChEnt->setEnabled(on);
    });
    // textEdited reports typing by the user and not setText, so loading a pen's head count does
    // not start a recalculation here.
    connect(TxtCab, &QLineEdit::textEdited, this, [this] { Calcular_Distribucion(); });

    // Rebuilding the list or selecting a row from code also changes the selection. m_loading keeps
    // that from loading a pen, and callers that want it loaded call Report_Click themselves.
    connect(Report, &grid::GridView::selectionChanged, this, [this] {
        if (!m_loading)
            Report_Click();
    });
    connect(Report, &grid::GridView::rowDoubleClicked, this, &FrmRodeos::Report_DoubleClick);
    connect(Report, &grid::GridView::keyReleased, this, [this](int key, Qt::KeyboardModifiers) { Report_KeyUp(key); });
    Report->model().onValueChanging = [this](grid::ValueChanging& ev) { report_ValueChanging(ev); };

    ReportA->model().onValueChanging = [this](grid::ValueChanging& ev) { ReportA_ValueChanging(ev); };
    connect(ReportA, &grid::GridView::buttonClicked, this, [this](grid::Row* row, int item, int) {
        const int r = vf::ui::lineIndex(row);
        if (r < 0 || r >= int(m_escenarios.size()))
            return;
        // The buttons work on m_escenarios and not on the grid. Deleting removes the row's own
        // scenario, while inserting places a blank one after it: pressed on index 2, the new row
        // gets index 3.
        if (item == 5)
            m_escenarios.erase(m_escenarios.begin() + r);
        else if (item == 6)
            m_escenarios.insert(m_escenarios.begin() + r + 1, feeding_plan::ScenarioRow {});
        else
            return;
        mostrarEscenarios();
    });
    ReportDist->model().onValueChanging = [this](grid::ValueChanging& ev) { ReportDist_ValueChanging(ev); };
    ReportDist->model().onItemChecked = [this](const grid::ItemChecked& ev) {
        // The scenario totals are drawn after the lines, so their index is at or above
        // m_lineas.size() and the range test leaves them alone.
        const int r = vf::ui::lineIndex(ev.row);
        if (ev.item == 8 && r >= 0 && r < int(m_lineas.size()))
            m_lineas[size_t(r)].agrupa = ev.checked;
    };
    connect(ReportDist, &grid::GridView::buttonClicked, this, [this](grid::Row* row, int item, int) {
        const int r = vf::ui::lineIndex(row);
        if (r < 0 || r >= int(m_lineas.size()))
            return;
        // A deletion changes what the scenario has to share out, so T1 is started to recalculate.
        // An inserted line is blank and is only drawn; its figures follow with the next edit.
        if (item == 6) {
            m_lineas.erase(m_lineas.begin() + r);
            mostrarDistribucion();
            T1->start();
        } else if (item == 7) {
            m_lineas.insert(m_lineas.begin() + r + 1, feeding_plan::DistributionLine {});
            mostrarDistribucion();
        }
    });
    connect(ReportEX, &grid::GridView::buttonClicked, this, [this](grid::Row* row, int item, int) {
        if (item == 10)
            borrarLote(vf::ui::lineIndex(row));
    });
    connect(T1, &QTimer::timeout, this, &FrmRodeos::correrT1);
    vf::ui::tabOrderFromLayout(this);
}

void FrmRodeos::Report_KeyUp(int key)
{
    // Enter has already moved the selection to the next pen (keeping the column);
    // the selection change loads it.
    if (key == Qt::Key_Delete) {
        cmdBorrar_Click();
        return;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    // Landed on an activity's caption: go on to its first pen.
    grid::GridModel& m = Report->model();
    grid::Row* at = m.focusedRow();
    if (!at || !at->isGroupRow())
        return;
    // row(i) is null past the last row, which ends the loop and leaves the focus on the caption.
    // With captions at 4 and 5 and a pen at 6, the focus on 4 moves on to the pen at 6.
    int i = at->index() + 1;
    while (m.row(i) && m.row(i)->isGroupRow())
        ++i;
    if (grid::Row* next = m.row(i)) {
        // The flag hides the selection change from its handler, so the pen is loaded once, by the
        // explicit call below.
        m_loading = true;
        m.selectOnly(next);
        m.setFocus(next, m.focusedItem());
        m_loading = false;
        Report_Click();
    }
}

// ---- state

void FrmRodeos::botones(Estado e)
{
    // The three states exclude each other: while editing, only saving and cancelling are offered
    // here; with a pen selected, the actions on it and cancelling; with no selection, adding and
    // printing.
    const bool editing = e == Estado::Editando;
    const bool selected = e == Estado::Seleccionado;
    cmdagregar->setEnabled(!editing);
    CmdModificar->setEnabled(selected);
    CmdReut->setEnabled(selected);
    cmdborrar->setEnabled(selected);
    cmdgrabar->setEnabled(editing);
    cmdcancelar->setEnabled(editing || selected);
    CmdImprimir->setEnabled(selected || e == Estado::SinSeleccion);
}

void FrmRodeos::habilitarEdicion(bool on)
{
    // The two frames are opposites, so while the fields are open the list is closed and another
    // pen cannot be selected under a running edit.
    fr->setEnabled(on);
    FrHac->setEnabled(!on);
}

RodeoForm FrmRodeos::formulario() const
{
    RodeoForm f;
    f.id = TxtId->text();
    f.descripcion = TxtDes->text();
    // The keys come from the members and not from the boxes' text. A category typed but not picked
    // from the list is therefore sent as 0, since typing resets m_cat.
    f.cat = m_cat;
    f.act = m_act;
    f.corral = m_corral;
    // A blank head count is sent as "0", whereas a blank priority goes out as typed and is left
    // for the check to judge.
    f.cabezas = TxtCab->text().trimmed().isEmpty() ? QStringLiteral("0") : enteroTipeado(TxtCab);
    f.prioridad = enteroTipeado(txtProd);
    f.rfid = TxtRf->text();
    f.codExporta = TxtConsu->text();
    f.produceLeche = ChLec->isChecked();
    f.entregaLeche = ChEnt->isChecked();
    return f;
}

grid::Row* FrmRodeos::filaSeleccionada() const
{
    return Report->model().firstSelectedRecordRow();
}

grid::Row* FrmRodeos::filaDelRodeo(const QString& id) const
{
    const grid::GridModel& m = Report->model();
    // Compares the id text in the first cell of each record and gives null when the pen is not in
    // the list, which callers have to test for.
    for (const auto& rec : m.records())
        if (rec->text(0) == id)
            return m.rowOf(rec.get());
    return nullptr;
}

QStringList FrmRodeos::rodeosSeleccionados() const
{
    QStringList ids;
    // The selection can include activity captions. They have no record behind them and are
    // skipped, so the result holds pen ids and may be empty.
    for (const grid::Row* r : Report->model().selectedRows())
        if (r->record())
            ids << r->record()->text(0);
    return ids;
}

// ---- loading

void FrmRodeos::Cargar_Datos()
{
    grid::GridModel& m = Report->model();
    // Removing and adding rows can change the selection, so the flag stays on until the new list
    // is complete. Otherwise Report_Click could run in the middle of the rebuild.
    m_loading = true;
    m.removeAllColumns();
    m.removeAllRecords();
    struct Col {
        int item;
        const char* caption;
        int width;
        bool resizable;
        Qt::Alignment align;
        bool shown;
    };
    // The item numbers tie three places together: the order in which the texts are added below,
    // the editable columns 5 and 6 that report_ValueChanging handles, and the id in column 0 that
    // the other methods read.
    const Col cols[] = {
        { 0, "ID", 55, false, Qt::AlignLeft, true }, // beside the group indentation
        { 1, "Nombre del Corral", 100, true, Qt::AlignLeft, true },
        { 2, "Categoria", 100, true, Qt::AlignLeft, true },
        { 3, "Actividad", 100, true, Qt::AlignLeft, false },
        { 4, "Corral", 100, true, Qt::AlignLeft, false },
        { 5, "Cabezas Actuales", 70, true, Qt::AlignRight, true },
        { 6, "Prioridad de Descarga", 85, false, Qt::AlignRight, true },
        { 7, "Codigo para exportar", 50, true, Qt::AlignRight, false },
        { 8, "Produce", 40, true, Qt::AlignHCenter, false },
        { 9, "Entrega", 40, true, Qt::AlignHCenter, false },
        { 10, "id cat", 0, true, Qt::AlignRight, true },
        { 11, "id act", 0, true, Qt::AlignRight, true },
        { 12, "id corr", 0, true, Qt::AlignRight, true },
    };
    for (const Col& c : cols)
        m.addColumn(c.item, QString::fromUtf8(c.caption), c.width, c.resizable)
            .setAlignment(c.align)
            .setVisible(c.shown);
    // Heads are typed here only while they do not come from the batches.
    m.column(5)
        ->setNumberFormat(QStringLiteral("#,##0"))
        .setEditable(!sharedSettings().Usar_Menu_Hacienda)
        .setKeyFilter(vf::ui::Solo_Numeros);
    m.column(6)->setNumberFormat(QStringLiteral("0")).setEditable(true).setKeyFilter(vf::ui::Solo_Numeros);
    m.setAllowEdit(true);
    try {
        for (const PenListRow& p : pens::Cargar_Datos(m_conn)) {
            grid::Record& r = m.addRecord();
            // The texts must follow the column order from 0 to 12. The last two cells are filled
            // with empty texts so that the record has a cell for each column.
            for (const QString& text : { p.id, p.nombre, p.categoria, p.actividad, p.corral, p.cabezas, p.prioridad,
                     p.codExporta, p.produce, p.entrega, p.idCat, QString(), QString() })
                r.add(text);
            // Heads and priority were just added as text; they are replaced by numbers here so
            // that the numeric formats of their columns have a number to work on.
            r.set(5, numeroGuardado(p.cabezas));
            r.set(6, numeroGuardado(p.prioridad));
        }
    } catch (const std::exception& e) {
        // The error is reported here and not passed on, so the grid is still populated, the flag
        // is reset and the caller continues with an empty list.
        errors::report(e, QStringLiteral("Cargar_Datos"), kWindow);
    }
    // Column 3, the activity, is hidden as a column because it appears as the caption of each
    // group instead.
    m.addGroupColumn(3, true);
    m.populate();
    Report->refresh();
    m_loading = false;
}

void FrmRodeos::Cargar_Categorias()
{
    m_loading = true;
    fillCombo(CmbCat, pens::Cargar_Categorias(m_conn));
    m_loading = false;
}

void FrmRodeos::Cargar_Actividad()
{
    m_loading = true;
    fillCombo(CmbAct, pens::Cargar_Actividad(m_conn));
    m_loading = false;
}

void FrmRodeos::Cargar_Corral()
{
    m_loading = true;
    fillCombo(CmbCorral, pens::Cargar_Corral(m_conn, m_act));
    m_loading = false;
}

bool FrmRodeos::Cargar_Corral_Seleccionado()
{
    grid::Row* row = filaSeleccionada();
    if (!row)
        return false;
    // The return value tells whether a pen row is selected, not whether its data could be read.
    // m_idActual is taken from the row before the read, so the panels loaded afterwards follow the
    // selection in either case.
    m_idActual = row->record()->text(0);
    try {
        if (const auto f = leerRodeo(m_conn, m_idActual)) {
            m_loading = true;
            m_cat = f->cat;
            showIn(CmbCat, m_cat);
            m_act = f->act;
            showIn(CmbAct, m_act);
            m_loading = false;
            // The corrals depend on m_act, so the activity must be set first. Cargar_Corral
            // switches m_loading off when it ends, which is why the flag is cleared before the
            // call and set again after it.
            Cargar_Corral();
            m_loading = true;
            m_corral = f->corral;
            showIn(CmbCorral, m_corral);
            TxtId->setText(f->id);
            TxtDes->setText(f->descripcion);
            TxtCab->setText(f->cabezas);
            txtProd->setText(f->prioridad);
            // m_loading is on here, so the spin box does not write its own, possibly clamped,
            // value over the stored priority in txtProd.
            UpDown1->setValue(int(fmt::CLng(f->prioridad)));
            TxtRf->setText(f->rfid);
            // This must come before ChEnt: the toggled handler clears ChEnt whenever ChLec
            // changes, and in the other order it would wipe the value just loaded.
            ChLec->setChecked(f->produceLeche);
            ChEnt->setChecked(f->entregaLeche);
            ChEnt->setEnabled(f->produceLeche);
            TxtConsu->setText(f->codExporta);
            m_loading = false;
        }
    } catch (const std::exception& e) {
        m_loading = false;
        errors::report(e, QStringLiteral("Cargar_Corral_Seleccionado"), kWindow);
    }
    botones(Estado::Seleccionado);
    return true;
}

void FrmRodeos::cargarPanelesDelRodeo(bool penSelected)
{
    // The order follows the data: the distribution is calculated from the scenarios and the
    // recipes, so both are read before it. Without a selected pen only the scenarios are
    // refreshed, and the other panels are left as they are.
    Cargar_Escenarios();
    if (!penSelected)
        return;
    try {
        m_recetas = feeding_plan::Cargar_Recetas(m_conn);
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Cargar_Recetas"), kWindow);
    }
    Cargar_Distribucion();
    Cargar_Existencia_Corral();
    if (FrViajes->isVisible())
        Cargar_Viajes(false);
}

void FrmRodeos::Report_Click()
{
    // While an edit is open, a selection must not overwrite the fields being typed in, so the call
    // ends here.
    if (m_modo != ModoRodeo::Ninguno)
        return;
    if (Report->model().recordCount() == 0) {
        cmdagregar->setEnabled(true);
        for (QPushButton* b : { CmdModificar, CmdReut, cmdborrar, cmdgrabar, cmdcancelar, CmdImprimir })
            b->setEnabled(false);
        return;
    }
    // The inner call runs first. It sets m_idActual and TxtCab, and the panels need both: the id
    // for their queries and the head count for the distribution.
    cargarPanelesDelRodeo(Cargar_Corral_Seleccionado());
}

bool FrmRodeos::seleccionarRodeo(const QString& id)
{
    grid::Row* row = filaDelRodeo(id);
    if (!row)
        return false;
    // The handler is silenced and Report_Click is called once by hand. That call does nothing
    // while an edit is open, so a caller must first have set m_modo to Ninguno.
    m_loading = true;
    Report->model().selectOnly(row);
    Report->model().setFocus(row, 0);
    m_loading = false;
    Report_Click();
    return true;
}

void FrmRodeos::columnasEscenarios()
{
    grid::GridModel& m = ReportA->model();
    m.removeAllColumns();
    m.removeAllRecords();
    m.addColumn(0, QStringLiteral("cor"), 30, false).setVisible(false);
    grid::Column& esc = m.addColumn(1, QStringLiteral("Escenario"), 80).setEditable(true);
    // The entry shows the name but carries the id, which makes the id the value that a scenario
    // cell stores and hands to the edit handler.
    for (const auto& [id, name] : feeding_plan::listaEscenarios(m_conn))
        esc.addEntry(name, id);
    for (int item : { 2, 3, 4 })
        numberEntry(m.addColumn(item,
            item == 2       ? QStringLiteral("KgMS/Cab")
                : item == 3 ? QStringLiteral("Lectura")
                            : QStringLiteral("KgMS/Cab/Final"),
            50));
    // Columns 5 and 6 hold the delete and insert buttons; the click handler in buildUi tells them
    // apart by these same numbers.
    m.addColumn(5, QString(), 20, false).setButtonColumn(true);
    m.addColumn(6, QString(), 20, false).setButtonColumn(true);
    m.setFooterText(1, QStringLiteral("Sumatorias"), Qt::AlignLeft);
    m.setFooterVisible(true);
    m.setAllowEdit(true);
}

void FrmRodeos::Cargar_Escenarios()
{
    try {
        // The columns are built anew on each load, so their choices include scenarios added in the
        // editor since the last one.
        columnasEscenarios();
        // The distribution offers the same scenarios.
        if (grid::Column* c = ReportDist->model().column(1)) {
            // Before columnasDistribucion has run for the first time the distribution grid has no
            // column 1, hence the null test above. Later the entries are replaced in place, which
            // leaves the lines on show untouched.
            c->clearEntries();
            for (const grid::DropDownEntry& e : ReportA->model().column(1)->entries())
                c->addEntry(e.caption, e.value);
        }
        m_escenarios = feeding_plan::Cargar_Escenarios(m_conn, m_idActual);
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Cargar_Escenarios"), QStringLiteral("Frmrodeos"));
    }
    mostrarEscenarios();
}

void FrmRodeos::mostrarEscenarios()
{
    grid::GridModel& m = ReportA->model();
    m_loading = true;
    // The grid ends up with one record per scenario in list order, so a row's index can be used
    // directly on m_escenarios. Records may be reused, so the loop writes each cell again.
    vf::ui::keepRecords(m, int(m_escenarios.size()));
    for (int i = 0; i < int(m_escenarios.size()); ++i) {
        const auto& s = m_escenarios[size_t(i)];
        grid::Record& r = *m.record(i);
        r.set(0, s.cor);
        r.set(1, s.escenario);
        r.set(2, s.kgCab);
        r.set(3, s.lectura);
        r.set(4, s.final_);
        r.set(5, s.id, QString()); // the scenario's key behind the delete button
        r.set(6, QString());
        vf::ui::rowButton(r, 5, kIconDelete);
        vf::ui::rowButton(r, 6, kIconInsert);
    }
    m.populate();
    m.redraw();
    m_loading = false;
}

void FrmRodeos::columnasDistribucion()
{
    grid::GridModel& m = ReportDist->model();
    m.removeAllColumns();
    m.removeAllRecords();
    numberEntry(m.addColumn(0, QStringLiteral("Hora"), 90, false)); // beside the group indentation
    grid::Column& esc = m.addColumn(1, QStringLiteral("Escenario"), 80).setEditable(true);
    grid::Column& turno = m.addColumn(2, QStringLiteral("Turno"), 80).setEditable(true);
    grid::Column& receta = m.addColumn(3, QStringLiteral("Receta"), 80).setEditable(true);
    numberEntry(m.addColumn(4, QStringLiteral("% Receta"), 50));
    numberEntry(m.addColumn(5, QStringLiteral("Kg Totales"), 50));
    m.addColumn(6, QString(), 15, false).setButtonColumn(true);
    m.addColumn(7, QString(), 15, false).setButtonColumn(true);
    m.addColumn(8, QStringLiteral("Agrupa"), 15).setVisible(false);
    m.addColumn(9, QStringLiteral("id_via"), 15).setVisible(false);
    m.setAllowEdit(true);
    for (const auto& [id, name] : feeding_plan::listaEscenarios(m_conn))
        esc.addEntry(name, id);
    for (const QString& t : feeding_plan::listaTurnos(m_conn))
        turno.addEntry(t, t);
    // The recipe choices come from m_recetas and not from a query, so the recipes have to be
    // loaded before this method runs.
    for (const auto& r : m_recetas)
        receta.addEntry(r.descripcion, r.id);
    m.addGroupColumn(1, true);
}

void FrmRodeos::Cargar_Distribucion()
{
    try {
        // The columns are built before the lines are read, so the drop-downs hold the current
        // scenarios, shifts and recipes when the lines are drawn.
        columnasDistribucion();
        m_lineas = feeding_plan::Cargar_Distribucion(m_conn, m_idActual, m_escenarios, m_recetas, TxtCab->text());
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Cargar_Distribucion"), kWindow);
    }
    mostrarDistribucion();
}

void FrmRodeos::Inicializar_Distribucion()
{
    try {
        columnasDistribucion();
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Inicializar_Distribucion"), kWindow);
    }
    m_lineas = feeding_plan::Inicializar_Distribucion();
    mostrarDistribucion();
}

void FrmRodeos::Calcular_Distribucion()
{
    // The calculation works on m_lineas in place, using the head count as it stands in the field,
    // saved or not. The redraw then shows the new figures and totals.
    feeding_plan::Calcular_Distribucion(m_lineas, m_escenarios, m_recetas, TxtCab->text());
    mostrarDistribucion();
}

// The lines first, in their order, then one bold read-only total per scenario, which
// the grouping places under its scenario.
void FrmRodeos::mostrarDistribucion()
{
    grid::GridModel& m = ReportDist->model();
    m_loading = true;
    const auto totals = feeding_plan::totalesDistribucion(m_lineas);
    const int n = int(m_lineas.size());
    // Three lines with two totals need five records: lines at 0 to 2 and totals at 3 and 4. The
    // edit handlers compare an index with m_lineas.size(), so 3 and 4 are not taken for lines.
    vf::ui::keepRecords(m, n + int(totals.size()));
    for (int i = 0; i < n; ++i) {
        const auto& l = m_lineas[size_t(i)];
        grid::Record& r = *m.record(i);
        r.set(0, l.hora);
        r.set(1, l.escenario);
        r.set(2, l.turno);
        r.set(3, l.receta);
        // A deleted recipe's line stays on its trip until another recipe is chosen.
        const bool eliminada = l.recetaEliminada && l.receta == feeding_plan::kRecetaEliminada;
        // The default colour is set explicitly because a reused record could still be red from the
        // line it showed before.
        r.cell(3).setTextColor(eliminada ? grid::Color::rgb(255, 0, 0) : grid::Color {});
        r.set(4, l.porc);
        r.set(5, l.kgTotales);
        r.set(6, QString());
        r.set(7, QString());
        r.cell(8).setCheckbox(true).setChecked(l.agrupa);
        r.set(9, l.idVia);
        vf::ui::rowButton(r, 6, kIconDelete);
        vf::ui::rowButton(r, 7, kIconInsert);
        // A record can change its role between two calls. With three lines and two totals, adding
        // a line turns record 3 from a total into a line, so bold and read-only have to be taken
        // off again.
        r.setBold(false);
        r.setReadOnly(false);
    }
    for (int t = 0; t < int(totals.size()); ++t) {
        const auto& tot = totals[size_t(t)];
        grid::Record& r = *m.record(n + t);
        r.set(0, QString());
        r.set(1, tot.escenario);
        r.set(2, QString());
        r.set(3, QString());
        r.set(4, feeding_plan::fmt2(tot.porc));
        r.set(5, fmt::Format(tot.kg, QStringLiteral("#,##0")));
        // The reverse case: a record that was a line before may still have its buttons, and a
        // total must offer neither deletion nor insertion.
        for (int item : { 6, 7 }) {
            r.set(item, QString());
            r.cell(item).clearButtons();
        }
        r.cell(8).setCheckbox(false).setChecked(false);
        r.set(9, QString());
        r.setBold(true);
        r.setReadOnly(true);
    }
    m.populate();
    m.redraw();
    m_loading = false;
}

void FrmRodeos::Cargar_Existencia_Corral()
{
    grid::GridModel& m = ReportEX->model();
    m.removeAllColumns();
    m.removeAllRecords();
    struct Col {
        int item;
        const char* caption;
        int width;
        Qt::Alignment align;
    };
    const Col cols[] = {
        { 0, "Fecha Ingreso", 75, Qt::AlignLeft },
        { 1, "Nº Tropa", 50, Qt::AlignLeft },
        { 2, "Categoria", 70, Qt::AlignLeft },
        { 3, "id", 70, Qt::AlignLeft },
        { 4, "Estadia", 55, Qt::AlignLeft },
        { 5, "Cabezas", 50, Qt::AlignRight },
        { 6, "Kg/Cabezas", 65, Qt::AlignRight },
        { 7, "Kg Totales", 70, Qt::AlignRight },
        { 8, "Engorde Diario", 75, Qt::AlignRight },
        { 9, "Hotelero", 80, Qt::AlignLeft },
        { 10, "Eliminar", 18, Qt::AlignLeft },
    };
    for (const Col& c : cols)
        m.addColumn(c.item, QString::fromUtf8(c.caption), c.width).setAlignment(c.align);
    m.column(3)->setVisible(false);
    m.column(10)->setButtonColumn(true);
    try {
        m_lotes = pens::Cargar_Existencia_Corral(m_conn, m_idActual, today());
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Cargar_Existencia_Corral"), kWindow);
        // After a failed read the previous pen's batches must not stay in the list, as borrarLote
        // would find them by row index. The grid then shows no batches and zero totals.
        m_lotes = {};
    }
    for (const BatchRow& b : m_lotes.rows) {
        grid::Record& r = m.addRecord();
        for (const QString& text : { b.fecha, b.tropa, b.categoria, QString::number(b.idDet), b.estadia, b.cabezas,
                 b.kgCab, b.kgTot, b.engorde, b.hotelero, QString() })
            r.add(text);
        // The first cell is set again with the date itself as its value and the formatted text for
        // display.
        r.set(0, b.fechaIngreso, b.fecha);
        vf::ui::rowButton(r, 10, kIconDelete);
    }
    // An empty total is shown as a zero in the same format as a filled one, so the footer is never
    // blank.
    m.setFooterText(5, m_lotes.totalCabezas.isEmpty() ? QStringLiteral("0") : m_lotes.totalCabezas, Qt::AlignRight);
    m.setFooterText(7, m_lotes.totalKg.isEmpty() ? QStringLiteral("0,00") : m_lotes.totalKg, Qt::AlignRight);
    m.setFooterVisible(true);
    m.populate();
    m.redraw();
}

void FrmRodeos::Cargar_Viajes(bool todos)
{
    grid::GridModel& m = ReportVia->model();
    m.removeAllRecords();
    // The columns are fixed and are built on the first call only; later calls just replace the
    // records.
    if (m.columnCount() == 0) {
        const std::pair<const char*, int> cols[] = { { "Id", 30 }, { "Hora", 50 }, { "Receta", 80 },
            { "Escenario", 80 }, { "Turno", 80 }, { "Kg Totales", 50 } };
        for (int i = 0; i < 6; ++i)
            m.addColumn(i, QString::fromUtf8(cols[i].first), cols[i].second)
                .setAlignment(i == 5 ? Qt::AlignRight : Qt::AlignLeft);
    }
    try {
        for (const auto& t : feeding_plan::Cargar_Viajes(m_conn, m_idActual, todos, m_recetas)) {
            grid::Record& trip = m.addRecord();
            for (const QString& text : { QString::number(t.id), t.hora, t.receta, t.escenario, t.turno, t.kg })
                trip.add(text);
            for (const auto& p : t.pens) {
                // A pen under a trip shares the trip's six columns: its percentage stands under
                // "Hora", its name under "Receta" and its kilos under "Kg Totales". Dashes fill
                // the scenario and shift, which belong to the trip.
                grid::Record& pen = trip.addChild();
                for (const QString& text :
                    { QString(), p.porc, p.nombre, QStringLiteral("------"), QStringLiteral("------"), p.kg })
                    pen.add(text);
            }
            trip.setExpanded(ChExpa->isChecked());
        }
        // Grouped by scenario; within a group the trips keep the list's order, by hour.
        m.clearGroupOrder();
        m.addGroupColumn(3);
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Cargar_Viajes"), kWindow);
    }
    m.populate();
}

void FrmRodeos::correrT1()
{
    T1->stop();
    try {
        if (sharedSettings().Actualizar_Comederos_Dieta) {
            // This comes before the recalculation because it is given m_escenarios, and
            // Calcular_Distribucion derives the kilos from that same list.
            feeding_plan::comederosDesdeDieta(m_conn, m_lineas, m_escenarios);
            mostrarEscenarios();
        }
    } catch (const std::exception&) {
        // The recalculation below runs all the same.
    }
    Calcular_Distribucion();
}

void FrmRodeos::setProximaPrioridad()
{
    const qint64 next = proximaPrioridad(m_conn);
    // With the flag on, the spin box does not write back into the text field that has just been
    // set.
    m_loading = true;
    txtProd->setText(QString::number(next));
    UpDown1->setValue(int(next));
    m_loading = false;
}

// ---- buttons

void FrmRodeos::cmdAgregar_Click()
{
    try {
        // The mode is set before anything is cleared or reloaded, so Report_Click ignores
        // selection changes raised along the way.
        m_modo = ModoRodeo::Agregar;
        vf::ui::Limpiar(this);
        botones(Estado::Editando);
        habilitarEdicion(true);
        CmbCat->setEditText(QString());
        ChLec->setChecked(false);
        ChEnt->setChecked(false);
        ChEnt->setEnabled(false);
        // "0" takes the place of a pen id for the new pen, and the scenario load that follows uses
        // it.
        m_idActual = QStringLiteral("0");
        Cargar_Escenarios();
        Cargar_Categorias();
        Cargar_Actividad();
        CmbCorral->clear();
        // Clearing the boxes does not emit activated, so the keys would keep the last pen's
        // choices if they were not reset here.
        m_cat = m_act = m_corral = 0;
        m_recetas = feeding_plan::Cargar_Recetas(m_conn);
        Inicializar_Distribucion();
        ReportEX->model().removeAllRecords();
        ReportEX->model().populate();
        TxtId->setFocus();
        // This has to follow Limpiar, which empties the entry fields, and to precede markClean, so
        // that the proposed priority does not count as something the user typed.
        setProximaPrioridad();
        vf::ui::markClean(this);
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("cmdAgregar_Click"), kWindow);
    }
}

void FrmRodeos::CmdReut_Click()
{
    try {
        if (!Cargar_Corral_Seleccionado())
            return;
        // Only the id is emptied: the other fields, the scenarios and the distribution lines of
        // the selected pen stay as the starting point for a new one. With the mode set to Agregar,
        // the save treats the result as an addition, and a fresh priority replaces the copied one.
        TxtId->clear();
        m_modo = ModoRodeo::Agregar;
        botones(Estado::Editando);
        habilitarEdicion(true);
        setProximaPrioridad();
        vf::ui::markClean(this);
    } catch (const std::exception& e) {
        const auto info = errors::infoOf(e);
        msgBox(
            QStringLiteral("Error ") + QString::number(info.number), MsgIcon::None, MsgButtons::Ok, info.description);
    }
}

void FrmRodeos::CmdModificar_Click()
{
    try {
        if (!Cargar_Corral_Seleccionado())
            return;
        Cargar_Escenarios();
        m_modo = ModoRodeo::Modificar;
        botones(Estado::Editando);
        habilitarEdicion(true);
        // A pen that has batches takes its heads from them, so the field is closed. It is disabled
        // on its own, apart from the frame, which is why cancelling and saving both enable it
        // again.
        TxtCab->setEnabled(!tieneLotes(m_conn, m_idActual));
        vf::ui::markClean(this);
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("CmdModificar_Click"), kWindow);
    }
}

void FrmRodeos::cmdCancelar_Click()
{
    // The mode is reset first, so that selecting pens works again. Reading the selected pen anew
    // discards what was typed, and that read also moves the buttons on to Seleccionado; if no pen
    // is selected they stay at SinSeleccion.
    m_modo = ModoRodeo::Ninguno;
    botones(Estado::SinSeleccion);
    habilitarEdicion(false);
    TxtCab->setEnabled(true);
    cargarPanelesDelRodeo(Cargar_Corral_Seleccionado());
}

void FrmRodeos::cmdBorrar_Click()
{
    const QStringList ids = rodeosSeleccionados();
    if (ids.isEmpty())
        return;
    try {
        // The check covers the whole selection before the user is asked: with three pens selected
        // and cattle in one of them, none of the three is deleted.
        if (algunoConHacienda(m_conn, ids)) {
            msgBox(QStringLiteral("No se puede eliminar un corral con hacienda dentro"), MsgIcon::Exclamation);
            return;
        }
        if (!askYesNo(QStringLiteral("Desea eliminar el registro actual"), QStringLiteral("Eliminar")))
            return;
        eliminarRodeos(m_conn, ids);
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("cmdBorrar_Click"), kWindow);
        return;
    }
    Cargar_Datos();
    vf::ui::Limpiar(this);
    CmbCat->setEditText(QString());
    botones(Estado::SinSeleccion);
}

void FrmRodeos::CmdGrabar_Click()
{
    // The fields are gathered once, and the same copy is checked and then saved, so the stored
    // values are the ones that passed the check.
    const RodeoForm f = formulario();
    const RodeoCheck check = validarRodeo(f);
    if (!check.message.isEmpty()) {
        msgBox(check.message, MsgIcon::Information, MsgButtons::Ok, QStringLiteral("Guardar Corral"));
        switch (check.campo) {
        case RodeoCheck::Campo::Nombre:
            TxtDes->setFocus();
            break;
        case RodeoCheck::Campo::Id:
            TxtId->setFocus();
            break;
        default:
            CmbCat->setFocus();
            if (CmbCat->lineEdit())
                CmbCat->lineEdit()->selectAll();
        }
        return;
    }
    // The question comes before the transaction: nothing waits on the user inside it.
    const Pregunta p = preguntaGuardar(m_modo);
    if (!askYesNo(p.text, p.title))
        return;
    const auto r = Guardar_Rodeo(m_conn, m_modo, m_idActual, f, m_escenarios, m_lineas, m_recetas, today());
    const ErrorPlace grabar { QStringLiteral("CmdGrabar_Click"), QStringLiteral("Frmrodeos"),
        ErrorWording::InProcedure };
    if (!showOutcome(r.outcome(), grabar))
        return;
    // The stored id is taken from the result and replaces the old one, because a new pen had none
    // and an edited pen may have been given a different id.
    m_idActual = r->storedId;
    // The pen is already saved at this point, so whatever this second outcome reports is shown
    // without stopping the steps that follow.
    showOutcome(r->purga, grabar);
    if (!r->omitidas.isEmpty())
        msgBox(QStringLiteral("No se guardaron las distribuciones sin kilos (corral sin cabezas):\n")
                + r->omitidas.join(QLatin1Char('\n')),
            MsgIcon::Information, MsgButtons::Ok, QStringLiteral("Guardar Corral"));
    const bool continuo = sharedSettings().Agregar_Continuo == QLatin1String("Si");
    // After an addition the form goes straight on to the next new pen, whatever the setting says;
    // continuo only decides whether the confirmation is shown first.
    if (m_modo == ModoRodeo::Agregar) {
        Cargar_Datos();
        if (continuo)
            msgBox(QStringLiteral("El Corral se agregó correctamente"), MsgIcon::Information, MsgButtons::Ok,
                QStringLiteral("Nuevo Corral"));
        cmdAgregar_Click();
        return;
    }
    // The mode must be back to Ninguno before seleccionarRodeo, because Report_Click would
    // otherwise return without loading the saved pen.
    m_modo = ModoRodeo::Ninguno;
    // A copy is kept because the reload below assigns m_idActual again once the pen's row has been
    // selected.
    const QString id = m_idActual;
    Cargar_Datos();
    habilitarEdicion(false);
    TxtCab->setEnabled(true);
    seleccionarRodeo(id);
    botones(Estado::Seleccionado);
    if (continuo)
        msgBox(QStringLiteral("Corral Modificado correctamente"), MsgIcon::Information, MsgButtons::Ok,
            QStringLiteral("Modificación de Corral"));
}

void FrmRodeos::CmdSincro_Click()
{
    // Head counts come from the batches while the cattle menu is in use.
    if (sharedSettings().Usar_Menu_Hacienda)
        return;
    try {
        Sincronizar_Cabezas(m_conn);
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("CmdSincro_Click"), kWindow);
    }
    // The list is read again even after an error, so it shows what the database holds and not what
    // the call was meant to do.
    Cargar_Datos();
}

void FrmRodeos::CmdImprimir_Click()
{
    grid::PrintOptions options;
    options.header = QStringLiteral("Listado de Corrales");
    options.footer = { programTitle(), vf::ui::companyLine() };
    Report->printPreview(options);
}

void FrmRodeos::CmdImp_Click()
{
    grid::PrintOptions options;
    options.header = QStringLiteral("Listado de Viajes");
    options.footer = { programTitle(), vf::ui::companyLine() };
    ReportVia->printPreview(options);
}

void FrmRodeos::abrirEditor(const QString& tabla, const QString& pantalla, const QString& clave)
{
    // The screen name alone does not tell which table to edit, since FrmAgregar serves both
    // activities and scenarios. The table is therefore put in the session before the screen is
    // opened.
    session().tablaAgregar = tabla;
    ScreenRequest r;
    r.owner = this;
    r.key = clave;
    r.connection = &m_conn;
    screens().open(pantalla, r);
}

// ---- grid edits

void FrmRodeos::Report_DoubleClick(grid::Row* row, int item)
{
    if (!row || row->isGroupRow())
        return;
    // Heads and priority are edited in the cell itself.
    if (item == 6 || (item == 5 && !sharedSettings().Usar_Menu_Hacienda)) {
        botones(Estado::Seleccionado);
        return;
    }
    CmdModificar_Click();
}

void FrmRodeos::report_ValueChanging(grid::ValueChanging& ev)
{
    const int column = ev.item;
    if (!ev.row || !ev.row->record() || (column != 5 && column != 6))
        return;
    grid::Record* rec = ev.row->record();
    // The column read the typed whole number; a text that is none comes cancelled.
    if (!ev.number)
        return;
    const QString pen = rec->text(0);
    const qint64 n = qint64(*ev.number);
    try {
        if (column == 5) {
            // Typed heads are refused for a pen with batches, whose count follows from its
            // movements. Cancelling makes the cell keep its former number, and priorities are not
            // subject to this test.
            if (tieneLotes(m_conn, pen)) {
                ev.cancel = true;
                msgBox(QStringLiteral("No puede modificar las cabezas de esta manera por que tiene movimientos "
                                      "registrados, haga los movimientos deseados desde el menu hacienda"),
                    MsgIcon::Exclamation);
                return;
            }
            grabarCabezas(m_conn, pen, n);
        } else {
            grabarPrioridad(m_conn, pen, n);
        }
    } catch (const std::exception& e) {
        // When the value could not be stored the edit is cancelled, so the list does not show a
        // number that the database lacks.
        ev.cancel = true;
        errors::report(e, QStringLiteral("report_ValueChanging"), kWindow);
        return;
    }
    // The cell receives the whole number that was stored, as a double like the values Cargar_Datos
    // puts in these columns.
    ev.newValue = double(n);
}

void FrmRodeos::ReportA_ValueChanging(grid::ValueChanging& ev)
{
    // The rows are drawn from the scenario list, which the edit rules below change.
    ev.cancel = true;
    const int row = vf::ui::lineIndex(ev.row);
    if (m_loading || row < 0 || row >= int(m_escenarios.size()))
        return;
    feeding_plan::ScenarioEdit result = feeding_plan::ScenarioEdit::Unchanged;
    try {
        // The list is changed by this call, not by the grid, and the result tells what happened:
        // Applied leads to a new distribution, Duplicate to a message and Unchanged to a redraw
        // alone.
        result = feeding_plan::editarEscenario(m_conn, m_escenarios, row, ev.item, ev.newValue.toString(), m_idActual);
    } catch (const std::exception& e) {
        errors::reportInProcedure(e, QStringLiteral("ReportA_ValueChanging"), kWindow);
    }
    // The redraw runs in each case, after an error too, so the cell shows what the list holds
    // rather than what was typed.
    mostrarEscenarios();
    if (result == feeding_plan::ScenarioEdit::Duplicate) {
        msgBox(QStringLiteral("Ya existe este escenario en la grilla"), MsgIcon::Exclamation, MsgButtons::Ok,
            QStringLiteral("Alimento ya esta agregado"));
        return;
    }
    if (result == feeding_plan::ScenarioEdit::Applied)
        Calcular_Distribucion();
}

void FrmRodeos::ReportDist_ValueChanging(grid::ValueChanging& ev)
{
    // The lines are drawn from the distribution list, which the edit rules below change.
    ev.cancel = true;
    const int row = vf::ui::lineIndex(ev.row);
    if (m_loading || row < 0 || row >= int(m_lineas.size()))
        return;
    // l refers to an element of m_lineas, so it must not be used after a call that can add or
    // remove lines.
    feeding_plan::DistributionLine& l = m_lineas[size_t(row)];
    const QString text = ev.newValue.toString();
    switch (ev.item) {
    case 0: {
        const feeding_plan::HoraEditada h = feeding_plan::editarHora(text);
        l.hora = h.text;
        // The grid is redrawn before the message appears, so the hour returned by editarHora is
        // already visible while the user reads why the typed one was not accepted.
        mostrarDistribucion();
        if (!h.message.isEmpty())
            msgBox(h.message, MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("Hora Invalida"));
        Calcular_Distribucion();
        return;
    }
    case 1:
        l.escenario = text;
        break;
    case 2:
        l.turno = text;
        break;
    case 3:
        l.receta = text;
        mostrarDistribucion();
        // A recipe change goes through T1 and not directly to the calculation, because correrT1
        // may first update the scenarios from the diet.
        T1->start();
        return;
    case 4:
        l.porc = feeding_plan::editarPorcentaje(text);
        break;
    case 5:
        // Typed kilos are handed over with the scenarios, recipes and head count, and the line is
        // changed in place; the common recalculation below then refreshes the totals.
        feeding_plan::editarKgTotales(l, text, m_escenarios, m_recetas, TxtCab->text());
        break;
    default:
        return;
    }
    Calcular_Distribucion();
}

void FrmRodeos::borrarLote(int row)
{
    if (row < 0 || row >= int(m_lotes.rows.size()))
        return;
    // The batch is copied, not referenced, because Cargar_Existencia_Corral replaces m_lotes
    // further down.
    const BatchRow b = m_lotes.rows[size_t(row)];
    try {
        // A non-empty text is the reason why the batch may not be deleted. It is checked before
        // the question, so the user is not asked to confirm something that would then be refused.
        const QString refusal = guardaIngreso(m_conn, b);
        if (!refusal.isEmpty()) {
            msgBox(refusal, MsgIcon::Exclamation);
            return;
        }
        if (!askYesNo(QStringLiteral("Desea eliminar el registro actual"), QStringLiteral("Eliminar")))
            return;
        eliminarLote(m_conn, m_idActual, b.idDet);
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("ReportEX_ItemButtonClick"), kWindow);
    }
    // These reloads run after a failed deletion as well. The pens list is included because its
    // head count can change with the batch.
    const QString id = m_idActual;
    Cargar_Existencia_Corral();
    Cargar_Datos();
    // The rebuilt list has lost its selection. The pen is selected again with the handler
    // silenced, so the fields and the other panels are not loaded a second time; a pen that is no
    // longer listed is simply not selected.
    m_loading = true;
    if (grid::Row* r = filaDelRodeo(id))
        Report->model().selectOnly(r);
    m_loading = false;
}

} // namespace vf::pens::ui
