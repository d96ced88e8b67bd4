/*
 * Supplies the SQL functions that Jet expressions need on a SQLite connection. Callbacks read
 * their arguments through the shared helpers as text, number or date, and leave a value, Null or
 * an error in the context. A helper that returns false after setting the result tells its caller
 * to stop at once. LIKE patterns are compiled to element lists and kept by SQLite between rows,
 * while aggregates keep their running state in memory that SQLite allots per group. Registration
 * puts all of it on the connection, the date functions last.
 */
#include "core/db/jet/JetFunctions.h"

#include "core/db/DbError.h"
#include "core/db/OleDate.h"
#include "core/db/jet/JetFunctionSupport.h"
#include "core/format/VbFormat.h"

#include <cmath>
#include <limits>
#include <memory>
#include <tuple>
#include <vector>

namespace vf::db::jet {

namespace detail {

// Text and blobs are built with their byte length, so embedded zero bytes survive. Null becomes an
// invalid QVariant.
QVariant toVariant(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default:
        return QVariant();
    }
}

bool isNull(sqlite3_value* v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

// Null gives a null QString, which looks just like empty text to most code, so callers that must
// tell them apart test isNull first.
QString textOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    case SQLITE_NULL:
        return QString();
    default:
        return fmt::CStr(toVariant(v));
    }
}

// Null and blobs are not numbers here. Callers that want Null to pass through must check for it
// before calling, or they will report a type mismatch.
bool numberOf(sqlite3_value* v, double& out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        out = double(sqlite3_value_int64(v));
        return true;
    case SQLITE_FLOAT:
        out = sqlite3_value_double(v);
        return true;
    case SQLITE_TEXT: {
        bool ok = false;
        out = fmt::CDbl(toVariant(v), &ok);
        return ok;
    }
    default:
        return false;
    }
}

bool dateOf(sqlite3_value* v, QDateTime& out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(v);
        // These are the OLE numbers of 1 January 100 and of the day after 31 December 9999. The
        // upper bound is exclusive so that any time on the last day still fits.
        if (!(d >= -657434.0 && d < 2958466.0))
            return false;
        out = fromOle(d);
        return true;
    }
    case SQLITE_TEXT: {
        bool ok = false;
        out = fmt::CDate(toVariant(v), &ok);
        return ok;
    }
    default:
        return false;
    }
}

// Stores 3.0 as the integer 3 and leaves 2.5 a real. The limit lies below 2^53, up to which a
// double holds every whole number exactly; larger values and infinities stay real.
void resultNumber(sqlite3_context* ctx, double v)
{
    if (v == std::floor(v) && std::fabs(v) < 9.0e15)
        sqlite3_result_int64(ctx, sqlite3_int64(v));
    else
        sqlite3_result_double(ctx, v);
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray u = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since u is gone when this returns.
    sqlite3_result_text(ctx, u.constData(), u.size(), SQLITE_TRANSIENT);
}

void resultDate(sqlite3_context* ctx, const QDateTime& dt)
{
    resultNumber(ctx, toOle(dt));
}

void typeMismatch(sqlite3_context* ctx)
{
    sqlite3_result_error(ctx, "No coinciden los tipos", -1);
}

void badArgument(sqlite3_context* ctx)
{
    sqlite3_result_error(ctx, "Llamada a procedimiento o argumento no válido", -1);
}

void overflow(sqlite3_context* ctx)
{
    sqlite3_result_error(ctx, "Desbordamiento", -1);
}

// Registers the table in order and throws on the first failure; functions registered before it
// stay in place.
void registerAll(sqlite3* db, const FnDef* defs, std::size_t count)
{
    for (std::size_t k = 0; k < count; ++k) {
        const FnDef& d = defs[k];
        // The deterministic flag lets SQLite factor out calls with constant arguments, so it must
        // be false for anything that reads the clock.
        const int flags = SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC : 0);
        const int rc = sqlite3_create_function_v2(db, d.name, d.nArg, flags, nullptr, d.fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw DbError(rc, QStringLiteral("No se pudo registrar la función %1").arg(QLatin1String(d.name)));
    }
}

} // namespace detail

using namespace detail;

// ---------------------------------------------------------------- Like

