/*
 * Detects unsaved entry by comparing a text snapshot of a window's fields with the one stored when
 * it was last clean. fieldState turns one widget into text, take gathers these by walking the
 * child widgets, markClean stores the result and hasChanges compares it with a new one. The event
 * filter asks through confirmDiscard before Escape or a close goes on. The constructor takes the
 * first snapshot, so the fields must be filled before the guard is made.
 */
#include "core/ui/UnsavedChangesGuard.h"

#include "core/grid/GridModel.h"
#include "core/grid/Record.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/grid/GridView.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextEdit>

#include <optional>

namespace vf::ui {

namespace {

// Without separators the cells "ab", "c" and "a", "bc" would give the same state.
const QChar kCell(0x1f);
const QChar kRow(0x1e);

// Children are nested in braces after their parent's cells, so a child moved to another parent
// changes the text. Records are written in the order given, unlike the rows in modelState.
void recordState(const grid::Record& r, QString& out)
{
    for (int i = 0; i < r.itemCount(); ++i) {
        const grid::Cell* c = r.cellAt(i);
        out += c->value().toString();
        out += kCell;
        if (c->hasOwnText())
            out += c->text();
        out += c->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
        out += kCell;
    }
    out += QLatin1Char('{');
    for (const auto& child : r.children())
        recordState(*child, out);
    out += QLatin1Char('}');
    out += kRow;
}

// Rows in any order: sorting a list by a column changes nothing typed.
QString modelState(const QAbstractItemModel& m, const QModelIndex& parent)
{
    QStringList rows;
    const int columns = m.columnCount(parent);
    for (int r = 0; r < m.rowCount(parent); ++r) {
        QString row;
        for (int c = 0; c < columns; ++c) {
            const QModelIndex i = m.index(r, c, parent);
            row += i.data(Qt::DisplayRole).toString();
            row += kCell;
            row += i.data(Qt::CheckStateRole).toString();
            row += kCell;
        }
        const QModelIndex first = m.index(r, 0, parent);
        // Children hang from column 0. Their text becomes part of this row before sorting, so they
        // stay with their parent.
        if (m.hasChildren(first))
            row += QLatin1Char('{') + modelState(m, first) + QLatin1Char('}');
        rows << row;
    }
    // Duplicates are kept, so adding a copy of a row still shows as a change.
    rows.sort();
    return rows.join(kRow);
}

// What an entry field holds; none for a widget that is no field (its children may be).
std::optional<QString> fieldState(const QWidget* w)
{
    // Returning a text also tells take() not to look inside the widget, so the line edit within a
    // combo or spin box is not recorded separately. nullopt differs from an empty text: it sends
    // take() on to the children.
    if (const auto* g = qobject_cast<const grid::GridView*>(w)) {
        QString out;
        for (const auto& r : g->model().records())
            recordState(*r, out);
        return out;
    }
    if (const auto* v = qobject_cast<const QAbstractItemView*>(w)) {
        const QAbstractItemModel* m = v->model();
        // Reads the source model, so rows that a proxy filters out or reorders do not count as
        // changes.
        while (const auto* p = qobject_cast<const QAbstractProxyModel*>(m))
            m = p->sourceModel();
        return m ? modelState(*m, QModelIndex()) : QString();
    }
    if (const auto* b = qobject_cast<const QComboBox*>(w))
        return b->currentText();
    if (const auto* s = qobject_cast<const QAbstractSpinBox*>(w))
        return s->text();
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) {
        // A number field shows its number formatted once left: the number counts.
        if (isNumberField(e))
            if (const std::optional<double> v = typedNumber(e))
                return QString::number(*v, 'g', 17);
        return e->text();
    }
    if (const auto* t = qobject_cast<const QTextEdit*>(w))
        return t->toPlainText();
    if (const auto* t = qobject_cast<const QPlainTextEdit*>(w))
        return t->toPlainText();
    if (const auto* c = qobject_cast<const QCalendarWidget*>(w))
        return c->selectedDate().toString(Qt::ISODate);
    // Plain push buttons hold no state and fall through to nullopt.
    if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && b->isCheckable())
        return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return std::nullopt;
}

// A cell editor open in a list or grid with a text typed into it (setting the editor's text
// leaves it unmodified): lost when the window closes, even where each edit is stored at once.
bool typedInOpenCellEditor(const QWidget* window)
{
    for (const QLineEdit* e : window->findChildren<QLineEdit*>()) {
        if (!e->isModified() || !e->isVisible())
            continue;
        // An editor sits some levels below its view, so the parents are climbed. A line edit
        // outside a view reaches the window and is left to the snapshot.
        for (const QWidget* p = e->parentWidget(); p && p != window; p = p->parentWidget())
            if (qobject_cast<const QAbstractItemView*>(p))
                return true;
    }
    return false;
}

} // namespace

UnsavedChangesGuard::UnsavedChangesGuard(QWidget* window)
    : QObject(window)
    , m_window(window)
    , m_text(QStringLiteral("¿Desea salir sin grabar los cambios?"))
    , m_title(QStringLiteral("¿Salir?"))
{
    setObjectName(QStringLiteral("UnsavedChangesGuard"));
    window->installEventFilter(this);
    markClean();
}

