/*
 * Builds a dialog of herd, operator and date filters above a grid, and drives its load, export and
 * print. The constructor fills the two lists but loads nothing; the load button or a pick of an
 * operator runs Cargar, which gathers the controls into one FiltroConsumo and has Cargar_Consumo
 * fill the grid's model. Export and print then work from that grid, so they need a load first to
 * have rows. Caught exceptions and the load's own outcome both end in showOutcome, tagged with the
 * procedure and window name.
 */
#include "bunks/ui/FrmConsxRod.h"

#include "bunks/CargarConsumo.h"

#include "core/db/Recordset.h"
#include "core/export/SpreadsheetExport.h"
#include "core/services/Services.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/FillCombo.h"
#include "core/ui/ListPrintOptions.h"
#include "core/ui/QuietStep.h"
#include "core/ui/ReportPanel.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/grid/GridView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vf::bunks::ui {

namespace {

// Serves both as the dialog's object name and as the window named in its error reports.
const QString kVentana = QStringLiteral("FrmConsxRod");

} // namespace

FrmConsxRod::FrmConsxRod(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kVentana);
    setWindowTitle(QStringLiteral("Consumo por Rodeo"));

    auto* grupoRodeos = new QGroupBox(QStringLiteral("Seleccione los rodeos a consultar"), this);
    ListRodeos = new QListWidget(grupoRodeos);
    ListRodeos->setObjectName(QStringLiteral("ListRodeos"));
    // Several herds can be marked with Ctrl or Shift; Cargar collects the whole selection.
    ListRodeos->setSelectionMode(QAbstractItemView::ExtendedSelection);
    (new QVBoxLayout(grupoRodeos))->addWidget(ListRodeos);

    CmbOperario = new QComboBox(this);
    CmbOperario->setObjectName(QStringLiteral("CmbOperario"));
    const vf::ui::DateRange fechas
        = vf::ui::dateRangeRow(this, QStringLiteral("Fecha desde:"), QStringLiteral("Fecha hasta:"));
    DTdesde = fechas.desde;
    DThasta = fechas.hasta;
    OptSug = new QRadioButton(QStringLiteral("Sugerido"), this);
    OptSug->setObjectName(QStringLiteral("OptSug"));
    OptRea = new QRadioButton(QStringLiteral("Real"), this);
    OptRea->setObjectName(QStringLiteral("OptRea"));
    // The two options share the dialog as parent, so Qt keeps them exclusive and Cargar needs to
    // read only this one.
    OptRea->setChecked(true);
    ChMAt = new QCheckBox(QStringLiteral("Ver en Materia Seca"), this);
    ChMAt->setObjectName(QStringLiteral("ChMAt"));
    ChTot = new QCheckBox(QStringLiteral("Ver en Kg Totales"), this);
    ChTot->setObjectName(QStringLiteral("ChTot"));
    CmdVer = vf::ui::loadButton(this);

    auto* filtros = new QVBoxLayout;
    auto* fila = [&] {
        auto* h = new QHBoxLayout;
        filtros->addLayout(h);
        return h;
    }();
    fila->addWidget(new QLabel(QStringLiteral("Operario:"), this));
    fila->addWidget(CmbOperario, 1);
    fechas.row->addStretch(1);
    filtros->addLayout(fechas.row);
    auto* opciones = new QHBoxLayout;
    opciones->addWidget(OptSug);
    opciones->addWidget(OptRea);
    opciones->addWidget(ChMAt);
    opciones->addWidget(ChTot);
    opciones->addStretch(1);
    opciones->addWidget(CmdVer);
    filtros->addLayout(opciones);
    filtros->addStretch(1);

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(grupoRodeos, 1);
    arriba->addLayout(filtros, 2);

    auto* FrConc = new QGroupBox(this);
    FrConc->setObjectName(QStringLiteral("FrConc"));
    Report = new grid::GridView(FrConc);
    Report->setObjectName(QStringLiteral("Report"));
    // A column per food: fixed widths that scroll, never squeezed into the window.
    Report->setAutoColumnSizing(false);
    (new QVBoxLayout(FrConc))->addWidget(Report);

    const vf::ui::ReportButtons abajo = vf::ui::reportButtons(this, &FrmConsxRod::CmdExportar_Click,
        &FrmConsxRod::CmdImprimir_Click, vf::ui::ExitBy::Reject, vf::ui::ExportAt::Left);

    auto* v = new QVBoxLayout(this);
    v->addLayout(arriba);
    v->addWidget(FrConc, 1);
    v->addLayout(abajo.row);
    // Parented to the dialog but put in no layout, so showing or hiding it does not move the other
    // controls.
    FrEspere = new vf::ui::WaitingPanel(this);
    FrEspere->setObjectName(QStringLiteral("FrEspere"));
    FrEspere->hide();

    connect(CmdVer, &QPushButton::clicked, this, &FrmConsxRod::Cargar);
    // A pick of the user (not the list's own filling) sets the filter and loads at once.
    connect(CmbOperario, &QComboBox::activated, this, [this](int index) {
        Id_Operario = vf::ui::comboKey(CmbOperario, index);
        Cargar();
    });

    // The starting range goes from a week back to today: opened on the 15th, it reads from the 8th
    // to the 15th.
    DTdesde->setDate(today().addDays(-7));
    DThasta->setDate(today());
    Cargar_Rodeos();
    Cargar_Operarios();
    vf::ui::tabOrderFromLayout(this);
    resize(1150, 720);
}

