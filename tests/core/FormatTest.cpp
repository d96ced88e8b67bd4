/*
 * Checks the vf::fmt functions that turn numbers and dates into text, read them back, round them
 * and do date arithmetic, mostly by running tables of input and expected result through one call.
 * The decimal and thousands separators are state shared by the program, not arguments, so a test
 * whose results depend on them first builds a SeparatorsScope, which puts the defaults back when
 * the test ends. The last two tests work as a pair: ProgramLocale starts this same executable
 * again under chosen environment variables, and ProgramLocaleChild does the checking inside that
 * process.
 */
#include "core/db/OleDate.h"
#include "core/db/Value.h"
#include "core/format/VbFormat.h"
#include "core/services/Session.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vf::fmt;

namespace {

// Holds the separators for one block. On leaving it the defaults come back, not the values that
// were set before, so a scope nested in another would leave the outer one with the defaults. Use
// them one after the other, as CDblUsesTheSeparators does.
struct SeparatorsScope {
    explicit SeparatorsScope(QChar dec, QChar thou) { setSeparators({ dec, thou }); }
    ~SeparatorsScope()
    {
        setSeparators({});
        // The constructor leaves the date names alone; setting them here makes the next test start
        // with Spanish names even if the block changed them.
        setDateNames(spanishDateNames());
    }
};

// One row of a table. Pattern and expected text are read as UTF-8, which rows such as "miércoles"
// need.
struct FormatCase {
    QVariant value;
    const char* pattern;
    const char* expected;
};

// Formats under the separators the caller has set, so a SeparatorsScope must be alive at the call.
// A wrong row does not stop the rest, and the message carries value and pattern because every row
// fails on the same source line.
void expectFormats(const std::vector<FormatCase>& cases)
{
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected))
            << "value " << c.value.toString().toStdString() << " pattern \"" << c.pattern << "\"";
}

} // namespace

TEST(FormatNumber, ArgentineSeparators)
{
    SeparatorsScope es(QLatin1Char(','), QLatin1Char('.'));
    // In a pattern "," always means grouping and "." the decimal point; the separators decide only
    // what is printed. Ties go away from zero on the decimal value as written: 2.675 is stored
    // slightly below that in binary and must still give 2,68. The sign goes when the rounded
    // result is zero (-0.4 gives 0) and stays otherwise (-0.005 gives -0,01). "#" prints nothing
    // for a missing digit, so zero under "#,##" is empty, while "0" pads: 5 under "000" is 005.
    // Digits beyond the placeholders are kept.
    expectFormats({
        { 1234.5, "#,##0", "1.235" },
        { 0.0, "#,##0", "0" },
        { -1234.5, "#,##0", "-1.235" },
        { 1234567, "#,##0", "1.234.567" },
        { 999.5, "#,##0", "1.000" },
        { -0.4, "#,##0", "0" },
        { 1234.5, "#,##0.00", "1.234,50" },
        { 2.675, "#,##0.00", "2,68" },
        { 1.005, "#,##0.00", "1,01" },
        { -0.005, "#,##0.00", "-0,01" },
        { 0.0, "#,##0.00", "0,00" },
        { 1e9, "#,##0.00", "1.000.000.000,00" },
        { 1.0005, "#,##0.000", "1,001" },
        { 12.3456, "#,##0.000", "12,346" },
        { 1234.56, "#,##0.0", "1.234,6" },
        { 0.125, "0.00", "0,13" },
        { -2.5, "0.00", "-2,50" },
        { 1234.5, "0.00", "1234,50" },
        { 0.0005, "0.000", "0,001" },
        { 7.35, "0.0", "7,4" },
        { 2.5, "0", "3" },
        { -2.5, "0", "-3" },
        { 0.0, "#,##", "" },
        { 0.4, "#,##", "" },
        { 1234.0, "#,##", "1.234" },
        { 5, "000", "005" },
        { 1234, "000", "1234" },
        { 7, "0000", "0007" },
        { 123, "00000000", "00000123" },
        { 7, "###000", "007" },
        { 12345, "###000", "12345" },
        { 25.5, "#.#", "25,5" },
        { 1234.5, "##,###,##0.000", "1.234,500" },
        { 0.0, "###,###", "" },
        { 1234567.0, "###,###", "1.234.567" },
        { 0.5, "###,###.00", ",50" },
        { 1500, "#,##0.00 Kg", "1.500,00 Kg" },
        { 1500.4, "#,##0 Dias", "1.500 Dias" },
        { 1234.5678, " #,##0.000", " 1.234,568" },
    });
}

