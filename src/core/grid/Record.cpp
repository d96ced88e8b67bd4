/*
 * Stores a grid line's cells and child records, and tells the model about changes that concern its
 * rows. A new value passes from the cell to its record, which hands it to GridModel::cellChanged
 * with the item index; changes of shown text or look are stored without notice. Cells lie by value
 * in a vector, so adding cells can move them, while child records are held by pointer and keep
 * their address. Sort keys are made on first request and dropped when the value changes.
 */
#include "core/grid/Record.h"

#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"

#include <algorithm>

namespace vf::grid {

namespace {
const ValueKey kNullKey;
const std::vector<CellButton> kNoButtons;
} // namespace

// ---- Cell

void Cell::changed(bool valueChanged)
{
    if (valueChanged)
        key_.reset();
    // The item index is the cell's distance from the first cell (the third gives 2), so the cell
    // must live inside its record's vector.
    if (owner_ && valueChanged)
        owner_->cellChanged(int(this - owner_->cells_.data()));
}

Cell& Cell::setValue(const QVariant& v)
{
    value_ = v;
    hasText_ = false;
    text_.clear();
    changed(true);
    return *this;
}

Cell& Cell::setValue(const QVariant& v, const QString& text)
{
    value_ = v;
    text_ = text;
    hasText_ = true;
    changed(true);
    return *this;
}

// The key is kept, as it comes from the value: a cell holding 5 with the text "five" still sorts
// as 5.
Cell& Cell::setText(const QString& text)
{
    text_ = text;
    hasText_ = true;
    return *this;
}

const Column* Cell::numericColumn() const
{
    if (!owner_ || !isNumberValue(value_))
        return nullptr;
    const Column* c = owner_->model()->column(int(this - owner_->cells_.data()));
    return c && c->isNumeric() ? c : nullptr;
}

QString Cell::text() const
{
    if (hasText_)
        return text_;
    if (const Column* c = numericColumn())
        return fmt::Format(value_, c->numberFormat());
    return displayText(value_);
}

QString Cell::editText() const
{
    // A number of a numeric column starts from the number, also when its cell shows a text
    // of its own ("4.980" read back would be 4,98).
    const Column* c = numericColumn();
    if (!c)
        return text();
    // The shown decimals without grouping: a whole-number and a decimal field read it alike.
    return fmt::Format(value_, c->numberFormat()).remove(fmt::separators().thousands);
}

Cell& Cell::setBold(bool on)
{
    bold_ = on;
    return *this;
}

Cell& Cell::setTextColor(Color c)
{
    textColor_ = c;
    return *this;
}

Cell& Cell::setBackground(Color c)
{
    background_ = c;
    return *this;
}

Cell& Cell::setAlignment(Qt::Alignment a)
{
    alignment_ = quint16(int(a));
    return *this;
}

Cell& Cell::setIcon(int icon)
{
    icon_ = qint16(icon);
    return *this;
}

Cell& Cell::setCheckbox(bool on)
{
    hasCheckbox_ = on;
    return *this;
}

Cell& Cell::setChecked(bool on)
{
    checked_ = on;
    return *this;
}

Cell& Cell::setEditable(bool on)
{
    // From here on the cell stops following its column; no setter brings back -1.
    editable_ = on ? 1 : 0;
    return *this;
}

const std::vector<CellButton>& Cell::buttons() const
{
    return buttons_ ? *buttons_ : kNoButtons;
}

int Cell::addButton(int icon, int width, const QString& caption)
{
    if (!buttons_)
        buttons_ = std::make_unique<std::vector<CellButton>>();
    buttons_->push_back(CellButton { icon, width, caption });
    return int(buttons_->size()) - 1;
}

void Cell::clearButtons()
{
    buttons_.reset();
}

// Const, yet it fills the cache. The reference holds until the next setValue.
const ValueKey& Cell::key() const
{
    if (!key_)
        key_ = std::make_unique<ValueKey>(ValueKey::of(value_));
    return *key_;
}

// ---- Record

Record::Record(GridModel* model, Record* parent)
    : model_(model)
    , parent_(parent)
{ }

// Searches the siblings one by one, so the cost grows with their number. A record already taken
// out of its list gets -1.
int Record::index() const
{
    const auto& list = parent_ ? parent_->children_ : model_->records();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this)
            return int(i);
    }
    return -1;
}