FrmConsxRod::~FrmConsxRod() = default;

void FrmConsxRod::Cargar_Rodeos()
{
    ListRodeos->clear();
    try {
        const QStringList rodeos = bunks::Cargar_Rodeos(m_conn);
        if (rodeos.isEmpty()) {
            // With no herds a notice takes their place. It is enabled but not selectable, so it
            // reads as normal text and can't be marked as a herd.
            auto* item = new QListWidgetItem(QStringLiteral("No existen datos de alimentacion"), ListRodeos);
            item->setFlags(Qt::ItemIsEnabled);
        }
        ListRodeos->addItems(rodeos);
    } catch (const std::exception& e) {
        // The error is reported here and not passed on, so the dialog still opens, with whatever
        // the list holds.
        showOutcome(Outcome::failed(e), ErrorPlace(QStringLiteral("Cargar_Rodeos"), kVentana));
    }
}

void FrmConsxRod::Cargar_Operarios()
{
    try {
        ComboList l = bunks::Cargar_Operarios(m_conn);
        // Key 0 is also the starting value of Id_Operario, so picking this entry returns the
        // filter to its initial state. An empty list gets no such entry, as there would be nothing
        // to choose between.
        if (!l.entries.empty())
            l.entries.insert(l.entries.begin(), ComboEntry { QStringLiteral("(Todos)"), 0 });
        vf::ui::fillCombo(CmbOperario, l);
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), ErrorPlace(QStringLiteral("Cargar_Operarios"), kVentana));
    }
}

// Loads the grid for the filters as they stand now. The herds are sent by their text, since the
// list items carry no other key, and an empty selection goes on as an empty list.
void FrmConsxRod::Cargar()
{
    FiltroConsumo f;
    for (int i = 0; i < ListRodeos->count(); ++i) {
        const QListWidgetItem* item = ListRodeos->item(i);
        // The flag check is a second guard that keeps the notice of an empty list from being sent
        // as a herd name.
        if (item->isSelected() && (item->flags() & Qt::ItemIsSelectable))
            f.rodeos << item->text();
    }
    // Comes from the last pick, not from the combo, so it stays 0 until the user chooses an
    // operator.
    f.operario = Id_Operario;
    f.desde = DTdesde->date();
    f.hasta = DThasta->date();
    f.real = OptRea->isChecked();
    f.materiaSeca = ChMAt->isChecked();
    f.totales = ChTot->isChecked();
    // The panel needs the total, which is known only at the first progress call. That call shows
    // the panel and swaps the empty paso for the panel's own step, so a load that reports no
    // progress never shows it. The lambda is mutable because paso must survive from one call to
    // the next.
    bool mostrado = false;
    const Outcome o = Cargar_Consumo(m_conn, Report->model(), f,
        [this, &mostrado, paso = Progress()](int done, int total, const QString& text) mutable {
            if (!mostrado) {
                vf::ui::showWaitingQuietly(*FrEspere, total);
                paso = FrEspere->progressWithoutEvents();
                mostrado = true;
            }
            // The step's answer goes back to the loader unchanged.
            return paso(done, total, text);
        });
    FrEspere->hide();
    // Each caption whole: the food names are the columns' only key.
    const QFontMetrics fm(Report->font());
    // Takes the larger of one and a half times the width and the caption plus 16 pixels of margin.
    // A width of 60 with a caption of 100 gives max(90, 116) = 116; with a caption of 50 it gives
    // max(90, 66) = 90.
    for (grid::Column* col : Report->model().columns())
        col->setWidth(std::max(col->width() * 3 / 2, fm.horizontalAdvance(col->caption()) + 16));
    Report->model().expandAll();
    Report->refresh();
    // Shown last, so that any message appears with the panel hidden and the grid already redrawn.
    showOutcome(o, ErrorPlace(QStringLiteral("Cargar"), kVentana, ErrorWording::InProcedure));
}

void FrmConsxRod::CmdExportar_Click()
{
    try {
        vf::ui::showWaitingQuietly(*FrEspere, Report->model().recordCount());
        // Built from the grid's model, so filters changed since the last load don't affect the
        // export.
        const db::Recordset rs = Recordset_Consumo(Report->model());
        // Hidden before the spreadsheet step starts; the handler below hides it too, for a failure
        // while the rows are being gathered.
        FrEspere->hide();
        spreadsheet::Exportar_Excel(rs, QStringLiteral("Hoja1"), QStringLiteral("Consumo/Corral"), {}, {});
    } catch (const std::exception& e) {
        FrEspere->hide();
        showOutcome(
            Outcome::failed(e), ErrorPlace(QStringLiteral("CmdExportar_Click"), kVentana, ErrorWording::Descripcion));
    }
}

grid::PrintOptions FrmConsxRod::opcionesImpresion() const
{
    grid::PrintOptions o;
    o.header = windowTitle() + QStringLiteral(" - ") + vf::ui::rangeCaption(DTdesde->date(), DThasta->date());
    o.footer = { vf::ui::companyLine(),
        programTitle() + QStringLiteral(" - ") + now().toString(QStringLiteral("dd/MM/yyyy HH:mm")) };
    // With a column per food the grid is wider than it is tall on paper.
    o.landscape = true;
    return o;
}

void FrmConsxRod::CmdImprimir_Click()
{
    try {
        Report->printPreview(opcionesImpresion());
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), ErrorPlace(QStringLiteral("CmdImprimir_Click"), kVentana));
    }
}

} // namespace vf::bunks::ui
