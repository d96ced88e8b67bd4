#pragma once

#include <QHeaderView>
#include <QTreeView>
#include <QWidget>

class QMimeData;

namespace vf::grid {

class GridItemModel;

// The header: clicks, moves, a drag out of it towards the group box, and the drop of a
// group box chip, which takes its column out of the grouping.
class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(QWidget* parent = nullptr);
    bool takeSuppressedClick();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    QPoint pressPos_;
    int pressSection_ = -1;
    bool suppressClick_ = false;
};

// The tree: group rows drawn across, Enter moving down, key and mouse events.
class GridTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit GridTreeView(QWidget* parent = nullptr);
    void setGridModel(GridItemModel* m) { model_ = m; }
    bool enterMovesDown = true;
    bool isEditing() const { return state() == EditingState; }

Q_SIGNALS:
    void enterPressed();
    void keyReleased(int key, Qt::KeyboardModifiers modifiers);
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos);
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos);

protected:
    void drawRow(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    // Tab and Shift+Tab (in the cell editor too) go to the next or previous editable cell.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    bool moveAcross(int step);
    QModelIndex editableCellAfter(const QModelIndex& from, int step) const;
    GridItemModel* model_ = nullptr;
    int pressedKey_ = 0;
};

// The area above the grid that takes header drags and shows the grouping.
class GridGroupBox : public QWidget {
    Q_OBJECT
public:
    explicit GridGroupBox(GridItemModel* model, QWidget* parent = nullptr);
    // What a drop of a column header does: groups by the column, at the given place in
    // the group order (-1: last).
    void dropColumn(int item, int position = -1);
    // The place in the group order that a drop at x takes.
    int dropPosition(int x) const;
    QSize sizeHint() const override;
    // The chip rectangles, in group order.
    QList<QRect> chipRects() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    int chipAt(const QPoint& pos) const;
    GridItemModel* model_;
    QPoint pressPos_;
    int pressChip_ = -1;
};

// The footer row under the columns, kept aligned with the header sections.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    GridFooter(GridItemModel* model, QTreeView* view, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // The text drawn for a section and its rectangle (for tests and printing checks).
    QRect sectionRect(int section) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    GridItemModel* model_;
    QTreeView* view_;
};

inline constexpr const char* kColumnMime = "application/x-vf-grid-column"; // a header section
inline constexpr const char* kGroupChipMime = "application/x-vf-grid-group"; // a grouped item

// What a group box chip carries when it is dragged back to the header.
QMimeData* groupChipMimeData(int item);

} // namespace vf::grid
