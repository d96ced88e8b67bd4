/*
 * Builds the window that lists recorded cattle movements and lets the user act on them. The
 * controls are read by filtro into one FiltroRegistros, which cmdlistar_Click passes to the query
 * before rebuilding the RP grid, a parent row per movement with its details as child rows. Most
 * filter controls lead back to cmdlistar_Click, as do a successful deletion and a saved change in
 * the intake screen. Choosing a pen first fills the smaller Report grid, whose ticked batches
 * narrow the next query. Kilos typed in RP go through Report_ValueChanging, which corrects them
 * without a new listing.
 */
#include "weighing/ui/FrmConsReg.h"

#include "weighing/EliminarRegistros.h"

#include "core/export/SpreadsheetExport.h"
#include "core/format/TypedNumber.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridModel.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/ScreenRegistry.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/FieldNavigation.h"
#include "core/ui/ListPrintOptions.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/ReportPanel.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/grid/GridView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vf::weighing::ui {

namespace {

const QString kWindow = QStringLiteral("FrmConsReg");
const QString kIngreso = QStringLiteral("FrmIngresoC");
constexpr grid::Color kGrisEncabezado = grid::Color::rgb(224, 224, 224);
constexpr grid::Color kAzul = grid::Color::rgb(0, 0, 255);
// Values of session().modoRemito, shared with the intake screen: the first is set before opening
// it, the second found afterwards means the note was saved.
constexpr int kModificar = 1, kGrabada = 3;

// Boxes start ticked, so the first query leaves out no kind of movement; a box that should start
// clear is unticked after this call.
QCheckBox* check(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QCheckBox(caption, parent);
    b->setObjectName(name);
    b->setChecked(true);
    return b;
}

QComboBox* combo(const QString& name, QWidget* parent)
{
    auto* b = new QComboBox(parent);
    b->setObjectName(name);
    b->setMinimumContentsLength(18);
    return b;
}

// A person combo: the "all" entry (key 0) or the empty text, then one entry per person.
void llenarPersonas(QComboBox* b, const std::vector<EntradaFiltro>& v, const QString& todos, const QString& ninguno)
{
    b->clear();
    // Both branches put key 0 first, so filtro reads 0 whether the list is empty or nobody has
    // been picked.
    if (v.empty()) {
        b->addItem(ninguno, qint64(0));
        return;
    }
    b->addItem(todos, qint64(0));
    for (const EntradaFiltro& e : v)
        b->addItem(e.texto, e.clave);
}

} // namespace

