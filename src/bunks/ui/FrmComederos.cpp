/*
 * Shows the bunk reading of each pen of a scenario beside the real readings of the last days, lets
 * the kilos per head be edited and charts the selected pen. Cargar_DATOS fills m_filas and the
 * grid from the database; edits, unit changes and updates alter m_filas first and then rewrite the
 * cells from it. A record's index in the grid is its index in m_filas, so both must be filled and
 * emptied together. m_cargada keeps the dates and days of the last load, which the chart and the
 * day columns use even after the pickers change.
 */
#include "bunks/ui/FrmComederos.h"

#include "core/export/SpreadsheetExport.h"
#include "core/format/VbFormat.h"
#include "core/grid/GridExport.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/Wiring.h"
#include "core/ui/ChartView.h"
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

#include "feeding_plan/Escenarios.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vf::bunks::ui {

namespace {

const QString kVentana = QStringLiteral("FrmComederos");
const QString kNumero = QStringLiteral("#,##0.00");
constexpr grid::Color kCian = grid::Color::rgb(192, 255, 255);

// Item numbers of the fixed columns. They run from 0 to 10, and the extra day columns continue
// from 11, so a new fixed item also means moving the base used in armarColumnas and llenarCeldas.
// The three editable items are cast to Campo in editando and must keep matching its values.
enum Item {
    IEscenario = 0,
    IIdCorral,
    ICorral,
    IKgCab,
    ICorreccion,
    IFinal,
    IActividad,
    ICategoria,
    IReal,
    IMs,
    IReceta,
};

// Stores the number together with its shown text. A missing value leaves the cell blank, which
// keeps it distinct from a real 0.
void numero(grid::Record& r, int item, std::optional<double> v)
{
    if (v)
        r.set(item, *v, fmt::Format(*v, kNumero));
    else
        r.set(item, QString());
}

// Hides the waiting panel on every path.
struct Ocultar {
    vf::ui::WaitingPanel& panel;
    ~Ocultar() { panel.hide(); }
};

} // namespace

