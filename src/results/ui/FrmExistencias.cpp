/*
 * Runs the stock list dialog: it reads the filters, loads the rows into the grid, groups them and
 * adds closing stock rows to the groups. Those closing rows are not part of the load. Each
 * grouping change removes them at once and starts a short single-shot timer, whose pass adds them
 * again. The to-date of the last successful load is kept for that pass, and failures along the way
 * are shown as messages.
 */
#include "results/ui/FrmExistencias.h"

#include "results/Existencias.h"
#include "results/GrillaExistencias.h"

#include "cattle/IngresoCompra.h"

#include "core/export/SpreadsheetExport.h"
#include "core/format/VbFormat.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridModel.h"
#include "core/services/ErrorText.h"
#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/ListPrintOptions.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/QuietStep.h"
#include "core/ui/ReportPanel.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/grid/GridView.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

namespace vf::results::ui {

namespace {

const QString kWindow = QStringLiteral("FrmExistencias");

} // namespace

// The widgets must exist before the owner list, the dates and the window placement use them. The
// connection is held by reference and has to outlive the dialog.
FrmExistencias::FrmExistencias(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kWindow);
    setWindowTitle(QStringLiteral("Existencias"));
    buildUi();
    Cargar_Hoteleros();
    DTdesde->setDate(vf::today().addDays(-7));
    DThasta->setDate(vf::today());
    vf::ui::placeWindow(this, Report);
}

FrmExistencias::~FrmExistencias() = default;

void FrmExistencias::buildUi()
{
    auto* main = new QVBoxLayout(this);
    auto* cuerpo = new QHBoxLayout;

    auto* filtros = new QVBoxLayout;
    auto* hoteleros = new QFormLayout;
    CmbFiltro = new QComboBox(this);
    CmbFiltro->setObjectName(QStringLiteral("CmbFiltro"));
    CmbFiltro->setMinimumContentsLength(20);
    hoteleros->addRow(QStringLiteral("Hotelero:"), CmbFiltro);
    filtros->addLayout(hoteleros);

    const vf::ui::DateRange fechas = vf::ui::dateRangeBox(QStringLiteral("FrFechas"), QStringLiteral("Periodo"), this);
    FrFechas = fechas.box;
    DTdesde = fechas.desde;
    DThasta = fechas.hasta;
    filtros->addWidget(FrFechas);

    auto* precio = new QFormLayout;
    TxtPrecio = vf::ui::numberEdit(QStringLiteral("TxtPrecio"), this, fmt::NumberKind::Amount);
    precio->addRow(QStringLiteral("Precio diario $:"), TxtPrecio);
    filtros->addLayout(precio);
    CmdVer = vf::ui::loadButton(this);
    filtros->addWidget(CmdVer);
    filtros->addStretch();
    cuerpo->addLayout(filtros);

    Report = new grid::GridView(this);
    Report->setObjectName(QStringLiteral("Report"));
    // Grouped by a column dragged up here, every innermost group gets its final stock.
    Report->setGroupBoxVisible(true);
    // A list of a year over many tropas: room for its ten columns and a screenful of rows.
    Report->setMinimumSize(960, 480);
    cuerpo->addWidget(Report, 1);
    main->addLayout(cuerpo, 1);

    main->addLayout(vf::ui::reportButtons(
        this, &FrmExistencias::CmdExportar_Click, &FrmExistencias::CmdImprimir_Click, vf::ui::ExitBy::Accept)
                        .row);

    // Hidden until a load or a final-rows pass shows it; both hide it again through a scope guard,
    // also when an exception leaves the block.
    FrEspere = new vf::ui::WaitingPanel(this);
    FrEspere->setObjectName(QStringLiteral("FrEspere"));
    FrEspere->hide();
    T1 = new QTimer(this);
    T1->setObjectName(QStringLiteral("T1"));
    // One pass for each burst of changes: starting the timer again while it runs restarts the 300
    // ms.
    T1->setSingleShot(true);
    T1->setInterval(300);

    columnasExistencias(Report->model());
    // Only a column added to the grouping renews the final rows; other column changes just redraw.
    Report->model().onColumnOrderChanged = [this](grid::Column*, int reason) {
        if (reason == grid::ColumnAddedToGroup)
            Report_ColumnOrderChanged();
        Report->refresh();
    };

    // The activated signal comes from a choice by the user and not from code, so filling the list
    // or setting its index does not start a load.
    connect(CmbFiltro, qOverload<int>(&QComboBox::activated), this, &FrmExistencias::Cargar);
    connect(CmdVer, &QPushButton::clicked, this, &FrmExistencias::Cargar);
    connect(T1, &QTimer::timeout, this, &FrmExistencias::T1_Timer);
    vf::ui::tabOrderFromLayout(this);
}

