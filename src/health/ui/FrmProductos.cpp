/*
 * Edits the product catalogue in a grid backed by a staged copy of its rows. Cargar_DATOS fills
 * m_filas and the grid together, and from then on the row at a position in one is the row at that
 * position in the other, so additions and removals must touch both. Edits pass through
 * report_ValueChanging into m_filas, and removed stored products leave their IDs in m_borrados.
 * The save button hands both lists to grabarProductos, and nothing reaches the database before
 * that.
 */
#include "health/ui/FrmProductos.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"
#include "core/services/ErrorText.h"
#include "core/services/Outcome.h"
#include "core/services/Session.h"
#include "core/ui/DialogButton.h"
#include "core/ui/LineGrid.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/UnsavedChangesGuard.h"
#include "core/ui/grid/GridView.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace vf::health::ui {

namespace {

const QString kWindow = QStringLiteral("FrmProductos");
// Pictures of the row buttons (the grid-button icon set).
constexpr int kIconInsert = 5;
constexpr int kIconDelete = 6;

enum Item : int { ItemId = 0, ItemDescripcion = 1, ItemNuevo = 2, ItemBorrar = 3, ItemDosis = 4, ItemPrecio = 5 };

// No price gives an empty cell, which differs from a price of 0.
QVariant precio(const std::optional<double>& v)
{
    return v ? QVariant(*v) : QVariant();
}

} // namespace

FrmProductos::FrmProductos(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kWindow);
    // The caption takes tablaAgregar from the session, so whoever opens this dialog has to set it
    // beforehand.
    setWindowTitle(QStringLiteral("Productos y Tratamientos ") + session().tablaAgregar);
    // The grid must exist before Cargar_DATOS adds its columns and records.
    buildUi();
    Cargar_DATOS();
    resize(560, 420);
    new vf::ui::UnsavedChangesGuard(this);
    vf::ui::placeWindow(this, Report);
}

FrmProductos::~FrmProductos() = default;

void FrmProductos::buildUi()
{
    auto* main = new QVBoxLayout(this);
    Report = vf::ui::lineGrid(QStringLiteral("Report"), this);
    main->addWidget(Report, 1);
    main->addLayout(vf::ui::grabarCancelar(this, cmdgrabar, cmdcancelar));

    grid::GridModel& m = Report->model();
    m.onValueChanging = [this](grid::ValueChanging& ev) { report_ValueChanging(ev); };
    connect(Report, &grid::GridView::buttonClicked, this, [this](grid::Row* row, int item, int) {
        if (item == ItemNuevo)
            Uno_Nuevo();
        else if (item == ItemBorrar)
            borrarFila(vf::ui::lineIndex(row));
    });
    connect(cmdgrabar, &QPushButton::clicked, this, &FrmProductos::cmdgrabar_Click);
    connect(cmdcancelar, &QPushButton::clicked, this, &QDialog::reject);
    vf::ui::tabOrderFromLayout(this);
}

void FrmProductos::Cargar_DATOS()
{
    grid::GridModel& m = Report->model();
    m.removeAllRecords();
    m.removeAllColumns();
    m.addColumn(ItemId, QStringLiteral("ID"), 16, false);
    m.addColumn(ItemDescripcion, QStringLiteral("Descripción"), 100).setEditable(true);
    m.addColumn(ItemNuevo, QString(), 8, false).setButtonColumn(true);
    m.addColumn(ItemBorrar, QString(), 8, false).setButtonColumn(true);
    m.addColumn(ItemDosis, QStringLiteral("Dosis"), 50).setEditable(true).setAlignment(Qt::AlignRight);
    m.addColumn(ItemPrecio, QStringLiteral("Precio/Dosis"), 50)
        .setEditable(true)
        .setNumberFormat(QStringLiteral("#,##0.00"));
    m.setAllowEdit(true);
    m_filas.clear();
    m_borrados.clear();
    try {
        for (const FilaProducto& f : cargarFilasProductos(m_conn)) {
            m_filas.push_back(f);
            agregarRegistro(f);
        }
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Cargar_DATOS"), kWindow);
    }
    // The button that adds a row sits in the rows themselves, so an empty catalogue, or one that
    // failed to load, opens with a blank row.
    if (m_filas.empty())
        Uno_Nuevo();
    m.populate();
}

// Appends at the end of the grid. The caller must have appended the same row to m_filas, or the
// positions of the two no longer match.
void FrmProductos::agregarRegistro(const FilaProducto& f)
{
    grid::Record& r = Report->model().addRecord();
    // A new row shows no ID: it is told by its flag, and a stored product may have any number.
    r.set(ItemId, f.nuevo ? QVariant() : QVariant(f.id));
    r.set(ItemDescripcion, f.descripcion);
    r.set(ItemNuevo, QString());
    r.set(ItemBorrar, QString());
    r.set(ItemDosis, f.dosis);
    r.set(ItemPrecio, precio(f.preDos));
    vf::ui::rowButton(r, ItemNuevo, kIconInsert);
    vf::ui::rowButton(r, ItemBorrar, kIconDelete);
}

void FrmProductos::Uno_Nuevo()
{
    m_filas.push_back(FilaProducto {});
    agregarRegistro(m_filas.back());
    Report->model().populate();
}

void FrmProductos::borrarFila(int fila)
{
    // Also turns away a row that stands for no line, whose index would fall outside m_filas.
    if (fila < 0 || fila >= int(m_filas.size()))
        return;
    // Only a stored product needs a delete in the table. A row added here has never been written,
    // and its ID is just the default 0.
    if (!m_filas[size_t(fila)].nuevo)
        m_borrados.push_back(m_filas[size_t(fila)].id);
    // Erased at the same position in both lists, so the rows below move up together.
    m_filas.erase(m_filas.begin() + fila);
    Report->model().removeRecordAt(fila);
    Report->model().populate();
}

void FrmProductos::report_ValueChanging(grid::ValueChanging& ev)
{
    const int fila = vf::ui::lineIndex(ev.row);
    // A change already cancelled must not reach the staged row, which would then differ from its
    // cell.
    if (ev.cancel || fila < 0 || fila >= int(m_filas.size()))
        return;
    FilaProducto& f = m_filas[size_t(fila)];
    switch (ev.item) {
    case ItemDescripcion:
        f.descripcion = ev.newValue.toString();
        break;
    case ItemDosis:
        // The normalised text goes back into the cell as well as into the staged row, so what is
        // shown is what will be stored.
        ev.newValue = textoDosis(ev.newValue.toString());
        f.dosis = ev.newValue.toString();
        break;
    case ItemPrecio:
        // An emptied cell brings no number, which stages the product without a price.
        f.preDos = ev.number;
        break;
    default:
        // The remaining columns hold the ID and the buttons, which are not for typing.
        ev.cancel = true;
    }
}

void FrmProductos::cmdgrabar_Click()
{
    const Outcome o = grabarProductos(m_conn, m_filas, m_borrados);
    // After a failure the dialog stays open with its staged rows, so the save can be tried again.
    if (!showOutcome(o, ErrorPlace(QStringLiteral("cmdgrabar_Click"), kWindow, ErrorWording::Numero, programTitle())))
        return;
    accept();
}

} // namespace vf::health::ui
