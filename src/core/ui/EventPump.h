#pragma once

#include <QEvent>

class QObject;
class QWidget;

namespace vf::ui {

// What a user does with the mouse, the keyboard, a touch screen or a tablet.
bool isUserInput(QEvent::Type t);

// Lets the window system paint and run its timers while long work runs on the one
// thread. A pump called from inside another (an event handler that pumps) returns at
// once, so handlers cannot nest without end.
class EventPump {
public:
    // Processes pending events, at most once every minIntervalMs: for up to 50 ms, or with
    // `onePass` what is pending now, once (each timer at most once).
    static void pump(int minIntervalMs = 0, bool onePass = false);
    static bool pumping();
    // One pass of what is pending now, at most once every minIntervalMs, with only painting and
    // the window system's own events let through: the input of `button` (and of its window, which
    // delivers it) gets through too, and the timers of `animated` (a busy window's bar); every
    // other input, window close and timer waits (timers fire again after their interval). For
    // work that must not be interrupted: inside an open transaction, or waiting for the network.
    static void paintOnly(QWidget* button = nullptr, QObject* animated = nullptr, int minIntervalMs = 0);
};

// Long work that must not start again while it runs: a timer or command that finds
// the guard taken skips its work.
class ReentryGuard {
public:
    explicit ReentryGuard(bool& flag)
        : m_flag(flag)
        , m_owner(!flag)
    {
        m_flag = true;
    }
    ~ReentryGuard()
    {
        if (m_owner)
            m_flag = false;
    }
    ReentryGuard(const ReentryGuard&) = delete;
    ReentryGuard& operator=(const ReentryGuard&) = delete;
    // False when the work was already running.
    bool entered() const { return m_owner; }

private:
    bool& m_flag;
    bool m_owner;
};

} // namespace vf::ui
