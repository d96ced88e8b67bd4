// Jet's date functions over OLE date numbers.
#include "core/db/OleDate.h"
#include "core/db/jet/JetFunctionSupport.h"
#include "core/format/VbFormat.h"
#include "core/services/Services.h"

#include <cmath>

namespace vf::db::jet::detail {

namespace {

// Reads the date argument; on failure the result is already set (Null or an error).
bool dateArg(sqlite3_context* ctx, sqlite3_value* v, QDateTime& out)
{
    // Null is answered with Null before dateOf gets a say, because dateOf returns false for Null
    // too and the caller would then see a type mismatch.
    if (isNull(v)) {
        sqlite3_result_null(ctx);
        return false;
    }
    if (!dateOf(v, out)) {
        typeMismatch(ctx);
        return false;
    }
    return true;
}

// Reads a whole-number argument, rounding halves to the even neighbour: 2.5 gives 2 and 3.5 gives
// 4. On false the error is already set, so the caller just returns. Null counts as a mismatch
// here, which is why callers test for Null first.
bool intArg(sqlite3_context* ctx, sqlite3_value* v, int& out)
{
    double d = 0;
    // The bound of ten million keeps the later cast to int in range.
    if (!numberOf(v, d) || std::fabs(d) > 1e7) {
        typeMismatch(ctx);
        return false;
    }
    out = int(fmt::roundHalfEven(d));
    return true;
}

// Shared body of the one-argument parts. f runs only on a date that was read; otherwise dateArg
// has already set Null or the error.
template <typename F> void datePart(sqlite3_context* ctx, sqlite3_value** a, F f)
{
    QDateTime d;
    if (dateArg(ctx, a[0], d))
        sqlite3_result_int(ctx, f(d));
}

void fnYear(sqlite3_context* ctx, int, sqlite3_value** a)
{
    datePart(ctx, a, [](const QDateTime& d) { return d.date().year(); });
}

void fnMonth(sqlite3_context* ctx, int, sqlite3_value** a)
{
    datePart(ctx, a, [](const QDateTime& d) { return d.date().month(); });
}

void fnDay(sqlite3_context* ctx, int, sqlite3_value** a)
{
    datePart(ctx, a, [](const QDateTime& d) { return d.date().day(); });
}

void fnHour(sqlite3_context* ctx, int, sqlite3_value** a)
{
    datePart(ctx, a, [](const QDateTime& d) { return d.time().hour(); });
}

void fnMinute(sqlite3_context* ctx, int, sqlite3_value** a)
{
    datePart(ctx, a, [](const QDateTime& d) { return d.time().minute(); });
}

void fnSecond(sqlite3_context* ctx, int, sqlite3_value** a)
{
    datePart(ctx, a, [](const QDateTime& d) { return d.time().second(); });
}

void fnWeekday(sqlite3_context* ctx, int n, sqlite3_value** a)
{
    QDateTime d;
    // A missing or Null second argument leaves the week starting on day 1.
    int first = 1;
    if (!dateArg(ctx, a[0], d) || (n > 1 && !isNull(a[1]) && !intArg(ctx, a[1], first)))
        return;
    if (first < 0 || first > 7)
        return badArgument(ctx);
    // 0 is accepted as a first day and treated as 1, so fmt::Weekday receives 1 to 7.
    sqlite3_result_int(ctx, fmt::Weekday(d.date(), first == 0 ? 1 : first));
}

void fnDate(sqlite3_context* ctx, int, sqlite3_value**)
{
    // Today's date has no time part, so resultNumber stores it as an integer.
    resultNumber(ctx, toOle(vf::today()));
}

void fnNow(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultDate(ctx, vf::now());
}

void fnTime(sqlite3_context* ctx, int, sqlite3_value**)
{
    // Written straight as a double, so midnight comes back as the real 0.0; resultNumber would
    // have made it the integer 0.
    sqlite3_result_double(ctx, toOle(vf::now().time()));
}

void fnDateValue(sqlite3_context* ctx, int, sqlite3_value** a)
{
    QDateTime d;
    if (dateArg(ctx, a[0], d))
        resultNumber(ctx, toOle(d.date()));
}

void fnTimeValue(sqlite3_context* ctx, int, sqlite3_value** a)
{
    QDateTime d;
    if (dateArg(ctx, a[0], d))
        sqlite3_result_double(ctx, toOle(d.time()));
}

// A number in the date range is returned untouched, keeping its storage type and exact value;
// outside the range it is an overflow. Other values go through dateArg and come back as a date
// number.
void fnCDate(sqlite3_context* ctx, int, sqlite3_value** a)
{
    QDateTime d;
    if (sqlite3_value_type(a[0]) == SQLITE_INTEGER || sqlite3_value_type(a[0]) == SQLITE_FLOAT) {
        if (dateOf(a[0], d))
            return sqlite3_result_value(ctx, a[0]);
        return overflow(ctx);
    }
    if (dateArg(ctx, a[0], d))
        resultDate(ctx, d);
}

// DateSerial(2024, 13, 1) is 01/01/2025 and day 0 the month's last day before, as in VB.
void fnDateSerial(sqlite3_context* ctx, int, sqlite3_value** a)
{
    // Any Null makes the whole result Null. This has to precede intArg, which would report Null as
    // a type mismatch.
    if (isNull(a[0]) || isNull(a[1]) || isNull(a[2]))
        return sqlite3_result_null(ctx);
    int y = 0, m = 0, d = 0;
    if (!intArg(ctx, a[0], y) || !intArg(ctx, a[1], m) || !intArg(ctx, a[2], d))
        return;
    // Two-digit years get a century: 29 becomes 2029, 30 becomes 1930 and 99 becomes 1999.
    // Negative years and those from 100 up stay as given.
    if (y >= 0 && y < 30)
        y += 2000;
    else if (y >= 30 && y < 100)
        y += 1900;
    // Starting from 1 January lets months and days run over either way. For (2024, 3, 0), adding
    // two months gives 1 March and adding -1 day gives 29 February. Months go first, from day 1,
    // so addMonths has no month end to clamp to.
    const QDate date = QDate(y, 1, 1).addMonths(m - 1).addDays(d - 1);
    // Checked on the finished date, since the month and day offsets can carry a valid year out of
    // the range 100 to 9999.
    if (!date.isValid() || date.year() < 100 || date.year() > 9999)
        return badArgument(ctx);
    resultNumber(ctx, toOle(date));
}

void fnTimeSerial(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]) || isNull(a[1]) || isNull(a[2]))
        return sqlite3_result_null(ctx);
    int h = 0, m = 0, s = 0;
    if (!intArg(ctx, a[0], h) || !intArg(ctx, a[1], m) || !intArg(ctx, a[2], s))
        return;
    // Summed in 64 bits: intArg lets ten million hours through, which is 36,000,000,000 seconds
    // and too much for an int.
    const qint64 secs = qint64(h) * 3600 + qint64(m) * 60 + s;
    // Negative times count back from the epoch, keeping the time as a positive fraction.
    const double days = std::floor(double(secs) / 86400.0);
    // For -6 hours, secs is -21600, days is -1 and frac is 0.75, so the result is -1.75: day -1 at
    // 18:00. For 30 hours, days is 1 and frac 0.25, giving 1.25.
    const double frac = (double(secs) - days * 86400.0) / 86400.0;
    sqlite3_result_double(ctx, days >= 0 ? days + frac : days - frac);
}

