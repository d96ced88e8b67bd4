/*
 * Shows the report of one tropa in a grid without headers. The dialog passes the tropa and the
 * to-date to the calculation, receives the finished rows as data, and copies them cell by cell
 * into a model rebuilt on each run. The from-date is a result here and not an input: the run finds
 * it and the dialog writes it back into its field. Hiding the filter panel also changes the
 * printed title.
 */
#include "results/ui/FrmResultado.h"

#include "results/CargarDatos.h"

#include "core/export/SpreadsheetExport.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridModel.h"
#include "core/services/ErrorText.h"
#include "core/services/Services.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/FieldNavigation.h"
#include "core/ui/ListPrintOptions.h"
#include "core/ui/ReportPanel.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/grid/GridView.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace vf::results::ui {

namespace {

const QString kVentana = QStringLiteral("FrmResultado");
// Background of the cells the report marks as shaded.
constexpr grid::Color kGris = grid::Color::hex(0xE0E0E0);

} // namespace

// The dates and the tropa list are filled last, once the widgets they go into exist. The
// connection is held by reference and must outlive the dialog.
FrmResultado::FrmResultado(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kVentana);
    setWindowTitle(kTitulo);

    FrFiltro = new QFrame(this);
    FrFiltro->setObjectName(QStringLiteral("FrFiltro"));
    auto* filtro = new QVBoxLayout(FrFiltro);
    filtro->setContentsMargins(0, 0, 0, 0);
    const vf::ui::DateRange fechas
        = vf::ui::dateRangeBox(QStringLiteral("FrFechas"), QStringLiteral("Fechas"), FrFiltro);
    FrFechas = fechas.box;
    DTdesde = fechas.desde;
    DThasta = fechas.hasta;
    filtro->addWidget(FrFechas);
    LblFiltro = new QLabel(QStringLiteral("Tropa:"), FrFiltro);
    LblFiltro->setObjectName(QStringLiteral("LblFiltro"));
    filtro->addWidget(LblFiltro);
    CmbTropa = new QComboBox(FrFiltro);
    CmbTropa->setObjectName(QStringLiteral("CmbTropa"));
    CmbTropa->setEditable(true);
    // The text can be typed freely, and pressing Enter must not add it to the list of tropas.
    CmbTropa->setInsertPolicy(QComboBox::NoInsert);
    LblFiltro->setBuddy(CmbTropa);
    filtro->addWidget(CmbTropa);
    CmdVer = vf::ui::loadButton(FrFiltro);
    filtro->addWidget(CmdVer);
    filtro->addStretch(1);

    cmdcer = vf::ui::dialogButton(QStringLiteral("cmdcer"), QStringLiteral("<<"), this);
    cmdcer->setToolTip(QStringLiteral("Ocultar o mostrar el filtro"));
    cmdcer->setFixedWidth(28);

    Tabb = new QTabWidget(this);
    Tabb->setObjectName(QStringLiteral("Tabb"));
    Report = new grid::GridView(Tabb);
    Report->setObjectName(QStringLiteral("Report"));
    // The rows are a report in its own order: a header click must not sort them.
    Report->setSortOnHeaderClick(false);
    // The columns are created without captions, so a header would only show an empty strip.
    Report->treeView()->setHeaderHidden(true);
    Tabb->addTab(Report, QStringLiteral("Datos"));

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(FrFiltro);
    auto* boton = new QVBoxLayout;
    boton->addWidget(cmdcer);
    boton->addStretch(1);
    arriba->addLayout(boton);
    arriba->addWidget(Tabb, 1);

    const vf::ui::ReportButtons abajo = vf::ui::reportButtons(
        this, &FrmResultado::CmdExportar_Click, &FrmResultado::CmdImprimir_Click, vf::ui::ExitBy::Close);

    auto* v = new QVBoxLayout(this);
    v->addLayout(arriba, 1);
    v->addLayout(abajo.row);
    resize(1100, 680);

    connect(CmdVer, &QPushButton::clicked, this, &FrmResultado::Cargar_Datos);
    connect(CmbTropa->lineEdit(), &QLineEdit::returnPressed, this, &FrmResultado::Cargar_Datos);
    connect(cmdcer, &QPushButton::clicked, this, &FrmResultado::cmdcer_Click);
    vf::ui::tabOrderFromLayout(this);

    const QDate hoy = today();
    // A starting value until a run finds the real from-date. A day the previous month lacks is
    // clamped to that month's last: from 31 March it gives 28 or 29 February.
    DTdesde->setDate(hoy.addMonths(-1));
    DThasta->setDate(hoy);
    Cargar_Tropas();
}

FrmResultado::~FrmResultado() = default;

