/*
 * Runs the entry of weighings: a grid with the batch lines of one pen, to be edited and ticked,
 * and a list of pending lines from several pens that is saved in one go. m_filas backs the grid
 * and m_lista the pending list; mostrar and mostrarLista copy them into the widgets. Choosing a
 * pen reloads m_filas, an edit is checked on a copy of its row before it is kept, and CmdAdd_Click
 * copies the ticked rows to m_lista and reloads the pen. cmdgrabar_Click hands lista() to
 * grabarPesada and clears the dialog on success. Grid records and m_filas are paired by index
 * alone, so they have to be rebuilt together.
 */
#include "weighing/ui/FrmPesada.h"

#include "weighing/GrabarPesada.h"

#include "cattle/IngresoCompra.h"
#include "cattle/StockCorral.h"

#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"
#include "core/services/ErrorText.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/ScreenRegistry.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/ListView.h"
#include "core/ui/PenStockLayout.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/UnsavedChangesGuard.h"
#include "core/ui/grid/GridView.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vf::weighing::ui {

namespace {

const QString kWindow = QStringLiteral("FrmPesada");
// Kilos are grouped by thousands and kEngorde is not: 1234.5 reads 1,234.50 with the first pattern
// and 1234.50 with the second, separators depending on the locale.
const QString kKilos = QStringLiteral("#,##0.00");
const QString kEngorde = QStringLiteral("0.00");
constexpr int kIdDetRole = Qt::UserRole + 1; // a list line's batch line

// Only tells the error and returns, so the caller decides how to go on: Cargar_detalle_corral
// stops when the categories fail, but carries on without rows when the batches fail.
void reportarNumero(const std::exception& e, const QString& procedimiento)
{
    const errors::ErrorInfo info = errors::infoOf(e);
    msgBox(errors::numero(info) + errors::enProcedimiento(procedimiento, kWindow), MsgIcon::Critical, MsgButtons::Ok,
        errors::titleErrorEnProcedimiento(procedimiento));
}

} // namespace