TEST(FormatNumber, PercentMoneyAndSections)
{
    SeparatorsScope es(QLatin1Char(','), QLatin1Char('.'));
    // Up to three sections apply here: positive, negative, zero. A negative section brings its own
    // sign, so -5 gives (5) without a minus, and an empty one falls back to the first, so -1 gives
    // -1,00. A comma after the last digit placeholder divides by a thousand: 1234567 becomes
    // 1234.567 and prints 1.235. A backslash makes "%" plain text, so 50 is not scaled. True
    // counts as -1.
    expectFormats({
        { 0.1234, "0.00%", "12,34%" },
        { 1, "0.00%", "100,00%" },
        { 12.345, "#,##0.00%", "1.234,50%" },
        { 0.256, "#,##0%", "26%" },
        { 0.5, "% #,##0.00", "% 50,00" }, // "%" scales wherever it stands
        { 50, "\\% #,##0.00", "% 50,00" },
        { 1234.5, "$ #,##0.00", "$ 1.234,50" },
        { -3, "$ #,##0.00", "-$ 3,00" },
        { -5, "#,##0;(#,##0)", "(5)" },
        { 5, "#,##0;(#,##0)", "5" },
        { 0, "0.00;-0.00;\"cero\"", "cero" },
        { -1, "0.00;;\"cero\"", "-1,00" },
        { 1234567, "#,##0,", "1.235" },
        { 5, "0 \"kg\"", "5 kg" },
        { true, "0", "-1" },
    });
}

TEST(FormatNumber, MasksFromNumbersAndDigitText)
{
    SeparatorsScope es(QLatin1Char(','), QLatin1Char('.'));
    // Digits fill the placeholders from the right and the literals stay in place: 830 under
    // "00:00" becomes 0830 and then 08:30, with no time involved. Text made of digits is treated
    // like the number. The last row is 2^53 + 1, which a double can't hold, so a 64-bit integer
    // must reach the output without passing through one.
    expectFormats({
        { 20123456789.0, "##-########-#", "20-12345678-9" },
        { QStringLiteral("20123456789"), "##-########-#", "20-12345678-9" },
        { qint64(30712345678LL), "##-########-#", "30-71234567-8" },
        { QStringLiteral("20-12345678-9"), "##-########-#", "20-12345678-9" },
        { 12, "0000-00000000", "0000-00000012" },
        { 830, "00:00", "08:30" },
        { 45, "00:00", "00:45" },
        { QStringLiteral("1230"), "00:00", "12:30" },
        { qint64(9007199254740993LL), "0", "9007199254740993" },
    });
}

TEST(FormatNumber, NullTextAndOddValues)
{
    SeparatorsScope es(QLatin1Char(','), QLatin1Char('.'));
    // A null gives empty text unless the pattern has a fourth section, which is the one for nulls.
    // Text that reads as a number under the current separators is formatted as that number, and
    // other text comes back unchanged whatever the pattern.
    expectFormats({
        { QVariant(), "#,##0.00", "" },
        { vf::db::nullValue(), "#,##0.00", "" },
        { QVariant(), "0;0;0;\"Nulo\"", "Nulo" },
        { QString(), "0.00", "" },
        { QStringLiteral("abc"), "0.00", "abc" },
        { QStringLiteral("1.234,5"), "#,##0.00", "1.234,50" },
        { std::nan(""), "0.00", "" },
    });
    // A db field converts to its stored value.
    EXPECT_EQ(Format(vf::db::Value(QVariant(2.5)), QStringLiteral("0.00")), QStringLiteral("2,50"));
}

TEST(FormatNumber, PointSeparators)
{
    SeparatorsScope en(QLatin1Char('.'), QLatin1Char(','));
    // The patterns are written as in the Argentine tests; only the printed characters swap. Text
    // input follows the separators too: "1,234.5" is read as 1234.5.
    expectFormats({
        { 1234.5, "#,##0.00", "1,234.50" },
        { 1234567, "#,##0", "1,234,567" },
        { 0.1234, "0.00%", "12.34%" },
        { -1234.5, "$ #,##0.00", "-$ 1,234.50" },
        { 25.5, "#.#", "25.5" },
        { QStringLiteral("1,234.5"), "0.0", "1234.5" },
    });
    EXPECT_EQ(CStr(0.5), QStringLiteral("0.5"));
}

TEST(FormatNumber, ManyPatternsStayCorrectPastTheCache)
{
    SeparatorsScope es(QLatin1Char(','), QLatin1Char('.'));
    // The 600 patterns are all different, and the second round returns to the early ones after
    // many others have been used. Each carries its own number in quotes, so a result built from
    // another pattern shows: n = 37 must give "7 37". ASSERT stops at the first mismatch instead
    // of reporting up to 1200.
    for (int round = 0; round < 2; ++round)
        for (int n = 1; n <= 600; ++n)
            ASSERT_EQ(Format(7, QStringLiteral("0 \"%1\"").arg(n)), QStringLiteral("7 %1").arg(n));
    EXPECT_EQ(Format(1234.5, QStringLiteral("#,##0.00")), QStringLiteral("1.234,50"));
}

