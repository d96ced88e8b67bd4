/*
 * Keeps a tree view and the grid behind it in step. Signals from the grid's item model carry
 * rebuilt rows, columns and selection to the view, and the user's clicks, drags and selections go
 * back to the grid. Both directions share the counter guard_: while it is above zero, handlers
 * take a signal for the echo of a change made here and do not pass it on. Widths take two steps in
 * a fixed order: measureColumns() stores what the texts need in fitted_, then layoutWidths()
 * shares out the viewport by those measures. Changes may stay pending for a while, so calls that
 * need cell positions or print go through refresh() first.
 */
#include "core/ui/grid/GridView.h"

#include "core/services/Services.h"
#include "core/ui/grid/GridDelegate.h"
#include "core/ui/grid/GridItemModel.h"
#include "core/ui/grid/GridParts.h"
#include "core/ui/print/PrintJobs.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPrinter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vf::grid {

namespace {

// A count and not a flag, because guarded methods call each other: syncColumns() holds one guard
// while syncOrder() and layoutWidths() add theirs, so the count goes 1, 2, 1 and echoes stay
// blocked until the outermost guard ends. The destructor lowers it on early returns too.
struct Guard {
    explicit Guard(int& g)
        : g_(g)
    {
        ++g_;
    }
    ~Guard() { --g_; }
    int& g_;
};

// Closes the calendar popup on Escape and ends its loop when it hides.
class PopupWatcher : public QObject {
public:
    // The popup is the QObject parent and so deletes the watcher; the loop is merely borrowed.
    PopupWatcher(QWidget* popup, QEventLoop* loop)
        : QObject(popup)
        , popup_(popup)
        , loop_(loop)
    { }
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Hiding the popup raises the Hide event handled below, so Escape needs no quit of its
        // own. The key is consumed here and does not reach the calendar's widgets.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
            popup_->hide();
            return true;
        }
        // A picked date, Escape and a click outside the popup all lead to a Hide event, so the
        // loop has one common way out.
        if (e->type() == QEvent::Hide)
            loop_->quit();
        return false;
    }

private:
    QWidget* popup_;
    QEventLoop* loop_;
};

} // namespace

