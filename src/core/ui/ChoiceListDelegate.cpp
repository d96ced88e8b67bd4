/*
 * Lets a grid cell be edited by picking from two parallel lists, texts and keys, matched by
 * position. setChoices loads both, createEditor copies the texts into a new box, setEditorData
 * selects the cell's entry and setModelData writes the pick back.
 */
#include "core/ui/ChoiceListDelegate.h"

#include <QComboBox>

namespace vf::ui {

void ChoiceListDelegate::setChoices(const ComboList& list)
{
    choices.clear();
    keys.clear();
    for (const ComboEntry& e : list.entries) {
        choices << e.text;
        keys << e.key;
    }
    // The empty text gets no key, so choices is then one longer than keys and picking it writes
    // only the text.
    if (list.entries.empty() && !list.emptyText.isEmpty())
        choices << list.emptyText;
}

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
    int i = -1;
    // The cell's own entry first: another may show the same text.
    bool conClave = false;
    const qint64 key = index.data(kChoiceKeyRole).toLongLong(&conClave);
    // Key and text must both match: with keys 4 and 7 both reading "Norte", a cell holding 7 gets
    // position 1. A cell without a key skips the loop and is looked up by text.
    for (int j = 0; conClave && j < int(keys.size()) && j < int(choices.size()); ++j)
        if (keys[j] == key && choices[j] == text)
            i = j;
    box->setCurrentIndex(i >= 0 ? i : box->findText(text));
    if (box->currentIndex() < 0)
        box->setPlaceholderText(text); // "Seleccione" until a choice is made
}

void ChoiceListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // Both read first: the first write refreshes the open editor from the cell.
    auto* box = static_cast<QComboBox*>(editor);
    const int i = box->currentIndex();
    const QString text = box->currentText();
    if (i >= 0 && i < int(keys.size()))
        model->setData(index, keys[i], kChoiceKeyRole);
    model->setData(index, text);
}

} // namespace vf::ui
