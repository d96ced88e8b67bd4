#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// Dates and times are stored as OLE-automation REALs: days since 30/12/1899,
// the fraction being the time of day, so that Jet's date arithmetic works.
namespace vf::db {

inline const QDate kOleEpoch { 1899, 12, 30 };

double toOle(const QDate& d);
double toOle(const QDateTime& dt);
double toOle(const QTime& t);
QDateTime fromOle(double v);
QDate dateFromOle(double v);
QTime timeFromOle(double v);

} // namespace vf::db
