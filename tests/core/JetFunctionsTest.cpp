// The VBA functions registered on the connection, called through Jet SQL.
#include "core/db/jet/JetFunctions.h"
#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "support/ScriptedServices.h"
#include "support/TempDb.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::db;

namespace {

// Fixture for the tests that write one expression as Jet SQL and compare its result as text.
// GoogleTest builds a new object for each TEST_F, so each test starts with its own database and
// services scope.
class JetFunctions : public ::testing::Test {
protected:
    // Decimal sign first, thousands sign second. The expected texts rest on this order: 1234.5
    // formats as 1.234,50, cstr(2.5) gives 2,5, and cdbl reads '1.234,50' back as 1234.5.
    void SetUp() override { fmt::setSeparators({ QLatin1Char(','), QLatin1Char('.') }); }
    // The separators are set through a free function and outlive the fixture object, so they are
    // reset here for the tests that follow.
    void TearDown() override { fmt::setSeparators({}); }

    // The value of one expression, written as text ("NULL" for Null).
    QString eval(const QString& expr)
    {
        const Value v = db.conn().scalar(QStringLiteral("SELECT ") + expr);
        // Null is tested before any conversion because nz(null) must show as an empty text and
        // left(null, 2) as Null; toString alone would not tell them apart.
        if (v.isNull())
            return QStringLiteral("NULL");
        // Twelve significant digits hide binary noise: 10:00 on day 45366 is 45366.41666...,
        // written 45366.4166667. QString::number writes a point whatever separators are set, so
        // cdbl shows 1234.5 while the text from cstr shows 2,5.
        if (v.variant().typeId() == QMetaType::Double)
            return QString::number(v.toDouble(), 'g', 12);
        return v.variant().toString();
    }

    // Declared before the database, so the services are in place when it is built and are still
    // there when it is destroyed.
    test::ScriptedServicesScope services; // 15/03/2024 10:00
    test::TempDb db;
};

struct ExprCase {
    const char* expr;
    const char* expected;
};

} // namespace

