/*
 * Runs the feed exit screen: a list of saved automatic exits, and a panel where trips are composed
 * from one ticked recipe and the ticked pens. Adding or modifying fills the panel's grids;
 * inserting composes a trip from the ticks, keeps it in m_viajes and appends it to the trip grid;
 * saving hands m_viajes to the database work and reloads the list. The grids and the vectors
 * behind them must stay in step: recipe and pen rows carry the index of their element in a tag,
 * and a trip row matches its trip by position. Modo decides what saving does, since modifying
 * composes its single trip at that moment and replaces the template.
 */
#include "feed_exit/ui/FrmEgresoxAlim.h"

#include "feed_exit/ComponerViaje.h"
#include "feed_exit/GrabarEgresos.h"
#include "feed_exit/ViajesAutomaticos.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/startup/ScreenRegistry.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/QuietStep.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/UnsavedChangesGuard.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/grid/GridView.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace vf::feed_exit::ui {

using vf::ui::dialogButton;

namespace {

const QString kVentana = QStringLiteral("FrmEgresoxAlim");
// Values of Modo. Saving in kModificar first composes the trip from the ticks; kAgregar saves the
// trips already inserted.
const QString kAgregar = QStringLiteral("agregar");
const QString kModificar = QStringLiteral("modificar");
constexpr grid::Color kVerde { 192, 255, 192 };
constexpr grid::Color kRojo { 255, 192, 192 };

QString f2(double v)
{
    return fmt::Format(v, QStringLiteral("#,##0.00"));
}
QString f0(double v)
{
    return fmt::Format(v, QStringLiteral("#,##0"));
}

// An empty cell counts as 0, so a ticked pen whose kilos were not entered still yields a number.
double numero(const grid::Record& r, int item)
{
    const QVariant v = r.value(item);
    return v.isNull() || !v.isValid() ? 0 : v.toDouble();
}

// Text i goes into column i, so a leading empty text leaves the first column blank in that heading
// row.
void cabecera(grid::Record& r, const QStringList& textos, grid::Color fondo)
{
    for (int i = 0; i < textos.size(); ++i)
        r.set(i, textos[i]);
    r.setBold(true);
    r.setBackground(fondo);
}

} // namespace

FrmEgresoxAlim::FrmEgresoxAlim(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kVentana);
    setWindowTitle(QStringLiteral("Egreso por Alimentacion"));
    buildUi();
    Cargar_Viajes_Automaticos();
    // Only the trip panel is an entry; its two boxes only choose the rows shown.
    auto* guard = new vf::ui::UnsavedChangesGuard(this);
    // isHidden() tells whether the panel itself was hidden, whatever the state of the dialog
    // around it. Hiding the panel, as saving and cancelling do, therefore also ends the guard's
    // watch.
    guard->onlyWhile([this] { return !FrViajes->isHidden(); });
    guard->ignore({ Report, ChRe, ChRo });
    vf::ui::placeWindow(this, Report);
}

FrmEgresoxAlim::~FrmEgresoxAlim() = default;