namespace {

// One step of a compiled pattern. c is used by Char alone; ranges and negate by Set.
struct LikeElem {
    enum Type { Any, One, Digit, Set, Char } type = Char;
    QChar c; // Char: case-folded
    std::vector<std::pair<QChar, QChar>> ranges; // Set
    bool negate = false;
};
using LikePattern = std::vector<LikeElem>;

// Compiles a Jet pattern, accepting the ANSI wildcards % and _ alongside * and ?. "a*[!0-9]"
// becomes Char a, Any, and a negated Set holding the range 0 to 9. A "[" with no "]" after it is
// an ordinary character.
LikePattern compileLike(const QString& p)
{
    LikePattern out;
    const int n = int(p.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = p[i];
        LikeElem e;
        if (c == QLatin1Char('*') || c == QLatin1Char('%')) {
            // Neighbouring stars are folded into one, as a second would match nothing more.
            if (!out.empty() && out.back().type == LikeElem::Any)
                continue;
            e.type = LikeElem::Any;
        } else if (c == QLatin1Char('?') || c == QLatin1Char('_')) {
            e.type = LikeElem::One;
        } else if (c == QLatin1Char('#')) {
            e.type = LikeElem::Digit;
        } else if (c == QLatin1Char('[') && p.indexOf(QLatin1Char(']'), i + 1) > i) {
            const int end = p.indexOf(QLatin1Char(']'), i + 1);
            if (end == i + 1) { // "[]" stands for nothing
                i = end;
                continue;
            }
            int j = i + 1;
            e.type = LikeElem::Set;
            // "!" negates only as the first character in the brackets; later it is an ordinary
            // member.
            if (j < end && p[j] == QLatin1Char('!')) {
                e.negate = true;
                ++j;
            }
            for (; j < end; ++j) {
                // A range needs a character on both sides of the dash before the bracket closes.
                // "[a-z]" is one range, while "[a-]" is the two single characters a and -.
                if (j + 2 < end && p[j + 1] == QLatin1Char('-')) {
                    e.ranges.emplace_back(p[j], p[j + 2]);
                    j += 2;
                } else {
                    e.ranges.emplace_back(p[j], p[j]);
                }
            }
            // Leaves i on the closing bracket, which the loop's ++i then passes.
            i = end;
        } else {
            // Folded once here, so matching has to fold just the character of the value.
            e.c = c.toCaseFolded();
        }
        out.push_back(std::move(e));
    }
    return out;
}

// Tries the character as it is, in lower case and in upper case, so [A-C] matches b and [a-c]
// matches B.
bool inRanges(const LikeElem& e, QChar c)
{
    const QChar lo = c.toLower();
    const QChar up = c.toUpper();
    for (const auto& r : e.ranges) {
        if ((c >= r.first && c <= r.second) || (lo >= r.first && lo <= r.second) || (up >= r.first && up <= r.second))
            return true;
    }
    return false;
}

bool matchOne(const LikeElem& e, QChar c)
{
    switch (e.type) {
    case LikeElem::One:
        return true;
    case LikeElem::Digit:
        return c.isDigit();
    case LikeElem::Set:
        // Holds when the character is in the set and the set is plain, or when it is outside and
        // the set is negated.
        return inRanges(e, c) != e.negate;
    case LikeElem::Char:
        return c.toCaseFolded() == e.c;
    // matchWith deals with a star before it tests characters, so this is not a match.
    case LikeElem::Any:
        break;
    }
    return false;
}

// Wildcard match with backtracking to the last *; matchAt(elem, i) tests the character at
// position i, step(i) gives the position of the next character.
template <typename MatchAt, typename Step> bool matchWith(const LikePattern& p, size_t n, MatchAt matchAt, Step step)
{
    const size_t m = p.size();
    size_t pi = 0, si = 0;
    // starP is the last star seen, with -1 meaning none yet, and starS is where the text after
    // that star's share begins. Remembering just the last star is enough: if the rest fails,
    // giving an earlier star more text cannot help.
    size_t starP = size_t(-1), starS = 0;
    while (si < n) {
        if (pi < m && p[pi].type == LikeElem::Any) {
            starP = pi++;
            starS = si;
        } else if (pi < m && matchAt(p[pi], si)) {
            ++pi;
            si = step(si);
        } else if (starP != size_t(-1)) {
            // Lets the star swallow one more character and retries what follows it. With "*ab" on
            // "aab", the first try matches a at 0 and fails on b at 1; starS moves to 1, and then
            // a and b match at 1 and 2.
            pi = starP + 1;
            starS = step(starS);
            si = starS;
        } else {
            return false;
        }
    }
    // Stars left over match empty text, so "*" matches an empty value. Any other element left
    // means the value was too short.
    while (pi < m && p[pi].type == LikeElem::Any)
        ++pi;
    return pi == m;
}

bool matchLike(const LikePattern& p, const QString& s)
{
    return matchWith(
        p, size_t(s.size()), [&](const LikeElem& e, size_t i) { return matchOne(e, s[qsizetype(i)]); },
        [](size_t i) { return i + 1; });
}

// The same match over UTF-8 bytes, for a pattern written in ASCII (the usual case): no text
// conversion per row. A character outside ASCII never equals an ASCII one.
struct AsciiLike {
    LikePattern p;
    // True when the whole pattern is ASCII; fnLike may use the byte matcher only then.
    bool ascii = false;
};

AsciiLike compileAscii(const QString& pattern)
{
    AsciiLike a;
    a.p = compileLike(pattern);
    // Starts true, so an empty pattern also takes the byte path.
    a.ascii = true;
    for (QChar c : pattern)
        a.ascii = a.ascii && c.unicode() < 128;
    return a;
}

// Length of a UTF-8 character from its first byte: 0xC3 gives 2, 0xE2 gives 3 and 0xF0 gives 4.
// Stray continuation or invalid bytes count as 1, so matching always moves forward.
int utf8Len(unsigned char c)
{
    return c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
}

// Tests the character that starts at s, looking at its first byte only, which is enough while the
// pattern is ASCII.
bool matchByte(const LikeElem& e, const unsigned char* s)
{
    const unsigned char c = *s;
    // Such a character can satisfy "?" or a negated set, but no digit, letter or plain set of an
    // ASCII pattern.
    if (c >= 0x80) // outside ASCII
        return e.type == LikeElem::One || (e.type == LikeElem::Set && e.negate);
    // e.c is already lower case, so upper-case ASCII is moved down by 32: A, 65, becomes a, 97.
    if (e.type == LikeElem::Char)
        return (c >= 'A' && c <= 'Z' ? c + 32 : c) == e.c.unicode();
    return matchOne(e, QChar(c));
}

// Runs the matcher with byte offsets but steps by whole characters, so "?" takes one character
// however many bytes it has.
bool matchUtf8(const LikePattern& p, const unsigned char* s, size_t n)
{
    return matchWith(
        p, n, [&](const LikeElem& e, size_t i) { return matchByte(e, s + i); },
        [&](size_t i) { return i + size_t(utf8Len(s[i])); });
}

void fnLike(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]) || isNull(a[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    // The pattern is compiled once per statement when it is constant.
    auto* cached = static_cast<AsciiLike*>(sqlite3_get_auxdata(ctx, 0));
    // Declared outside the block below because cached may point to it until the match is done.
    AsciiLike once;
    if (!cached) {
        // SQLite owns the object from here on and may delete it at once. That is why the pointer
        // is fetched again afterwards instead of being kept from new.
        sqlite3_set_auxdata(
            ctx, 0, new AsciiLike(compileAscii(textOf(a[0]))), [](void* p) { delete static_cast<AsciiLike*>(p); });
        cached = static_cast<AsciiLike*>(sqlite3_get_auxdata(ctx, 0));
        if (!cached) { // not kept (the pattern changes from row to row)
            once = compileAscii(textOf(a[0]));
            cached = &once;
        }
    }
    bool match;
    // The byte path needs both an ASCII pattern and a stored text. Numbers and blobs go through
    // textOf first, so LIKE sees a number as CStr writes it.
    if (cached->ascii && sqlite3_value_type(a[1]) == SQLITE_TEXT)
        match = matchUtf8(cached->p, sqlite3_value_text(a[1]), size_t(sqlite3_value_bytes(a[1])));
    else
        match = matchLike(cached->p, textOf(a[1]));
    sqlite3_result_int(ctx, match ? 1 : 0);
}

// ---------------------------------------------------------------- operators

// & : Null counts as "", numbers are written as CStr writes them.
void fnCat(sqlite3_context* ctx, int n, sqlite3_value** a)
{
    // Null only when every operand is Null, as Jet's &.
    QByteArray s;
    // Tracks whether any operand was not Null: "a" & Null & 5 gives "a5", while Null & Null gives
    // Null.
    bool allNull = true;
    for (int i = 0; i < n; ++i) {
        if (sqlite3_value_type(a[i]) != SQLITE_NULL)
            allNull = false;
        switch (sqlite3_value_type(a[i])) {
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER:
            // Integers are written directly, so all 64-bit values keep their digits.
            s += QByteArray::number(sqlite3_value_int64(a[i]));
            break;
        case SQLITE_FLOAT:
            s += fmt::CStr(sqlite3_value_double(a[i])).toUtf8();
            break;
        default:
            s.append(reinterpret_cast<const char*>(sqlite3_value_text(a[i])), sqlite3_value_bytes(a[i]));
            break;
        }
    }
    if (allNull)
        return sqlite3_result_null(ctx);
    sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
}

// Turns text that reads as a number into that number and passes the rest through: "12" becomes 12,
// while "abc", Null and real numbers stay as they are.
void fnNum(sqlite3_context* ctx, int, sqlite3_value** a)
{
    double d = 0;
    if (sqlite3_value_type(a[0]) == SQLITE_TEXT && numberOf(a[0], d))
        resultNumber(ctx, d);
    else
        sqlite3_result_value(ctx, a[0]);
}

// Jet's \ and Mod round both operands to whole numbers first.
bool intOperands(sqlite3_context* ctx, sqlite3_value** a, qint64& x, qint64& y)
{
    // False means the result is already set to Null or an error, and x and y must not be used.
    if (isNull(a[0]) || isNull(a[1])) {
        sqlite3_result_null(ctx);
        return false;
    }
    double dx = 0, dy = 0;
    if (!numberOf(a[0], dx) || !numberOf(a[1], dy)) {
        typeMismatch(ctx);
        return false;
    }
    x = qint64(fmt::roundHalfEven(dx));
    y = qint64(fmt::roundHalfEven(dy));
    // Tested after rounding, so a divisor of 0.4 counts as zero.
    if (y == 0) {
        sqlite3_result_null(ctx); // as SQLite's own division by zero
        return false;
    }
    return true;
}

// Jet's +: two texts are joined; otherwise the operands are added as numbers.
void fnPlus(sqlite3_context* ctx, int, sqlite3_value** a)
{
    // One Null makes the sum Null, unlike & above, which skips it.
    if (isNull(a[0]) || isNull(a[1]))
        return sqlite3_result_null(ctx);
    const int t0 = sqlite3_value_type(a[0]);
    const int t1 = sqlite3_value_type(a[1]);
    // "1" + "2" is the text "12", but "1" + 2 is the number 3, since one text alone is read as a
    // number.
    if (t0 == SQLITE_TEXT && t1 == SQLITE_TEXT) {
        QByteArray s(reinterpret_cast<const char*>(sqlite3_value_text(a[0])), sqlite3_value_bytes(a[0]));
        s.append(reinterpret_cast<const char*>(sqlite3_value_text(a[1])), sqlite3_value_bytes(a[1]));
        return sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
    }
    qint64 sum = 0;
    // Two integers are added exactly. If the sum does not fit 64 bits, the code falls through and
    // adds them as doubles instead of wrapping round.
    if (t0 == SQLITE_INTEGER && t1 == SQLITE_INTEGER
        && !__builtin_add_overflow(sqlite3_value_int64(a[0]), sqlite3_value_int64(a[1]), &sum))
        return sqlite3_result_int64(ctx, sum);
    double x = 0, y = 0;
    if (!numberOf(a[0], x) || !numberOf(a[1], y))
        return typeMismatch(ctx);
    sqlite3_result_double(ctx, x + y);
}

void fnIntDiv(sqlite3_context* ctx, int, sqlite3_value** a)
{
    qint64 x, y;
    if (intOperands(ctx, a, x, y))
        sqlite3_result_int64(ctx, x / y);
}

// The remainder takes the sign of the first operand: -7 Mod 3 gives -1.
void fnMod(sqlite3_context* ctx, int, sqlite3_value** a)
{
    qint64 x, y;
    if (intOperands(ctx, a, x, y))
        sqlite3_result_int64(ctx, x % y);
}

void fnPow(sqlite3_context* ctx, int, sqlite3_value** a)
{
    double x = 0, y = 0;
    if (isNull(a[0]) || isNull(a[1]))
        return sqlite3_result_null(ctx);
    if (!numberOf(a[0], x) || !numberOf(a[1], y))
        return typeMismatch(ctx);
    const double r = std::pow(x, y);
    // Catches results that are not ordinary numbers, such as 0 to the power -1 (infinite) or a
    // negative base with a fractional exponent (not a number).
    if (!std::isfinite(r))
        return badArgument(ctx);
    resultNumber(ctx, r);
}

// ---------------------------------------------------------------- conditionals

void fnIif(sqlite3_context* ctx, int, sqlite3_value** a)
{
    double c = 0;
    // Null and text that is not a number count as false and select the third argument. Both
    // branches are plain arguments, so SQLite has worked them out before this runs.
    const bool truth = !isNull(a[0]) && numberOf(a[0], c) && c != 0;
    sqlite3_result_value(ctx, truth ? a[1] : a[2]);
}

void fnNz(sqlite3_context* ctx, int n, sqlite3_value** a)
{
    // Only a real Null is replaced; 0 and blank text are returned as they are.
    if (!isNull(a[0]))
        sqlite3_result_value(ctx, a[0]);
    else if (n > 1)
        sqlite3_result_value(ctx, a[1]);
    else
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

// Returns -1 for true, the value of True in VB, rather than SQLite's 1.
void fnIsNull(sqlite3_context* ctx, int, sqlite3_value** a)
{
    sqlite3_result_int(ctx, isNull(a[0]) ? -1 : 0);
}

// ---------------------------------------------------------------- conversions

void fnVal(sqlite3_context* ctx, int, sqlite3_value** a)
{
    // Numbers and Null are returned unchanged; text and blobs are read by fmt::Val.
    switch (sqlite3_value_type(a[0])) {
    case SQLITE_NULL:
        return sqlite3_result_null(ctx);
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_result_value(ctx, a[0]);
    default:
        resultNumber(ctx, fmt::Val(textOf(a[0])));
    }
}

void fnFormat(sqlite3_context* ctx, int n, sqlite3_value** a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    const QString pattern = n > 1 ? textOf(a[1]) : QString();
    // Dates are numbers here; "General Date" shows a number as the date it stands for.
    double d = 0;
    // Text is excluded and goes to the general call below, so numberOf converts stored numbers
    // only.
    if (pattern.trimmed().compare(QLatin1String("general date"), Qt::CaseInsensitive) == 0
        && sqlite3_value_type(a[0]) != SQLITE_TEXT && numberOf(a[0], d)) {
        const QDateTime dt = fromOle(d);
        // With a time of exactly midnight a bare date is passed on, so the formatter is given no
        // time part to show.
        return resultText(ctx, fmt::Format(dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt), pattern));
    }
    resultText(ctx, fmt::Format(toVariant(a[0]), pattern));
}

void fnCStr(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, textOf(a[0]));
}

