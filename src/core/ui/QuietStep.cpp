#include "core/ui/QuietStep.h"

#include "core/ui/WaitingPanel.h"

#include <QPointer>

namespace vf::ui {

void showWaitingQuietly(WaitingPanel& panel, int maximum)
{
    panel.setMaximum(maximum);
    panel.setValue(0);
    panel.showOver();
    panel.repaint();
}

std::function<void()> quietStep(WaitingPanel* panel)
{
    return [p = QPointer<WaitingPanel>(panel)] {
        if (p) {
            p->setValue(p->value() + 1);
            p->repaint();
        }
    };
}

} // namespace vf::ui