FrmPesada::FrmPesada(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kWindow);
    setWindowTitle(QStringLiteral("Pesadas"));
    auto* top = new QVBoxLayout(this);

    // The pen box, the grid, the "Pesada Parcial" button and the pending list come from this
    // shared layout; the members below only keep pointers to them.
    const vf::ui::PenStockLayout bloque
        = vf::ui::penStockLayout(this, top, QStringLiteral("Pesadas Parciales"), QStringLiteral("Pesada Parcial"));
    CmbCorral = bloque.penBox;
    bloque.penRow->addSpacing(20);
    bloque.penRow->addWidget(new QLabel(QStringLiteral("Fecha Pesada:"), this));
    DT = vf::ui::dateEdit(QStringLiteral("DT"), this);
    bloque.penRow->addWidget(DT);
    bloque.penRow->addStretch(1);
    Report = bloque.grid;
    QPushButton* CmdAdd = bloque.take;
    List = bloque.list;
    // The pending list's columns as the exit screens have them, and the weighing's own.
    using K = vf::ui::ListView::Kind;
    // The order of these columns is a contract with mostrarLista, which writes its texts by
    // position: first those of the shared columns, then the five added here.
    std::vector<cattle::ColumnaPendiente> columnas = cattle::columnasPendientes();
    columnas.insert(columnas.end(),
        { { QStringLiteral("Kg Eng T."), 70, true }, { QStringLiteral("NewCat"), 0 },
            { QStringLiteral("Id_Ingreso"), 0 }, { QStringLiteral("Cab_Tot"), 0 },
            { QStringLiteral("Kg Eng. R"), 70, true } });
    for (int i = 0; i < int(columnas.size()); ++i) {
        const cattle::ColumnaPendiente& c = columnas[size_t(i)];
        List->addColumn(c.titulo, c.ancho, c.numero ? Qt::AlignRight : Qt::AlignLeft, c.numero ? K::Numero : K::Texto);
        // A column of width 0 is hidden but keeps its place, so the column numbers in mostrarLista
        // still hold.
        if (c.ancho == 0)
            List->setColumnHidden(i, true);
    }

    auto* botones = new QHBoxLayout;
    CmdEvo = vf::ui::dialogButton(QStringLiteral("CmdEvo"), QStringLiteral("Evolucion de Peso"), this);
    botones->addWidget(CmdEvo);
    Bar = new QProgressBar(this);
    Bar->setObjectName(QStringLiteral("Bar"));
    // With minimum and maximum equal Qt draws a busy bar instead of a percentage. It stays hidden
    // until the save's callback shows it.
    Bar->setRange(0, 0);
    Bar->setFormat(QStringLiteral("Espere..."));
    Bar->setTextVisible(true);
    Bar->hide();
    botones->addWidget(Bar, 1);
    botones->addStretch(1);
    auto* CmdEliminar = vf::ui::dialogButton(QStringLiteral("CmdEliminar"), QStringLiteral("Quitar Pesada"), this);
    auto* cmdcancelar = vf::ui::dialogButton(QStringLiteral("cmdcancelar"), QStringLiteral("Cancelar"), this);
    auto* cmdgrabar = vf::ui::dialogButton(QStringLiteral("cmdgrabar"), QStringLiteral("Grabar"), this);
    auto* cmdsalir = vf::ui::dialogButton(QStringLiteral("cmdsalir"), QStringLiteral("Salir"), this);
    for (QPushButton* b : { CmdEliminar, cmdcancelar, cmdgrabar, cmdsalir })
        botones->addWidget(b);
    top->addLayout(botones);

    // Runs before the grid takes the value, so the handler can still cancel or replace it.
    Report->model().onValueChanging = [this](grid::ValueChanging& ev) { Report_ValueChanging(ev); };
    // The row's other cells follow once the edited value is taken.
    Report->model().onValueChanged = [this](const grid::ValueChanged& ev) {
        // The tick is left out because CmdAdd_Click reads it from the cell itself; it has no
        // counterpart in m_filas to redraw from.
        grid::Record* r = ev.row ? ev.row->record() : nullptr;
        if (r && r->index() < int(m_filas.size()) && ev.item != ColPesar)
            mostrar(r->index());
    };
    connect(CmbCorral, &QComboBox::activated, this, [this] { CmbCorral_Click(); });
    connect(CmdAdd, &QPushButton::clicked, this, &FrmPesada::CmdAdd_Click);
    connect(CmdEliminar, &QPushButton::clicked, this, &FrmPesada::CmdEliminar_Click);
    connect(cmdcancelar, &QPushButton::clicked, this, &FrmPesada::cmdcancelar_Click);
    connect(cmdgrabar, &QPushButton::clicked, this, &FrmPesada::cmdgrabar_Click);
    connect(cmdsalir, &QPushButton::clicked, this, &QWidget::close);
    // The sheet has no command of its own: it follows the weighing's right.
    CmdEvo->setEnabled(screens().canOpen(QStringLiteral("FrmEvo"), QStringLiteral("pes")));
    // The screen is opened by name through the registry, with the key that canOpen was asked
    // about, and works on this dialog's connection.
    connect(CmdEvo, &QPushButton::clicked, this, [this] {
        ScreenRequest q;
        q.owner = this;
        q.key = QStringLiteral("pes");
        q.connection = &m_conn;
        screens().open(QStringLiteral("FrmEvo"), q);
    });

    Cargar_Corrales();
    // No signal of DT is connected: its date is read when a pen is loaded, when an edit is checked
    // and when the weighing is saved.
    DT->setDate(today());
    resize(1000, 640);
    vf::ui::tabOrderFromLayout(this);
    new vf::ui::UnsavedChangesGuard(this);
    vf::ui::placeWindow(this);
}

void FrmPesada::Cargar_Corrales()
{
    CmbCorral->clear();
    try {
        // Nothing is put before the list's entries, while CmbCorral_Click takes index 0 as no pen.
        // Lista_Corrales therefore has to return an entry that is not a pen in first place.
        for (const cattle::CorralEntrada& r : cattle::Lista_Corrales(m_conn))
            CmbCorral->addItem(r.descripcion, r.id);
        CmbCorral->setCurrentIndex(0);
    } catch (const std::exception& e) {
        msgBox(errors::numero(errors::infoOf(e)), MsgIcon::Critical, MsgButtons::Ok, windowTitle());
    }
}