void FrmExistencias::Cargar_Hoteleros()
{
    CmbFiltro->clear();
    // The blank entry goes in first and becomes the current one, so the dialog opens with no owner
    // chosen. It also remains when reading the owners fails.
    CmbFiltro->addItem(QString());
    try {
        for (const ComboEntry& e : cattle::Cargar_Hoteleros(m_conn).entries)
            CmbFiltro->addItem(e.text, e.key);
    } catch (const std::exception& e) {
        showOutcome(
            Outcome::failed(e), ErrorPlace(QStringLiteral("Cargar_Hoteleros"), kWindow, ErrorWording::Descripcion));
    }
}

void FrmExistencias::Cargar()
{
    // Declared outside the block so that the waiting panel is already hidden when a message is
    // shown. The initial value is only a placeholder, overwritten by the load or by its exception.
    Result<Existencias> r = Outcome::cancelled();
    {
        vf::ui::showWaitingQuietly(*FrEspere, 0);
        const auto ocultar = qScopeGuard([this] { FrEspere->hide(); });
        try {
            r = Cargar_Existencias(m_conn, DTdesde->date(), DThasta->date(), CmbFiltro->currentText().trimmed(),
                TxtPrecio->text(), FrEspere->progressWithoutEvents());
        } catch (const std::exception& e) {
            r = Outcome::failed(e);
        }
    }
    // A refused or failed load leaves the grid as it was.
    if (!r) {
        showOutcome(r.outcome(), ErrorPlace(QStringLiteral("Cargar"), kWindow, ErrorWording::Descripcion));
        return;
    }
    // Drops a pass still pending for the old rows; a new one is started at the end of the load.
    T1->stop();
    grid::GridModel& m = Report->model();
    llenarExistencias(m, r.value());
    // The final-rows pass runs later and also after regrouping, when the date field may have been
    // changed without a new load. It needs the date these rows were loaded with.
    m_hasta = DThasta->date();
    agruparExistencias(m);
    // The load's grouping is a grouping change: the final rows follow from the timer.
    Report_ColumnOrderChanged();
    Report->refresh();
}

// The old final rows belong to the previous grouping and go at once; the new ones wait for the
// timer. Changes at 0 and 200 ms lead to a single pass at about 500 ms.
void FrmExistencias::Report_ColumnOrderChanged()
{
    quitarExistenciasFinales(Report->model());
    Report->refresh();
    T1->start();
}

// Does nothing unless a pass is pending, so a second call in a row cannot add the final rows
// twice.
void FrmExistencias::correrT1()
{
    if (T1->isActive())
        T1_Timer();
}

void FrmExistencias::T1_Timer()
{
    // Needed when correrT1 calls this directly: the timer is still running then and would fire a
    // second pass over the same groups.
    T1->stop();
    grid::GridModel& m = Report->model();
    // Without grouping there are no groups to close, and the rows stay as loaded.
    if (!m.isGrouped())
        return;
    try {
        vf::ui::showWaitingQuietly(*FrEspere, int(m.topRows().size()));
        const auto ocultar = qScopeGuard([this] { FrEspere->hide(); });
        Agregar_Existencias_Finales(m, m_hasta, FrEspere->progressWithoutEvents());
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), ErrorPlace(QStringLiteral("T1_Timer"), kWindow));
    }
    // Reached after an exception too, so the view matches whatever the model holds by then.
    Report->refresh();
}

grid::PrintOptions FrmExistencias::opcionesImpresion() const
{
    QString titulo = windowTitle() + QStringLiteral(" - ") + vf::ui::rangeCaption(DTdesde->date(), DThasta->date());
    // The price gets a second title line only when one was typed.
    if (!TxtPrecio->text().isEmpty())
        titulo += QStringLiteral("\nPrecio Diario: ") + TxtPrecio->text();
    return vf::ui::listPrintOptions(titulo);
}

void FrmExistencias::CmdImprimir_Click()
{
    try {
        Report->refresh();
        Report->printPreview(opcionesImpresion());
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), ErrorPlace(QStringLiteral("CmdImprimir_Click"), kWindow));
    }
}

void FrmExistencias::CmdExportar_Click()
{
    try {
        // Exports the model as it stands at the click, without waiting for a final-rows pass that
        // is still pending.
        spreadsheet::exportGridWithDialog(grid::toExportTable(Report->model()), QString());
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), ErrorPlace(QStringLiteral("CmdExportar_Click"), kWindow));
    }
}

} // namespace vf::results::ui