FrmComederos::FrmComederos(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kVentana);
    setWindowTitle(QStringLiteral("Lectura de Comederos"));

    auto* Filtros = new QGroupBox(QStringLiteral("Filtros"), this);
    Filtros->setObjectName(QStringLiteral("Filtros"));
    auto* filtros = new QFormLayout(Filtros);
    CmbEscenario = new QComboBox(Filtros);
    CmbEscenario->setObjectName(QStringLiteral("CmbEscenario"));
    CmbEscenario->setMinimumContentsLength(18);
    filtros->addRow(QStringLiteral("Escenario:"), CmbEscenario);
    OptMS = new QRadioButton(QStringLiteral("KGMS"), Filtros);
    OptMS->setObjectName(QStringLiteral("OptMS"));
    OptKGTC = new QRadioButton(QStringLiteral("KGTC"), Filtros);
    OptKGTC->setObjectName(QStringLiteral("OptKGTC"));
    auto* opciones = new QHBoxLayout;
    opciones->addWidget(OptMS);
    opciones->addWidget(OptKGTC);
    opciones->addStretch(1);
    filtros->addRow(opciones);

    auto* LecturaReal = new QGroupBox(QStringLiteral("Lectura Real"), this);
    LecturaReal->setObjectName(QStringLiteral("LecturaReal"));
    auto* lectura = new QHBoxLayout(LecturaReal);
    auto* fechas = new QFormLayout;
    auto picker = [LecturaReal](const char* name) {
        return vf::ui::dateTimeEdit(QString::fromLatin1(name), LecturaReal, QStringLiteral("dd/MM/yy HH:mm"));
    };
    DTdesde = picker("DTdesde");
    DThasta = picker("DThasta");
    fechas->addRow(QStringLiteral("Desde:"), DTdesde);
    fechas->addRow(QStringLiteral("Hasta:"), DThasta);
    lectura->addLayout(fechas);
    auto* dias = new QFormLayout;
    txtdias = vf::ui::numberEdit(QStringLiteral("txtdias"), LecturaReal, fmt::NumberKind::Whole);
    txtdias->setText(QStringLiteral("1"));
    txtdias->setMaximumWidth(60);
    dias->addRow(QStringLiteral("Dias:"), txtdias);
    CmdVer = vf::ui::dialogButton(QStringLiteral("CmdVer"), QStringLiteral("Ver"), LecturaReal);
    dias->addRow(CmdVer);
    lectura->addLayout(dias);
    auto* acciones = new QVBoxLayout;
    CmdUp = vf::ui::dialogButton(QStringLiteral("CmdUp"), QStringLiteral("Actualizar KGMS"), LecturaReal);
    cmdLectores
        = vf::ui::dialogButton(QStringLiteral("cmdLectores"), QStringLiteral("Verificar Lectores"), LecturaReal);
    acciones->addWidget(CmdUp);
    acciones->addWidget(cmdLectores);
    lectura->addLayout(acciones);

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(Filtros);
    arriba->addWidget(LecturaReal);
    arriba->addStretch(1);

    Tabb = new QTabWidget(this);
    Tabb->setObjectName(QStringLiteral("Tabb"));
    Report = new grid::GridView(Tabb);
    Report->setObjectName(QStringLiteral("Report"));
    // Enter is handled by enterEnGrilla, which moves down and reopens the same column; the grid's
    // own move would add a second step.
    Report->setEnterMovesDown(false);
    Report->model().setMultipleSelection(false);
    Report->model().setAllowEdit(true);
    Tabb->addTab(Report, QStringLiteral("Datos"));
    auto* grafico = new QWidget(Tabb);
    auto* g = new QVBoxLayout(grafico);
    g->addWidget(new QLabel(QStringLiteral("Tipo de Grafico:"), grafico));
    Chart = new vf::ui::ChartView(grafico);
    Chart->setObjectName(QStringLiteral("Chart"));
    g->addWidget(Chart, 1);
    Tabb->addTab(grafico, QStringLiteral("Grafico"));

    const vf::ui::ReportButtons abajo = vf::ui::reportButtons(this, &FrmComederos::CmdExportar_Click,
        &FrmComederos::CmdImprimir_Click, vf::ui::ExitBy::Close, vf::ui::ExportAt::Left);

    auto* v = new QVBoxLayout(this);
    v->addLayout(arriba);
    v->addWidget(Tabb, 1);
    v->addLayout(abajo.row);
    FrEspere = new vf::ui::WaitingPanel(this);
    T1 = new QTimer(this);
    // Fires once, 300 ms after the window is built, for the first load.
    T1->setSingleShot(true);
    T1->setInterval(300);

    // Each typed value passes through editando before the grid accepts it.
    Report->model().onValueChanging
        = [this](grid::ValueChanging& e) { editando(e.row, e.item, e.newValue.toString(), e.cancel); };
    connect(T1, &QTimer::timeout, this, &FrmComederos::Cargar_DATOS);
    connect(CmbEscenario, &QComboBox::activated, this, [this](int i) {
        bool ok = false;
        const qint64 id = CmbEscenario->itemData(i).toLongLong(&ok);
        // The "No Existen Escenarios" entry carries no id, so the conversion fails; the scenario
        // goes back to 0 and nothing is loaded.
        if (!ok) {
            m_escenario = 0;
            return;
        }
        m_escenario = id;
        Cargar_DATOS();
    });
    connect(CmdVer, &QPushButton::clicked, this, &FrmComederos::Cargar_DATOS);
    connect(CmdUp, &QPushButton::clicked, this, &FrmComederos::CmdUp_Click);
    connect(cmdLectores, &QPushButton::clicked, this, &FrmComederos::cmdLectores_Click);
    // Changing the option toggles both buttons, one off and one on. Acting on the one that turns
    // on gives a single conversion per click.
    connect(OptMS, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            elegirUnidad(Unidad::MateriaSeca);
    });
    connect(OptKGTC, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            elegirUnidad(Unidad::TalCual);
    });
    connect(Report, &grid::GridView::selectionChanged, this, &FrmComederos::Graficar);
    connect(Report, &grid::GridView::keyReleased, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            enterEnGrilla();
    });

    // Runs after the connections, but with no rows loaded there is nothing to convert.
    OptMS->setChecked(true);
    // The newest day of readings: Fecha_Datos_Reales is the day after the newest trip.
    const QDate reales = session().fechaDatosReales.isValid() ? session().fechaDatosReales : today();
    // With Fecha_Datos_Reales on 15 March, the window opens on 14 March from 00:01 to 23:59.
    const QDate dia = reales.addDays(-1);
    DTdesde->setDateTime(QDateTime(dia, QTime(0, 1)));
    DThasta->setDateTime(QDateTime(dia, QTime(23, 59)));
    // The button works through a call that another subsystem installs; without it the button is
    // disabled.
    cmdLectores->setEnabled(bool(subsystemCalls().sincronizarLecturas));
    // Zero means no scenario chosen, which tells Cargar_Escenarios to take the first of the list.
    m_escenario = 0;
    Cargar_Escenarios();
    vf::ui::tabOrderFromLayout(this);
    const QScreen* s = screen();
    resize(1200, s ? s->availableGeometry().height() - 100 : 700);
    // Each edit is stored at once: what can be lost is a cell typed into and not yet left.
    (new vf::ui::UnsavedChangesGuard(this))->ignore({ Filtros, LecturaReal, Tabb });
    // The window shows before the grid fills.
    T1->start();
}