TEST(FormatNumber, WorksFromAnotherThread)
{
    SeparatorsScope es(QLatin1Char(','), QLatin1Char('.'));
    QString got;
    // The separators are set in this thread and must hold in the new one, so they can't be
    // per-thread state. The lambda writes to a local by reference: wait() has to return before
    // that local is read and before the QThread is destroyed, since destroying a running QThread
    // aborts the program.
    std::unique_ptr<QThread> t(QThread::create([&] { got = Format(1234.5, QStringLiteral("#,##0.00")); }));
    t->start();
    t->wait();
    EXPECT_EQ(got, QStringLiteral("1.234,50"));
}

TEST(FormatDate, PatternsOfDatesAndTimes)
{
    SeparatorsScope es(QLatin1Char(','), QLatin1Char('.'));
    const QDate sunday(2025, 1, 5);
    // Month 3 and minute 5 differ on purpose, so a row shows which of the two an "m" was taken
    // for.
    const QDateTime friday(QDate(2025, 3, 7), QTime(14, 5, 9));
    // "m" is the month unless it follows an hour or precedes seconds: "HH:mm" gives 14:05 and
    // "mm:ss" gives 05:09, but "mm dd yyyy" starts with 03. Letter case makes no difference, as
    // "HHMM" giving 1405 shows. Weeks start on Sunday, so Friday is day 6, and 5 January 2025, the
    // first Sunday of the year, opens week 2. Day of the year 66 is 31 + 28 + 7.
    expectFormats({
        { sunday, "dd/mm/yyyy", "05/01/2025" },
        { sunday, "dd", "05" },
        { sunday, "d", "5" },
        { sunday, "dddd", "domingo" },
        { sunday, "ddd", "dom" },
        { sunday, "mmmm", "enero" },
        { sunday, "MMMM", "enero" },
        { sunday, "mmm", "ene" },
        { sunday, "yyyy", "2025" },
        { sunday, "yy", "25" },
        { sunday, "mm/yyyy", "01/2025" },
        { friday, "HH:mm", "14:05" },
        { friday, "hh:mm", "14:05" },
        { friday, "hh:nn", "14:05" },
        { friday, "Hh", "14" },
        { friday, "Nn", "05" },
        { friday, "HH:mm:ss", "14:05:09" },
        { friday, "HHMM", "1405" },
        { friday, "mm:ss", "05:09" },
        { friday, "yyyy-MM-dd", "2025-03-07" },
        { friday, "yyyymmdd", "20250307" },
        { friday, "mm dd yyyy", "03 07 2025" },
        { friday, "mm/dd/yyyy", "03/07/2025" },
        { friday, "dd,mm,yyyy", "07,03,2025" },
        { friday, "dd/MM/yy HH:mm", "07/03/25 14:05" },
        { friday, "dddd d \"de\" mmmm \"de\" yyyy", "viernes 7 de marzo de 2025" },
        { friday, "h:nn AM/PM", "2:05 PM" },
        { friday, "q", "1" },
        { friday, "w", "6" },
        { friday, "y", "66" },
        { sunday, "ww", "2" },
        { QTime(8, 30), "hh:nn", "08:30" },
        { QDateTime(sunday, QTime(0, 0)), "h:nn", "0:00" },
        { sunday, "Short Date", "05/01/2025" },
        { sunday, "Long Date", "domingo, 5 de enero de 2025" },
        { friday, "Short Time", "14:05" },
        { QVariant(), "dd/mm/yyyy", "" },
    });
}

TEST(FormatDate, NumbersAreOleDatesAndTextIsParsed)
{
    SeparatorsScope es(QLatin1Char(','), QLatin1Char('.'));
    // A number under a date pattern counts days from 30 December 1899, with the time as the
    // fraction: 45658.75 is 1 January 2025 plus three quarters of a day, 18:00. Text is first read
    // as a date, and returned as it is when that fails.
    expectFormats({
        { 45658.0, "dd/mm/yyyy", "01/01/2025" },
        { 45658.75, "dd/mm/yyyy hh:nn", "01/01/2025 18:00" },
        { 45658, "dddd", "miércoles" },
        { QStringLiteral("05/01/2025"), "dddd", "domingo" },
        { QStringLiteral("2025-01-05"), "dd/mm/yyyy", "05/01/2025" },
        { QStringLiteral("no es fecha"), "dd/mm/yyyy", "no es fecha" },
    });
}