void FrmResultado::Cargar_Tropas()
{
    CmbTropa->clear();
    try {
        // The namespace has to be written out, because the member function of the same name hides
        // the free one.
        for (const QString& t : results::Cargar_Tropas(m_conn))
            CmbTropa->addItem(t);
    } catch (const std::exception& e) {
        const errors::ErrorInfo info = errors::infoOf(e);
        errors::showCritical(info.description + QStringLiteral(" en Procedimiento Cargar_Tropas"),
            errors::titleErrorNumero(info.number));
    }
    // Adding to an empty combo box selects its first entry; this clears the choice, so no tropa is
    // picked by default. It runs after a failed read as well.
    CmbTropa->setCurrentIndex(-1);
    CmbTropa->setEditText(QString());
}

void FrmResultado::Cargar_Datos()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Only the to-date is passed, with today's date beside it; the from-date field plays no part
    // in the calculation.
    const ReporteTropa r = results::Cargar_Datos(m_conn, CmbTropa->currentText(), DThasta->date(), today());
    // A run refused before clearing leaves the previous report on screen. One that failed later
    // still shows the rows it had gathered, with the message after them.
    if (r.limpiada)
        mostrar(r);
    // The date stays invalid until the run finds the first note, and the field then keeps what it
    // had.
    if (r.desde.isValid())
        DTdesde->setDate(r.desde);
    // Override cursors are stacked, so this must match the one set above; it comes before the
    // messages so that they do not appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    // A failure gets its own wording, naming the procedure and with the error number in the title;
    // the other outcomes go through showOutcome below.
    if (r.outcome.isFailed()) {
        const errors::ErrorInfo& e = r.outcome.error();
        errors::showCritical(
            e.description + QStringLiteral(" en Procedimiento Cargar_Datos"), errors::titleErrorNumero(e.number));
        return;
    }
    showOutcome(r.outcome, ErrorPlace(QStringLiteral("Cargar_Datos"), kVentana));
}

void FrmResultado::mostrar(const ReporteTropa& r)
{
    grid::GridModel& m = Report->model();
    // Rows and columns are both rebuilt, so repeated runs do not pile up columns.
    m.removeAllRecords();
    m.removeAllColumns();
    for (int i = 0; i < kColumnas; ++i) {
        // No captions: each section's title row names its cells.
        grid::Column& col = m.addColumn(i, QString(), 60, true);
        // Column 2 holds mostly text, such as categories and units, so it reads from the left; a
        // cell with its own alignment overrides this below.
        col.setAlignment(i == 2 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
    }
    for (const FilaReporte& f : r.filas) {
        grid::Record& rec = m.addRecord();
        for (int i = 0; i < kColumnas; ++i) {
            const CeldaReporte& c = f.celdas[size_t(i)];
            // Cells are added in column order, empty ones included, or the later cells of the row
            // would shift left. The typed value travels with its text.
            grid::Cell& cell = rec.add(c.valor, c.texto);
            if (c.negrita)
                cell.setBold();
            if (c.sombreada)
                cell.setBackground(kGris);
            // A zero alignment means the cell has none of its own, and the column's stays in
            // force.
            if (c.alineacion)
                cell.setAlignment(c.alineacion);
        }
    }
    m.populate();
}

grid::PrintOptions FrmResultado::opcionesImpresion() const
{
    QString titulo = windowTitle();
    // Asks whether the box would show if the dialog did, so it also works before the dialog is on
    // screen. With the filter panel collapsed the title leaves the period out, while the tropa
    // line remains.
    if (FrFechas->isVisibleTo(this))
        titulo += QStringLiteral(" - ") + vf::ui::rangeCaption(DTdesde->date(), DThasta->date());
    const QString tropa = CmbTropa->currentText();
    // The word "Seleccione" counts as no choice, like an empty text. Otherwise a second line
    // follows, for example "Tropa: 12".
    if (!tropa.isEmpty() && tropa != QStringLiteral("Seleccione"))
        titulo += QLatin1Char('\n') + LblFiltro->text() + QLatin1Char(' ') + tropa;
    return vf::ui::listPrintOptions(titulo);
}

void FrmResultado::CmdImprimir_Click()
{
    Report->printPreview(opcionesImpresion());
}

void FrmResultado::CmdExportar_Click()
{
    spreadsheet::exportGridWithDialog(grid::toExportTable(Report->model()), QString());
}

void FrmResultado::cmdcer_Click()
{
    // Uses isHidden because isVisible is also false while the dialog itself is not shown, which
    // would turn the first toggle the wrong way.
    const bool ocultar = !FrFiltro->isHidden();
    FrFiltro->setVisible(!ocultar);
    cmdcer->setText(ocultar ? QStringLiteral(">>") : QStringLiteral("<<"));
}

} // namespace vf::results::ui