FrmComederos::~FrmComederos() = default;

// Fills the list and, when no scenario is set, takes the first one, so that the id in m_escenario
// agrees with the entry shown. It does not load the grid; the caller does that.
void FrmComederos::Cargar_Escenarios()
{
    CmbEscenario->clear();
    try {
        const auto escenarios = feeding_plan::listaEscenarios(m_conn);
        if (escenarios.empty()) {
            // Added without an id, which is how the handler of the list recognises that it is no
            // scenario.
            CmbEscenario->addItem(QStringLiteral("No Existen Escenarios"));
            CmbEscenario->setCurrentIndex(0);
            return;
        }
        for (const auto& [id, nombre] : escenarios)
            CmbEscenario->addItem(nombre, id);
        if (m_escenario == 0)
            m_escenario = escenarios.front().first;
        CmbEscenario->setCurrentIndex(0);
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), ErrorPlace(QStringLiteral("Cargar_Escenarios"), kVentana));
    }
}

// Takes the range from the pickers but not the number of days, which Cargar_DATOS checks and sets
// itself.
VentanaLectura FrmComederos::ventana() const
{
    VentanaLectura v;
    v.desde = DTdesde->date();
    v.horaDesde = DTdesde->time();
    v.hasta = DThasta->date();
    v.horaHasta = DThasta->time();
    return v;
}

// Expects a grid without columns and builds the fixed ones plus one per extra day. The newest day
// has its own fixed item; the others go back from it. With 3 days up to 14/03 the captions are
// 14/03 for IReal, 13/03 for item 11 and 12/03 for item 12.
void FrmComederos::armarColumnas(int dias)
{
    grid::GridModel& g = Report->model();
    const QDate hasta = DThasta->date();
    const auto real
        = [](const QDate& d) { return QStringLiteral("Lectura Real ") + d.toString(QStringLiteral("dd/MM")); };
    const struct {
        int item;
        QString caption;
        int width;
    } columnas[] = { { IEscenario, QStringLiteral("escenario"), 30 }, { IIdCorral, QStringLiteral("Id Corral"), 30 },
        { ICorral, QStringLiteral("Corral"), 80 }, { IKgCab, QStringLiteral("Kg/Cab"), 50 },
        { ICorreccion, QStringLiteral("Correccion"), 50 }, { IFinal, QStringLiteral("Kg/Cab/Final"), 50 },
        { IActividad, QStringLiteral("Actividad"), 80 }, { ICategoria, QStringLiteral("Categoria"), 80 },
        { IReal, real(hasta), 50 }, { IMs, QStringLiteral("%MS Receta"), 50 },
        { IReceta, QStringLiteral("Receta"), 50 } };
    // Moving a column changes where it is shown, not its item number, so the code that fills cells
    // by item is not affected.
    for (const auto& c : columnas) {
        grid::Column& col = g.addColumn(c.item, c.caption, c.width);
        const bool editable = c.item == IKgCab || c.item == ICorreccion || c.item == IFinal;
        col.setEditable(editable);
        if (editable || c.item == IReal || c.item == IMs)
            col.setAlignment(Qt::AlignRight);
        // Categoria fourth and the first day's reading fifth, just before "Kg/Cab".
        if (c.item == ICategoria)
            g.moveColumn(&col, 3);
        if (c.item == IReal)
            g.moveColumn(&col, 4);
    }
    // Day 2 is the day before the last one, hence d - 1 days back; with a single day the loop adds
    // nothing.
    for (int d = 2; d <= dias; ++d)
        g.addColumn(9 + d, real(hasta.addDays(-(d - 1))), 50).setAlignment(Qt::AlignRight);
}