TEST(FormatGeneral, CStrAndEmptyPattern)
{
    SeparatorsScope es(QLatin1Char(','), QLatin1Char('.'));
    struct Case {
        QVariant v;
        const char* expected;
    };
    // Doubles are shown without binary noise: 0.1 + 0.2 is 0.30000000000000004 in memory and must
    // print 0,3. There is no grouping, and very large or small values take an exponent of at least
    // two digits. A date with a time shows seconds and an unpadded hour.
    const std::vector<Case> cases = {
        { 0.5, "0,5" },
        { 1234.5, "1234,5" },
        { 0.1 + 0.2, "0,3" },
        { 1e15, "1E+15" },
        { 1.5e-7, "1,5E-07" },
        { 12, "12" },
        { -7, "-7" },
        { QDate(2025, 1, 5), "05/01/2025" },
        { QDateTime(QDate(2025, 1, 5), QTime(8, 30)), "05/01/2025 8:30:00" },
        { QTime(0, 0), "0:00:00" },
        { true, "Verdadero" },
        { QVariant(), "" },
        { QStringLiteral("texto"), "texto" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CStr(c.v), QString::fromUtf8(c.expected)) << c.v.toString().toStdString();
        // An empty pattern must give exactly what CStr gives, so both calls share the expected
        // column.
        EXPECT_EQ(Format(c.v, QString()), QString::fromUtf8(c.expected));
    }
}