// Widgets are built first, then the combos are filled, and the filter signals are connected last,
// so that setting up starts no query. The movements grid stays empty until the user asks for a
// listing or touches a filter that runs one.
FrmConsReg::FrmConsReg(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kWindow);
    setWindowTitle(QStringLiteral("Consultar Registros"));
    auto* top = new QVBoxLayout(this);

    auto* filtros = new QHBoxLayout;
    ChIng = check(QStringLiteral("ChIng"), QStringLiteral("Ingresos"), this);
    FrIng = new QGroupBox(QStringLiteral("Ingresos"), this);
    FrIng->setObjectName(QStringLiteral("FrIng"));
    {
        auto* l = new QVBoxLayout(FrIng);
        // ChIng was created as a child of the dialog; adding it to this layout moves it into the
        // group box.
        l->addWidget(ChIng);
        ChRemCom = check(QStringLiteral("ChRemCom"), QStringLiteral("Remitos"), FrIng);
        ChLiqCom = check(QStringLiteral("ChLiqCom"), QStringLiteral("Liquidaciones"), FrIng);
        CmbProv = combo(QStringLiteral("CmbProv"), FrIng);
        for (QWidget* w : std::initializer_list<QWidget*> { ChRemCom, ChLiqCom, CmbProv })
            l->addWidget(w);
    }
    filtros->addWidget(FrIng);
    ChEg = check(QStringLiteral("ChEg"), QStringLiteral("Egresos"), this);
    FrEg = new QGroupBox(QStringLiteral("Egresos"), this);
    FrEg->setObjectName(QStringLiteral("FrEg"));
    {
        auto* l = new QVBoxLayout(FrEg);
        l->addWidget(ChEg);
        ChRemVen = check(QStringLiteral("ChRemVen"), QStringLiteral("Remitos"), FrEg);
        ChMort = check(QStringLiteral("ChMort"), QStringLiteral("Mortandad"), FrEg);
        ChLiqVen = check(QStringLiteral("ChLiqVen"), QStringLiteral("Liquidaciones"), FrEg);
        CmbCli = combo(QStringLiteral("CmbCli"), FrEg);
        for (QWidget* w : std::initializer_list<QWidget*> { ChRemVen, ChMort, ChLiqVen, CmbCli })
            l->addWidget(w);
    }
    filtros->addWidget(FrEg);
    {
        auto* otros = new QVBoxLayout;
        ChPes = check(QStringLiteral("ChPes"), QStringLiteral("Pesadas"), this);
        Chtrat = check(QStringLiteral("Chtrat"), QStringLiteral("Tratamientos Sanitarios"), this);
        ChCamb = check(QStringLiteral("ChCamb"), QStringLiteral("Cambio de corral"), this);
        ChCat = check(QStringLiteral("ChCat"), QStringLiteral("Cambio de Categoria"), this);
        for (QWidget* w : std::initializer_list<QWidget*> { ChPes, Chtrat, ChCamb, ChCat })
            otros->addWidget(w);
        filtros->addLayout(otros);
    }
    {
        auto* campos = new QGridLayout;
        CmbCorral = combo(QStringLiteral("CmbCorral"), this);
        txtTropa = vf::ui::lineEdit(QStringLiteral("txtTropa"), this);
        TxtGuia = vf::ui::lineEdit(QStringLiteral("TxtGuia"), this);
        CmbHot = combo(QStringLiteral("CmbHot"), this);
        chFec = check(QStringLiteral("chFec"), QStringLiteral("Entre fechas"), this);
        DtDesde = vf::ui::dateEdit(QStringLiteral("DtDesde"), this);
        DtHasta = vf::ui::dateEdit(QStringLiteral("DtHasta"), this);
        CHEXP = check(QStringLiteral("CHEXP"), QStringLiteral("Expandir Items"), this);
        // Undoes the ticked start that check() gives: details begin collapsed.
        CHEXP->setChecked(false);
        campos->addWidget(new QLabel(QStringLiteral("Corral:"), this), 0, 0);
        campos->addWidget(CmbCorral, 0, 1);
        campos->addWidget(new QLabel(QStringLiteral("N° Tropa:"), this), 1, 0);
        campos->addWidget(txtTropa, 1, 1);
        campos->addWidget(new QLabel(QStringLiteral("N° Guia:"), this), 2, 0);
        campos->addWidget(TxtGuia, 2, 1);
        campos->addWidget(new QLabel(QStringLiteral("Hotelero:"), this), 3, 0);
        campos->addWidget(CmbHot, 3, 1);
        campos->addWidget(chFec, 0, 2);
        campos->addWidget(new QLabel(QStringLiteral("Desde:"), this), 1, 2);
        campos->addWidget(DtDesde, 1, 3);
        campos->addWidget(new QLabel(QStringLiteral("Hasta:"), this), 2, 2);
        campos->addWidget(DtHasta, 2, 3);
        campos->addWidget(CHEXP, 3, 2);
        auto* cmdlistar = vf::ui::dialogButton(QStringLiteral("cmdlistar"), QStringLiteral("Consultar"), this);
        campos->addWidget(cmdlistar, 3, 3);
        connect(cmdlistar, &QPushButton::clicked, this, &FrmConsReg::cmdlistar_Click);
        filtros->addLayout(campos);
    }
    auto* FrRod = new QGroupBox(QStringLiteral("Rodeos Contenidos Actualmente"), this);
    FrRod->setObjectName(QStringLiteral("FrRod"));
    {
        auto* l = new QVBoxLayout(FrRod);
        Report = new grid::GridView(FrRod);
        Report->setObjectName(QStringLiteral("Report"));
        Report->setGroupBoxVisible(false);
        grid::GridModel& m = Report->model();
        // Column 0 holds the batch's tick box, which filtro reads. CmbCorral_Click adds its cells
        // in this same order, so a column moved here must be moved there too.
        m.addColumn(0, QString(), 25, false);
        m.addColumn(1, QStringLiteral("N° Tropa"), 100);
        m.addColumn(2, QStringLiteral("Categoria"), 100);
        m.addColumn(3, QStringLiteral("Raza"), 100);
        m.addColumn(4, QStringLiteral("Cabezas"), 70).setAlignment(Qt::AlignRight);
        l->addWidget(Report);
    }
    filtros->addWidget(FrRod, 1);
    top->addLayout(filtros);

    RP = new grid::GridView(this);
    RP->setObjectName(QStringLiteral("RP"));
    RP->setGroupBoxVisible(false);
    {
        grid::GridModel& m = RP->model();
        // The position in the table is the column's key, which the rest of the class uses as a
        // plain number (1 the kind, 2 the date, 5 the state). Columns without a caption are
        // explained by the heading rows among the child rows.
        const struct {
            const char* caption;
            int width;
        } cols[kColumnas] = { { "ID", 30 }, { "Tipo", 100 }, { "Fecha", 80 }, { "Numero", 80 }, { "Importe", 80 },
            { "Estado", 80 }, { "", 80 }, { "", 80 }, { "", 80 }, { "", 80 }, { "", 0 } };
        for (int i = 0; i < kColumnas; ++i)
            m.addColumn(i, QString::fromUtf8(cols[i].caption), cols[i].width, i != 0);
        m.column(4)->setAlignment(Qt::AlignCenter);
        // Opened for the column as a whole; cmdlistar_Click then closes the cells that must not be
        // edited. The number kind is the one Report_ValueChanging reads the text with.
        m.column(kColKgCab)->setEditable(true).setNumberEntry(fmt::NumberKind::Amount);
        m.column(kColKgTot)->setEditable(true).setNumberEntry(fmt::NumberKind::Amount);
        m.setTreeColumn(1);
        // CmdEliminar_Click and CmdMod_Click both work through all the selected rows.
        m.setMultipleSelection(true);
        m.setAllowEdit(true);
        m.onValueChanging = [this](grid::ValueChanging& ev) { Report_ValueChanging(ev); };
    }
    top->addWidget(RP, 1);

    const vf::ui::ReportButtons botones = vf::ui::reportButtons(this, &FrmConsReg::CmdExportar_Click,
        &FrmConsReg::CmdImprimir_Click, vf::ui::ExitBy::Reject, vf::ui::ExportAt::Left);
    auto* CmdEliminar = vf::ui::dialogButton(QStringLiteral("CmdEliminar"), QStringLiteral("Eliminar Seleccion"), this);
    CmdMod = vf::ui::dialogButton(QStringLiteral("CmdMod"), QStringLiteral("Modificar"), this);
    auto* cmdcancelar = vf::ui::dialogButton(QStringLiteral("cmdcancelar"), QStringLiteral("Cancelar"), this);
    // "Eliminar Seleccion" and "Modificar" before "EXPORTAR", "Cancelar" before "Salir".
    botones.row->insertWidget(0, CmdEliminar);
    botones.row->insertWidget(1, CmdMod);
    // The position of "Salir" is looked up after the two insertions above, which have shifted it.
    botones.row->insertWidget(botones.row->indexOf(botones.salir), cmdcancelar);
    top->addLayout(botones.row);

    // One calendar month back, held to the month's last day when needed: from 31 March it gives
    // the end of February.
    DtDesde->setDate(today().addMonths(-1));
    DtHasta->setDate(today());
    Cargar_Combos();
    // The same screen and key that CmdMod_Click opens, so the button is off for a user who could
    // not get in.
    CmdMod->setEnabled(screens().canOpen(kIngreso, QStringLiteral("rc")));

    // Every filter control but ChCat, the owner and the client re-runs the query.
    for (QCheckBox* b : { ChRemCom, ChLiqCom, ChRemVen, ChLiqVen, ChMort, ChPes, ChCamb, Chtrat })
        connect(b, &QCheckBox::clicked, this, &FrmConsReg::cmdlistar_Click);
    // Disabling the boxes keeps their ticks, and filtro goes on reading them next to `ingresos`.
    // The earlier choice is there again when the group is turned back on.
    connect(ChIng, &QCheckBox::clicked, this, [this](bool on) {
        for (QWidget* w : std::initializer_list<QWidget*> { ChRemCom, ChLiqCom, CmbProv })
            w->setEnabled(on);
        cmdlistar_Click();
    });
    // Works for the outgoing side as ChIng does for the intakes.
    connect(ChEg, &QCheckBox::clicked, this, [this](bool on) {
        for (QWidget* w : std::initializer_list<QWidget*> { ChRemVen, ChMort, ChLiqVen, CmbCli })
            w->setEnabled(on);
        cmdlistar_Click();
    });
    // The query can run before the dates are enabled or disabled, because filtro reads them in
    // either state and passes the tick along as `entreFechas`.
    connect(chFec, &QCheckBox::clicked, this, [this](bool on) {
        cmdlistar_Click();
        DtDesde->setEnabled(on);
        DtHasta->setEnabled(on);
    });
    // Acts on the rows already loaded, without a query; cmdlistar_Click applies the tick again to
    // each new listing.
    connect(CHEXP, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            RP->model().expandAll();
        else
            RP->model().collapseAll();
    });
    // `activated` fires only when the user picks an entry, not when code fills or changes the
    // combo.
    connect(CmbProv, &QComboBox::activated, this, &FrmConsReg::cmdlistar_Click);
    connect(CmbCorral, &QComboBox::activated, this, &FrmConsReg::CmbCorral_Click);
    vf::ui::onEnter(txtTropa, [this] { cmdlistar_Click(); });
    vf::ui::onEnter(TxtGuia, [this] { cmdlistar_Click(); });
    // Ticking or clearing a batch changes what filtro collects, so the movements are listed again
    // at once.
    Report->model().onItemChecked = [this](const grid::ItemChecked&) { cmdlistar_Click(); };
    connect(CmdEliminar, &QPushButton::clicked, this, &FrmConsReg::CmdEliminar_Click);
    connect(CmdMod, &QPushButton::clicked, this, &FrmConsReg::CmdMod_Click);
    // Clears only the movements: the filters, the chosen pen and its batches stay, and the window
    // remains open.
    connect(cmdcancelar, &QPushButton::clicked, this, [this] {
        RP->model().removeAllRecords();
        RP->model().populate();
    });

    // Has to come after the last widget is in its layout, since the order is taken from there.
    vf::ui::tabOrderFromLayout(this);
    resize(1200, 760);
}

