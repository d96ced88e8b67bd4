/*
 * Moves heads from a pen's stock into a list of pending exits. Choosing a pen fills m_filas and
 * the grid, a take copies rows of m_filas into pending lines, and a removal drops a line. Each of
 * these ends with Cargar_detalle_corral and then Descontar_Lista, in that order, because the first
 * shows the stock without regard to the pending lines and the second subtracts them. m_filas and
 * the grid's records match by index, so a row added to or removed from one must be added to or
 * removed from the other.
 */
#include "cattle/ui/BloqueStockCorral.h"

#include "cattle/IngresoCompra.h"

#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"
#include "core/services/ErrorText.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/ui/DialogButton.h"
#include "core/ui/ListView.h"
#include "core/ui/PenStockLayout.h"
#include "core/ui/UnsavedChangesGuard.h"
#include "core/ui/grid/GridView.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vf::cattle::ui {

namespace {

const QString kKilos = QStringLiteral("#,##0.00");

QString kilos(double v)
{
    return fmt::Format(v, kKilos);
}

} // namespace

BloqueStockCorral::BloqueStockCorral(db::Connection& c, Config config, QWidget* parent)
    : QWidget(parent)
    , m_conn(c)
    , m_cfg(std::move(config))
{
    // tomar and celda10 are called without a test, and calling an empty std::function throws, so
    // both get a default before build(). The other hooks are tested at each call and may stay
    // empty.
    if (!m_cfg.tomar)
        m_cfg.tomar = [](const grid::Record& r) {
            const grid::Cell* t = r.cellAt(Col10);
            return t && t->isChecked();
        };
    if (!m_cfg.celda10)
        m_cfg.celda10 = [](grid::Record& r) { r.cell(Col10).setCheckbox(true).setChecked(false); };
    build();
}

BloqueStockCorral::~BloqueStockCorral() = default;

void BloqueStockCorral::build()
{
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);

    const vf::ui::PenStockLayout bloque = vf::ui::penStockLayout(this, top, m_cfg.textoTomar, m_cfg.textoTomar);
    bloque.penRow->addStretch(1);
    CmbCorral = bloque.penBox;
    Report = bloque.grid;
    CmdAdd = bloque.take;
    List = bloque.list;
    // ListLines works on the list widget, so it can only be made once the layout has created List;
    // every later use of m_pendientes relies on this.
    m_pendientes.emplace(List);
    using K = vf::ui::ListView::Kind;
    for (const ColumnaPendiente& c : columnasPendientes(m_cfg.encabezadoCorral))
        List->addColumn(c.titulo, c.ancho, c.numero ? Qt::AlignRight : Qt::AlignLeft, c.numero ? K::Numero : K::Texto);
    // Takes position 14 (LEngorde) so that a screen's own columns begin at LPrimeraExtra, 15.
    List->addColumn(QStringLiteral("engorde"), 0);
    for (const ColumnaExtra& x : m_cfg.extrasLista)
        List->addColumn(x.caption, x.width, x.align, x.numberFormat.isEmpty() ? K::Texto : K::Numero);
    for (int col : m_cfg.ocultasLista)
        List->setColumnHidden(col, true);

    auto* quitar = new QHBoxLayout;
    quitar->addStretch(1);
    CmdEliminar = vf::ui::dialogButton(QStringLiteral("CmdEliminar"), m_cfg.textoQuitar, this);
    quitar->addWidget(CmdEliminar);
    top->addLayout(quitar);

    grid::GridModel& g = Report->model();
    g.onValueChanging = [this](grid::ValueChanging& ev) { Report_ValueChanging(ev); };
    // An edit hands back only the edited cell's value. The row is shown again from m_filas so that
    // whatever else editarFila changed in the batch appears too.
    g.onValueChanged = [this](const grid::ValueChanged& ev) {
        grid::Record* r = ev.row ? ev.row->record() : nullptr;
        if (r && r->index() < int(m_filas.size()) && ev.item >= ColCabezas && ev.item <= ColKgTot)
            mostrarStock(*r, m_filas[size_t(r->index())]);
    };
    // Only the list's entries can be chosen.
    connect(CmbCorral, &QComboBox::activated, this, [this] { CmbCorral_Click(); });
    connect(CmdAdd, &QPushButton::clicked, this, &BloqueStockCorral::CmdAdd_Click);
    connect(CmdEliminar, &QPushButton::clicked, this, &BloqueStockCorral::CmdEliminar_Click);
}

void BloqueStockCorral::reportar(const std::exception& e, const QString& procedimiento)
{
    const errors::ErrorInfo info = errors::infoOf(e);
    errors::reportNumero(info, errors::titleErrorEnProcedimiento(procedimiento));
}

