#pragma once

#include <functional>

namespace vf::ui {

class WaitingPanel;

// The waiting panel of long work that must not be interrupted (a load that fills a grid, a
// save inside its transaction): shown and stepped with a repaint, without running events,
// so no click can start another operation or reload the grid under the work.
void showWaitingQuietly(WaitingPanel& panel, int maximum);
// One step: the value raised by one and the panel repainted; nothing once the panel is gone.
std::function<void()> quietStep(WaitingPanel* panel);

} // namespace vf::ui
