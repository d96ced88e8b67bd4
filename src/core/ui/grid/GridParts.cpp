/*
 * Handles painting, mouse and keys for the header, tree, group box and footer around one grid.
 * Columns are regrouped by drag and drop: the header sends a section number, which the group box
 * turns into an item number for the grid, while a chip dragged the other way carries the item
 * itself. Chip rectangles are not stored but worked out from the grid's group order whenever they
 * are needed. Sections are logical header positions, so code that walks cells in display order
 * converts through the header's visual index.
 */
#include "core/ui/grid/GridParts.h"

#include "core/ui/grid/GridItemModel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace vf::grid {

// ---- header

GridHeader::GridHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsMovable(true);
    setSectionsClickable(true);
    setStretchLastSection(false);
    setHighlightSections(false);
    // Captions come broken into lines where their sections are narrow (GridView::wrapCaptions).
    setTextElideMode(Qt::ElideNone);
    // Drops on a scroll area land on its viewport, so the viewport is what must accept them for
    // the drag handlers below to be called.
    viewport()->setAcceptDrops(true);
}

// The item travels as decimal text, so item 12 is the two characters 12, and GridHeader::dropEvent
// parses it back. The caller owns the result until it hands it to a QDrag.
QMimeData* groupChipMimeData(int item)
{
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kGroupChipMime), QByteArray::number(item));
    return mime;
}

namespace {

bool carriesGroupChip(const QDropEvent* e)
{
    return e->mimeData() && e->mimeData()->hasFormat(QString::fromLatin1(kGroupChipMime));
}

} // namespace

// Takes group chips alone, in place of the base view's own drag rules, so a header section dragged
// back over the header is refused.
void GridHeader::dragEnterEvent(QDragEnterEvent* e)
{
    if (carriesGroupChip(e))
        e->acceptProposedAction();
    else
        e->ignore();
}

void GridHeader::dragMoveEvent(QDragMoveEvent* e)
{
    if (carriesGroupChip(e))
        e->acceptProposedAction();
    else
        e->ignore();
}

void GridHeader::dropEvent(QDropEvent* e)
{
    // A model of another kind, or an item model without a grid, leaves g null and the drop is
    // ignored.
    auto* items = qobject_cast<GridItemModel*>(model());
    GridModel* g = items ? items->grid() : nullptr;
    if (!carriesGroupChip(e) || !g) {
        e->ignore();
        return;
    }
    bool ok = false;
    // ok tells a real item 0 from text that is no number, which toInt() also turns into 0.
    const int item = e->mimeData()->data(QString::fromLatin1(kGroupChipMime)).toInt(&ok);
    e->acceptProposedAction();
    if (ok)
        g->removeGroupColumnByUser(item);
}

// Reads the flag and clears it. The flag is up only while mouseMoveEvent replays a release, so a
// click handler has to ask during the click signal itself.
bool GridHeader::takeSuppressedClick()
{
    const bool s = suppressClick_;
    suppressClick_ = false;
    return s;
}

void GridHeader::mousePressEvent(QMouseEvent* e)
{
    pressPos_ = e->position().toPoint();
    // Other buttons, and a press beyond the last section, give -1, which keeps mouseMoveEvent from
    // starting a column drag.
    pressSection_ = e->button() == Qt::LeftButton ? logicalIndexAt(pressPos_) : -1;
    QHeaderView::mousePressEvent(e);
}

void GridHeader::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    // Sideways movement stays with the base class, which reorders sections. With a height of 24, y
    // = 32 still reorders and y = 33 starts the drag to the group box.
    if ((e->buttons() & Qt::LeftButton) && pressSection_ >= 0 && (pos.y() > height() + 8 || pos.y() < -8)) {
        const int section = pressSection_;
        // Cleared first, so further moves of the same press cannot start a second drag.
        pressSection_ = -1;
        // End the header's own move where it started, so it neither moves nor sorts.
        QMouseEvent back(
            QEvent::MouseMove, pressPos_, mapToGlobal(pressPos_), Qt::NoButton, Qt::LeftButton, e->modifiers());
        QHeaderView::mouseMoveEvent(&back);
        // A release on the pressed section can count as a click, so the flag is up for just this
        // call.
        suppressClick_ = true;
        QMouseEvent release(QEvent::MouseButtonRelease, pressPos_, mapToGlobal(pressPos_), Qt::LeftButton, Qt::NoButton,
            e->modifiers());
        QHeaderView::mouseReleaseEvent(&release);
        suppressClick_ = false;

        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        // The logical section is sent, not the item; GridGroupBox::dropEvent looks the column up.
        mime->setData(QString::fromLatin1(kColumnMime), QByteArray::number(section));
        drag->setMimeData(mime);
        const QRect r(sectionViewportPosition(section), 0, sectionSize(section), height());
        drag->setPixmap(grab(r));
        // Blocks until the drop or cancel, and the grouping may have changed by then, so the
        // section is not used afterwards. The drag owns its mime data, and Qt deletes the drag.
        drag->exec(Qt::MoveAction);
        return;
    }
    QHeaderView::mouseMoveEvent(e);
}

