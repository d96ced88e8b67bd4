/*
 * Converts between variants, numbers and text the way VB does, using the separators held in the
 * session and a table of day and month names kept here. kindOf sorts each variant into a few
 * kinds, and toNumber, CStr and IsNumeric switch on that kind. CDbl rests on toNumber, CCur on
 * CDbl, and CInt on CLng, so a change to parseLocaleNumber reaches all of them; Val has its own
 * scanner and ignores the separators. Rounding to decimals is done on decimal digits in
 * decimalDigits, not on the binary value. installProgramLocale should run before text is shown or
 * parsed, because it resets the separators and names.
 */
#include "core/format/VbFormat.h"

#include "core/db/OleDate.h"
#include "core/db/Value.h"
#include "core/format/VbPattern.h"
#include "core/services/Session.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace vf::fmt {

// ---- Separators and names ---------------------------------------------------

Separators separators()
{
    // Read afresh on each call, so a change in the session applies from the next conversion on.
    const Session& s = session();
    return Separators { s.separadorDecimal, s.separadorMiles };
}

void setSeparators(Separators s)
{
    session().separadorDecimal = s.decimal;
    session().separadorMiles = s.thousands;
}

// The order is part of the contract: WeekdayName indexes the days with Sunday at 0, and MonthName
// the months with January at 0.
DateNames spanishDateNames()
{
    return DateNames {
        { QStringLiteral("domingo"), QStringLiteral("lunes"), QStringLiteral("martes"), QStringLiteral("miércoles"),
            QStringLiteral("jueves"), QStringLiteral("viernes"), QStringLiteral("sábado") },
        { QStringLiteral("dom"), QStringLiteral("lun"), QStringLiteral("mar"), QStringLiteral("mié"),
            QStringLiteral("jue"), QStringLiteral("vie"), QStringLiteral("sáb") },
        { QStringLiteral("enero"), QStringLiteral("febrero"), QStringLiteral("marzo"), QStringLiteral("abril"),
            QStringLiteral("mayo"), QStringLiteral("junio"), QStringLiteral("julio"), QStringLiteral("agosto"),
            QStringLiteral("septiembre"), QStringLiteral("octubre"), QStringLiteral("noviembre"),
            QStringLiteral("diciembre") },
        { QStringLiteral("ene"), QStringLiteral("feb"), QStringLiteral("mar"), QStringLiteral("abr"),
            QStringLiteral("may"), QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("ago"),
            QStringLiteral("sep"), QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dic") },
    };
}

namespace {
// The one table behind dateNames and setDateNames. It is built on first use, so it does not depend
// on the order in which globals are initialised.
DateNames& names()
{
    static DateNames n = spanishDateNames();
    return n;
}
} // namespace

// Hands out the live table, not a copy: a later setDateNames changes what a kept reference shows.
const DateNames& dateNames()
{
    return names();
}

void setDateNames(const DateNames& n)
{
    names() = n;
}

QLocale programLocale()
{
    return QLocale(QLocale::Spanish, QLocale::Argentina);
}

void installProgramLocale()
{
    // es-AR whatever the environment says: a machine set to LC_NUMERIC=C or to another country
    // would otherwise show "-4.09" beside the program's "11.058".
    QLocale::setDefault(programLocale());
    // The empty braces take the defaults of Separators, "," and ".", and overwrite whatever the
    // session held.
    setSeparators({});
    setDateNames(spanishDateNames());
}

// ---- Value kinds ------------------------------------------------------------

namespace detail {

// Null can arrive as an invalid variant, a null one or the database layer's own marker, and all
// three count. kindOf does not call this; it relies on db::variantType.
bool isNullVariant(const QVariant& v)
{
    return !v.isValid() || v.isNull() || db::isNullMarker(v);
}

// Folds the database types into the kinds the conversions know: a time alone is a Date, a char is
// an Integer and bytes are Text.
ValueKind kindOf(const QVariant& v)
{
    switch (db::variantType(v)) {
    case db::VariantType::Null:
        return ValueKind::Null;
    case db::VariantType::Bool:
        return ValueKind::Bool;
    case db::VariantType::Integer:
    case db::VariantType::Char:
        return ValueKind::Integer;
    case db::VariantType::Real:
        return ValueKind::Real;
    case db::VariantType::Date:
    case db::VariantType::DateTime:
    case db::VariantType::Time:
        return ValueKind::Date;
    case db::VariantType::Text:
    case db::VariantType::Bytes:
        return ValueKind::Text;
    case db::VariantType::Other:
        break;
    }
    // Types the database layer does not classify become numbers if Qt can convert them to double,
    // otherwise text.
    return v.canConvert<double>() ? ValueKind::Real : ValueKind::Text;
}

// A date alone gets midnight and a time alone gets the OLE epoch day, so both halves are filled
// for each of the three Qt types.
DateTimeParts partsOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return { v.toDate(), QTime(0, 0) };
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return { dt.date(), dt.time() };
    }
    case QMetaType::QTime:
        return { db::kOleEpoch, v.toTime() };
    default:
        return {};
    }
}

