#pragma once

#include "core/grid/Color.h"
#include "core/grid/ValueKey.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace vf::grid {

class Column;
class GridModel;
class Record;
class Row;

// A button drawn inside a cell; its click names the row, the item and the button's index.
struct CellButton {
    int icon = 0; // number in the grid's icon list; 0 = none
    int width = 18; // pixels
    QString caption;
};

// One item of a record: a typed value (number, date, text or null), the text shown
// (the value's default text unless one is set), and its look.
// References to a cell stay valid until its record gets more cells.
class Cell {
public:
    explicit Cell(Record* owner)
        : owner_(owner)
    { }

    const QVariant& value() const { return value_; }
    // The shown text follows the value.
    Cell& setValue(const QVariant& v);
    // Value and shown text set apart (a number shown formatted).
    Cell& setValue(const QVariant& v, const QString& text);
    // Shown text only; the value is kept.
    Cell& setText(const QString& text);
    // The own text, else a number value in its column's format, else the value's text.
    QString text() const;
    // What the cell editor starts from: numbers of a numeric column without grouping (an own
    // text too), else the text.
    QString editText() const;
    bool hasOwnText() const { return hasText_; }

    bool isBold() const { return bold_; }
    Cell& setBold(bool on = true);
    Color textColor() const { return textColor_; }
    Cell& setTextColor(Color c);
    Color background() const { return background_; }
    Cell& setBackground(Color c);
    // Text in its background's colour (white on a cell without one) does not show: prints and
    // exports leave it out, as the screen does.
    bool isTextHidden() const
    {
        return textColor_.isValid() && textColor_ == (background_.isValid() ? background_ : kWhite);
    }
    // 0: the column's alignment.
    Qt::Alignment alignment() const { return Qt::Alignment(int(alignment_)); }
    Cell& setAlignment(Qt::Alignment a);
    // A picture of the grid's icon list shown before the text (a mark on the row); 0 none.
    int icon() const { return icon_; }
    Cell& setIcon(int icon);

    bool hasCheckbox() const { return hasCheckbox_; }
    Cell& setCheckbox(bool on = true);
    bool isChecked() const { return checked_; }
    Cell& setChecked(bool on);

    const std::vector<CellButton>& buttons() const;
    // Returns the new button's index.
    int addButton(int icon, int width = 18, const QString& caption = {});
    void clearButtons();

    // Per-cell override of the column's editable flag: -1 column, 0 no, 1 yes.
    int editableOverride() const { return editable_; }
    Cell& setEditable(bool on);

    Record* record() const { return owner_; }
    const ValueKey& key() const;

private:
    friend class Record;
    void changed(bool valueChanged);
    const Column* numericColumn() const;

    // A grid holds millions of cells (a month of the trip audit): what only some cells have
    // (buttons, the key of a grouped or sorted column) lives apart, the rest is packed.
    QVariant value_;
    QString text_;
    Record* owner_ = nullptr;
    std::unique_ptr<std::vector<CellButton>> buttons_;
    mutable std::unique_ptr<ValueKey> key_; // made when grouping or sorting asks; null when stale
    Color textColor_, background_;
    quint16 alignment_ = 0;
    qint16 icon_ = 0;
    qint8 editable_ = -1;
    bool hasText_ : 1 = false;
    bool bold_ : 1 = false;
    bool hasCheckbox_ : 1 = false;
    bool checked_ : 1 = false;
};

// The data of one grid line: cells by item index and optional child records.
// Records are shown only through rows, which GridModel::populate builds.
class Record {
public:
    Record(GridModel* model, Record* parent);
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    GridModel* model() const { return model_; }
    Record* parent() const { return parent_; }
    // Position among its siblings (top-level records or the parent's children).
    int index() const;

    int itemCount() const { return int(cells_.size()); }
    // Appends the next item.
    Cell& add(const QVariant& value = {});
    Cell& add(const QVariant& value, const QString& text);
    // The item's cell, created (empty) when the record has fewer items.
    Cell& cell(int item);
    const Cell* cellAt(int item) const;
    Cell& set(int item, const QVariant& value) { return cell(item).setValue(value); }
    Cell& set(int item, const QVariant& value, const QString& text) { return cell(item).setValue(value, text); }
    QVariant value(int item) const;
    QString text(int item) const;
    const ValueKey& key(int item) const;

    // Colours or bold on every cell the record has now.
    void setBackground(Color c);
    void setTextColor(Color c);
    void setBold(bool on);

    Record& addChild();
    Record& insertChild(int pos);
    int childCount() const { return int(children_.size()); }
    Record* child(int i) const;
    const std::vector<std::unique_ptr<Record>>& children() const { return children_; }
    void removeChild(int i);
    void removeAllChildren();
    // Two child records trade places (children are shown in record order, never sorted).
    void swapChildren(int a, int b);

    // Whether its child rows show (takes effect through populate or GridModel::setExpanded).
    bool isExpanded() const { return expanded_; }
    void setExpanded(bool on);
    // A hidden record gets no row at the next populate.
    bool isVisible() const { return visible_; }
    void setVisible(bool on);
    // Read-only records are not edited in place, whatever their columns allow.
    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool on) { readOnly_ = on; }

    bool isSelected() const { return selected_; }
    // The record's row in the rows built last; null when it has none.
    Row* row() const { return row_; }

    QVariant tag;

private:
    friend class GridModel;
    friend class Cell;
    void cellChanged(int item);

    GridModel* model_;
    Record* parent_;
    std::vector<Cell> cells_;
    std::vector<std::unique_ptr<Record>> children_;
    Row* row_ = nullptr;
    bool expanded_ = false;
    bool visible_ = true;
    bool readOnly_ = false;
    bool selected_ = false;
};

} // namespace vf::grid