void FrmPesada::CmbCorral_Click()
{
    // Index -1 of an empty box also gives an empty id. The load still runs with it, so the grid's
    // old rows go in either case.
    m_idCorral = CmbCorral->currentIndex() > 0 ? CmbCorral->currentData().toString() : QString();
    Cargar_detalle_corral();
}

// Rebuilds columns and rows from nothing. The categories are read first because the category
// column offers them as entries; if they fail or there are none, the method ends with the reduced
// columns and m_filas empty.
void FrmPesada::Cargar_detalle_corral()
{
    grid::GridModel& g = Report->model();
    g.removeAllRecords();
    g.removeAllColumns();
    m_filas.clear();
    const auto oculta = [&](int item, const QString& caption) { g.addColumn(item, caption, 0, false); };
    const auto numero = [&](int item, const QString& caption, int w, const QString& formato) {
        g.addColumn(item, caption, w).setNumberFormat(formato).setEditable(true);
    };
    // The pen's stock as the exit screens show it, narrower, with the weighing's columns.
    cattle::columnasStock(g,
        { { ColSexo, 0 }, { ColTropa, 60 }, { ColCategoria, 60 }, { ColRaza, 0 }, { ColCabezas, 40 }, { ColKgCab, 40 },
            { ColHotelero, 70 } });
    grid::Column* cat = g.column(ColCategoria);
    try {
        m_categorias = categoriasPesada(m_conn);
    } catch (const std::exception& e) {
        reportarNumero(e, QStringLiteral("Cargar_detalle_corral"));
        cattle::columnasSinCategorias(g);
        g.populate();
        return;
    }
    cat->setEditable(!m_categorias.empty());
    for (const CategoriaPesada& k : m_categorias)
        cat->addEntry(k.nombre, k.id);
    if (m_categorias.empty()) {
        cat->addEntry(QStringLiteral("No Existen categorias"), 0);
        cattle::columnasSinCategorias(g);
        g.populate();
        return;
    }
    // ColEngordeT is one of the stock columns, so it is only restyled here. The columns from
    // ColNueCat on are the weighing's own and have to be added.
    g.column(ColEngordeT)
        ->setCaption(QStringLiteral("Kg Eng. T"))
        .setWidth(50)
        .setResizable(true)
        .setNumberFormat(kEngorde)
        .setEditable(true);
    oculta(ColNueCat, QStringLiteral("NueCat"));
    oculta(ColIdIng, QStringLiteral("Id_Ing"));
    oculta(ColCabTot, QStringLiteral("cab_Tot"));
    numero(ColEngordeR, QStringLiteral("Kg Eng. R"), 50, kEngorde);
    // Has no number format because mostrar() fills it with the text that textoUltimaPesada makes.
    g.addColumn(ColUltimaPesada, QStringLiteral("Ultima Pesada"), 60).setEditable(true);
    numero(ColUltimoPeso, QStringLiteral("Ultimo Peso"), 50, kKilos);
    // Sorting and grouping are off because the handlers find a record's data at the same index in
    // m_filas.
    for (grid::Column* col : g.columns())
        col->setSortable(false).setGroupable(false);
    try {
        // If this throws, m_filas is still empty from the clear above, and the grid shows its
        // columns without rows.
        m_filas = weighing::Cargar_detalle_corral(m_conn, m_idCorral, DT->date());
    } catch (const std::exception& e) {
        reportarNumero(e, QStringLiteral("Cargar_detalle_corral"));
    }
    // Has to come before the records are added: a row taken out of m_filas later would shift the
    // indexes against the grid.
    Quitar_Pesados(m_filas, m_lista);
    for (int i = 0; i < int(m_filas.size()); ++i) {
        // Each load starts with every row unticked.
        g.addRecord().cell(ColPesar).setCheckbox(true).setChecked(false);
        mostrar(i);
    }
    g.populate();
    // The pen's batches as loaded; what is typed or ticked in them, and the list, is the entry.
    vf::ui::markClean(CmbCorral);
    vf::ui::markClean(Report);
}