DateTimeParts partsFromOle(double ole)
{
    const db::OleParts p = db::partsFromOle(ole);
    return { p.date, p.time };
}

// An invalid time counts as midnight, so a date alone still gives a whole number of days.
double oleOf(const DateTimeParts& p)
{
    return db::toOle(p.date, p.time.isValid() ? p.time : QTime(0, 0));
}

} // namespace detail

using detail::DateTimeParts;
using detail::kindOf;
using detail::ValueKind;

// ---- Decimal rounding ---------------------------------------------------------

namespace detail {

// |v| as 15 significant decimal digits, rounded at `frac` decimals.
DecimalText decimalDigits(double v, int frac, bool halfEven)
{
    // The sign is dropped here and put back by the caller. Working on 15 decimal digits makes
    // halves behave as typed: 1.005 is stored slightly below that, but its digits read
    // 100500000000000, so two decimals with half away give 1.01. In each result the fraction has
    // exactly frac digits.
    frac = std::max(frac, 0);
    DecimalText out;
    v = std::fabs(v);
    // Catches zero and, being negated, NaN; infinity is caught by the second test. All come out as
    // 0 with the decimals filled.
    if (!(v > 0) || !std::isfinite(v)) {
        out.integer = "0";
        out.fraction.assign(size_t(frac), '0');
        return out;
    }
    // A whole number below 10^15 is its own 15 digits (kilos, counts): no rounding to do.
    if (v < 1e15 && v == std::floor(v)) {
        out.integer = std::to_string(static_cast<long long>(v));
        out.fraction.assign(size_t(frac), '0');
        return out;
    }
    char buf[64];
    // One digit before the point plus 14 after it makes the 15. The last byte of the buffer is
    // left free for the terminator that the scan and atoi below need.
    const auto res = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::scientific, 14);
    *res.ptr = '\0';
    // buf: d.dddddddddddddde[+-]xx
    std::string digits(1, buf[0]);
    const char* p = buf + 1;
    if (*p == '.')
        ++p;
    while (*p && *p != 'e')
        digits.push_back(*p++);
    // May be zero or negative for small values: 0.0015 is 1.5e-03, giving -2, which means two
    // zeros between the point and the first digit.
    int intLen = std::atoi(p + 1) + 1; // digits before the point
    const int keep = intLen + frac;
    // The first digit lies more than one place beyond the last kept decimal, so not even rounding
    // up could reach it: 0.004 at one decimal has keep = -2 + 1 = -1 and gives 0.0.
    if (keep < 0) {
        out.integer = "0";
        out.fraction.assign(size_t(frac), '0');
        return out;
    }
    if (keep < int(digits.size())) {
        const char first = digits[size_t(keep)];
        bool up = first > '5';
        if (first == '5') {
            if (!halfEven) {
                up = true;
            } else {
                // A true half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4, but 2.51
                // has digits after the five and gives 3. With keep at 0 the digit before is an
                // implied 0, which is even, so 0.5 gives 0.
                const bool rest = digits.find_first_not_of('0', size_t(keep) + 1) != std::string::npos;
                const bool lastOdd = keep > 0 && ((digits[size_t(keep) - 1] - '0') & 1);
                up = rest || lastOdd;
            }
        }
        digits.resize(size_t(keep));
        if (up) {
            // Carries through trailing nines. 9.99 at one decimal keeps "99", which turns to "00";
            // the inserted 1 makes "100" and intLen grows to 2, so the result is 10.0. The
            // insertion also serves keep = 0, where no digit is left: 0.6 becomes 1.
            int i = int(digits.size()) - 1;
            while (i >= 0 && digits[size_t(i)] == '9')
                digits[size_t(i--)] = '0';
            if (i >= 0) {
                ++digits[size_t(i)];
            } else {
                digits.insert(digits.begin(), '1');
                ++intLen;
            }
        }
    }
    // Places beyond the 15 known digits are filled with zeros, both for large numbers and for many
    // decimals.
    if (int(digits.size()) < intLen + frac)
        digits.append(size_t(intLen + frac - int(digits.size())), '0');
    // Puts back the zeros after the point that scientific notation had hidden in the exponent.
    if (intLen <= 0) {
        out.integer = "0";
        out.fraction = std::string(size_t(-intLen), '0') + digits;
    } else {
        out.integer = digits.substr(0, size_t(intLen));
        out.fraction = digits.substr(size_t(intLen));
    }
    return out;
}

