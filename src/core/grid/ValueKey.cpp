/*
 * Turns cell values into keys for sorting and grouping, and into their default shown text. Typed
 * numbers, booleans, dates and times become keys directly; other values go through their text,
 * which is tried as a date, then as a number, and is otherwise folded to ignore case and accents.
 * Dates and times share one scale of days, so typed and written ones compare alike. The parsers
 * must use up the whole trimmed text, and leave the output untouched when they fail.
 */
#include "core/grid/ValueKey.h"

#include "core/db/Value.h"
#include "core/format/VbFormat.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>

namespace vf::grid {

namespace {

const QDate kOleEpoch(1899, 12, 30);

// Whole days since the epoch plus the fraction of the day: 1 January 1900 at 12:00 is 2.5. An
// invalid time adds nothing. Before the epoch the fraction is still added, so 29 December 1899 at
// 06:00 is -0.75 and order in time holds.
double oleDays(const QDate& d, const QTime& t)
{
    double days = double(kOleEpoch.daysTo(d));
    if (t.isValid())
        days += t.msecsSinceStartOfDay() / 86400000.0;
    return days;
}

// ASCII digits only, because readDigits subtracts '0' to get the value.
bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Reads 1-max digits at s[i]; returns the count read.
int readDigits(const QString& s, int& i, int max, int* value)
{
    int n = 0, v = 0;
    // Stops at max even if more digits follow: "123:00" with max 2 leaves i on the 3, where the
    // caller's separator test fails.
    while (i < s.size() && n < max && isDigit(s[i])) {
        v = v * 10 + (s[i].unicode() - '0');
        ++i;
        ++n;
    }
    if (value)
        *value = v;
    return n;
}

// Takes "9:05" or "09:05:30", but not "9:5". On failure i may already have moved; text after the
// time is left for the caller to judge.
bool readTime(const QString& s, int& i, QTime* out)
{
    int h = 0, m = 0, sec = 0;
    if (readDigits(s, i, 2, &h) == 0 || i >= s.size() || s[i] != QLatin1Char(':'))
        return false;
    ++i;
    if (readDigits(s, i, 2, &m) != 2)
        return false;
    if (i < s.size() && s[i] == QLatin1Char(':')) {
        ++i;
        if (readDigits(s, i, 2, &sec) != 2)
            return false;
    }
    const QTime t(h, m, sec);
    if (!t.isValid())
        return false;
    *out = t;
    return true;
}

// Decomposing splits an accented letter into letter and mark, and the marks are dropped: "Málaga"
// becomes "malaga". Pure ASCII has no marks, so it skips that work.
QString fold(const QString& s)
{
    bool ascii = true;
    for (QChar c : s) {
        if (c.unicode() >= 128) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return s.toLower();
    const QString d = s.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(d.size());
    for (QChar c : d) {
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    }
    return out.toLower();
}

} // namespace

// With '.' for thousands and ',' for decimals, "1.234,5" gives 1234.5, while "1.23" fails because
// each group after the first needs exactly three digits.
bool parseNumberText(const QString& in, double* out)
{
    const QString s = in.trimmed();
    if (s.isEmpty())
        return false;
    const auto seps = vf::fmt::separators();
    const QChar dec = seps.decimal, th = seps.thousands;
    int i = 0;
    bool negative = false;
    if (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    QString plain;
    plain.reserve(s.size());
    // integer part, with or without well-formed thousands groups
    int firstGroup = 0;
    const int start = i;
    while (i < s.size() && isDigit(s[i])) {
        plain.append(s[i]);
        ++i;
        ++firstGroup;
    }
    if (i < s.size() && s[i] == th && firstGroup >= 1 && firstGroup <= 3) {
        while (i < s.size() && s[i] == th) {
            ++i;
            int n = 0;
            while (i < s.size() && isDigit(s[i]) && n < 4) {
                plain.append(s[i]);
                ++i;
                ++n;
            }
            if (n != 3)
                return false;
        }
    }
    const bool hasInt = i > start;
    bool hasFrac = false;
    if (i < s.size() && s[i] == dec) {
        ++i;
        plain.append(QLatin1Char('.'));
        while (i < s.size() && isDigit(s[i])) {
            plain.append(s[i]);
            ++i;
            hasFrac = true;
        }
    }
    if (i != s.size() || (!hasInt && !hasFrac))
        return false;
    bool ok = false;
    const double v = plain.toDouble(&ok);
    if (!ok)
        return false;
    *out = negative ? -v : v;
    return true;
}

bool parseDateText(const QString& in, double* days)
{
    const QString s = in.trimmed();
    if (s.size() < 4 || !isDigit(s[0]))
        return false;
    int i = 0;
    {
        // Looks ahead with its own index, so i is still at the start for either reading. A colon
        // after the first digits means a time alone, which counts from day 0: "12:00" gives 0.5.
        int probe = i;
        int dummy = 0;
        readDigits(s, probe, 2, &dummy);
        if (probe < s.size() && s[probe] == QLatin1Char(':')) {
            QTime t;
            if (!readTime(s, i, &t) || i != s.size())
                return false;
            *days = oleDays(kOleEpoch, t);
            return true;
        }
    }
    int d = 0, m = 0, y = 0;
    if (readDigits(s, i, 2, &d) == 0 || i >= s.size() || s[i] != QLatin1Char('/'))
        return false;
    ++i;
    if (readDigits(s, i, 2, &m) == 0 || i >= s.size() || s[i] != QLatin1Char('/'))
        return false;
    ++i;
    const int yd = readDigits(s, i, 4, &y);
    // Two-digit years run from 1930 to 2029: 29 becomes 2029, 30 becomes 1930.
    if (yd == 2)
        y += y < 30 ? 2000 : 1900;
    else if (yd != 4)
        return false;
    const QDate date(y, m, d);
    if (!date.isValid())
        return false;
    QTime t;
    if (i < s.size()) {
        if (s[i] != QLatin1Char(' '))
            return false;
        while (i < s.size() && s[i] == QLatin1Char(' '))
            ++i;
        if (!readTime(s, i, &t) || i != s.size())
            return false;
    }
    *days = oleDays(date, t);
    return true;
}

// Text gets the key of the value it spells: "01/01/1900" equals that typed date, and blank text
// equals null.
ValueKey ValueKey::ofText(const QString& s)
{
    ValueKey k;
    if (s.trimmed().isEmpty())
        return k;
    double v = 0;
    if (parseDateText(s, &v)) {
        k.kind = Date;
        k.number = v;
    } else if (parseNumberText(s, &v)) {
        k.kind = Number;
        k.number = v;
    } else {
        k.kind = Text;
        k.text = fold(s.trimmed());
    }
    return k;
}

ValueKey ValueKey::of(const QVariant& v)
{
    ValueKey k;
    switch (db::variantType(v)) {
    case db::VariantType::Null:
        return k;
    case db::VariantType::Bool:
        k.kind = Number;
        // True is -1, so it sorts before false in ascending order.
        k.number = v.toBool() ? -1 : 0;
        return k;
    case db::VariantType::Integer:
    case db::VariantType::Real:
        k.kind = Number;
        k.number = v.toDouble();
        return k;
    case db::VariantType::Date:
        k.kind = Date;
        // Without a time, a date equals a date-time at midnight of that day.
        k.number = oleDays(v.toDate(), QTime());
        return k;
    case db::VariantType::DateTime: {
        const QDateTime dt = v.toDateTime();
        k.kind = Date;
        k.number = oleDays(dt.date(), dt.time());
        return k;
    }
    case db::VariantType::Time:
        k.kind = Date;
        k.number = oleDays(kOleEpoch, v.toTime());
        return k;
    case db::VariantType::Text:
    case db::VariantType::Bytes:
    case db::VariantType::Char:
    case db::VariantType::Other:
        break;
    }
    return ofText(v.toString());
}

// Different kinds are ordered by kind alone, so a number never ties with a date. Callers should
// test the sign, since the text comparison may return values other than -1 and 1.
int compare(const ValueKey& a, const ValueKey& b)
{
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    switch (a.kind) {
    case ValueKey::Null:
        return 0;
    case ValueKey::Number:
    case ValueKey::Date:
        return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
    case ValueKey::Text:
        return a.text.compare(b.text);
    }
    return 0;
}

// Goes by the stored type: the text "12" is no number here, though its key is one.
bool isNumberValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return !v.isNull();
    default:
        return false;
    }
}

QString displayText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Whole values print without exponent or decimals; below 1e15 the conversion to qint64 is
        // exact.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3, with the
        // decimal separator in use.
        QString s = QString::number(d, 'g', 15);
        s.replace(QLatin1Char('.'), vf::fmt::separators().decimal);
        return s;
    }
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // Midnight shows the date alone.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    default:
        return v.toString();
    }
}

} // namespace vf::grid