// One try covers the four lists, so the first failure leaves the remaining combos empty and the
// window still opens. An empty combo has no data, which filtro reads as 0 or an empty text, the
// same as its "all" entry.
void FrmConsReg::Cargar_Combos()
{
    try {
        llenarPersonas(CmbCli, personasDe(m_conn, RolPersona::Cliente), QStringLiteral("Clientes Cargados"),
            QStringLiteral("No Existen Clientes"));
        llenarPersonas(CmbProv, personasDe(m_conn, RolPersona::Proveedor), QStringLiteral("Todos los Proveedores"),
            QStringLiteral("No Existen Proveedores"));
        // No owner chosen until the user picks one; the empty entry takes the choice back.
        llenarPersonas(CmbHot, personasDe(m_conn, RolPersona::Hotelero), QString(), QString());
        CmbCorral->clear();
        const auto corrales = corralesFiltro(m_conn);
        // Pens are keyed by text, unlike the persons. The empty id stands for all pens, and it is
        // what CmbCorral_Click and filtro test for.
        CmbCorral->addItem(
            corrales.empty() ? QStringLiteral("No Existen Corrales") : QStringLiteral("Todos los Corrales"), QString());
        for (const EntradaFiltro& e : corrales)
            CmbCorral->addItem(e.texto, e.id);
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), ErrorPlace(QStringLiteral("Form_Load"), kWindow, ErrorWording::Numero));
    }
}

