#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

namespace vf::ui {

// A drop-down list of fixed entries as a cell's editor (object name "celda"). A text that is
// none of the entries shows as the box's placeholder until a choice is made.
class ChoiceListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QStringList choices;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    // Cells it gives no editor.
    virtual bool editable(const QModelIndex&) const { return true; }
};

} // namespace vf::ui
