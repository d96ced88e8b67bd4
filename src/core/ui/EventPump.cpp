/*
 * Runs pending Qt events from inside long work on the calling thread, either all of them or
 * through an application-wide filter that holds back most input and timers. Both entry points
 * share one busy flag, so a handler run by either gets an immediate return from both. Each keeps
 * its own clock, so their minimum intervals don't affect each other.
 */
#include "core/ui/EventPump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace vf::ui {

namespace {

bool g_pumping = false;

} // namespace

bool isUserInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
        return true;
    default:
        return false;
    }
}

namespace {

class PaintOnly : public QObject {
public:
    PaintOnly(QWidget* button, QObject* animated)
        : m_button(button)
        , m_window(button && button->window() ? button->window()->windowHandle() : nullptr)
        , m_animated(animated)
    { }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // True swallows the event. Only timers of the animated object and its direct children
        // pass; without such an object, no timer does.
        if (e->type() == QEvent::Timer)
            return !(m_animated && (o == m_animated || o->parent() == m_animated));
        if (e->type() == QEvent::Close)
            return e->spontaneous(); // the window system's close box waits; the program's own closes go on
        if (!isUserInput(e->type()))
            return false;
        const bool toButton = m_button && m_button->isEnabled()
            && (o == m_button || (o->isWidgetType() && m_button->isAncestorOf(static_cast<QWidget*>(o))));
        // Mouse and key events reach the native window first and are forwarded to a widget from
        // there, so the window must let them in; the widget's own copy is filtered afterwards.
        return !(toButton || (m_window && o == m_window));
    }

private:
    QPointer<QWidget> m_button;
    QPointer<QWindow> m_window;
    QPointer<QObject> m_animated;
};

} // namespace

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
    // Counted from the end of the pass: with an interval of 100, a pass ending at 500 ms holds
    // calls back until 600 ms.
    last.start();
}

bool EventPump::pumping()
{
    return g_pumping;
}

void EventPump::paintOnly(QWidget* button, QObject* animated, int minIntervalMs)
{
    static QElapsedTimer last;
    if (g_pumping)
        return;
    if (minIntervalMs > 0 && last.isValid() && last.elapsed() < minIntervalMs)
        return;
    PaintOnly only(button, animated);
    QCoreApplication::instance()->installEventFilter(&only);
    g_pumping = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    g_pumping = false;
    QCoreApplication::instance()->removeEventFilter(&only);
    last.start();
}

} // namespace vf::ui