// The C* conversions: a number, or an error as VB gives it.
template <typename F> void convert(sqlite3_context* ctx, sqlite3_value* v, F f)
{
    if (isNull(v))
        return sqlite3_result_null(ctx);
    bool ok = false;
    const QVariant x = toVariant(v);
    const double r = f(x, &ok);
    if (!ok) {
        // A number that f refuses is taken to be out of range and reported as overflow; any other
        // refused value is a type mismatch.
        const bool numeric = sqlite3_value_type(v) == SQLITE_INTEGER || sqlite3_value_type(v) == SQLITE_FLOAT;
        return numeric ? overflow(ctx) : typeMismatch(ctx);
    }
    resultNumber(ctx, r);
}

void fnCDbl(sqlite3_context* ctx, int, sqlite3_value** a)
{
    // A real is returned untouched, because resultNumber would turn 3.0 into the integer 3.
    if (sqlite3_value_type(a[0]) == SQLITE_FLOAT)
        return sqlite3_result_value(ctx, a[0]);
    convert(ctx, a[0], [](const QVariant& x, bool* ok) { return fmt::CDbl(x, ok); });
}

void fnCCur(sqlite3_context* ctx, int, sqlite3_value** a)
{
    convert(ctx, a[0], [](const QVariant& x, bool* ok) { return fmt::CCur(x, ok); });
}

