/*
 * Loads a list of texts and keys into a combo box and reads an entry's key back.
 */
#include "core/ui/FillCombo.h"

#include <QComboBox>

namespace vf::ui {

void fillCombo(QComboBox* box, const ComboList& list)
{
    box->clear();
    if (list.entries.empty()) {
        box->addItem(list.emptyText);
        box->setCurrentIndex(0);
        return;
    }
    for (const ComboEntry& e : list.entries)
        box->addItem(e.text, e.key);
    // The first item added to an empty box becomes current by itself; -1 takes that choice away
    // again.
    box->setCurrentIndex(-1);
    if (box->isEditable())
        box->setEditText(QStringLiteral("Seleccione..."));
    else
        box->setPlaceholderText(QStringLiteral("Seleccione..."));
}

qint64 comboKey(const QComboBox* box, int index)
{
    const QVariant v = box->itemData(index);
    return v.isValid() ? v.toLongLong() : 0;
}

} // namespace vf::ui
