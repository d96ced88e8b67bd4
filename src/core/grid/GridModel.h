#pragma once

#include "core/grid/Column.h"
#include "core/grid/Record.h"
#include "core/grid/Row.h"

#include <QSet>
#include <QString>
#include <QVariant>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vf::grid {

// Why the column order changed (the reason of onColumnOrderChanged).
enum ColumnOrderReason : int {
    ColumnMoved = 4097,
    ColumnAddedToGroup = 4098,
    ColumnRemovedFromGroup = 4099,
};

struct OrderColumn {
    int item = 0;
    bool ascending = true;
};

// Before an edited value is taken: the handler may rewrite newValue or set cancel.
struct ValueChanging {
    Row* row = nullptr;
    Column* column = nullptr;
    int item = 0;
    QVariant newValue; // the typed text, or the chosen entry's caption; numeric columns: the number
    QVariant entryValue; // drop-down editors: the chosen entry's value
    // Numeric columns: the typed text read as a number of the column's kind. When it is none,
    // newValue keeps the text and the edit comes cancelled.
    std::optional<double> number;
    bool cancel = false;
};

// After an edited value was taken.
struct ValueChanged {
    Row* row = nullptr;
    Column* column = nullptr;
    int item = 0;
};

struct ItemChecked {
    Row* row = nullptr;
    Column* column = nullptr;
    int item = 0;
    bool checked = false;
};

// What views of a model hear. Every call comes on the thread that changed the model.
class GridListener {
public:
    virtual ~GridListener() = default;
    virtual void gridColumnsReset() { } // columns added or removed
    virtual void gridColumnChanged(Column*) { } // caption, width, visibility, footer text ...
    virtual void gridColumnMoved(Column*) { } // display order
    virtual void gridFooterChanged() { } // footer shown or hidden
    virtual void gridPopulateRequested() { } // rows will be rebuilt at the next access
    virtual void gridRowsAboutToRebuild() { } // old rows are still valid here
    virtual void gridRowsRebuilt() { }
    virtual void gridRowExpanded(Row*, bool) { } // null row: every row
    virtual void gridSelectionChanged() { }
    virtual void gridRowChanged(Row*) { } // an edit or a tick
    virtual void gridRedraw() { } // cell contents changed in place
    virtual void gridValueChanged(const ValueChanged&) { }
    virtual void gridItemChecked(const ItemChecked&) { }
    virtual void gridColumnOrderChanged(Column*, int /*reason*/) { }
    virtual void gridModelDestroyed() { }
};

// The report grid without widgets: columns, records (the data, by item index, with
// child records) and rows (the display: groups, records and child records in
// order), rebuilt only by populate.
class GridModel {
public:
    GridModel();
    ~GridModel();
    GridModel(const GridModel&) = delete;
    GridModel& operator=(const GridModel&) = delete;

    // ---- columns
    Column& addColumn(int item, const QString& caption, int width = 50, bool resizable = true);
    void removeAllColumns(); // also clears the group and sort orders
    bool removeColumn(int item);
    int columnCount() const { return int(order_.size()); }
    // The column showing `item`; null when none.
    Column* column(int item) const;
    // Columns in display order; columnAt(position).
    const std::vector<Column*>& columns() const { return order_; }
    Column* columnAt(int position) const;
    // Columns in creation order (Column::index()).
    Column* columnByIndex(int index) const;
    std::vector<Column*> shownColumns() const;
    // Moves a column to a display position; byUser also reports onColumnOrderChanged.
    void moveColumn(Column* c, int position, bool byUser = false);
    // The column that shows the tree outline and child records (-1: the first shown).
    void setTreeColumn(int item);
    int treeColumn() const { return treeItem_; }
    Column* treeColumnShown() const;

    // ---- records
    Record& addRecord();
    Record& insertRecord(int pos);
    int recordCount() const { return int(records_.size()); }
    Record* record(int i) const;
    const std::vector<std::unique_ptr<Record>>& records() const { return records_; }
    // Removed records (and their rows) stay readable until the next populate.
    void removeRecord(Record* r);
    void removeRecordAt(int i) { removeRecord(record(i)); }
    void removeAllRecords();
    // Removes the top-level records `pick` chooses, in one pass; returns how many.
    int removeRecordsIf(const std::function<bool(const Record&)>& pick);
    // Removes the row's record (a child record from its parent) and populates.
    void removeRow(Row* row);

    // ---- grouping and sorting (take effect at the next populate)
    void clearGroupOrder();
    void addGroupColumn(int item, bool ascending = true);
    bool removeGroupColumn(int item);
    void setGroupAscending(int level, bool ascending);
    const std::vector<OrderColumn>& groupOrder() const { return groupOrder_; }
    bool isGrouped() const { return !groupOrder_.empty(); }
    bool isGroupedBy(int item) const;
    // What the group box does: changes the grouping, populates and reports it.
    void addGroupColumnByUser(int item, int position = -1);
    void removeGroupColumnByUser(int item);

    void clearSortOrder();
    void addSortColumn(int item, bool ascending = true);
    const std::vector<OrderColumn>& sortOrder() const { return sortOrder_; }
    // Sort by one column (clears the sort order first).
    void sortBy(int item, bool ascending = true);
    // What a header click does: sort by the column, flipping the order when it is already sorted by it.
    void sortByUser(int item);

    // Group row captions: "Caption: text" (default) or the text alone.
    void setGroupCaptionWithColumn(bool on)
    {
        groupCaptionWithColumn_ = on;
        structureChanged();
    }

