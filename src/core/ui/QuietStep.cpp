/*
 * Sets the range and the zero before the panel shows, so its first painting is already right.
 */
#include "core/ui/QuietStep.h"

#include "core/ui/WaitingPanel.h"

namespace vf::ui {

void showWaitingQuietly(WaitingPanel& panel, int maximum)
{
    panel.setMaximum(maximum);
    panel.setValue(0);
    panel.showOver();
    panel.repaint();
}

} // namespace vf::ui
