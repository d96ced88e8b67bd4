/*
 * Loads the prescriptions of a date range into a tree and exports or prints from that tree.
 * Building the window ends with a first load, and the load button repeats it with the dates then
 * set. The export takes the ticked prescriptions from the grid's model, has their history built as
 * a table and hands that to the spreadsheet. Load and export share one waiting panel, and each
 * hides it before showing its outcome.
 */
#include "prescriptions/ui/FrmPrescripciones.h"

#include "prescriptions/CargarPrescripciones.h"
#include "prescriptions/ExportarPlanilla.h"
#include "prescriptions/ui/ArbolPrescripciones.h"

#include "core/db/Recordset.h"
#include "core/export/SpreadsheetExport.h"
#include "core/services/Services.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/ListPrintOptions.h"
#include "core/ui/QuietStep.h"
#include "core/ui/ReportPanel.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/grid/GridView.h"

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vf::prescriptions::ui {

namespace {

const QString kVentana = QStringLiteral("FrmPrescripciones");

// The arrow with the hourglass while the export runs.
struct CursorOcupado {
    // Qt keeps override cursors on a stack, so each push needs one pop. With the pop in the
    // destructor, the early return of a failed export and an exception restore the cursor too.
    CursorOcupado() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~CursorOcupado() { QApplication::restoreOverrideCursor(); }
    // A copy would pop the stack a second time when destroyed.
    CursorOcupado(const CursorOcupado&) = delete;
    CursorOcupado& operator=(const CursorOcupado&) = delete;
};

} // namespace

FrmPrescripciones::FrmPrescripciones(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kVentana);
    setWindowTitle(QStringLiteral("Prescripciones Enviadas"));

    const vf::ui::DateRange fechas
        = vf::ui::dateRangeBox(QStringLiteral("FrFechas"), QString(), this, vf::ui::RangeShape::InRow);
    DTdesde = fechas.desde;
    DThasta = fechas.hasta;
    CmdVer = vf::ui::loadButton(fechas.box);
    fechas.row->addWidget(CmdVer);
    fechas.row->addStretch(1);

    Report = arbolPrescripciones(this);

    const vf::ui::ReportButtons abajo = vf::ui::reportButtons(
        this, &FrmPrescripciones::CmdExportar_Click, &FrmPrescripciones::CmdImprimir_Click, vf::ui::ExitBy::Reject);

    auto* v = new QVBoxLayout(this);
    v->addWidget(fechas.box);
    v->addWidget(Report, 1);
    v->addLayout(abajo.row);
    // Not added to the layout, so showing or hiding it does not move the other controls.
    FrEspere = new vf::ui::WaitingPanel(this);
    FrEspere->setObjectName(QStringLiteral("FrEspere"));
    FrEspere->hide();

    connect(CmdVer, &QPushButton::clicked, this, &FrmPrescripciones::Cargar);

    // Set before Cargar, which reads both dates: opened on the 15th, the window loads from the 8th
    // to the 15th. Changing a date later loads nothing until the button is clicked.
    DTdesde->setDate(today().addDays(-7));
    DThasta->setDate(today());
    vf::ui::tabOrderFromLayout(this);
    resize(1100, 700);
    Cargar();
}

FrmPrescripciones::~FrmPrescripciones() = default;

void FrmPrescripciones::Cargar()
{
    const Outcome o
        = Cargar_Prescripciones(m_conn, Report->model(), DTdesde->date(), DThasta->date(), progresoCarga(*FrEspere));
    // Also right when the load never showed the panel, since hiding a hidden widget does nothing.
    // The grid is refreshed before the outcome, which may open a message over it.
    FrEspere->hide();
    Report->refresh();
    showOutcome(o, ErrorPlace(QStringLiteral("Cargar"), kVentana));
}

void FrmPrescripciones::CmdExportar_Click()
{
    CursorOcupado cursor;
    const std::vector<PrescripcionMarcada> marcadas = Prescripciones_Marcadas(Report->model());
    vf::ui::showWaitingQuietly(*FrEspere, 100);
    Result<TablaHistorial> t = Exportar_Planilla(m_conn, marcadas, FrEspere->progressWithoutEvents());
    FrEspere->hide();
    // A table that failed half-way is not exported.
    if (!t) {
        showOutcome(t.outcome(), ErrorPlace(QStringLiteral("Exportar_Planilla"), kVentana));
        return;
    }
    spreadsheet::Exportar_Excel(
        Recordset_Historial(t.value()), QStringLiteral("Hoja1"), QStringLiteral("Historial de Prescripciones"), {}, {});
}

grid::PrintOptions FrmPrescripciones::opcionesImpresion()
{
    grid::PrintOptions o;
    o.header = QStringLiteral("Prescripciones");
    o.footer = { vf::ui::companyLine(),
        programTitle() + QStringLiteral(" - ") + today().toString(QStringLiteral("dd/MM/yyyy")) };
    return o;
}

void FrmPrescripciones::CmdImprimir_Click()
{
    // Runs from a button click, and Qt does not support exceptions passing through its event loop,
    // so a printing failure is turned into an outcome here.
    try {
        Report->printPreview(opcionesImpresion());
    } catch (const std::exception& e) {
        showOutcome(
            Outcome::failed(e), ErrorPlace(QStringLiteral("CmdImprimir_Click"), kVentana, ErrorWording::InProcedure));
    }
}

} // namespace vf::prescriptions::ui
