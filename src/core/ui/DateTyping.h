#pragma once

#include <QObject>

class QDateTimeEdit;
class QLineEdit;

namespace vf::ui {

// A date picker that takes a typed date as typed. The picker's own typing goes section by
// section and keeps the old day when a whole date is typed over it; here the keys of a date
// (digits, "/", "-", ".") edit its text as a plain text box does: the first one replaces the
// whole date (selected on entry too) unless a part of it is selected, which it replaces. The
// text is read when the user is done with it (Enter, leaving the field, the
// arrows, the calendar): fmt::readTypedDate, and the time after a blank where the picker shows
// one. An impossible date or a text that is none is refused with "La fecha ingresada no es
// válida: " and the text, and the picker keeps the date it had. Arrows, the wheel and the
// calendar work as before. A picker of a time alone takes the keys of a time (digits, ":") and
// reads them with fmt::readTypedTime ("09:30", "9:30", "0930"), refusing an impossible one with
// "La hora ingresada no es válida: " and the text.
class DateTyping : public QObject {
    Q_OBJECT
public:
    explicit DateTyping(QDateTimeEdit* picker);

    // Takes what was typed now (a handler of Enter installed later runs before this filter).
    void commit();
    bool typing() const { return m_typing; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool typeKey(const QString& text, int key);
    void cancel();
    QLineEdit* line() const;

    QDateTimeEdit* m_picker;
    bool m_typing = false;
};

// Makes the picker take typed dates or times (dateEdit, dateTimeEdit and timeEdit do it).
void installDateTyping(QDateTimeEdit* picker);
// Takes what was typed into the field now, when it is such a picker; nothing otherwise.
void commitTypedDate(QObject* field);

} // namespace vf::ui