// Joins the digits with "." because from_chars reads only that, whatever the separators are. A
// negative value that rounds to zero gives minus zero.
double toDouble(const DecimalText& d, bool negative)
{
    std::string s = d.integer;
    if (!d.fraction.empty()) {
        s += '.';
        s += d.fraction;
    }
    double r = 0;
    std::from_chars(s.data(), s.data() + s.size(), r);
    return negative ? -r : r;
}

} // namespace detail

// Returns whole numbers below 10^15 unchanged, and any value when more than 15 decimals are asked
// for. Negative decimals count as 0.
double roundHalfAway(double v, int decimals)
{
    if (!std::isfinite(v) || decimals > 15 || (v != 0 && std::fabs(v) < 1e15 && v == std::floor(v)))
        return v;
    return detail::toDouble(detail::decimalDigits(v, std::max(decimals, 0), false), v < 0);
}

// Differs from roundHalfAway only at exact halves, through the last argument of decimalDigits.
double roundHalfEven(double v, int decimals)
{
    if (!std::isfinite(v) || decimals > 15)
        return v;
    return detail::toDouble(detail::decimalDigits(v, std::max(decimals, 0), true), v < 0);
}

// ---- Parsing ------------------------------------------------------------------

namespace {

// Includes the no-break space (0xA0), which can come with pasted amounts.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
        || c == QChar(0xA0);
}

