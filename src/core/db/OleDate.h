#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// Dates and times are stored as OLE-automation REALs: days since 30/12/1899,
// the fraction being the time of day, so that Jet's date arithmetic works.
// They are calendar dates and clock times, never instants: each conversion is arithmetic on
// the day count and the fraction, and a QDateTime made from one is in UTC, where no time-zone
// rule (a daylight-saving day) moves it and no time-zone file is read.
namespace vf::db {

inline const QDate kOleEpoch { 1899, 12, 30 };

// A stored date and time of day.
struct OleParts {
    QDate date;
    QTime time;
};

double toOle(const QDate& d);
double toOle(const QTime& t);
double toOle(const QDate& d, const QTime& t);
double toOle(const QDateTime& dt); // its own date and time of day, local or UTC alike
// The time rounded to the millisecond; a fraction that rounds to 24:00 is the next day's 0:00.
OleParts partsFromOle(double v);
QDateTime fromOle(double v);
QDate dateFromOle(double v); // the day count alone
QTime timeFromOle(double v); // the fraction alone (never past 23:59:59.999)

// A calendar date and time of day as a QDateTime, in UTC so that no zone rule applies.
QDateTime calendarDateTime(const QDate& d, const QTime& t = QTime(0, 0));

} // namespace vf::db
