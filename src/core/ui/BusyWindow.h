#pragma once

#include "core/services/Progress.h"
#include "core/ui/EventPump.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace vf::ui {

// The small always-on-top window that asks the user to wait while long work runs
// outside any screen (schema upgrade, backup, compaction, update check). One instance,
// created on first use and released by Unload; the next use starts afresh.
//
// Callers: frmBack::instance().setText(...); show(); pumpEvents(); work; frmBack::Unload().
// Or BusyScope, which does the same and unloads on leaving, also on an exception.
class frmBack : public QWidget {
    Q_OBJECT
public:
    static frmBack& instance();
    static bool loaded();
    // Releases the window; harmless when it is not loaded.
    static void Unload();

    void setText(const QString& text);
    QString text() const;
    int barValue() const;

    // Lets the window system paint once (the callers' DoEvents).
    static void pumpEvents();
    // Progress for logic code: shows each text and lets the window paint (events run, at most
    // every 100 ms). The bar keeps its own timer, so done and total are not shown; it always
    // goes on (the stop button is for network exchanges, through their wait).
    static vf::Progress progress();
    // The same for work that measures itself and must not be interrupted (the backup and its
    // compaction, with the database closed): the bar shows done of total once a total comes,
    // and its timer stops moving it; only painting runs (EventPump::paintOnly).
    static vf::Progress measuredProgress();

    // A "Cancelar" under the bar, for work that waits on the network (the update check): the
    // network wait lets its click through and stops the exchange.
    void setCancellable(bool on);
    bool cancellable() const;
    bool cancelRequested() const { return m_cancelRequested; }
    // The loaded window's "Cancelar" while it shows, else null.
    static QPushButton* shownCancel();

    QLabel* Lbl = nullptr;
    QProgressBar* Bar = nullptr;
    QLabel* Image1 = nullptr;
    QTimer* Timer1 = nullptr;
    QPushButton* Cancelar = nullptr;
    // One tick of the 1.5 s timer: 10, 20 ... 100, then 10 again.
    void Timer1_Timer();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    frmBack();
    bool m_cancelRequested = false;
};

// Shows the busy window with a text for the life of the scope. Nested scopes share
// the one window: the inner one shows its text and gives the outer text back, and
// only the outermost scope unloads the window.
class BusyScope {
public:
    // `cancellable`: the window shows its "Cancelar" for the scope (frmBack::setCancellable).
    explicit BusyScope(const QString& text, bool cancellable = false);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

    // True while some long work shows the busy window: timers and commands that
    // would start other long work wait for the next turn.
    static bool active();

private:
    QString m_previous;
    bool m_previousCancellable = false;
};

} // namespace vf::ui