// Rewrites the number cells of one record from its row in m_filas. The index is the record's, not
// the place on screen, so it stays right after the rows are sorted.
void FrmComederos::llenarCeldas(int indice)
{
    grid::Record* r = Report->model().record(indice);
    if (!r)
        return;
    const FilaComedero& f = m_filas[size_t(indice)];
    numero(*r, IKgCab, f.kgCab);
    numero(*r, ICorreccion, f.correccion);
    numero(*r, IFinal, f.final);
    numero(*r, IReal, f.real);
    numero(*r, IMs, f.ms);
    // Taken from the last load and not from the text box, which may have changed since; the grid
    // has columns for the loaded days.
    const int dias = m_cargada.dias;
    for (int d = 2; d <= dias; ++d) {
        // The list of days starts at the second one: day 2 is at index 0 and goes to item 11, day
        // 3 at index 1 to item 12. A day the row has no entry for shows 0, not a blank.
        const size_t i = size_t(d - 2);
        numero(*r, 9 + d, i < f.dias.size() ? f.dias[i].kg : 0.0);
    }
}

// Reloads everything: columns, rows, real readings and chart. The stored rows are read first
// because the real readings are applied onto them, and the two steps fail separately so that a
// problem with the readings still leaves the stored rows on screen.
void FrmComederos::Cargar_DATOS()
{
    // If the user presses "Ver" before the opening timer fires, this prevents a second load.
    T1->stop();
    // Checked before anything is cleared, so a wrong number of days leaves the current grid in
    // place.
    const std::optional<int> dias = leerDias(txtdias->text());
    if (!dias) {
        warn(QStringLiteral("Ingrese en ''Dias'' un número entero de 1 a 366."), windowTitle());
        return;
    }
    grid::GridModel& g = Report->model();
    // Records and m_filas are emptied together to keep their indexes paired. The columns go too,
    // since their number and captions depend on the days and dates.
    g.removeAllRecords();
    g.removeAllColumns();
    m_filas.clear();
    // From here on this copy of the range is the one in use, so a picker moved later has no effect
    // on the chart until the next load.
    m_cargada = ventana();
    m_cargada.dias = *dias;
    armarColumnas(*dias);
    vf::ui::showWaitingQuietly(*FrEspere, 100);
    const Ocultar ocultar { *FrEspere };
    try {
        m_filas = Cargar_Comederos(m_conn, m_escenario);
    } catch (const std::exception& e) {
        // Hidden before the message so the panel does not stay up behind it; the guard's later
        // call finds it already hidden.
        FrEspere->hide();
        showOutcome(Outcome::failed(e), ErrorPlace(QStringLiteral("Cargar_DATOS"), kVentana));
        return;
    }
    try {
        Aplicar_Lectura_Real(m_filas, Calcular_Lectura_Real(m_conn, m_escenario, m_cargada), m_unidad);
    } catch (const std::exception& e) {
        FrEspere->hide();
        showOutcome(Outcome::failed(e), ErrorPlace(QStringLiteral("Calcular"), kVentana));
        // The stored values, without the real readings.
        for (FilaComedero& f : m_filas)
            Presentar(f, Unidad::MateriaSeca);
    }
    FrEspere->setValue(95);
    // One record per row, added in the order of m_filas; llenarCeldas and editando depend on that
    // order.
    for (const FilaComedero& f : m_filas) {
        grid::Record& r = g.addRecord();
        r.set(IEscenario, f.escenario);
        r.set(IIdCorral, f.idCor);
        r.set(ICorral, f.corral);
        r.set(IActividad, f.actividad);
        r.set(ICategoria, f.categoria);
        r.set(IReceta, f.receta);
        // The coloured cells are the ones that can be edited, the same three as in armarColumnas.
        for (int i : { IKgCab, ICorreccion, IFinal })
            r.cell(i).setBackground(kCian);
    }
    for (int i = 0; i < int(m_filas.size()); ++i)
        llenarCeldas(i);
    // Without this, each reload would add the two sort columns again to those of the previous
    // load.
    g.clearSortOrder();
    g.addSortColumn(IActividad);
    g.addSortColumn(IReceta);
    g.populate();
    Report->refresh();
    vf::ui::placeWindow(this, Report);
    Graficar();
}

