#pragma once

#include <QString>
#include <QVariant>

namespace vf::grid {

// A cell value reduced to what grouping and sorting compare: numbers as numbers,
// dates as dates (a date text and a date are the same key), texts without case
// or accents. Null and empty text are one kind and come first.
struct ValueKey {
    enum Kind : quint8 { Null = 0, Number = 1, Date = 2, Text = 3 };
    Kind kind = Null;
    double number = 0; // Number: the value; Date: OLE days (30/12/1899 = 0) with the time as fraction
    QString text; // Text: folded for comparison

    static ValueKey of(const QVariant& v);
    static ValueKey ofText(const QString& s);
};

// <0, 0, >0. Kinds order first (null, numbers, dates, texts).
int compare(const ValueKey& a, const ValueKey& b);

// Readers of the texts that the screens put into cells (with the user's separators).
bool parseNumberText(const QString& s, double* out); // "1.234,50", "-12", "0,5"
bool parseDateText(const QString& s, double* oleDays); // "15/03/2021", "15/03/2021 10:30", "07:30"

// A whole or floating-point number (not null): what numeric columns format and exports write
// as number cells.
bool isNumberValue(const QVariant& v);

// Default display text of a value: numbers with the user's decimal separator,
// dates dd/MM/yyyy (with HH:mm:ss when they carry a time), null as "".
QString displayText(const QVariant& v);

} // namespace vf::grid
