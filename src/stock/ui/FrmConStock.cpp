/*
 * Shows the stock movements of a date range, or one feed's card with its running balance, and lets
 * the user open, delete, export and print them. The filter controls lead to Cargar, which stores
 * the result in m_consulta and has llenarGrilla rebuild the grid from it. Each record carries a
 * pointer to its FilaStock inside m_consulta, and double click and delete find their row through
 * it. The records must therefore be gone before m_consulta changes, so Cargar empties the grid
 * first.
 */
#include "stock/ui/FrmConStock.h"

#include "core/export/SpreadsheetExport.h"
#include "core/grid/GridExport.h"
#include "core/services/Services.h"
#include "core/startup/ScreenRegistry.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/ListPrintOptions.h"
#include "core/ui/QuietStep.h"
#include "core/ui/ReportPanel.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/grid/GridView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace vf::stock::ui {

namespace {

constexpr grid::Color kPlata = grid::Color::hex(0xC0C0C0);
const QString kVentana = QStringLiteral("FrmConStock");

// Column keys of the grid. The shading in celdas runs from IId to IIngreso, so these must stay
// consecutive. ISaldo holds the balance on a feed's card but the amount in the general list, where
// IImporte has no column.
enum Item { IId = 0, ITipo, IFecha, INumero, IDescripcion, IIngreso, IEgreso, ISaldo, IImporte };

void celdas(grid::Record& r, const FilaStock& f, bool tarjeta)
{
    r.set(IId, f.id);
    r.set(ITipo, f.tipo);
    // Only a valid date is stored as a date value; otherwise the cell holds just the text.
    if (f.fecha.isValid())
        r.set(IFecha, f.fecha, f.textoFecha);
    else
        r.set(IFecha, f.textoFecha);
    r.set(INumero, f.numero);
    r.set(IDescripcion, f.descripcion);
    // Numbers with the texts shown, so that an export holds numbers.
    const auto cifra = [&r](int item, const QString& texto, const std::optional<double>& numero) {
        // A missing number is not the same as 0: the cell then gets the text alone.
        if (numero)
            r.set(item, *numero, texto);
        else
            r.set(item, texto);
    };
    cifra(IIngreso, f.ingreso, f.numeros.ingreso);
    cifra(IEgreso, f.egreso, f.numeros.egreso);
    if (tarjeta) {
        cifra(ISaldo, f.saldo, f.numeros.saldo);
        cifra(IImporte, f.importe, f.numeros.importe);
    } else {
        // Without a balance to show, the amount moves into the ISaldo column, in step with the
        // heading llenarGrilla gives it.
        cifra(ISaldo, f.importe, f.numeros.importe);
    }
    // The address is stored as a plain number and turned back by filaDe. For this reason f must be
    // the element held in m_consulta, not a copy, whose address would soon be invalid.
    r.tag = QVariant::fromValue(quintptr(&f));
    if (f.clase == ClaseFila::Composicion)
        for (int i = IId; i <= IIngreso; ++i)
            r.cell(i).setBackground(kPlata);
}

} // namespace