void FrmEgresoxAlim::buildUi()
{
    auto* main = new QVBoxLayout(this);
    Report = new grid::GridView(this);
    Report->setObjectName(QStringLiteral("Report"));
    Report->model().setMultipleSelection(true);
    main->addWidget(Report, 1);
    auto* botones = new QHBoxLayout;
    cmdagregar = dialogButton(QStringLiteral("cmdagregar"), QStringLiteral("Agregar"), this);
    CmdModificar = dialogButton(QStringLiteral("CmdModificar"), QStringLiteral("Modificar"), this);
    cmdborrar = dialogButton(QStringLiteral("cmdborrar"), QStringLiteral("Eliminar"), this);
    cmdsalir = dialogButton(QStringLiteral("cmdsalir"), QStringLiteral("Salir"), this);
    botones->addWidget(cmdagregar);
    botones->addWidget(CmdModificar);
    botones->addWidget(cmdborrar);
    botones->addStretch(1);
    botones->addWidget(cmdsalir);
    main->addLayout(botones);

    FrViajes = new QGroupBox(this);
    FrViajes->setObjectName(QStringLiteral("FrViajes"));
    auto* panel = new QVBoxLayout(FrViajes);
    auto* arriba = new QHBoxLayout;
    DT = vf::ui::dateEdit(QStringLiteral("DT"), FrViajes);
    DtHora = vf::ui::timeEdit(QStringLiteral("DtHora"), FrViajes);
    ChAuto = new QCheckBox(QStringLiteral("Automatizar este egreso diariamente"), FrViajes);
    ChAuto->setObjectName(QStringLiteral("ChAuto"));
    CmdRecetas = dialogButton(QStringLiteral("CmdRecetas"), QStringLiteral("Recetas"), FrViajes);
    CmdCor = dialogButton(QStringLiteral("CmdCor"), QStringLiteral("Rodeos"), FrViajes);
    arriba->addWidget(new QLabel(QStringLiteral("Fecha:"), FrViajes));
    arriba->addWidget(DT);
    arriba->addWidget(new QLabel(QStringLiteral("Hora:"), FrViajes));
    arriba->addWidget(DtHora);
    arriba->addWidget(ChAuto);
    arriba->addStretch(1);
    arriba->addWidget(CmdRecetas);
    arriba->addWidget(CmdCor);
    panel->addLayout(arriba);

    auto* grillas = new QHBoxLayout;
    auto* col1 = new QVBoxLayout;
    ChRe = new QCheckBox(QStringLiteral("Recetas"), FrViajes);
    ChRe->setObjectName(QStringLiteral("ChRe"));
    ReportR = new grid::GridView(FrViajes);
    ReportR->setObjectName(QStringLiteral("ReportR"));
    ReportR->setSortOnHeaderClick(false);
    ReportR->model().setAllowEdit(true);
    col1->addWidget(ChRe);
    col1->addWidget(ReportR, 1);
    auto* col2 = new QVBoxLayout;
    ChRo = new QCheckBox(QStringLiteral("Rodeos"), FrViajes);
    ChRo->setObjectName(QStringLiteral("ChRo"));
    ReportC = new grid::GridView(FrViajes);
    ReportC->setObjectName(QStringLiteral("ReportC"));
    ReportC->setSortOnHeaderClick(false);
    ReportC->model().setAllowEdit(true);
    col2->addWidget(ChRo);
    col2->addWidget(ReportC, 1);
    grillas->addLayout(col1, 1);
    grillas->addLayout(col2, 1);
    panel->addLayout(grillas, 2);
    CmdInsert = dialogButton(QStringLiteral("CmdInsert"), QStringLiteral("Insertar Registro"), FrViajes);
    panel->addWidget(CmdInsert, 0, Qt::AlignLeft);
    ReportV = new grid::GridView(FrViajes);
    ReportV->setObjectName(QStringLiteral("ReportV"));
    // The position of a trip row is its index in m_viajes. Reordering the rows would make the X
    // button remove a different trip from the one clicked.
    ReportV->setSortOnHeaderClick(false);
    panel->addWidget(ReportV, 1);
    auto* abajo = new QHBoxLayout;
    cmdgrabar = dialogButton(QStringLiteral("cmdgrabar"), QStringLiteral("Grabar"), FrViajes);
    cmdcancelar = dialogButton(QStringLiteral("cmdcancelar"), QStringLiteral("Cancelar"), FrViajes);
    abajo->addStretch(1);
    abajo->addWidget(cmdgrabar);
    abajo->addWidget(cmdcancelar);
    panel->addLayout(abajo);
    FrViajes->hide();
    main->addWidget(FrViajes, 3);

    FrEspere = new vf::ui::WaitingPanel(this);
    FrEspere->setObjectName(QStringLiteral("FrEspere"));
    FrEspere->hide();

    // Ticks and edits reach the dialog through these model callbacks, not through Qt signals; the
    // value callback gets its argument by non-const reference so that it can cancel the edit.
    ReportR->model().onItemChecked = [this](const grid::ItemChecked& e) { ReportR_ItemCheck(e); };
    ReportC->model().onItemChecked = [this](const grid::ItemChecked& e) { ReportC_ItemCheck(e); };
    ReportC->model().onValueChanging = [this](grid::ValueChanging& e) { ReportC_ValueChanging(e); };
    connect(ReportV, &grid::GridView::buttonClicked, this, [this](grid::Row* row, int, int) {
        // Rows without a record are ignored here, because the handler uses the record without
        // testing it.
        if (row && row->record())
            ReportV_ItemButtonClick(row->record());
    });
    connect(Report, &grid::GridView::selectionChanged, this, [this] { seleccionCambiada(); });
    connect(cmdagregar, &QPushButton::clicked, this, &FrmEgresoxAlim::cmdagregar_Click);
    connect(CmdModificar, &QPushButton::clicked, this, &FrmEgresoxAlim::CmdModificar_Click);
    connect(cmdborrar, &QPushButton::clicked, this, &FrmEgresoxAlim::cmdborrar_Click);
    connect(cmdgrabar, &QPushButton::clicked, this, &FrmEgresoxAlim::cmdgrabar_Click);
    connect(cmdcancelar, &QPushButton::clicked, this, &FrmEgresoxAlim::cmdcancelar_Click);
    connect(cmdsalir, &QPushButton::clicked, this, &QWidget::close);
    connect(CmdInsert, &QPushButton::clicked, this, &FrmEgresoxAlim::CmdInsert_Click);
    connect(CmdRecetas, &QPushButton::clicked, this, &FrmEgresoxAlim::CmdRecetas_Click);
    connect(CmdCor, &QPushButton::clicked, this, &FrmEgresoxAlim::CmdCor_Click);
    // clicked is emitted for the user's click but not by setChecked(). Code that sets one of these
    // two boxes must call its handler itself when the rows shown have to change, as
    // CmdModificar_Click does.
    connect(ChRe, &QCheckBox::clicked, this, &FrmEgresoxAlim::ChRe_Click);
    connect(ChRo, &QCheckBox::clicked, this, &FrmEgresoxAlim::ChRo_Click);
    CmdRecetas->setEnabled(screens().canOpen(QStringLiteral("FrmRecetas"), QStringLiteral("diet")));
    CmdCor->setEnabled(screens().canOpen(QStringLiteral("FrmRodeos"), QStringLiteral("hac")));
    resize(1200, 800);
    vf::ui::tabOrderFromLayout(this);
}

// ---------------------------------------------------------------- list of automatic exits