UnsavedChangesGuard* UnsavedChangesGuard::of(const QWidget* window)
{
    // Only direct children are searched, so the guard of a dialog opened over this window is not
    // taken for its own.
    return window ? window->findChild<UnsavedChangesGuard*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void UnsavedChangesGuard::markClean()
{
    m_clean = take(m_window);
}

// Merges into the stored snapshot: entries of the given parts are overwritten and the others keep
// their old state, so typing elsewhere still counts as unsaved.
void UnsavedChangesGuard::markClean(std::initializer_list<const QWidget*> parts)
{
    for (const QWidget* part : parts) {
        const Snapshot s = take(part);
        for (auto it = s.cbegin(); it != s.cend(); ++it)
            m_clean.insert(it.key(), it.value());
    }
}

// Also works after the first snapshot: hasChanges goes through the current fields, where ignored
// ones no longer appear, so their old entries do no harm.
void UnsavedChangesGuard::ignore(std::initializer_list<QWidget*> fields)
{
    for (QWidget* f : fields)
        m_ignored.insert(f);
}

void UnsavedChangesGuard::addCheck(std::function<bool()> unsaved)
{
    m_checks.push_back(std::move(unsaved));
}

// Replaces an earlier condition, whereas addCheck adds to a list.
void UnsavedChangesGuard::onlyWhile(std::function<bool()> editing)
{
    m_while = std::move(editing);
}

// The same function serves as gate and as check: while it is false nothing counts, and while it is
// true hasChanges is true whatever the fields hold.
void UnsavedChangesGuard::askWhile(const std::function<bool()>& open)
{
    m_while = open;
    m_checks.push_back(open);
}

void UnsavedChangesGuard::setQuestion(const QString& text, const QString& title, MsgIcon icon)
{
    m_text = text;
    m_title = title;
    m_icon = icon;
}

UnsavedChangesGuard::Snapshot UnsavedChangesGuard::take(const QWidget* root) const
{
    Snapshot out;
    if (m_ignored.contains(root))
        return out;
    // A part may itself be a field and then gives one entry. The window is always walked.
    if (root != m_window) {
        if (std::optional<QString> s = fieldState(root)) {
            out.insert(root, *s);
            return out;
        }
    }
    std::vector<const QWidget*> pending { root };
    while (!pending.empty()) {
        const QWidget* w = pending.back();
        pending.pop_back();
        for (const QObject* o : w->children()) {
            const auto* c = qobject_cast<const QWidget*>(o);
            // Other windows (message boxes, calendars, dialogs it opened) hold none of its fields.
            if (!c || c->isWindow() || m_ignored.contains(c))
                continue;
            // A widget gives an entry or has its children visited, not both. The visiting order
            // does not matter because the result is a hash.
            if (std::optional<QString> s = fieldState(c))
                out.insert(c, *s);
            else
                pending.push_back(c);
        }
    }
    return out;
}

// The gate comes first and overrides everything after it; the full walk over the fields comes
// last, when nothing before it has decided.
bool UnsavedChangesGuard::hasChanges() const
{
    if (m_while && !m_while())
        return false;
    for (const auto& check : m_checks)
        if (check())
            return true;
    if (typedInOpenCellEditor(m_window))
        return true;
    const Snapshot now = take(m_window);
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const auto was = m_clean.constFind(it.key());
        // A field with no stored entry, such as one created since, counts as changed. One that has
        // gone since is not noticed, and its pointer is only a key that is not followed.
        if (was == m_clean.cend() || *was != it.value())
            return true;
    }
    return false;
}

bool UnsavedChangesGuard::confirmDiscard()
{
    // A second attempt to close while the question is open returns false, so the window stays and
    // no second question appears.
    if (m_asking)
        return false;
    if (!hasChanges())
        return true;
    m_asking = true;
    const bool yes = askYesNo(m_text, m_title, m_icon);
    m_asking = false;
    return yes;
}

// Returning true keeps the event from the window. After a yes it returns false, and the window
// handles the event as usual.
bool UnsavedChangesGuard::eventFilter(QObject* watched, QEvent* event)
{
    // A window that is not shown is closed by the program, not by the user.
    if (watched != m_window || !m_window->isVisible())
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Escape reaches the window when no field took it; the dialog's reject() would follow.
        if (qobject_cast<QDialog*>(m_window) && k->matches(QKeySequence::Cancel) && !confirmDiscard()) {
            k->accept();
            return true;
        }
    } else if (event->type() == QEvent::Close) {
        if (!confirmDiscard()) {
            // Both steps are needed: the filter stops delivery, and the ignored event tells
            // close() that the window refused.
            event->ignore();
            return true;
        }
    }
    return false;
}

// Accepts any widget in the window, since the guard is looked up on its top-level window.
bool hasUnsavedChanges(const QWidget* window)
{
    const UnsavedChangesGuard* g = window ? UnsavedChangesGuard::of(window->window()) : nullptr;
    return g && g->hasChanges();
}

void markClean(const QWidget* windowOrPart)
{
    if (!windowOrPart)
        return;
    UnsavedChangesGuard* g = UnsavedChangesGuard::of(windowOrPart->window());
    if (!g)
        return;
    if (windowOrPart->isWindow())
        g->markClean();
    else
        g->markClean({ windowOrPart });
}

} // namespace vf::ui
