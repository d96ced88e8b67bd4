/*
 * Shows what one operator earns for graded loads and discharges over a range of dates, as a grid
 * and a bar chart. Cargar queries the database and keeps the counts in m_resultado; mostrar and
 * graficar then price those counts with the amounts typed in the six boxes. That split lets a
 * changed amount redraw the window without another query. The amounts are read from the settings
 * file while the window is built and written back when it is closed.
 */
#include "bunks/ui/FrmBonif.h"

#include "core/export/SpreadsheetExport.h"
#include "core/format/VbFormat.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridModel.h"
#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/settings/SettingsFile.h"
#include "core/ui/ChartView.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/ListPrintOptions.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/ReportPanel.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/grid/GridView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vf::bunks::ui {

namespace {

const QString kVentana = QStringLiteral("FrmBonif");
const QString kImporte = QStringLiteral("#,##0.00");

// Item numbers of the grid columns; cells are addressed by them in mostrar.
enum Item { ITipo = 0, ICantidad, IDescripcion, IProporcion, IImporte };

// Adds the sign without scaling, so the value must already be out of 100: 25 gives twenty-five
// percent, 0.25 a quarter of one percent.
QString porcentaje(double v)
{
    return fmt::Format(v, QStringLiteral("0.00")) + QLatin1Char('%');
}

// A box that holds no readable number counts as 0, so a half-typed amount pays nothing instead of
// stopping the calculation.
double leido(const QLineEdit* t)
{
    return vf::ui::typedNumber(t).value_or(0);
}

} // namespace