GridView::GridView(QWidget* parent)
    : QWidget(parent)
    , grid_(std::make_unique<GridModel>())
{
    items_ = new GridItemModel(grid_.get(), this);
    view_ = new GridTreeView(this);
    view_->setObjectName(QStringLiteral("gridTree"));
    view_->setGridModel(items_);
    auto* header = new GridHeader(view_);
    view_->setHeader(header);
    view_->setModel(items_);
    header->setSectionsClickable(true); // the tree turns them off with sorting
    header->setSectionsMovable(true);
    delegate_ = new GridDelegate(items_, view_);
    view_->setItemDelegate(delegate_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::SelectedClicked | QAbstractItemView::AnyKeyPressed);
    // The tree measures one row and uses its height for the others. That keeps long grids quick,
    // but a row that needs more height would not get it.
    view_->setUniformRowHeights(true);
    view_->setAllColumnsShowFocus(true);
    view_->setRootIsDecorated(false);
    view_->viewport()->installEventFilter(this);

    groupBox_ = new GridGroupBox(items_, this);
    groupBox_->hide();
    footer_ = new GridFooter(items_, view_, this);
    footer_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(groupBox_);
    layout->addWidget(view_, 1);
    layout->addWidget(footer_);

    // The order matters. The root decoration is set before measuring, because measureColumns()
    // adds an indentation step for it; the widths are shared out after measuring; expansion and
    // selection follow once the new rows are there.
    connect(items_, &GridItemModel::rowsRebuilt, this, [this] {
        view_->setSelectionMode(
            grid_->multipleSelection() ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
        // One top row with children is enough to need the expand marks; a flat list does without
        // them and gains their space.
        bool tree = false;
        for (const Row* r : grid_->builtTopRows()) {
            if (r->childCount() > 0) {
                tree = true;
                break;
            }
        }
        view_->setRootIsDecorated(tree);
        // A measure still waiting would repeat the work done on the next lines.
        measureTimer_.stop();
        measureColumns();
        layoutWidths();
        syncExpansion();
        syncSelectionToView();
        groupBox_->update();
        footer_->update();
    });
    // A null row stands for all rows. The guard stops the expanded and collapsed handlers below
    // from writing the same state back to the grid.
    connect(items_, &GridItemModel::rowExpanded, this, [this](Row* row, bool on) {
        Guard g(guard_);
        if (!row)
            on ? view_->expandAll() : view_->collapseAll();
        else
            view_->setExpanded(items_->indexOf(row), on);
    });
    connect(view_, &QTreeView::expanded, this, [this](const QModelIndex& i) {
        if (!guard_)
            grid_->setExpanded(items_->rowAt(i), true);
    });
    connect(view_, &QTreeView::collapsed, this, [this](const QModelIndex& i) {
        if (!guard_)
            grid_->setExpanded(items_->rowAt(i), false);
    });
    // When the change began in the view, syncSelectionFromView() holds the guard while it sets the
    // grid's rows. The grid's signal is then dropped here, and the view's handler emits
    // selectionChanged itself, so listeners hear of it once.
    connect(items_, &GridItemModel::selectionInGridChanged, this, [this] {
        if (!guard_) {
            syncSelectionToView();
            Q_EMIT selectionChanged();
        }
    });
    // The selection model is created by setModel(), so this connection and the next have to come
    // after it. Another model set later would leave them on the old selection model.
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!guard_) {
            syncSelectionFromView();
            Q_EMIT selectionChanged();
        }
    });
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& cur) {
        if (guard_ || !cur.isValid())
            return;
        // Setting the focus can make the grid report a selection change; under the guard that does
        // not rewrite the view's selection while the view is still moving its current cell.
        Guard g(guard_);
        grid_->setFocus(items_->rowAt(cur), itemAt(cur));
    });
    connect(items_, &GridItemModel::columnsChanged, this, &GridView::syncColumns);
    // Hidden sections, resize modes, order and sort mark are applied again after a reset.
    connect(items_, &QAbstractItemModel::modelReset, this, &GridView::syncColumns);
    connect(items_, &GridItemModel::columnMoved, this, &GridView::syncOrder);
    connect(items_, &GridItemModel::footerChanged, this, [this] { footer_->setVisible(grid_->isFooterVisible()); });
    connect(items_, &GridItemModel::redrawRequested, this, [this] {
        view_->viewport()->update();
        footer_->update();
    });
    connect(header, &QHeaderView::sectionClicked, this, [this, header](int logical) {
        if (header->takeSuppressedClick())
            return;
        const Column* c = items_->columnAt(logical);
        if (!c)
            return;
        // The item is copied first, so nothing after the sort and the rebuild goes through the
        // column pointer.
        const int item = c->item();
        if (sortOnHeaderClick_ && c->isSortable()) {
            grid_->sortByUser(item);
            refresh();
        }
        Q_EMIT headerClicked(item);
    });
    connect(header, &QHeaderView::sectionMoved, this, &GridView::onSectionMoved);
    connect(header, &QHeaderView::sectionResized, this, &GridView::onSectionResized);
    // The footer is a widget of its own beside the tree and does not scroll with it, so it is
    // repainted at each new offset.
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_, qOverload<>(&QWidget::update));
    connect(view_, &QAbstractItemView::clicked, this,
        [this](const QModelIndex& i) { Q_EMIT rowClicked(items_->rowAt(i), itemAt(i)); });
    connect(view_, &QAbstractItemView::doubleClicked, this,
        [this](const QModelIndex& i) { Q_EMIT rowDoubleClicked(items_->rowAt(i), itemAt(i)); });
    // Pending rows are applied first, so the next row is looked for in the grid's present rows.
    connect(view_, &GridTreeView::enterPressed, this, [this] {
        refresh();
        if (grid_->moveToNextRow())
            scrollTo(grid_->focusedRow());
    });
    connect(view_, &GridTreeView::keyReleased, this, &GridView::keyReleased);
    connect(items_, &GridItemModel::valueChanged, this, &GridView::valueChanged);
    // Values changed in place (an edit, a redraw, a populate that places nothing) are measured
    // once the changes are over.
    measureTimer_.setSingleShot(true);
    connect(&measureTimer_, &QTimer::timeout, this, [this] {
        measureColumns();
        layoutWidths();
    });
    // Starting a running timer restarts it, so a loop that changes 500 cells leads to one measure,
    // when control is back in the event loop.
    auto measureSoon = [this] { measureTimer_.start(0); };
    connect(items_, &GridItemModel::valueChanged, this, measureSoon);
    connect(items_, &GridItemModel::redrawRequested, this, measureSoon);
    connect(items_, &GridItemModel::populateRequested, this, measureSoon);
    connect(items_, &GridItemModel::itemChecked, this, &GridView::itemChecked);
    connect(items_, &GridItemModel::columnOrderChanged, this, &GridView::columnOrderChanged);
    connect(view_, &GridTreeView::mousePressed, this, &GridView::mousePressed);
    connect(view_, &GridTreeView::mouseReleased, this, &GridView::mouseReleased);
    connect(delegate_, &GridDelegate::buttonClicked, this,
        [this](const QModelIndex& i, int button) { Q_EMIT buttonClicked(items_->rowAt(i), itemAt(i), button); });
}

