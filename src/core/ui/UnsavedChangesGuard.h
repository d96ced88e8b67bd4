#pragma once

#include "core/services/Services.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <initializer_list>
#include <vector>

class QWidget;

namespace vf::ui {

// The question a data-entry window asks before what was typed is lost. Attached to the window
// once it has loaded, the guard keeps what its fields hold (line and text edits, combos, date
// and number boxes, check and option boxes, lists and grids); Escape and closing the window
// (its close box, close(), a "Salir" wired to close) ask "¿Desea salir sin grabar los
// cambios?" when the fields differ from that, and only then. No keeps the window open as it
// is. The screen calls markClean() after every later load, save, and cancel that clears it;
// accept() and reject() close without asking (a save that closes, a "Cancelar").
class UnsavedChangesGuard : public QObject {
    Q_OBJECT

public:
    // Attached to `window` (its child): the fields as they are now count as saved.
    explicit UnsavedChangesGuard(QWidget* window);
    // The window's guard; null when it has none.
    static UnsavedChangesGuard* of(const QWidget* window);

    // What the fields hold now counts as saved.
    void markClean();
    // The same for some fields, or the fields inside some frames: a part the screen loads
    // again while the rest keeps what was typed (a pen's stock shown for the pen chosen).
    void markClean(std::initializer_list<const QWidget*> parts);
    // Fields (or frames of them) whose changes are no entry: filters, search boxes, lists
    // that are browsed.
    void ignore(std::initializer_list<QWidget*> fields);
    // Something unsaved that the fields do not show.
    void addCheck(std::function<bool()> unsaved);
    // Changes count only while `editing` holds: a record screen whose fields also show the
    // record browsed (markClean when an edit opens).
    void onlyWhile(std::function<bool()> editing);
    // The question stands exactly while `open` holds, changed or not: a record screen whose
    // open edit (adding, modifying) asks before it is dropped.
    void askWhile(const std::function<bool()>& open);
    // The window's own question.
    void setQuestion(const QString& text, const QString& title, MsgIcon icon = MsgIcon::Question);

    bool hasChanges() const;
    // Asks when there are changes; true when the window may close.
    bool confirmDiscard();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Snapshot = QHash<const QWidget*, QString>;
    Snapshot take(const QWidget* root) const;

    QWidget* m_window;
    Snapshot m_clean;
    QSet<const QWidget*> m_ignored;
    std::vector<std::function<bool()>> m_checks;
    std::function<bool()> m_while;
    QString m_text;
    QString m_title;
    MsgIcon m_icon = MsgIcon::Question;
    bool m_asking = false;
};

// Whether the window's guard sees unsaved changes (none without a guard). Around an edit that
// is stored at once (a row deleted): a window without changes before has none after.
bool hasUnsavedChanges(const QWidget* window);

// markClean() on the guard of the window, or of the window a part of it stands in (that part
// only), when it has one.
void markClean(const QWidget* windowOrPart);

} // namespace vf::ui