FrmBonif::FrmBonif(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kVentana);
    setWindowTitle(QStringLiteral("Bonificacion Operarios"));

    auto* filtro = new QFormLayout;
    CmbOperario = new QComboBox(this);
    CmbOperario->setObjectName(QStringLiteral("CmbOperario"));
    CmbOperario->setMinimumContentsLength(22);
    auto* LblFiltro = new QLabel(QStringLiteral("Operario:"), this);
    LblFiltro->setObjectName(QStringLiteral("LblFiltro"));
    filtro->addRow(LblFiltro, CmbOperario);

    m_fechas = vf::ui::dateRangeBox(QStringLiteral("FrFechas"), QStringLiteral("Fechas"), this);
    DTdesde = m_fechas.desde;
    DThasta = m_fechas.hasta;
    CmdVer = vf::ui::loadButton(this);

    // Builds one box of three amounts and hands its edits back through txt. The names, the labels
    // and txt share the index of Grado, Bien, Regular and Mal, so changing the order of one list
    // would pay a grade at another's price.
    const auto cajaImportes = [this](const char* nombre, const QString& titulo,
                                  const std::array<const char*, 3>& campos, std::array<QLineEdit*, kGrados>& txt) {
        auto* box = new QGroupBox(titulo, this);
        box->setObjectName(QString::fromLatin1(nombre));
        auto* f = new QFormLayout(box);
        const QString etiquetas[] = { QStringLiteral("Bien:"), QStringLiteral("Regular:"), QStringLiteral("Mal:") };
        for (int g = 0; g < kGrados; ++g) {
            QLineEdit* e
                = vf::ui::numberEdit(QString::fromLatin1(campos[size_t(g)]), box, fmt::NumberKind::Amount, kImporte);
            e->setText(QStringLiteral("0,00"));
            e->setMaximumWidth(110);
            f->addRow(etiquetas[g], e);
            txt[size_t(g)] = e;
            // Leaving a box or pressing Enter in it reprices the result in memory; no query is
            // run.
            connect(e, &QLineEdit::editingFinished, this, &FrmBonif::mostrar);
        }
        return box;
    };
    auto* GroupBox7 = cajaImportes(
        "GroupBox7", QStringLiteral("Importes x Cargas"), { "TxtBienC", "TxtRegC", "TxtMalC" }, m_txtCargas);
    auto* GroupBox1 = cajaImportes(
        "GroupBox1", QStringLiteral("Importes x Descargas"), { "TxtBienD", "TxtRegD", "TxtMalD" }, m_txtDescargas);

    ChExp = new QCheckBox(QStringLiteral("Expandir Resultados"), this);
    ChExp->setObjectName(QStringLiteral("ChExp"));
    // Checked before its signal is connected further down, so this does not touch the grid, which
    // does not exist yet.
    ChExp->setChecked(true);

    auto* izquierda = new QVBoxLayout;
    izquierda->addLayout(filtro);
    izquierda->addWidget(m_fechas.box);
    izquierda->addWidget(CmdVer);
    izquierda->addWidget(ChExp);
    izquierda->addStretch(1);
    auto* arriba = new QHBoxLayout;
    arriba->addLayout(izquierda);
    arriba->addWidget(GroupBox7);
    arriba->addWidget(GroupBox1);
    arriba->addStretch(1);

    Tabb = new QTabWidget(this);
    Tabb->setObjectName(QStringLiteral("Tabb"));
    Report = new grid::GridView(Tabb);
    Report->setObjectName(QStringLiteral("Report"));
    grid::GridModel& g = Report->model();
    g.setMultipleSelection(false);
    g.addColumn(ITipo, QStringLiteral("CARGA/DESCARGA"), 60);
    g.addColumn(ICantidad, QStringLiteral("CANTIDAD"), 40).setAlignment(Qt::AlignRight);
    g.addColumn(IDescripcion, QStringLiteral("DESCRIPCION"), 60);
    g.addColumn(IProporcion, QStringLiteral("PROP %"), 40).setAlignment(Qt::AlignRight);
    g.addColumn(IImporte, QStringLiteral("IMPORTE"), 50).setNumberFormat(kImporte);
    // The detail rows hang from the load or discharge row in this column, so it carries the expand
    // marks.
    g.setTreeColumn(ITipo);
    Tabb->addTab(Report, QStringLiteral("Datos"));
    Chart = new vf::ui::ChartView(Tabb);
    Chart->setObjectName(QStringLiteral("Chart"));
    Tabb->addTab(Chart, QStringLiteral("Grafico"));

    const vf::ui::ReportButtons abajo = vf::ui::reportButtons(this, &FrmBonif::CmdExportar_Click,
        &FrmBonif::CmdImprimir_Click, vf::ui::ExitBy::Reject, vf::ui::ExportAt::Left);

    auto* v = new QVBoxLayout(this);
    v->addLayout(arriba);
    v->addWidget(Tabb, 1);
    v->addLayout(abajo.row);

    connect(CmdVer, &QPushButton::clicked, this, &FrmBonif::Cargar);
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so selecting
    // the first operator below does not start a query.
    connect(CmbOperario, &QComboBox::activated, this, [this](int) { Cargar(); });
    connect(ChExp, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            Report->model().expandAll();
        else
            Report->model().collapseAll();
        Report->refresh();
    });
    // Opens or closes a row with details on a double click. Detail rows and the total have no
    // children and are left alone.
    connect(Report, &grid::GridView::rowDoubleClicked, this, [this](grid::Row* row, int) {
        if (!row || !row->record() || row->record()->childCount() == 0)
            return;
        Report->model().setExpanded(row, !row->record()->isExpanded());
        Report->refresh();
    });

    // Needs the six edits to exist. Filling them by code does not emit editingFinished, so no
    // redraw is triggered here.
    Abrir_Seteos();
    // Fallback for the range when the readings can't be consulted.
    QDate ultimo = today();
    try {
        int primero = -1; // the first operator comes chosen
        // Every user in the list can be chosen, operator or not; the flag just decides which one
        // is selected at the start.
        for (const Usuario& u : Lista_Usuarios(m_conn)) {
            if (u.operario && primero < 0)
                primero = CmbOperario->count();
            CmbOperario->addItem(u.nombre, u.id);
        }
        // Without any operator the first user is taken. With an empty list the index stays at -1,
        // which Cargar tests for.
        CmbOperario->setCurrentIndex(primero < 0 ? 0 : primero);
        ultimo = Ultimo_Dia_Lecturas(m_conn, today());
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), ErrorPlace(QStringLiteral("Form_Load"), kVentana));
    }
    DThasta->setDate(ultimo);
    // Both ends count, so 29 days back makes a range of 30 days: from 1 June to 30 June.
    DTdesde->setDate(ultimo.addDays(-29));
    vf::ui::tabOrderFromLayout(this);
    resize(900, 600);
    // Nothing is loaded yet, so this leaves an empty grid until the first Cargar.
    mostrar();
}

