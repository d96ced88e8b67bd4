#include "core/ui/DateTyping.h"

#include "core/format/TypedDate.h"
#include "core/services/Services.h"

#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

namespace vf::ui {

namespace {

bool showsTime(const QDateTimeEdit* p)
{
    return p->displayedSections() & QDateTimeEdit::TimeSections_Mask;
}

bool showsDate(const QDateTimeEdit* p)
{
    return p->displayedSections() & QDateTimeEdit::DateSections_Mask;
}

bool isDateChar(QChar c, const QDateTimeEdit* p)
{
    if (c.isDigit())
        return true;
    if (showsDate(p) && (c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.')))
        return true;
    return showsTime(p) && (c == QLatin1Char(':') || (showsDate(p) && c == QLatin1Char(' ')));
}

} // namespace

DateTyping::DateTyping(QDateTimeEdit* picker)
    : QObject(picker)
    , m_picker(picker)
{
    // Typed text is taken when the user is done, never half-way through.
    picker->setKeyboardTracking(false);
    picker->installEventFilter(this);
}

QLineEdit* DateTyping::line() const
{
    return m_picker->findChild<QLineEdit*>();
}

void DateTyping::cancel()
{
    m_typing = false;
    m_picker->setDateTime(m_picker->dateTime()); // shows its date again
}

void DateTyping::commit()
{
    if (!m_typing)
        return;
    m_typing = false;
    const QString text = line() ? line()->text().trimmed() : QString();
    if (text.isEmpty()) {
        cancel();
        return;
    }
    std::optional<QDateTime> read;
    if (!showsDate(m_picker)) {
        if (const std::optional<QTime> t = fmt::readTypedTime(text))
            read = QDateTime(m_picker->date(), *t);
    } else if (showsTime(m_picker)) {
        read = fmt::readTypedDateTime(text, m_picker->time());
    } else if (const std::optional<QDate> d = fmt::readTypedDate(text)) {
        read = QDateTime(*d, m_picker->time());
    }
    if (!read || *read < m_picker->minimumDateTime() || *read > m_picker->maximumDateTime()) {
        cancel();
        warn((showsDate(m_picker) ? QStringLiteral("La fecha ingresada no es válida: ")
                                  : QStringLiteral("La hora ingresada no es válida: "))
            + text);
        return;
    }
    m_picker->setDateTime(*read);
}

bool DateTyping::typeKey(const QString& text, int key)
{
    QLineEdit* e = line();
    if (!e)
        return false;
    QString t = e->text();
    int pos = e->cursorPosition();
    // The first key of a date replaces the whole date shown, unless the user selected a part of
    // it (the year, to type another).
    const bool typedOver = !m_typing && !text.isEmpty() && (!e->hasSelectedText() || e->selectedText() == t);
    if (typedOver || (!m_typing && e->selectedText() == t)) {
        t.clear();
        pos = 0;
    } else if (e->hasSelectedText()) {
        pos = e->selectionStart();
        t.remove(pos, e->selectedText().size());
    } else if (key == Qt::Key_Backspace) {
        if (pos == 0)
            return true;
        t.remove(--pos, 1);
    } else if (key == Qt::Key_Delete) {
        t.remove(pos, 1);
    }
    t.insert(pos, text);
    pos += int(text.size());
    m_typing = true;
    // The picker hears nothing of it: its validator and handlers would mend the text section by
    // section ("3/7/" into "3/07/").
    const QSignalBlocker quiet(e);
    const QValidator* validator = e->validator();
    e->setValidator(nullptr);
    e->setText(t);
    e->setValidator(validator);
    e->setCursorPosition(pos);
    return true;
}

bool DateTyping::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_picker)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(event);
        const QString text = ke->text();
        const bool plain = !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (plain && text.size() == 1 && text.at(0).isPrint()) {
            if (isDateChar(text.at(0), m_picker))
                return typeKey(text, ke->key());
            return m_typing; // no letters in a typed date
        }
        switch (ke->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            return typeKey(QString(), ke->key());
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            if (m_typing && line()) {
                // Within the typed text, as in a text box.
                QKeyEvent copy(ke->type(), ke->key(), ke->modifiers(), ke->text());
                const QSignalBlocker quiet(line());
                line()->event(&copy);
                return true;
            }
            return false;
        case Qt::Key_Escape:
            if (m_typing)
                cancel();
            return false;
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_CapsLock:
            // A modifier alone takes nothing: "/" and ":" need Shift on a Spanish keyboard.
            return m_typing;
        default:
            // Enter, the arrows, the calendar's keys: what was typed first.
            commit();
            return false;
        }
    }
    case QEvent::KeyRelease:
        return m_typing; // the picker would read the text it did not see typed
    case QEvent::FocusOut:
        commit();
        return false;
    case QEvent::FocusIn: {
        // After the click that gave the focus has placed the caret: the whole date selected.
        QTimer::singleShot(0, m_picker, [this] {
            if (!m_picker->hasFocus() || !line())
                return;
            // Unheard by the picker, which would narrow it to the section under the caret.
            const QSignalBlocker quiet(line());
            line()->selectAll();
        });
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        commit();
        return false;
    default:
        return false;
    }
}

void installDateTyping(QDateTimeEdit* picker)
{
    new DateTyping(picker);
}

void commitTypedDate(QObject* field)
{
    if (!field)
        return;
    if (auto* t = field->findChild<DateTyping*>(QString(), Qt::FindDirectChildrenOnly))
        t->commit();
}

} // namespace vf::ui