// ---- tree

GridTreeView::GridTreeView(QWidget* parent)
    : QTreeView(parent)
{ }

void GridTreeView::drawRow(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const Row* row = model_ ? model_->rowAt(index) : nullptr;
    if (!row || !row->isGroupRow()) {
        QTreeView::drawRow(p, option, index);
        return;
    }
    // Starts at viewport x 0 and spans its width, so the band stays put while the columns scroll
    // sideways.
    const QRect r(0, option.rect.y(), viewport()->width(), option.rect.height());
    const bool selected = selectionModel() && selectionModel()->isSelected(index);
    p->save();
    p->fillRect(r, selected ? option.palette.highlight() : QBrush(QColor(236, 236, 236)));
    const int tree = treePosition() < 0 ? 0 : treePosition();
    // One indentation per level from the tree column's edge: with the section at 30, level 2 and
    // an indentation of 20, x is 70.
    int x = header()->sectionViewportPosition(tree) + row->level() * indentation();
    QStyleOption branch;
    branch.initFrom(this);
    branch.rect = QRect(x, r.y(), indentation(), r.height());
    branch.state = QStyle::State_Children | QStyle::State_Item | QStyle::State_Enabled;
    if (row->isExpanded())
        branch.state |= QStyle::State_Open;
    style()->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, p, this);
    QFont f = option.font;
    f.setBold(true);
    p->setFont(f);
    p->setPen(selected ? option.palette.color(QPalette::HighlightedText) : option.palette.color(QPalette::Text));
    // The caption may run over all the columns to the right of the arrow. Its width is held at 0
    // when the tree column is scrolled beyond the right edge.
    const QRect text(x + indentation() + 2, r.y(), std::max(0, r.right() - x - indentation()), r.height());
    p->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, row->groupCaption());
    p->setPen(QColor(160, 160, 160));
    p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p->restore();
}

void GridTreeView::keyPressEvent(QKeyEvent* e)
{
    // Noted even for keys handled here, so that keyReleaseEvent can match the release.
    pressedKey_ = e->key();
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && enterMovesDown && state() != EditingState) {
        Q_EMIT enterPressed();
        e->accept();
        return;
    }
    // moveAcross() does its work inside this condition; when it returns false it has changed
    // nothing and the tree handles the key.
    if ((e->key() == Qt::Key_Left || e->key() == Qt::Key_Right) && moveAcross(e->key() == Qt::Key_Right ? 1 : -1)) {
        e->accept();
        return;
    }
    QTreeView::keyPressEvent(e);
}

// Left and Right move the focused cell to the neighbouring shown column of a record's
// row. In the tree column of a record with children they open and close it first;
// group rows keep the tree's own keys.
bool GridTreeView::moveAcross(int step)
{
    if (state() == EditingState || !model_)
        return false;
    const QModelIndex cur = currentIndex();
    const Row* row = model_->rowAt(cur);
    if (!row || row->isGroupRow())
        return false;
    // Right on a closed row and Left on an open one return false, so the tree opens or closes it.
    // Right on an open row and Left on a closed one go on to move the cell.
    if (row->childCount() > 0 && cur.column() == std::max(0, treePosition()) && (step > 0) != row->isExpanded())
        return false;
    const QHeaderView* h = header();
    int visual = h->visualIndex(cur.column());
    if (visual < 0)
        return false;
    for (visual += step; visual >= 0 && visual < h->count(); visual += step) {
        const int logical = h->logicalIndex(visual);
        if (h->isSectionHidden(logical) || h->sectionSize(logical) <= 0)
            continue;
        const QModelIndex next = cur.sibling(cur.row(), logical);
        if (!next.isValid())
            return false;
        // NoUpdate moves only the current cell; the selection stays as it is.
        selectionModel()->setCurrentIndex(next, QItemSelectionModel::NoUpdate);
        scrollTo(next);
        return true;
    }
    return true; // at the edge: stay, rather than scroll the tree
}

QModelIndex GridTreeView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if (action == MoveNext || action == MovePrevious)
        return editableCellAfter(currentIndex(), action == MoveNext ? 1 : -1);
    return QTreeView::moveCursor(action, modifiers);
}

