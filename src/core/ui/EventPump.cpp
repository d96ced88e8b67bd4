#include "core/ui/EventPump.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace vf::ui {

namespace {
bool g_pumping = false;
}

void EventPump::pump(int minIntervalMs, bool onePass)
{
    static QElapsedTimer last;
    if (g_pumping)
        return;
    if (minIntervalMs > 0 && last.isValid() && last.elapsed() < minIntervalMs)
        return;
    g_pumping = true;
    if (onePass)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    else
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    g_pumping = false;
    last.start();
}

bool EventPump::pumping()
{
    return g_pumping;
}

} // namespace vf::ui
