#include "core/ui/AutoCombo.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>

namespace vf::ui {

AutoCombo::AutoCombo(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    auto* c = new QCompleter(model(), this);
    c->setCaseSensitivity(Qt::CaseInsensitive);
    c->setFilterMode(Qt::MatchStartsWith);
    c->setCompletionMode(QCompleter::PopupCompletion);
    setCompleter(c);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            Q_EMIT chosen(index);
    });
    // A suggestion taken: the combo chooses its entry (and says so through activated) when
    // its own handling does; otherwise it is chosen here.
    connect(c, qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& text) {
        if (chosenIndex() >= 0 && currentText() == text)
            return;
        const int i = findText(text, Qt::MatchFixedString);
        if (i >= 0)
            choose(i);
    });
    // The combo's own matching of a typed text takes the first entry of that text; the typed
    // text is matched here instead.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    connect(lineEdit(), &QLineEdit::editingFinished, this, &AutoCombo::commitTyped);
}

void AutoCombo::fill(const ComboList& list)
{
    const QSignalBlocker quiet(this);
    clear();
    for (const ComboEntry& e : list.entries)
        addItem(e.text, e.key);
    setCurrentIndex(-1);
    setEditText(QString());
}

int AutoCombo::chosenIndex() const
{
    const int i = currentIndex();
    return i >= 0 && itemText(i) == currentText() ? i : -1;
}

qint64 AutoCombo::chosenKey() const
{
    return keyAt(chosenIndex());
}

qint64 AutoCombo::keyAt(int index) const
{
    if (index < 0 || index >= count())
        return 0;
    const QVariant v = itemData(index);
    return v.isValid() ? v.toLongLong() : 0;
}

void AutoCombo::setShownText(const QString& text)
{
    if (chosenIndex() >= 0 && itemText(chosenIndex()) == text)
        return;
    const QSignalBlocker quiet(this);
    setCurrentIndex(-1);
    setEditText(text);
}

void AutoCombo::choose(int index)
{
    if (index < 0 || index >= count()) {
        setShownText(QString());
        return;
    }
    setCurrentIndex(index);
    Q_EMIT chosen(index);
}

// The whole text of one entry typed (in any case) and left: that entry is chosen. A text that
// several entries share (two pens named alike) chooses none: the list says which.
void AutoCombo::commitTyped()
{
    const QString typed = currentText();
    if (typed.isEmpty() || chosenIndex() >= 0)
        return;
    if (completer() && completer()->popup() && completer()->popup()->isVisible())
        return; // the suggestion list decides
    const int i = findText(typed, Qt::MatchFixedString);
    if (i >= 0 && !sharedText(i))
        choose(i);
}

bool AutoCombo::sharedText(int index) const
{
    for (int j = 0; j < count(); ++j)
        if (j != index && itemText(j).compare(itemText(index), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace vf::ui