// Halves round to the even neighbour: clng(2.5) is 2 and clng(3.5) is 4. Int goes down and Fix
// goes towards zero, so -2.5 gives -3 and -2. True is -1, which explains the joined results:
// isnull(null) & isnull(1) is "-1" followed by "0", written -10.
TEST_F(JetFunctions, ValuesAsVbaGivesThem)
{
    // 45366 is 15/03/2024, the fake clock's day.
    const ExprCase rows[] = {
        { "val('12abc')", "12" },
        { "val('x')", "0" },
        { "val('0001-00000012')", "1" },
        { "val(' 1 2.5')", "12.5" },
        { "val(null)", "NULL" },
        { "nz(null, 5)", "5" },
        { "nz(null)", "" },
        { "iif(1 > 2, 'a', 'b')", "b" },
        { "iif(null, 'a', 'b')", "b" },
        { "format(1234.5, '#,##0.00')", "1.234,50" },
        { "format(0.125, '0.00%')", "12,50%" },
        { "format(45366, 'dd/mm/yyyy')", "15/03/2024" },
        { "format(null, '0')", "NULL" },
        { "cstr(2.5)", "2,5" },
        { "cstr(7)", "7" },
        { "cdbl('1.234,50')", "1234.5" },
        { "ccur(2.123456)", "2.1235" },
        { "clng(2.5)", "2" },
        { "clng(3.5)", "4" },
        { "cint('7,5')", "8" },
        { "int(-2.5)", "-3" },
        { "fix(-2.5)", "-2" },
        { "int(7)", "7" },
        { "round(2.5)", "2" },
        { "round(3.5)", "4" },
        { "round(-2.5)", "-2" },
        { "round(1.005, 1)", "1" },
        { "round(2.345, 2)", "2.34" },
        { "abs(-3)", "3" },
        { "abs('-1,5')", "1.5" },
        { "trim(2.5) & '|' & trim(null)", "2,5|" },
        { "sgn(-0.1) & sgn(0) & sgn(8)", "-101" },
        { "left('Corral', 3)", "Cor" },
        { "right('Corral', 2)", "al" },
        { "left(null, 2)", "NULL" },
        { "mid('Corral', 2, 3)", "orr" },
        { "mid('Corral', 4)", "ral" },
        { "mid('Corral', 9)", "" },
        { "len('Ñandú')", "5" },
        { "len(null)", "NULL" },
        { "instr('Corral', 'R')", "3" },
        { "instr(4, 'Corral', 'r')", "4" },
        { "instr(1, 'Corral', 'R', 0)", "0" },
        { "instr('Corral', '')", "1" },
        { "instr('Corral', 'x')", "0" },
        { "ucase('ñandú')", "ÑANDÚ" },
        { "lcase('ÑANDÚ')", "ñandú" },
        { "trim('  a b  ') & '|' & ltrim('  a') & '|' & rtrim('a  ')", "a b|a|a" },
        { "isnull(null) & isnull(1)", "-10" },
        { "year(45366.5) & '-' & month(45366.5) & '-' & day(45366.5)", "2024-3-15" },
        { "hour(#03 15 2024 10:45:30#) & ':' & minute(#03 15 2024 10:45:30#) & ':' & second(#03 15 2024 10:45:30#)",
            "10:45:30" },
        { "weekday(#03 17 2024#)", "1" },
        { "weekday(#03 17 2024#, 2)", "7" },
        { "date()", "45366" },
        { "now()", "45366.4166667" },
        { "date() = int(now())", "-1" },
        { "datevalue('15/03/2024 18:00')", "45366" },
        { "cdate('15/03/2024')", "45366" },
        { "dateserial(2024, 3, 15)", "45366" },
        { "dateserial(2024, 13, 1) = #01 01 2025#", "-1" },
        { "dateserial(2024, 3, 0) = #02 29 2024#", "-1" },
        { "dateadd('m', 1, #01 31 2024#) = #02 29 2024#", "-1" },
        { "dateadd('d', -1, #03 01 2024#) = #02 29 2024#", "-1" },
        { "dateadd('h', 2, #03 15 2024 23:00#) = #03 16 2024 01:00#", "-1" },
        { "datediff('d', #01 01 2021#, #01 31 2021#)", "30" },
        { "datediff('m', #01 31 2024#, #02 01 2024#)", "1" },
        { "datediff('yyyy', #12 31 2023#, #01 01 2024#)", "1" },
        { "datediff('ww', #03 16 2024#, #03 17 2024#)", "1" },
        { "datepart('q', #08 15 2024#)", "3" },
        { "datepart('y', #02 01 2024#)", "32" },
        { "#03 15 2024# + 1 = #03 16 2024#", "-1" },
        { "'ABC' like 'a*c'", "-1" },
        { "'cörral' like 'c?rral'", "-1" },
        { "'ñx' like '[!a-z]x'", "-1" },
        { "'Ñandú' like 'n*'", "0" },
        { "'ÑANDÚ' like 'ñandú'", "-1" },
        { "12.5 like '12,#'", "-1" },
        { "null like 'a'", "NULL" },
        { "null & null", "NULL" },
        { "str(5) & '|' & str(-1.5) & '|' & str('2,5')", " 5|-1.5| 2.5" },
        { "chr(65) & chr(241) & asc('Ab')", "Añ65" },
        { "format(#03 15 2024 14:05#, 'General Date')", "15/03/2024 14:05:00" },
        { "switch(1 > 2, 'a', 2 > 1, 'b') & '|' & switch(1 > 2, 'a')", "b|" },
        { "choose(2, 'x', 'y', 'z') & choose(2.6, 'x', 'y', 'z') & '|' & choose(5, 'x')", "yz|" },
        { "isnumeric('12,5') & isnumeric('x') & isnumeric(null) & isdate('15/03/2024') & isdate('x')", "-100-10" },
    };
    for (const ExprCase& r : rows) {
        SCOPED_TRACE(r.expr);
        // The try sits inside the loop, so an expression that raises a DbError is recorded as a
        // failure and the remaining rows still run.
        try {
            EXPECT_EQ(eval(QString::fromUtf8(r.expr)).toStdString(), std::string(r.expected));
        } catch (const DbError& e) {
            ADD_FAILURE() << e.description().toStdString() << " / " << e.sql().toStdString();
        }
    }
}