FrmConStock::FrmConStock(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kVentana);
    setWindowTitle(QStringLiteral("Consulta de Stock"));

    auto* FrFiltro = new QFrame(this);
    FrFiltro->setObjectName(QStringLiteral("FrFiltro"));
    auto* filtro = new QVBoxLayout(FrFiltro);
    const vf::ui::DateRange fechas
        = vf::ui::dateRangeBox(QStringLiteral("FrFechas"), QStringLiteral("Fechas"), FrFiltro);
    DTdesde = fechas.desde;
    DThasta = fechas.hasta;
    filtro->addWidget(fechas.box);
    ChAlim = new QCheckBox(QStringLiteral("Por Alimento"), FrFiltro);
    ChAlim->setObjectName(QStringLiteral("ChAlim"));
    filtro->addWidget(ChAlim);
    GroupBox2 = new QGroupBox(FrFiltro);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* g2 = new QVBoxLayout(GroupBox2);
    CmbAlimentos = new QComboBox(GroupBox2);
    CmbAlimentos->setObjectName(QStringLiteral("CmbAlimentos"));
    g2->addWidget(CmbAlimentos);
    filtro->addWidget(GroupBox2);
    ChConsu = new QCheckBox(QStringLiteral("Incluir Consumos"), FrFiltro);
    ChConsu->setObjectName(QStringLiteral("ChConsu"));
    filtro->addWidget(ChConsu);
    ChExp = new QCheckBox(QStringLiteral("Expandir Resultados"), FrFiltro);
    ChExp->setObjectName(QStringLiteral("ChExp"));
    filtro->addWidget(ChExp);
    CmdVer = vf::ui::loadButton(FrFiltro);
    filtro->addWidget(CmdVer);
    filtro->addStretch(1);
    CmdEliminar = vf::ui::dialogButton(QStringLiteral("CmdEliminar"), QStringLiteral("Eliminar Seleccion"), FrFiltro);
    filtro->addWidget(CmdEliminar);

    Report = new grid::GridView(this);
    Report->setObjectName(QStringLiteral("Report"));
    // The running balance follows the date order; a header click must not reorder it.
    Report->setSortOnHeaderClick(false);
    Report->model().setMultipleSelection(true);

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(FrFiltro);
    arriba->addWidget(Report, 1);

    const vf::ui::ReportButtons abajo = vf::ui::reportButtons(
        this, &FrmConStock::CmdExportar_Click, &FrmConStock::CmdImprimir_Click, vf::ui::ExitBy::Reject);

    auto* v = new QVBoxLayout(this);
    v->addLayout(arriba, 1);
    v->addLayout(abajo.row);
    FrEspere = new vf::ui::WaitingPanel(this);
    m_recarga = new QTimer(this);
    m_recarga->setSingleShot(true);
    m_recarga->setInterval(300);

    // The signals clicked and editingFinished follow the user's actions and not setChecked or
    // setDate, so the dates set further down start no load.
    connect(CmdVer, &QPushButton::clicked, this, &FrmConStock::Cargar);
    connect(ChConsu, &QCheckBox::clicked, this, &FrmConStock::Cargar);
    connect(DTdesde, &QDateEdit::editingFinished, this, &FrmConStock::Cargar);
    connect(DThasta, &QDateEdit::editingFinished, this, &FrmConStock::Cargar);
    connect(CmbAlimentos, &QComboBox::activated, this, [this] {
        m_recarga->stop();
        Cargar();
    });
    // Keystrokes move the selection: one reload once the typing pauses.
    connect(CmbAlimentos, &QComboBox::currentIndexChanged, this, [this] { m_recarga->start(); });
    connect(m_recarga, &QTimer::timeout, this, &FrmConStock::Cargar);
    // Ticking the box only enables the feed list; the filter takes effect at the next load.
    connect(ChAlim, &QCheckBox::toggled, this, [this](bool on) {
        CmbAlimentos->setEnabled(on);
        GroupBox2->setEnabled(on);
    });
    // Acts on the rows already in the grid; llenarGrilla reads the same box for the rows of later
    // loads.
    connect(ChExp, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            Report->model().expandAll();
        else
            Report->model().collapseAll();
    });
    connect(Report, &grid::GridView::rowDoubleClicked, this, [this](grid::Row* row, int) { abrirFila(row); });
    connect(CmdEliminar, &QPushButton::clicked, this, &FrmConStock::CmdEliminar_Click);

    // The box starts unticked and toggled has not fired yet, so the disabled state is set by hand.
    CmbAlimentos->setEnabled(false);
    GroupBox2->setEnabled(false);
    DTdesde->setDate(vf::today().addDays(-7));
    DThasta->setDate(vf::today());
    cargarAlimentos();
    // Filling the list changed its current index and so started the timer. Without this stop a
    // load would follow 300 ms later, unasked.
    m_recarga->stop();
    vf::ui::tabOrderFromLayout(this);
    const QScreen* s = screen();
    // The height follows the screen, so 1040 available pixels give 940; 700 serves when there is
    // no screen to ask.
    resize(1100, s ? s->availableGeometry().height() - 100 : 700);
}

