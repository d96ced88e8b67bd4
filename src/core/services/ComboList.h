#pragma once

#include <QString>

#include <vector>

namespace vf {

// The entries of a combo box as a logic library hands them to a screen (the kit's fillCombo
// shows them); without entries, only `emptyText` shows.
struct ComboEntry {
    QString text;
    qint64 key = 0;
};
struct ComboList {
    std::vector<ComboEntry> entries;
    QString emptyText;
};

} // namespace vf