// Redraws one row from m_filas, leaving that vector as it is. The index has to exist both in the
// grid and in m_filas, which the callers see to.
void FrmPesada::mostrar(int i)
{
    grid::Record& r = *Report->model().record(i);
    const FilaPesada& f = m_filas[size_t(i)];
    cattle::mostrarStock(r, f);
    r.set(ColEngordeT, f.engordeT);
    r.set(ColNueCat, f.nueCat);
    r.set(ColIdIng, f.idIngreso);
    r.set(ColCabTot, f.cabTot);
    r.set(ColEngordeR, f.engordeR);
    r.set(ColUltimaPesada, textoUltimaPesada(f.ultimaPesada));
    r.set(ColUltimoPeso, f.ultimoPeso);
}

// Turns the edited column into a CampoPesada and lets weighing::Report_ValueChanging apply the
// value under the categories, the date and the session's limits. Other cells of the row are
// refreshed afterwards by onValueChanged, which calls mostrar().
void FrmPesada::Report_ValueChanging(grid::ValueChanging& ev)
{
    grid::Record* r = ev.row ? ev.row->record() : nullptr;
    if (!r || r->index() >= int(m_filas.size()) || ev.item == ColPesar)
        return;
    CampoPesada campo = CampoPesada::Otro;
    switch (ev.item) {
    case ColCabezas:
        campo = CampoPesada::Cabezas;
        break;
    case ColKgCab:
        campo = CampoPesada::KgCab;
        break;
    case ColKgTot:
        campo = CampoPesada::KgTot;
        break;
    case ColCategoria:
        campo = CampoPesada::Categoria;
        break;
    case ColEngordeT:
        campo = CampoPesada::EngordeT;
        break;
    case ColEngordeR:
        campo = CampoPesada::EngordeR;
        break;
    case ColUltimaPesada:
        campo = CampoPesada::UltimaPesada;
        break;
    case ColUltimoPeso:
        campo = CampoPesada::UltimoPeso;
        break;
    default:
        break;
    }
    // Works on a copy, so a refused value leaves the row in m_filas as it was, even if some fields
    // had already been changed.
    FilaPesada f = m_filas[size_t(r->index())];
    // The number, when the grid supplies one, goes before the raw value.
    const QVariant valor = ev.number ? QVariant(*ev.number) : ev.newValue;
    const Outcome o = weighing::Report_ValueChanging(f, campo, valor, m_categorias, DT->date(), session().limites);
    if (!o.isOk()) {
        msgBox(o.text(), o.icon(), MsgButtons::Ok, QString());
        ev.cancel = true;
        return;
    }
    ev.cancel = false;
    m_filas[size_t(r->index())] = f;
    // The cell gets the date as textoUltimaPesada writes it, not as it was typed.
    if (campo == CampoPesada::UltimaPesada)
        ev.newValue = textoUltimaPesada(f.ultimaPesada);
}

