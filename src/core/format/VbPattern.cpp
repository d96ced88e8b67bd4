/*
 * Turns a VB-style Format pattern into tokens once, then renders values through those tokens.
 * compiledPattern looks the pattern up in a per-thread cache and, on a miss, runs compile, which
 * resolves named formats and chooses between the General, Number and Date kinds. render switches
 * on that kind: General goes to CStr, Number picks one section by null or sign, and Date walks a
 * flat token list. Counts and flags worked out while compiling, such as placeholder totals and the
 * twelve-hour flag, steer the rendering, so both halves must agree on what they mean.
 */
#include "core/format/VbPattern.h"

#include "core/format/VbFormat.h"

#include <cmath>
#include <unordered_map>

namespace vf::fmt::detail {

namespace {

// ---- Named formats ------------------------------------------------------------

QString namedPattern(const QString& p)
{
    // Trimming and lowercasing serve the lookup only. A pattern that matches no name is returned
    // untouched, with its spaces and case.
    const QString k = p.trimmed().toLower();
    // Names start with a letter, so patterns such as "#,##0" leave here without walking the table.
    if (k.isEmpty() || k.at(0).unicode() < 'a' || k.at(0).unicode() > 'z')
        return p;
    static const std::pair<const char*, const char*> table[] = {
        { "currency", "$ #,##0.00" },
        { "fixed", "0.00" },
        { "standard", "#,##0.00" },
        { "percent", "0.00%" },
        { "short date", "dd/mm/yyyy" },
        { "medium date", "dd-mmm-yy" },
        { "long date", "dddddd" },
        { "long time", "h:nn:ss" },
        { "medium time", "hh:nn AMPM" },
        { "short time", "hh:nn" },
    };
    for (const auto& [name, pattern] : table)
        if (k == QLatin1String(name))
            return QString::fromLatin1(pattern);
    // An empty result makes compile keep the General kind, so both names end up in CStr.
    if (k == QLatin1String("general number") || k == QLatin1String("general date"))
        return QString();
    return p;
}

// ---- Splitting ------------------------------------------------------------------

// Sections split on ";" outside quotes and escapes.
std::vector<QString> splitSections(const QString& p)
{
    // Starts with one section, so the result is never empty and renderNumber can rely on section
    // 0. "0;;x" gives three sections, the middle one empty.
    std::vector<QString> out(1);
    for (int i = 0; i < p.size(); ++i) {
        const QChar c = p.at(i);
        // Backslashes and quotes are copied along with the text they protect, because
        // compileNumber decodes them later. Dropping them here would turn a quoted "0" into a
        // placeholder.
        if (c == QLatin1Char('\\') && i + 1 < p.size()) {
            out.back() += c;
            out.back() += p.at(++i);
        } else if (c == QLatin1Char('"')) {
            const int end = p.indexOf(QLatin1Char('"'), i + 1);
            // An unclosed quote runs to the end of the pattern, so any ";" after it is text. The
            // other scanners treat it the same way.
            const int stop = end < 0 ? int(p.size()) : end + 1;
            out.back() += p.mid(i, stop - i);
            i = stop - 1;
        } else if (c == QLatin1Char(';')) {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

bool isDateLetter(QChar c)
{
    switch (c.toLower().unicode()) {
    case 'd':
    case 'm':
    case 'y':
    case 'h':
    case 'n':
    case 's':
    case 'w':
    case 'q':
    case 'c':
    case 't':
        return true;
    default:
        return false;
    }
}

// A pattern is a date pattern when it has date letters and no digit placeholders.
bool isDatePattern(const QString& p)
{
    // One unprotected "0" or "#" anywhere settles the matter, whatever letters surround it: "0.00
    // d" is a number pattern, "dd/mm" a date pattern. Escaped and quoted characters count for
    // neither side.
    bool letters = false;
    for (int i = 0; i < p.size(); ++i) {
        const QChar c = p.at(i);
        if (c == QLatin1Char('\\')) {
            ++i;
        } else if (c == QLatin1Char('"')) {
            const int end = p.indexOf(QLatin1Char('"'), i + 1);
            i = end < 0 ? int(p.size()) : end;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            return false;
        } else if (isDateLetter(c)) {
            letters = true;
        }
    }
    return letters;
}

// Appends literal text, joining it to a literal token before it.
template <class Token, class Kind> void appendLiteral(std::vector<Token>& t, Kind literal, const QString& s)
{
    // Merging keeps a run of plain characters as one token. It also means a token index is not a
    // character position in the pattern.
    if (!t.empty() && t.back().kind == literal)
        t.back().text += s;
    else
        t.push_back({ literal, s });
}

void addLiteral(std::vector<NumToken>& t, const QString& s)
{
    appendLiteral(t, NumToken::Literal, s);
}

// ---- Number sections --------------------------------------------------------------

NumSection compileNumber(const QString& p)
{
    // Works in three passes: characters to raw tokens, commas to grouping or scale, then a copy
    // without commas that counts placeholders. The commas need the raw list because their meaning
    // depends on digits on both sides.
    NumSection s;
    s.empty = p.isEmpty();
    std::vector<NumToken> raw;
    bool point = false;
    for (int i = 0; i < p.size(); ++i) {
        const QChar c = p.at(i);
        // A backslash at the very end has nothing to protect and adds no text.
        if (c == QLatin1Char('\\')) {
            if (i + 1 < p.size())
                addLiteral(raw, QString(p.at(++i)));
        } else if (c == QLatin1Char('"')) {
            const int end = p.indexOf(QLatin1Char('"'), i + 1);
            const int stop = end < 0 ? int(p.size()) : end;
            addLiteral(raw, p.mid(i + 1, stop - i - 1));
            i = stop;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            raw.push_back({ NumToken::Digit, QString(), c == QLatin1Char('0') });
        } else if (c == QLatin1Char('.') && !point) {
            // Only the first point is the decimal point. Later points, and commas after it, fall
            // through to literal text.
            raw.push_back({ NumToken::Point, QString() });
            point = true;
        } else if (c == QLatin1Char(',') && !point) {
            raw.push_back({ NumToken::Comma, QString() });
        } else if (c == QLatin1Char('%')) {
            raw.push_back({ NumToken::Percent, QString() });
            // Each "%" multiplies by 100 once more, so "0%%" shows 0.5 as 5000%%.
            ++s.percent;
        } else {
            addLiteral(raw, QString(c));
        }
    }
    // Commas between integer placeholders group thousands; commas right after the
    // last integer placeholder divide by 1000.
    for (size_t i = 0; i < raw.size(); ++i) {
        // In "#,##0," the first comma has digits on both sides and turns grouping on, while the
        // last has digits only before it and adds one to scale. 1234567 is then divided once and
        // rendered from 1234.567. A comma with no digit before it has no effect.
        if (raw[i].kind != NumToken::Comma)
            continue;
        bool before = false, after = false;
        for (size_t j = 0; j < i; ++j)
            before = before || raw[j].kind == NumToken::Digit;
        // The search stops at the point, so fraction placeholders do not turn a scaling comma into
        // a grouping one.
        for (size_t j = i + 1; j < raw.size() && raw[j].kind != NumToken::Point; ++j)
            after = after || raw[j].kind == NumToken::Digit;
        if (before && after)
            s.grouping = true;
        else if (before)
            ++s.scale;
    }
    point = false;
    for (const NumToken& t : raw) {
        if (t.kind == NumToken::Comma)
            continue;
        if (t.kind == NumToken::Point)
            point = true;
        if (t.kind == NumToken::Digit) {
            // Indexes refer to s.tokens, where commas are gone, not to raw. renderSection compares
            // them with its own loop index over the same list.
            const int idx = int(s.tokens.size());
            if (!point) {
                if (s.firstInt < 0)
                    s.firstInt = idx;
                s.lastInt = idx;
                ++s.intPlaceholders;
            } else {
                ++s.fracPlaceholders;
                // The last "0" in the fraction sets the minimum, so a "#" before it is shown too:
                // "0.0#" gives 1 and "0.#0" gives 2.
                if (t.zero)
                    s.minFrac = s.fracPlaceholders;
            }
        }
        s.tokens.push_back(t);
    }
    // Integer digits always shown: from the first "0" to the point.
    s.minInt = 0;
    bool seenZero = false;
    for (const NumToken& t : s.tokens) {
        if (t.kind == NumToken::Point)
            break;
        if (t.kind == NumToken::Digit) {
            // Once a "0" is met, each later placeholder counts, even a "#". "#,##0" gives 1 and
            // "0##" gives 3.
            seenZero = seenZero || t.zero;
            if (seenZero)
                ++s.minInt;
        }
    }
    return s;
}

// ---- Date patterns ------------------------------------------------------------------

int runLength(const QString& p, int i, QChar lower)
{
    // Callers pass the lowercase form of the character at i, so the result is at least 1. The
    // table lookups that subtract 1 from it depend on that.
    int n = 0;
    while (i + n < p.size() && p.at(i + n).toLower() == lower)
        ++n;
    return n;
}

void addDateLiteral(std::vector<DateToken>& t, const QString& s)
{
    appendLiteral(t, DateTok::Literal, s);
}

Compiled compileDate(const QString& p)
{
    // Scans left to right, each branch consuming its own characters, then a second pass settles
    // which "m" tokens mean minutes. There is no section splitting here, so an unprotected ";" is
    // literal text.
    Compiled c;
    c.kind = Compiled::Date;
    auto& t = c.date;
    for (int i = 0; i < p.size();) {
        const QChar ch = p.at(i);
        const QChar lo = ch.toLower();
        // The exact-case test picks the lowercase marker. "AM/PM" and mixed forms such as "Am/Pm"
        // give the uppercase one.
        auto starts = [&](const char* s) { return p.mid(i, int(strlen(s))) == QLatin1String(s); };
        auto startsCi = [&](const char* s) {
            return p.mid(i, int(strlen(s))).compare(QLatin1String(s), Qt::CaseInsensitive) == 0;
        };
        if (ch == QLatin1Char('\\')) {
            if (i + 1 < p.size())
                addDateLiteral(t, QString(p.at(i + 1)));
            i += 2;
        } else if (ch == QLatin1Char('"')) {
            const int end = p.indexOf(QLatin1Char('"'), i + 1);
            const int stop = end < 0 ? int(p.size()) : end;
            addDateLiteral(t, p.mid(i + 1, stop - i - 1));
            i = stop + 1;
        } else if (startsCi("am/pm")) {
            t.push_back({ starts("am/pm") ? DateTok::AmPmLower : DateTok::AmPmUpper, {} });
            // The flag covers the whole pattern, so an hour token placed before the marker is also
            // shown on the twelve-hour clock.
            c.twelveHour = true;
            i += 5;
        } else if (startsCi("a/p")) {
            t.push_back({ starts("a/p") ? DateTok::APLower : DateTok::APUpper, {} });
            c.twelveHour = true;
            i += 3;
        } else if (startsCi("ampm")) {
            t.push_back({ DateTok::AmPmLocale, {} });
            c.twelveHour = true;
            i += 4;
        } else if (lo == QLatin1Char('d')) {
            const int n = runLength(p, i, lo);
            static const DateTok kinds[] = { DateTok::Day, DateTok::Day2, DateTok::DayShort, DateTok::DayLong,
                DateTok::ShortDate, DateTok::LongDate };
            // Runs longer than six count as six, and the whole run is consumed: "ddddddd" is a
            // single long date.
            t.push_back({ kinds[std::min(n, 6) - 1], {} });
            i += n;
        } else if (lo == QLatin1Char('m')) {
            const int n = runLength(p, i, lo);
            static const DateTok kinds[] = { DateTok::Month, DateTok::Month2, DateTok::MonthShort, DateTok::MonthLong };
            t.push_back({ kinds[std::min(n, 4) - 1], {} });
            i += n;
        } else if (lo == QLatin1Char('y')) {
            const int n = runLength(p, i, lo);
            t.push_back({ n == 1 ? DateTok::DayOfYear : n == 2 ? DateTok::Year2 : DateTok::Year4, {} });
            i += n;
        } else if (lo == QLatin1Char('h') || lo == QLatin1Char('n') || lo == QLatin1Char('s')) {
            const int n = runLength(p, i, lo);
            const bool two = n >= 2;
            const DateTok k = lo == QLatin1Char('h') ? (two ? DateTok::Hour2 : DateTok::Hour)
                : lo == QLatin1Char('n')             ? (two ? DateTok::Minute2 : DateTok::Minute)
                                                     : (two ? DateTok::Second2 : DateTok::Second);
            t.push_back({ k, {} });
            // At most two letters are taken per token, unlike d, m and y, which swallow their run.
            // "hhh" becomes a two-digit hour followed by a plain hour.
            i += std::min(n, 2);
        } else if (lo == QLatin1Char('w')) {
            const int n = runLength(p, i, lo);
            t.push_back({ n >= 2 ? DateTok::Week : DateTok::WeekDay, {} });
            i += std::min(n, 2);
        } else if (lo == QLatin1Char('q')) {
            t.push_back({ DateTok::Quarter, {} });
            ++i;
        } else if (lo == QLatin1Char('c')) {
            t.push_back({ DateTok::General, {} });
            ++i;
        } else if (lo == QLatin1Char('t') && runLength(p, i, lo) >= 5) {
            t.push_back({ DateTok::LongTime, {} });
            i += runLength(p, i, lo);
        } else {
            addDateLiteral(t, QString(ch));
            ++i;
        }
    }
    // "m" and "mm" next to an hour or before a second are minutes.
    auto isHour = [](DateTok k) { return k == DateTok::Hour || k == DateTok::Hour2; };
    auto isSecond = [](DateTok k) { return k == DateTok::Second || k == DateTok::Second2; };
    // Looks at the nearest non-literal token behind, then at the nearest one ahead. In "dd/mm/yyyy
    // hh:mm" the first "mm" has a day behind and a year ahead and stays a month, while the second
    // follows an hour and becomes minutes. In "mm:ss" the second ahead decides. "mmm" and longer
    // are never changed.
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind != DateTok::Month && t[i].kind != DateTok::Month2)
            continue;
        bool minute = false;
        // The decrement sits in the condition because j is unsigned. With i at 0 the loop body
        // does not run.
        for (size_t j = i; j-- > 0;) {
            if (t[j].kind == DateTok::Literal)
                continue;
            minute = isHour(t[j].kind);
            break;
        }
        for (size_t j = i + 1; !minute && j < t.size(); ++j) {
            if (t[j].kind == DateTok::Literal)
                continue;
            minute = isSecond(t[j].kind);
            break;
        }
        if (minute)
            t[i].kind = t[i].kind == DateTok::Month ? DateTok::Minute : DateTok::Minute2;
    }
    return c;
}

Compiled compile(const QString& pattern)
{
    const QString p = namedPattern(pattern);
    Compiled c;
    // The test comes after name lookup, so an empty pattern and the general names share this path.
    if (p.isEmpty())
        return c; // General: CStr
    if (isDatePattern(p))
        return compileDate(p);
    c.kind = Compiled::Number;
    for (const QString& s : splitSections(p))
        c.sections.push_back(compileNumber(s));
    return c;
}

// ---- Number rendering ---------------------------------------------------------------

QString grouped(const std::string& digits, QChar sep)
{
    QString out;
    const int n = int(digits.size());
    out.reserve(n + n / 3);
    // A separator goes in wherever the digits left are a multiple of three: "1234567" gets one
    // before the "2" and one before the "5". The i > 0 test keeps one from leading "123456".
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += sep;
        out += QLatin1Char(digits[size_t(i)]);
    }
    return out;
}

// Renders |x| (or the exact integer magnitude when given) through one section.
QString renderSection(const NumSection& s, double x, const std::string* exact, bool negative)
{
    // Prepares digit strings first, then walks the tokens and hands digits to placeholders. The
    // caller chooses the section. The negative flag only asks for a leading minus, so a section
    // for negative values supplies its own sign as literal text.
    const Separators sep = separators();
    DecimalText d;
    // The exact digits keep large 64-bit integers intact, since a double holds only 53 bits of
    // precision. Percent or scale needs arithmetic, so those sections go through the double.
    if (exact && s.percent == 0 && s.scale == 0) {
        d.integer = *exact;
        d.fraction.assign(size_t(s.fracPlaceholders), '0');
    } else {
        x = std::fabs(x);
        for (int i = 0; i < s.percent; ++i)
            x *= 100.0;
        for (int i = 0; i < s.scale; ++i)
            x /= 1000.0;
        d = decimalDigits(x, s.fracPlaceholders, false);
    }
    // A bare "0" is dropped so that "#" shows nothing for it. The padding to minInt then brings it
    // back for "0" placeholders: 5 with "000" becomes "005".
    std::string intDigits = d.integer == "0" ? std::string() : d.integer;
    if (int(intDigits.size()) < s.minInt)
        intDigits.insert(0, size_t(s.minInt - int(intDigits.size())), '0');
    std::string frac = d.fraction;
    // Trailing zeros go only as far as minFrac: 2.5 with "0.0#" has the digits "50" and keeps "5".
    while (int(frac.size()) > s.minFrac && frac.back() == '0')
        frac.pop_back();
    // Checked on the digits after rounding, so -0.001 with "0.00" shows no minus sign.
    const bool zero
        = intDigits.find_first_not_of('0') == std::string::npos && frac.find_first_not_of('0') == std::string::npos;

    QString out;
    out.reserve(24);
    if (negative && !zero)
        out += QLatin1Char('-');
    const int P = s.intPlaceholders;
    const int L = int(intDigits.size());
    int k = 0; // integer placeholder index
    int f = 0; // fraction placeholder index
    bool started = false;
    bool inFraction = false;
    QString pendingLiterals; // literals between grouped integer placeholders
    for (int i = 0; i < int(s.tokens.size()); ++i) {
        const NumToken& t = s.tokens[size_t(i)];
        switch (t.kind) {
        case NumToken::Literal:
            // Grouped digits are all written at the first placeholder, so text between integer
            // placeholders has no place among them. It is held back and written after the last
            // placeholder.
            if (!inFraction && s.grouping && i > s.firstInt && i < s.lastInt)
                pendingLiterals += t.text;
            else if (inFraction || i < s.firstInt || i > s.lastInt || started)
                out += t.text;
            break;
        case NumToken::Percent:
            out += QLatin1Char('%');
            break;
        case NumToken::Point:
            inFraction = true;
            out += pendingLiterals;
            pendingLiterals.clear();
            // The point is written even when the fraction was trimmed to nothing, so "0.##" shows
            // 5 followed by the decimal separator.
            out += sep.decimal;
            break;
        case NumToken::Digit:
            if (inFraction) {
                // Placeholders past the trimmed fraction write nothing.
                if (f < int(frac.size()))
                    out += QLatin1Char(frac[size_t(f)]);
                ++f;
            } else if (s.grouping) {
                if (k == 0)
                    out += grouped(intDigits, sep.thousands);
                ++k;
                if (k == P) {
                    out += pendingLiterals;
                    pendingLiterals.clear();
                }
            } else {
                QString piece;
                // With more digits than placeholders, the first one takes the surplus: for "000"
                // and 12345 the pieces are "123", "4" and "5". With fewer digits, the leading
                // placeholders stay blank and the digits line up on the right.
                if (L >= P)
                    piece = k == 0 ? QString::fromLatin1(intDigits.data(), L - P + 1)
                                   : QString(QLatin1Char(intDigits[size_t(L - P + k)]));
                else if (k >= P - L)
                    piece = QString(QLatin1Char(intDigits[size_t(k - (P - L))]));
                started = started || !piece.isEmpty();
                out += piece;
                ++k;
            }
            break;
        case NumToken::Comma:
            break;
        }
    }
    out += pendingLiterals;
    return out;
}

QString renderNumber(const Compiled& c, const QVariant& value)
{
    // Null is handled first, then the value becomes a double, with exact digits beside it for
    // integers, and its sign picks the section.
    const ValueKind kind = kindOf(value);
    if (kind == ValueKind::Null) {
        QString out; // the fourth section, when there is one, is shown for null
        if (c.sections.size() >= 4)
            for (const NumToken& t : c.sections[3].tokens)
                if (t.kind == NumToken::Literal)
                    out += t.text;
        return out;
    }
    double x = 0;
    std::string exact;
    const std::string* exactPtr = nullptr;
    if (kind == ValueKind::Integer) {
        if (value.typeId() == QMetaType::ULongLong) {
            const quint64 u = value.toULongLong();
            exact = std::to_string(u);
            x = double(u);
        } else {
            const qint64 v = value.toLongLong();
            // Negating in unsigned arithmetic gives the right magnitude even for the smallest
            // qint64, whose positive counterpart does not fit the signed type.
            exact = std::to_string(v < 0 ? 0 - quint64(v) : quint64(v));
            x = double(v);
        }
        exactPtr = &exact;
    } else if (!toNumber(value, &x)) {
        return value.toString(); // text that is not a number stays as it is
    }
    if (!std::isfinite(x))
        return QString();
    // The choice uses the value before rounding: 0.001 with "0.00;;zero" is not zero, so it takes
    // the first section and shows 0.00. An empty zero or negative section falls back to the first,
    // and a negative value then gets its minus sign.
    const auto& secs = c.sections;
    if (x == 0 && secs.size() >= 3 && !secs[2].empty)
        return renderSection(secs[2], 0, nullptr, false);
    if (x < 0 && secs.size() >= 2 && !secs[1].empty)
        return renderSection(secs[1], x, exactPtr, false);
    return renderSection(secs[0], x, exactPtr, x < 0);
}

// ---- Date rendering -------------------------------------------------------------------

QString two(int v)
{
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

QString renderDate(const Compiled& c, const QVariant& value)
{
    // Each kind of value is first reduced to a date and a time, then the tokens are written in
    // order. Text is tried as a date, then as an OLE date number, and is returned unchanged when
    // neither works.
    DateTimeParts p;
    switch (kindOf(value)) {
    case ValueKind::Null:
        return QString();
    case ValueKind::Date:
        p = partsOf(value);
        break;
    case ValueKind::Text: {
        if (parseDateText(value.toString(), &p))
            break;
        double x = 0;
        if (!toNumber(value, &x))
            return value.toString();
        p = partsFromOle(x);
        break;
    }
    default: {
        double x = 0;
        toNumber(value, &x);
        p = partsFromOle(x);
        break;
    }
    }
    if (!p.date.isValid())
        return QString();
    // A value without a time is shown as midnight, so the hour and minute tokens have something to
    // print.
    if (!p.time.isValid())
        p.time = QTime(0, 0);
    const DateNames& names = dateNames();
    // Qt numbers Monday 1 to Sunday 7, so the remainder moves Sunday to 0, the first entry of the
    // day names.
    const int dow = p.date.dayOfWeek() % 7; // Sunday = 0
    const int hour = p.time.hour();
    // On the twelve-hour clock, hours 0 and 12 both show as 12, and 13 shows as 1.
    const int shownHour = c.twelveHour ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
    const bool pm = hour >= 12;
    QString out;
    for (const DateToken& t : c.date) {
        switch (t.kind) {
        case DateTok::Literal:
            out += t.text;
            break;
        case DateTok::Day:
            out += QString::number(p.date.day());
            break;
        case DateTok::Day2:
            out += two(p.date.day());
            break;
        case DateTok::DayShort:
            out += names.shortDays[size_t(dow)];
            break;
        case DateTok::DayLong:
            out += names.days[size_t(dow)];
            break;
        case DateTok::ShortDate:
            // In Qt's own format strings "MM" is the month and "mm" the minutes, unlike in the
            // patterns compiled above.
            out += p.date.toString(QStringLiteral("dd/MM/yyyy"));
            break;
        case DateTok::LongDate:
            out += names.days[size_t(dow)] + QStringLiteral(", ") + QString::number(p.date.day())
                + QStringLiteral(" de ") + names.months[size_t(p.date.month() - 1)] + QStringLiteral(" de ")
                + QString::number(p.date.year());
            break;
        case DateTok::WeekDay:
            out += QString::number(dow + 1);
            break;
        case DateTok::Week:
            out += QString::number(weekOfYear(p.date, 1, 1));
            break;
        case DateTok::Month:
            out += QString::number(p.date.month());
            break;
        case DateTok::Month2:
            out += two(p.date.month());
            break;
        case DateTok::MonthShort:
            out += names.shortMonths[size_t(p.date.month() - 1)];
            break;
        case DateTok::MonthLong:
            out += names.months[size_t(p.date.month() - 1)];
            break;
        case DateTok::Quarter:
            // Integer division groups the months in threes: May gives 4 / 3 + 1 = 2.
            out += QString::number((p.date.month() - 1) / 3 + 1);
            break;
        case DateTok::DayOfYear:
            out += QString::number(p.date.dayOfYear());
            break;
        case DateTok::Year2:
            out += two(p.date.year() % 100);
            break;
        case DateTok::Year4:
            out += QString::number(p.date.year()).rightJustified(4, QLatin1Char('0'));
            break;
        case DateTok::Hour:
            out += QString::number(shownHour);
            break;
        case DateTok::Hour2:
            out += two(shownHour);
            break;
        case DateTok::Minute:
            out += QString::number(p.time.minute());
            break;
        case DateTok::Minute2:
            out += two(p.time.minute());
            break;
        case DateTok::Second:
            out += QString::number(p.time.second());
            break;
        case DateTok::Second2:
            out += two(p.time.second());
            break;
        case DateTok::AmPmUpper:
            out += pm ? QStringLiteral("PM") : QStringLiteral("AM");
            break;
        case DateTok::AmPmLower:
            out += pm ? QStringLiteral("pm") : QStringLiteral("am");
            break;
        case DateTok::APUpper:
            out += pm ? QLatin1Char('P') : QLatin1Char('A');
            break;
        case DateTok::APLower:
            out += pm ? QLatin1Char('p') : QLatin1Char('a');
            break;
        case DateTok::AmPmLocale:
            out += pm ? QStringLiteral("p.m.") : QStringLiteral("a.m.");
            break;
        case DateTok::General:
            out += dateText(p);
            break;
        case DateTok::LongTime:
            // Uses the 24-hour clock even when the pattern has an AM/PM marker, because it
            // bypasses shownHour.
            out += p.time.toString(QStringLiteral("H:mm:ss"));
            break;
        }
    }
    return out;
}

} // namespace

// The reference points into the calling thread's cache. It survives later insertions, since
// unordered_map does not move its elements, but not the clear below, so use it before asking for
// another pattern on the same thread.
const Compiled& compiledPattern(const QString& pattern)
{
    // Format runs per grid cell: compile each pattern once per thread.
    thread_local std::unordered_map<QString, Compiled> cache;
    auto it = cache.find(pattern);
    if (it != cache.end())
        return it->second;
    // A full cache is emptied as a whole rather than entry by entry, which bounds memory when
    // patterns vary without end. Patterns still in use are compiled again on their next call.
    if (cache.size() >= 512)
        cache.clear();
    return cache.emplace(pattern, compile(pattern)).first->second;
}

QString render(const Compiled& c, const QVariant& value)
{
    switch (c.kind) {
    case Compiled::General:
        return CStr(value);
    case Compiled::Number:
        return renderNumber(c, value);
    case Compiled::Date:
        return renderDate(c, value);
    }
    return QString();
}

} // namespace vf::fmt::detail