// Text to number with the separators: thousands separators may stand anywhere in
// the integer part (as VB accepts them), "$" and blanks around, a leading sign or
// parentheses for negatives, an exponent.
bool parseLocaleNumber(const QString& text, double* out)
{
    // Builds a plain "." number in buf for from_chars while walking the text once. With es-AR
    // separators "$ -1.234,50" leaves "1234.50" and the sign apart, giving -1234.5. The output is
    // written only on success.
    const Separators sep = separators();
    std::string buf;
    buf.reserve(size_t(text.size()) + 2);
    int i = 0;
    const int n = int(text.size());
    auto skipBlanks = [&] {
        while (i < n && isBlank(text.at(i)))
            ++i;
    };
    bool negative = false;
    bool paren = false;
    skipBlanks();
    if (i < n && text.at(i) == QLatin1Char('$')) {
        ++i;
        skipBlanks();
    }
    // A sign and parentheses exclude each other: after "-" a "(" is not a digit, so "-(5)" is
    // refused.
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
        skipBlanks();
    } else if (i < n && text.at(i) == QLatin1Char('(')) {
        paren = true;
        ++i;
        skipBlanks();
    }
    // Second chance for the "$", so that both "$ -5" and "-$ 5" are read.
    if (i < n && text.at(i) == QLatin1Char('$')) {
        ++i;
        skipBlanks();
    }
    bool digits = false;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            buf.push_back(char(c.unicode()));
            digits = true;
        } else if (c == sep.decimal && !point) {
            buf.push_back('.');
            point = true;
        } else if (c == sep.thousands && !point && digits) {
            continue;
        } else {
            break;
        }
    }
    if (!digits)
        return false;
    // VB also writes exponents with "d"; either letter goes into buf as "e". Without digits after
    // it the whole text is refused, whereas Val just ignores such a tail.
    if (i < n
        && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E') || text.at(i) == QLatin1Char('d')
            || text.at(i) == QLatin1Char('D'))) {
        int j = i + 1;
        std::string e = "e";
        if (j < n && (text.at(j) == QLatin1Char('+') || text.at(j) == QLatin1Char('-')))
            e.push_back(char(text.at(j++).unicode()));
        bool expDigits = false;
        while (j < n && text.at(j).isDigit() && text.at(j).unicode() < 128) {
            e.push_back(char(text.at(j++).unicode()));
            expDigits = true;
        }
        if (!expDigits)
            return false;
        buf += e;
        i = j;
    }
    skipBlanks();
    if (paren) {
        if (i >= n || text.at(i) != QLatin1Char(')'))
            return false;
        ++i;
        negative = true;
        skipBlanks();
    }
    if (i < n && text.at(i) == QLatin1Char('$')) {
        ++i;
        skipBlanks();
    }
    // Anything left over refuses the text, so "12abc" is not a number here although Val reads 12.
    if (i != n)
        return false;
    double r = 0;
    const auto res = std::from_chars(buf.data(), buf.data() + buf.size(), r);
    // Refuses values a double cannot hold, such as "1e999".
    if (res.ec != std::errc() || !std::isfinite(r))
        return false;
    *out = negative ? -r : r;
    return true;
}

// Only ever clears inRange, so the caller must set it beforehand; CInt uses this to carry an
// earlier failure along.
double clampToRange(double v, double lo, double hi, bool* inRange)
{
    if (v < lo) {
        *inRange = false;
        return lo;
    }
    if (v > hi) {
        *inRange = false;
        return hi;
    }
    return v;
}

void setOk(bool* ok, bool value)
{
    if (ok)
        *ok = value;
}

} // namespace

namespace detail {

// Shared route from a variant to a number. Yes is -1 as in VB, dates become OLE day numbers, and
// text goes through the separators. Null is a failure, not 0.
bool toNumber(const QVariant& v, double* out)
{
    switch (kindOf(v)) {
    case ValueKind::Null:
        return false;
    case ValueKind::Bool:
        *out = v.toBool() ? -1.0 : 0.0;
        return true;
    case ValueKind::Integer:
    case ValueKind::Real: {
        bool ok = false;
        *out = v.toDouble(&ok);
        return ok;
    }
    case ValueKind::Date:
        *out = oleOf(partsOf(v));
        return true;
    case ValueKind::Text:
        return parseLocaleNumber(v.toString(), out);
    }
    return false;
}

} // namespace detail

double CDbl(const QVariant& v, bool* ok)
{
    double r = 0;
    const bool good = detail::toNumber(v, &r);
    setOk(ok, good);
    return good ? r : 0.0;
}

// Uses its own flag because ok may be null. Halves go to even at the fourth decimal: "1,00005"
// gives 1 and "1,00015" gives 1.0002.
double CCur(const QVariant& v, bool* ok)
{
    bool good = false;
    double r = CDbl(v, &good);
    setOk(ok, good);
    return good ? roundHalfEven(r, 4) : 0.0;
}