GridView::~GridView()
{
    // The item model listens to the grid: let it go first.
    view_->setModel(nullptr);
    // As a child object the model would be deleted in the QWidget destructor, when the grid_
    // member is already gone.
    delete items_;
    // syncColumns(), measureColumns() and wrapCaptions() test for this null and return.
    items_ = nullptr;
}

QTreeView* GridView::treeView() const
{
    return view_;
}

void GridView::setIcon(int number, const QIcon& icon)
{
    items_->setIcon(number, icon);
    view_->viewport()->update();
}

void GridView::setIconProvider(std::function<QIcon(int)> provider)
{
    items_->setIconProvider(std::move(provider));
    view_->viewport()->update();
}

void GridView::setGroupBoxVisible(bool on)
{
    groupBox_->setVisible(on);
}

void GridView::setAutoColumnSizing(bool on)
{
    autoSizing_ = on;
    syncColumns();
}

void GridView::setEnterMovesDown(bool on)
{
    view_->enterMovesDown = on;
}

void GridView::refresh()
{
    // If this rebuilds the rows, the rowsRebuilt handler stops the timer and measures. The block
    // below is for changes made in place, whose measure is still waiting.
    items_->applyPopulate();
    if (measureTimer_.isActive()) {
        measureTimer_.stop();
        measureColumns();
        layoutWidths();
    }
}

int GridView::itemAt(const QModelIndex& index) const
{
    // An index without a column, such as an invalid one, gives -1 as its item.
    const Column* c = items_->columnAt(index.column());
    return c ? c->item() : -1;
}

void GridView::scrollTo(Row* row)
{
    refresh();
    if (row)
        view_->scrollTo(items_->indexOf(row, 0));
}

bool GridView::editCell(Row* row, int item)
{
    // Applied before the index is taken, since a rebuild would make an earlier index stale.
    refresh();
    const QModelIndex idx = items_->indexOf(row, items_->sectionOf(item));
    if (!idx.isValid() || !(items_->flags(idx) & Qt::ItemIsEditable))
        return false;
    view_->scrollTo(idx);
    {
        // Moves the view's current cell without passing the focus on to the grid through the
        // currentChanged handler; NoUpdate leaves the selected rows as they are.
        Guard g(guard_);
        view_->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
    }
    view_->edit(idx);
    // edit() returns nothing, so the view's state tells whether an editor did open.
    return view_->isEditing();
}

QRect GridView::cellRect(Row* row, int item) const
{
    // Positions are valid for applied rows and current widths only, so pending work is done even
    // in this const method. The rectangle is in viewport coordinates.
    const_cast<GridView*>(this)->refresh();
    return view_->visualRect(items_->indexOf(row, items_->sectionOf(item)));
}

