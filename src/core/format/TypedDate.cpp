/*
 * Reads typed dates and times with anchored patterns, then lets QDate and QTime reject impossible
 * values. Each reader trims the text and returns nothing unless all of it fits; the combined
 * reader passes its first word to readTypedDate, so both accept the same dates.
 */
#include "core/format/TypedDate.h"

#include <QRegularExpression>

namespace vf::fmt {

namespace {

int fullYear(const QString& digits)
{
    const int v = digits.toInt();
    if (digits.size() == 4)
        return v;
    // 29 gives 2029 and 30 gives 1930. The patterns let through only two or four digits.
    return v < 30 ? 2000 + v : 1900 + v;
}

std::optional<QDate> dateOf(const QString& day, const QString& month, const QString& year)
{
    const QDate d(fullYear(year), month.toInt(), day.toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// The typed text's match with its separated form, else with its digits alone.
QRegularExpressionMatch matchTyped(
    const QString& t, const QRegularExpression& separated, const QRegularExpression& digits)
{
    QRegularExpressionMatch m = separated.match(t);
    return m.hasMatch() ? m : digits.match(t);
}

} // namespace

std::optional<QDate> readTypedDate(const QString& typed)
{
    static const QRegularExpression separated(QStringLiteral(R"(^(\d{1,2})[/.-](\d{1,2})[/.-](\d{2}|\d{4})$)"));
    // Without separators day and month need both digits, or "3725" could be split in several ways.
    static const QRegularExpression digits(QStringLiteral(R"(^(\d{2})(\d{2})(\d{2}|\d{4})$)"));
    const QRegularExpressionMatch m = matchTyped(typed.trimmed(), separated, digits);
    if (!m.hasMatch())
        return std::nullopt;
    return dateOf(m.captured(1), m.captured(2), m.captured(3));
}

std::optional<QTime> readTypedTime(const QString& typed)
{
    static const QRegularExpression separated(QStringLiteral(R"(^(\d{1,2}):(\d{2})(?::(\d{2}))?$)"));
    // For "930" the hours first take "93", leaving one digit for the minutes, so the match backs
    // off to 9 and 30.
    static const QRegularExpression digits(QStringLiteral(R"(^(\d{1,2})(\d{2})$)"));
    const QRegularExpressionMatch m = matchTyped(typed.trimmed(), separated, digits);
    if (!m.hasMatch())
        return std::nullopt;
    const QTime time(m.captured(1).toInt(), m.captured(2).toInt(), m.hasCaptured(3) ? m.captured(3).toInt() : 0);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

std::optional<QDateTime> readTypedDateTime(const QString& typed, const QTime& timeIfNone)
{
    // The time is optional as a whole, but needs its colon here: "30/06/26 0830" does not match.
    static const QRegularExpression withTime(QStringLiteral(R"(^(\S+)(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    const QRegularExpressionMatch m = withTime.match(typed.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const std::optional<QDate> d = readTypedDate(m.captured(1));
    if (!d)
        return std::nullopt;
    if (!m.hasCaptured(2))
        return QDateTime(*d, timeIfNone);
    const QTime t(m.captured(2).toInt(), m.captured(3).toInt(), m.hasCaptured(4) ? m.captured(4).toInt() : 0);
    if (!t.isValid())
        return std::nullopt;
    return QDateTime(*d, t);
}

} // namespace vf::fmt
