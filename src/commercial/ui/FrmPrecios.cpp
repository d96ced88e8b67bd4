/*
 * Lists the dated prices of a period in an editable grid and saves them, for categories or for
 * boarding. conCategoria() chooses the queries, the titles and whether the category controls
 * exist, while m_grilla applies the price rules to the model of Report. Cargar_DATOS reads the
 * rows for the current filters and makes them the unchanged state. Edits then stay in the grid
 * until cmdgrabar_Click collects and stores them, but deleting a stored price goes to the database
 * straight away.
 */
#include "commercial/ui/FrmPrecios.h"

#include "commercial/PreciosFechados.h"

#include "core/grid/GridModel.h"
#include "core/services/ErrorText.h"
#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/ScreenRegistry.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/LineGrid.h"
#include "core/ui/ListPrintOptions.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/UnsavedChangesGuard.h"
#include "core/ui/grid/GridPrinter.h"
#include "core/ui/grid/GridView.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vf::commercial::ui {

using vf::ui::dialogButton;

namespace {

const QString kCategorias = QStringLiteral("FrmCategorias");
const QString kFormatoFecha = QStringLiteral("dd/MM/yyyy");

} // namespace

// m_ventana and m_caption call conCategoria(), which reads m_tabla; m_tabla must stay declared
// before them in the class, because members are initialised in that order.
FrmPrecios::FrmPrecios(db::Connection& c, GrillaPrecios::Tabla t, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
    , m_tabla(t)
    , m_ventana(conCategoria() ? QStringLiteral("FrmPrexCat") : QStringLiteral("FrmPrexEst"))
    , m_caption(conCategoria() ? kCaptionPrexCat : kCaptionPrexEst)
{
    setObjectName(m_ventana);
    setWindowTitle(m_caption);
    buildUi();
    // Needs the model of Report, so it comes after buildUi, and before Cargar_DATOS, which loads
    // through m_grilla.
    m_grilla = std::make_unique<GrillaPrecios>(Report->model(), t);
    m_grilla->onFechaInvalida = [this](const QString& texto) {
        warn(QStringLiteral("La fecha ingresada no es válida: ") + texto,
            QStringLiteral("Error en Report_ValueChanged"));
    };
    // The first load covers one month back: opened on the 15th, it asks from the 15th of the month
    // before up to today.
    DTdesde->setDate(today().addMonths(-1));
    DThasta->setDate(today());
    if (conCategoria())
        Llenar_Categorias();
    Cargar_DATOS();
    resize(conCategoria() ? 620 : 520, 520);
    vf::ui::tabOrderFromLayout(this);
    (new vf::ui::UnsavedChangesGuard(this))->ignore({ DTdesde->parentWidget() });
    vf::ui::placeWindow(this);
}

FrmPrecios::~FrmPrecios() = default;

void FrmPrecios::buildUi()
{
    auto* top = new QVBoxLayout(this);
    auto* filtros = new QGroupBox(conCategoria() ? QStringLiteral("Filtros") : QStringLiteral("Periodo"), this);
    auto* fl = new QHBoxLayout(filtros);
    // CmbCat and CmdCat stay null in the boarding list, so code that touches them has to be
    // reached through conCategoria() or through their own signals.
    if (conCategoria()) {
        CmbCat = new QComboBox(filtros);
        CmbCat->setObjectName(QStringLiteral("CmbCat"));
        CmbCat->setMinimumWidth(160);
        CmdCat = dialogButton(QStringLiteral("CmdCat"), QStringLiteral("..."), filtros);
        CmdCat->setToolTip(QStringLiteral("Categorias"));
        fl->addWidget(new QLabel(QStringLiteral("Categoria:"), filtros));
        fl->addWidget(CmbCat);
        fl->addWidget(CmdCat);
        // activated is sent for the user's choice and not for setCurrentIndex, so refilling the
        // combo does not reload the grid.
        connect(CmbCat, qOverload<int>(&QComboBox::activated), this, &FrmPrecios::CmbCat_Click);
        connect(CmdCat, &QPushButton::clicked, this, &FrmPrecios::CmdCat_Click);
        CmdCat->setEnabled(screens().canOpen(kCategorias, QStringLiteral("categorias")));
    }
    DTdesde = vf::ui::dateEdit(QStringLiteral("DTdesde"), filtros);
    DThasta = vf::ui::dateEdit(QStringLiteral("DThasta"), filtros);
    fl->addWidget(new QLabel(QStringLiteral("Fecha desde:"), filtros));
    fl->addWidget(DTdesde);
    fl->addWidget(new QLabel(QStringLiteral("Fecha hasta:"), filtros));
    fl->addWidget(DThasta);
    cmdlistar = dialogButton(QStringLiteral("cmdlistar"), QStringLiteral("Consultar"), filtros);
    fl->addWidget(cmdlistar);
    fl->addStretch(1);
    top->addWidget(filtros);

    Report = vf::ui::lineGrid(QStringLiteral("Report"), this);
    top->addWidget(Report, 1);

    auto* pie = new QHBoxLayout;
    CmdImprimir = dialogButton(QStringLiteral("CmdImprimir"), QStringLiteral("Imprimir"), this);
    pie->addWidget(CmdImprimir);
    pie->addStretch(1);
    pie->addLayout(vf::ui::grabarCancelar(this, cmdgrabar, cmdcancelar));
    top->addLayout(pie);

    connect(cmdlistar, &QPushButton::clicked, this, &FrmPrecios::Cargar_DATOS);
    connect(CmdImprimir, &QPushButton::clicked, this, &FrmPrecios::CmdImprimir_Click);
    connect(cmdgrabar, &QPushButton::clicked, this, &FrmPrecios::cmdgrabar_Click);
    connect(cmdcancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(Report, &grid::GridView::buttonClicked, this,
        [this](grid::Row* row, int item, int) { Report_ButtonClick(row, item); });
}

// Each entry carries the category id as its data, which CmbCat_Click reads back as the filter. If
// the query fails the combo stays empty and the screen goes on without a filter.
void FrmPrecios::Llenar_Categorias()
{
    CmbCat->clear();
    try {
        for (const CategoriaPrecio& c : Categorias_Precio(m_conn))
            CmbCat->addItem(c.nombre, c.id);
    } catch (const std::exception& e) {
        const errors::ErrorInfo i = errors::infoOf(e);
        critical(i.description, QStringLiteral("Error ") + QString::number(i.number));
    }
    // No category filter until one is picked.
    CmbCat->setCurrentIndex(-1);
}

void FrmPrecios::CmbCat_Click(int index)
{
    if (index < 0) {
        m_categoriaFiltro = 0;
        return;
    }
    m_categoriaFiltro = CmbCat->itemData(index).toLongLong();
    Cargar_DATOS();
}

void FrmPrecios::Cargar_DATOS()
{
    try {
        std::vector<CategoriaPrecio> categorias;
        std::vector<FilaPrecio> precios;
        if (conCategoria()) {
            categorias = Categorias_Precio(m_conn);
            // The shown text decides, because Llenar_Categorias empties the selection without
            // touching m_categoriaFiltro. With 7 picked and the combo then refilled, the text is
            // empty and 0, no filter, is sent.
            const qint64 filtro = CmbCat->currentText().isEmpty() ? 0 : m_categoriaFiltro;
            // With no categories the price query is skipped and the grid is loaded with no rows.
            if (!categorias.empty())
                precios = Listar_Precios_Categoria(m_conn, DTdesde->date(), DThasta->date(), filtro);
        } else {
            precios = Listar_Precios_Estadia(m_conn, DTdesde->date(), DThasta->date());
        }
        // For boarding prices categorias is still empty here; the grid takes the same call for
        // both lists.
        m_grilla->cargar(categorias, precios);
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Cargar_DATOS"), m_ventana);
    }
    vf::ui::markClean(this);
}

void FrmPrecios::CmdCat_Click()
{
    session().tablaAgregar = QStringLiteral("categorias_Hacienda");
    ScreenRequest r;
    r.owner = this;
    r.key = QStringLiteral("categorias"); // the category editor's own command
    r.connection = &m_conn;
    screens().open(kCategorias, r);
    // The filter goes off; the grid's list is rebuilt at the next load.
    Llenar_Categorias();
}

// Serves the three buttons of a row: pick a date, add a row, delete the row. Rows without a record
// are ignored. The add and delete positions are asked of m_grilla, while the date's is a constant.
void FrmPrecios::Report_ButtonClick(grid::Row* row, int item)
{
    if (!row || !row->record())
        return;
    if (item == GrillaPrecios::kItemFecha) {
        // No date comes back when none is picked, and the row then keeps the one it had.
        if (const auto d = Report->pickDateBelowCell(row, item, m_grilla->fechaCalendario(row, today())))
            m_grilla->ponerFecha(row, *d);
    } else if (item == m_grilla->itemAgregar()) {
        m_grilla->Uno_Nuevo();
    } else if (item == m_grilla->itemBorrar()) {
        try {
            // A stored price goes at once, without a question.
            const bool sinCambios = !vf::ui::hasUnsavedChanges(this);
            // A row without a stored id was added in the grid and not saved yet, so it just leaves
            // the grid. For a stored one the database delete comes first: if it throws, quitar is
            // not reached and the row stays visible.
            if (const std::optional<qint64> id = m_grilla->idGuardado(row)) {
                if (conCategoria())
                    Borrar_Precio_Categoria(m_conn, *id);
                else
                    Borrar_Precio_Estadia(m_conn, *id);
            }
            // Removing a row alters the grid, so sinCambios was read beforehand. If nothing was
            // pending the screen is marked clean again; if other edits were waiting, they still
            // count as unsaved.
            m_grilla->quitar(row);
            if (sinCambios)
                vf::ui::markClean(this);
        } catch (const std::exception& e) {
            errors::report(e, QStringLiteral("Report_ItemButtonClick"), m_ventana);
        }
    }
}

// An exception is turned into a failed Outcome, so a refused save and a broken one are both told
// by showOutcome. The screen closes only when that returns true; otherwise the rows stay for
// correcting.
void FrmPrecios::cmdgrabar_Click()
{
    Outcome o;
    try {
        // Collected inside the try, so an error while reading the grid is reported like one from
        // the save.
        const std::vector<PrecioEditado> filas = m_grilla->filas();
        o = conCategoria() ? Grabar_Precios_Categoria(m_conn, filas) : Grabar_Precios_Estadia(m_conn, filas);
    } catch (const std::exception& e) {
        o = Outcome::failed(e);
    }
    if (showOutcome(o,
            ErrorPlace(QStringLiteral("cmdgrabar_Click"), m_ventana, ErrorWording::Numero,
                errors::titleWindowError(m_caption))))
        accept();
}

// The period is printed at the right of the header, one line per date, with a third line for the
// category. With no category picked, that line has its label and nothing after it.
grid::PrintOptions FrmPrecios::opcionesImpresion() const
{
    grid::PrintOptions o;
    o.header = conCategoria() ? QStringLiteral("Historico de Precios por Categoria")
                              : QStringLiteral("Historico de Precios por Estadia");
    o.headerRight = QStringLiteral("Desde: ") + DTdesde->date().toString(kFormatoFecha) + QStringLiteral("\nHasta: ")
        + DThasta->date().toString(kFormatoFecha);
    if (conCategoria())
        o.headerRight += QStringLiteral("\nCategoria: ") + CmbCat->currentText();
    o.footer = { vf::ui::companyLine(), programTitle() };
    return o;
}

void FrmPrecios::CmdImprimir_Click()
{
    // The row buttons are hidden for the print and brought back after the catch, so a failed
    // preview does not leave the grid without them.
    m_grilla->mostrarBotones(false);
    try {
        Report->printPreview(opcionesImpresion());
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("CmdImprimir_Click"), m_ventana);
    }
    m_grilla->mostrarBotones(true);
}

} // namespace vf::commercial::ui