FrmConStock::~FrmConStock() = default;

void FrmConStock::cargarAlimentos()
{
    CmbAlimentos->clear();
    try {
        const ListaIds alimentos = Listar_Alimentos(m_conn);
        if (alimentos.empty()) {
            // This entry carries no id, so Cargar reads its data as 0.
            CmbAlimentos->addItem(QStringLiteral("No Existen Alimentos"));
            return;
        }
        CmbAlimentos->addItem(QStringLiteral("Todos..."));
        for (const auto& [id, nombre] : alimentos)
            CmbAlimentos->addItem(nombre, id);
        CmbAlimentos->setCurrentIndex(0);
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), ErrorPlace(QStringLiteral("Cargar_Alimentos"), kVentana));
    }
}

void FrmConStock::Cargar()
{
    // Cancels a reload still waiting on the timer, so that a click within those 300 ms does not
    // load the same data twice.
    m_recarga->stop();
    FiltroConsulta f;
    f.desde = DTdesde->date();
    f.hasta = DThasta->date();
    f.incluirConsumos = ChConsu->isChecked();
    // The entry for all feeds is recognised by its text, which must stay identical to the one
    // added in cargarAlimentos.
    if (ChAlim->isChecked() && CmbAlimentos->currentText() != QLatin1String("Todos..."))
        f.idAlimento = CmbAlimentos->currentData().toLongLong();
    Report->model().removeAllRecords();
    m_consulta = {};
    vf::ui::showWaitingQuietly(*FrEspere, 0);
    Result<ConsultaStock> r
        = Cargar_Consulta_Stock(m_conn, f, StockOptions::current(), FrEspere->progressWithoutEvents());
    FrEspere->hide();
    // On failure the grid is rebuilt from the emptied m_consulta: the headings remain, and no rows
    // of the earlier filter can be mistaken for the new one's.
    if (!r) {
        llenarGrilla();
        showOutcome(r.outcome(), ErrorPlace(QStringLiteral("Cargar"), kVentana));
        return;
    }
    m_consulta = std::move(r.value());
    llenarGrilla();
}

void FrmConStock::llenarGrilla()
{
    grid::GridModel& g = Report->model();
    g.removeAllRecords();
    // The columns are rebuilt as well, since they depend on the kind of result: nine on a feed's
    // card, eight in the general list, counting the hidden Id.
    g.removeAllColumns();
    const bool tarjeta = m_consulta.porAlimento;
    const struct {
        int item;
        const char* caption;
        int width;
        bool right;
    } columnas[] = { { IId, "Id", 40, false }, { ITipo, "Tipo", 60, false }, { IFecha, "Fecha", 40, false },
        { INumero, "Numreo", 60, false }, { IDescripcion, "Descripcion", 60, false },
        { IIngreso, "Ingreso Kg", 40, true }, { IEgreso, "Egreso Kg", 40, true } };
    const QString kilos = QStringLiteral("#,##0"), pesos = QStringLiteral("#,##0.00");
    for (const auto& c : columnas) {
        grid::Column& col = g.addColumn(c.item, QString::fromLatin1(c.caption), c.width);
        col.setAlignment(c.right ? Qt::AlignRight : Qt::AlignLeft);
        if (c.right)
            col.setNumberFormat(kilos);
    }
    g.column(IId)->setVisible(false);
    if (tarjeta) {
        g.addColumn(ISaldo, QStringLiteral("Saldo "), 40).setNumberFormat(kilos);
        g.addColumn(IImporte, QStringLiteral("Importe $"), 40).setNumberFormat(pesos);
    } else {
        g.addColumn(ISaldo, QStringLiteral("Importe $"), 40).setNumberFormat(pesos);
    }
    g.setTreeColumn(ITipo);
    // Taken by reference because celdas stores the address of each row. Children go one level deep
    // under their movement, and the new record opens or stays closed according to ChExp.
    for (const FilaStock& f : m_consulta.filas) {
        grid::Record& r = g.addRecord();
        celdas(r, f, tarjeta);
        for (const FilaStock& h : f.hijos)
            celdas(r.addChild(), h, tarjeta);
        r.setExpanded(ChExp->isChecked());
    }
    g.setFooterVisible(true);
    // Only the card gets footer totals; the general list shows an empty footer.
    if (tarjeta) {
        g.setFooterText(IIngreso, m_consulta.pieIngreso);
        g.setFooterText(IEgreso, m_consulta.pieEgreso);
        g.setFooterText(ISaldo, m_consulta.pieSaldo);
    }
    g.populate();
    Report->refresh();
}