// Draws the curve of the selected pen, prescribed against real, querying it again on each call.
// Without a selected record, or with an index outside m_filas, the chart is left as it was.
void FrmComederos::Graficar()
{
    const grid::Row* row = Report->model().firstSelectedRecordRow();
    if (!row || !row->record())
        return;
    const int i = row->record()->index();
    if (i < 0 || i >= int(m_filas.size()))
        return;
    const FilaComedero& f = m_filas[size_t(i)];
    try {
        // Uses the range of the last load, so the curve covers the same dates as the grid columns.
        const CurvaAlimentacion curva = Curva_Alimentacion(m_conn, f.idCor, m_escenario, m_cargada, m_unidad);
        vf::ui::ChartData d;
        d.title = QStringLiteral("Curva de Alimentación del Corral: ") + f.corral;
        d.xTitle = QStringLiteral("Fechas");
        d.yTitle = QStringLiteral("Kilos");
        d.labels = curva.etiquetas;
        d.valueFormat = kNumero;
        const auto serie = [](const QString& nombre, QColor color, const std::vector<double>& v) {
            vf::ui::ChartSeries s { nombre, color, {} };
            for (double x : v)
                s.values.emplace_back(x);
            return s;
        };
        d.lines.push_back(serie(QStringLiteral("Prescripto"), QColor(0x33, 0x66, 0xCC), curva.prescripto));
        d.lines.push_back(serie(QStringLiteral("Real"), Qt::red, curva.real));
        Chart->setData(d);
        // Counts the charts drawn successfully; a query that throws does not reach it.
        ++m_graficos;
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), ErrorPlace(QStringLiteral("Graficar"), kVentana, ErrorWording::Descripcion));
    }
}

// Handles one typed value: the edit goes to Editar_Comedero, which works on the row in m_filas,
// and the cells are then filled from that row. The whole row is rewritten because the three
// editable figures belong together and the grid must show what the row now holds.
void FrmComederos::editando(grid::Row* row, int item, const QString& texto, bool& cancel)
{
    // The cells are rewritten from the row; the typed text itself is never taken.
    cancel = true;
    if (!row || !row->record() || (item != IKgCab && item != ICorreccion && item != IFinal))
        return;
    // Remembered even if the edit is refused below, so that Enter comes back to the column the
    // user was typing in.
    m_columnaActual = item;
    const int i = row->record()->index();
    if (i < 0 || i >= int(m_filas.size()))
        return;
    const Outcome o = Editar_Comedero(m_conn, m_filas[size_t(i)], Campo(item), texto, m_unidad);
    // On a refusal the cells are not touched, and since the change was cancelled they keep showing
    // the former value.
    if (!o.isOk()) {
        showOutcome(o, ErrorPlace(QStringLiteral("report_ValueChanging"), kVentana, ErrorWording::InProcedure));
        return;
    }
    llenarCeldas(i);
    Report->model().redraw();
    Report->refresh();
}

// Moves to the next row on screen and opens the last edited column there, so a column can be typed
// from top to bottom with Enter.
void FrmComederos::enterEnGrilla()
{
    grid::GridModel& g = Report->model();
    // The selected row comes first; the focused one serves when nothing is selected.
    grid::Row* actual = g.firstSelectedRecordRow();
    if (!actual)
        actual = g.focusedRow();
    if (!actual)
        return;
    grid::Row* siguiente = nullptr;
    // The last row is not compared, because it has no successor. With 5 rows the loop tests rows 0
    // to 3, and on row 4 it finds nothing, so the selection is cleared below and the typing ends.
    for (int i = 0; i + 1 < g.rowCount(); ++i)
        if (g.row(i) == actual) {
            siguiente = g.row(i + 1);
            break;
        }
    if (!siguiente) {
        g.clearSelection();
        Report->refresh();
        return;
    }
    g.selectOnly(siguiente);
    g.setFocus(siguiente, m_columnaActual);
    Report->scrollTo(siguiente);
    // A negative column means no cell has been edited yet, so there is none to reopen; and an
    // editor is not opened in a hidden window.
    if (m_columnaActual >= 0 && isVisible())
        Report->editCell(siguiente, m_columnaActual);
}

