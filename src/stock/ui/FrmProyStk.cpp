/*
 * Shows the stock projection in a main grid, a recipe list to tick and a breakdown panel that can
 * be hidden. A change of mode, scenario, concentrate option or ticked recipe ends in calcular(),
 * which gathers the filters, has Proyectar_Stock work them out and keeps the result in m_proy,
 * from which both result grids are rebuilt. A change of date takes a shorter way: cambiarFecha()
 * reprojects the lines already held in m_proy. m_fecha is the last accepted date, which may differ
 * from what the date field holds while it is being edited. Export reads m_proy, while printing
 * takes the main grid.
 */
#include "stock/ui/FrmProyStk.h"

#include "core/export/SpreadsheetExport.h"
#include "core/format/VbFormat.h"
#include "core/services/Services.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/ListPrintOptions.h"
#include "core/ui/ReportPanel.h"
#include "core/ui/SidePanel.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/grid/GridView.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace vf::stock::ui {

namespace {

// Used both as the object name and as the window named in each error place of this dialog.
const QString kVentana = QStringLiteral("FrmProyStk");

// Columns of the main grid. The footer texts are set by these same numbers.
enum Item { IId = 0, IAlimento, IConsumo, IStock, IProyectado, IStockProyectado, IDias };

} // namespace