void fnCLng(sqlite3_context* ctx, int, sqlite3_value** a)
{
    convert(ctx, a[0], [](const QVariant& x, bool* ok) { return double(fmt::CLng(x, ok)); });
}

void fnCInt(sqlite3_context* ctx, int, sqlite3_value** a)
{
    convert(ctx, a[0], [](const QVariant& x, bool* ok) { return double(fmt::CInt(x, ok)); });
}

// ---------------------------------------------------------------- numbers

template <typename F> void numeric(sqlite3_context* ctx, sqlite3_value* v, F f)
{
    if (isNull(v))
        return sqlite3_result_null(ctx);
    // Integers are already whole, and returning them here avoids a trip through double that would
    // spoil values beyond 2^53.
    if (sqlite3_value_type(v) == SQLITE_INTEGER)
        return sqlite3_result_value(ctx, v);
    double d = 0;
    if (!numberOf(v, d))
        return typeMismatch(ctx);
    resultNumber(ctx, f(d));
}

// Rounds down, so -2.5 gives -3.
void fnInt(sqlite3_context* ctx, int, sqlite3_value** a)
{
    numeric(ctx, a[0], [](double d) { return std::floor(d); });
}

// Cuts off the fraction, so -2.5 gives -2.
void fnFix(sqlite3_context* ctx, int, sqlite3_value** a)
{
    numeric(ctx, a[0], [](double d) { return std::trunc(d); });
}

