/*
 * Gives entry fields their Enter and focus-out behaviour through event filters. One small filter
 * class watches a single event type and hands it to a stored function, whose result decides
 * whether the event stops there. Each filter is a child of its field and is deleted with it.
 */
#include "core/ui/FieldNavigation.h"

#include "core/text/ProperCase.h"
#include "core/ui/DateTyping.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace vf::ui {

namespace {

class FieldEvents : public QObject {
public:
    FieldEvents(QObject* parent, QEvent::Type type, std::function<bool(QEvent*)> handler)
        : QObject(parent)
        , m_type(type)
        , m_handler(std::move(handler))
    { }

protected:
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == m_type && m_handler(e); }

private:
    QEvent::Type m_type;
    std::function<bool(QEvent*)> m_handler;
};

} // namespace

void onEnter(QWidget* field, std::function<void()> action)
{
    field->installEventFilter(new FieldEvents(field, QEvent::KeyPress, [field, action = std::move(action)](QEvent* e) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        commitTypedDate(field); // a date typed into it is its date before the action reads it
        action();
        return true;
    }));
}

bool focusIfEnabled(QWidget* field)
{
    // In a window not yet shown every child counts as not visible, so visibility is tested only
    // once the window is up.
    if (!field || !field->isEnabled() || (field->window()->isVisible() && !field->isVisible()))
        return false;
    field->setFocus(Qt::TabFocusReason);
    return true;
}

void enterMovesFocus(QWidget* field, QWidget* next)
{
    onEnter(field, [next] { focusIfEnabled(next); });
}

void properCaseOnLeave(QLineEdit* field)
{
    field->installEventFilter(new FieldEvents(field, QEvent::FocusOut, [field](QEvent*) {
        const QString proper = text::properCase(field->text());
        // setText resets the cursor and undo history, so unchanged text is left alone.
        if (proper != field->text())
            field->setText(proper);
        return false;
    }));
}

} // namespace vf::ui
