#pragma once

#include "core/grid/GridModel.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QIcon>
#include <QMap>
#include <QTimer>

#include <functional>

namespace vf::grid {

// The Qt item model over a GridModel: one model row per grid row (child rows under
// their parent row), one model column per grid column in creation order (the view
// keeps the display order in its header). A populate asked for is applied later, at
// most a few times a second, so loops that populate after every record stay cheap.
// It waits while a modal window other than the grid's own (a message box in the
// middle of a loop over rows) or a popup menu is open, so rows a caller holds across
// it stay valid.
class GridItemModel : public QAbstractItemModel, public GridListener {
    Q_OBJECT
public:
    enum Roles {
        RowRole = Qt::UserRole + 1,
        GroupRowRole,
        ButtonsRole,
        LevelRole,
        // setData: the drop-down entry picked, by its position (two entries may share a caption)
        EntryIndexRole,
    };

    explicit GridItemModel(GridModel* grid, QObject* parent = nullptr);
    ~GridItemModel() override;

    GridModel* grid() const { return grid_; }
    Row* rowAt(const QModelIndex& index) const;
    Column* columnAt(int section) const;
    int sectionOf(int item) const;
    QModelIndex indexOf(const Row* row, int section = 0) const;
    QModelIndex indexOf(const Row* row, const Column* column) const;

    // Icons by number, for column headers and cell buttons.
    void setIcon(int number, const QIcon& icon) { icons_[number] = icon; }
    // Icons not set one by one come from the provider (an icon set of the program).
    void setIconProvider(std::function<QIcon(int)> p) { provider_ = std::move(p); }
    QIcon icon(int number) const;

    // The caption a column's header shows, broken into lines to fit its section; empty: the
    // column's own caption.
    void setShownCaptions(std::vector<QString> captions);

    // Applies a pending populate now.
    void applyPopulate();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    void rowsRebuilt();
    void populateRequested();
    void rowExpanded(vf::grid::Row* row, bool on);
    void selectionInGridChanged();
    void columnsChanged();
    void columnMoved(vf::grid::Column* column);
    void footerChanged();
    void redrawRequested();
    void valueChanged(vf::grid::Row* row, int item);
    void itemChecked(vf::grid::Row* row, int item, bool checked);
    void columnOrderChanged(vf::grid::Column* column, int reason);

private:
    void gridColumnsReset() override;
    void gridColumnChanged(Column* c) override;
    void gridColumnMoved(Column* c) override;
    void gridFooterChanged() override;
    void gridPopulateRequested() override;
    void gridRowsAboutToRebuild() override;
    void gridRowsRebuilt() override;
    void gridRowExpanded(Row* row, bool on) override;
    void gridSelectionChanged() override;
    void gridRowChanged(Row* row) override;
    void gridRedraw() override;
    void gridValueChanged(const ValueChanged& e) override { Q_EMIT valueChanged(e.row, e.item); }
    void gridItemChecked(const ItemChecked& e) override { Q_EMIT itemChecked(e.row, e.item, e.checked); }
    void gridColumnOrderChanged(Column* c, int reason) override { Q_EMIT columnOrderChanged(c, reason); }
    void gridModelDestroyed() override;
    void populateTimerFired();

    GridModel* grid_;
    QMap<int, QIcon> icons_;
    std::function<QIcon(int)> provider_;
    std::vector<QString> shownCaptions_; // by section
    QTimer populateTimer_;
    QElapsedTimer sinceRebuild_;
    bool resetting_ = false;
};

} // namespace vf::grid
