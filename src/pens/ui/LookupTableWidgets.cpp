/*
 * Builds the small widgets the editors share: a combo box as cell editor, combo filling from a
 * list, and the button row that ends a dialog. The delegate follows Qt's cycle of creating the
 * editor, loading the cell's text into it and writing the chosen text back.
 */
#include "pens/ui/LookupTableWidgets.h"

#include "pens/RodeoData.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

namespace vf::pens::ui {

QWidget* ChoiceListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // A null editor tells the view that this cell cannot be edited.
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
    // findText gives -1 for a text outside the choices, which leaves the box with nothing
    // selected.
    box->setCurrentIndex(box->findText(text));
    if (box->currentIndex() < 0)
        box->setPlaceholderText(text); // "Seleccione" until a choice is made
}

void ChoiceListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    model->setData(index, static_cast<QComboBox*>(editor)->currentText());
}

void fillCombo(QComboBox* box, const ComboList& list)
{
    box->clear();
    if (list.entries.empty()) {
        // This entry carries no key, so currentData() is invalid while it shows.
        box->addItem(list.emptyText);
        box->setCurrentIndex(0);
        return;
    }
    for (const ComboEntry& e : list.entries)
        box->addItem(e.text, e.key);
    // Adding to an empty box selects its first entry, so the selection is cleared after filling.
    box->setCurrentIndex(-1);
    if (box->isEditable())
        box->setEditText(QStringLiteral("Seleccione..."));
    else
        box->setPlaceholderText(QStringLiteral("Seleccione..."));
}

QPushButton* dialogButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Otherwise Enter in a dialog's field could press this button.
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout* grabarCancelar(QWidget* parent, QPushButton*& grabar, QPushButton*& cancelar)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    grabar = dialogButton(QStringLiteral("cmdgrabar"), QStringLiteral("Grabar"), parent);
    cancelar = dialogButton(QStringLiteral("cmdcancelar"), QStringLiteral("Cancelar"), parent);
    row->addWidget(grabar);
    row->addWidget(cancelar);
    return row;
}

} // namespace vf::pens::ui