// Switches the figures between dry matter and as-fed kilos on the rows already loaded, without
// querying them again. The chart does need a new query, since its curve is calculated for a given
// unit.
void FrmComederos::elegirUnidad(Unidad u)
{
    // Rows already shown in this unit must not be converted a second time.
    if (u == m_unidad)
        return;
    m_unidad = u;
    for (int i = 0; i < int(m_filas.size()); ++i) {
        Convertir(m_filas[size_t(i)], u);
        llenarCeldas(i);
    }
    Report->model().redraw();
    Report->refresh();
    Graficar();
}

// Updates the kilos per head from the real readings after asking. Pens without a reading do not
// make it fail; they are listed to the user at the end.
void FrmComederos::CmdUp_Click()
{
    if (!askYesNo(QStringLiteral("¿Desea actualizar los ''Kg/cab'' con la ''Lectura Real''?"), programTitle()))
        return;
    // The work runs in a lambda called on the spot so that the panel is hidden on its return,
    // before any message is shown.
    Result<ActualizacionKgms> r = [this] {
        vf::ui::showWaitingQuietly(*FrEspere, int(m_filas.size()));
        const Ocultar ocultar { *FrEspere };
        return Actualizar_KGMS(m_conn, m_filas, m_unidad, FrEspere->progressWithoutEvents());
    }();
    // The cells are refilled before the result is tested, so the grid agrees with m_filas after a
    // failure as well.
    for (int i = 0; i < int(m_filas.size()); ++i)
        llenarCeldas(i);
    Report->model().redraw();
    Report->refresh();
    if (!r) {
        showOutcome(r.outcome(), ErrorPlace(QStringLiteral("CmdUp_Click"), kVentana));
        return;
    }
    if (!r->sinLectura.isEmpty())
        inform(mensajeSinLectura(r->sinLectura), windowTitle());
    Graficar();
}

// Asks the other subsystem to bring in the readings and then reloads the grid to show them. If it
// fails, the message is shown and the loaded data stays.
void FrmComederos::cmdLectores_Click()
{
    const auto& sincronizar = subsystemCalls().sincronizarLecturas;
    if (!sincronizar)
        return;
    Outcome o;
    {
        vf::ui::showWaitingQuietly(*FrEspere, 100);
        const Ocultar ocultar { *FrEspere };
        FrEspere->setText(QStringLiteral("Sincronizando Lectura de Comederos... Por Favor Espere"));
        FrEspere->setValue(50);
        try {
            o = sincronizar(m_conn, true);
        } catch (const std::exception& e) {
            // Turned into an Outcome so that an exception and a returned failure are shown by the
            // same code, once the panel is hidden.
            o = Outcome::failed(e);
        }
        FrEspere->setValue(100);
    }
    if (!o.isOk()) {
        showOutcome(o, ErrorPlace(QStringLiteral("cmdLectores_Click"), kVentana));
        return;
    }
    Cargar_DATOS();
}

void FrmComederos::CmdExportar_Click()
{
    spreadsheet::exportGridWithDialog(grid::toExportTable(Report->model()), QStringLiteral("Lectura de Comederos.xls"));
}

// Builds the heading and footer apart from the preview, so they can be obtained without opening
// it. Landscape leaves room for the eleven fixed columns and the extra days.
grid::PrintOptions FrmComederos::opcionesImpresion() const
{
    grid::PrintOptions o;
    o.header = QStringLiteral("Lectura de Comederos - ") + CmbEscenario->currentText();
    o.footer = { programTitle(), vf::ui::companyLine() };
    o.landscape = true;
    return o;
}

void FrmComederos::CmdImprimir_Click()
{
    Report->printPreview(opcionesImpresion());
}

} // namespace vf::bunks::ui