// Builds the widgets, connects them and then loads. The three loads at the end must keep their
// order: calcular() needs the scenario left in Escenario_Sel and reads its recipes from the list
// that Cargar_Recetas() fills.
FrmProyStk::FrmProyStk(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kVentana);
    setWindowTitle(QStringLiteral("Proyeccion de Stock"));

    DT = vf::ui::dateEdit(QStringLiteral("DT"), this);
    auto* Label1 = new QLabel(QStringLiteral("Proyectado a:"), this);
    OptTeo = new QRadioButton(QStringLiteral("Teorico"), this);
    OptTeo->setObjectName(QStringLiteral("OptTeo"));
    OptReal = new QRadioButton(QStringLiteral("Real"), this);
    OptReal->setObjectName(QStringLiteral("OptReal"));
    auto* modos = new QButtonGroup(this);
    modos->addButton(OptTeo);
    modos->addButton(OptReal);
    // Must be set before the first load, since Cargar_Recetas() and calcular() read the two mode
    // buttons.
    OptTeo->setChecked(true);
    ChInc = new QCheckBox(QStringLiteral("Incluir Con. x Concentrado"), this);
    ChInc->setObjectName(QStringLiteral("ChInc"));
    ChInc->setChecked(true);
    auto* Label2 = new QLabel(QStringLiteral("Escenario:"), this);
    CmbEscenario = new QComboBox(this);
    CmbEscenario->setObjectName(QStringLiteral("CmbEscenario"));
    Lbl = new QLabel(this);
    Lbl->setObjectName(QStringLiteral("Lbl"));

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(Label1);
    arriba->addWidget(DT);
    arriba->addWidget(OptTeo);
    arriba->addWidget(OptReal);
    arriba->addWidget(ChInc);
    arriba->addWidget(Label2);
    arriba->addWidget(CmbEscenario);
    arriba->addStretch(1);

    auto* FrPre = new QGroupBox(this);
    FrPre->setObjectName(QStringLiteral("FrPre"));
    auto* pre = new QVBoxLayout(FrPre);
    pre->addWidget(Lbl);
    Report = new grid::GridView(FrPre);
    Report->setObjectName(QStringLiteral("Report"));
    pre->addWidget(Report, 1);

    auto* FrRec = new QGroupBox(QStringLiteral("Recetas"), this);
    FrRec->setObjectName(QStringLiteral("FrRec"));
    auto* rec = new QVBoxLayout(FrRec);
    ReportRe = new grid::GridView(FrRec);
    ReportRe->setObjectName(QStringLiteral("ReportRe"));
    rec->addWidget(ReportRe);

    FrDesglose = new QFrame(this);
    FrDesglose->setObjectName(QStringLiteral("FrDesglose"));
    auto* des = new QVBoxLayout(FrDesglose);
    ReportCon = new grid::GridView(FrDesglose);
    ReportCon->setObjectName(QStringLiteral("ReportCon"));
    des->addWidget(ReportCon, 1);
    PushButton2 = vf::ui::dialogButton(QStringLiteral("PushButton2"), QStringLiteral("Ocultar"), FrDesglose);
    des->addWidget(PushButton2);
    FrDesglose->hide();

    auto* medio = new QHBoxLayout;
    medio->addWidget(FrPre, 3);
    medio->addWidget(FrRec, 1);
    medio->addWidget(FrDesglose, 1);

    PushButton1 = vf::ui::dialogButton(QStringLiteral("PushButton1"), QStringLiteral("Consumo X Concentrado"), this);
    const vf::ui::ReportButtons abajo = vf::ui::reportButtons(
        this, &FrmProyStk::CmdExportar_Click, &FrmProyStk::CmdImprimir_Click, vf::ui::ExitBy::Reject);
    abajo.row->insertWidget(0, PushButton1);

    auto* v = new QVBoxLayout(this);
    v->addLayout(arriba);
    v->addLayout(medio, 1);
    v->addLayout(abajo.row);

    // The check runs when the typing ends or a day is picked in the calendar, not at each digit.
    connect(DT, &QDateEdit::editingFinished, this, [this] {
        // editingFinished also comes when the field merely loses the focus, so a date equal to
        // m_fecha is passed over without work.
        if (!m_cargando && DT->date() != m_fecha)
            cambiarFecha(DT->date());
    });
    // Qt returns a calendar only when the field has its popup enabled, hence the test.
    if (QCalendarWidget* cal = DT->calendarWidget())
        connect(cal, &QCalendarWidget::clicked, this, [this] {
            // Waits for the event loop, so that the click is fully handled and DT already holds
            // the picked day when it is read. The comparison avoids a second run if
            // editingFinished has accepted that day meanwhile.
            QTimer::singleShot(0, this, [this] {
                if (DT->date() != m_fecha)
                    cambiarFecha(DT->date());
            });
        });
    // clicked comes from the user and not from setChecked, so elegirModo() can switch the button
    // itself without calling itself again.
    connect(OptTeo, &QRadioButton::clicked, this, [this] { elegirModo(true); });
    connect(OptReal, &QRadioButton::clicked, this, [this] { elegirModo(false); });
    // Reloading the recipes clears their ticks, so this calculation starts with no recipe chosen.
    connect(ChInc, &QCheckBox::clicked, this, [this] {
        Cargar_Recetas();
        calcular();
    });
    // activated is emitted only for a choice by the user, so filling the list does not start a
    // calculation.
    connect(CmbEscenario, &QComboBox::activated, this, [this](int i) {
        Escenario_Sel = CmbEscenario->itemData(i).toLongLong();
        calcular();
    });
    connect(ReportRe, &grid::GridView::itemChecked, this, [this] { calcular(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { vf::ui::showSidePanel(this, FrDesglose); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { vf::ui::hideSidePanel(this, FrDesglose); });

    m_cargando = true;
    m_fecha = vf::today();
    DT->setDate(m_fecha);
    m_cargando = false;
    Cargar_Escenarios();
    Cargar_Recetas();
    calcular();
    vf::ui::tabOrderFromLayout(this);
    const QScreen* s = screen();
    // The height leaves 100 pixels of the screen free, up to 700: an available height of 768 gives
    // 668, one of 1040 gives 700.
    resize(1100, s ? std::min(700, s->availableGeometry().height() - 100) : 700);
}

FrmProyStk::~FrmProyStk() = default;

// Fills the scenario list, each entry carrying its id as item data, and picks the first one as the
// starting scenario. A failure is shown and leaves Escenario_Sel as it was.
void FrmProyStk::Cargar_Escenarios()
{
    CmbEscenario->clear();
    try {
        const ListaIds escenarios = stock::Cargar_Escenarios(m_conn);
        if (escenarios.empty()) {
            // The placeholder carries id 0, the same value Escenario_Sel has when no scenario is
            // chosen.
            CmbEscenario->addItem(QStringLiteral("No Existen Escenarios"), 0);
            return;
        }
        for (const auto& [id, nombre] : escenarios)
            CmbEscenario->addItem(nombre, id);
        // Set by hand because setCurrentIndex does not emit activated, the signal that otherwise
        // updates Escenario_Sel.
        if (Escenario_Sel == 0)
            Escenario_Sel = escenarios.front().first;
        CmbEscenario->setCurrentIndex(0);
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), ErrorPlace(QStringLiteral("Cargar_Escenarios"), kVentana));
    }
}