// Filling the box does not load the grid, since activated fires only on a user's choice.
void BloqueStockCorral::Cargar_Corrales()
{
    CmbCorral->clear();
    try {
        for (const CorralEntrada& r : Lista_Corrales(m_conn))
            CmbCorral->addItem(r.descripcion, r.id);
        CmbCorral->setCurrentIndex(0);
    } catch (const std::exception& e) {
        errors::reportNumero(e, errors::titleWindowError(window()->windowTitle()));
    }
}

void BloqueStockCorral::CmbCorral_Click()
{
    // The entry carries its pen; the description is only looked up for an entry without one.
    QString id = CmbCorral->currentIndex() >= 0 ? CmbCorral->currentData().toString() : QString();
    // The first entry is never looked up: without an id it means no pen. A name not found or a
    // failed search also leaves the id empty, and the load below still runs, so the previous pen's
    // rows do not stay on screen.
    if (id.isEmpty() && CmbCorral->currentIndex() > 0) {
        try {
            id = Buscar_Corral(m_conn, CmbCorral->currentText()).value_or(QString());
        } catch (const std::exception& e) {
            reportar(e, QStringLiteral("CmbCorral_Click"));
        }
    }
    m_idCorral = id;
    Cargar_detalle_corral();
    Descontar_Lista();
}

bool BloqueStockCorral::columnas()
{
    grid::GridModel& g = Report->model();
    g.removeAllRecords();
    g.removeAllColumns();
    columnasStock(g, m_cfg.anchos, m_cfg.ancho10);
    if (m_cfg.columna10)
        m_cfg.columna10(*g.column(Col10));
    // A width in anchos wins over the column's own: an extra declared 70 wide with an entry of 90
    // for its item is made 90 wide.
    const auto ancho = [this](int item, int w) {
        const auto it = m_cfg.anchos.find(item);
        return it == m_cfg.anchos.end() ? w : it->second;
    };
    for (const ColumnaExtra& x : m_cfg.extras) {
        grid::Column& col = g.addColumn(x.item, x.caption, ancho(x.item, x.width), x.resizable);
        col.setAlignment(x.align | Qt::AlignVCenter).setEditable(x.editable);
        if (!x.numberFormat.isEmpty())
            col.setNumberFormat(x.numberFormat);
    }
    // Runs after the extras are added so that it covers them too; without sorting or grouping the
    // rows keep the order of m_filas.
    for (grid::Column* col : g.columns())
        col->setSortable(false).setGroupable(false);
    if (!m_cfg.prepararColumnas || m_cfg.prepararColumnas(g))
        return true;
    columnasSinCategorias(g);
    return false;
}

// The screen's hooks run after mostrarStock, so what they put in a cell is not overwritten while
// the record is built.
void BloqueStockCorral::AddReportRecord(const FilaStock& f)
{
    grid::Record& r = Report->model().addRecord();
    mostrarStock(r, f);
    m_cfg.celda10(r);
    if (m_cfg.llenarExtras)
        m_cfg.llenarExtras(r, f);
}

// m_filas is emptied first, so a failed query or a false from columnas() leaves no batch of the
// previous pen to be taken. Typed heads and ticks are lost with the old records.
void BloqueStockCorral::Cargar_detalle_corral()
{
    m_filas.clear();
    if (!columnas()) {
        Report->model().populate();
        return;
    }
    try {
        m_filas = cattle::Cargar_detalle_corral(m_conn, m_idCorral);
    } catch (const std::exception& e) {
        reportar(e, QStringLiteral("Cargar_detalle_corral"));
    }
    for (const FilaStock& f : m_filas)
        AddReportRecord(f);
    Report->model().populate();
}

// Lines are matched to batches by idDet, and several lines may draw on one batch: with 30 heads
// and pending lines of 10 and 5, the row drops to 20 and then to 15. A line with no matching row
// is skipped.
void BloqueStockCorral::Descontar_Lista()
{
    const std::vector<EgresoPendiente> lista = pendientes();
    grid::GridModel& g = Report->model();
    for (const EgresoPendiente& p : lista) {
        for (int i = 0; i < int(m_filas.size()); ++i) {
            if (m_filas[size_t(i)].idDet != p.fila.idDet)
                continue;
            // The batch is passed alone, so an empty result means that this very row goes, and i
            // still points to its grid record.
            std::vector<FilaStock> una { m_filas[size_t(i)] };
            cattle::Descontar_Lista(una, { p });
            if (una.empty()) {
                m_filas.erase(m_filas.begin() + i);
                g.removeRecordAt(i);
            } else {
                m_filas[size_t(i)] = una.front();
                mostrarStock(*g.record(i), una.front());
            }
            break;
        }
    }
    g.populate();
    // The pen's stock as loaded; heads typed into it, and the pending lines, are the entry.
    vf::ui::markClean(CmbCorral);
    vf::ui::markClean(Report);
}

