/*
 * Shows a message and a progress bar over a window during a long job and holds back that window's
 * input meanwhile. Showing the panel installs an application-wide event filter and adds it to a
 * shared list; hiding it undoes both. A job reports through one of three callbacks, which differ
 * in how they repaint and run events and return false once a stop was requested. WaitingScope ties
 * showing and hiding to a block of code.
 */
#include "core/ui/WaitingPanel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace vf::ui {

namespace {

// The panels on show, the last shown at the end.
QList<QPointer<WaitingPanel>>& shownPanels()
{
    // Entries turn null when a panel is destroyed, so they must be cleared out before use.
    static QList<QPointer<WaitingPanel>> panels;
    return panels;
}

} // namespace

WaitingPanel::WaitingPanel(QWidget* window)
    : QFrame(window)
{
    setObjectName(QStringLiteral("FrEspere"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    auto* l = new QVBoxLayout(this);
    m_label = new QLabel(this);
    QFont f = m_label->font();
    f.setBold(true);
    m_label->setFont(f);
    m_label->setAlignment(Qt::AlignCenter);
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    m_bar->setRange(0, m_max);
    l->addWidget(m_label);
    l->addWidget(m_bar);
    setMinimumWidth(300);
    // Otherwise the panel would appear together with its window.
    hide();
}

QString WaitingPanel::text() const
{
    return m_label->text();
}

void WaitingPanel::setText(const QString& text)
{
    m_label->setText(text);
    // A longer text than the one it was shown with widens it, still centred.
    if (isVisible() && sizeHint().width() > width()) {
        resize(sizeHint().width(), height());
        if (QWidget* p = parentWidget())
            move((p->width() - width()) / 2, y());
    }
}

void WaitingPanel::setMaximum(int max)
{
    m_max = max;
    // At least 1, because a range of 0 to 0 turns a QProgressBar into a busy indicator.
    m_bar->setRange(0, std::max(1, max));
    m_bar->setValue(std::clamp(m_value, 0, std::max(1, max)));
}

void WaitingPanel::showEvent(QShowEvent* e)
{
    QFrame::showEvent(e);
    // Each showing starts without a stop request and with the button usable again after an earlier
    // click.
    m_stopRequested = false;
    if (m_stop)
        m_stop->setEnabled(true);
    qApp->installEventFilter(this);
    // Removed first, so the panel is listed once and as the latest.
    shownPanels().removeAll(this);
    shownPanels().append(this);
}

void WaitingPanel::hideEvent(QHideEvent* e)
{
    qApp->removeEventFilter(this);
    shownPanels().removeAll(this);
    QFrame::hideEvent(e);
}

WaitingPanel* WaitingPanel::shownWithStop()
{
    auto& panels = shownPanels();
    panels.removeAll(nullptr);
    // Searched from the end, so the panel shown last wins.
    for (auto it = panels.crbegin(); it != panels.crend(); ++it)
        if ((*it)->m_stop && (*it)->isVisible())
            return *it;
    return nullptr;
}

bool WaitingPanel::eventFilter(QObject* o, QEvent* e)
{
    // Only input to widgets of the panel's own top-level window is swallowed; painting, timers and
    // other windows go on. The stop button and anything inside it get through while the button is
    // enabled.
    if (isUserInput(e->type()) && o->isWidgetType() && static_cast<QWidget*>(o)->window() == window()) {
        const auto* w = static_cast<QWidget*>(o);
        if (!(m_stop && (w == m_stop || m_stop->isAncestorOf(w)) && m_stop->isEnabled()))
            return true;
    }
    return QFrame::eventFilter(o, e);
}

void WaitingPanel::setValue(int value)
{
    // The unclamped value is kept for setMaximum: 80 with a maximum of 50 shows 50, and raising
    // the maximum to 100 then shows 80.
    m_value = value;
    m_bar->setValue(std::clamp(value, 0, std::max(1, m_max)));
}

void WaitingPanel::showOver()
{
    // The size must be settled before centring: a panel 300 wide in a window of 800 goes to x 250.
    adjustSize();
    if (QWidget* p = parentWidget())
        move((p->width() - width()) / 2, (p->height() - height()) / 2);
    raise();
    show();
}

// A second call only renames the existing button, so the click stays connected once.
QPushButton* WaitingPanel::addStopButton(const QString& caption, const QString& objectName)
{
    if (!m_stop) {
        m_stop = new QPushButton(caption, this);
        m_stop->setAutoDefault(false);
        m_stop->setDefault(false);
        layout()->addWidget(m_stop);
        layout()->setAlignment(m_stop, Qt::AlignHCenter);
        connect(m_stop, &QPushButton::clicked, this, [this] {
            // The click only sets a flag; the job ends when its next progress call returns false
            // and it heeds that. Disabling the button makes the filter swallow further clicks.
            m_stopRequested = true;
            m_stop->setEnabled(false);
        });
    }
    m_stop->setObjectName(objectName);
    m_stop->setText(caption);
    return m_stop;
}

void WaitingPanel::pumpEvents()
{
    repaint();
    EventPump::pump();
}

void WaitingPanel::report(int done, int total, const QString& text)
{
    if (!text.isEmpty())
        setText(text);
    // Without a total the bar stays as it is and only the text changes. The maximum goes first so
    // that the value is clamped to the new range.
    if (total > 0) {
        if (total != m_max)
            setMaximum(total);
        setValue(done);
    }
}

vf::Progress WaitingPanel::progress()
{
    // Called once per row of a long loop: the panel is painted at the first call, at the end and
    // otherwise at most every 50 ms, the events run at most every 100 ms.
    auto painted = std::make_shared<QElapsedTimer>();
    // The timer is shared so that copies of the callback keep one clock. The QPointer is tested
    // again after the pump, as events may destroy the panel; without a panel the job is told to go
    // on.
    return [self = QPointer<WaitingPanel>(this), painted](int done, int total, const QString& text) {
        if (self) {
            self->report(done, total, text);
            if (!painted->isValid() || painted->hasExpired(50) || (total > 0 && done >= total)) {
                self->repaint();
                painted->start();
            }
        }
        EventPump::pump(100);
        return !(self && self->m_stopRequested);
    };
}

// Runs no events itself, so a click on the stop button takes effect only if something else
// delivers it.
vf::Progress WaitingPanel::progressWithoutEvents()
{
    // A repaint is a round trip to the display: a loop of thousands of rows repaints on a new
    // text, at the end and otherwise at most every 50 ms.
    auto painted = std::make_shared<QElapsedTimer>();
    return [self = QPointer<WaitingPanel>(this), painted](int done, int total, const QString& text) {
        if (self) {
            // Compared before report(), which stores the new text.
            const bool newText = !text.isEmpty() && text != self->text();
            self->report(done, total, text);
            if (newText || !painted->isValid() || painted->hasExpired(50) || (total > 0 && done >= total)) {
                self->repaint();
                painted->start();
            }
        }
        return !(self && self->m_stopRequested);
    };
}

// Repaints on every call, with no time limit between repaints.
vf::Progress WaitingPanel::progressWithCancel()
{
    return [self = QPointer<WaitingPanel>(this)](int done, int total, const QString& text) {
        if (!self)
            return true;
        self->report(done, total, text);
        self->repaint();
        // One pass: a timer held back is not tried again at once.
        EventPump::paintOnly(self->m_stop, nullptr, 100);
        return !(self && self->m_stopRequested);
    };
}

// Text and maximum are set before showing so that the panel is sized for them. The events run
// last, to get it on screen before the job keeps the thread busy.
WaitingScope::WaitingScope(WaitingPanel& panel, const QString& text, int maximum)
    : m_panel(panel)
{
    panel.setText(text);
    panel.setMaximum(maximum);
    panel.setValue(0);
    panel.showOver();
    panel.pumpEvents();
}

// Also runs on an early return or an exception, which releases the window's input. The panel is
// held by reference and must outlive the scope.
WaitingScope::~WaitingScope()
{
    m_panel.hide();
}

} // namespace vf::ui
