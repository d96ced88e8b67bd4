/*
 * Turns text, numbers and variants into dates and does VB-style calendar arithmetic on them. CDate
 * and IsDate share parseDateText for text, so both accept the same spellings. DateAdd, DateDiff
 * and DatePart check their dates first, then let intervalOf turn the interval code into an
 * Interval and switch on it; the week cases lean on vbWeekday and weekOfYear. Hour, minute and
 * second steps in DateAdd and DateDiff run on whole seconds counted through serialSecs. Failure
 * shows as an invalid date, an empty name, 0 or ok set to false.
 */
#include "core/format/VbFormat.h"
#include "core/format/VbPattern.h"

#include "core/db/OleDate.h"

#include <QRegularExpression>

#include <cmath>

namespace vf::fmt {

namespace detail {

namespace {

// Only two-digit years get a century: "29" gives 2029 and "30" gives 1930, while "0029" is taken
// literally as the year 29.
int expandYear(const QString& y)
{
    const int v = y.toInt();
    if (y.size() > 2)
        return v;
    return v < 30 ? 2000 + v : 1900 + v;
}

// Reads the four VF_TIME groups starting at first: hour, minute, optional seconds, optional AM/PM.
// The caller must pass the index where that block begins in its own pattern: 5 after a date, 1 for
// a time alone.
bool parseTime(const QRegularExpressionMatch& m, int first, QTime* out)
{
    // A date typed without a time has no hour group; that counts as midnight, not as an error.
    if (!m.hasCaptured(first)) {
        *out = QTime(0, 0);
        return true;
    }
    int h = m.captured(first).toInt();
    const int n = m.captured(first + 1).toInt();
    const int s = m.hasCaptured(first + 2) ? m.captured(first + 2).toInt() : 0;
    const QString ampm = m.captured(first + 3);
    if (!ampm.isEmpty()) {
        if (h < 1 || h > 12)
            return false;
        const bool pm = ampm.at(0).toLower() == QLatin1Char('p');
        // The remainder sends 12 to 0 before the PM half is added: 12 AM is 0, 12 PM is 12, 3 PM
        // is 15.
        h = (h % 12) + (pm ? 12 : 0);
    }
    if (h > 23 || n > 59 || s > 59)
        return false;
    *out = QTime(h, n, s);
    return true;
}

} // namespace

// Tries day-month-year, then year-month-day, then a time alone, and the first pattern that matches
// decides. "31/02/2024" matches the first, gives an invalid QDate and is refused without trying
// the others. The result is written only on success.
bool parseDateText(const QString& text, DateTimeParts* out)
{
// Holds exactly four capture groups, which parseTime counts on. A fraction of a second is matched
// outside any capture, so it is accepted and dropped.
#define VF_TIME R"((\d{1,2}):(\d{2})(?::(\d{2})(?:[.,]\d+)?)?\s*([AaPp]\.?\s?[Mm]\.?)?)"
    // The \2 demands the same separator twice: "1/2/2024" matches, "1/2-2024" does not. Both date
    // patterns use four groups before the time block, so one call with index 5 serves either.
    static const QRegularExpression dmy(
        QStringLiteral(R"(^\s*(\d{1,2})([/\-.])(\d{1,2})\2(\d{4}|\d{2})(?:(?:\s+|T)(?:)" VF_TIME R"())?\s*$)"));
    static const QRegularExpression ymd(
        QStringLiteral(R"(^\s*(\d{4})([/\-.])(\d{1,2})\2(\d{1,2})(?:(?:\s+|T)(?:)" VF_TIME R"())?\s*$)"));
    static const QRegularExpression timeOnly(QStringLiteral(R"(^\s*)" VF_TIME R"(\s*$)"));
#undef VF_TIME
    QRegularExpressionMatch m = dmy.match(text);
    QDate d;
    if (m.hasMatch()) {
        d = QDate(expandYear(m.captured(4)), m.captured(3).toInt(), m.captured(1).toInt());
    } else if ((m = ymd.match(text)).hasMatch()) {
        d = QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    } else if ((m = timeOnly.match(text)).hasMatch()) {
        QTime t;
        if (!parseTime(m, 1, &t))
            return false;
        *out = { db::kOleEpoch, t };
        return true;
    } else {
        return false;
    }
    QTime t;
    if (!d.isValid() || !parseTime(m, 5, &t))
        return false;
    *out = { d, t };
    return true;
}

// Position of the day in a week that starts on firstDayOfWeek, from 1 to 7. With Monday first (2),
// a Sunday has vbDay 1 and gives (1 - 2 + 7) % 7 + 1 = 7. A firstDayOfWeek outside 1..7 falls back
// to Sunday.
int vbWeekday(const QDate& d, int firstDayOfWeek)
{
    if (firstDayOfWeek < 1 || firstDayOfWeek > 7)
        firstDayOfWeek = 1;
    const int vbDay = d.dayOfWeek() % 7 + 1; // Sunday = 1
    return (vbDay - firstDayOfWeek + 7) % 7 + 1;
}

// Counts whole weeks from the start of week 1, which may lie in the year before or after the
// date's own. With Monday first and rule 2, 1 January 2021 falls before week 1 of 2021 (4
// January), so it is counted from 30 December 2019: 368 days / 7 + 1 = week 53.
int weekOfYear(const QDate& d, int firstDayOfWeek, int firstWeekOfYear)
{
    auto week1 = [&](int year) {
        const QDate jan1(year, 1, 1);
        QDate start = jan1.addDays(-(vbWeekday(jan1, firstDayOfWeek) - 1));
        // Four or more days before 1 January leave at most three in the new year, so the first
        // four-day week is the next one.
        if (firstWeekOfYear == 2 && start.daysTo(jan1) >= 4)
            start = start.addDays(7);
        else if (firstWeekOfYear == 3 && start != jan1)
            start = start.addDays(7);
        return start;
    };
    QDate start = week1(d.year());
    if (d < start)
        start = week1(d.year() - 1);
    else if (firstWeekOfYear == 2 || firstWeekOfYear == 3) {
        // The last days of December can already belong to week 1 of the next year: under rule 2
        // with Monday first, 30 December 2024 does. Rule 1 skips this step and keeps counting up
        // to the year's end.
        const QDate next = week1(d.year() + 1);
        if (d >= next)
            start = next;
    }
    return int(start.daysTo(d) / 7) + 1;
}

} // namespace detail

namespace {

// DayOfYear, Day and WeekDay are separate because DateDiff and DatePart tell some of them apart,
// though DateAdd treats all three as days.
enum class Interval { Bad, Year, Quarter, Month, DayOfYear, Day, WeekDay, Week, Hour, Minute, Second };

// Mind that "m" is the month and "n" the minute, and that "y" is the day of the year while "yyyy"
// is the year.
Interval intervalOf(const QString& s)
{
    const QString k = s.trimmed().toLower();
    if (k == QLatin1String("yyyy"))
        return Interval::Year;
    if (k == QLatin1String("q"))
        return Interval::Quarter;
    if (k == QLatin1String("m"))
        return Interval::Month;
    if (k == QLatin1String("y"))
        return Interval::DayOfYear;
    if (k == QLatin1String("d"))
        return Interval::Day;
    if (k == QLatin1String("w"))
        return Interval::WeekDay;
    if (k == QLatin1String("ww"))
        return Interval::Week;
    if (k == QLatin1String("h"))
        return Interval::Hour;
    if (k == QLatin1String("n"))
        return Interval::Minute;
    if (k == QLatin1String("s"))
        return Interval::Second;
    return Interval::Bad;
}

// Seconds on a continuous scale (Julian days), free of time-zone effects.
qint64 serialSecs(const QDateTime& dt)
{
    const QTime t = dt.time().isValid() ? dt.time() : QTime(0, 0);
    return dt.date().toJulianDay() * 86400 + t.msecsSinceStartOfDay() / 1000;
}

// Inverse of serialSecs. Division truncates towards zero, so a negative remainder is moved into
// the previous day: -1 becomes day -1, second 86399.
QDateTime fromSerialSecs(qint64 s)
{
    qint64 day = s / 86400;
    qint64 rem = s % 86400;
    if (rem < 0) {
        rem += 86400;
        --day;
    }
    return db::calendarDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(rem * 1000)));
}

