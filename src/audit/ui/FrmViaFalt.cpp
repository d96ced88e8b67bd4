/*
 * Loads the trips of a date range and scenario into a grid, day by day, and charts them on a
 * second tab. The first showing, the load button and a choice of scenario all lead to Cargar,
 * which fills the grid's model under a waiting panel that can cancel it. The chart is then built
 * from that same model, so it depends on a load that ended well. A double click hands the row's
 * record on for its detail.
 */
#include "audit/ui/FrmViaFalt.h"

#include "audit/ViajesFaltantes.h"

#include "core/grid/GridModel.h"
#include "core/grid/Row.h"
#include "core/services/ErrorText.h"
#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/ui/ChartView.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/ListPrintOptions.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/grid/GridView.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vf::audit::ui {

namespace {
const QString kVentana = QStringLiteral("FrmViaFalt");
}

FrmViaFalt::FrmViaFalt(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kVentana);
    setWindowTitle(QStringLiteral("Viajes Faltantes"));
    // Goes first: the dates and the scenario list below write to widgets that are null until it
    // has run.
    buildUi();
    DThasta->setDate(today());
    // Opened on 15 March, the range is preset to 8 to 15 March.
    DTdesde->setDate(today().addDays(-7));
    Cargar_Escenarios();
}

void FrmViaFalt::buildUi()
{
    auto* main = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* FrFechas = new QGroupBox(this);
    FrFechas->setObjectName(QStringLiteral("FrFechas"));
    auto* fl = new QHBoxLayout(FrFechas);
    DTdesde = vf::ui::dateEdit(QStringLiteral("DTdesde"), FrFechas);
    DThasta = vf::ui::dateEdit(QStringLiteral("DThasta"), FrFechas);
    fl->addWidget(new QLabel(QStringLiteral("Desde:"), FrFechas));
    fl->addWidget(DTdesde);
    fl->addWidget(new QLabel(QStringLiteral("Hasta:"), FrFechas));
    fl->addWidget(DThasta);
    CmdVer = vf::ui::dialogButton(QStringLiteral("CmdVer"), QStringLiteral("Cargar"), FrFechas);
    fl->addWidget(CmdVer);
    top->addWidget(FrFechas);
    auto* FrEsc = new QGroupBox(QStringLiteral("Filtro de Escenarios"), this);
    auto* el = new QHBoxLayout(FrEsc);
    el->addWidget(new QLabel(QStringLiteral("Escenario:"), FrEsc));
    CmbEscenario = new QComboBox(FrEsc);
    CmbEscenario->setObjectName(QStringLiteral("CmbEscenario"));
    CmbEscenario->setMinimumContentsLength(20);
    el->addWidget(CmbEscenario);
    top->addWidget(FrEsc);
    top->addStretch(1);
    main->addLayout(top);

    Tab = new QTabWidget(this);
    Tab->setObjectName(QStringLiteral("Tab"));
    Report = new grid::GridView(Tab);
    Report->setObjectName(QStringLiteral("Report"));
    Tab->addTab(Report, QStringLiteral("Datos"));
    Chart = new vf::ui::ChartView(Tab);
    Chart->setObjectName(QStringLiteral("Chart"));
    Tab->addTab(Chart, QStringLiteral("Grafico"));
    main->addWidget(Tab, 1);

    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    CmdImprimir = vf::ui::dialogButton(QStringLiteral("CmdImprimir"), QStringLiteral("Imprimir"), this);
    cmdsalir = vf::ui::dialogButton(QStringLiteral("cmdsalir"), QStringLiteral("Salir"), this);
    foot->addWidget(CmdImprimir);
    foot->addWidget(cmdsalir);
    main->addLayout(foot);

    // Kept out of the layouts, with the dialog as parent, so that it can lie over the other
    // widgets while a load runs.
    FrEspere = new vf::ui::WaitingPanel(this);
    FrEspere->setObjectName(QStringLiteral("FrEspere"));
    FrEspere->addStopButton(QStringLiteral("Cancelar"), QStringLiteral("CmdCan"));

    connect(CmdVer, &QPushButton::clicked, this, &FrmViaFalt::Cargar);
    connect(cmdsalir, &QPushButton::clicked, this, &QDialog::accept);
    connect(CmdImprimir, &QPushButton::clicked, this, &FrmViaFalt::Imprimir);
    // The activated signal fires on the user's choice, even of the entry already selected, and not
    // when code fills the list or sets its index. Filling the combo therefore starts no load. An
    // entry whose data does not convert to a number gives scenario 0.
    connect(CmbEscenario, &QComboBox::activated, this, [this] {
        bool ok = false;
        m_escenario = CmbEscenario->currentData().toLongLong(&ok);
        if (!ok)
            m_escenario = 0;
        Cargar();
    });
    connect(Report, &grid::GridView::rowDoubleClicked, this, [this](grid::Row* row, int) { Report_RowDblClick(row); });
    resize(1000, 650);
    vf::ui::tabOrderFromLayout(this);
}

