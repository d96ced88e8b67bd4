#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <QVariant>

// VB-style formatting and parsing with the user's separators (es-AR by default:
// decimal ",", thousands ".").
namespace vf::fmt {

struct Separators {
    QChar decimal = QLatin1Char(',');
    QChar thousands = QLatin1Char('.');
};

// The separators in force (from the user's locale at start; tests may set them).
Separators separators();
void setSeparators(Separators s);

// VB's Format(value, pattern): "#,##0", "#,##0.00", "0.00%", "$ #,##0.00", "00000000",
// "##-########-#", dates "dd/mm/yyyy", "dd", "dddd", "mmmm", "yyyy", times "HH:mm", ...
// Numbers round half away from zero. A null value gives "".
QString Format(const QVariant& value, const QString& pattern);
QString Format(double value, const QString& pattern);

// CInt / CLng: banker's rounding (half to even); text is parsed with the separators.
qint64 CLng(const QVariant& v);
int CInt(const QVariant& v);
// CDbl / CCur: text parsed with the separators ("1.234,50" is 1234.5). Throws nothing:
// ok is set to false when the text is not a number.
double CDbl(const QVariant& v, bool* ok = nullptr);
double CCur(const QVariant& v, bool* ok = nullptr); // rounded to 4 decimals
// Val: leading number read with "." as the decimal point ("12abc" is 12, "x" is 0).
double Val(const QString& s);
// IsNumeric with the separators.
bool IsNumeric(const QVariant& v);

// Rounds half away from zero to the given decimals (what Format shows).
double roundHalfAway(double v, int decimals);
// Rounds half to even (VB's Round and CInt).
double roundHalfEven(double v, int decimals = 0);

} // namespace vf::fmt