// Copies the controls as they stand, without checking them against each other: dates, for
// instance, are passed even when `entreFechas` is false.
FiltroRegistros FrmConsReg::filtro() const
{
    FiltroRegistros f;
    f.ingresos = ChIng->isChecked();
    f.remitosCompra = ChRemCom->isChecked();
    f.liquidacionesCompra = ChLiqCom->isChecked();
    f.egresos = ChEg->isChecked();
    f.remitosVenta = ChRemVen->isChecked();
    f.muertes = ChMort->isChecked();
    f.liquidacionesVenta = ChLiqVen->isChecked();
    f.pesadas = ChPes->isChecked();
    f.tratamientos = Chtrat->isChecked();
    f.cambiosCorral = ChCamb->isChecked();
    f.cambiosCategoria = ChCat->isChecked();
    f.idCorral = m_idCorral;
    // Ticks count only while a pen is chosen. The batches are passed by tropa number, the text of
    // column 1.
    if (!f.idCorral.isEmpty())
        for (const auto& r : Report->model().records())
            if (r->cell(0).isChecked())
                f.tropasMarcadas << r->text(1);
    f.tropa = txtTropa->text().trimmed();
    f.guia = TxtGuia->text().trimmed();
    // The text decides, not the key: the first entry is blank, and with it `hotelero` keeps its
    // default instead of being set to 0. For supplier and client, 0 itself is passed as the choice
    // of all.
    if (const qint64 hot = CmbHot->currentData().toLongLong(); !CmbHot->currentText().isEmpty())
        f.hotelero = hot;
    f.proveedor = CmbProv->currentData().toLongLong();
    f.cliente = CmbCli->currentData().toLongLong();
    f.entreFechas = chFec->isChecked();
    f.desde = DtDesde->date();
    f.hasta = DtHasta->date();
    return f;
}

