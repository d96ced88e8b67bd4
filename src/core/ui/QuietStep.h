#pragma once

namespace vf::ui {

class WaitingPanel;

// The waiting panel of long work that must not be interrupted (a load that fills a grid, a
// save inside its transaction): shown with a repaint, without running events, so no click can
// start another operation or reload the grid under the work. The work reports through
// WaitingPanel::progressWithoutEvents.
void showWaitingQuietly(WaitingPanel& panel, int maximum);

} // namespace vf::ui