void FrmEgresoxAlim::Cargar_Viajes_Automaticos()
{
    grid::GridModel& g = Report->model();
    g.removeAllRecords();
    g.removeAllColumns();
    g.addColumn(0, QStringLiteral("ID"), 20);
    g.addColumn(1, QStringLiteral("Fecha"), 40);
    g.addColumn(2, QStringLiteral("Receta"), 100);
    g.addColumn(3, QStringLiteral("Total de Cabezas"), 40).setAlignment(Qt::AlignRight);
    g.addColumn(4, QStringLiteral("Total Kg"), 40).setAlignment(Qt::AlignRight);
    g.setTreeColumn(0);
    try {
        // The qualified name is needed: inside the class the plain one would find this member
        // function. The templates are fetched in full before the first record is added, so a
        // failed read leaves the list empty.
        for (const ViajeAutomatico& v : feed_exit::Cargar_Viajes_Automaticos(m_conn)) {
            grid::Record& r = g.addRecord();
            r.set(0, v.id);
            r.set(1, v.fecha, v.fecha.toString(QStringLiteral("dd/MM/yyyy")));
            r.set(2, v.receta);
            r.set(3, v.cabezas, f0(double(v.cabezas)));
            r.set(4, v.kilos, f2(v.kilos));
            // Loads and discharges share the columns of the list, so each group starts with its
            // own coloured heading row that says what the columns mean for it.
            cabecera(r.addChild(),
                { QString(), QStringLiteral("HORA"), QStringLiteral("ALIMENTO"), QStringLiteral("PRECIO"),
                    QStringLiteral("% CARGA") },
                kVerde);
            for (const CargaAutomatica& k : v.cargas) {
                grid::Record& h = r.addChild();
                h.set(1, k.hora);
                h.set(2, k.alimento);
                h.set(3, k.precio, f2(k.precio));
                h.set(4, k.porcentaje, f2(k.porcentaje));
            }
            cabecera(r.addChild(),
                { QString(), QStringLiteral("RODEOS"), QStringLiteral("Descripción"), QStringLiteral("Kg/Cab"),
                    QStringLiteral("Kg") },
                kRojo);
            for (const DescargaAutomatica& d : v.descargas) {
                grid::Record& h = r.addChild();
                h.set(1, d.rodeo);
                h.set(2, d.descripcion);
                h.set(3, d.kgCab, f2(d.kgCab));
                h.set(4, d.kilos, f0(d.kilos));
            }
        }
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), { QStringLiteral("Cargar_Viajes_Automaticos"), kVentana });
    }
    g.populate();
    // The rows were rebuilt, so the old id no longer applies; the call below takes it again from
    // whatever is selected now and sets the buttons to match.
    Id_Viaje_Automatico = 0;
    seleccionCambiada();
}

// The id and the two buttons follow the first selected row. A load, a discharge or a heading
// climbs to its top record, whose column 0 holds the template's id; there is no parent with
// another meaning on the way. An id of 0 stands for no selection and disables modifying and
// deleting.
void FrmEgresoxAlim::seleccionCambiada()
{
    const grid::Row* row = Report->model().firstSelectedRecordRow();
    grid::Record* r = row ? row->record() : nullptr;
    while (r && r->parent())
        r = r->parent();
    Id_Viaje_Automatico = r ? r->value(0).toLongLong() : 0;
    CmdModificar->setEnabled(Id_Viaje_Automatico != 0);
    cmdborrar->setEnabled(Id_Viaje_Automatico != 0);
}

// ---------------------------------------------------------------- grids of the panel

void FrmEgresoxAlim::Cargar_Recetas()
{
    // Columns are rebuilt along with the records, so the method can be called again at any time
    // while the panel is open. The ticks are lost with the records; a caller that wants to keep
    // them has to note them first, as CmdRecetas_Click does.
    grid::GridModel& g = ReportR->model();
    g.removeAllRecords();
    g.removeAllColumns();
    g.addColumn(0, QStringLiteral("ID"), 18).setEditable(true); // its tick box
    g.addColumn(1, QStringLiteral("Nombre"), 100);
    g.addColumn(2, QStringLiteral("Fecha/TC-Cab"), 60);
    g.addColumn(3, QStringLiteral("MS-Cab"), 60);
    // Columns 4 to 7 stay hidden; they carry the dry matter, price and type of each line. The list
    // of titles is indexed by column number, hence its four empty entries at the front.
    for (int i : { 4, 5, 6, 7 })
        g.addColumn(i,
             QStringList { {}, {}, {}, {}, QStringLiteral("MS Real"), QStringLiteral("Precio"), QStringLiteral("Tipo"),
                 QStringLiteral("Fijo") }[i],
             60)
            .setAlignment(Qt::AlignRight)
            .setVisible(false);
    g.setTreeColumn(1);
    g.setFooterVisible(true);
    g.setFooterText(1, QStringLiteral("Alimento"), Qt::AlignLeft);
    g.setFooterText(2, QStringLiteral("Kg TC"));
    g.setFooterText(3, QStringLiteral("KG MS"));
    g.setFooterText(4, QStringLiteral("MS"));

    vf::ui::showWaitingQuietly(*FrEspere, 0);
    m_recetas = feed_exit::Cargar_Recetas(m_conn, FrEspere->progressWithoutEvents());
    FrEspere->hide();
    // A std::function because the lambda calls itself for the components, each level being added
    // under its own line. A component shows its proportion unrounded, since two decimals could
    // hide part of it, and a fixed 0.00 for the as-fed kilos it does not have.
    std::function<void(grid::Record&, const LineaEgreso&, bool)> linea
        = [&](grid::Record& padre, const LineaEgreso& l, bool componente) {
              grid::Record& r = padre.addChild();
              r.set(0, l.id);
              r.set(1, l.descripcion);
              r.set(2, l.kgtc, componente ? QStringLiteral("0.00") : f2(l.kgtc)).setAlignment(Qt::AlignRight);
              r.set(3, l.cantidad, componente ? fmt::CStr(l.cantidad) : f2(l.cantidad)).setAlignment(Qt::AlignRight);
              r.set(4, l.ms, f2(l.ms));
              r.set(5, l.precio, f2(l.precio));
              r.set(6, l.tipo);
              r.set(7, 0);
              for (const LineaEgreso& k : l.componentes)
                  linea(r, k, true);
          };
    for (std::size_t i = 0; i < m_recetas.recetas.size(); ++i) {
        const RecetaEgreso& rec = m_recetas.recetas[i];
        grid::Record& r = g.addRecord();
        // The tag is the index into m_recetas.recetas, which recetaMarcada() uses to find the
        // recipe again. Replacing or reordering that vector without rebuilding the grid would make
        // the tags point to other recipes.
        r.tag = qint64(i);
        // Only the recipe's own record gets a tick box; the lines below it have none, so a recipe
        // is chosen as a whole.
        r.set(0, rec.id).setCheckbox(true);
        r.set(1, rec.descripcion);
        r.set(2, rec.fecha, rec.fecha.toString(QStringLiteral("dd/MM/yyyy")));
        const double ms = rec.ms.value_or(0);
        r.set(3, ms, fmt::Format(ms, QStringLiteral("0.00")) + QStringLiteral("%"));
        r.set(4, ms, f2(ms));
        r.set(5, QString());
        r.set(6, QString());
        r.set(7, 0);
        for (const LineaEgreso& l : rec.lineas)
            linea(r, l, false);
    }
    g.populate();
    if (!m_recetas.avisos.isEmpty())
        warn(m_recetas.avisos.join(QLatin1Char('\n')));
}