void FrmViaFalt::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The list loads once right after the window opens.
    if (!m_cargado) {
        // Set before the load is queued, so a second showing does not queue another. The zero
        // timer runs Cargar once control is back in the event loop, letting the show event finish
        // first; with this as context, the call is dropped if the dialog is destroyed before then.
        m_cargado = true;
        QTimer::singleShot(0, this, &FrmViaFalt::Cargar);
    }
}

void FrmViaFalt::Cargar_Escenarios()
{
    // Emptied first so that a repeated call does not double the entries. If the read fails the
    // list stays empty, and the index set below is -1.
    CmbEscenario->clear();
    try {
        for (const ComboEntry& e : audit::Cargar_Escenarios(m_conn).entries)
            CmbEscenario->addItem(e.text, e.key);
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Cargar_Escenarios"), kVentana);
    }
    CmbEscenario->setCurrentIndex(CmbEscenario->count() > 0 ? 0 : -1);
}

void FrmViaFalt::Cargar()
{
    grid::GridModel& g = Report->model();
    const QDate desde = DTdesde->date(), hasta = DThasta->date();
    FrEspere->setText(QStringLiteral("Cargando... Por Favor Espere"));
    // From 1 to 8 March daysTo gives 7; a range with its dates reversed gives a negative number,
    // which is raised to 0.
    FrEspere->setMaximum(int(std::max<qint64>(0, desde.daysTo(hasta))));
    FrEspere->setValue(0);
    FrEspere->showOver();
    // "Cancelar" is read after each day.
    const Outcome o = Cargar_Faltantes(m_conn, g, desde, hasta, m_escenario, FrEspere->progressWithCancel());
    // Hidden before the outcome is handled, so the panel does not cover an error message. The grid
    // is refreshed whatever the outcome, but the chart is redrawn on success alone: after a cancel
    // or a failure it still shows the earlier load. A cancel gives no message, being the user's
    // own choice.
    FrEspere->hide();
    Report->refresh();
    if (o.isOk())
        graficar();
    else if (!o.isCancelled())
        showOutcome(o, { QStringLiteral("Cargar"), kVentana });
}

void FrmViaFalt::graficar()
{
    try {
        const GraficoFaltantes d
            = Grafico_Faltantes(Report->model(), DTdesde->date(), DThasta->date(), CmbEscenario->currentText());
        // Filled completely before setData receives it, so an exception on the way cannot leave
        // the chart half changed.
        vf::ui::ChartData c;
        c.title = d.titulo;
        c.xTitle = d.tituloX;
        c.yTitle = d.tituloY;
        c.labels = d.etiquetas;
        for (const SerieFaltantes& s : d.series) {
            vf::ui::ChartSeries l;
            l.name = s.nombre;
            // QColor takes each part from 0 to 255; a part outside that range makes the colour
            // invalid.
            l.color = QColor(s.rojo, s.verde, s.azul);
            l.values.assign(s.valores.begin(), s.valores.end());
            c.lines.push_back(std::move(l));
        }
        c.valueFormat = QStringLiteral("#,##0");
        Chart->setData(c);
    } catch (const std::exception&) {
        // The chart keeps what it had.
    }
}

void FrmViaFalt::Report_RowDblClick(grid::Row* row)
{
    // Guards the dereference below: a double click can arrive without a row, or on a row that
    // carries no record.
    if (!row || !row->record())
        return;
    try {
        // A true result is what calls for a redraw; otherwise the grid is left as it is.
        if (Detalle_Viaje(m_conn, *row->record()))
            Report->refresh();
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Report_RowDblClick"), kVentana);
    }
}

void FrmViaFalt::Imprimir()
{
    grid::PrintOptions o;
    o.header = QStringLiteral("Prescripciones");
    // Two footer entries: the company line, then the program title with the day of printing, 5
    // March 2024 giving 05/03/2024. Capital MM is the month; in Qt lower-case mm means minutes.
    o.footer = { vf::ui::companyLine(),
        programTitle() + QStringLiteral(" - ") + today().toString(QStringLiteral("dd/MM/yyyy")) };
    Report->printPreview(o);
}

} // namespace vf::audit::ui
