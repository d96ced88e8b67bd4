#include "core/ui/ChoiceListDelegate.h"

#include <QComboBox>

namespace vf::ui {

QWidget* ChoiceListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    if (!editable(index))
        return nullptr;
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("celda"));
    box->addItems(choices);
    return box;
}

void ChoiceListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* box = static_cast<QComboBox*>(editor);
    const QString text = index.data().toString();
    box->setCurrentIndex(box->findText(text));
    if (box->currentIndex() < 0)
        box->setPlaceholderText(text); // "Seleccione" until a choice is made
}

void ChoiceListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    model->setData(index, static_cast<QComboBox*>(editor)->currentText());
}

} // namespace vf::ui
