/*
 * Widens a window to make room for a panel and undoes it on hiding. The two functions share state
 * only through dynamic properties on the panel, written on showing and cleared on hiding, so one
 * panel remembers one widening at a time.
 */
#include "core/ui/SidePanel.h"

#include <algorithm>

#include <QLayout>
#include <QRect>
#include <QScreen>
#include <QVariant>
#include <QWidget>

namespace vf::ui {

namespace {
const char* const kAddedWidth = "vfAnchoAgregado";
const char* const kMovedFrom = "vfMovidaDesde"; // where the window was when the panel moved it
}

void showSidePanel(QWidget* window, QWidget* panel)
{
    // isHidden() rather than !isVisible(): a panel already shown in a window not yet on screen
    // must not widen it twice.
    if (!panel->isHidden()) {
        panel->raise();
        return;
    }
    const int before = window->width(); // showing the panel may already widen the window
    panel->show();
    panel->raise();
    if (window->isMaximized() || window->isFullScreen())
        return;
    // For a window of 800 and a panel wanting 250 this gives 1056; with 1024 available it becomes
    // 1024, and 224 is recorded as added.
    int width
        = before + std::max({ panel->sizeHint().width(), panel->minimumSizeHint().width(), panel->minimumWidth() }) + 6;
    const QScreen* screen = window->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    if (available.isValid())
        width = std::max(before, std::min(width, available.width()));
    if (QLayout* l = window->layout())
        l->activate();
    window->resize(std::max(width, window->width()), window->height());
    // Measured after the resize, so hiding takes back what was really gained.
    panel->setProperty(kAddedWidth, std::max(0, window->width() - before));
    if (available.isValid() && window->isVisible()) {
        QRect frame = window->frameGeometry();
        const QPoint from = frame.topLeft();
        if (frame.right() > available.right())
            frame.moveRight(available.right());
        // Checked last, so a frame wider than the screen keeps its left edge visible.
        if (frame.left() < available.left())
            frame.moveLeft(available.left());
        if (frame.topLeft() != from) {
            panel->setProperty(kMovedFrom, from);
            window->move(frame.topLeft());
        }
    }
}

void hideSidePanel(QWidget* window, QWidget* panel)
{
    if (panel->isHidden())
        return;
    panel->hide();
    const int added = panel->property(kAddedWidth).toInt();
    const QVariant from = panel->property(kMovedFrom);
    // Cleared before the maximised check, so a later hide cannot apply old values.
    panel->setProperty(kAddedWidth, 0);
    panel->setProperty(kMovedFrom, QVariant());
    if (QLayout* l = window->layout())
        l->activate(); // the minimum width without the panel
    if (window->isMaximized() || window->isFullScreen())
        return;
    if (added > 0)
        window->resize(std::max(window->minimumWidth(), window->width() - added), window->height());
    if (from.isValid())
        window->move(from.toPoint()); // back where it opened
}

} // namespace vf::ui