void fnDateAdd(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]) || isNull(a[1]) || isNull(a[2]))
        return sqlite3_result_null(ctx);
    // The amount stays a double and is passed on unrounded to fmt::DateAdd.
    double n = 0;
    QDateTime d;
    if (!numberOf(a[1], n))
        return typeMismatch(ctx);
    if (!dateArg(ctx, a[2], d))
        return;
    const QDateTime r = fmt::DateAdd(textOf(a[0]), n, d);
    // An invalid date from fmt::DateAdd is reported as a bad argument.
    if (!r.isValid())
        return badArgument(ctx);
    resultDate(ctx, r);
}

void fnDateDiff(sqlite3_context* ctx, int n, sqlite3_value** a)
{
    if (isNull(a[0]) || isNull(a[1]) || isNull(a[2]))
        return sqlite3_result_null(ctx);
    QDateTime d1, d2;
    int first = 1;
    // The conditions run left to right and stop at the first failure, so at most one error is set.
    // The fourth argument is read only when it is present and not Null.
    if (!dateArg(ctx, a[1], d1) || !dateArg(ctx, a[2], d2) || (n > 3 && !isNull(a[3]) && !intArg(ctx, a[3], first)))
        return;
    bool ok = false;
    const qint64 r = fmt::DateDiff(textOf(a[0]), d1, d2, first == 0 ? 1 : first, &ok);
    if (!ok)
        return badArgument(ctx);
    sqlite3_result_int64(ctx, r);
}

void fnDatePart(sqlite3_context* ctx, int n, sqlite3_value** a)
{
    if (isNull(a[0]) || isNull(a[1]))
        return sqlite3_result_null(ctx);
    QDateTime d;
    // Both week settings default to 1, and an explicit 0 is turned into 1 in the call below.
    int first = 1, week = 1;
    if (!dateArg(ctx, a[1], d) || (n > 2 && !isNull(a[2]) && !intArg(ctx, a[2], first))
        || (n > 3 && !isNull(a[3]) && !intArg(ctx, a[3], week)))
        return;
    bool ok = false;
    const int r = fmt::DatePart(textOf(a[0]), d, first == 0 ? 1 : first, week == 0 ? 1 : week, &ok);
    if (!ok)
        return badArgument(ctx);
    sqlite3_result_int(ctx, r);
}

} // namespace

// A name that takes optional arguments is listed once per argument count, and the callback tells
// them apart by n. date, now and time are not marked deterministic because they read the clock;
// SQLite may otherwise reuse a result within a statement.
void registerDateFunctions(sqlite3* db)
{
    static const FnDef defs[] = {
        { "year", 1, fnYear, true },
        { "month", 1, fnMonth, true },
        { "day", 1, fnDay, true },
        { "hour", 1, fnHour, true },
        { "minute", 1, fnMinute, true },
        { "second", 1, fnSecond, true },
        { "weekday", 1, fnWeekday, true },
        { "weekday", 2, fnWeekday, true },
        { "date", 0, fnDate, false },
        { "now", 0, fnNow, false },
        { "time", 0, fnTime, false },
        { "datevalue", 1, fnDateValue, true },
        { "timevalue", 1, fnTimeValue, true },
        { "cdate", 1, fnCDate, true },
        { "dateserial", 3, fnDateSerial, true },
        { "timeserial", 3, fnTimeSerial, true },
        { "dateadd", 3, fnDateAdd, true },
        { "datediff", 3, fnDateDiff, true },
        { "datediff", 4, fnDateDiff, true },
        { "datepart", 2, fnDatePart, true },
        { "datepart", 3, fnDatePart, true },
        { "datepart", 4, fnDatePart, true },
    };
    registerAll(db, defs, sizeof(defs) / sizeof(defs[0]));
}

} // namespace vf::db::jet::detail
