#pragma once

#include "core/format/TypedNumber.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace vf::grid {

class GridModel;

// A fixed entry of a drop-down editor: what the list shows and the value it carries.
struct DropDownEntry {
    QString caption;
    QVariant value;
};

// A typed-key filter for the free-text editor: gets the character code typed
// (8 for backspace) and gives back the code to insert, or 0 to drop the key.
using KeyFilter = std::function<int(int)>;

// A grid column: shows the record item `item()`. Width 0 hides it but it keeps its data.
class Column {
public:
    Column(GridModel* model, int item, int index);
    Column(const Column&) = delete;
    Column& operator=(const Column&) = delete;

    int item() const { return item_; }
    int index() const { return index_; } // order of creation
    int position() const; // display position among all columns

    const QString& caption() const { return caption_; }
    Column& setCaption(const QString& c);
    // In the grid's units: proportions of the grid's width while columns auto-size.
    int width() const { return width_; }
    Column& setWidth(int w);
    bool isResizable() const { return resizable_; }
    Column& setResizable(bool on);
    Qt::Alignment alignment() const { return alignment_; }
    Column& setAlignment(Qt::Alignment a);
    bool isEditable() const { return editable_; }
    Column& setEditable(bool on);
    bool isVisible() const { return visible_; }
    Column& setVisible(bool on);
    // Shown on screen, printed and exported: visible with a width.
    bool isShown() const { return visible_ && width_ > 0; }
    int icon() const { return icon_; }
    Column& setIcon(int icon);
    const QString& tag() const { return tag_; }
    Column& setTag(const QString& t)
    {
        tag_ = t;
        return *this;
    }
    bool isSortable() const { return sortable_; }
    Column& setSortable(bool on)
    {
        sortable_ = on;
        return *this;
    }
    bool isGroupable() const { return groupable_; }
    Column& setGroupable(bool on)
    {
        groupable_ = on;
        return *this;
    }

    // Number values show through the pattern (Format: "#,##0.00", "0.000", ...) unless a
    // cell has a text of its own, and typed texts are read as numbers of the pattern's kind
    // (or the kind given). The column is right-aligned. Values keep every decimal.
    Column& setNumberFormat(const QString& pattern);
    Column& setNumberFormat(const QString& pattern, fmt::NumberKind kind);
    const QString& numberFormat() const { return numberFormat_; }
    bool isNumeric() const { return !numberFormat_.isEmpty(); }
    fmt::NumberKind numberKind() const { return numberKind_; }
    // A column without a pattern whose typed texts the screen reads as numbers of the kind.
    Column& setNumberEntry(fmt::NumberKind kind)
    {
        numberEntry_ = kind;
        return *this;
    }
    // The cell editor takes numbers only: keys through the numeric filter unless the column or
    // the grid has a filter of its own, and a text that reads as no number is refused with the
    // filter's message, the cell keeping its value.
    bool takesNumbers() const { return (isNumeric() || numberEntry_) && entries_.empty(); }
    fmt::NumberKind entryKind() const { return numberEntry_.value_or(numberKind_); }

    const QString& footerText() const { return footerText_; }
    Column& setFooterText(const QString& t);
    Qt::Alignment footerAlignment() const { return footerAlignment_; }
    Column& setFooterAlignment(Qt::Alignment a);

    // Drop-down editor of fixed entries (the cell takes the entry's caption).
    bool hasDropDown() const { return !entries_.empty(); }
    Column& addEntry(const QString& caption, const QVariant& value = {});
    void clearEntries() { entries_.clear(); }
    const std::vector<DropDownEntry>& entries() const { return entries_; }
    const DropDownEntry* findEntry(const QString& caption) const;
    // The drop-down editor also takes a typed text that is none of its entries (completing
    // the entries as the user types); the edit then comes without an entry value.
    bool acceptsTypedText() const { return typedText_; }
    Column& setAcceptsTypedText(bool on)
    {
        typedText_ = on;
        return *this;
    }

    const KeyFilter& keyFilter() const { return keyFilter_; }
    Column& setKeyFilter(KeyFilter f)
    {
        keyFilter_ = std::move(f);
        return *this;
    }

    // Columns of cell buttons only are left out of prints and exports. Unless set,
    // a column is one when some cell in it has buttons and none has text.
    bool isButtonColumn() const;
    Column& setButtonColumn(bool on)
    {
        buttonColumn_ = on;
        return *this;
    }

    GridModel* model() const { return model_; }

private:
    friend class GridModel;
    void changed();

    GridModel* model_;
    int item_;
    int index_;
    QString caption_;
    QString tag_;
    QString footerText_;
    QString numberFormat_;
    std::vector<DropDownEntry> entries_;
    KeyFilter keyFilter_;
    std::optional<bool> buttonColumn_;
    std::optional<fmt::NumberKind> numberEntry_;
    fmt::NumberKind numberKind_ = fmt::NumberKind::Decimal;
    int width_ = 50;
    int icon_ = 0;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    Qt::Alignment footerAlignment_ = Qt::AlignLeft;
    bool resizable_ = true;
    bool editable_ = false;
    bool visible_ = true;
    bool sortable_ = true;
    bool groupable_ = true;
    bool typedText_ = false;
};

} // namespace vf::grid