FrmBonif::~FrmBonif() = default;

// Reads the boxes afresh on each call, so the grid, the chart and the saved settings work from the
// same typed amounts.
Importes FrmBonif::importes() const
{
    Importes i;
    for (int g = 0; g < kGrados; ++g) {
        i.cargas[size_t(g)] = leido(m_txtCargas[size_t(g)]);
        i.descargas[size_t(g)] = leido(m_txtDescargas[size_t(g)]);
    }
    return i;
}

// Writes the stored amounts into the boxes with the same format the edits use, so they can be read
// back by importes.
void FrmBonif::Abrir_Seteos()
{
    const Importes i = bunks::Abrir_Seteos(settings::settingsPath(kSeteosBonificacion));
    for (int g = 0; g < kGrados; ++g) {
        m_txtCargas[size_t(g)]->setText(fmt::Format(i.cargas[size_t(g)], kImporte));
        m_txtDescargas[size_t(g)]->setText(fmt::Format(i.descargas[size_t(g)], kImporte));
    }
}

bool FrmBonif::Guardar_Seteos()
{
    return bunks::Guardar_Seteos(settings::settingsPath(kSeteosBonificacion), importes());
}

// Accepting, rejecting and closing the dialog all pass through here, which makes it the one place
// to save the amounts. A failed save warns but does not keep the window open.
void FrmBonif::done(int r)
{
    if (!Guardar_Seteos())
        warn(QStringLiteral("No se pudieron guardar los importes en ") + kSeteosBonificacion, windowTitle());
    QDialog::done(r);
}

void FrmBonif::Cargar()
{
    const qint64 operario = CmbOperario->currentData().toLongLong();
    // An empty list has no current item, and its missing data would have been read as id 0.
    if (CmbOperario->currentIndex() < 0) {
        warn(QStringLiteral("Seleccione un operario."), windowTitle());
        return;
    }
    if (!m_fechas.inOrder(windowTitle()))
        return;
    try {
        // The assignment happens after the calculation returns, so if it throws, the previous
        // result and m_cargado stay as they were and the grid keeps showing them.
        m_resultado = Calcular_Bonificacion(m_conn, operario, DTdesde->date(), DThasta->date(), limitesDeSeteos());
        m_cargado = true;
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), ErrorPlace(QStringLiteral("Cargar"), kVentana));
        return;
    }
    mostrar();
    vf::ui::placeWindow(this, Report);
}

