#pragma once

#include "core/services/Progress.h"

class QWidget;

namespace vf::grid {
class GridView;
}
namespace vf::ui {
class WaitingPanel;
}

namespace vf::prescriptions::ui {

// The prescription tree's grid ("Report") of the list and of the trip's prescription view.
grid::GridView* arbolPrescripciones(QWidget* parent);

// The progress of a tree load: the waiting panel shows at the first step only (an empty range
// never shows it) and is repainted without running events, as the load fills the grid.
Progress progresoCarga(vf::ui::WaitingPanel& panel);

} // namespace vf::prescriptions::ui
