#pragma once

#include "core/grid/ValueKey.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace vf::grid {

class GridModel;
class Record;

// One displayed line: a group row (a caption over the records of one group key)
// or the row of a record. Rows are built by GridModel::populate and stay valid
// until the next populate takes effect.
class Row {
public:
    bool isGroupRow() const { return record_ == nullptr; }
    // The record shown; null for a group row.
    Record* record() const { return record_; }
    Row* parentRow() const { return parent_; }
    const std::vector<Row*>& childRows() const { return children_; }
    int childCount() const { return int(children_.size()); }
    // Position among the rows shown (GridModel::row); -1 inside a collapsed row.
    int index() const;
    int indexInParent() const { return inParent_; }
    int level() const { return level_; }
    bool isExpanded() const { return expanded_; }
    bool isSelected() const;

    // Group rows: the column grouped by, the first record's value and the caption.
    int groupItem() const { return groupItem_; }
    const QVariant& groupValue() const;
    const QString& groupCaption() const;

    GridModel* model() const { return model_; }

private:
    friend class GridModel;
    GridModel* model_ = nullptr;
    Record* record_ = nullptr;
    Row* parent_ = nullptr;
    std::vector<Row*> children_;
    // What only group rows have, so a record's row stays small (a grid holds one per record).
    struct Group {
        QVariant value;
        QString caption;
        QString path; // identity kept across populates (expanded state)
        ValueKey key;
    };
    std::unique_ptr<Group> group_;
    int flat_ = -1;
    int inParent_ = 0;
    int level_ = 0;
    int groupItem_ = -1;
    bool expanded_ = false;
    bool groupSelected_ = false;
};

} // namespace vf::grid