// The next editable cell from `from` in display order: across the shown columns of its row,
// then on to the following (or, backwards, the preceding) rows shown. Invalid when none.
QModelIndex GridTreeView::editableCellAfter(const QModelIndex& from, int step) const
{
    const QHeaderView* h = header();
    const int count = h->count();
    if (!from.isValid() || count == 0)
        return {};
    // Column 0 stands for the row while rows are stepped through; the column is tracked apart, as
    // a display position.
    QModelIndex row = from.sibling(from.row(), 0);
    int visual = h->visualIndex(from.column());
    for (;;) {
        for (visual += step; visual >= 0 && visual < count; visual += step) {
            const int logical = h->logicalIndex(visual);
            if (h->isSectionHidden(logical) || h->sectionSize(logical) <= 0)
                continue;
            const QModelIndex cell = row.sibling(row.row(), logical);
            if (cell.isValid() && (cell.flags() & Qt::ItemIsEditable))
                return cell;
        }
        // Follows the rows as shown, so children of collapsed rows are passed over. The search
        // ends at the first or last row and does not wrap around.
        row = step > 0 ? indexBelow(row) : indexAbove(row);
        if (!row.isValid())
            return {};
        row = row.sibling(row.row(), 0);
        // One place outside the row, since the inner loop steps before it looks: with 5 columns,
        // -1 leads to 0 and 5 leads to 4.
        visual = step > 0 ? -1 : count;
    }
}

void GridTreeView::keyReleaseEvent(QKeyEvent* e)
{
    // Only the latest press counts: press A, press B, release A reports nothing, then release B is
    // reported. A release whose press went to another widget and the releases of auto-repeat are
    // not reported either.
    const bool ours = !e->isAutoRepeat() && e->key() == pressedKey_;
    if (ours)
        pressedKey_ = 0;
    QTreeView::keyReleaseEvent(e);
    if (ours)
        Q_EMIT keyReleased(e->key(), e->modifiers());
}

void GridTreeView::mousePressEvent(QMouseEvent* e)
{
    QTreeView::mousePressEvent(e);
    // Sent after the base class has handled the press, so a receiver sees the current cell already
    // updated.
    Q_EMIT mousePressed(e->button(), e->modifiers(), e->position().toPoint());
}

void GridTreeView::mouseReleaseEvent(QMouseEvent* e)
{
    QTreeView::mouseReleaseEvent(e);
    Q_EMIT mouseReleased(e->button(), e->modifiers(), e->position().toPoint());
}

// ---- group box

GridGroupBox::GridGroupBox(GridItemModel* model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
{
    setAcceptDrops(true);
    setObjectName(QStringLiteral("gridGroupBox"));
}

QSize GridGroupBox::sizeHint() const
{
    return QSize(200, fontMetrics().height() * 2 + 8);
}

void GridGroupBox::dropColumn(int item, int position)
{
    if (GridModel* g = model_->grid())
        g->addGroupColumnByUser(item, position);
    update();
}

// Counts the chips whose centre lies left of x. With centres at 40 and 120, x = 100 gives 1,
// between them, and x = 130 gives 2, after the last.
int GridGroupBox::dropPosition(int x) const
{
    const auto rects = chipRects();
    int i = 0;
    while (i < rects.size() && rects[i].center().x() < x)
        ++i;
    return i;
}

QList<QRect> GridGroupBox::chipRects() const
{
    QList<QRect> out;
    const GridModel* g = model_->grid();
    if (!g)
        return out;
    const int h = fontMetrics().height() + 6;
    int x = 6;
    const int y = (height() - h) / 2;
    for (const auto& o : g->groupOrder()) {
        // An item without a column still gets a chip, with no text, so that rectangle i always
        // belongs to entry i of the group order.
        const Column* c = g->column(o.item);
        const int w = fontMetrics().horizontalAdvance(c ? c->caption() : QString()) + 16;
        out << QRect(x, y, w, h);
        // A caption 44 wide makes a chip of 60, so the first runs from x = 6 and the second starts
        // at 78.
        x += w + 12;
    }
    return out;
}

// The chip's index in the group order, or -1 in the gaps and the free area.
int GridGroupBox::chipAt(const QPoint& pos) const
{
    const auto rects = chipRects();
    for (int i = 0; i < rects.size(); ++i) {
        if (rects[i].contains(pos))
            return i;
    }
    return -1;
}

void GridGroupBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window().color().darker(108));
    const GridModel* g = model_->grid();
    const auto rects = chipRects();
    if (!g || rects.isEmpty()) {
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(rect().adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
            tr("Arrastre aquí el encabezado de una columna para agrupar por ella"));
        return;
    }
    for (int i = 0; i < rects.size(); ++i) {
        const Column* c = g->column(g->groupOrder()[size_t(i)].item);
        p.setPen(palette().color(QPalette::Mid));
        p.setBrush(palette().button());
        p.drawRect(rects[i]);
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(rects[i], Qt::AlignCenter, c ? c->caption() : QString());
        if (i + 1 < rects.size()) {
            const int y = rects[i].center().y();
            p.drawLine(rects[i].right() + 2, y, rects[i + 1].left() - 2, y);
        }
    }
}

