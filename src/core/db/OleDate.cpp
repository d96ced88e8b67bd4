#include "core/db/OleDate.h"

#include <cmath>

namespace vf::db {

double toOle(const QDate& d)
{
    return d.isValid() ? double(kOleEpoch.daysTo(d)) : 0.0;
}

double toOle(const QTime& t)
{
    if (!t.isValid())
        return 0.0;
    return t.msecsSinceStartOfDay() / 86400000.0;
}

double toOle(const QDateTime& dt)
{
    if (!dt.isValid())
        return 0.0;
    double days = toOle(dt.date());
    double frac = toOle(dt.time());
    // OLE dates before the epoch keep the time as a positive fraction away from zero.
    return days >= 0 ? days + frac : days - frac;
}

QDate dateFromOle(double v)
{
    return kOleEpoch.addDays(static_cast<qint64>(std::trunc(v)));
}

QTime timeFromOle(double v)
{
    double frac = std::fabs(v - std::trunc(v));
    qint64 ms = std::llround(frac * 86400000.0);
    if (ms >= 86400000)
        ms = 86400000 - 1;
    return QTime::fromMSecsSinceStartOfDay(int(ms));
}

QDateTime fromOle(double v)
{
    double frac = std::fabs(v - std::trunc(v));
    qint64 ms = std::llround(frac * 86400000.0);
    QDate d = dateFromOle(v);
    if (ms >= 86400000) {
        d = d.addDays(v >= 0 ? 1 : -1);
        ms -= 86400000;
    }
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

} // namespace vf::db
