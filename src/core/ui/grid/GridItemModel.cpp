/*
 * Shows a GridModel to Qt's views as a tree of rows, and turns the grid's listener calls into
 * model signals. An index carries its Row pointer, so lookups go straight to the grid's objects; a
 * rebuild therefore has to run inside a model reset, opened by gridRowsAboutToRebuild() and closed
 * by gridRowsRebuilt(). Requests to rebuild are gathered by a timer, and applyPopulate() does the
 * work at once when called directly. The grid is not owned: after gridModelDestroyed() the pointer
 * is null and the model has no rows or columns.
 */
#include "core/ui/grid/GridItemModel.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QWidget>

namespace vf::grid {

namespace {
// Shortest time between the end of one rebuild and the next one started by the timer.
constexpr int kPopulateIntervalMs = 150;

QColor toQColor(Color c)
{
    return QColor(c.r, c.g, c.b);
}
} // namespace

GridItemModel::GridItemModel(GridModel* grid, QObject* parent)
    : QAbstractItemModel(parent)
    , grid_(grid)
{
    grid_->addListener(this);
    populateTimer_.setSingleShot(true);
    connect(&populateTimer_, &QTimer::timeout, this, &GridItemModel::populateTimerFired);
    // Started here so that elapsed() is valid before the first rebuild; a request soon after
    // construction is held back like any other.
    sinceRebuild_.start();
}

GridItemModel::~GridItemModel()
{
    // Null when the grid was destroyed first; there is then no listener list to leave.
    if (grid_)
        grid_->removeListener(this);
}

QIcon GridItemModel::icon(int number) const
{
    // Icons stored under the number win over the provider. What the provider returns is not
    // stored, so it is asked each time; number 0 never reaches it.
    if (const auto it = icons_.constFind(number); it != icons_.constEnd())
        return *it;
    return provider_ && number ? provider_(number) : QIcon();
}

void GridItemModel::applyPopulate()
{
    // A pending timer is stopped first, since this call does its work.
    populateTimer_.stop();
    if (grid_)
        grid_->rowCount(); // builds the rows; the rebuild notifications reset this model
}

void GridItemModel::populateTimerFired()
{
    // Waits while a popup is open or a modal dialog other than this model's own window is active,
    // so rows are not replaced underneath them. A grid inside the modal dialog itself goes on.
    // Without a parent widget, any modal dialog holds it back.
    const auto* own = qobject_cast<QWidget*>(QObject::parent());
    const QWidget* modal = QApplication::activeModalWidget();
    if (QApplication::activePopupWidget() || (modal && (!own || own->window() != modal))) {
        populateTimer_.start(kPopulateIntervalMs); // once it is closed
        return;
    }
    applyPopulate();
}

Row* GridItemModel::rowAt(const QModelIndex& index) const
{
    // The pointer is the one given to createIndex(), so an index kept across a rebuild must not be
    // used.
    return index.isValid() ? static_cast<Row*>(index.internalPointer()) : nullptr;
}

Column* GridItemModel::columnAt(int section) const
{
    return grid_ ? grid_->columnByIndex(section) : nullptr;
}

int GridItemModel::sectionOf(int item) const
{
    // Columns have two numbers: the item, by which records find their cells, and the index, which
    // is the section the views use. This goes from the first to the second, with -1 for an unknown
    // item.
    const Column* c = grid_ ? grid_->column(item) : nullptr;
    return c ? c->index() : -1;
}

QModelIndex GridItemModel::indexOf(const Row* row, int section) const
{
    if (!row || section < 0 || section >= columnCount())
        return {};
    return createIndex(row->indexInParent(), section, const_cast<Row*>(row));
}

QModelIndex GridItemModel::indexOf(const Row* row, const Column* column) const
{
    return column ? indexOf(row, column->index()) : QModelIndex();
}

QModelIndex GridItemModel::index(int row, int column, const QModelIndex& parent) const
{
    // Only column 0 has children, as is usual for Qt tree models; rowCount() keeps the same rule.
    if (!grid_ || column < 0 || column >= columnCount() || row < 0 || (parent.isValid() && parent.column() != 0))
        return {};
    const Row* p = rowAt(parent);
    // Reads the rows already built, so a view's question does not start a rebuild; that is left to
    // applyPopulate().
    const auto& list = p ? p->childRows() : grid_->builtTopRows();
    if (row >= int(list.size()))
        return {};
    return createIndex(row, column, list[size_t(row)]);
}

QModelIndex GridItemModel::parent(const QModelIndex& child) const
{
    const Row* r = rowAt(child);
    if (!r || !r->parentRow())
        return {};
    // The parent index is made with column 0 whatever the child's column, to match index() and to
    // keep one identity for each parent.
    return createIndex(r->parentRow()->indexInParent(), 0, r->parentRow());
}

int GridItemModel::rowCount(const QModelIndex& parent) const
{
    if (!grid_)
        return 0;
    if (!parent.isValid())
        return int(grid_->builtTopRows().size());
    if (parent.column() != 0)
        return 0;
    return rowAt(parent)->childCount();
}

int GridItemModel::columnCount(const QModelIndex&) const
{
    return grid_ ? int(grid_->columns().size()) : 0;
}

QVariant GridItemModel::data(const QModelIndex& index, int role) const
{
    const Row* row = rowAt(index);
    const Column* col = columnAt(index.column());
    if (!row || !col)
        return {};
    // These roles are answered before group rows are split off, so they work for both kinds of
    // row.
    switch (role) {
    case RowRole:
        return QVariant::fromValue(static_cast<void*>(const_cast<Row*>(row)));
    case GroupRowRole:
        return row->isGroupRow();
    case LevelRole:
        return row->level();
    default:
        break;
    }
    // Must come before the cell lookup, which reads the row's record. A group row shows its
    // caption only in the tree column and is bold in each column.
    if (row->isGroupRow()) {
        if (role == Qt::DisplayRole && grid_->treeColumnShown() == col)
            return row->groupCaption();
        if (role == Qt::FontRole) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    }
    const Cell* cell = row->record()->cellAt(col->item());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return cell ? cell->text() : QString();
    case Qt::EditRole:
        return cell ? cell->editText() : QString();
    case Qt::FontRole:
        if (cell && cell->isBold()) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::ForegroundRole:
        if (cell && cell->textColor().isValid())
            return QBrush(toQColor(cell->textColor()));
        return {};
    case Qt::BackgroundRole:
        if (cell && cell->background().isValid())
            return QBrush(toQColor(cell->background()));
        return {};
    case Qt::TextAlignmentRole: {
        // An alignment of 0 on the cell means it has none of its own, so the column's applies.
        // Vertical centring is added in both cases.
        const Qt::Alignment a = cell && cell->alignment() ? cell->alignment() : col->alignment();
        return int(a | Qt::AlignVCenter);
    }
    case Qt::DecorationRole:
        if (cell && cell->icon()) {
            const QIcon i = icon(cell->icon());
            // A number that leads to no image gives no decoration, so the view reserves no space
            // for it.
            if (!i.isNull())
                return i;
        }
        return {};
    case Qt::CheckStateRole:
        if (cell && cell->hasCheckbox())
            return int(cell->isChecked() ? Qt::Checked : Qt::Unchecked);
        return {};
    case ButtonsRole:
        return cell ? int(cell->buttons().size()) : 0;
    default:
        return {};
    }
}

