#pragma once

#include "core/grid/GridModel.h"
#include "core/ui/grid/GridPrinter.h"

#include <QDate>
#include <QIcon>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QTreeView;

namespace vf::grid {

class GridDelegate;
class GridFooter;
class GridGroupBox;
class GridItemModel;
class GridTreeView;

// The report grid widget: a group box, the tree of rows and a footer row over one
// GridModel. Data, grouping, sorting and the before-change event (onValueChanging,
// which may rewrite or cancel) live on model(); the widget also reports the model's
// after-change, tick and column-order events as signals, besides its own mouse and
// keyboard events.
class GridView : public QWidget {
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);
    ~GridView() override;

    GridModel& model() { return *grid_; }
    const GridModel& model() const { return *grid_; }
    QTreeView* treeView() const;
    GridItemModel* itemModel() const { return items_; }
    GridGroupBox* groupBox() const { return groupBox_; }
    GridFooter* footer() const { return footer_; }

    // Icons by number for headers and cell buttons.
    void setIcon(int number, const QIcon& icon);
    // Where icons not set one by one come from, e.g. one of the program's icon sets.
    void setIconProvider(std::function<QIcon(int)> provider);
    void setGroupBoxVisible(bool on);
    // Widths as proportions of the grid's width (default) or as pixels. Either way a shown
    // column is never narrower than its cells' texts (measured when the rows are built, over
    // the first rows; wider contents scroll the grid instead of being cut), and its caption
    // shows whole while the grid has the room.
    void setAutoColumnSizing(bool on);
    // The width the grid needs to show every shown column with its caption and cells whole.
    int contentWidth() const;
    // Header clicks sort by the column (default on).
    void setSortOnHeaderClick(bool on) { sortOnHeaderClick_ = on; }
    // Enter moves the selection to the next row, keeping the column (default on).
    void setEnterMovesDown(bool on);

    // Applies a pending populate at once (otherwise it is applied shortly after).
    void refresh();
    void scrollTo(Row* row);
    // Opens the cell's editor.
    bool editCell(Row* row, int item);
    // The cell's rectangle in viewport coordinates.
    QRect cellRect(Row* row, int item) const;
    // A month calendar just below the cell; the date picked, or nothing when closed.
    std::optional<QDate> pickDateBelowCell(Row* row, int item, const QDate& initial = {});

    // Print preview and print of what is shown.
    void printPreview(const PrintOptions& options);
    void print(QPrinter* printer, const PrintOptions& options);

Q_SIGNALS:
    void rowClicked(vf::grid::Row* row, int item);
    void rowDoubleClicked(vf::grid::Row* row, int item);
    void keyReleased(int key, Qt::KeyboardModifiers modifiers);
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos);
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos);
    void selectionChanged();
    void headerClicked(int item);
    void buttonClicked(vf::grid::Row* row, int item, int button);
    void valueChanged(vf::grid::Row* row, int item);
    void itemChecked(vf::grid::Row* row, int item, bool checked);
    void columnOrderChanged(vf::grid::Column* column, int reason);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void syncColumns();
    void syncOrder();
    void layoutWidths();
    void measureColumns();
    void syncExpansion();
    void syncSelectionToView();
    void syncSelectionFromView();
    void onSectionMoved(int logical, int from, int to);
    void onSectionResized(int logical, int oldSize, int newSize);
    int itemAt(const QModelIndex& index) const;

    std::unique_ptr<GridModel> grid_;
    GridItemModel* items_ = nullptr;
    GridTreeView* view_ = nullptr;
    GridDelegate* delegate_ = nullptr;
    GridGroupBox* groupBox_ = nullptr;
    GridFooter* footer_ = nullptr;
    struct Fit {
        int cells = 0; // the widest cell text, in pixels
        int whole = 0; // that or the caption, whichever is wider
        int word = 0; // the cells or the caption's widest word: a caption wraps to this
    };
    // Each header's caption broken at its spaces into the lines its section holds.
    void wrapCaptions();
    Fit fitOf(const Column* c) const;
    std::vector<Fit> fitted_; // by column index
    QTimer measureTimer_;
    bool autoSizing_ = true;
    bool sortOnHeaderClick_ = true;
    int guard_ = 0;
};

} // namespace vf::grid
