#pragma once

// Internals shared by the VbFormat sources: value kinds, decimal rounding and the
// compiled form of a Format pattern.

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

#include <string>
#include <vector>

namespace vf::fmt::detail {

enum class ValueKind { Null, Bool, Integer, Real, Date, Text };

struct DateTimeParts {
    QDate date;
    QTime time;
};

// Decimal digits of a magnitude: integer part without leading zeros ("0" for none)
// and exactly the requested fraction digits.
struct DecimalText {
    std::string integer;
    std::string fraction;
};

bool isNullVariant(const QVariant& v);
ValueKind kindOf(const QVariant& v);
DateTimeParts partsOf(const QVariant& v); // for ValueKind::Date
DateTimeParts partsFromOle(double ole);
double oleOf(const DateTimeParts& p);
DecimalText decimalDigits(double v, int frac, bool halfEven);
bool toNumber(const QVariant& v, double* out); // CDbl without the ok plumbing
QString numberText(double v); // CStr of a number
QString dateText(const DateTimeParts& p); // CStr of a date
bool parseDateText(const QString& text, DateTimeParts* out);
int weekOfYear(const QDate& d, int firstDayOfWeek, int firstWeekOfYear);
int vbWeekday(const QDate& d, int firstDayOfWeek);

struct NumToken {
    enum Kind { Literal, Digit, Point, Percent, Comma } kind;
    QString text; // Literal
    bool zero = false; // Digit: "0" (always shown) rather than "#"
};

struct NumSection {
    std::vector<NumToken> tokens;
    int intPlaceholders = 0;
    int fracPlaceholders = 0;
    int minInt = 0; // integer digits always shown
    int minFrac = 0; // fraction digits always shown
    int firstInt = -1, lastInt = -1; // token indexes of the integer placeholders
    bool grouping = false;
    int scale = 0; // divisions by 1000
    int percent = 0; // multiplications by 100
    bool empty = true;
};

enum class DateTok {
    Literal,
    Day,
    Day2,
    DayShort,
    DayLong,
    ShortDate,
    LongDate,
    WeekDay,
    Week,
    Month,
    Month2,
    MonthShort,
    MonthLong,
    Quarter,
    DayOfYear,
    Year2,
    Year4,
    Hour,
    Hour2,
    Minute,
    Minute2,
    Second,
    Second2,
    AmPmUpper,
    AmPmLower,
    APUpper,
    APLower,
    AmPmLocale,
    General,
    LongTime
};

struct DateToken {
    DateTok kind;
    QString text; // Literal
};

struct Compiled {
    enum Kind { General, Number, Date } kind = General;
    std::vector<NumSection> sections;
    std::vector<DateToken> date;
    bool twelveHour = false;
};

const Compiled& compiledPattern(const QString& pattern);
QString render(const Compiled& c, const QVariant& value);

} // namespace vf::fmt::detail
