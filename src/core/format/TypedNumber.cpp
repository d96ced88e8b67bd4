#include "core/format/TypedNumber.h"

#include "core/format/VbFormat.h"
#include "core/format/VbPattern.h"

#include <cmath>

namespace vf::fmt {

namespace {

bool allDigits(QStringView s)
{
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The integer part without its grouping: a first group of one to three digits, then groups
// of exactly three. Empty when the grouping is wrong.
std::optional<QString> ungrouped(QStringView integer, QChar group)
{
    if (group.isNull() || !integer.contains(group))
        return allDigits(integer) ? std::optional<QString>(integer.toString()) : std::nullopt;
    const auto parts = integer.split(group);
    QString out;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QStringView p = parts[i];
        // A grouped number never starts with a zero.
        const bool ok = i == 0 ? (p.size() >= 1 && p.size() <= 3 && p.front() != QLatin1Char('0')) : p.size() == 3;
        if (!ok || !allDigits(p))
            return std::nullopt;
        out += p;
    }
    return out;
}

} // namespace

std::optional<double> readTypedNumber(const QString& typed, NumberKind kind)
{
    QStringView t = QStringView(typed).trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.front() == QLatin1Char('-');
        t = t.mid(1);
    }
    if (t.isEmpty())
        return std::nullopt;
    const Separators sep = separators();
    QChar decimal = sep.decimal;
    QChar group = sep.thousands;
    // The numeric keypad types "." for the decimal comma: in a decimal field a lone "." is that,
    // in an amount only a single "." that does not group the digits in threes ("12.5", "0.880";
    // "150.000" stays thousands).
    if (kind != NumberKind::Whole && group == QLatin1Char('.') && t.contains(group) && !t.contains(decimal)) {
        const bool thousands = kind == NumberKind::Amount && (t.count(group) > 1 || ungrouped(t, group));
        if (!thousands) {
            decimal = group;
            group = QChar();
        }
    }
    if (t.count(decimal) > 1)
        return std::nullopt;
    const qsizetype point = t.indexOf(decimal);
    const QStringView integer = point < 0 ? t : t.left(point);
    const QStringView fraction = point < 0 ? QStringView() : t.mid(point + 1);
    if (!allDigits(fraction) || (integer.isEmpty() && fraction.isEmpty()))
        return std::nullopt;
    std::optional<QString> digits
        = integer.isEmpty() ? std::optional<QString>(QStringLiteral("0")) : ungrouped(integer, group);
    if (!digits)
        return std::nullopt;
    if (kind == NumberKind::Whole) {
        for (QChar c : fraction) {
            if (c != QLatin1Char('0'))
                return std::nullopt;
        }
    }
    bool ok = false;
    const double v = (*digits + QLatin1Char('.') + fraction.toString() + QLatin1Char('0')).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return negative && v != 0 ? -v : v;
}

NumberKind kindOfPattern(const QString& pattern)
{
    const detail::Compiled& c = detail::compiledPattern(pattern);
    const bool number = c.kind == detail::Compiled::Number && !c.sections.empty();
    if (!number || c.sections[0].fracPlaceholders == 0)
        return NumberKind::Whole;
    return c.sections[0].grouping ? NumberKind::Amount : NumberKind::Decimal;
}

} // namespace vf::fmt