Cell& Record::add(const QVariant& value)
{
    cells_.emplace_back(this);
    Cell& c = cells_.back();
    // A new cell has no key yet, so the value can be written directly.
    c.value_ = value;
    cellChanged(int(cells_.size()) - 1);
    return c;
}

Cell& Record::add(const QVariant& value, const QString& text)
{
    Cell& c = add(value);
    c.text_ = text;
    c.hasText_ = true;
    return c;
}

Cell& Record::cell(int item)
{
    Q_ASSERT(item >= 0);
    if (item >= int(cells_.size())) {
        // Room for every column at once: a row filled cell by cell moves its cells once, not
        // once per cell (a reserve of item + 1 each time defeats the vector's growth).
        const size_t wanted
            = std::max({ size_t(item) + 1, size_t(model_ ? model_->columnCount() : 0), cells_.capacity() * 2 });
        // Item 5 of an empty record in an 8-column model reserves 8 cells and creates 6; item 8
        // then asks for room for 16.
        if (cells_.capacity() < size_t(item) + 1)
            cells_.reserve(wanted);
        while (int(cells_.size()) <= item)
            cells_.emplace_back(this);
    }
    return cells_[size_t(item)];
}

const Cell* Record::cellAt(int item) const
{
    return item >= 0 && item < int(cells_.size()) ? &cells_[size_t(item)] : nullptr;
}

QVariant Record::value(int item) const
{
    const Cell* c = cellAt(item);
    return c ? c->value() : QVariant();
}

QString Record::text(int item) const
{
    const Cell* c = cellAt(item);
    return c ? c->text() : QString();
}

// A missing cell gets the same key as a null value, so short records sort as empty there.
const ValueKey& Record::key(int item) const
{
    const Cell* c = cellAt(item);
    return c ? c->key() : kNullKey;
}

void Record::setBackground(Color c)
{
    for (auto& cell : cells_)
        cell.background_ = c;
}

void Record::setTextColor(Color c)
{
    for (auto& cell : cells_)
        cell.textColor_ = c;
}

void Record::setBold(bool on)
{
    for (auto& cell : cells_)
        cell.bold_ = on;
}

Record& Record::addChild()
{
    return insertChild(int(children_.size()));
}

Record& Record::insertChild(int pos)
{
    // A negative position inserts first, one past the end appends.
    pos = std::clamp(pos, 0, int(children_.size()));
    auto it = children_.insert(children_.begin() + pos, std::make_unique<Record>(model_, this));
    if (row_)
        model_->structureChanged();
    return **it;
}

Record* Record::child(int i) const
{
    return i >= 0 && i < int(children_.size()) ? children_[size_t(i)].get() : nullptr;
}

void Record::removeChild(int i)
{
    if (i < 0 || i >= int(children_.size()))
        return;
    // The graveyard takes ownership before the slot is erased: built rows may still point to the
    // record, and erasing it directly would destroy it under them.
    model_->forgetRecord(children_[size_t(i)].get());
    model_->graveyard_.push_back(std::move(children_[size_t(i)]));
    children_.erase(children_.begin() + i);
    if (row_)
        model_->structureChanged();
}

void Record::swapChildren(int a, int b)
{
    if (a == b || a < 0 || b < 0 || a >= int(children_.size()) || b >= int(children_.size()))
        return;
    std::swap(children_[size_t(a)], children_[size_t(b)]);
    if (row_)
        model_->structureChanged();
}

void Record::removeAllChildren()
{
    while (!children_.empty())
        removeChild(int(children_.size()) - 1);
}

void Record::setExpanded(bool on)
{
    if (expanded_ == on)
        return;
    // Stored before the model is called, so a nested call with the same value stops at the test
    // above. While rows are being built, only the flag is set.
    expanded_ = on;
    if (row_ && !model_->building_)
        model_->setExpanded(row_, on);
}

void Record::setVisible(bool on)
{
    if (visible_ == on)
        return;
    visible_ = on;
    // No test for a row here, unlike in the child changes: a hidden record being shown again may
    // have none.
    model_->structureChanged();
}

void Record::cellChanged(int item)
{
    if (model_)
        model_->cellChanged(this, item);
}

} // namespace vf::grid