bool GridItemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    Row* row = rowAt(index);
    const Column* col = columnAt(index.column());
    if (!row || !col || row->isGroupRow())
        return false;
    if (role == Qt::CheckStateRole) {
        const Cell* cell = row->record()->cellAt(col->item());
        if (!cell || !cell->hasCheckbox() || !grid_->isEditable(row, col->item()))
            return false;
        const bool wanted = value.toInt() == Qt::Checked;
        // The grid only offers a toggle, so a request for the state already held must stop here or
        // it would flip the box. It still counts as a success.
        if (wanted == cell->isChecked())
            return true;
        return grid_->toggleCheck(row, col->item());
    }
    if (role == EntryIndexRole) {
        // The position picks both caption and value, which keeps two entries with the same caption
        // apart. GridDelegate sends this role for an entry picked from the list.
        const auto& entries = col->entries();
        const int i = value.toInt();
        if (i < 0 || i >= int(entries.size()))
            return false;
        return grid_->editValue(row, col->item(), entries[size_t(i)].caption, entries[size_t(i)].value);
    }
    if (role != Qt::EditRole)
        return false;
    // Typed text that matches an entry takes that entry's value along; otherwise the value stays
    // an invalid QVariant and only the text goes to the grid.
    QVariant entry;
    if (const DropDownEntry* e = col->findEntry(value.toString()))
        entry = e->value;
    return grid_->editValue(row, col->item(), value, entry);
}