// Rounds down instead of towards zero, so that DateDiff's hours and minutes have the same length
// on both sides of zero: -1 / 3600 gives -1, not 0.
qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

void setOk(bool* ok, bool v)
{
    if (ok)
        *ok = v;
}

} // namespace

// A null, unreadable text or a number out of range fails at once; the other paths fill the parts,
// which pass one last validity check. An invalid time becomes midnight.
QDateTime CDate(const QVariant& v, bool* ok)
{
    using detail::ValueKind;
    detail::DateTimeParts p;
    switch (detail::kindOf(v)) {
    case ValueKind::Null:
        setOk(ok, false);
        return {};
    case ValueKind::Date:
        p = detail::partsOf(v);
        break;
    case ValueKind::Text:
        if (!detail::parseDateText(v.toString(), &p)) {
            setOk(ok, false);
            return {};
        }
        break;
    default: {
        double x = 0;
        detail::toNumber(v, &x);
        // Written as a negated test so that NaN, which fails both comparisons, is refused too.
        if (!(x >= -657434.0 && x < 2958466.0)) { // 1 January 100 to 31 December 9999
            setOk(ok, false);
            return {};
        }
        p = detail::partsFromOle(x);
        break;
    }
    }
    const bool good = p.date.isValid();
    setOk(ok, good);
    if (!good)
        return {};
    return db::calendarDateTime(p.date, p.time.isValid() ? p.time : QTime(0, 0));
}

