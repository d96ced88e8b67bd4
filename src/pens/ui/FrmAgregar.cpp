/*
 * Shows one lookup table as an editable grid and holds the changes in memory until they are saved.
 * m_rows runs parallel to the grid, one entry per grid row in the same order, and m_borradas
 * collects the stored rows taken out. Edits pass from the grid's itemChanged signal through
 * report_ValueChanging into m_rows, and grabar hands both lists to grabarFilas. Code that writes
 * cells itself raises m_filling, so that its writes are not taken for the user's. The table must
 * be resolved before the grid is built, because its kind decides the columns.
 */
#include "pens/ui/FrmAgregar.h"

#include "pens/RodeoData.h"

#include "core/db/Connection.h"
#include "core/services/ErrorText.h"
#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/ui/ChoiceListDelegate.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/UnsavedChangesGuard.h"

#include <algorithm>

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vf::pens::ui {

using vf::ui::dialogButton;
using vf::ui::grabarCancelar;

namespace {

// Shift descriptions are numbers: their cells take keys through the numeric filter.
class NumericKeyDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* e = vf::ui::lineEdit(QStringLiteral("celda"), parent);
        vf::ui::installSoloNumeros(e);
        return e;
    }
};

QTableWidgetItem* cell(const QString& text, bool editable)
{
    auto* it = new QTableWidgetItem(text);
    // Cells that cannot be edited stay selectable, so clicking one still selects its row.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable)
        f |= Qt::ItemIsEditable;
    it->setFlags(f);
    return it;
}

// An editable number, at the right like every number.
QTableWidgetItem* numberCell(const QString& text)
{
    QTableWidgetItem* it = cell(text, true);
    it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return it;
}

} // namespace

FrmAgregar::FrmAgregar(db::Connection& c, const QString& tablaAgregar, QWidget* parent)
    : FrmAgregar(c, tablaAgregar, QStringLiteral("FrmAgregar"), parent)
{ }