    // ---- text filter (takes effect at the next populate)
    // Only the top-level records holding the text, without case, in a shown cell get rows, with
    // their children; an empty text lets every record through.
    void setFilterText(const QString& text);
    const QString& filterText() const { return filterText_; }
    bool passesFilter(const Record* r) const;

    // ---- rows
    // Asks for the rows to be rebuilt from the records, group and sort order. The work is
    // done once, at the next access to the rows (or when a view needs them), so calling
    // it after every added record is cheap. Records appended since the last build are
    // placed without re-sorting the others.
    void populate();
    int rowCount() const;
    Row* row(int i) const; // rows shown, in display order; null out of range
    const std::vector<Row*>& topRows() const;
    // Every row in display order, the children of collapsed rows included.
    std::vector<Row*> allRows() const;
    Row* rowOf(const Record* r) const;
    void setExpanded(Row* row, bool on);
    void expandAll();
    void collapseAll();

    // ---- footer
    bool isFooterVisible() const { return footerVisible_; }
    void setFooterVisible(bool on);
    void setFooterText(int item, const QString& text, Qt::Alignment a = Qt::AlignRight);

    // ---- editing
    // Columns (and cells) declared editable take edits; off locks the whole grid.
    bool allowEdit() const { return allowEdit_; }
    void setAllowEdit(bool on) { allowEdit_ = on; }
    // The free-text editor's filter for every column (a column's own filter comes first).
    const KeyFilter& keyFilter() const { return keyFilter_; }
    void setKeyFilter(KeyFilter f) { keyFilter_ = std::move(f); }
    bool isEditable(const Row* row, int item) const;
    // Runs an edit: onValueChanging (may rewrite or cancel), sets the cell, onValueChanged.
    // A typed text in a numeric column is read first (fmt::readTypedNumber).
    // Returns whether the value was taken.
    bool editValue(Row* row, int item, const QVariant& newValue, const QVariant& entryValue = {});
    // Ticks or unticks the cell's box and reports onItemChecked.
    bool toggleCheck(Row* row, int item);

    // ---- selection
    bool multipleSelection() const { return multiSelect_; }
    void setMultipleSelection(bool on) { multiSelect_ = on; }
    std::vector<Row*> selectedRows() const; // display order
    // The first selected row, from the top, that is not a group row.
    Row* firstSelectedRecordRow() const;
    void select(Row* row, bool on = true);
    // The selection as a whole (what a view reports after the user selected).
    void setSelectedRows(const std::vector<Row*>& rows);
    void selectOnly(Row* row);
    void clearSelection();
    Row* focusedRow() const;
    int focusedItem() const { return focusItem_; }
    void setFocus(Row* row, int item = -1);
    // Enter: the next row becomes the selected and focused one; the focused item stays.
    bool moveToNextRow();

    // ---- events
    std::function<void(ValueChanging&)> onValueChanging;
    std::function<void(const ValueChanged&)> onValueChanged;
    std::function<void(const ItemChecked&)> onItemChecked;
    std::function<void(Column*, int reason)> onColumnOrderChanged;

    // Views repaint (after cell values, colours or footers changed in place).
    void redraw();

    // For views: the rows built last, without applying a pending populate.
    const std::vector<Row*>& builtTopRows() const { return top_; }
    bool isPopulatePending() const { return populateRequested_; }

    void addListener(GridListener* l);
    void removeListener(GridListener* l);

    // Called by cells and columns.
    void cellChanged(Record* r, int item);
    void columnChanged(Column* c);
    bool isButtonColumn(const Column* c) const;

private:
    friend class Row;
    friend class Record;
    void ensureRows() const;
    void ensureFlat() const;
    void rebuildAll() const;
    void placeAppended(Record* r) const;
    void insertIntoFlat(Row* x) const;
    int flatIndexOf(const Row* r) const;
    Row* makeRecordRow(Record* r, Row* parent, int level) const;
    Row* makeGroupRow(Record* first, int level, Row* parent) const;
    void setCaption(Row* group, Record* first) const;
    bool isKeyItem(int item) const;
    void structureChanged();
    void forgetRecord(Record* r);
    void notifySelection();
    void columnOrderChanged(Column* c, int reason);
    Row* rowAfterHandler(Row* row, Record* rec, quint64 gen) const;
    void clearSelectionFlags();
    template <class F> void notify(F f) const
    {
        const auto copy = listeners_;
        for (auto* l : copy)
            f(l);
    }

    std::vector<std::unique_ptr<Column>> columns_;
    std::vector<Column*> order_;
    std::vector<std::unique_ptr<Record>> records_;
    mutable std::vector<std::unique_ptr<Record>> graveyard_;
    std::vector<OrderColumn> groupOrder_, sortOrder_;
    KeyFilter keyFilter_;
    QString filterText_;
    std::vector<GridListener*> listeners_;

    mutable std::deque<Row> rowPool_;
    mutable std::vector<Row*> top_;
    mutable std::vector<Row*> flat_;
    mutable std::vector<Record*> appended_;
    mutable QSet<QString> collapsedGroups_;
    mutable bool populateRequested_ = false;
    mutable bool fullRebuild_ = true;
    mutable size_t flatValid_ = 0; // flat_ positions below this are numbered right
    mutable bool flatDirty_ = false;
    mutable bool building_ = false;
    mutable quint64 buildGen_ = 0; // counts rebuilds, so events notice one made by a handler
    int dispatching_ = 0;

    Record* focusRecord_ = nullptr;
    mutable Row* focusGroup_ = nullptr;
    int focusItem_ = -1;
    int treeItem_ = -1;
    bool footerVisible_ = false;
    bool allowEdit_ = true;
    bool multiSelect_ = true;
    bool groupCaptionWithColumn_ = true;
};

} // namespace vf::grid
