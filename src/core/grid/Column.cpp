/*
 * Holds the settings of one grid column and reports changes to the model that owns the column
 * order. Setters store the value, in most cases call changed to notify the model, and return the
 * column so calls can be chained. Position and the default button state are asked of the model on
 * demand, so the model pointer must stay valid while the column is in use.
 */
#include "core/grid/Column.h"

#include "core/grid/GridModel.h"

namespace vf::grid {

Column::Column(GridModel* model, int item, int index)
    : model_(model)
    , item_(item)
    , index_(index)
{ }

int Column::position() const
{
    // Searched on each call, so it follows reordering. A column missing from the model's order
    // gives -1.
    const auto& order = model_->columns();
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == this)
            return int(i);
    }
    return -1;
}

void Column::changed()
{
    model_->columnChanged(this);
}

Column& Column::setCaption(const QString& c)
{
    caption_ = c;
    changed();
    return *this;
}

Column& Column::setWidth(int w)
{
    width_ = std::max(0, w);
    changed();
    return *this;
}

Column& Column::setResizable(bool on)
{
    resizable_ = on;
    changed();
    return *this;
}

Column& Column::setAlignment(Qt::Alignment a)
{
    // Only the horizontal part is kept; vertical flags are dropped.
    alignment_ = a & Qt::AlignHorizontal_Mask;
    changed();
    return *this;
}

Column& Column::setEditable(bool on)
{
    editable_ = on;
    return *this;
}

Column& Column::setVisible(bool on)
{
    visible_ = on;
    changed();
    return *this;
}

Column& Column::setIcon(int icon)
{
    icon_ = icon;
    changed();
    return *this;
}

Column& Column::setNumberFormat(const QString& pattern)
{
    return setNumberFormat(pattern, fmt::kindOfPattern(pattern));
}

Column& Column::setNumberFormat(const QString& pattern, fmt::NumberKind kind)
{
    numberFormat_ = pattern;
    numberKind_ = kind;
    // Overrides any earlier alignment, so call setAlignment after this to get a different one.
    alignment_ = Qt::AlignRight;
    changed();
    return *this;
}

Column& Column::setFooterText(const QString& t)
{
    footerText_ = t;
    changed();
    return *this;
}

Column& Column::setFooterAlignment(Qt::Alignment a)
{
    footerAlignment_ = a & Qt::AlignHorizontal_Mask;
    changed();
    return *this;
}

Column& Column::addEntry(const QString& caption, const QVariant& value)
{
    entries_.push_back(DropDownEntry { caption, value });
    return *this;
}

const DropDownEntry* Column::findEntry(const QString& caption) const
{
    // The match is exact and case-sensitive, and the first of several equal captions wins. The
    // pointer may dangle once addEntry grows the list.
    for (const auto& e : entries_) {
        if (e.caption == caption)
            return &e;
    }
    return nullptr;
}

bool Column::isButtonColumn() const
{
    // An explicit setting on the column, even false, takes precedence over the model's answer.
    if (buttonColumn_)
        return *buttonColumn_;
    return model_->isButtonColumn(this);
}

} // namespace vf::grid
