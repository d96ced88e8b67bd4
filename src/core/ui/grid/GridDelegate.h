#pragma once

#include <QStyledItemDelegate>

namespace vf::grid {

class Cell;
class GridItemModel;

// Paints cells with their buttons and opens the editors: a free-text editor (with the
// column's or the grid's key filter) or a drop-down list of the column's entries.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(GridItemModel* model, QObject* parent = nullptr);

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(
        QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The rectangle of button `i` of a cell drawn in `cellRect` (buttons sit at the right).
    static QRect buttonRect(const QRect& cellRect, const Cell& cell, int i);
    // The cell's rectangle without its buttons.
    static QRect textRect(const QRect& cellRect, const Cell& cell);

Q_SIGNALS:
    void buttonClicked(const QModelIndex& index, int button);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    const Cell* cellAt(const QModelIndex& index) const;

    GridItemModel* model_;
    QObject* refusing_ = nullptr; // the editor whose refused key's message shows
};

} // namespace vf::grid