// Blocks in a local event loop until the calendar is hidden. Returns nothing when the cell has no
// rectangle or the calendar is closed without a choice; an invalid initial date starts it at
// today.
std::optional<QDate> GridView::pickDateBelowCell(Row* row, int item, const QDate& initial)
{
    const QRect r = cellRect(row, item);
    if (!r.isValid())
        return std::nullopt;
    QCalendarWidget cal(this);
    cal.setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    cal.setObjectName(QStringLiteral("gridCalendar"));
    cal.setSelectedDate(initial.isValid() ? initial : vf::today());
    cal.adjustSize();
    cal.move(view_->viewport()->mapToGlobal(QPoint(r.left(), r.bottom() + 1)));
    QEventLoop loop;
    std::optional<QDate> picked;
    auto take = [&](QDate d) {
        picked = d;
        cal.hide();
    };
    // The mouse reports clicked and the Enter key activated, so both are connected. If one choice
    // raises both, the second stores the same date again.
    connect(&cal, &QCalendarWidget::clicked, &loop, take);
    connect(&cal, &QCalendarWidget::activated, &loop, take);
    auto* watcher = new PopupWatcher(&cal, &loop);
    cal.installEventFilter(watcher);
    // Key presses go to the child that has the focus, not to the calendar itself, so the watcher
    // has to sit on the children to see Escape.
    for (QWidget* w : cal.findChildren<QWidget*>())
        w->installEventFilter(watcher);
    cal.show();
    if (QWidget* table = cal.findChild<QAbstractItemView*>())
        table->setFocus();
    // A quit() that comes before exec() has no effect, so entering the loop with the popup already
    // hidden would wait without end.
    if (cal.isVisible())
        loop.exec();
    return picked;
}

void GridView::printPreview(const PrintOptions& options)
{
    refresh();
    previewGrid(this, {}, *grid_, options);
}

void GridView::print(QPrinter* printer, const PrintOptions& options)
{
    refresh();
    renderGrid(*grid_, printer, options);
}

// ---- keeping the tree in step with the grid