Qt::ItemFlags GridItemModel::flags(const QModelIndex& index) const
{
    const Row* row = rowAt(index);
    const Column* col = columnAt(index.column());
    if (!row || !col)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (row->isGroupRow())
        return f;
    if (grid_->isEditable(row, col->item())) {
        const Cell* cell = row->record()->cellAt(col->item());
        // A cell with a check box is checkable but not editable, so no text editor opens over it.
        f |= cell && cell->hasCheckbox() ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    }
    return f;
}

void GridItemModel::setShownCaptions(std::vector<QString> captions)
{
    // Equal captions stop here, which spares the header a needless update.
    if (captions == shownCaptions_)
        return;
    shownCaptions_ = std::move(captions);
    if (columnCount() > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QVariant GridItemModel::headerData(int section, Qt::Orientation o, int role) const
{
    const Column* col = o == Qt::Horizontal ? columnAt(section) : nullptr;
    if (!col)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // The list may be shorter than the columns, and an empty text means no replacement; both
        // fall back to the column's own caption.
        if (size_t(section) < shownCaptions_.size() && !shownCaptions_[size_t(section)].isEmpty())
            return shownCaptions_[size_t(section)];
        return col->caption();
    case Qt::TextAlignmentRole:
        return int(col->alignment() | Qt::AlignVCenter);
    case Qt::DecorationRole:
        if (col->icon()) {
            const QIcon i = icon(col->icon());
            if (!i.isNull())
                return i;
        }
        return {};
    default:
        return {};
    }
}

// ---- what the grid reports

void GridItemModel::gridColumnsReset()
{
    // During a rebuild a reset is already open and must not be nested; its end makes the views
    // read the columns anew.
    if (resetting_) {
        Q_EMIT columnsChanged();
        return;
    }
    beginResetModel();
    endResetModel();
    Q_EMIT columnsChanged();
}

void GridItemModel::gridColumnChanged(Column* c)
{
    // Without a column no header section is refreshed, but listeners still hear that something
    // about the columns changed.
    if (c)
        Q_EMIT headerDataChanged(Qt::Horizontal, c->index(), c->index());
    Q_EMIT columnsChanged();
}

void GridItemModel::gridColumnMoved(Column* c)
{
    Q_EMIT columnMoved(c);
}

void GridItemModel::gridFooterChanged()
{
    Q_EMIT footerChanged();
}

void GridItemModel::gridPopulateRequested()
{
    Q_EMIT populateRequested();
    // A running timer is not restarted, so a steady stream of requests cannot put the rebuild off
    // for ever. The signal above still goes out for each request.
    if (populateTimer_.isActive())
        return;
    const qint64 since = sinceRebuild_.elapsed();
    // 40 ms after the last rebuild the timer gets 150 - 40 = 110 ms; after 150 ms or more it gets
    // 0 and fires as soon as the event loop runs.
    populateTimer_.start(since >= kPopulateIntervalMs ? 0 : int(kPopulateIntervalMs - since));
}

void GridItemModel::gridRowsAboutToRebuild()
{
    // The rebuild starting now also answers a pending request, so the timer is stopped.
    populateTimer_.stop();
    resetting_ = true;
    beginResetModel();
}

void GridItemModel::gridRowsRebuilt()
{
    // The flag is cleared only after the reset has ended, so row changes reported while the views
    // reload are still ignored. rowsRebuilt comes last, when listeners can use the new rows.
    endResetModel();
    resetting_ = false;
    sinceRebuild_.restart();
    Q_EMIT rowsRebuilt();
}

void GridItemModel::gridRowExpanded(Row* row, bool on)
{
    Q_EMIT rowExpanded(row, on);
}

void GridItemModel::gridSelectionChanged()
{
    Q_EMIT selectionInGridChanged();
}

void GridItemModel::gridRowChanged(Row* row)
{
    // Within a reset dataChanged must not be sent, as the views reread everything anyway. Without
    // columns there is no valid index to send.
    if (resetting_ || !row || columnCount() == 0)
        return;
    Q_EMIT dataChanged(indexOf(row, 0), indexOf(row, columnCount() - 1));
}

void GridItemModel::gridRedraw()
{
    Q_EMIT redrawRequested();
}

void GridItemModel::gridModelDestroyed()
{
    // The pointer is cleared inside a reset, so the views drop their indexes, whose Row pointers
    // belong to the grid that is going away.
    beginResetModel();
    grid_ = nullptr;
    endResetModel();
}

} // namespace vf::grid
