#pragma once

#include "core/services/ComboList.h"

#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>

namespace vf::ui {

// A drop-down list of fixed entries as a cell's editor (object name "celda"). A text that is
// none of the entries shows as the box's placeholder until a choice is made. Entries given with
// their rows' keys (setChoices) leave the key of the entry picked in the cell's kChoiceKeyRole,
// before its text: two entries of one text stay apart.
class ChoiceListDelegate : public QStyledItemDelegate {
public:
    static constexpr int kChoiceKeyRole = Qt::UserRole + 64;

    using QStyledItemDelegate::QStyledItemDelegate;
    QStringList choices;
    QList<qint64> keys; // by position in choices; empty: entries without keys
    // The list's entries with their keys, or its empty text alone (no key).
    void setChoices(const ComboList& list);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    // Cells it gives no editor.
    virtual bool editable(const QModelIndex&) const { return true; }
};

} // namespace vf::ui