void GridView::syncColumns()
{
    if (!items_)
        return;
    Guard g(guard_);
    QHeaderView* h = view_->header();
    for (int s = 0; s < items_->columnCount(); ++s) {
        const Column* c = items_->columnAt(s);
        h->setSectionHidden(s, !c->isShown());
        h->setSectionResizeMode(s, c->isResizable() ? QHeaderView::Interactive : QHeaderView::Fixed);
    }
    // Without a shown tree column the expand marks go to section 0.
    const Column* tree = grid_->treeColumnShown();
    view_->setTreePosition(tree ? tree->index() : 0);
    // The header can mark one section, so a sort by several items shows the first: sorted by item
    // 3 and then item 5, the mark stands on item 3.
    const auto& sort = grid_->sortOrder();
    if (!sort.empty() && grid_->column(sort[0].item)) {
        h->setSortIndicatorShown(true);
        h->setSortIndicator(
            grid_->column(sort[0].item)->index(), sort[0].ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    } else {
        h->setSortIndicatorShown(false);
    }
    syncOrder();
    // A column newly shown is measured; a width change alone keeps the measures.
    bool unmeasured = fitted_.size() != size_t(grid_->columnCount());
    // measureColumns() stores at least 1 for a shown column, so 0 means it was hidden or absent at
    // the last measure.
    for (const Column* c : grid_->shownColumns())
        unmeasured = unmeasured || fitOf(c).cells == 0;
    if (unmeasured)
        measureColumns();
    layoutWidths();
    footer_->setVisible(grid_->isFooterVisible());
    footer_->update();
    groupBox_->update();
}

void GridView::syncOrder()
{
    Guard g(guard_);
    QHeaderView* h = view_->header();
    const auto& order = grid_->columns();
    // Works from the left, so a move to place i does not disturb the places before it. With A B C
    // in the header and C A B in the grid, the first step moves C from 2 to 0 and the rest already
    // match. Hidden columns count as places too.
    for (int i = 0; i < int(order.size()); ++i) {
        const int from = h->visualIndex(order[size_t(i)]->index());
        if (from >= 0 && from != i)
            h->moveSection(from, i);
    }
    footer_->update();
}

namespace {
// Rows measured for the column widths: enough to see the widest values of a load.
constexpr int kMeasuredRows = 1000;
} // namespace

void GridView::measureColumns()
{
    // With a populate pending the rows are about to change; the rowsRebuilt handler measures them
    // afterwards.
    if (!items_ || grid_->isPopulatePending())
        return;
    // Indexed by the column's own index, not its place on screen. Hidden columns keep a zero Fit.
    fitted_.assign(size_t(grid_->columnCount()), Fit {});
    const QFontMetrics headerFm = view_->header()->fontMetrics();
    // With a style margin of 2 this gives 2 * (2 + 1) + 4 = 10 pixels. wrapCaptions() has to use
    // the same sum, or a caption measured as fitting would still be broken.
    const int margin = 2 * (view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1) + 4;
    QFont boldFont = view_->font();
    boldFont.setBold(true);
    const QFontMetrics fm = view_->fontMetrics();
    const QFontMetrics boldFm(boldFont);
    const Column* treeCol = grid_->treeColumnShown();
    std::vector<const Row*> rows;
    // Walks the rows from the top, entering expanded rows only, and stops at the limit: a wider
    // text in row 1001 does not widen its column.
    std::function<void(const Row*)> collect = [&](const Row* r) {
        if (int(rows.size()) >= kMeasuredRows)
            return;
        rows.push_back(r);
        if (r->isExpanded())
            for (const Row* c : r->childRows())
                collect(c);
    };
    for (const Row* r : grid_->builtTopRows())
        collect(r);
    for (const Column* c : grid_->shownColumns()) {
        Fit f;
        for (const Row* r : rows) {
            const Record* rec = r->record();
            // A row without a record, or without a cell for this item, has no say in the width.
            const Cell* cell = rec ? rec->cellAt(c->item()) : nullptr;
            if (!cell)
                continue;
            int w = (cell->isBold() ? boldFm : fm).horizontalAdvance(cell->text()) + margin;
            for (const CellButton& b : cell->buttons())
                w += b.width;
            if (cell->hasCheckbox())
                w += 20;
            // The tree column's text starts after the indentation: a row at level 1 under a
            // decorated root, at 20 pixels a step, needs 20 * (1 + 1) = 40 more.
            if (c == treeCol)
                w += view_->indentation() * (r->level() + (view_->rootIsDecorated() ? 1 : 0));
            f.cells = std::max(f.cells, w);
        }
        // A footer total is never cut either.
        if (grid_->isFooterVisible() && !c->footerText().isEmpty())
            f.cells = std::max(f.cells, boldFm.horizontalAdvance(c->footerText()) + margin);
        // The caption with room for the sort mark and the column's icon.
        const int room = margin + 16 + (c->icon() ? 20 : 0);
        const int caption = headerFm.horizontalAdvance(c->caption()) + room;
        int word = 0;
        for (const QString& w : c->caption().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            word = std::max(word, headerFm.horizontalAdvance(w));
        f.cells = std::max(f.cells, 1);
        // Keeps cells <= word <= whole, which the steps in layoutWidths() rely on. Cells of 50, a
        // caption of 90 and a longest word of 55, with a room of 26, give whole 116 and word 81.
        // Cells of 150 would make all three 150.
        f.whole = std::max(f.cells, caption);
        f.word = std::min(f.whole, std::max(f.cells, word + room));
        fitted_[size_t(c->index())] = f;
    }
}

GridView::Fit GridView::fitOf(const Column* c) const
{
    // A column added since the last measure gets a zero Fit instead of a read past the end.
    return size_t(c->index()) < fitted_.size() ? fitted_[size_t(c->index())] : Fit {};
}

// The width at which no caption wraps and nothing scrolls. Room for the vertical scroll bar is
// counted even while it is hidden. With automatic sizing the columns' own widths are mere
// proportions and are left out.
int GridView::contentWidth() const
{
    int w = 2 * view_->frameWidth() + view_->verticalScrollBar()->sizeHint().width();
    for (const Column* c : grid_->shownColumns())
        w += std::max(fitOf(c).whole, autoSizing_ ? 0 : c->width());
    return w;
}

void GridView::layoutWidths()
{
    Guard g(guard_);
    QHeaderView* h = view_->header();
    const auto shown = grid_->shownColumns();
    // Columns keep their own width but not less than their longest caption word: width 40 with
    // word 81 shows as 81. The guard keeps that raised size from being stored as the column's
    // width.
    if (!autoSizing_) {
        for (const Column* c : shown)
            h->resizeSection(c->index(), std::max(c->width(), fitOf(c).word));
        footer_->update();
        wrapCaptions();
        return;
    }
    int total = 0, whole = 0, words = 0, cells = 0;
    for (const Column* c : shown) {
        total += c->width();
        whole += fitOf(c).whole;
        words += fitOf(c).word;
        cells += fitOf(c).cells;
    }
    const int avail = view_->viewport()->width();
    // Leaves the sections alone while the viewport has no width, and keeps the division by total
    // below from meeting zero.
    if (total <= 0 || avail <= 0)
        return;
    // Room for every caption: each column that, and what is left by the columns' proportions.
    // Less room: cells whole and the captions on more lines, sharing what is left; less: the
    // cells whole and the captions' longest words cut before the grid scrolls; less still: the
    // grid scrolls.
    int used = 0;
    // Take wholes of 100 and 200, words of 60 and 140, and widths of 1 and 3. With 500 pixels the
    // spare 200 is split 1 to 3, giving 150 and 350. With 250, each gets half the way from word to
    // whole, giving 80 and 170. The products are taken in 64 bits so that large widths do not
    // overflow.
    for (size_t i = 0; i < shown.size(); ++i) {
        const Fit f = fitOf(shown[i]);
        int px = f.cells;
        if (avail >= whole)
            px = f.whole + int(qint64(shown[i]->width()) * (avail - whole) / total);
        else if (avail > words)
            px = f.word + int(qint64(f.whole - f.word) * (avail - words) / std::max(1, whole - words));
        else if (avail > cells)
            px = f.cells + int(qint64(f.word - f.cells) * (avail - cells) / std::max(1, words - cells));
        // The divisions round down, so the last column takes the remaining pixels: 100 shared by
        // three equal columns gives 33, 33 and 34. It is widened here, not narrowed.
        if (i + 1 == shown.size() && avail > used + px)
            px = avail - used;
        h->resizeSection(shown[i]->index(), px);
        used += px;
    }
    footer_->update();
    // Comes after the resizing, because it reads the new section sizes.
    wrapCaptions();
}

void GridView::wrapCaptions()
{
    if (!items_)
        return;
    QHeaderView* h = view_->header();
    const QFontMetrics fm = h->fontMetrics();
    const int margin = 2 * (view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1) + 4;
    std::vector<QString> shown(size_t(items_->columnCount()));
    for (const Column* c : grid_->shownColumns()) {
        // The reverse of the room added in measureColumns(): a section of 81 with a margin of 10
        // and no icon leaves 55, just enough for a longest word of 55.
        const int room = h->sectionSize(c->index()) - margin - 16 - (c->icon() ? 20 : 0);
        if (fm.horizontalAdvance(c->caption()) <= room)
            continue;
        QStringList lines;
        for (const QString& w : c->caption().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // Fills each line as far as it goes, so "Trip sheet number" with room for two words
            // becomes "Trip sheet" over "number". A word wider than the room gets a line to itself
            // and is not split.
            if (!lines.isEmpty() && fm.horizontalAdvance(lines.last() + QLatin1Char(' ') + w) <= room)
                lines.last() += QLatin1Char(' ') + w;
            else
                lines << w;
        }
        // A caption of one word cannot be broken, so its entry stays empty, as for captions that
        // fit.
        if (lines.size() > 1)
            shown[size_t(c->index())] = lines.join(QLatin1Char('\n'));
    }
    // Taken before the new captions are set, for the comparison below. Signalling just on a real
    // change matters: a new header height can resize the viewport, which leads back here through
    // eventFilter() and layoutWidths().
    const int before = h->sizeHint().height();
    items_->setShownCaptions(std::move(shown));
    // A taller or lower header moves the rows.
    if (h->sizeHint().height() != before)
        Q_EMIT h->geometriesChanged();
}

void GridView::onSectionMoved(int logical, int, int to)
{
    // Moves made by syncOrder() come from the grid and must not be sent back to it. For a user's
    // drag the place in the header serves as the place in the grid's order, since syncOrder()
    // keeps the two equal.
    if (guard_)
        return;
    if (Column* c = items_->columnAt(logical))
        grid_->moveColumn(c, to, true);
}

void GridView::onSectionResized(int logical, int, int newSize)
{
    footer_->update();
    if (guard_)
        return;
    // Sizes set by layoutWidths() do not reach this line; it wraps the captions itself once all
    // sections are set.
    wrapCaptions();
    Column* c = items_->columnAt(logical);
    if (!c || !c->isShown())
        return;
    int w = newSize;
    // Turns the first case of layoutWidths() round, using the total before the change. With 500
    // pixels, wholes of 100 and 200 and widths of 1 and 3, dragging the first column to 200 stores
    // (200 - 100) * 4 / 200 = 2.
    if (autoSizing_) {
        // The proportion that gives the column this size beside the whole columns; without
        // room to share the proportions do not count.
        int total = 0, whole = 0;
        for (const Column* s : grid_->shownColumns()) {
            total += s->width();
            whole += fitOf(s).whole;
        }
        const int extra = view_->viewport()->width() - whole;
        if (extra <= 0)
            return;
        // A column dragged below its whole width would come out at zero or less; the minimum of 1
        // keeps it a share and the total above zero.
        w = std::max(1, int(qint64(newSize - fitOf(c).whole) * total / extra));
    }
    c->setWidth(w);
}

void GridView::syncExpansion()
{
    Guard g(guard_);
    std::vector<const Row*> open;
    bool all = true;
    std::function<void(const Row*)> visit = [&](const Row* r) {
        if (r->childCount() == 0)
            return;
        if (r->isExpanded())
            open.push_back(r);
        else
            all = false;
        // Children of a collapsed row are visited too, so their own state is in place when the
        // user opens the parent.
        for (const Row* c : r->childRows())
            visit(c);
    };
    for (const Row* r : grid_->builtTopRows())
        visit(r);
    // One call replaces a lookup and a call for each row when all rows with children are open.
    // Rows without children do not count.
    if (all && !open.empty()) {
        view_->expandAll();
        return;
    }
    for (const Row* r : open)
        view_->setExpanded(items_->indexOf(r), true);
}

void GridView::syncSelectionToView()
{
    // The rowsRebuilt handler calls this again once the pending rows are built.
    if (grid_->isPopulatePending())
        return;
    Guard g(guard_);
    // The rows are gathered into one selection and applied in a single call that also clears the
    // old one. With no columns or no selected rows the view's selection ends up empty.
    QItemSelection sel;
    const int last = items_->columnCount() - 1;
    if (last >= 0) {
        for (Row* r : grid_->selectedRows())
            sel.select(items_->indexOf(r, 0), items_->indexOf(r, last));
    }
    view_->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
    // Set after the selection and with NoUpdate, so the focus does not change which rows are
    // selected. A focused item without a section falls back to section 0.
    if (Row* f = grid_->focusedRow()) {
        int section = items_->sectionOf(grid_->focusedItem());
        if (section < 0)
            section = 0;
        view_->selectionModel()->setCurrentIndex(items_->indexOf(f, section), QItemSelectionModel::NoUpdate);
    }
}

void GridView::syncSelectionFromView()
{
    // Setting the rows makes the grid signal a selection change; the guard keeps it from being
    // written back to the view.
    Guard g(guard_);
    std::vector<Row*> rows;
    for (const QModelIndex& i : view_->selectionModel()->selectedRows(0))
        rows.push_back(items_->rowAt(i));
    grid_->setSelectedRows(rows);
}

bool GridView::eventFilter(QObject* o, QEvent* e)
{
    // The viewport is watched and not this widget, because its width also changes when the
    // vertical scroll bar comes or goes. The event is passed on, so the tree still handles its
    // resize.
    if (o == view_->viewport() && e->type() == QEvent::Resize)
        layoutWidths();
    return QWidget::eventFilter(o, e);
}

} // namespace vf::grid