// Rebuilds the grid from m_resultado and the current amounts. It can be called at any time, also
// before the first load, when it leaves the grid empty and does not draw the chart.
void FrmBonif::mostrar()
{
    grid::GridModel& g = Report->model();
    g.removeAllRecords();
    if (!m_cargado) {
        g.populate();
        Report->refresh();
        return;
    }
    const Importes imp = importes();
    double total = 0;
    // Adds one parent row with its three grades below it and adds its amount to the running total.
    // Loads worth 300 and discharges worth 200 leave 500 for the last row.
    const auto tipo = [&](const QString& nombre, const ResultadoTipo& r, const std::array<double, kGrados>& montos) {
        grid::Record& p = g.addRecord();
        p.set(ITipo, nombre).setBold(true);
        p.set(ICantidad, r.total());
        p.set(IDescripcion, QString::number(r.viajes) + QStringLiteral(" Viajes"));
        // The parent is the whole of its own kind, so its share is 100 unless there is nothing to
        // count; then it shows 0.
        p.set(IProporcion, r.total() ? QStringLiteral("100,00%") : porcentaje(0));
        p.set(IImporte, importeTotal(r, montos)).setBold(true);
        // The loop index is used both as Grado and as position in the counts, so the two must keep
        // the same order.
        for (int i = 0; i < kGrados; ++i) {
            const Grado gr = Grado(i);
            grid::Record& h = p.addChild();
            h.set(ICantidad, r.cantidad[size_t(i)]);
            h.set(IDescripcion, nombreGrado(gr));
            h.set(IProporcion, porcentaje(r.proporcion(gr)));
            h.set(IImporte, importe(r, montos, gr));
        }
        // Follows the check box, so a redraw after an amount changes returns to that state and
        // drops rows opened or closed by hand.
        p.setExpanded(ChExp->isChecked());
        total += importeTotal(r, montos);
    };
    tipo(QStringLiteral("Cargas"), m_resultado.cargas, imp.cargas);
    tipo(QStringLiteral("Descargas"), m_resultado.descargas, imp.descargas);
    grid::Record& t = g.addRecord();
    t.set(ITipo, QStringLiteral("Total")).setBold(true);
    t.set(ICantidad, m_resultado.cargas.total() + m_resultado.descargas.total());
    t.set(IImporte, total).setBold(true);
    g.populate();
    Report->refresh();
    // Comes last so the bars are priced from the same counts and amounts as the grid above.
    graficar();
}

// Draws two bars per grade, one for loads and one for discharges. Each series needs its values in
// the order of the labels, hence the single loop that fills all three lists.
void FrmBonif::graficar()
{
    const Importes imp = importes();
    vf::ui::ChartData d;
    d.title = QStringLiteral("Bonificación de ") + CmbOperario->currentText();
    d.xTitle = QStringLiteral("Calificación");
    d.yTitle = QStringLiteral("Importe");
    d.valueFormat = kImporte;
    // The names in braces are placeholders for the chart to fill in, not text to translate or
    // edit.
    d.tooltip = QStringLiteral("[{dataSetName}] {xLabel}: {value}");
    vf::ui::ChartSeries cargas { QStringLiteral("Cargas"), QColor(0x33, 0x66, 0xCC), {} };
    vf::ui::ChartSeries descargas { QStringLiteral("Descargas"), QColor(0xE0, 0x80, 0x20), {} };
    for (int i = 0; i < kGrados; ++i) {
        d.labels << nombreGrado(Grado(i));
        cargas.values.emplace_back(importe(m_resultado.cargas, imp.cargas, Grado(i)));
        descargas.values.emplace_back(importe(m_resultado.descargas, imp.descargas, Grado(i)));
    }
    d.bars.push_back(std::move(cargas));
    d.bars.push_back(std::move(descargas));
    Chart->setData(d);
}

void FrmBonif::CmdExportar_Click()
{
    spreadsheet::exportGridWithDialog(grid::toExportTable(Report->model()), QStringLiteral("Bonificacion.xlsx"));
}

// Kept apart from the print command so the heading can be obtained without opening the preview.
grid::PrintOptions FrmBonif::opcionesImpresion() const
{
    grid::PrintOptions o = vf::ui::listPrintOptions(QStringLiteral("Bonificación de ") + CmbOperario->currentText()
        + QStringLiteral(" del ") + DTdesde->date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" al ")
        + DThasta->date().toString(QStringLiteral("dd/MM/yyyy")));
    return o;
}

void FrmBonif::CmdImprimir_Click()
{
    Report->printPreview(opcionesImpresion());
}

} // namespace vf::bunks::ui