const FilaStock* FrmConStock::filaDe(const grid::Row* row) const
{
    // Group rows and rows without a record have no FilaStock behind them, so callers must expect
    // null. The pointer returned holds only until the next load replaces m_consulta.
    if (!row || row->isGroupRow() || !row->record())
        return nullptr;
    return reinterpret_cast<const FilaStock*>(row->record()->tag.value<quintptr>());
}

void FrmConStock::abrirFila(grid::Row* row)
{
    const FilaStock* f = filaDe(row);
    if (!f)
        return;
    // What the screen needs is copied out of the row here. After the reload below f would point to
    // a row that no longer exists, so it must not be used past that point.
    const AperturaComprobante a = Abrir_Comprobante(*f);
    if (!a.outcome.isOk()) {
        showOutcome(a.outcome, ErrorPlace(QStringLiteral("Report_RowDblClick"), kVentana));
        return;
    }
    ScreenRequest req;
    req.owner = this;
    req.key = a.clave;
    req.recordId = a.id;
    req.connection = &m_conn;
    // The direction of the voucher decides which entry screen opens. The list is read again only
    // when open returns true.
    if (screens().open(a.ingreso ? QStringLiteral("FrmStockIn") : QStringLiteral("FrmStockOut"), req))
        Cargar();
}

void FrmConStock::CmdEliminar_Click()
{
    if (!askYesNo(QStringLiteral("Desea eliminar los registros Seleccionados "), QStringLiteral("Eliminar")))
        return;
    // The pointers collected here are good only until Cargar runs, so the deletion must come
    // before the reload.
    std::vector<const FilaStock*> filas;
    for (const grid::Row* row : Report->model().selectedRows())
        if (const FilaStock* f = filaDe(row))
            filas.push_back(f);
    vf::ui::showWaitingQuietly(*FrEspere, 0);
    const ResultadoBorrado r = Eliminar_Filas_Stock(m_conn, filas);
    FrEspere->hide();
    const ErrorPlace donde(QStringLiteral("CmdEliminar_Click"), kVentana);
    // Each refused row gets its own message, and these do not stop the reload. Only a failed
    // overall outcome returns early, which leaves the grid and its selection as they were.
    for (const Outcome& o : r.rechazos)
        showOutcome(o, donde);
    if (!r.outcome.isOk()) {
        showOutcome(r.outcome, donde);
        return;
    }
    Cargar();
}

void FrmConStock::CmdExportar_Click()
{
    // Exports what the grid holds at this moment, without a new query, so changed filters count
    // only after a load.
    spreadsheet::exportGridWithDialog(grid::toExportTable(Report->model()), QStringLiteral("Consulta de Stock.xls"));
}

grid::PrintOptions FrmConStock::opcionesImpresion() const
{
    return vf::ui::listPrintOptions(QStringLiteral("Consulta de Stock"));
}

void FrmConStock::CmdImprimir_Click()
{
    Report->printPreview(opcionesImpresion());
}

} // namespace vf::stock::ui