// Val('x') is 0 by rule, but the conversions here must fail rather than fall back to a number.
// Limits count too: 40000 does not fit the 16 bits of cint, chr stops at 255, and mid counts from
// 1, so a start of 0 is refused.
TEST_F(JetFunctions, BadArgumentsAreErrorsNotWrongValues)
{
    for (const char* expr : { "cdbl('abc')", "clng('x')", "cint(40000)", "cdate('no es fecha')", "year('abc')",
             "left('abc', -1)", "mid('abc', 0)", "dateadd('zz', 1, #01 01 2024#)", "datediff('d', 'abc', #01 01 2024#)",
             "round(2.5, -1)", "chr(256)", "asc('')", "str('x')" }) {
        SCOPED_TRACE(expr);
        // Another exception type also fails the check, so a bad argument has to surface as a
        // DbError.
        EXPECT_THROW(eval(QString::fromUtf8(expr)), DbError);
    }
}

TEST_F(JetFunctions, NowFollowsTheClock)
{
    // The database is already open when the clock moves, so a time captured at opening would fail.
    // 2 January 2025 is 293 days after day 45366, giving 45659, and 18:00 adds 18/24, or 0.75.
    services.clock->current = QDateTime(QDate(2025, 1, 2), QTime(18, 0));
    EXPECT_EQ(eval(QStringLiteral("date()")), QStringLiteral("45659"));
    EXPECT_EQ(eval(QStringLiteral("now()")), QStringLiteral("45659.75"));
}

// First and last follow the order of insertion here: group 1 receives a, Null, c and gives a and
// c. Group 2 has one row, which is both its first and its last.
TEST_F(JetFunctions, FirstAndLastOfEachGroup)
{
    auto& c = db.conn();
    c.execute(QStringLiteral("create table t (g long, v text(10))"));
    for (const char* row : { "1, 'a'", "1, null", "1, 'c'", "2, 'x'" })
        c.execute(QStringLiteral("insert into t values (%1)").arg(QLatin1String(row)));
    Recordset rs = c.query(QStringLiteral("select g, first(v), last(v), count(*) from t group by g order by g"));
    // Fatal on purpose: the checks below read rows 0 and 1 by index and must not run on a shorter
    // result.
    ASSERT_EQ(rs.rowCount(), 2);
    EXPECT_EQ(rs.at(0, 1).toString(), QStringLiteral("a"));
    EXPECT_EQ(rs.at(0, 2).toString(), QStringLiteral("c"));
    EXPECT_EQ(rs.at(1, 1).toString(), QStringLiteral("x"));
    EXPECT_EQ(rs.at(1, 2).toString(), QStringLiteral("x"));
}

// Calls the matcher directly, without SQL. An unclosed "[ab" matches itself as plain text, an
// empty list "[]" takes up no character, and a hyphen at the end of a list stands for itself.
TEST(JetLike, Patterns)
{
    struct Case {
        const char* pattern;
        const char* value;
        bool match;
    };
    const Case cases[] = {
        { "a*", "ABC", true },
        { "*c", "abC", true },
        { "a*c", "ac", true },
        { "a*c", "abcd", false },
        { "a?c", "abc", true },
        { "a?c", "ac", false },
        { "#-##", "1-23", true },
        { "#-##", "1-2x", false },
        { "[a-c]x", "Bx", true },
        { "[!a-c]x", "bx", false },
        { "[!a-c]x", "dx", true },
        { "[*]*", "*abc", true },
        { "a%", "abc", true },
        { "_b", "ab", true },
        { "ñ*", "Ñandú", true },
        { "*", "", true },
        { "", "", true },
        { "", "a", false },
        { "a**b", "axxb", true },
        { "*a*a*", "banana", true },
        { "[ab", "[ab", true },
        { "a[]b", "ab", true },
        { "a[a-]b", "a-b", true },
        { "a[_]b", "axb", false },
    };
    for (const Case& k : cases) {
        // Several patterns occur more than once, so the trace needs the value as well to tell
        // which case failed.
        SCOPED_TRACE(std::string(k.pattern) + " / " + k.value);
        EXPECT_EQ(jet::jetLike(QString::fromUtf8(k.pattern), QString::fromUtf8(k.value)), k.match);
    }
}
