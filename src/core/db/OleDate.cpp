/*
 * Turns Qt dates into day counts and back: the whole part counts days from kOleEpoch and the size
 * of the fraction is the time of day. Invalid input becomes 0.0, which reads back as the epoch at
 * midnight.
 */
#include "core/db/OleDate.h"

#include <cmath>

namespace vf::db {

namespace {
constexpr qint64 kMsPerDay = 86400000;
} // namespace

double toOle(const QDate& d)
{
    return d.isValid() ? double(kOleEpoch.daysTo(d)) : 0.0;
}

double toOle(const QTime& t)
{
    if (!t.isValid())
        return 0.0;
    return t.msecsSinceStartOfDay() / double(kMsPerDay);
}

double toOle(const QDate& d, const QTime& t)
{
    if (!d.isValid())
        return 0.0;
    const double days = toOle(d);
    // 29/12/1899 at 6:00 is day -1 with fraction 0.25, stored as -1.25 and not -0.75.
    const double frac = toOle(t);
    // OLE dates before the epoch keep the time as a positive fraction away from zero.
    return days >= 0 ? days + frac : days - frac;
}

double toOle(const QDateTime& dt)
{
    if (!dt.isValid())
        return 0.0;
    return toOle(dt.date(), dt.time());
}

OleParts partsFromOle(double v)
{
    const double day = std::trunc(v);
    qint64 days = static_cast<qint64>(day);
    qint64 ms = std::llround(std::fabs(v - day) * double(kMsPerDay));
    // Rounding can reach a full day, which QTime cannot hold: 1.999999999 gives 86400000 ms and
    // becomes day 2 at 0:00.
    if (ms >= kMsPerDay) {
        days += v >= 0 ? 1 : -1;
        ms -= kMsPerDay;
    }
    return { kOleEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)) };
}

QDate dateFromOle(double v)
{
    return kOleEpoch.addDays(static_cast<qint64>(std::trunc(v)));
}

QTime timeFromOle(double v)
{
    const double frac = std::fabs(v - std::trunc(v));
    qint64 ms = std::llround(frac * double(kMsPerDay));
    // Without a date to carry into, the time stops at the day's last millisecond.
    if (ms >= kMsPerDay)
        ms = kMsPerDay - 1;
    return QTime::fromMSecsSinceStartOfDay(int(ms));
}

QDateTime fromOle(double v)
{
    const OleParts p = partsFromOle(v);
    return calendarDateTime(p.date, p.time);
}

QDateTime calendarDateTime(const QDate& d, const QTime& t)
{
    return QDateTime(d, t, Qt::UTC);
}

} // namespace vf::db
