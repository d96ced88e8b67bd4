#pragma once

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>
#include <QVariant>

#include <array>

// VB-style formatting and parsing with the program's separators (es-AR: decimal ",",
// thousands ".").
namespace vf::fmt {

struct Separators {
    QChar decimal = QLatin1Char(',');
    QChar thousands = QLatin1Char('.');
};

// The separators in force (es-AR's; tests may set them).
// They are the session's Separador_Decimal and thousands separator.
Separators separators();
void setSeparators(Separators s);

// Names for "ddd", "dddd", "mmm", "mmmm" (Spanish, lower case, by default).
struct DateNames {
    std::array<QString, 7> days; // Sunday first
    std::array<QString, 7> shortDays; // Sunday first
    std::array<QString, 12> months;
    std::array<QString, 12> shortMonths;
};
const DateNames& dateNames();
void setDateNames(const DateNames& names);
DateNames spanishDateNames();

// The program's own locale: es-AR. Dates are shown dd/MM/yyyy throughout.
QLocale programLocale();
inline constexpr const char* kShortDatePattern = "dd/MM/yyyy"; // Qt pattern

// Start-up: the program's numbers and dates in es-AR (QLocale::setDefault(programLocale()), the
// separators "," and ".", the Spanish names) whatever the user's locale or LC_NUMERIC says.
// Changes no machine setting.
void installProgramLocale();

// VB's Format(value, pattern): "#,##0", "#,##0.00", "0.00%", "$ #,##0.00", "00000000",
// "##-########-#", dates "dd/mm/yyyy", "dd", "dddd", "mmmm", "yyyy", times "HH:mm", ...
// Numbers round half away from zero. A null value gives "".
// Numbers with a date pattern are OLE dates; numeric text with a number pattern is
// read with the separators; other text is returned unchanged. An empty pattern is CStr.
// A "%" anywhere in a number pattern multiplies by 100, as in VB (write "\%" for a
// plain sign).
QString Format(const QVariant& value, const QString& pattern);
QString Format(double value, const QString& pattern);

// VB's CStr: numbers with the decimal separator and up to 15 significant digits,
// dates as dd/MM/yyyy and/or H:mm:ss ("0:00:00" for the empty date), yes/no as
// "Verdadero"/"Falso", null as "".
QString CStr(const QVariant& v);

// CInt / CLng: banker's rounding (half to even); text is parsed with the separators.
// ok is false for text that is not a number, null, or a value out of range (clamped).
qint64 CLng(const QVariant& v, bool* ok = nullptr);
int CInt(const QVariant& v, bool* ok = nullptr);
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

// ---- Dates -----------------------------------------------------------------

// CDate: QDate/QDateTime/QTime as they are, numbers as OLE dates, text as
// d/M/yyyy or d-M-yyyy (two-digit years: 00-29 are 20xx), yyyy-M-d, each with an
// optional time H:mm[:ss] [AM|PM], or a time alone (on 30/12/1899).
// ok is false (and the result invalid) when the value is not a date.
QDateTime CDate(const QVariant& v, bool* ok = nullptr);
bool IsDate(const QVariant& v);

// Intervals: "yyyy", "q", "m", "y", "d", "w", "ww", "h", "n", "s" (any case).
// An unknown interval gives an invalid result / ok false.
// DateAdd rounds number to a whole count (half to even) and clamps the day to the month's end.
QDateTime DateAdd(const QString& interval, double number, const QDateTime& date);
QDate DateAdd(const QString& interval, double number, const QDate& date);
// DateDiff counts the interval boundaries crossed from d1 to d2 (negative when d2 < d1).
// firstDayOfWeek: 1 Sunday ... 7 Saturday (0 is Sunday).
qint64 DateDiff(
    const QString& interval, const QDateTime& d1, const QDateTime& d2, int firstDayOfWeek = 1, bool* ok = nullptr);
// DatePart; firstWeekOfYear: 1 the week of 1 January, 2 the first four-day week,
// 3 the first full week.
int DatePart(const QString& interval, const QDateTime& date, int firstDayOfWeek = 1, int firstWeekOfYear = 1,
    bool* ok = nullptr);
// 1..7, 1 being firstDayOfWeek (Sunday by default).
int Weekday(const QDate& date, int firstDayOfWeek = 1);
QString MonthName(int month, bool abbreviate = false);
// weekday 1..7 counted from firstDayOfWeek.
QString WeekdayName(int weekday, bool abbreviate = false, int firstDayOfWeek = 1);

} // namespace vf::fmt
