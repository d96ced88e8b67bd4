#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace vf::fmt {

// A date as an office types it: day, month and year with "/", "-" or "." between them
// ("30/06/2026", "3/7/25", "1-2-2024"), or the digits alone ("300626", "30062026"). Two-digit
// years 00-29 are 20xx, 30-99 are 19xx. Nothing for an impossible date ("31/02/2024"), a part
// missing or anything else.
std::optional<QDate> readTypedDate(const QString& typed);

// A date, then optionally a blank and the time as H:mm or H:mm:ss ("30/06/26 8:30"); without a
// time the date takes `timeIfNone`.
std::optional<QDateTime> readTypedDateTime(const QString& typed, const QTime& timeIfNone);

// A time of day as H:mm, H:mm:ss or the digits alone, hours first ("09:30", "9:30", "0930",
// "930"). Nothing for an impossible time ("25:00", "9:75") or anything else.
std::optional<QTime> readTypedTime(const QString& typed);

} // namespace vf::fmt
