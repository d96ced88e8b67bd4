/*
 * Keeps the columns and the tree of records, and derives from them the rows to show: filtered,
 * grouped and sorted. Changes only leave marks: structureChanged asks for a full rebuild,
 * addRecord may queue a record, and populate permits the build, which ensureRows carries out when
 * rows are next read. Rows live in a pool and form a tree, from which ensureFlat lists those in
 * view. Lasting state such as a record's selection sits outside the rows, because a rebuild
 * discards them. Removed records wait in a graveyard, since old rows and running handlers may
 * still point to them.
 */
#include "core/grid/GridModel.h"

#include <algorithm>

namespace vf::grid {

namespace {

// Visits a record before its children. The callback must not add or remove records, because the
// lists are being walked.
void forEachRecord(const std::vector<std::unique_ptr<Record>>& list, const std::function<void(Record*)>& f)
{
    for (const auto& r : list) {
        f(r.get());
        forEachRecord(r->children(), f);
    }
}

// Turns a group's key into text for its path. The kind goes in front so that a number and a date
// with the same numeric value differ, and 17 digits keep unequal doubles apart. The text France
// becomes "3:France".
QString keyPath(const ValueKey& k)
{
    switch (k.kind) {
    case ValueKey::Null:
        return QStringLiteral("0");
    case ValueKey::Number:
    case ValueKey::Date:
        return QString::number(int(k.kind)) + QLatin1Char(':') + QString::number(k.number, 'g', 17);
    case ValueKey::Text:
        return QStringLiteral("3:") + k.text;
    }
    return {};
}

} // namespace

// Uses the rows as last built and does not start a pending build. A row under a collapsed parent
// gives -1.
int Row::index() const
{
    model_->ensureFlat();
    return model_->flatIndexOf(this);
}

const QVariant& Row::groupValue() const
{
    static const QVariant none;
    return group_ ? group_->value : none;
}

const QString& Row::groupCaption() const
{
    static const QString none;
    return group_ ? group_->caption : none;
}

// A record keeps its own flag, so its selection outlives a rebuild; a group row's flag goes with
// the row.
bool Row::isSelected() const
{
    return record_ ? record_->isSelected() : groupSelected_;
}

GridModel::GridModel() = default;

GridModel::~GridModel()
{
    notify([](GridListener* l) { l->gridModelDestroyed(); });
}

// ---- columns

Column& GridModel::addColumn(int item, const QString& caption, int width, bool resizable)
{
    // Each column is allocated on its own, so the pointers in order_ and the returned reference
    // stay good while columns_ grows.
    columns_.push_back(std::make_unique<Column>(this, item, int(columns_.size())));
    Column* c = columns_.back().get();
    c->caption_ = caption;
    c->width_ = std::max(0, width);
    c->resizable_ = resizable;
    order_.push_back(c);
    notify([](GridListener* l) { l->gridColumnsReset(); });
    return *c;
}

void GridModel::removeAllColumns()
{
    order_.clear();
    columns_.clear();
    groupOrder_.clear();
    sortOrder_.clear();
    treeItem_ = -1;
    structureChanged();
    notify([](GridListener* l) { l->gridColumnsReset(); });
}

bool GridModel::removeColumn(int item)
{
    auto it = std::find_if(columns_.begin(), columns_.end(), [&](const auto& c) { return c->item() == item; });
    if (it == columns_.end())
        return false;
    // order_ holds bare pointers, so the column leaves it before the erase below destroys the
    // column.
    order_.erase(std::find(order_.begin(), order_.end(), it->get()));
    columns_.erase(it);
    // columnByIndex uses the index as a place in columns_, so the columns after the gap are
    // renumbered.
    for (size_t i = 0; i < columns_.size(); ++i)
        columns_[i]->index_ = int(i);
    removeGroupColumn(item);
    auto s = std::remove_if(sortOrder_.begin(), sortOrder_.end(), [&](const OrderColumn& o) { return o.item == item; });
    if (s != sortOrder_.end()) {
        sortOrder_.erase(s, sortOrder_.end());
        structureChanged();
    }
    notify([](GridListener* l) { l->gridColumnsReset(); });
    return true;
}

Column* GridModel::column(int item) const
{
    for (const auto& c : columns_) {
        if (c->item() == item)
            return c.get();
    }
    return nullptr;
}

Column* GridModel::columnAt(int position) const
{
    return position >= 0 && position < int(order_.size()) ? order_[size_t(position)] : nullptr;
}

Column* GridModel::columnByIndex(int index) const
{
    return index >= 0 && index < int(columns_.size()) ? columns_[size_t(index)].get() : nullptr;
}

std::vector<Column*> GridModel::shownColumns() const
{
    std::vector<Column*> out;
    for (Column* c : order_) {
        if (c->isShown())
            out.push_back(c);
    }
    return out;
}

void GridModel::moveColumn(Column* c, int position, bool byUser)
{
    auto it = std::find(order_.begin(), order_.end(), c);
    if (it == order_.end())
        return;
    // The column is taken out first, so position counts the remaining columns: in A, B, C, moving
    // A to 1 gives B, A, C. A position out of range goes to the nearest end.
    order_.erase(it);
    position = std::clamp(position, 0, int(order_.size()));
    order_.insert(order_.begin() + position, c);
    notify([c](GridListener* l) { l->gridColumnMoved(c); });
    if (byUser)
        columnOrderChanged(c, ColumnMoved);
}

void GridModel::setTreeColumn(int item)
{
    treeItem_ = item;
    notify([](GridListener* l) { l->gridColumnChanged(nullptr); });
}

Column* GridModel::treeColumnShown() const
{
    // Without a shown tree column, the first shown column in display order takes its place.
    if (Column* c = column(treeItem_); c && c->isShown())
        return c;
    for (Column* c : order_) {
        if (c->isShown())
            return c;
    }
    return nullptr;
}

// ---- records

Record& GridModel::addRecord()
{
    records_.push_back(std::make_unique<Record>(this, nullptr));
    Record* r = records_.back().get();
    // A pending full rebuild reads records_ itself, so the record is queued only when the present
    // rows are to be kept.
    if (!fullRebuild_)
        appended_.push_back(r);
    return *r;
}

Record& GridModel::insertRecord(int pos)
{
    // Adding at the end can keep the rows built so far. A place further up needs a full rebuild,
    // because placeAppended puts a record after those that sort equal to it.
    if (pos >= int(records_.size()))
        return addRecord();
    pos = std::max(0, pos);
    auto it = records_.insert(records_.begin() + pos, std::make_unique<Record>(this, nullptr));
    structureChanged();
    return **it;
}

Record* GridModel::record(int i) const
{
    return i >= 0 && i < int(records_.size()) ? records_[size_t(i)].get() : nullptr;
}

// Drops selection and focus from a record and everything below it before it leaves the grid.
// Listeners hear of the lost selection once, after the whole subtree is done.
void GridModel::forgetRecord(Record* r)
{
    bool selectionLost = false;
    std::function<void(Record*)> forget = [&](Record* x) {
        if (x->selected_) {
            x->selected_ = false;
            selectionLost = true;
        }
        if (focusRecord_ == x)
            focusRecord_ = nullptr;
        for (const auto& c : x->children_)
            forget(c.get());
    };
    forget(r);
    if (selectionLost)
        notifySelection();
}

void GridModel::removeRecord(Record* r)
{
    if (!r)
        return;
    // A child record belongs to its parent's list, so the parent removes it.
    if (Record* p = r->parent()) {
        p->removeChild(r->index());
        return;
    }
    auto it = std::find_if(records_.begin(), records_.end(), [&](const auto& x) { return x.get() == r; });
    if (it == records_.end())
        return;
    forgetRecord(r);
    // The present rows still point to this record until the next build, so it is moved here
    // instead of being destroyed.
    graveyard_.push_back(std::move(*it));
    records_.erase(it);
    structureChanged();
}

// Closes the gaps in one pass: if A goes from A, B, C, then B moves to slot 0, C to slot 1, and
// the tail is cut. Meanwhile records_ has emptied slots, so pick must not walk or change the
// grid's records.
int GridModel::removeRecordsIf(const std::function<bool(const Record&)>& pick)
{
    int n = 0;
    auto kept = records_.begin();
    for (auto it = records_.begin(); it != records_.end(); ++it) {
        if (pick(**it)) {
            forgetRecord(it->get());
            graveyard_.push_back(std::move(*it));
            ++n;
        } else {
            if (kept != it)
                *kept = std::move(*it);
            ++kept;
        }
    }
    records_.erase(kept, records_.end());
    if (n)
        structureChanged();
    return n;
}

void GridModel::removeAllRecords()
{
    bool hadSelection = false;
    forEachRecord(records_, [&](Record* r) { hadSelection = hadSelection || r->selected_; });
    for (auto& r : records_)
        graveyard_.push_back(std::move(r));
    records_.clear();
    focusRecord_ = nullptr;
    structureChanged();
    if (hadSelection) {
        // The records have already moved to the graveyard, but old rows still refer to them, and
        // selectedRows would go on reporting them if the flags stayed set.
        forEachRecord(graveyard_, [](Record* r) { r->selected_ = false; });
        notifySelection();
    }
}

void GridModel::removeRow(Row* row)
{
    if (!row || !row->record())
        return;
    removeRecord(row->record());
    populate();
}

// ---- grouping and sorting

void GridModel::structureChanged()
{
    // The rebuild starts from records_, so the queue is no longer needed; it could also hold
    // records that have since been removed. The rows stay as they are until populate is called and
    // they are read.
    fullRebuild_ = true;
    appended_.clear();
}

void GridModel::clearGroupOrder()
{
    if (groupOrder_.empty())
        return;
    groupOrder_.clear();
    structureChanged();
}

void GridModel::addGroupColumn(int item, bool ascending)
{
    groupOrder_.push_back(OrderColumn { item, ascending });
    structureChanged();
}

bool GridModel::isGroupedBy(int item) const
{
    return std::any_of(groupOrder_.begin(), groupOrder_.end(), [&](const OrderColumn& o) { return o.item == item; });
}

bool GridModel::removeGroupColumn(int item)
{
    auto it
        = std::remove_if(groupOrder_.begin(), groupOrder_.end(), [&](const OrderColumn& o) { return o.item == item; });
    if (it == groupOrder_.end())
        return false;
    groupOrder_.erase(it, groupOrder_.end());
    structureChanged();
    return true;
}

void GridModel::setGroupAscending(int level, bool ascending)
{
    if (level < 0 || level >= int(groupOrder_.size()))
        return;
    groupOrder_[size_t(level)].ascending = ascending;
    structureChanged();
}

void GridModel::addGroupColumnByUser(int item, int position)
{
    Column* c = column(item);
    if (!c || !c->isGroupable())
        return;
    for (const auto& o : groupOrder_) {
        if (o.item == item)
            return;
    }
    // A negative position, or one past the end, makes the column the innermost group level.
    if (position < 0 || position > int(groupOrder_.size()))
        position = int(groupOrder_.size());
    groupOrder_.insert(groupOrder_.begin() + position, OrderColumn { item, true });
    structureChanged();
    populate();
    columnOrderChanged(c, ColumnAddedToGroup);
}

void GridModel::removeGroupColumnByUser(int item)
{
    if (!removeGroupColumn(item))
        return;
    populate();
    columnOrderChanged(column(item), ColumnRemovedFromGroup);
}

void GridModel::clearSortOrder()
{
    if (sortOrder_.empty())
        return;
    sortOrder_.clear();
    structureChanged();
}

void GridModel::addSortColumn(int item, bool ascending)
{
    sortOrder_.push_back(OrderColumn { item, ascending });
    structureChanged();
}

void GridModel::sortBy(int item, bool ascending)
{
    sortOrder_.clear();
    addSortColumn(item, ascending);
}

void GridModel::sortByUser(int item)
{
    Column* c = column(item);
    if (!c || !c->isSortable())
        return;
    // Choosing the only sort column again reverses it; another column, or one of several, starts
    // ascending. The direction is passed by value, so sortBy can empty sortOrder_ without harm.
    const bool flip = sortOrder_.size() == 1 && sortOrder_[0].item == item;
    sortBy(item, flip ? !sortOrder_[0].ascending : true);
    populate();
}

bool GridModel::isKeyItem(int item) const
{
    for (const auto& o : groupOrder_) {
        if (o.item == item)
            return true;
    }
    for (const auto& o : sortOrder_) {
        if (o.item == item)
            return true;
    }
    return false;
}

// Child records keep their parent's order, so their values move no rows. A record without a row
// has its keys read when it is placed.
void GridModel::cellChanged(Record* r, int item)
{
    // A placed record whose grouping or sorting value changes needs a full rebuild.
    if (!fullRebuild_ && !r->parent_ && r->row_ && isKeyItem(item))
        structureChanged();
}

void GridModel::columnChanged(Column* c)
{
    for (const auto& o : groupOrder_) {
        if (c && o.item == c->item())
            structureChanged(); // group captions carry the column caption
    }
    notify([c](GridListener* l) { l->gridColumnChanged(c); });
}

// One cell with text anywhere, child records included, settles the answer as no. The walk cannot
// stop early, so the callback returns at once for the remaining records.
bool GridModel::isButtonColumn(const Column* c) const
{
    bool buttons = false;
    bool text = false;
    forEachRecord(records_, [&](Record* r) {
        if (text)
            return;
        if (const Cell* cell = r->cellAt(c->item())) {
            if (!cell->buttons().empty())
                buttons = true;
            if (!cell->text().isEmpty())
                text = true;
        }
    });
    return buttons && !text;
}

// ---- text filter

void GridModel::setFilterText(const QString& text)
{
    if (text == filterText_)
        return;
    filterText_ = text;
    structureChanged();
}

bool GridModel::passesFilter(const Record* r) const
{
    // Child records are not tested: they come and go with their top-level record, and a match in a
    // child does not bring in its parent.
    if (filterText_.isEmpty() || r->parent())
        return true;
    for (const Column* c : order_) {
        if (c->isShown() && r->text(c->item()).contains(filterText_, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// ---- rows

void GridModel::populate()
{
    // Only a request is recorded, so several calls before the next read cost one build.
    populateRequested_ = true;
    notify([](GridListener* l) { l->gridPopulateRequested(); });
}

// Without a request the old rows stay, even if records have changed. building_ stops a listener
// that reads rows during the build from starting another. For the size test below, 300 appended
// records out of 4,000 give 300 * 16 = 4,800, so everything is rebuilt; out of 10,000 they are
// placed singly.
void GridModel::ensureRows() const
{
    if (!populateRequested_ || building_)
        return;
    if (!fullRebuild_ && appended_.empty()) {
        populateRequested_ = false; // nothing to place: the rows stand
        return;
    }
    // Many records appended at once are cheaper to sort in than to place one by one.
    if (appended_.size() > 256 && appended_.size() * 16 > records_.size())
        fullRebuild_ = true;
    building_ = true;
    // Listeners can still read the old rows here, because the removed records they point to have
    // not been freed.
    notify([](GridListener* l) { l->gridRowsAboutToRebuild(); });
    // Cleared after the listeners have run, so a populate call from one of them is met by this
    // build.
    populateRequested_ = false;
    if (fullRebuild_) {
        rebuildAll();
    } else {
        for (Record* r : appended_)
            placeAppended(r);
    }
    appended_.clear();
    // editValue and toggleCheck hold a record pointer while handlers run, so freeing waits for a
    // build outside them.
    if (!dispatching_)
        graveyard_.clear();
    // Lets rowAfterHandler see that a row pointer taken earlier may no longer be good.
    ++buildGen_;
    // placeAppended updates flat_ as it goes; a full rebuild leaves it to be listed anew.
    if (fullRebuild_)
        flatDirty_ = true;
    fullRebuild_ = false;
    ensureFlat();
    building_ = false;
    notify([](GridListener* l) { l->gridRowsRebuilt(); });
}

// Lists the rows in view, parents before children, going down only into expanded rows. The stack
// holds a list and the next place in it for each open level, which avoids recursion.
void GridModel::ensureFlat() const
{
    if (!flatDirty_)
        return;
    flatDirty_ = false;
    // Rows not reached below keep -1, which marks them as out of view.
    for (Row& r : rowPool_)
        r.flat_ = -1;
    flat_.clear();
    flat_.reserve(rowPool_.size());
    std::vector<std::pair<const std::vector<Row*>*, size_t>> stack;
    stack.emplace_back(&top_, 0);
    while (!stack.empty()) {
        auto& [list, i] = stack.back();
        if (i >= list->size()) {
            stack.pop_back();
            continue;
        }
        // The place is advanced before anything is pushed: emplace_back may move the stack's
        // storage and leave list and i dangling.
        Row* r = (*list)[i++];
        r->flat_ = int(flat_.size());
        flat_.push_back(r);
        if (r->expanded_ && !r->children_.empty())
            stack.emplace_back(&r->children_, 0);
    }
    flatValid_ = flat_.size();
}

int GridModel::flatIndexOf(const Row* r) const
{
    if (r->flat_ < 0)
        return -1;
    // Numbers below flatValid_ are right. An insertion only pushes rows down, so an outdated
    // number is at or above that mark and sets off one renumbering of the tail. Many insertions in
    // a row can thus share that work.
    if (size_t(r->flat_) >= flatValid_) {
        for (size_t i = flatValid_; i < flat_.size(); ++i)
            flat_[i]->flat_ = int(i);
        flatValid_ = flat_.size();
    }
    return r->flat_;
}

// Puts a newly placed row (and what it shows under it) into the shown rows.
void GridModel::insertIntoFlat(Row* x) const
{
    // The row must already be in its parent's list with inParent_ set, since its place is worked
    // out from its siblings. Under a collapsed or unseen parent there is nothing to insert.
    Row* p = x->parent_;
    if (p && (!p->expanded_ || flatIndexOf(p) < 0))
        return;
    const auto& siblings = p ? p->children_ : top_;
    size_t pos = 0;
    if (x->inParent_ == 0) {
        pos = p ? size_t(flatIndexOf(p)) + 1 : 0;
    } else {
        // The row goes below everything shown under the sibling before it. If that sibling is at 4
        // with three plain children at 5 to 7, the last child is found and the place is 8.
        const Row* s = siblings[size_t(x->inParent_) - 1];
        while (s->expanded_ && !s->children_.empty())
            s = s->children_.back();
        pos = size_t(flatIndexOf(s)) + 1;
    }
    std::vector<Row*> shown;
    std::vector<Row*> stack { x };
    while (!stack.empty()) {
        Row* r = stack.back();
        stack.pop_back();
        shown.push_back(r);
        if (r->expanded_) {
            // Children are pushed in reverse so that the first one is popped first, giving display
            // order.
            for (auto it = r->children_.rbegin(); it != r->children_.rend(); ++it)
                stack.push_back(*it);
        }
    }
    flat_.insert(flat_.begin() + std::ptrdiff_t(pos), shown.begin(), shown.end());
    for (size_t j = 0; j < shown.size(); ++j)
        shown[j]->flat_ = int(pos + j);
    // Rows after the insertion now carry old numbers. The smaller mark is kept in case an earlier
    // insertion was higher up.
    flatValid_ = std::min(flatValid_, pos);
}

void GridModel::setCaption(Row* group, Record* first) const
{
    const QString text = first->text(group->groupItem_);
    const Column* c = column(group->groupItem_);
    // With the option on and the column present, a group reads like "Country: France"; otherwise
    // it is the text alone.
    group->group_->caption = groupCaptionWithColumn_ && c ? c->caption() + QStringLiteral(": ") + text : text;
}

Row* GridModel::makeGroupRow(Record* first, int level, Row* parent) const
{
    // Parents, records and flat_ keep pointers to pool rows, so the pool must not move its
    // elements when it grows.
    Row& g = rowPool_.emplace_back();
    g.model_ = const_cast<GridModel*>(this);
    g.parent_ = parent;
    g.level_ = level;
    g.groupItem_ = groupOrder_[size_t(level)].item;
    g.group_ = std::make_unique<Row::Group>();
    g.group_->key = first->key(g.groupItem_);
    g.group_->value = first->value(g.groupItem_);
    // The path names the group across rebuilds, so collapsedGroups_ can hold it after the row is
    // gone. With text keys, Paris inside France is the separator, "3:France", the separator,
    // "3:Paris".
    g.group_->path = (parent ? parent->group_->path : QString()) + QChar(0x1f) + keyPath(g.group_->key);
    g.expanded_ = !collapsedGroups_.contains(g.group_->path);
    setCaption(&g, first);
    return &g;
}

// Builds the rows for a record and its visible children, in record order without sorting. A hidden
// child takes its subtree with it. The caller attaches the returned row and sets its inParent_.
Row* GridModel::makeRecordRow(Record* r, Row* parent, int level) const
{
    Row& row = rowPool_.emplace_back();
    row.model_ = const_cast<GridModel*>(this);
    row.record_ = r;
    row.parent_ = parent;
    row.level_ = level;
    row.expanded_ = r->expanded_;
    r->row_ = &row;
    row.children_.reserve(r->children_.size());
    for (const auto& c : r->children_) {
        if (!c->visible_)
            continue;
        Row* cr = makeRecordRow(c.get(), &row, level + 1);
        cr->inParent_ = int(row.children_.size());
        row.children_.push_back(cr);
    }
    return &row;
}

namespace {

// The first column that differs decides, with its sign turned for descending order. Zero means
// equal in every column and leaves the order to the caller.
int compareBy(const std::vector<OrderColumn>& order, const Record* a, const Record* b)
{
    for (const auto& o : order) {
        const int c = compare(a->key(o.item), b->key(o.item));
        if (c != 0)
            return o.ascending ? c : -c;
    }
    return 0;
}

} // namespace

void GridModel::rebuildAll() const
{
    rowPool_.clear();
    top_.clear();
    // This points into the pool just emptied, so a focused group loses the focus; a focused record
    // keeps it.
    focusGroup_ = nullptr;
    forEachRecord(records_, [](Record* r) { r->row_ = nullptr; });
    // Removed records may outlive this build while a handler runs, and rowAfterHandler must find
    // no row for them.
    forEachRecord(graveyard_, [](Record* r) { r->row_ = nullptr; });

    std::vector<Record*> recs;
    recs.reserve(records_.size());
    for (const auto& r : records_) {
        if (r->visible_ && passesFilter(r.get()))
            recs.push_back(r.get());
    }
    if (!groupOrder_.empty() || !sortOrder_.empty()) {
        // Group columns come first so that records of one group lie side by side. The stable sort
        // leaves equal records in the order of records_.
        std::stable_sort(recs.begin(), recs.end(), [&](const Record* a, const Record* b) {
            const int g = compareBy(groupOrder_, a, b);
            return g != 0 ? g < 0 : compareBy(sortOrder_, a, b) < 0;
        });
    }
    const size_t levels = groupOrder_.size();
    // The group row now open at each level, outermost first.
    std::vector<Row*> chain(levels, nullptr);
    auto attach = [&](Row* parent, Row* child) {
        auto& list = parent ? parent->children_ : top_;
        child->inParent_ = int(list.size());
        list.push_back(child);
    };
    for (Record* r : recs) {
        size_t l = 0;
        // Counts the outer levels this record shares with the open groups. After France and Paris,
        // a record for France and Lyon stops at 1, so the France row stays and only a new city row
        // is made.
        while (l < levels && chain[l] && compare(chain[l]->group_->key, r->key(groupOrder_[l].item)) == 0)
            ++l;
        for (size_t k = l; k < levels; ++k) {
            Row* parent = k ? chain[k - 1] : nullptr;
            chain[k] = makeGroupRow(r, int(k), parent);
            attach(parent, chain[k]);
        }
        Row* parent = levels ? chain[levels - 1] : nullptr;
        attach(parent, makeRecordRow(r, parent, int(levels)));
    }
}

// Places one record into the standing rows so that the result matches a full rebuild. Hidden,
// filtered and already placed records are skipped.
void GridModel::placeAppended(Record* r) const
{
    if (!r->visible_ || r->row_ || !passesFilter(r))
        return;
    auto insertAt = [](std::vector<Row*>& list, std::vector<Row*>::iterator it, Row* row) {
        it = list.insert(it, row);
        // Rows from the insertion on have shifted, and insertIntoFlat relies on their inParent_.
        for (size_t i = size_t(it - list.begin()); i < list.size(); ++i)
            list[i]->inParent_ = int(i);
    };
    std::vector<Row*>* list = &top_;
    Row* parent = nullptr;
    Row* topNew = nullptr;
    for (size_t l = 0; l < groupOrder_.size(); ++l) {
        const ValueKey& k = r->key(groupOrder_[l].item);
        const bool asc = groupOrder_[l].ascending;
        // The binary search needs the groups at this level ordered by key in the column's
        // direction, as the sort in rebuildAll leaves them.
        auto it = std::lower_bound(list->begin(), list->end(), k, [asc](const Row* g, const ValueKey& key) {
            const int c = compare(g->group_->key, key);
            return asc ? c < 0 : c > 0;
        });
        if (it != list->end() && compare((*it)->group_->key, k) == 0) {
            parent = *it;
        } else {
            Row* g = makeGroupRow(r, int(l), parent);
            insertAt(*list, it, g);
            // Only the outermost new group is remembered, because inserting it into flat_ brings
            // in what it shows below it.
            if (!topNew)
                topNew = g;
            parent = g;
        }
        list = &parent->children_;
    }
    Row* row = makeRecordRow(r, parent, int(groupOrder_.size()));
    auto pos = list->end();
    if (!sortOrder_.empty()) {
        // upper_bound puts the record after its equals, as the stable sort would for the latest
        // record.
        pos = std::upper_bound(list->begin(), list->end(), r,
            [this](const Record* a, const Row* x) { return compareBy(sortOrder_, a, x->record_) < 0; });
    }
    // Read before the insertion, which can make pos invalid.
    const bool first = pos == list->begin();
    insertAt(*list, pos, row);
    if (!flatDirty_)
        insertIntoFlat(topNew ? topNew : row);
    // A record placed first in its group gives the group rows their caption.
    for (Row* g = parent; first && g; g = g->parent_) {
        setCaption(g, r);
        // Further up, the caption comes from a record in an earlier group, so it stays.
        if (g->parent_ && g->parent_->children_.front() != g)
            break;
    }
}

int GridModel::rowCount() const
{
    // Builds pending rows first, so the count and the indexes used with row() refer to the same
    // list.
    ensureRows();
    ensureFlat();
    return int(flat_.size());
}

Row* GridModel::row(int i) const
{
    ensureRows();
    ensureFlat();
    return i >= 0 && i < int(flat_.size()) ? flat_[size_t(i)] : nullptr;
}

const std::vector<Row*>& GridModel::topRows() const
{
    ensureRows();
    return top_;
}

std::vector<Row*> GridModel::allRows() const
{
    // Walks the tree instead of flat_, so rows under collapsed parents are included.
    ensureRows();
    std::vector<Row*> out;
    out.reserve(rowPool_.size());
    std::function<void(Row*)> visit = [&](Row* r) {
        out.push_back(r);
        for (Row* c : r->children_)
            visit(c);
    };
    for (Row* r : top_)
        visit(r);
    return out;
}

Row* GridModel::rowOf(const Record* r) const
{
    ensureRows();
    // Null for a record that has no row, such as one that is hidden or filtered out.
    return r ? r->row_ : nullptr;
}

void GridModel::setExpanded(Row* row, bool on)
{
    if (!row || row->expanded_ == on)
        return;
    row->expanded_ = on;
    // The state is also stored outside the row, in the record or as the group's path, so the next
    // rebuild can restore it. Only the list of shown rows has to be made again.
    if (row->record_)
        row->record_->expanded_ = on;
    else if (on)
        collapsedGroups_.remove(row->group_->path);
    else
        collapsedGroups_.insert(row->group_->path);
    flatDirty_ = true;
    notify([row, on](GridListener* l) { l->gridRowExpanded(row, on); });
}

void GridModel::expandAll()
{
    // Pending rows are built first, so that no build is left to make rows from the old state.
    ensureRows();
    collapsedGroups_.clear();
    forEachRecord(records_, [](Record* r) { r->expanded_ = true; });
    for (Row& r : rowPool_)
        r.expanded_ = true;
    flatDirty_ = true;
    notify([](GridListener* l) { l->gridRowExpanded(nullptr, true); });
}

void GridModel::collapseAll()
{
    // Groups are remembered by path, so pending group rows must exist before their paths can be
    // collected.
    ensureRows();
    forEachRecord(records_, [](Record* r) { r->expanded_ = false; });
    for (Row& r : rowPool_) {
        r.expanded_ = false;
        if (!r.record_)
            collapsedGroups_.insert(r.group_->path);
    }
    flatDirty_ = true;
    notify([](GridListener* l) { l->gridRowExpanded(nullptr, false); });
}

// ---- footer

void GridModel::setFooterVisible(bool on)
{
    footerVisible_ = on;
    notify([](GridListener* l) { l->gridFooterChanged(); });
}

void GridModel::setFooterText(int item, const QString& text, Qt::Alignment a)
{
    if (Column* c = column(item)) {
        c->footerText_ = text;
        // Only the horizontal part of the alignment is kept.
        c->footerAlignment_ = a & Qt::AlignHorizontal_Mask;
        columnChanged(c);
    }
}

// ---- editing

bool GridModel::isEditable(const Row* row, int item) const
{
    // Group rows, read-only records and a grid with editing off refuse before any cell or column
    // is asked.
    if (!allowEdit_ || !row || !row->record_ || row->record_->readOnly_)
        return false;
    const Column* c = column(item);
    if (!c)
        return false;
    // A cell's own setting wins over the column's: 1 allows editing, 0 refuses it, and a negative
    // value leaves it to the column.
    if (const Cell* cell = row->record_->cellAt(item); cell && cell->editableOverride() >= 0)
        return cell->editableOverride() == 1;
    return c->isEditable();
}

// If a build has happened since gen was read, row may point to a destroyed row, so the record's
// present row is used. That can be null.
Row* GridModel::rowAfterHandler(Row* row, Record* rec, quint64 gen) const
{
    return gen == buildGen_ ? row : rec->row_;
}

bool GridModel::editValue(Row* row, int item, const QVariant& newValue, const QVariant& entryValue)
{
    if (!row || !row->record_)
        return false;
    Record* rec = row->record_;
    const quint64 gen = buildGen_;
    ++dispatching_; // removed records stay alive while handlers run
    ValueChanging ev { row, column(item), item, newValue, entryValue, std::nullopt, false };
    // In a number column the value becomes a double before the handler sees it. Text that reads as
    // no number, or a value of another type, sets cancel, but onValueChanging still runs and
    // cancel is read only afterwards.
    if (ev.column && ev.column->isNumeric() && !ev.column->hasDropDown()) {
        const int type = newValue.typeId();
        if (type == QMetaType::QString)
            ev.number = fmt::readTypedNumber(newValue.toString(), ev.column->numberKind());
        else if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong)
            ev.number = newValue.toDouble();
        if (ev.number)
            ev.newValue = *ev.number;
        else
            ev.cancel = true;
    }
    if (onValueChanging)
        onValueChanging(ev);
    if (!ev.cancel) {
        rec->cell(item).setValue(ev.newValue);
        // The handler may have caused a build, so the row is looked up again before it is passed
        // on.
        const ValueChanged changed { rowAfterHandler(row, rec, gen), column(item), item };
        if (onValueChanged)
            onValueChanged(changed);
        notify([&changed](GridListener* l) { l->gridValueChanged(changed); });
    }
    --dispatching_;
    // Sent for a refused edit too. The record may have lost its row by now, in which case nobody
    // is told.
    if (Row* now = rowAfterHandler(row, rec, gen))
        notify([now](GridListener* l) { l->gridRowChanged(now); });
    return !ev.cancel;
}

bool GridModel::toggleCheck(Row* row, int item)
{
    if (!row || !row->record_)
        return false;
    Record* rec = row->record_;
    Cell& c = rec->cell(item);
    if (!c.hasCheckbox())
        return false;
    c.setChecked(!c.isChecked());
    // Taken before the handlers run, so a build caused by one of them is noticed below.
    const quint64 gen = buildGen_;
    ++dispatching_;
    const ItemChecked checked { row, column(item), item, c.isChecked() };
    if (onItemChecked)
        onItemChecked(checked);
    notify([&checked](GridListener* l) { l->gridItemChecked(checked); });
    --dispatching_;
    if (Row* now = rowAfterHandler(row, rec, gen))
        notify([now](GridListener* l) { l->gridRowChanged(now); });
    return true;
}

// ---- selection

std::vector<Row*> GridModel::selectedRows() const
{
    ensureRows();
    ensureFlat();
    std::vector<Row*> out;
    // Only rows in view are searched, so a selected record under a collapsed parent is not
    // returned.
    for (Row* r : flat_) {
        if (r->isSelected())
            out.push_back(r);
    }
    return out;
}

Row* GridModel::firstSelectedRecordRow() const
{
    ensureRows();
    ensureFlat();
    for (Row* r : flat_) {
        if (r->record_ && r->record_->selected_)
            return r;
    }
    return nullptr;
}

// Sends no notice itself, so a caller can set new flags and tell listeners once.
void GridModel::clearSelectionFlags()
{
    forEachRecord(records_, [](Record* r) { r->selected_ = false; });
    for (Row& r : rowPool_)
        r.groupSelected_ = false;
}

void GridModel::select(Row* row, bool on)
{
    if (!row)
        return;
    // Without multiple selection, turning a row on first clears the others.
    if (on && !multiSelect_)
        clearSelectionFlags();
    if (row->record_)
        row->record_->selected_ = on;
    else
        row->groupSelected_ = on;
    notifySelection();
}

void GridModel::setSelectedRows(const std::vector<Row*>& rows)
{
    // The given rows replace the old selection, whatever multiSelect_ says. The list must hold no
    // null rows.
    clearSelectionFlags();
    for (Row* r : rows) {
        if (r->record_)
            r->record_->selected_ = true;
        else
            r->groupSelected_ = true;
    }
    notifySelection();
}

void GridModel::selectOnly(Row* row)
{
    clearSelectionFlags();
    if (row) {
        if (row->record_)
            row->record_->selected_ = true;
        else
            row->groupSelected_ = true;
    }
    notifySelection();
}

void GridModel::clearSelection()
{
    clearSelectionFlags();
    notifySelection();
}

void GridModel::columnOrderChanged(Column* c, int reason)
{
    if (onColumnOrderChanged)
        onColumnOrderChanged(c, reason);
    notify([c, reason](GridListener* l) { l->gridColumnOrderChanged(c, reason); });
}

void GridModel::notifySelection()
{
    notify([](GridListener* l) { l->gridSelectionChanged(); });
}

Row* GridModel::focusedRow() const
{
    ensureRows();
    // Focus on a record is kept through the record and so survives a rebuild; the result is null
    // while that record has no row.
    if (focusRecord_)
        return focusRecord_->row_;
    return focusGroup_;
}

void GridModel::setFocus(Row* row, int item)
{
    // At most one of the two is set, so a record and a group are not focused together. A negative
    // item leaves the focused column unchanged.
    focusRecord_ = row ? row->record_ : nullptr;
    focusGroup_ = row && !row->record_ ? row : nullptr;
    if (item >= 0)
        focusItem_ = item;
    notifySelection();
}

bool GridModel::moveToNextRow()
{
    Row* f = focusedRow();
    if (!f)
        return false;
    // Goes by display order, so group rows count as rows. After the last one the selection and
    // focus stay as they are.
    Row* next = row(f->index() + 1);
    if (!next)
        return false;
    selectOnly(next);
    setFocus(next, focusItem_);
    return true;
}

void GridModel::redraw()
{
    notify([](GridListener* l) { l->gridRedraw(); });
}

void GridModel::addListener(GridListener* l)
{
    // A listener added twice is kept once, so it hears each event once. The list does not own it.
    if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end())
        listeners_.push_back(l);
}

void GridModel::removeListener(GridListener* l)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

} // namespace vf::grid