// Rebuilds the recipe list for the mode shown by OptReal, with every recipe unticked. Callers run
// calcular() afterwards, as the ticks it reads have changed.
void FrmProyStk::Cargar_Recetas()
{
    grid::GridModel& g = ReportRe->model();
    g.removeAllRecords();
    g.removeAllColumns();
    g.addColumn(0, QString(), 18);
    g.addColumn(1, QStringLiteral("Receta"), 100);
    try {
        for (const auto& [id, nombre] : stock::Cargar_Recetas(m_conn, OptReal->isChecked())) {
            grid::Record& r = g.addRecord();
            // The cell takes the recipe's id as its value, and its text is then emptied so that
            // the column shows just the tick box.
            r.set(0, id).setCheckbox(true).setChecked(false);
            r.cell(0).setText(QString());
            r.set(1, nombre);
        }
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), ErrorPlace(QStringLiteral("Cargar_Recetas"), kVentana));
    }
    // Outside the try, so the grid is refreshed with whatever rows were added even when the
    // reading fails.
    g.populate();
}

// Runs the whole projection again from the database with the current filters. If it fails, the
// method leaves before touching m_proy, so the label and the grids go on showing the previous
// result together.
void FrmProyStk::calcular()
{
    PedidoProyeccion p;
    p.fecha = m_fecha;
    p.hoy = vf::today();
    p.teorico = OptTeo->isChecked();
    p.incluirConcentrados = ChInc->isChecked();
    p.escenario = Escenario_Sel;
    // Recipes are passed by the name in column 1, not by id. With none ticked the list stays
    // empty.
    for (const auto& r : ReportRe->model().records())
        if (r->cellAt(0) && r->cellAt(0)->isChecked())
            p.recetas << r->text(1);
    Result<Proyeccion> r = Proyectar_Stock(m_conn, p, UmbralesAlarma::current(), StockOptions::current());
    if (!r) {
        showOutcome(r.outcome(), ErrorPlace(QStringLiteral("Cargar_Alimentos"), kVentana, ErrorWording::Descripcion));
        return;
    }
    m_proy = std::move(r.value());
    // Without an origin in the result the label keeps its earlier text.
    if (m_proy.origen)
        Lbl->setText(*m_proy.origen);
    mostrar();
    mostrarDesglose();
}

// Rebuilds the main grid from m_proy without calculating anything. The columns are made anew each
// time because the title of the consumption column comes with the projection.
void FrmProyStk::mostrar()
{
    grid::GridModel& g = Report->model();
    g.removeAllRecords();
    g.removeAllColumns();
    g.addColumn(IId, QStringLiteral("ID"), 18).setVisible(false);
    g.addColumn(IAlimento, QStringLiteral("Alimento"), 100);
    g.addColumn(IConsumo, m_proy.tituloConsumo, 60).setAlignment(Qt::AlignRight);
    g.addColumn(IStock, QStringLiteral("Stock Actual"), 60).setAlignment(Qt::AlignRight);
    g.addColumn(IProyectado, QStringLiteral("Consumo Proyectado"), 60).setAlignment(Qt::AlignRight);
    g.addColumn(IStockProyectado, QStringLiteral("Stock Proyectado"), 60).setAlignment(Qt::AlignRight);
    g.addColumn(IDias, QStringLiteral("En el Tiempo"), 60).setAlignment(Qt::AlignRight);
    for (const LineaProyeccion& l : m_proy.lineas) {
        grid::Record& r = g.addRecord();
        r.set(IId, l.idAlimento);
        r.set(IAlimento, l.alimento);
        r.set(IConsumo, l.consumo);
        // The three colours come with the line, decided in the projection; here they are only
        // applied.
        r.set(IStock, l.stock).setTextColor(l.colorStock);
        r.set(IProyectado, l.consumoProyectado);
        r.set(IStockProyectado, l.stockProyectado).setTextColor(l.colorProyectado);
        r.set(IDias, l.dias).setTextColor(l.colorDias);
    }
    g.setFooterVisible(true);
    g.setFooterText(IAlimento, QStringLiteral("Total:"), Qt::AlignLeft);
    // Totals also arrive ready made. The stock and days columns get none.
    g.setFooterText(IConsumo, m_proy.pieConsumo);
    g.setFooterText(IProyectado, m_proy.pieProyectado);
    g.populate();
}

