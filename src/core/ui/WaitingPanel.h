#pragma once

#include "core/services/Progress.h"
#include "core/ui/EventPump.h"

#include <QFrame>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vf::ui {

// The in-window waiting panel (`FrEspere` of the grid windows): a line of text and a
// progress bar over its window while long work runs. Between two pieces of work it is
// hidden and keeps its last text, maximum and value. A value above the maximum is
// kept as set and shows a full bar. While it is shown, clicks and keys meant for its
// window are dropped, so events let through during the work cannot start other work
// in the same window; only its own stop button, when it has one, takes them.
class WaitingPanel : public QFrame {
    Q_OBJECT
public:
    explicit WaitingPanel(QWidget* window);

    QString text() const;
    void setText(const QString& text);
    int maximum() const { return m_max; }
    void setMaximum(int max);
    int value() const { return m_value; }
    void setValue(int value);
    // Shows the panel centred over its window, in front of the other controls.
    void showOver();
    // Lets the window paint (the callers' DoEvents); ignored when already inside one.
    void pumpEvents();

    // A stop button in the panel (the windows' "Cancelar" of a long load or save): its click gets
    // through while the window's other input is dropped; from then on the progress answers stop
    // until the panel is shown again. The button is disabled once pressed.
    QPushButton* addStopButton(const QString& caption, const QString& objectName);
    QPushButton* stopButton() const { return m_stop; }
    bool stopRequested() const { return m_stopRequested; }
    // The panel with a stop button shown last and still on show, else null: the network wait
    // lets its button through and stops the exchange when it is pressed.
    static WaitingPanel* shownWithStop();

    // Progress for logic code: a text is shown and, when the total is known, it becomes the
    // maximum and done the value. progress() repaints the panel (at the first call, at the end,
    // else at most every 50 ms) and lets events run (at most every 100 ms);
    // progressWithoutEvents() only repaints the panel (on a new text, at the end, else at most
    // every 50 ms), for work that must not be interrupted (inside an open transaction, or
    // filling the window's grid), so no click can start other work meanwhile; progressWithCancel() is that work with
    // the panel's stop button: it lets painting and that button's clicks through (at most every 100 ms) and holds back
    // every other input and every timer. They answer stop once the button was pressed, and may outlive the window,
    // which they then leave alone.
    vf::Progress progress();
    vf::Progress progressWithoutEvents();
    vf::Progress progressWithCancel();

    QLabel* label() const { return m_label; }
    QProgressBar* bar() const { return m_bar; }

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void report(int done, int total, const QString& text);

    QLabel* m_label;
    QProgressBar* m_bar;
    QPushButton* m_stop = nullptr;
    bool m_stopRequested = false;
    int m_max = 100;
    int m_value = 0;
};

// Shows the panel with a text and a maximum for the life of the scope, value 0 first.
class WaitingScope {
public:
    WaitingScope(WaitingPanel& panel, const QString& text, int maximum = 100);
    ~WaitingScope();
    WaitingScope(const WaitingScope&) = delete;
    WaitingScope& operator=(const WaitingScope&) = delete;

private:
    WaitingPanel& m_panel;
};

} // namespace vf::ui