// Numbers are not dates here, although CDate converts them.
bool IsDate(const QVariant& v)
{
    using detail::ValueKind;
    switch (detail::kindOf(v)) {
    case ValueKind::Date: {
        const QDateTime dt = CDate(v);
        return dt.isValid();
    }
    case ValueKind::Text: {
        detail::DateTimeParts p;
        return detail::parseDateText(v.toString(), &p);
    }
    default:
        return false;
    }
}

QDateTime DateAdd(const QString& interval, double number, const QDateTime& date)
{
    if (!date.isValid() || !std::isfinite(number))
        return {};
    // Half to even: 2.5 adds 2 and 3.5 adds 4.
    const qint64 n = qint64(roundHalfEven(number));
    const QDate d = date.date();
    const QTime t = date.time();
    switch (intervalOf(interval)) {
    case Interval::Year:
        return db::calendarDateTime(d.addYears(int(n)), t);
    case Interval::Quarter:
        return db::calendarDateTime(d.addMonths(int(n * 3)), t);
    case Interval::Month:
        // QDate clamps to the month's end, so 31 January plus one month is the last day of
        // February.
        return db::calendarDateTime(d.addMonths(int(n)), t);
    case Interval::DayOfYear:
    case Interval::Day:
    // "w" adds plain calendar days and does not skip weekends.
    case Interval::WeekDay:
        return db::calendarDateTime(d.addDays(n), t);
    case Interval::Week:
        return db::calendarDateTime(d.addDays(n * 7), t);
    case Interval::Hour:
        // Going through whole seconds drops the milliseconds, unlike the calendar cases above,
        // which pass the time on as it was.
        return fromSerialSecs(serialSecs(date) + n * 3600);
    case Interval::Minute:
        return fromSerialSecs(serialSecs(date) + n * 60);
    case Interval::Second:
        return fromSerialSecs(serialSecs(date) + n);
    case Interval::Bad:
        break;
    }
    return {};
}

// Starts from midnight and discards the resulting time: adding 23 hours returns the same day, 25
// hours the next one, -1 hour the previous one.
QDate DateAdd(const QString& interval, double number, const QDate& date)
{
    return DateAdd(interval, number, db::calendarDateTime(date)).date();
}