// Returns a 64-bit type but holds to the 32-bit range of VB's Long; beyond it the nearest limit is
// returned with ok false.
qint64 CLng(const QVariant& v, bool* ok)
{
    const ValueKind k = kindOf(v);
    // Integers skip the double route. Unsigned 64-bit values are left out because large ones would
    // turn negative in toLongLong.
    if (k == ValueKind::Integer && v.typeId() != QMetaType::ULongLong) {
        const qint64 x = v.toLongLong();
        bool inRange = x >= std::numeric_limits<qint32>::min() && x <= std::numeric_limits<qint32>::max();
        setOk(ok, inRange);
        if (!inRange)
            return x < 0 ? std::numeric_limits<qint32>::min() : std::numeric_limits<qint32>::max();
        return x;
    }
    double d = 0;
    if (!detail::toNumber(v, &d)) {
        setOk(ok, false);
        return 0;
    }
    bool inRange = true;
    // Rounds before clamping, so 2147483647.4 still counts as in range. The clamp must come before
    // the cast, as casting a double too large for the integer type is undefined.
    d = clampToRange(
        std::nearbyint(d), std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), &inRange);
    setOk(ok, inRange);
    return qint64(d);
}

int CInt(const QVariant& v, bool* ok)
{
    bool good = false;
    const qint64 x = CLng(v, &good);
    // Starts from CLng's outcome: 40000 is clamped to 32767 with ok false, and text that is no
    // number gives 0 with ok false.
    bool inRange = good;
    double d = clampToRange(double(x), -32768, 32767, &inRange);
    setOk(ok, good && inRange);
    return int(d);
}

// Reads as much of a leading number as it can and ignores the rest. Blanks between digits are
// skipped, so "1 234" is 1234, and a comma ends the number, so "1,5" is 1.
double Val(const QString& s)
{
    std::string buf;
    buf.reserve(size_t(s.size()));
    const int n = int(s.size());
    int i = 0;
    auto skip = [&] {
        while (i < n && isBlank(s.at(i)))
            ++i;
    };
    skip();
    if (i + 1 < n && s.at(i) == QLatin1Char('&')) {
        const QChar k = s.at(i + 1).toUpper();
        // "&H" starts hexadecimal and "&O" octal digits: "&HFF" is 15 * 16 + 15 = 255. The scan
        // ends at the first digit outside the base, so "&O19" is 1.
        const int base = k == QLatin1Char('H') ? 16 : k == QLatin1Char('O') ? 8 : 0;
        if (base) {
            qint64 r = 0;
            for (i += 2; i < n; ++i) {
                const int d = s.at(i).unicode() < 128 ? QChar(s.at(i)).digitValue() : -1;
                const QChar up = s.at(i).toUpper();
                int digit = d >= 0
                    ? d
                    : (base == 16 && up >= QLatin1Char('A') && up <= QLatin1Char('F') ? up.unicode() - 'A' + 10 : -1);
                if (digit < 0 || digit >= base)
                    break;
                r = r * base + digit;
            }
            return double(r);
        }
    }
    // A "+" is skipped but not copied, since from_chars does not accept a leading one.
    if (i < n && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+'))) {
        if (s.at(i) == QLatin1Char('-'))
            buf.push_back('-');
        ++i;
    }
    bool digits = false;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = s.at(i);
        if (isBlank(c))
            continue;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            buf.push_back(char(c.unicode()));
            digits = true;
        } else if (c == QLatin1Char('.') && !point) {
            buf.push_back('.');
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0.0;
    if (i < n) {
        const QChar c = s.at(i).toLower();
        if (c == QLatin1Char('e') || c == QLatin1Char('d')) {
            // The exponent is collected apart and joined only if it has digits, so "12e" stays 12.
            int j = i + 1;
            std::string e = "e";
            while (j < n && isBlank(s.at(j)))
                ++j;
            if (j < n && (s.at(j) == QLatin1Char('+') || s.at(j) == QLatin1Char('-')))
                e.push_back(char(s.at(j++).unicode()));
            bool expDigits = false;
            for (; j < n; ++j) {
                const QChar x = s.at(j);
                if (isBlank(x))
                    continue;
                if (x < QLatin1Char('0') || x > QLatin1Char('9'))
                    break;
                e.push_back(char(x.unicode()));
                expDigits = true;
            }
            if (expDigits)
                buf += e;
        }
    }
    double r = 0;
    const auto res = std::from_chars(buf.data(), buf.data() + buf.size(), r);
    // A value beyond a double's range gives 0.
    if (res.ec != std::errc())
        return 0.0;
    return r;
}

