/*
 * Keeps one wait window, held in g_instance, for long work that holds up the event loop. The first
 * call of instance() builds it; text, bar and cancel button are then set on it, and events are
 * pumped by hand so that it paints meanwhile. BusyScope counts nested uses in g_scopes and unloads
 * the window when the last one ends. Since a click on the picture also unloads it, the progress
 * functions and the scopes test g_instance before using it.
 */
#include "core/ui/BusyWindow.h"

#include "core/services/Services.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/Icons.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace vf::ui {

namespace {
// A QPointer, so it turns null if the widget is destroyed by other means than Unload.
QPointer<frmBack> g_instance;
int g_scopes = 0;
} // namespace

frmBack::frmBack()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmBack"));
    setWindowTitle(programTitle());
    // Closing only hides the window; Unload is what deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* frame = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(icons::pixmap(icons::Named::Logo, 32));
    Image1->installEventFilter(this);
    Lbl = new QLabel(this);
    Lbl->setObjectName(QStringLiteral("Lbl"));
    Lbl->setMinimumWidth(320);
    Lbl->setWordWrap(true);
    QFont f = Lbl->font();
    f.setBold(true);
    Lbl->setFont(f);
    row->addWidget(Image1);
    row->addWidget(Lbl, 1);
    frame->addLayout(row);
    Bar = new QProgressBar(this);
    Bar->setObjectName(QStringLiteral("Bar"));
    Bar->setMaximum(100);
    Bar->setValue(0);
    Bar->setTextVisible(false);
    frame->addWidget(Bar);
    Cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    Cancelar->setObjectName(QStringLiteral("CmdCancelar"));
    Cancelar->setAutoDefault(false);
    Cancelar->hide();
    frame->addWidget(Cancelar, 0, Qt::AlignHCenter);
    connect(Cancelar, &QPushButton::clicked, this, [this] {
        m_cancelRequested = true;
        Cancelar->setEnabled(false);
    });
    Timer1 = new QTimer(this);
    Timer1->setInterval(1500);
    connect(Timer1, &QTimer::timeout, this, &frmBack::Timer1_Timer);
    Timer1->start();
    adjustSize();
    // Centred after adjustSize, since rect() must already have the size the layout asks for.
    if (QScreen* s = QApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    Siempre_Visible(this);
}

frmBack& frmBack::instance()
{
    if (!g_instance)
        g_instance = new frmBack;
    return *g_instance;
}

bool frmBack::loaded()
{
    return !g_instance.isNull();
}

void frmBack::Unload()
{
    if (!g_instance)
        return;
    frmBack* w = g_instance;
    // Cleared before the deletion, which waits for the event loop: a call of instance() in between
    // builds a new window instead of handing out the dying one.
    g_instance = nullptr;
    w->hide();
    w->Timer1->stop();
    w->deleteLater(); // may be inside one of its own handlers
}

void frmBack::setText(const QString& text)
{
    Lbl->setText(text);
}

QString frmBack::text() const
{
    return Lbl->text();
}

int frmBack::barValue() const
{
    return Bar->value();
}

void frmBack::setCancellable(bool on)
{
    // Each call starts with no cancel request pending and the button enabled again, as a click
    // disables it.
    m_cancelRequested = false;
    Cancelar->setEnabled(true);
    Cancelar->setVisible(on);
    adjustSize();
}

bool frmBack::cancellable() const
{
    // isHidden tells whether the button itself was hidden, so the answer holds even before the
    // window is shown, when isVisible would be false.
    return !Cancelar->isHidden();
}

QPushButton* frmBack::shownCancel()
{
    if (g_instance && g_instance->isVisible() && g_instance->Cancelar->isVisible())
        return g_instance->Cancelar;
    return nullptr;
}

void frmBack::Timer1_Timer()
{
    Bar->setValue(Bar->value() == 100 ? 10 : Bar->value() + 10);
}

bool frmBack::eventFilter(QObject* o, QEvent* e)
{
    if (o == Image1 && e->type() == QEvent::MouseButtonRelease) {
        Unload();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void frmBack::pumpEvents()
{
    if (g_instance) {
        g_instance->repaint();
    }
    EventPump::pump();
}

vf::Progress frmBack::progress()
{
    return [](int, int, const QString& text) {
        if (!text.isEmpty() && g_instance)
            g_instance->setText(text);
        if (g_instance)
            g_instance->Lbl->repaint();
        EventPump::pump(100);
        return true;
    };
}

vf::Progress frmBack::measuredProgress()
{
    return [](int done, int total, const QString& text) {
        if (g_instance) {
            if (!text.isEmpty())
                g_instance->setText(text);
            if (total > 0) {
                g_instance->Timer1->stop();
                // Clamped, and multiplied in 64 bits so that large counts do not overflow: 3 of 8
                // gives 37, 9 of 8 gives 100.
                g_instance->Bar->setValue(int(qint64(qBound(0, done, total)) * 100 / total));
            }
        }
        EventPump::paintOnly(nullptr, nullptr, 100);
        return true;
    };
}

BusyScope::BusyScope(const QString& text, bool cancellable)
{
    // Only a nested scope has an outer text and button state to give back; they are read before
    // this scope overwrites them.
    if (g_scopes > 0 && g_instance) {
        m_previous = g_instance->text();
        m_previousCancellable = g_instance->cancellable();
    }
    ++g_scopes;
    frmBack& w = frmBack::instance();
    w.setText(text);
    w.setCancellable(cancellable);
    w.show();
    frmBack::pumpEvents();
}

BusyScope::~BusyScope()
{
    --g_scopes;
    if (g_scopes > 0) {
        if (g_instance) {
            g_instance->setText(m_previous);
            g_instance->setCancellable(m_previousCancellable);
        }
        return;
    }
    frmBack::Unload();
}

bool BusyScope::active()
{
    return g_scopes > 0;
}

} // namespace vf::ui
