#pragma once

#include "core/services/ComboList.h"

class QComboBox;

namespace vf::ui {

// Fills a combo box with `list`: no choice and "Seleccione..." shown (as edit text when the
// box is editable), or only the list's empty text when it has no entries.
void fillCombo(QComboBox* box, const ComboList& list);

// The key of the entry at `index`; 0 for the empty text or no entry.
qint64 comboKey(const QComboBox* box, int index);

} // namespace vf::ui