// Rebuilds the breakdown from m_proy even while its panel is hidden, so it is up to date when
// PushButton1 shows it.
void FrmProyStk::mostrarDesglose()
{
    grid::GridModel& g = ReportCon->model();
    g.removeAllRecords();
    g.removeAllColumns();
    // Hidden as a column because the rows are grouped by it below.
    g.addColumn(0, QStringLiteral("Concentrado"), 100).setVisible(false);
    g.addColumn(1, QStringLiteral("Alimento"), 100);
    g.addColumn(2, QStringLiteral("Cantidad"), 50).setAlignment(Qt::AlignRight);
    for (const LineaDesglose& d : m_proy.desglose) {
        grid::Record& r = g.addRecord();
        r.set(0, d.concentrado);
        r.set(1, d.alimento);
        r.set(2, d.kilos, fmt::CStr(d.kilos));
    }
    g.addGroupColumn(0);
    g.populate();
}

// Accepts or refuses a new projection date. An accepted one reuses the lines in m_proy: the
// connection is not involved and the breakdown is not redrawn.
void FrmProyStk::cambiarFecha(const QDate& fecha)
{
    const Outcome o = Verificar_Fecha_Proyeccion(fecha, vf::today());
    if (!o.isOk()) {
        showOutcome(o, ErrorPlace(QStringLiteral("DT_Change"), kVentana));
        // Puts the last accepted date back in the field; m_cargando keeps the editingFinished
        // handler from acting on this change.
        m_cargando = true;
        DT->setDate(m_fecha);
        m_cargando = false;
        return;
    }
    m_fecha = fecha;
    // m_fecha is stored first, as the reprojection and the print title both read it.
    Reproyectar(m_proy, m_fecha, vf::today());
    mostrar();
}

// Switches between the two consumption modes, after checking the date in the field. Setting the
// button matters for callers in code; after a click it is already on.
void FrmProyStk::elegirModo(bool teorico)
{
    const Outcome o = Verificar_Fecha_Proyeccion(DT->date(), vf::today());
    if (!o.isOk()) {
        showOutcome(o, ErrorPlace(QStringLiteral("DT_Change"), kVentana));
        return;
    }
    (teorico ? OptTeo : OptReal)->setChecked(true);
    // The recipes depend on the mode, so they are read again before calcular() looks for ticks.
    Cargar_Recetas();
    calcular();
}

// Exports the figures held in m_proy rather than the cells of the grid.
void FrmProyStk::CmdExportar_Click()
{
    spreadsheet::Exportar_Excel(
        Planilla_Proyeccion(m_proy), QStringLiteral("Hoja1"), QStringLiteral("Proyeccion de Stock"), {}, {});
}

grid::PrintOptions FrmProyStk::opcionesImpresion() const
{
    // The title uses m_fecha, the date the figures belong to, and not the field, which may hold a
    // half-edited one.
    return vf::ui::listPrintOptions(
        QStringLiteral("Consumo Proyectado al dia ") + m_fecha.toString(QStringLiteral("dd/MM/yyyy")));
}

void FrmProyStk::CmdImprimir_Click()
{
    Report->printPreview(opcionesImpresion());
}

} // namespace vf::stock::ui