// Rebuilds the whole list from m_lista, so an order chosen through the headers does not carry over
// from the old lines.
void FrmPesada::mostrarLista()
{
    List->clear();
    for (const FilaPesada& f : m_lista) {
        QStringList textos = cattle::textosPendiente(f, f.corral, QStringLiteral("Pesada"));
        // Same order as the five columns added in the constructor.
        textos << fmt::Format(f.engordeT, kEngorde) << QString::number(f.nueCat) << QString::number(f.idIngreso)
               << QString::number(f.cabTot) << fmt::Format(f.engordeR, kEngorde);
        QTreeWidgetItem* item = List->addItem(textos.takeFirst(), textos);
        // The batch line's id travels with the item, since its position no longer tells which line
        // it is once the list is sorted.
        item->setData(0, kIdDetRole, f.idDet);
        // Fixed positions: 14 and 18 are "Kg Eng T." and "Kg Eng. R", the first and last of the
        // five added columns, as long as columnasPendientes returns 14. A column added there moves
        // them.
        for (int col : { 4, 5, 6, 14, 18 })
            item->setTextAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void FrmPesada::CmdAdd_Click()
{
    // Done before the copies are taken, so the pending lines carry the recalculated totals.
    Recalcular_Totales(m_filas);
    grid::GridModel& g = Report->model();
    int tomadas = 0;
    for (int i = 0; i < g.recordCount() && i < int(m_filas.size()); ++i) {
        const grid::Cell* t = g.record(i)->cellAt(ColPesar);
        if (!t || !t->isChecked())
            continue;
        FilaPesada f = m_filas[size_t(i)];
        // m_lista mixes pens, so each line keeps the name of the one it came from.
        f.corral = CmbCorral->currentText();
        m_lista.push_back(std::move(f));
        ++tomadas;
    }
    // Without a tick there is no reload, which would discard what was typed. After a take the
    // reload does discard the edits in the rows left unticked.
    if (tomadas == 0)
        return;
    mostrarLista();
    Cargar_detalle_corral();
}

void FrmPesada::CmdEliminar_Click()
{
    QTreeWidgetItem* item = List->currentItem();
    // Qt can keep a current item that is not selected, so both are asked for before anything is
    // removed.
    if (!item || !item->isSelected())
        return;
    const qint64 idDet = item->data(0, kIdDetRole).toLongLong();
    std::erase_if(m_lista, [idDet](const FilaPesada& f) { return f.idDet == idDet; });
    mostrarLista();
    // Reloads the chosen pen against the shortened m_lista. A line of another pen is considered
    // again when that pen is next loaded.
    CmbCorral_Click();
}

// Depends on idDet being unique in m_lista: two lines sharing one would each match both, and four
// would be returned.
std::vector<FilaPesada> FrmPesada::lista() const
{
    // The list can be sorted by its headers: the save takes its lines as shown.
    std::vector<FilaPesada> out;
    for (int i = 0; i < List->count(); ++i) {
        const qint64 idDet = List->item(i)->data(0, kIdDetRole).toLongLong();
        for (const FilaPesada& f : m_lista)
            if (f.idDet == idDet)
                out.push_back(f);
    }
    return out;
}

void FrmPesada::cmdcancelar_Click()
{
    // Setting the index from code does not emit activated, so the pen's id, the rows and the grid
    // are cleared by hand below. The date is kept.
    CmbCorral->setCurrentIndex(CmbCorral->count() > 0 ? 0 : -1);
    m_idCorral.clear();
    m_filas.clear();
    cattle::vaciarGrilla(Report->model());
    m_lista.clear();
    List->clear();
    vf::ui::markClean(this);
}

void FrmPesada::cmdgrabar_Click()
{
    const QString titulo = QString::fromUtf8(kTituloPesada);
    if (!askYesNo(QString::fromUtf8(kPreguntaGuardar), titulo))
        return;
    PesadaAGrabar p;
    // Only the first question can stop the save; a "no" here sets the flag to false and the save
    // goes on.
    p.proyectarReal = askYesNo(QString::fromUtf8(kPreguntaProyectar), titulo);
    p.fecha = DT->date();
    p.usuario = session().usuario.nombre;
    p.hoy = today();
    // The recount is inside the save's transaction: the bar while it runs, the message after.
    const Outcome o = grabarPesada(m_conn, lista(), p, [this](int, int total, const QString&) {
        if (total == 0)
            Bar->show();
        // The save holds up the event loop, so the bar is drawn at once with repaint(); a plain
        // update() would wait until the save had ended.
        Bar->repaint();
        return true;
    });
    Bar->hide();
    // A save that did not succeed keeps the list and the grid as they are, so it can be tried
    // again.
    if (!showOutcome(o, ErrorPlace(QStringLiteral("CmdGrabar_Click"), kWindow, ErrorWording::Descripcion)))
        return;
    msgBox(QString::fromUtf8(kMsgGuardado), MsgIcon::Information, MsgButtons::Ok, QString());
    // Clears the saved lines, so a second "Grabar" does not send them again.
    cmdcancelar_Click();
}

} // namespace vf::weighing::ui