void fnRound(sqlite3_context* ctx, int n, sqlite3_value** a)
{
    if (isNull(a[0]) || (n > 1 && isNull(a[1])))
        return sqlite3_result_null(ctx);
    double d = 0, places = 0;
    if (!numberOf(a[0], d) || (n > 1 && !numberOf(a[1], places)))
        return typeMismatch(ctx);
    if (places < 0 || places > 15)
        return badArgument(ctx);
    // Placed after the range check, so a bad number of places is an error even when the value is
    // an integer with nothing to round.
    if (sqlite3_value_type(a[0]) == SQLITE_INTEGER)
        return sqlite3_result_value(ctx, a[0]);
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const double r = fmt::roundHalfEven(d, int(places));
    // With decimals asked for, the result stays real even when it comes out whole: Round(2.04, 1)
    // is 2.0, not the integer 2.
    if (n > 1 && places > 0)
        sqlite3_result_double(ctx, r);
    else
        resultNumber(ctx, r);
}

void fnAbs(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (sqlite3_value_type(a[0]) == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_value_int64(a[0]);
        // The smallest 64-bit integer has no positive counterpart, so negating it would overflow.
        if (v == std::numeric_limits<sqlite3_int64>::min())
            return overflow(ctx);
        return sqlite3_result_int64(ctx, v < 0 ? -v : v);
    }
    numeric(ctx, a[0], [](double d) { return std::fabs(d); });
}