// Text passes exactly when CDbl can read it. Dates are refused although toNumber would convert
// them, and so is null.
bool IsNumeric(const QVariant& v)
{
    switch (kindOf(v)) {
    case ValueKind::Bool:
    case ValueKind::Integer:
    case ValueKind::Real:
        return true;
    case ValueKind::Text: {
        double d = 0;
        return parseLocaleNumber(v.toString(), &d);
    }
    default:
        return false;
    }
}

// ---- CStr ---------------------------------------------------------------------

namespace detail {

QString numberText(double v)
{
    if (!std::isfinite(v))
        return QString();
    // Also catches minus zero, which the rounding functions can return and which would print as
    // "-0".
    if (v == 0)
        return QStringLiteral("0");
    char buf[64];
    // Fifteen digits hide binary noise: 0.1 + 0.2 shows as 0,3. The general form switches to an
    // exponent from 10^15 up and below 0.0001.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    QString s = QString::fromLatin1(buf, int(res.ptr - buf));
    const int e = s.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        // VB writes 1E+15, 1,5E-07.
        QString mant = s.left(e);
        QString exp = s.mid(e + 1);
        const QChar sign = exp.at(0);
        exp = exp.mid(1);
        while (exp.size() < 2)
            exp.prepend(QLatin1Char('0'));
        s = mant + QLatin1Char('E') + sign + exp;
    }
    const QChar dec = separators().decimal;
    if (dec != QLatin1Char('.'))
        s.replace(QLatin1Char('.'), dec);
    return s;
}

// The OLE epoch day means "no date", so a time on it shows alone. Midnight is left out after a
// real date but kept when there is none, so the text is not empty.
QString dateText(const DateTimeParts& p)
{
    const bool hasDate = p.date.isValid() && p.date != db::kOleEpoch;
    const QTime t = p.time.isValid() ? p.time : QTime(0, 0);
    const bool hasTime = t != QTime(0, 0);
    QString out;
    if (hasDate)
        out = p.date.toString(QStringLiteral("dd/MM/yyyy"));
    if (hasTime || !hasDate) {
        if (!out.isEmpty())
            out += QLatin1Char(' ');
        out += t.toString(QStringLiteral("H:mm:ss"));
    }
    return out;
}

} // namespace detail

// Integers get no thousands separators, and text passes through unchanged, without being read as a
// number.
QString CStr(const QVariant& v)
{
    switch (kindOf(v)) {
    case ValueKind::Null:
        return QString();
    case ValueKind::Bool:
        return v.toBool() ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
    case ValueKind::Integer:
        return v.toString();
    case ValueKind::Real:
        return detail::numberText(v.toDouble());
    case ValueKind::Date:
        return detail::dateText(detail::partsOf(v));
    case ValueKind::Text:
        return v.toString();
    }
    return QString();
}

// ---- Format -------------------------------------------------------------------

QString Format(double value, const QString& pattern)
{
    // The explicit QVariant picks the other overload; passing the double itself would call this
    // one again without end.
    return Format(QVariant(value), pattern);
}

QString Format(const QVariant& value, const QString& pattern)
{
    const auto& compiled = detail::compiledPattern(pattern);
    return detail::render(compiled, value);
}

} // namespace vf::fmt