void FrmEgresoxAlim::Cargar_Rodeo()
{
    grid::GridModel& g = ReportC->model();
    g.removeAllRecords();
    g.removeAllColumns();
    g.addColumn(0, QStringLiteral("ID_Rodeo"), 18).setEditable(true);
    g.addColumn(1, QStringLiteral("Descripción"), 70);
    g.addColumn(2, QStringLiteral("Cabezas"), 40).setAlignment(Qt::AlignRight);
    g.addColumn(3, QStringLiteral("Kg/Cab Final"), 40).setVisible(false);
    g.addColumn(4, QStringLiteral("Kg/Cab"), 40)
        .setAlignment(Qt::AlignRight)
        .setEditable(true)
        .setNumberEntry(fmt::NumberKind::Decimal);
    g.addColumn(5, QStringLiteral("total"), 40).setVisible(false);
    g.addColumn(6, QStringLiteral("Kg Total"), 40)
        .setAlignment(Qt::AlignRight)
        .setEditable(true)
        .setNumberEntry(fmt::NumberKind::Decimal);
    g.addColumn(7, QStringLiteral("orden"), 40).setVisible(false);
    g.addColumn(8, QStringLiteral("categoria"), 40).setVisible(false);
    g.addColumn(9, QStringLiteral("actividad"), 40).setVisible(false);
    g.addColumn(10, QStringLiteral("corral"), 40).setVisible(false);
    g.setFooterVisible(true);
    try {
        // When the read throws, the assignment does not take place and m_rodeos keeps its previous
        // content. The rows below are built from that same vector, so their tags still match it.
        m_rodeos = feed_exit::Cargar_Rodeo(m_conn, Escenario);
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), { QStringLiteral("Cargar_Rodeo"), kVentana });
    }
    for (std::size_t i = 0; i < m_rodeos.size(); ++i) {
        const RodeoEgreso& p = m_rodeos[i];
        grid::Record& r = g.addRecord();
        r.tag = qint64(i);
        r.set(0, p.id).setCheckbox(true);
        r.set(1, p.descripcion);
        r.set(2, p.cabezas, f0(double(p.cabezas)));
        r.set(3, p.kgCabFinal);
        // Both kilo cells start empty, not at 0: ReportC_ItemCheck asks for the kilos a head when
        // it finds the text of column 4 empty.
        r.set(4, QVariant(), QString());
        r.set(5, p.total, f0(p.total));
        r.set(6, QVariant(), QString());
        r.set(7, p.orden);
        r.set(8, p.categoria);
        r.set(9, p.actividad);
        r.set(10, p.corral);
    }
    g.populate();
}

// Empties the trip grid and m_viajes together, because a row's position is its index in the
// vector. Both ways of opening the panel call it, so no trip of an earlier session is left to be
// saved.
void FrmEgresoxAlim::Setear_Viajes()
{
    grid::GridModel& g = ReportV->model();
    g.removeAllRecords();
    g.removeAllColumns();
    const QStringList cols { QStringLiteral("Fecha"), QStringLiteral("Hora inicio"), QStringLiteral("Turno"),
        QStringLiteral("Escenario"), QStringLiteral("Receta"), QStringLiteral("Kg del viaje"),
        QStringLiteral("elim/escenario"), QStringLiteral("id_Receta"), QStringLiteral("Ms"), QStringLiteral("CabTot"),
        QStringLiteral("corral") };
    const int anchos[] = { 30, 30, 50, 50, 100, 50, 8, 8, 8, 8, 8 };
    // The first seven columns are shown; the rest only carry values such as the recipe's id and
    // its dry matter.
    for (int i = 0; i < cols.size(); ++i)
        g.addColumn(i, cols[i], anchos[i]).setVisible(i < 7);
    g.column(5)->setAlignment(Qt::AlignRight);
    g.setTreeColumn(0);
    m_viajes.clear();
    g.populate();
}