void GridGroupBox::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasFormat(QString::fromLatin1(kColumnMime)))
        e->acceptProposedAction();
}

void GridGroupBox::dropEvent(QDropEvent* e)
{
    const int section = e->mimeData()->data(QString::fromLatin1(kColumnMime)).toInt();
    if (const Column* c = model_->columnAt(section)) {
        e->acceptProposedAction();
        dropColumn(c->item(), dropPosition(int(e->position().x())));
    }
}

void GridGroupBox::mousePressEvent(QMouseEvent* e)
{
    pressPos_ = e->position().toPoint();
    pressChip_ = e->button() == Qt::LeftButton ? chipAt(pressPos_) : -1;
    QWidget::mousePressEvent(e);
}

void GridGroupBox::mouseMoveEvent(QMouseEvent* e)
{
    GridModel* g = model_->grid();
    if (!(e->buttons() & Qt::LeftButton) || pressChip_ < 0 || !g
        || (e->position().toPoint() - pressPos_).manhattanLength() < QApplication::startDragDistance()) {
        QWidget::mouseMoveEvent(e);
        return;
    }
    // Forgotten before the drag, so one press starts one drag at most. The order is checked again
    // because the grouping can have changed since the press.
    const int chip = pressChip_;
    pressChip_ = -1;
    if (chip >= int(g->groupOrder().size()))
        return;
    // Copied out, because the group order can change while the drag runs.
    const int item = g->groupOrder()[size_t(chip)].item;
    auto* drag = new QDrag(this);
    drag->setMimeData(groupChipMimeData(item));
    drag->setPixmap(grab(chipRects().value(chip)));
    drag->exec(Qt::MoveAction);
    update();
}

void GridGroupBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    const int i = chipAt(e->position().toPoint());
    GridModel* g = model_->grid();
    if (i >= 0 && g) {
        g->removeGroupColumnByUser(g->groupOrder()[size_t(i)].item);
        update();
    }
}

void GridGroupBox::contextMenuEvent(QContextMenuEvent* e)
{
    const int i = chipAt(e->pos());
    GridModel* g = model_->grid();
    if (i < 0 || !g)
        return;
    // The item is kept rather than the chip's index, which could point to another column by the
    // time the menu entry is chosen.
    const int item = g->groupOrder()[size_t(i)].item;
    QMenu menu(this);
    menu.addAction(tr("Quitar de la agrupación"), this, [this, g, item] {
        g->removeGroupColumnByUser(item);
        update();
    });
    menu.exec(e->globalPos());
}

// ---- footer

GridFooter::GridFooter(GridItemModel* model, QTreeView* view, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , view_(view)
{
    setObjectName(QStringLiteral("gridFooter"));
}

QSize GridFooter::sizeHint() const
{
    return QSize(200, fontMetrics().height() + 8);
}

QRect GridFooter::sectionRect(int section) const
{
    const QHeaderView* h = view_->header();
    if (h->isSectionHidden(section))
        return {};
    // The viewport and the footer have different origins, so both are mapped to the window. A
    // viewport at 12 and a footer at 10 give an offset of 2, and a section at 100 is drawn at 102.
    const int offset = view_->viewport()->mapTo(window(), QPoint()).x() - mapTo(window(), QPoint()).x();
    return QRect(offset + h->sectionViewportPosition(section), 0, h->sectionSize(section), height());
}

void GridFooter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
    const GridModel* g = model_->grid();
    if (!g)
        return;
    p.setPen(palette().color(QPalette::ButtonText));
    // Goes by logical section; the rectangles carry the display order, so moved columns need no
    // care here.
    for (int s = 0; s < model_->columnCount(); ++s) {
        const Column* c = model_->columnAt(s);
        const QRect r = sectionRect(s);
        if (!c || r.isNull() || c->footerText().isEmpty())
            continue;
        p.drawText(r.adjusted(3, 0, -3, 0), int(c->footerAlignment() | Qt::AlignVCenter), c->footerText());
    }
}

} // namespace vf::grid