void BloqueStockCorral::Report_ValueChanging(grid::ValueChanging& ev)
{
    grid::Record* r = ev.row ? ev.row->record() : nullptr;
    if (!r)
        return;
    const int i = r->index();
    if (i < 0 || i >= int(m_filas.size()))
        return;
    // The screen's hook gets the batch itself, not a copy, so what it changes there is what a take
    // will read.
    if (ev.item < ColCabezas || ev.item > ColKgTot) {
        if (m_cfg.editarExtra)
            m_cfg.editarExtra(ev, m_filas[size_t(i)]);
        return;
    }
    const CampoStock campo = ev.item == ColCabezas ? CampoStock::Cabezas
        : ev.item == ColKgCab                      ? CampoStock::KgCab
                                                   : CampoStock::KgTot;
    // The edit is tried on a copy; a refused value cancels the change and leaves m_filas as it
    // was.
    FilaStock f = m_filas[size_t(i)];
    const Outcome o = editarFila(f, campo, ev.number, session().limites);
    if (!o.isOk()) {
        msgBox(o.text(), MsgIcon::Exclamation, MsgButtons::Ok, QString());
        ev.cancel = true;
        return;
    }
    m_filas[size_t(i)] = f;
    ev.cancel = false;
    // The cell takes the batch's value instead of the typed one, so grid and m_filas agree even
    // where editarFila adjusts the number.
    ev.newValue = campo == CampoStock::Cabezas ? double(f.cabezas) : campo == CampoStock::KgCab ? f.kgCab : f.kgTot;
}

void BloqueStockCorral::CmdAdd_Click()
{
    // Must come before the loop, because each pending line copies its batch together with the
    // total.
    cattle::Recalcular_Kg_Tot(m_filas);
    grid::GridModel& g = Report->model();
    int tomadas = 0;
    for (int i = 0; i < g.recordCount() && i < int(m_filas.size()); ++i) {
        grid::Record& r = *g.record(i);
        mostrarStock(r, m_filas[size_t(i)]);
        if (!m_cfg.tomar(r))
            continue;
        EgresoPendiente p;
        p.fila = m_filas[size_t(i)];
        p.corral = CmbCorral->currentText();
        // The screen completes the line before it is added, so the list and textosExtra both get
        // its final content.
        if (m_cfg.completar)
            m_cfg.completar(r, p);
        QTreeWidgetItem* item = m_pendientes->add(p);
        const FilaStock& f = p.fila;
        // Texts go in by position: textosPendiente has to fill columns 0 to 13 for engorde to land
        // in 14 and the screen's texts from 15 on.
        QStringList textos = textosPendiente(f, p.corral, m_cfg.motivo);
        textos << kilos(f.engorde);
        if (m_cfg.textosExtra)
            textos += m_cfg.textosExtra(p);
        for (int col = 0; col < textos.size(); ++col)
            item->setText(col, textos[col]);
        for (int col : { int(LCabezas), int(LKgCab), int(LKgTot) })
            item->setTextAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
        for (int x = 0; x < int(m_cfg.extrasLista.size()); ++x)
            item->setTextAlignment(LPrimeraExtra + x, m_cfg.extrasLista[size_t(x)].align | Qt::AlignVCenter);
        ++tomadas;
    }
    g.redraw();
    // With no row taken there is no reload, so the values typed in the grid stay, and no signal is
    // sent.
    if (tomadas == 0)
        return;
    if (m_cfg.despuesDeTomar)
        m_cfg.despuesDeTomar(m_pendientes->last());
    Cargar_detalle_corral();
    Descontar_Lista();
    emit pendientesCambiados();
}

void BloqueStockCorral::CmdEliminar_Click()
{
    QTreeWidgetItem* item = m_pendientes->chosen();
    if (!item)
        return;
    // The heads come back through the reload: the stock is read again and this line no longer
    // subtracts from it.
    m_pendientes->remove(item);
    Cargar_detalle_corral();
    Descontar_Lista();
    emit pendientesCambiados();
}

void BloqueStockCorral::limpiar()
{
    // Setting the index in code does not fire activated, so no pen is loaded; an empty box gets
    // -1.
    CmbCorral->setCurrentIndex(CmbCorral->count() > 0 ? 0 : -1);
    m_idCorral.clear();
    m_filas.clear();
    vaciarGrilla(Report->model());
    m_pendientes->clear();
    emit pendientesCambiados();
}

std::vector<EgresoPendiente> BloqueStockCorral::pendientes() const
{
    return m_pendientes->inListOrder();
}

} // namespace vf::cattle::ui