void fnSgn(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    double d = 0;
    if (!numberOf(a[0], d))
        return typeMismatch(ctx);
    sqlite3_result_int(ctx, d > 0 ? 1 : (d < 0 ? -1 : 0));
}

// ---------------------------------------------------------------- text

bool countArg(sqlite3_context* ctx, sqlite3_value* v, qint64& out, qint64 min)
{
    // Reads a count or position, rounding halves to even, and refuses anything below min: callers
    // pass 0 for lengths and 1 for positions. On false the error is already set.
    double d = 0;
    if (!numberOf(v, d)) {
        typeMismatch(ctx);
        return false;
    }
    out = qint64(fmt::roundHalfEven(d));
    if (out < min) {
        badArgument(ctx);
        return false;
    }
    return true;
}

void fnLeft(sqlite3_context* ctx, int, sqlite3_value** a)
{
    qint64 n = 0;
    if (isNull(a[0]) || isNull(a[1]))
        return sqlite3_result_null(ctx);
    // The count is capped at the largest int before the conversion to qsizetype. A count longer
    // than the text returns all of it.
    if (countArg(ctx, a[1], n, 0))
        resultText(ctx, textOf(a[0]).left(qsizetype(std::min<qint64>(n, std::numeric_limits<int>::max()))));
}

void fnRight(sqlite3_context* ctx, int, sqlite3_value** a)
{
    qint64 n = 0;
    if (isNull(a[0]) || isNull(a[1]))
        return sqlite3_result_null(ctx);
    if (countArg(ctx, a[1], n, 0))
        resultText(ctx, textOf(a[0]).right(qsizetype(std::min<qint64>(n, std::numeric_limits<int>::max()))));
}

void fnMid(sqlite3_context* ctx, int n, sqlite3_value** a)
{
    // A length of -1 means up to the end; countArg refuses negative lengths, so a caller cannot
    // pass it by hand.
    qint64 start = 0, len = -1;
    if (isNull(a[0]) || isNull(a[1]) || (n > 2 && isNull(a[2])))
        return sqlite3_result_null(ctx);
    if (!countArg(ctx, a[1], start, 1) || (n > 2 && !countArg(ctx, a[2], len, 0)))
        return;
    const QString s = textOf(a[0]);
    if (start > s.size())
        return sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
    // Jet counts from 1 and QString from 0: Mid("abcdef", 3, 2) calls mid(2, 2) and gives "cd".
    resultText(ctx, s.mid(qsizetype(start - 1), len < 0 ? -1 : qsizetype(std::min<qint64>(len, s.size()))));
}

// Counts the UTF-16 units of the value's text, so Len(123) is 3.
void fnLen(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, textOf(a[0]).size());
}

// InStr([start,] text, sought[, compare]): 1-based, 0 when absent; compare 0 is binary,
// otherwise letters compare without regard to case (the database's text compare).
void fnInstr(sqlite3_context* ctx, int n, sqlite3_value** a)
{
    qint64 start = 1;
    // Index of the text argument. It moves to 1 when a start position comes first, which is the
    // case from three arguments on.
    int first = 0;
    if (n >= 3) {
        // A Null start is an error, while a Null text or sought text below makes the result Null.
        if (isNull(a[0]))
            return badArgument(ctx);
        if (!countArg(ctx, a[0], start, 1))
            return;
        first = 1;
    }
    if (isNull(a[first]) || isNull(a[first + 1]))
        return sqlite3_result_null(ctx);
    Qt::CaseSensitivity cs = Qt::CaseInsensitive;
    if (n == 4) {
        double c = 1;
        if (!isNull(a[3]) && numberOf(a[3], c) && c == 0)
            cs = Qt::CaseSensitive;
    }
    const QString s = textOf(a[first]);
    const QString sought = textOf(a[first + 1]);
    // Tested before the empty sought text, so a start past the end gives 0 even then.
    if (start > s.size())
        return sqlite3_result_int(ctx, 0);
    if (sought.isEmpty())
        return sqlite3_result_int64(ctx, start);
    // indexOf gives a 0-based position or -1, and adding 1 turns that into a 1-based position or
    // 0. InStr(3, "banana", "an") searches from index 2, finds index 3 and returns 4.
    sqlite3_result_int64(ctx, s.indexOf(sought, qsizetype(start - 1), cs) + 1);
}

void fnUCase(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, textOf(a[0]).toUpper());
}

void fnLCase(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, textOf(a[0]).toLower());
}