FrmAgregar::FrmAgregar(db::Connection& c, const QString& tablaAgregar, const QString& window, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
    , m_tablaAgregar(tablaAgregar)
    , m_window(window)
{
    setObjectName(window);
    setWindowTitle(QStringLiteral("Agregar ") + tablaAgregar);
    // An unknown or missing table leaves m_table empty. The window is still built, with the plain
    // columns, and Cargar_DATOS then reports the error.
    m_table = lookupTable(c, tablaAgregar);
    build();
    Cargar_DATOS();
    new vf::ui::UnsavedChangesGuard(this);
}

// Corrals have their activity in column 2, which moves the buttons to 3 and 4. The other kinds
// have them at 2 and 3, so in the categories they stand before the figures in columns 4 and 5.
int FrmAgregar::colAgregar() const
{
    if (m_table && m_table->kind == LookupKind::Corral)
        return 3;
    return 2;
}

int FrmAgregar::colBorrar() const
{
    return colAgregar() + 1;
}

void FrmAgregar::build()
{
    auto* lay = new QVBoxLayout(this);
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("Report"));
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(
        QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    lay->addWidget(m_grid);

    // Captions and widths must have the same length, and their order must agree with colAgregar,
    // colBorrar and the column numbers used in addGridRow and report_ValueChanging.
    QStringList captions { QStringLiteral("ID"), QStringLiteral("Descripción") };
    QList<int> widths { 16, 100 };
    const LookupKind kind = m_table ? m_table->kind : LookupKind::Simple;
    if (kind == LookupKind::Corral) {
        captions << QStringLiteral("Actividad") << QString() << QString();
        widths << 50 << 8 << 8;
    } else if (kind == LookupKind::Categorias) {
        captions << QString() << QString() << QStringLiteral("Engorde/dia") << QStringLiteral("CEPV");
        widths << 22 << 22 << 50 << 50;
    } else {
        captions << QString() << QString();
        widths << 8 << 8;
    }
    m_grid->setColumnCount(int(captions.size()));
    m_grid->setHorizontalHeaderLabels(captions);
    // The description takes the room the other columns leave, so every column stays in view.
    int otras = 0;
    for (int i = 0; i < widths.size(); ++i) {
        const bool boton = i == colAgregar() || i == colBorrar();
        // The ID column gets 16 * 3 = 48 and the activity column 50 * 2 = 100, with 48 as the
        // floor. Button columns take 32 whatever their listed width.
        const int ancho = boton ? 32 : std::max(48, widths[i] * (i == 0 ? 3 : 2));
        m_grid->setColumnWidth(i, ancho);
        if (i != 1)
            otras += ancho;
    }
    QHeaderView* cabecera = m_grid->horizontalHeader();
    cabecera->setSectionResizeMode(colAgregar(), QHeaderView::Fixed);
    cabecera->setSectionResizeMode(colBorrar(), QHeaderView::Fixed);
    cabecera->setSectionResizeMode(1, QHeaderView::Stretch);

    // The exact comparison works because lookupTable stores its own lower-case spelling. The grid
    // is the delegate's parent because setItemDelegateForColumn does not take ownership.
    if (m_table && m_table->tabla == QLatin1String("turnos"))
        m_grid->setItemDelegateForColumn(1, new NumericKeyDelegate(m_grid));
    if (kind == LookupKind::Corral) {
        auto* d = new vf::ui::ChoiceListDelegate(m_grid);
        try {
            ComboList actividades = Cargar_Actividad(m_conn);
            // Without this, the text "No Existen Actividades" would be handed to the delegate
            // along with the entries.
            actividades.emptyText.clear();
            d->setChoices(actividades);
        } catch (const std::exception& e) {
            // Failing to read the activities does not stop the window: the error is reported and
            // the delegate is installed all the same.
            errors::report(e, QStringLiteral("Buscar_Actividad"), m_window);
        }
        m_grid->setItemDelegateForColumn(colActividad(), d);
    }
    // Connected before any row is loaded, so cells written while filling also raise this signal;
    // m_filling is what makes the slot ignore them.
    connect(m_grid, &QTableWidget::itemChanged, this, &FrmAgregar::report_ValueChanging);

    QPushButton* grabar = nullptr;
    QPushButton* cancelar = nullptr;
    lay->addLayout(grabarCancelar(this, grabar, cancelar));
    connect(grabar, &QPushButton::clicked, this, &FrmAgregar::grabar);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    // The 300 is room for the description. Categories need 48 + 2 * 32 + 2 * 100 = 312, so 612 in
    // all; a plain table comes to 112 + 300 = 412 and is raised to 520.
    resize(std::max(520, otras + 300), 420);
    vf::ui::tabOrderFromLayout(this);
    vf::ui::placeWindow(this);
}

// Also runs after a failed save, where it discards the edits and staged deletions still in memory.
void FrmAgregar::Cargar_DATOS()
{
    m_filling = true;
    m_grid->setRowCount(0);
    m_rows.clear();
    m_borradas.clear();
    try {
        if (!m_table)
            throw AppError(3078, QStringLiteral("No se encuentra la tabla '") + m_tablaAgregar + QStringLiteral("'"));
        for (const LookupRow& r : cargarFilas(m_conn, *m_table))
            addGridRow(r);
    } catch (const std::exception& e) {
        // The flag has to come down on this path too, or later edits would never reach m_rows.
        m_filling = false;
        errors::report(e, QStringLiteral("Cargar_DATOS"), m_window);
        return;
    }
    m_filling = false;
    // The add button lives in the rows, so an empty table needs one blank row for the user to
    // start from. It is added before markClean and so does not count as a change.
    if (m_rows.empty())
        Uno_Nuevo();
    vf::ui::markClean(this);
}

void FrmAgregar::addGridRow(const LookupRow& r)
{
    // The earlier value is restored at the end instead of plain false: during Cargar_DATOS the
    // flag must stay up between rows, while a call from Uno_Nuevo leaves it down.
    const bool filling = m_filling;
    m_filling = true;
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    // Appended in step with the grid row just inserted, which keeps both at the same index.
    m_rows.push_back(r);
    QTableWidgetItem* id = cell(r.nuevo ? QString() : QString::number(r.id), false);
    id->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_grid->setItem(row, 0, id);
    m_grid->setItem(row, 1, cell(r.descripcion, true));
    const LookupKind kind = m_table ? m_table->kind : LookupKind::Simple;
    if (kind == LookupKind::Corral)
        m_grid->setItem(row, colActividad(), cell(r.nuevo ? QString() : r.actividadNombre, true));
    if (kind == LookupKind::Categorias) {
        m_grid->setItem(row, 4, numberCell(r.engorde));
        m_grid->setItem(row, 5, numberCell(r.cepv));
    }
    auto* add = dialogButton(QStringLiteral("agregar"), QStringLiteral("+"), m_grid);
    add->setToolTip(QStringLiteral("Agregar"));
    auto* del = dialogButton(QStringLiteral("borrar"), QStringLiteral("x"), m_grid);
    del->setToolTip(QStringLiteral("Eliminar"));
    // A cell without an item is editable by default in a QTableWidget, so these blank items keep a
    // key press from opening an editor under the buttons.
    m_grid->setItem(row, colAgregar(), cell(QString(), false));
    m_grid->setItem(row, colBorrar(), cell(QString(), false));
    m_grid->setCellWidget(row, colAgregar(), add);
    m_grid->setCellWidget(row, colBorrar(), del);
    connect(add, &QPushButton::clicked, this, &FrmAgregar::Uno_Nuevo);
    // The button is captured and not the row number, because deleting a row above shifts the
    // numbers; rowOf finds the current one on each click.
    connect(del, &QPushButton::clicked, this, [this, del] { borrar(del); });
    m_filling = filling;
}

// The blank row goes to the end of the grid, whichever row's button was pressed.
void FrmAgregar::Uno_Nuevo()
{
    try {
        addGridRow(LookupRow {});
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Uno_Nuevo"), m_window);
    }
}

int FrmAgregar::rowOf(QWidget* button) const
{
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (m_grid->cellWidget(r, colBorrar()) == button)
            return r;
    return -1;
}

void FrmAgregar::borrar(QWidget* button)
{
    const int row = rowOf(button);
    if (row < 0 || !m_table)
        return;
    try {
        const LookupRow& r = m_rows[size_t(row)];
        // A row in use is refused at once and stays in the grid.
        const QString uso = usoDe(m_conn, *m_table, r);
        if (!uso.isEmpty()) {
            msgBox(uso, MsgIcon::Exclamation, MsgButtons::Ok, windowTitle());
            return;
        }
        // Only a stored row needs a delete at save time; a new one simply disappears. The copy
        // must be made before the erase below, since r refers into m_rows.
        if (!r.nuevo)
            m_borradas.push_back(r);
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Report_ItemButtonClick"), m_window);
        return;
    }
    // Both sides lose the same index, or every following grid row would edit the wrong entry.
    m_rows.erase(m_rows.begin() + row);
    m_grid->removeRow(row);
}

void FrmAgregar::report_ValueChanging(QTableWidgetItem* item)
{
    if (m_filling || !item || !m_table)
        return;
    const int row = item->row();
    if (row < 0 || size_t(row) >= m_rows.size())
        return;
    LookupRow& r = m_rows[size_t(row)];
    const int col = item->column();
    const LookupKind kind = m_table->kind;
    // The setText calls below raise itemChanged again; the flag ends that second call at once.
    m_filling = true;
    try {
        if (col == 1) {
            r.descripcion = item->text();
        } else if (kind == LookupKind::Categorias && (col == 4 || col == 5)) {
            // The formatted text goes to both the cell and the row, so what is saved is what is
            // shown.
            const QString shown = celdaNumerica(item->text());
            item->setText(shown);
            (col == 4 ? r.engorde : r.cepv) = shown;
        } else if (kind == LookupKind::Corral && col == colActividad()) {
            // The entry picked carries its activity; a name alone is looked up.
            bool elegida = false;
            const qint64 id = item->data(vf::ui::ChoiceListDelegate::kChoiceKeyRole).toLongLong(&elegida);
            r.actividad = elegida ? std::optional<qint64>(id) : Buscar_Id_Act(m_conn, item->text());
            r.actividadNombre = r.actividad ? item->text() : QStringLiteral("Sin Actividad");
            // A name that matches no activity turns into "Sin Actividad" with no key, and
            // grabarFilas then refuses the row if the corral is new.
            item->setText(r.actividadNombre);
        }
    } catch (const std::exception& e) {
        msgBox(errors::enFormulario(errors::infoOf(e), QStringLiteral("report_ValueChanging"), m_window));
    }
    m_filling = false;
}

void FrmAgregar::grabar()
{
    if (!m_table)
        return;
    // A cell still being edited is taken first.
    if (QWidget* editor = m_grid->indexWidget(m_grid->currentIndex())) {
        // commitData must come first: it puts the editor's text into the cell, and
        // report_ValueChanging carries it on to m_rows before that list is saved.
        emit m_grid->itemDelegateForIndex(m_grid->currentIndex())->commitData(editor);
        emit m_grid->itemDelegateForIndex(m_grid->currentIndex())->closeEditor(editor);
    }
    const Outcome res = grabarFilas(m_conn, *m_table, m_rows, m_borradas);
    const ErrorPlace grabar({}, m_window, ErrorWording::Numero, errors::titleCaptionError(windowTitle()));
    // Success closes the window. A refusal leaves it open with all edits in place to be corrected,
    // while a failure goes on to the reload.
    if (showOutcome(res, grabar))
        accept();
    else if (res.isFailed())
        Cargar_DATOS(); // nothing was written: show the table as it is
}

// The capital in this name does not matter to lookupTable, which ignores case, but it does show in
// the window title.
FrmCategorias::FrmCategorias(db::Connection& c, QWidget* parent)
    : FrmAgregar(c, QStringLiteral("categorias_Hacienda"), QStringLiteral("FrmCategorias"), parent)
{ }

FrmCorrales::FrmCorrales(db::Connection& c, QWidget* parent)
    : FrmAgregar(c, QStringLiteral("Corral"), QStringLiteral("FrmCorrales"), parent)
{ }

} // namespace vf::pens::ui