// Appends the last trip of m_viajes, so it must be called once after each push_back and never with
// the vector empty. Adding at the end of both keeps row i and trip i together.
void FrmEgresoxAlim::mostrarViajes()
{
    const ViajeEgreso& v = m_viajes.back();
    grid::Record& r = ReportV->model().addRecord();
    r.set(0, v.fecha, v.fecha.toString(QStringLiteral("dd/MM/yyyy")));
    r.set(1, v.hora);
    r.set(2, kTurnoEgreso);
    r.set(3, v.escenario());
    r.set(4, v.receta);
    r.set(5, v.kilos, f0(v.kilos));
    r.set(6, 0).addButton(0, 18, QStringLiteral("X"));
    r.set(7, v.idReceta);
    r.set(8, v.msReceta);
    r.set(9, v.cabezas);
    cabecera(r.addChild(),
        { QStringLiteral("Id"), QStringLiteral("ALIMENTOS"), QStringLiteral("% CARGA"), QStringLiteral("KGTC"),
            QStringLiteral("KGMS"), QStringLiteral("MS") },
        kVerde);
    for (const CargaEgreso& k : v.cargas) {
        // Children reuse the trip's columns with other contents: column 3 is the scenario on the
        // trip, as-fed kilos on a load and total kilos on a discharge. The heading rows name the
        // visible ones.
        grid::Record& h = r.addChild();
        h.set(0, k.idAlimento);
        h.set(1, k.descripcion);
        h.set(2, k.porcentaje, f2(k.porcentaje)).setAlignment(Qt::AlignRight);
        h.set(3, k.kgtc, f0(k.kgtc)).setAlignment(Qt::AlignRight);
        h.set(4, k.kgms, f0(k.kgms)).setAlignment(Qt::AlignRight);
        h.set(5, k.ms, f2(k.ms));
        h.set(6, k.precio, f2(k.precio));
        h.set(7, k.tipo);
    }
    cabecera(r.addChild(),
        { QStringLiteral("Id"), QStringLiteral("RODEOS"), QStringLiteral("KG X CABEZA"), QStringLiteral("KG TOTAL") },
        kRojo);
    for (const DescargaEgreso& d : v.descargas) {
        grid::Record& h = r.addChild();
        h.set(0, d.idRodeo);
        h.set(1, d.descripcion);
        h.set(2, d.kgCab, f2(d.kgCab)).setAlignment(Qt::AlignRight);
        h.set(3, d.kgTotal, f0(d.kgTotal)).setAlignment(Qt::AlignRight);
        h.set(6, d.orden);
        h.set(7, d.cabezas);
        h.set(8, d.categoria);
        h.set(9, d.actividad);
        h.set(10, d.corral);
    }
    r.setExpanded(true);
    ReportV->model().populate();
}

// Works from the ticked pens, not from a running sum, so it gives the right figures after ticking,
// unticking, editing or reloading alike. It has to be called after each of those, since nothing
// else refreshes the footers.
void FrmEgresoxAlim::Calcular_Totales()
{
    const Totales t = feed_exit::Calcular_Totales(rodeosMarcados());
    Kg_Totales = t.kg;
    Cab_Totales = t.cabezas;
    ReportC->model().setFooterText(2, f0(Cab_Totales), Qt::AlignRight);
    ReportC->model().setFooterText(6, QStringLiteral(" ") + f2(Kg_Totales), Qt::AlignRight);
}

// The kilos come from the grid, where the user may have typed them, and the rest from m_rodeos
// through the row's tag. Ticked pens are taken whether or not their row is visible. A pen ticked
// without kilos is included with 0, leaving the decision about it to the code that composes the
// trip.
std::vector<DescargaEgreso> FrmEgresoxAlim::rodeosMarcados() const
{
    std::vector<DescargaEgreso> out;
    for (const auto& rec : ReportC->model().records()) {
        const grid::Cell* c = rec->cellAt(0);
        if (!c || !c->isChecked())
            continue;
        const RodeoEgreso& p = m_rodeos.at(std::size_t(rec->tag.toLongLong()));
        DescargaEgreso d;
        d.idRodeo = p.id;
        d.descripcion = p.descripcion;
        d.kgCab = numero(*rec, 4);
        d.kgTotal = numero(*rec, 6);
        d.orden = p.orden;
        d.cabezas = p.cabezas;
        d.categoria = p.categoria;
        d.actividad = p.actividad;
        d.corral = p.corral;
        out.push_back(std::move(d));
    }
    return out;
}

// The pointer refers to an element of m_recetas, so it is valid only until the recipes are loaded
// again. Without a ticked recipe it is null.
const RecetaEgreso* FrmEgresoxAlim::recetaMarcada() const
{
    for (const auto& rec : ReportR->model().records()) {
        const grid::Cell* c = rec->cellAt(0);
        if (c && c->isChecked())
            return &m_recetas.recetas.at(std::size_t(rec->tag.toLongLong()));
    }
    return nullptr;
}