TEST(Parse, ValReadsTheLeadingNumberWithAPoint)
{
    SeparatorsScope es(QLatin1Char(','), QLatin1Char('.'));
    struct Case {
        const char* text;
        double expected;
    };
    // Val takes only "." as the decimal point even though the scope sets a comma, so "0,50" stops
    // at the comma and gives 0. Spaces are skipped, also between digits ("1 2 3" is 123), and
    // reading ends at the first character that doesn't fit: "1.2.3" gives 1.2 and the lone "e" of
    // "-3.5e" is dropped. &H and &o introduce hexadecimal and octal: &HFF is 255, &o17 is 15.
    for (const Case& c : std::vector<Case> {
             { "12abc", 12 },
             { "x", 0 },
             { "0001-00000012", 1 },
             { "  -3.5e", -3.5 },
             { "0,50", 0 },
             { "1 2 3", 123 },
             { "- 4", -4 },
             { "&HFF", 255 },
             { "&o17", 15 },
             { "1.5e3", 1500 },
             { "2.5E-1x", 0.25 },
             { "", 0 },
             { ".5", 0.5 },
             { "+7", 7 },
             { "1.2.3", 1.2 },
         })
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(Parse, CDblUsesTheSeparators)
{
    struct Case {
        QVariant v;
        bool ok;
        double expected;
    };
    {
        SeparatorsScope es(QLatin1Char(','), QLatin1Char('.'));
        // Unlike Val, the whole text has to be a number, so "12abc" fails with 0. Outer spaces, a
        // currency sign and accounting parentheses are accepted, "(5)" being -5. The place of a
        // thousands separator isn't checked, while a second decimal separator is an error.
        for (const Case& c : std::vector<Case> {
                 { QStringLiteral("1.234,50"), true, 1234.5 },
                 { QStringLiteral("1234,5"), true, 1234.5 },
                 { QStringLiteral("12"), true, 12 },
                 { QStringLiteral(" -1.234,5 "), true, -1234.5 },
                 { QStringLiteral("$ 1.234,50"), true, 1234.5 },
                 { QStringLiteral("(5)"), true, -5 },
                 { QStringLiteral("1,5E3"), true, 1500 },
                 { QStringLiteral("1.5"), true, 15 }, // "." groups thousands here
                 { QStringLiteral("abc"), false, 0 },
                 { QStringLiteral(""), false, 0 },
                 { QStringLiteral("1,2,3"), false, 0 },
                 { QStringLiteral("12abc"), false, 0 },
                 { QStringLiteral(","), false, 0 },
                 { QVariant(), false, 0 },
                 { true, true, -1 },
                 { qint64(5), true, 5 },
             }) {
            // Starts as the opposite of what is expected, so a call that never wrote the flag
            // would fail the check below.
            bool ok = !c.ok;
            EXPECT_DOUBLE_EQ(CDbl(c.v, &ok), c.expected) << c.v.toString().toStdString();
            EXPECT_EQ(ok, c.ok) << c.v.toString().toStdString();
        }
    }
    {
        SeparatorsScope en(QLatin1Char('.'), QLatin1Char(','));
        // The same kinds of text with the roles swapped: now "1,5" is 15, and "1.2.3" fails
        // because it has two decimal separators.
        for (const Case& c : std::vector<Case> {
                 { QStringLiteral("1,234.50"), true, 1234.5 },
                 { QStringLiteral("1234.5"), true, 1234.5 },
                 { QStringLiteral("1,5"), true, 15 },
                 { QStringLiteral("1.2.3"), false, 0 },
             }) {
            bool ok = !c.ok;
            EXPECT_DOUBLE_EQ(CDbl(c.v, &ok), c.expected) << c.v.toString().toStdString();
            EXPECT_EQ(ok, c.ok) << c.v.toString().toStdString();
        }
    }
}

TEST(Parse, CCurKeepsFourDecimalsHalfToEven)
{
    SeparatorsScope es(QLatin1Char(','), QLatin1Char('.'));
    EXPECT_DOUBLE_EQ(CCur(QStringLiteral("1,23456")), 1.2346);
    // A tie at the fifth decimal goes to the even fourth one: 0,00005 lies between 0.0000 and
    // 0.0001 and gives 0, while 0,00015 lies between 0.0001 and 0.0002 and gives 0.0002.
    EXPECT_DOUBLE_EQ(CCur(QStringLiteral("0,00005")), 0.0);
    EXPECT_DOUBLE_EQ(CCur(QStringLiteral("0,00015")), 0.0002);
    EXPECT_DOUBLE_EQ(CCur(QStringLiteral("1.234,50")), 1234.5);
    // Starts true so that the failed conversion has to clear it.
    bool ok = true;
    EXPECT_EQ(CCur(QStringLiteral("x"), &ok), 0.0);
    EXPECT_FALSE(ok);
}

TEST(Parse, CIntAndCLngRoundHalfToEvenWithinTheirRange)
{
    SeparatorsScope es(QLatin1Char(','), QLatin1Char('.'));
    // Results and flags are separate for CLng and CInt because their ranges differ: 40000 fits the
    // 32-bit CLng but not the 16-bit range of CInt.
    struct Case {
        QVariant v;
        qint64 lng;
        bool lngOk;
        int integer;
        bool intOk;
    };
    // Ties go to the even integer, so 2.5 gives 2 and 3.5 gives 4. A value out of range comes back
    // as the nearest limit with the flag false: 3e9 gives 2147483647 from CLng and 32767 from
    // CInt. Text that isn't a number, and null, give 0 with the flag false, so 0 alone doesn't
    // tell success from failure.
    for (const Case& c : std::vector<Case> {
             { 2.5, 2, true, 2, true },
             { 3.5, 4, true, 4, true },
             { -2.5, -2, true, -2, true },
             { -3.5, -4, true, -4, true },
             { 2.4999, 2, true, 2, true },
             { QStringLiteral("2,5"), 2, true, 2, true },
             { QStringLiteral("1.234,5"), 1234, true, 1234, true },
             { 40000, 40000, true, 32767, false },
             { -40000.0, -40000, true, -32768, false },
             { 3e9, 2147483647, false, 32767, false },
             { qint64(-3000000000LL), -2147483648LL, false, -32768, false },
             { QStringLiteral("abc"), 0, false, 0, false },
             { QVariant(), 0, false, 0, false },
             { true, -1, true, -1, true },
         }) {
        bool ok = !c.lngOk;
        EXPECT_EQ(CLng(c.v, &ok), c.lng) << c.v.toString().toStdString();
        EXPECT_EQ(ok, c.lngOk) << c.v.toString().toStdString();
        ok = !c.intOk;
        EXPECT_EQ(CInt(c.v, &ok), c.integer) << c.v.toString().toStdString();
        EXPECT_EQ(ok, c.intOk) << c.v.toString().toStdString();
    }
}

TEST(Parse, IsNumeric)
{
    SeparatorsScope es(QLatin1Char(','), QLatin1Char('.'));
    EXPECT_TRUE(IsNumeric(QStringLiteral("1.234,50")));
    EXPECT_TRUE(IsNumeric(QStringLiteral(" -5 ")));
    EXPECT_TRUE(IsNumeric(5));
    EXPECT_TRUE(IsNumeric(2.5));
    EXPECT_FALSE(IsNumeric(QStringLiteral("12abc")));
    EXPECT_FALSE(IsNumeric(QStringLiteral("")));
    EXPECT_FALSE(IsNumeric(QVariant()));
    // A date isn't numeric here, although the format functions accept a number as a date.
    EXPECT_FALSE(IsNumeric(QDate(2025, 1, 1)));
}

TEST(Rounding, HalfAwayAndHalfEven)
{
    EXPECT_DOUBLE_EQ(roundHalfAway(2.5, 0), 3);
    EXPECT_DOUBLE_EQ(roundHalfAway(-2.5, 0), -3);
    // 1.005 and 2.675 are stored slightly below the tie in binary, so scaling and rounding the raw
    // double isn't enough; the tie is decided on the decimal value as written.
    EXPECT_DOUBLE_EQ(roundHalfAway(1.005, 2), 1.01);
    EXPECT_DOUBLE_EQ(roundHalfAway(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(roundHalfAway(0.096, 1), 0.1);
    EXPECT_DOUBLE_EQ(roundHalfAway(0.004, 2), 0);
    // The carry runs through all the digits: 999.96 to one decimal is 1000.
    EXPECT_DOUBLE_EQ(roundHalfAway(999.96, 1), 1000);
    EXPECT_DOUBLE_EQ(roundHalfEven(2.5), 2);
    EXPECT_DOUBLE_EQ(roundHalfEven(3.5), 4);
    EXPECT_DOUBLE_EQ(roundHalfEven(0.5), 0);
    // Both are ties at the third decimal: 0.125 keeps the even 2, and 0.135 moves from the odd 3
    // to 4.
    EXPECT_DOUBLE_EQ(roundHalfEven(0.125, 2), 0.12);
    EXPECT_DOUBLE_EQ(roundHalfEven(0.135, 2), 0.14);
    EXPECT_DOUBLE_EQ(roundHalfEven(-2.5), -2);
}

TEST(Dates, CDateAndIsDate)
{
    struct Case {
        QVariant v;
        // An invalid value doubles as the expected failure, so no separate flag column is needed.
        QDateTime expected; // invalid: not a date
    };
    const QDateTime none;
    // Day zero of the numeric dates; text with only a time is expected to fall on it.
    const QDate epoch(1899, 12, 30);
    // Slashes and dashes both read as day, month, year unless the year comes first, but one date
    // can't mix them. Two-digit years split between centuries: 25 is 2025 and 45 is 1945. An
    // impossible day or hour makes the whole text fail instead of rolling over, so 31/02/2025
    // isn't 3 March.
    for (const Case& c : std::vector<Case> {
             { QStringLiteral("05/01/2025"), vf::db::calendarDateTime(QDate(2025, 1, 5), QTime(0, 0)) },
             { QStringLiteral("5/1/25"), vf::db::calendarDateTime(QDate(2025, 1, 5), QTime(0, 0)) },
             { QStringLiteral("5-1-1999"), vf::db::calendarDateTime(QDate(1999, 1, 5), QTime(0, 0)) },
             { QStringLiteral("1/1/45"), vf::db::calendarDateTime(QDate(1945, 1, 1), QTime(0, 0)) },
             { QStringLiteral("2025-01-05"), vf::db::calendarDateTime(QDate(2025, 1, 5), QTime(0, 0)) },
             { QStringLiteral("05/01/2025 14:30"), vf::db::calendarDateTime(QDate(2025, 1, 5), QTime(14, 30)) },
             { QStringLiteral("2025-01-05T08:00:15"), vf::db::calendarDateTime(QDate(2025, 1, 5), QTime(8, 0, 15)) },
             { QStringLiteral("14:30"), vf::db::calendarDateTime(epoch, QTime(14, 30)) },
             { QStringLiteral("2:30 PM"), vf::db::calendarDateTime(epoch, QTime(14, 30)) },
             { QStringLiteral("12:10 am"), vf::db::calendarDateTime(epoch, QTime(0, 10)) },
             { 45658.5, vf::db::calendarDateTime(QDate(2025, 1, 1), QTime(12, 0)) },
             { QDate(2025, 2, 3), vf::db::calendarDateTime(QDate(2025, 2, 3), QTime(0, 0)) },
             { QStringLiteral("31/02/2025"), none },
             { QStringLiteral("05/01/2025 25:00"), none },
             { QStringLiteral("05/01-2025"), none },
             { QStringLiteral("abc"), none },
             { QStringLiteral(""), none },
             { QVariant(), none },
         }) {
        bool ok = false;
        const QDateTime got = CDate(c.v, &ok);
        EXPECT_EQ(ok, c.expected.isValid()) << c.v.toString().toStdString();
        // For failing rows only the flag is checked; what CDate returns then isn't fixed by this
        // test.
        if (c.expected.isValid()) {
            EXPECT_EQ(got, c.expected) << c.v.toString().toStdString();
        }
    }
    EXPECT_TRUE(IsDate(QStringLiteral("05/01/2025")));
    EXPECT_TRUE(IsDate(QDate(2025, 1, 5)));
    // IsDate is stricter than CDate: a plain number converts to a date above, yet it doesn't count
    // as one here, either as a number or as text.
    EXPECT_FALSE(IsDate(45658));
    EXPECT_FALSE(IsDate(QStringLiteral("45658")));
    EXPECT_FALSE(IsDate(QStringLiteral("32/01/2025")));
}

TEST(Dates, DateAdd)
{
    auto dt = [](int y, int m, int d, int h = 0, int n = 0) {
        return vf::db::calendarDateTime(QDate(y, m, d), QTime(h, n));
    };
    struct Case {
        const char* interval;
        double number;
        QDateTime from;
        QDateTime expected;
    };
    // Adding months, quarters or years keeps the day or falls back to the last one of the target
    // month: 31 January 2024 plus a month is 29 February. A fractional count is rounded half to
    // even before use, so 1.5 and 2.5 both add 2 days. "y", "d" and "w" all add days, "ww" adds
    // weeks, "n" is minutes, and the interval may be in capitals.
    for (const Case& c : std::vector<Case> {
             { "m", 1, dt(2024, 1, 31), dt(2024, 2, 29) },
             { "yyyy", 1, dt(2024, 2, 29), dt(2025, 2, 28) },
             { "q", 1, dt(2024, 11, 30), dt(2025, 2, 28) },
             { "d", -1, dt(2024, 3, 1, 10), dt(2024, 2, 29, 10) },
             { "y", 1.5, dt(2024, 3, 1), dt(2024, 3, 3) },
             { "w", 2.5, dt(2024, 3, 1), dt(2024, 3, 3) },
             { "ww", 2, dt(2024, 3, 1), dt(2024, 3, 15) },
             { "h", 25, dt(2025, 1, 1), dt(2025, 1, 2, 1) },
             { "n", -90, dt(2025, 1, 1), dt(2024, 12, 31, 22, 30) },
             { "S", 61, dt(2025, 1, 1), vf::db::calendarDateTime(QDate(2025, 1, 1), QTime(0, 1, 1)) },
         })
        EXPECT_EQ(DateAdd(QString::fromLatin1(c.interval), c.number, c.from), c.expected) << c.interval;
    // An unknown interval is reported through an invalid result, as this call has no flag.
    EXPECT_FALSE(DateAdd(QStringLiteral("x"), 1, dt(2025, 1, 1)).isValid());
    EXPECT_EQ(DateAdd(QStringLiteral("d"), 30, QDate(2025, 1, 15)), QDate(2025, 2, 14));
}

TEST(Dates, DateDiffCountsBoundaries)
{
    auto dt = [](int y, int m, int d, int h = 0, int n = 0) {
        return vf::db::calendarDateTime(QDate(y, m, d), QTime(h, n));
    };
    struct Case {
        const char* interval;
        // The difference runs from a to b and is negative when b is earlier.
        QDateTime a, b;
        qint64 expected;
    };
    // Counts the boundaries crossed, not the time elapsed: 23:59 to 00:01 is one day, and 31
    // December to 1 January is one year. "ww" counts the week starts passed, whereas "w" counts
    // full spans of seven days: 1 to 14 January is 13 days, so 1.
    for (const Case& c : std::vector<Case> {
             { "d", dt(2024, 12, 31, 23, 59), dt(2025, 1, 1, 0, 1), 1 },
             { "d", dt(2025, 1, 10), dt(2025, 1, 1), -9 },
             { "m", dt(2025, 1, 31), dt(2025, 2, 1), 1 },
             { "yyyy", dt(2024, 12, 31), dt(2025, 1, 1), 1 },
             { "q", dt(2025, 3, 31), dt(2025, 4, 1), 1 },
             { "h", dt(2025, 1, 1, 10, 59), dt(2025, 1, 1, 11, 0), 1 },
             { "n", dt(2025, 1, 1, 10, 0), dt(2025, 1, 1, 12, 30), 150 },
             { "s", dt(2025, 1, 1), dt(2025, 1, 2), 86400 },
             { "ww", dt(2025, 1, 4), dt(2025, 1, 5), 1 }, // Saturday to Sunday
             { "w", dt(2025, 1, 1), dt(2025, 1, 14), 1 },
         }) {
        bool ok = false;
        // The 1 makes weeks start on Sunday, which the "ww" row depends on.
        EXPECT_EQ(DateDiff(QString::fromLatin1(c.interval), c.a, c.b, 1, &ok), c.expected) << c.interval;
        EXPECT_TRUE(ok);
    }
    bool ok = true;
    DateDiff(QStringLiteral("zz"), dt(2025, 1, 1), dt(2025, 1, 2), 1, &ok);
    EXPECT_FALSE(ok);
}

TEST(Dates, DatePartWeekdayAndNames)
{
    // Hour, minute and second all differ, so a mixed-up part can't pass.
    const QDateTime sunday(QDate(2025, 1, 5), QTime(7, 8, 9));
    EXPECT_EQ(DatePart(QStringLiteral("w"), sunday), 1);
    // The third argument is the first day of the week, 1 being Sunday. With 2, Monday, the same
    // Sunday moves from day 1 to day 7.
    EXPECT_EQ(DatePart(QStringLiteral("w"), sunday, 2), 7);
    EXPECT_EQ(DatePart(QStringLiteral("ww"), sunday), 2);
    EXPECT_EQ(DatePart(QStringLiteral("ww"), QDateTime(QDate(2025, 1, 1), QTime(0, 0))), 1);
    // With 2 as the last argument, week 1 is the first with at least four days in the new year.
    // The week of Monday 29 December 2025 has four days in 2026, so it is already week 1. That of
    // 1 January 2021, a Friday, has only three in 2021 and stays week 53 of the year before.
    EXPECT_EQ(DatePart(QStringLiteral("ww"), QDateTime(QDate(2025, 12, 29), QTime(0, 0)), 2, 2), 1);
    EXPECT_EQ(DatePart(QStringLiteral("ww"), QDateTime(QDate(2021, 1, 1), QTime(0, 0)), 2, 2), 53);
    EXPECT_EQ(DatePart(QStringLiteral("q"), QDateTime(QDate(2025, 8, 15), QTime(0, 0))), 3);
    EXPECT_EQ(DatePart(QStringLiteral("y"), QDateTime(QDate(2025, 2, 1), QTime(0, 0))), 32);
    EXPECT_EQ(DatePart(QStringLiteral("yyyy"), sunday), 2025);
    EXPECT_EQ(DatePart(QStringLiteral("m"), sunday), 1);
    EXPECT_EQ(DatePart(QStringLiteral("d"), sunday), 5);
    EXPECT_EQ(DatePart(QStringLiteral("h"), sunday), 7);
    EXPECT_EQ(DatePart(QStringLiteral("n"), sunday), 8);
    EXPECT_EQ(DatePart(QStringLiteral("s"), sunday), 9);
    bool ok = true;
    DatePart(QStringLiteral("x"), sunday, 1, 1, &ok);
    EXPECT_FALSE(ok);

    EXPECT_EQ(Weekday(QDate(2025, 1, 5)), 1);
    EXPECT_EQ(Weekday(QDate(2025, 1, 6)), 2);
    EXPECT_EQ(Weekday(QDate(2025, 1, 6), 2), 1);
    EXPECT_EQ(MonthName(3), QStringLiteral("marzo"));
    EXPECT_EQ(MonthName(3, true), QStringLiteral("mar"));
    // A month outside 1 to 12 gives empty text.
    EXPECT_EQ(MonthName(13), QString());
    EXPECT_EQ(WeekdayName(1), QStringLiteral("domingo"));
    // The number is a position in the week, not a fixed day: with weeks starting on Monday,
    // position 1 is "lunes".
    EXPECT_EQ(WeekdayName(1, false, 2), QStringLiteral("lunes"));
    EXPECT_EQ(WeekdayName(7, true), QStringLiteral("sáb"));
}

// Run by the test below in a child process started under another environment's locale.
TEST(ProgramLocaleChild, ShowsEsArNumbers)
{
    // In a normal run the variable isn't set and the test skips itself. It changes the separators,
    // date names and default locale without putting them back, which is harmless only in a process
    // of its own.
    if (qEnvironmentVariableIsEmpty("VF_PROGRAM_LOCALE_CHILD"))
        GTEST_SKIP() << "helper of ProgramLocale tests";
    // Starts from the opposite separators and blank date names, so the checks below pass only if
    // installProgramLocale replaces them.
    setSeparators({ QLatin1Char('.'), QLatin1Char(',') });
    setDateNames(DateNames {});
    installProgramLocale();
    EXPECT_EQ(separators().decimal, QLatin1Char(','));
    EXPECT_EQ(separators().thousands, QLatin1Char('.'));
    EXPECT_EQ(vf::session().separadorDecimal, QLatin1Char(','));
    EXPECT_EQ(Format(-4.09, QStringLiteral("#,##0.00")), QStringLiteral("-4,09"));
    EXPECT_EQ(Format(11058, QStringLiteral("#,##0")), QStringLiteral("11.058"));
    EXPECT_EQ(Format(QDate(2025, 1, 5), QStringLiteral("dddd")), QStringLiteral("domingo"));
    // A default-built QLocale must follow too, so text made by Qt itself agrees with Format.
    EXPECT_EQ(QLocale().toString(1.5), QStringLiteral("1,5"));
    EXPECT_EQ(programLocale().name(), QStringLiteral("es_AR"));
}

// The screens show es-AR numbers whatever LC_NUMERIC or the user's locale says.
TEST(ProgramLocale, EsArWhateverTheEnvironmentSays)
{
    // The first set mixes a Spanish LANG with a plain C LC_NUMERIC, where numbers would get a
    // point; the second is English throughout.
    const QList<QList<QPair<QString, QString>>> environments = {
        { { QStringLiteral("LANG"), QStringLiteral("es_AR.UTF-8") },
            { QStringLiteral("LC_NUMERIC"), QStringLiteral("C") } },
        { { QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8") } },
    };
    for (const auto& vars : environments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Inherited values would get in the way: LC_ALL overrides both LANG and LC_NUMERIC, and
        // the result would depend on the machine running the tests.
        for (const char* v : { "LC_ALL", "LC_NUMERIC", "LANG", "LANGUAGE" })
            env.remove(QString::fromLatin1(v));
        QString shown;
        for (const auto& [name, value] : vars) {
            env.insert(name, value);
            shown += name + QLatin1Char('=') + value + QLatin1Char(' ');
        }
        SCOPED_TRACE(shown.toStdString());
        env.insert(QStringLiteral("VF_PROGRAM_LOCALE_CHILD"), QStringLiteral("1"));
        QProcess child;
        child.setProcessEnvironment(env);
        // Runs this very executable, limited by the filter to the child test, so that this test
        // isn't started again inside it.
        child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=ProgramLocaleChild.*") });
        // Stops here on a timeout or a failed start, since there would be no exit code or full
        // output to judge.
        ASSERT_TRUE(child.waitForFinished(60000));
        const QByteArray out = child.readAllStandardOutput();
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        // An exit code of 0 isn't enough: a skipped test, or a filter that matches nothing, also
        // ends with 0. Only a test that really ran is counted in this line.
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    }
}
