#pragma once

#include "core/services/ComboList.h"

#include <QComboBox>

namespace vf::ui {

// The auto-complete combo of the entry screens: an editable list whose typed text offers
// the entries that begin with it (without regard to case, "ñ" and accents included). Each
// entry keeps its row's key. An entry counts as chosen only when the user picked it (from
// the list, the suggestions, or by typing the whole text of one entry and leaving) and its
// text is the one shown; text merely typed, or shown by setShownText, is no choice (index -1).
class AutoCombo : public QComboBox {
    Q_OBJECT
public:
    explicit AutoCombo(QWidget* parent = nullptr);

    // The entries, with no choice and an empty text; the list's empty text is not added.
    void fill(const ComboList& list);

    // The chosen entry's index, -1 when none; its key (0 when none); the key of an entry.
    int chosenIndex() const;
    qint64 chosenKey() const;
    qint64 keyAt(int index) const;

    // Shows a text: the chosen entry stays chosen when it is that text, otherwise there is
    // no choice. An empty text clears both.
    void setShownText(const QString& text);
    QString shownText() const { return currentText(); }

    // Picks an entry as the user does (tests; -1 clears the choice).
    void choose(int index);

Q_SIGNALS:
    // The user chose an entry.
    void chosen(int index);

private:
    void commitTyped();
    bool sharedText(int index) const; // another entry shows the same text
};

} // namespace vf::ui