// Trim, LTrim, RTrim take off blanks only; numbers are trimmed as their text.
template <bool Left, bool Right> void fnTrim(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    // Text is trimmed as raw UTF-8, which works because the blank's byte value does not occur
    // inside a longer character.
    QByteArray s = sqlite3_value_type(a[0]) == SQLITE_TEXT
        ? QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(a[0])), sqlite3_value_bytes(a[0]))
        : textOf(a[0]).toUtf8();
    qsizetype from = 0, to = s.size();
    // Left and Right are fixed at compile time and switch each loop on or off. The from < to test
    // stops at the end of a text made only of blanks, leaving it empty.
    while (Left && from < to && s[from] == ' ')
        ++from;
    while (Right && to > from && s[to - 1] == ' ')
        --to;
    sqlite3_result_text(ctx, s.constData() + from, int(to - from), SQLITE_TRANSIENT);
}

void fnSpace(sqlite3_context* ctx, int, sqlite3_value** a)
{
    qint64 n = 0;
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    // The count is capped at 1,048,576 blanks, which bounds the memory one call can take.
    if (countArg(ctx, a[0], n, 0))
        resultText(ctx, QString(qsizetype(std::min<qint64>(n, 1 << 20)), QLatin1Char(' ')));
}

// Str: a leading blank for a positive number, always "." for decimals.
void fnStr(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    double d = 0;
    if (!numberOf(a[0], d))
        return typeMismatch(ctx);
    // QString::number ignores the locale, hence the point. Fifteen digits hide binary noise, so
    // 0.1 + 0.2 shows as 0.3; upper case turns 1e+20 into 1E+20.
    QString t = QString::number(d, 'g', 15).toUpper();
    // Zero also gets the blank, which stands where a minus sign would be.
    if (d >= 0)
        t.prepend(QLatin1Char(' '));
    resultText(ctx, t);
}

void fnChr(sqlite3_context* ctx, int, sqlite3_value** a)
{
    qint64 n = 0;
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    if (!countArg(ctx, a[0], n, 0))
        return;
    // Codes run from 0 to 255 and are used directly as Unicode values.
    if (n > 255)
        return badArgument(ctx);
    resultText(ctx, QString(QChar(char16_t(n))));
}

void fnAsc(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    const QString t = textOf(a[0]);
    // Empty text has no first character, so this guards the at(0) below.
    if (t.isEmpty())
        return badArgument(ctx);
    // Returns the UTF-16 unit, which can exceed 255: the euro sign gives 8364.
    sqlite3_result_int(ctx, t.at(0).unicode());
}

void fnIsNumeric(sqlite3_context* ctx, int, sqlite3_value** a)
{
    sqlite3_result_int(ctx, !isNull(a[0]) && fmt::IsNumeric(toVariant(a[0])) ? -1 : 0);
}

void fnIsDate(sqlite3_context* ctx, int, sqlite3_value** a)
{
    // Dates are numbers in the file, so only a text can be asked whether it reads as a date.
    sqlite3_result_int(ctx, sqlite3_value_type(a[0]) == SQLITE_TEXT && fmt::IsDate(toVariant(a[0])) ? -1 : 0);
}

// ---------------------------------------------------------------- aggregates

// StDev, StDevP, Var, VarP over the non-Null values (Welford's running mean).
struct Spread {
    // SQLite zero-fills this on the first step of a group, which is the right starting state for
    // all three fields. m2 is the sum of squared distances from the mean.
    qint64 n;
    double mean;
    double m2;
};

void spreadStep(sqlite3_context* ctx, int, sqlite3_value** a)
{
    double x = 0;
    // Skipped before the state is requested, so a group of Nulls alone has no state and ends as
    // Null.
    if (isNull(a[0]))
        return;
    if (!numberOf(a[0], x))
        return typeMismatch(ctx);
    auto* s = static_cast<Spread*>(sqlite3_aggregate_context(ctx, sizeof(Spread)));
    if (!s)
        return sqlite3_result_error_nomem(ctx);
    ++s->n;
    // d uses the mean before this value and the last factor the mean after it; the order of these
    // lines matters. For 2 and 4, the mean goes 2, 3 and m2 goes 0, 2, so Var is 2 / 1 = 2 and
    // VarP is 2 / 2 = 1.
    const double d = x - s->mean;
    s->mean += d / double(s->n);
    s->m2 += d * (x - s->mean);
}

template <bool Sample, bool Root> void spreadFinal(sqlite3_context* ctx)
{
    // Size 0 asks for existing state without creating any, so the pointer is null when no value
    // was counted.
    auto* s = static_cast<Spread*>(sqlite3_aggregate_context(ctx, 0));
    const qint64 n = s ? s->n : 0;
    // The sample forms divide by n - 1 and need two values; the population forms need one.
    if (n < (Sample ? 2 : 1))
        return sqlite3_result_null(ctx);
    const double v = s->m2 / double(Sample ? n - 1 : n);
    sqlite3_result_double(ctx, Root ? std::sqrt(v) : v);
}

// State of First and Last. value is a copy this struct owns until firstLastFinal frees it; set
// tells First that a row was taken, even one holding Null.
struct FirstLast {
    sqlite3_value* value;
    bool set;
};