// The two cells are written together so that the kilos a head and the total of a pen belong to the
// same calculation.
void FrmEgresoxAlim::ponerKilos(grid::Record& r, double kgCab, double kgTotal)
{
    r.set(4, kgCab, fmt::Format(kgCab, QStringLiteral("0.00")));
    r.set(6, kgTotal, f0(kgTotal));
}

// ---------------------------------------------------------------- grid events

void FrmEgresoxAlim::ReportR_ItemCheck(const grid::ItemChecked& e)
{
    if (!e.row || !e.row->record())
        return;
    grid::Record* clic = e.row->record();
    // Makes the tick boxes behave like radio buttons: the clicked recipe is set and the others are
    // cleared. Clicking the recipe that is already ticked ticks it again, so a click cannot leave
    // the list without a choice.
    for (const auto& rec : ReportR->model().records())
        if (rec->cellAt(0))
            rec->cell(0).setChecked(rec.get() == clic);
    ReportR->model().populate();
}

void FrmEgresoxAlim::ReportC_ItemCheck(const grid::ItemChecked& e)
{
    if (!e.row || !e.row->record())
        return;
    grid::Record& r = *e.row->record();
    const qint64 cabezas = m_rodeos.at(std::size_t(r.tag.toLongLong())).cabezas;
    // Asks only when a pen is ticked and has no kilos yet. Unticking leaves the kilos in the row,
    // so ticking it again brings them back without a question.
    if (r.text(4).isEmpty() && e.checked) {
        const std::optional<double> kg = vf::ui::askNumber(QStringLiteral("Ingrese los kg por cabeza"),
            QStringLiteral("Porcentaje de Receta"), fmt::NumberKind::Decimal);
        if (!kg)
            return; // cancelled, or no number (said): the pen keeps no kilos
        const KilosRodeo k = Kilos_Por_Cabeza(cabezas, *kg);
        ponerKilos(r, k.kgCab, k.kgTotal);
        ReportC->model().populate();
    }
    // Also reached when a pen is unticked, since its kilos and heads then leave the totals.
    Calcular_Totales();
}

void FrmEgresoxAlim::ReportC_ValueChanging(grid::ValueChanging& e)
{
    if (!e.row || !e.row->record() || (e.item != 4 && e.item != 6))
        return;
    grid::Record& r = *e.row->record();
    e.cancel = true; // the cells are written here, with their formats
    const std::optional<double> v = Leer_Kilos(e.newValue.toString());
    if (!v)
        return;
    const RodeoEgreso& p = m_rodeos.at(std::size_t(r.tag.toLongLong()));
    // Either cell can be typed and the other follows from the pen's heads. With 100 heads, 12.5 in
    // column 4 gives a total of 1250. A total typed in column 6 is spread over the heads instead,
    // which can fail; then the message is shown and both cells keep their values.
    if (e.item == 4) {
        const KilosRodeo k = Kilos_Por_Cabeza(p.cabezas, *v);
        ponerKilos(r, k.kgCab, k.kgTotal);
    } else {
        const Result<KilosRodeo> k = Kilos_Totales(p.descripcion, p.cabezas, *v);
        if (!k) {
            showOutcome(k.outcome(), { QStringLiteral("ReportC_ValueChanging"), kVentana });
            return;
        }
        ponerKilos(r, k->kgCab, k->kgTotal);
    }
    // Entering kilos also ticks the pen, and it must happen before the totals are taken, because
    // they count ticked pens only.
    r.cell(0).setChecked(true);
    ReportC->model().populate();
    Calcular_Totales();
}

void FrmEgresoxAlim::ReportV_ItemButtonClick(grid::Record* r)
{
    // The button may be reported on any record of the trip, so the search climbs to the top one.
    // Its index is read before anything is removed, then the same position is erased from m_viajes
    // and from the grid.
    while (r->parent())
        r = r->parent();
    const int i = r->index();
    if (i < 0 || std::size_t(i) >= m_viajes.size())
        return;
    m_viajes.erase(m_viajes.begin() + i);
    ReportV->model().removeRecord(r);
    ReportV->model().populate();
}

// With `todas` true every row is shown; with false only the ticked ones remain visible. Rows are
// hidden, not removed, so ticks, kilos and tags survive the switch.
void FrmEgresoxAlim::soloMarcadas(grid::GridView* g, bool todas)
{
    for (const auto& rec : g->model().records()) {
        const grid::Cell* c = rec->cellAt(0);
        rec->setVisible(todas || (c && c->isChecked()));
    }
    g->model().populate();
}

void FrmEgresoxAlim::ChRe_Click()
{
    soloMarcadas(ReportR, ChRe->isChecked());
}

void FrmEgresoxAlim::ChRo_Click()
{
    soloMarcadas(ReportC, ChRo->isChecked());
}

// ---------------------------------------------------------------- buttons

void FrmEgresoxAlim::cmdagregar_Click()
{
    // Starts an empty session dated now. The totals are calculated after the pens are loaded,
    // since they read that grid, and the two boxes are ticked to match grids that show every row.
    FrViajes->show();
    ChAuto->setChecked(false);
    ChAuto->setEnabled(true);
    DT->setDate(today());
    DtHora->setTime(now().time());
    Setear_Viajes();
    Cargar_Recetas();
    Cargar_Rodeo();
    Calcular_Totales();
    Modo = kAgregar;
    ReportV->show();
    CmdInsert->show();
    ChRe->setChecked(true);
    ChRo->setChecked(true);
    FrViajes->setFocus();
    // Comes last so that the values filled in above count as the starting point and not as unsaved
    // changes.
    vf::ui::markClean(this);
}

