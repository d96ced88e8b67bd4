/*
 * Pulls windows back into their screen's available area. The application-wide filter only notes
 * that a window was shown, resized or moved by the program and queues one keepOnScreen call, which
 * runs from the event loop once the change has settled. keepOnScreen shrinks first and moves
 * second, as the position depends on the final size.
 */
#include "core/ui/KeepWindowsOnScreen.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace vf::ui {

namespace {

const char* const kPending = "vfDentroDePantalla";

bool isPlainWindow(const QWidget* w)
{
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

class OnScreenFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        // A spontaneous move is the user's (or the window manager's).
        if (t != QEvent::Show && t != QEvent::Resize && !(t == QEvent::Move && !e->spontaneous()))
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        // The pending flag folds a burst of events on one window into a single queued call.
        if (!w || !w->isWindow() || !isPlainWindow(w) || w->property(kPending).toBool())
            return false;
        // Once the change in hand is done (a resize is often followed by a move).
        w->setProperty(kPending, true);
        QMetaObject::invokeMethod(
            w,
            [p = QPointer<QWidget>(w)] {
                if (!p)
                    return;
                // Cleared before the correction, so the resize or move made there can queue one
                // more pass; a pass that changes nothing ends the chain.
                p->setProperty(kPending, false);
                keepOnScreen(p);
            },
            Qt::QueuedConnection);
        return false;
    }
};

} // namespace

void keepWindowsOnScreen()
{
    static OnScreenFilter* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new OnScreenFilter(qApp);
    qApp->installEventFilter(filter);
}

void keepOnScreen(QWidget* window)
{
    if (!window || !window->isVisible() || window->isMaximized() || window->isFullScreen() || window->isMinimized())
        return;
    const QScreen* screen = window->screen();
    const QRect a = screen ? screen->availableGeometry() : QRect();
    if (!a.isValid())
        return;
    QRect frame = window->frameGeometry();
    const QSize decoration = frame.size() - window->size();
    QSize size = window->size();
    // resize() takes a size without the frame: in an area 1920 wide, with 16 of borders, a frame
    // of 2000 gets a width of 1904.
    if (frame.width() > a.width())
        size.setWidth(std::max(window->minimumWidth(), a.width() - decoration.width()));
    if (frame.height() > a.height())
        size.setHeight(std::max(window->minimumHeight(), a.height() - decoration.height()));
    if (size != window->size()) {
        window->resize(size);
        frame = window->frameGeometry();
    }
    QPoint p = frame.topLeft();
    // right() is the last pixel inside, hence the + 1: an area from 0 to 1919 lets a frame 800
    // wide go up to x = 1120. The inner max pins a frame wider than the area to the left edge.
    p.setX(std::clamp(p.x(), a.left(), std::max(a.left(), a.right() - frame.width() + 1)));
    p.setY(std::clamp(p.y(), a.top(), std::max(a.top(), a.bottom() - frame.height() + 1)));
    if (p != frame.topLeft())
        window->move(p);
}

} // namespace vf::ui