void firstStep(sqlite3_context* ctx, int, sqlite3_value** a)
{
    auto* s = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, sizeof(FirstLast)));
    if (s && !s->set) {
        // The argument is valid only during this call, so it has to be duplicated to last until
        // the group ends.
        s->value = sqlite3_value_dup(a[0]);
        s->set = true;
    }
}

void lastStep(sqlite3_context* ctx, int, sqlite3_value** a)
{
    auto* s = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, sizeof(FirstLast)));
    if (!s)
        return;
    // Drops the previous row's copy before storing the new one. On the first row the pointer is
    // still null, which sqlite3_value_free accepts.
    sqlite3_value_free(s->value);
    s->value = sqlite3_value_dup(a[0]);
    s->set = true;
}

void firstLastFinal(sqlite3_context* ctx)
{
    auto* s = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || !s->value) {
        sqlite3_result_null(ctx);
        return;
    }
    // SQLite copies the value into the result, so our copy can be freed straight afterwards.
    sqlite3_result_value(ctx, s->value);
    sqlite3_value_free(s->value);
    s->value = nullptr;
}

} // namespace

// The same match for C++ callers. It compiles the pattern on each call, without the caching that
// fnLike gets from SQLite.
bool jetLike(const QString& pattern, const QString& value)
{
    return matchLike(compileLike(pattern), value);
}

// Registers everything on one connection. A name shared with a SQLite built-in, such as abs, round
// or trim, replaces it for the argument counts listed here. An argument count of -1, used by
// jetcat, accepts any number.
void registerJetFunctions(sqlite3* db)
{
    static const FnDef defs[] = {
        { "jetlike", 2, fnLike, true },
        { "jetcat", -1, fnCat, true },
        { "jetnum", 1, fnNum, true },
        { "jetplus", 2, fnPlus, true },
        { "jetidiv", 2, fnIntDiv, true },
        { "jetmod", 2, fnMod, true },
        { "jetpow", 2, fnPow, true },
        { "iif", 3, fnIif, true },
        { "nz", 1, fnNz, true },
        { "nz", 2, fnNz, true },
        { "jet_isnull", 1, fnIsNull, true },
        { "val", 1, fnVal, true },
        { "format", 1, fnFormat, true },
        { "format", 2, fnFormat, true },
        { "cstr", 1, fnCStr, true },
        { "cdbl", 1, fnCDbl, true },
        { "ccur", 1, fnCCur, true },
        { "clng", 1, fnCLng, true },
        { "cint", 1, fnCInt, true },
        { "int", 1, fnInt, true },
        { "fix", 1, fnFix, true },
        { "round", 1, fnRound, true },
        { "round", 2, fnRound, true },
        { "abs", 1, fnAbs, true },
        { "sgn", 1, fnSgn, true },
        { "trim", 1, fnTrim<true, true>, true },
        { "ltrim", 1, fnTrim<true, false>, true },
        { "rtrim", 1, fnTrim<false, true>, true },
        { "jet_left", 2, fnLeft, true },
        { "jet_right", 2, fnRight, true },
        { "mid", 2, fnMid, true },
        { "mid", 3, fnMid, true },
        { "len", 1, fnLen, true },
        { "instr", 2, fnInstr, true },
        { "instr", 3, fnInstr, true },
        { "instr", 4, fnInstr, true },
        { "ucase", 1, fnUCase, true },
        { "lcase", 1, fnLCase, true },
        { "space", 1, fnSpace, true },
        { "str", 1, fnStr, true },
        { "chr", 1, fnChr, true },
        { "asc", 1, fnAsc, true },
        { "isnumeric", 1, fnIsNumeric, true },
        { "isdate", 1, fnIsDate, true },
    };
    registerAll(db, defs, sizeof(defs) / sizeof(defs[0]));
    using Final = void (*)(sqlite3_context*);
    const std::tuple<const char*, Fn, Final> aggregates[] = {
        { "first", firstStep, firstLastFinal },
        { "last", lastStep, firstLastFinal },
        { "stdev", spreadStep, spreadFinal<true, true> },
        { "stdevp", spreadStep, spreadFinal<false, true> },
        { "var", spreadStep, spreadFinal<true, false> },
        { "varp", spreadStep, spreadFinal<false, false> },
    };
    for (const auto& [name, step, final] : aggregates) {
        // A null scalar callback together with step and final callbacks is how SQLite recognises
        // an aggregate.
        const int rc = sqlite3_create_function_v2(db, name, 1, SQLITE_UTF8, nullptr, nullptr, step, final, nullptr);
        if (rc != SQLITE_OK)
            throw DbError(rc, QStringLiteral("No se pudo registrar la función %1").arg(QLatin1String(name)));
    }
    registerDateFunctions(db);
}

} // namespace vf::db::jet