// Empties the grid before querying, so a failed query shows no rows rather than the previous
// result under new filters. The rows are built from a complete result, once the query can no
// longer fail.
void FrmConsReg::cmdlistar_Click()
{
    grid::GridModel& m = RP->model();
    m.removeAllRecords();
    std::vector<Movimiento> movs;
    try {
        movs = consultarRegistros(m_conn, filtro());
    } catch (const std::exception& e) {
        m.populate();
        showOutcome(Outcome::failed(e),
            ErrorPlace(QStringLiteral("cmdlistar_Click"), kWindow, ErrorWording::Numero,
                QStringLiteral(" error ") + windowTitle() + QLatin1Char(' ')));
        return;
    }
    for (const Movimiento& mov : movs) {
        grid::Record& r = m.addRecord();
        for (int i = 0; i < kColumnas; ++i)
            r.add(mov.col[i]);
        // The cell keeps the raw value beside the text shown. The text alone would put 02/03
        // before 15/01 in the sort by this column below.
        r.cell(2).setValue(mov.col[2], mov.fecha().toString(QStringLiteral("dd/MM/yyyy")));
        for (const FilaDetalle& h : mov.hijos) {
            grid::Record& ch = r.addChild();
            for (int i = 0; i < kColumnas; ++i)
                ch.add(h.col[i]);
            for (int i : { 5, 6, 7 })
                ch.cell(i).setAlignment(Qt::AlignRight);
            // Heading rows are ordinary child rows that carry captions for the details under them;
            // the colours set them apart. Only the first ten columns are painted.
            if (h.encabezado)
                for (int i = 0; i < 10; ++i)
                    ch.cell(i).setBackground(kGrisEncabezado).setTextColor(kAzul);
            // Only the kilos of a note line are edited in the grid.
            const bool linea = !h.col[kColEtiqueta].isEmpty();
            ch.cell(kColKgCab).setEditable(linea);
            ch.cell(kColKgTot).setEditable(linea);
        }
        // A movement's own row is closed to editing, because the column setting from the
        // constructor would otherwise leave its two cells open.
        r.cell(kColKgCab).setEditable(false);
        r.cell(kColKgTot).setEditable(false);
    }
    // Drops an order the user may have chosen by clicking, so each listing starts sorted by date.
    // Expanding comes last, once the rows have been populated.
    m.clearSortOrder();
    m.sortBy(2);
    m.populate();
    if (CHEXP->isChecked())
        m.expandAll();
}

// Stores the pen's id first, because filtro reads m_idCorral and not the combo. With "all pens"
// the batch grid is just emptied. If the batches cannot be read, the error is shown and the
// movements are still listed for the chosen pen.
void FrmConsReg::CmbCorral_Click()
{
    m_idCorral = CmbCorral->currentData().toString();
    grid::GridModel& m = Report->model();
    m.removeAllRecords();
    if (!m_idCorral.isEmpty()) {
        try {
            for (const LoteCorral& l : lotesDelCorral(m_conn, m_idCorral)) {
                grid::Record& r = m.addRecord();
                // Each batch starts ticked, so the first listing after choosing a pen names all
                // its batches.
                r.add().setCheckbox(true).setChecked(true);
                r.add(l.tropa);
                r.add(l.categoria);
                r.add(l.raza);
                r.add(l.cabezas);
            }
        } catch (const std::exception& e) {
            showOutcome(Outcome::failed(e),
                ErrorPlace(QStringLiteral("Cargar_detalle_corral"), kWindow, ErrorWording::Numero,
                    QStringLiteral(" Error en Procedimiento Cargar_detalle_corral ")));
        }
    }
    m.populate();
    // Must follow the filling of the batch grid, whose ticks filtro collects.
    cmdlistar_Click();
}

