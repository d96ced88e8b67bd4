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
}

void showSidePanel(QWidget* window, QWidget* panel)
{
    if (!panel->isHidden()) {
        panel->raise();
        return;
    }
    const int before = window->width(); // showing the panel may already widen the window
    panel->show();
    panel->raise();
    if (window->isMaximized() || window->isFullScreen())
        return;
    int width
        = before + std::max({ panel->sizeHint().width(), panel->minimumSizeHint().width(), panel->minimumWidth() }) + 6;
    const QScreen* screen = window->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    if (available.isValid())
        width = std::max(before, std::min(width, available.width()));
    if (QLayout* l = window->layout())
        l->activate();
    window->resize(std::max(width, window->width()), window->height());
    panel->setProperty(kAddedWidth, std::max(0, window->width() - before));
    if (available.isValid() && window->isVisible()) {
        QRect frame = window->frameGeometry();
        if (frame.right() > available.right())
            frame.moveRight(available.right());
        if (frame.left() < available.left())
            frame.moveLeft(available.left());
        window->move(frame.topLeft());
    }
}

void hideSidePanel(QWidget* window, QWidget* panel)
{
    if (panel->isHidden())
        return;
    panel->hide();
    const int added = panel->property(kAddedWidth).toInt();
    panel->setProperty(kAddedWidth, 0);
    if (QLayout* l = window->layout())
        l->activate(); // the minimum width without the panel
    if (added > 0 && !window->isMaximized() && !window->isFullScreen())
        window->resize(std::max(window->minimumWidth(), window->width() - added), window->height());
}

} // namespace vf::ui