void FrmEgresoxAlim::CmdModificar_Click()
{
    // Copied at the start and put back further down, because seleccionCambiada() overwrites the
    // member whenever the list's selection changes. Saving later uses the member as the template
    // to replace.
    const qint64 id = Id_Viaje_Automatico;
    FrViajes->show();
    ChRe->setChecked(true);
    ChRo->setChecked(true);
    DT->setDate(today());
    Setear_Viajes();
    Cargar_Recetas();
    Cargar_Rodeo();
    // A template is by definition a daily exit, so the box is ticked and locked for as long as it
    // is being modified.
    ChAuto->setChecked(true);
    ChAuto->setEnabled(false);
    Modo = kModificar;
    // Modifying handles a single trip, which cmdgrabar_Click composes itself, so neither the trip
    // grid nor its insert button is needed.
    ReportV->hide();
    CmdInsert->hide();
    Id_Viaje_Automatico = id;
    try {
        const std::optional<ViajeAutomatico> v = Cargar_Viaje_Automatico(m_conn, id);
        if (v) {
            for (const auto& rec : ReportR->model().records())
                if (rec->value(0).toLongLong() == v->idReceta) {
                    rec->cell(0).setChecked(true);
                    // Today's date, set above, gives way to the template's own when its recipe is
                    // found in the grid.
                    DT->setDate(v->fecha);
                    break;
                }
            for (const DescargaAutomatica& d : v->descargas)
                for (const auto& rec : ReportC->model().records()) {
                    // The template keeps the pen as a number while the grid holds the id as text,
                    // so they are compared by value: "007" matches 7. The first pen that matches
                    // takes the discharge.
                    if (qint64(fmt::Val(rec->text(0))) != d.rodeo)
                        continue;
                    rec->cell(0).setChecked(true);
                    // The saved kilos a head are applied to the heads the pen has now. A template
                    // at 12 kg a head for a pen that has gone from 100 to 90 heads shows 1080 kg,
                    // not 1200.
                    const KilosRodeo k = Kilos_Por_Cabeza(
                        m_rodeos.at(std::size_t(rec->tag.toLongLong())).cabezas, fmt::roundHalfAway(d.kgCab, 2));
                    ponerKilos(*rec, k.kgCab, k.kgTotal);
                    break;
                }
            // The trip's hour, which its loads keep when it is saved again.
            const QTime h = QTime::fromString(v->hora, QStringLiteral("HH:mm"));
            if (h.isValid())
                DtHora->setTime(h);
        }
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), { QStringLiteral("CmdModificar_Click"), kVentana, ErrorWording::InProcedure });
    }
    ReportR->model().populate();
    // With the box unticked only the ticked rows stay visible, so the panel opens on what the
    // template uses. The handler is called by hand because setChecked() does not emit clicked, and
    // it must run after the ticks above are set.
    ChRe->setChecked(false);
    ChRe_Click();
    Calcular_Totales();
    ChRo->setChecked(false);
    ChRo_Click();
    vf::ui::markClean(this);
}

void FrmEgresoxAlim::CmdInsert_Click()
{
    // Collects the choice as it stands on the screen; the recipe is null when none is ticked.
    // Componer_Viaje judges it, and on a failure nothing is added and Modo is left alone, which
    // cmdgrabar_Click relies on.
    Eleccion e;
    e.receta = recetaMarcada();
    e.rodeos = rodeosMarcados();
    e.fecha = DT->date();
    e.hora = DtHora->time().toString(QStringLiteral("HH:mm"));
    e.automatico = ChAuto->isChecked();
    Result<ViajeEgreso> v = Componer_Viaje(e);
    if (!v) {
        showOutcome(v.outcome(), { QStringLiteral("CmdInsert_Click"), kVentana });
        return;
    }
    m_viajes.push_back(std::move(v.value()));
    mostrarViajes();
    // Set only after a trip was really added. When cmdgrabar_Click called this in modify mode, it
    // is what lets the save go past the test on Modo.
    Modo = kAgregar;
}