// Asks once for the whole selection and sends it to eliminarRegistros in a single call. When that
// is refused or fails, the listing is left alone, selection included; only a success lists again.
void FrmConsReg::CmdEliminar_Click()
{
    if (!askYesNo(QString::fromUtf8(kPreguntaEliminar), QString::fromUtf8(kTituloEliminar)))
        return;
    std::vector<RegistroSeleccionado> filas;
    for (grid::Row* row : RP->model().selectedRows()) {
        // A selected row may have no record behind it; such rows are skipped.
        grid::Record* r = row->record();
        if (!r)
            continue;
        // A child row carries no kind: the deletion refuses it.
        filas.push_back({ r->parent() ? 0 : r->value(0).toLongLong(), r->parent() ? QString() : r->text(1) });
    }
    const Outcome o = eliminarRegistros(m_conn, filas, today());
    if (!o.isOk()) {
        showOutcome(o, ErrorPlace(QStringLiteral("CmdEliminar_Click"), kWindow, ErrorWording::Descripcion));
        return;
    }
    cmdlistar_Click();
}

// Works in two passes. The first checks the whole selection and stops at the first refusal, before
// a screen has opened. The second opens the notes one after another from the copied ids: a saved
// note makes cmdlistar_Click remove all the records, so the selected rows could not be walked any
// further.
void FrmConsReg::CmdMod_Click()
{
    std::vector<std::pair<qint64, QString>> notas;
    for (grid::Row* row : RP->model().selectedRows()) {
        grid::Record* r = row->record();
        if (!r)
            continue;
        // A child row is checked with an empty kind and state, leaving the refusal and its wording
        // to comprobarModificar. For a movement these are columns 1 and 5.
        const Outcome ok
            = r->parent() ? comprobarModificar(QString(), QString()) : comprobarModificar(r->text(1), r->text(5));
        if (!ok.isOk()) {
            showOutcome(ok, ErrorPlace(QStringLiteral("CmdMod_Click"), kWindow));
            return;
        }
        notas.emplace_back(r->value(0).toLongLong(), r->text(1));
    }
    for (const auto& [id, tipo] : notas) {
        // Set anew for each note, as it is put back to 0 after the one before.
        session().modoRemito = kModificar;
        ScreenRequest q;
        q.owner = this;
        q.key = QStringLiteral("rc");
        q.connection = &m_conn;
        q.recordId = id;
        screens().open(kIngreso, q);
        // Read straight after `open` returns, so the intake screen must have finished by then. The
        // reset that follows keeps this answer from being taken for that of a later opening.
        const bool grabada = session().modoRemito == kGrabada;
        session().modoRemito = 0;
        if (grabada)
            cmdlistar_Click();
    }
}

// Runs while an edit in the movements grid is being accepted, and may still cancel it. Edits in
// other columns pass through untouched.
void FrmConsReg::Report_ValueChanging(grid::ValueChanging& ev)
{
    if (!ev.row || !ev.row->record() || (ev.item != kColKgCab && ev.item != kColKgTot))
        return;
    grid::Record* r = ev.row->record();
    QString texto = ev.newValue.toString();
    const std::optional<double> valor = fmt::readTypedNumber(texto, fmt::NumberKind::Amount);
    // Text that does not read as an amount is dropped without a message, and the cell keeps its
    // old value.
    if (!valor) {
        ev.cancel = true;
        return;
    }
    // The line is identified by its kColEtiqueta text, which is filled only on the rows
    // cmdlistar_Click opened for editing. ev.item tells which of the two figures was typed. Column
    // 5 is read as a whole number and gives 0 if it is not one.
    const Result<KilosCorregidos> k
        = corregirKilos(m_conn, r->text(kColEtiqueta), ev.item, *valor, r->text(5).toLongLong());
    if (!k) {
        ev.cancel = true;
        showOutcome(k.outcome(), ErrorPlace(QStringLiteral("Report_ValueChanged"), kWindow));
        return;
    }
    // The typed text is replaced by the one corregirKilos returns, and both cells are written
    // because the two figures change together. Without this the other cell would show its old
    // kilos until the next listing.
    ev.newValue = ev.item == kColKgCab ? k->textoKgCab : k->textoKgTot;
    r->cell(kColKgCab).setText(k->textoKgCab);
    r->cell(kColKgTot).setText(k->textoKgTot);
}

void FrmConsReg::CmdImprimir_Click()
{
    grid::PrintOptions o = vf::ui::listPrintOptions(QStringLiteral("Listado de Movimientos de Hacienda"));
    RP->printPreview(o);
}

// Exports the rows already in the grid without querying again, so a filter changed since the last
// listing has no effect on the file. CmdImprimir_Click prints from the same rows.
void FrmConsReg::CmdExportar_Click()
{
    spreadsheet::exportGridWithDialog(grid::toExportTable(RP->model()), QStringLiteral("Registros.xlsx"));
}

} // namespace vf::weighing::ui