qint64 DateDiff(const QString& interval, const QDateTime& d1, const QDateTime& d2, int firstDayOfWeek, bool* ok)
{
    if (!d1.isValid() || !d2.isValid()) {
        setOk(ok, false);
        return 0;
    }
    setOk(ok, true);
    const QDate a = d1.date();
    const QDate b = d2.date();
    switch (intervalOf(interval)) {
    case Interval::Year:
        return b.year() - a.year();
    case Interval::Quarter:
        // Numbers the quarters continuously across years: December 2023 is 8095 and January 2024
        // is 8096, a difference of 1 even for neighbouring days.
        return (b.year() * 4 + (b.month() - 1) / 3) - (a.year() * 4 + (a.month() - 1) / 3);
    case Interval::Month:
        return (b.year() * 12 + b.month()) - (a.year() * 12 + a.month());
    case Interval::DayOfYear:
    case Interval::Day:
        return a.daysTo(b);
    case Interval::WeekDay:
        // "w" counts full seven-day spans, whereas "ww" below counts week starts crossed: from a
        // Saturday to the next day "w" gives 0 and "ww" gives 1 with Sunday first.
        return a.daysTo(b) / 7;
    case Interval::Week: {
        const QDate wa = a.addDays(-(detail::vbWeekday(a, firstDayOfWeek) - 1));
        const QDate wb = b.addDays(-(detail::vbWeekday(b, firstDayOfWeek) - 1));
        return wa.daysTo(wb) / 7;
    }
    case Interval::Hour:
        // Each moment is cut to its hour before subtracting, so 10:59 to 11:01 is 1 although only
        // two minutes passed.
        return floorDiv(serialSecs(d2), 3600) - floorDiv(serialSecs(d1), 3600);
    case Interval::Minute:
        return floorDiv(serialSecs(d2), 60) - floorDiv(serialSecs(d1), 60);
    case Interval::Second:
        return serialSecs(d2) - serialSecs(d1);
    case Interval::Bad:
        break;
    }
    // Reached only for an unknown interval; it takes back the true set before the switch.
    setOk(ok, false);
    return 0;
}

int DatePart(const QString& interval, const QDateTime& date, int firstDayOfWeek, int firstWeekOfYear, bool* ok)
{
    if (!date.isValid()) {
        setOk(ok, false);
        return 0;
    }
    setOk(ok, true);
    const QDate d = date.date();
    const QTime t = date.time().isValid() ? date.time() : QTime(0, 0);
    switch (intervalOf(interval)) {
    case Interval::Year:
        return d.year();
    case Interval::Quarter:
        return (d.month() - 1) / 3 + 1;
    case Interval::Month:
        return d.month();
    case Interval::DayOfYear:
        return d.dayOfYear();
    case Interval::Day:
        return d.day();
    case Interval::WeekDay:
        return detail::vbWeekday(d, firstDayOfWeek);
    case Interval::Week:
        // A firstWeekOfYear outside 1..3 falls back to 1; vbWeekday does the same for
        // firstDayOfWeek.
        return detail::weekOfYear(d, firstDayOfWeek, firstWeekOfYear < 1 || firstWeekOfYear > 3 ? 1 : firstWeekOfYear);
    case Interval::Hour:
        return t.hour();
    case Interval::Minute:
        return t.minute();
    case Interval::Second:
        return t.second();
    case Interval::Bad:
        break;
    }
    setOk(ok, false);
    return 0;
}

// 0 stands for an invalid date, since real results run from 1 to 7.
int Weekday(const QDate& date, int firstDayOfWeek)
{
    return date.isValid() ? detail::vbWeekday(date, firstDayOfWeek) : 0;
}

QString MonthName(int month, bool abbreviate)
{
    if (month < 1 || month > 12)
        return QString();
    const DateNames& n = dateNames();
    return abbreviate ? n.shortMonths[size_t(month - 1)] : n.months[size_t(month - 1)];
}

QString WeekdayName(int weekday, bool abbreviate, int firstDayOfWeek)
{
    if (weekday < 1 || weekday > 7)
        return QString();
    if (firstDayOfWeek < 1 || firstDayOfWeek > 7)
        firstDayOfWeek = 1;
    // Shifts from the caller's week to the Sunday-first tables: with Monday first, weekday 1 gives
    // index 1 (Monday) and weekday 7 wraps to 0 (Sunday).
    const size_t idx = size_t((weekday - 1 + firstDayOfWeek - 1) % 7); // Sunday = 0
    const DateNames& n = dateNames();
    return abbreviate ? n.shortDays[idx] : n.days[idx];
}

} // namespace vf::fmt