void FrmEgresoxAlim::cmdgrabar_Click()
{
    std::optional<qint64> reemplaza;
    if (Modo == kModificar) {
        const std::size_t antes = m_viajes.size();
        CmdInsert_Click();
        // CmdInsert_Click returns nothing, so an unchanged number of trips is the sign that
        // composing failed. The message has been shown by then, and Modo is still kModificar, so
        // the user can correct the entry and save again.
        if (m_viajes.size() == antes)
            return;
        reemplaza = Id_Viaje_Automatico;
    }
    if (Modo != kAgregar)
        return;
    // In modify mode the trip composed above stands for the template: dropped again when the
    // save does not happen, so a later "Grabar" still replaces the template.
    auto volverAModificar = [this, &reemplaza] {
        if (!reemplaza)
            return;
        // mostrarViajes() appends, so the last record is the trip composed for this save. Removing
        // it through the button's handler takes it out of m_viajes as well.
        ReportV_ItemButtonClick(ReportV->model().record(ReportV->model().recordCount() - 1));
        Modo = kModificar;
    };
    const ErrorPlace lugar(QStringLiteral("cmdgrabar_Click"), kVentana, ErrorWording::InProcedure);
    // The same place is passed to the messages of the check and of a failed save.
    if (!showOutcome(Puede_Grabar(m_viajes), lugar))
        return;
    if (!askYesNo(QStringLiteral("Desea guardar los egresos?"),
            reemplaza ? QStringLiteral("Modificar") : QStringLiteral("Agregar"))) {
        volverAModificar();
        return;
    }
    // Disabled for the duration of the save, so that the same trips cannot be sent twice by a
    // second click, and enabled again before the result is looked at, whichever way it went.
    cmdgrabar->setEnabled(false);
    const Result<Grabado> r = Grabar_Egresos(m_conn, m_viajes, reemplaza, now(), m_precioLeche);
    cmdgrabar->setEnabled(true);
    if (!r) {
        showOutcome(r.outcome(), lugar);
        volverAModificar();
        return;
    }
    msgBox(QStringLiteral("Datos guardados correctamente"), MsgIcon::Information, MsgButtons::Ok, QStringLiteral(" "));
    // The exits are already stored at this point; concentrates without a price are reported
    // afterwards and do not undo the save.
    if (!r->sinPrecio.isEmpty())
        warn(QStringLiteral("Concentrados sin precio (sus proporciones suman 0): ") + r->sinPrecio.join(u", "));
    // Reloading shows new or replaced templates with their new ids and totals, and hiding the
    // panel ends the session.
    Cargar_Viajes_Automaticos();
    FrViajes->hide();
}

void FrmEgresoxAlim::cmdcancelar_Click()
{
    // Nothing was written while composing, so hiding is enough. The grids and m_viajes keep their
    // content until the panel is opened again, when both ways of opening it rebuild them.
    FrViajes->hide();
}

void FrmEgresoxAlim::cmdborrar_Click()
{
    if (!askYesNo(QStringLiteral("Desea eliminar los registros seleccionados"), QStringLiteral("Eliminar")))
        return;
    std::vector<qint64> ids;
    // A selected load or discharge stands for its exit.
    for (grid::Row* row : Report->model().selectedRows()) {
        grid::Record* r = row->record();
        while (r && r->parent())
            r = r->parent();
        // Several selected rows can belong to one exit, for example the exit and two of its loads;
        // its id is then collected once.
        if (r && std::find(ids.begin(), ids.end(), r->value(0).toLongLong()) == ids.end())
            ids.push_back(r->value(0).toLongLong());
    }
    const Result<int> n = Eliminar_Viajes_Automaticos(m_conn, ids);
    showOutcome(n.outcome(), { QStringLiteral("cmdborrar_Click"), kVentana, ErrorWording::InProcedure });
    // The list is read again whether or not the deletion succeeded, so it shows what the database
    // holds and the selection is taken afresh.
    Cargar_Viajes_Automaticos();
}

void FrmEgresoxAlim::abrir(const QString& screen, const QString& key)
{
    // When abrirPantalla is set it replaces the screen registry entirely, and it gets the screen's
    // name but not the key.
    if (abrirPantalla) {
        abrirPantalla(screen);
        return;
    }
    ScreenRequest q;
    q.owner = this;
    q.key = key;
    q.connection = &m_conn;
    screens().open(screen, q);
}

void FrmEgresoxAlim::CmdRecetas_Click()
{
    // Loading the recipes again destroys the records and their ticks, so the ticked ids are noted
    // as text beforehand and looked up in the new rows. A recipe that no longer exists simply
    // loses its tick.
    QStringList marcadas;
    for (const auto& rec : ReportR->model().records())
        if (rec->cellAt(0) && rec->cellAt(0)->isChecked())
            marcadas << rec->text(0);
    abrir(QStringLiteral("FrmRecetas"), QStringLiteral("diet"));
    Cargar_Recetas();
    for (const auto& rec : ReportR->model().records())
        if (marcadas.contains(rec->text(0)))
            rec->cell(0).setChecked(true);
    ReportR->model().populate();
}

void FrmEgresoxAlim::CmdCor_Click()
{
    // What has to survive the reload of the pens: the id, to find the row again, and the kilos a
    // head. The total is left out because it depends on heads that may have changed.
    struct Marca {
        QString id;
        QVariant kgCab;
    };
    std::vector<Marca> marcas;
    for (const auto& rec : ReportC->model().records())
        if (rec->cellAt(0) && rec->cellAt(0)->isChecked())
            marcas.push_back({ rec->text(0), rec->value(4) });
    abrir(QStringLiteral("FrmRodeos"), QStringLiteral("hac"));
    Cargar_Rodeo();
    for (const Marca& m : marcas)
        for (const auto& rec : ReportC->model().records()) {
            if (rec->text(0) != m.id)
                continue;
            rec->cell(0).setChecked(true);
            // The total is worked out again with the heads just loaded: 12 kg a head for a pen
            // that now has 110 heads gives 1320 kg. A pen that was ticked without kilos gets its
            // tick back and keeps its cells empty.
            if (m.kgCab.isValid() && !m.kgCab.isNull()) {
                const KilosRodeo k
                    = Kilos_Por_Cabeza(m_rodeos.at(std::size_t(rec->tag.toLongLong())).cabezas, m.kgCab.toDouble());
                ponerKilos(*rec, k.kgCab, k.kgTotal);
            }
        }
    ReportC->model().populate();
    // Needed last, because both the ticks and the heads behind the footers may differ from before
    // the reload.
    Calcular_Totales();
}

} // namespace vf::feed_exit::ui
