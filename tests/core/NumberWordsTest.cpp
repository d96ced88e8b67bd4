/*
 * Checks how numbers and amounts are spelled out in Spanish, how currency names are made plural,
 * and how a typed number is brought to the user's decimal sign. The results depend on separators
 * shared by the whole process, so tests that need a certain pair set it through a scope object
 * that restores the earlier one. A table covers plain numbers in both genders; the amount tests
 * then add currency, cents, padding and refused input.
 */
#include "core/format/VbFormat.h"
#include "core/text/cNum2Text.h"

#include <gtest/gtest.h>

#include <stdexcept>

using vf::text::cNum2Text;

namespace {

// Sets the decimal sign for as long as it lives and takes the other of comma and dot for grouping.
// The old pair is saved before the new one is set and put back in the destructor, so it returns
// even when a test leaves early.
class SeparatorsScope {
public:
    explicit SeparatorsScope(QChar decimal)
        : m_saved(vf::fmt::separators())
    {
        vf::fmt::setSeparators({ decimal, decimal == u',' ? QLatin1Char('.') : QLatin1Char(',') });
    }
    ~SeparatorsScope() { vf::fmt::setSeparators(m_saved); }

private:
    vf::fmt::Separators m_saved;
};

// Spells a bare number: no fixed width, no decimals and no currency names, with the same gender
// for the whole part and the fraction.
std::string words(const QString& n, bool masculine)
{
    cNum2Text t;
    return t.Numero2Letra(n, 0, 0, {}, {}, masculine, masculine).toStdString();
}

} // namespace

// Gender reaches the units, the hundreds and the thousands, but not the count of millions, since
// "millón" is masculine: 201000000 is "doscientos un millones" in both columns, while 1500000 has
// "quinientas mil" in the feminine. 1000 is plain "mil", without "un". In front of "mil" or
// "millones", 21 and 22 take an accent that they lack at the end of a number.
TEST(NumberWords, MagnitudesInBothGenders)
{
    const struct {
        const char* n;
        const char* masculine;
        const char* feminine;
    } table[] = {
        { "1", "un", "una" },
        { "16", "dieciseis", "dieciseis" },
        { "21", "veintiun", "veintiuna" },
        { "22", "veintidos", "veintidos" },
        { "100", "cien", "cien" },
        { "101", "ciento un", "ciento una" },
        { "200", "doscientos", "doscientas" },
        { "1000", "mil", "mil" },
        { "1001", "mil un", "mil una" },
        { "21000", "veintiún mil", "veintiuna mil" },
        { "22000", "veintidós mil", "veintidós mil" },
        { "1000000", "un millón", "un millón" },
        { "1500000", "un millón quinientos mil", "un millón quinientas mil" },
        { "2000000", "dos millones", "dos millones" },
        { "21000000", "veintiún millones", "veintiún millones" },
        { "200000000", "doscientos millones", "doscientos millones" },
        { "201000000", "doscientos un millones", "doscientos un millones" },
        { "1000000000", "mil millones", "mil millones" },
        // beyond the table
        { "0", "cero", "cero" },
        { "15", "quince", "quince" },
        { "30", "treinta", "treinta" },
        { "99", "noventa y nueve", "noventa y nueve" },
        { "115", "ciento quince", "ciento quince" },
        { "999999", "novecientos noventa y nueve mil novecientos noventa y nueve",
            "novecientas noventa y nueve mil novecientas noventa y nueve" },
        { "2021000", "dos millones veintiún mil", "dos millones veintiuna mil" },
        { "-120", "menos ciento veinte", "menos ciento veinte" },
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.n);
        EXPECT_EQ(words(QString::fromLatin1(row.n), true), row.masculine);
        EXPECT_EQ(words(QString::fromLatin1(row.n), false), row.feminine);
    }
}

TEST(NumberWords, AmountsWithCurrencyAndCents)
{
    SeparatorsScope sep(u'.');
    cNum2Text t;
    // Amounts in pesos with two decimals unless told otherwise, both names masculine.
    const auto pesos = [&](const QString& amount, int decimals = 2) {
        return t.Numero2Letra(amount, 0, decimals, QStringLiteral("peso"), QStringLiteral("centavo"), true, true)
            .toStdString();
    };
    EXPECT_EQ(pesos(QStringLiteral("120.5")), "ciento veinte pesos con cincuenta centavos");
    // Cents of zero are left out, so "120.00" and "120" read the same.
    EXPECT_EQ(pesos(QStringLiteral("120.00")), "ciento veinte pesos");
    EXPECT_EQ(pesos(QStringLiteral("120")), "ciento veinte pesos");
    EXPECT_EQ(pesos(QStringLiteral("1.00")), "un peso");
    // The whole part and the cents choose singular or plural separately.
    EXPECT_EQ(pesos(QStringLiteral("1.01")), "un peso con un centavo");
    // With a decimal dot the comma is grouping and is dropped. "05" is five cents, whereas the "5"
    // of "120.5" above is fifty.
    EXPECT_EQ(pesos(QStringLiteral("1,234.05")), "mil doscientos treinta y cuatro pesos con cinco centavos");
    EXPECT_EQ(pesos(QStringLiteral("12.999")), "doce pesos con noventa y nueve centavos"); // cut, not rounded
    // An empty amount counts as zero.
    EXPECT_EQ(pesos(QString()), "cero pesos");
    EXPECT_EQ(pesos(QStringLiteral("0")), "cero pesos");
    EXPECT_EQ(pesos(QStringLiteral("0.4"), 0), "cero pesos");
    // Without decimals -0.5 is cut to zero, and the minus goes with it: no "menos cero".
    EXPECT_EQ(pesos(QStringLiteral("-0.5"), 0), "cero pesos");
    EXPECT_EQ(pesos(QStringLiteral("-3")), "menos tres pesos");

    // The fraction keeps its own gender.
    EXPECT_EQ(
        t.Numero2Letra(QStringLiteral("201.21"), 0, 2, QStringLiteral("libra"), QStringLiteral("centavo"), false, true)
            .toStdString(),
        "doscientas una libras con veintiun centavos");

    // The width both pads and cuts: "cinco pesos" has 11 characters, so 20 adds nine spaces and 4
    // leaves "cinc". The zero used elsewhere leaves the length alone.
    const QString padded = t.Numero2Letra(QStringLiteral("5"), 20, 0, QStringLiteral("peso"), {}, true, true);
    EXPECT_EQ(padded, QStringLiteral("cinco pesos").leftJustified(20));
    EXPECT_EQ(
        t.Numero2Letra(QStringLiteral("5"), 4, 0, QStringLiteral("peso"), {}, true, true), QStringLiteral("cinc"));

    // Text that is no number throws instead of being read as zero.
    EXPECT_THROW(pesos(QStringLiteral("doce")), std::invalid_argument);
}

TEST(NumberWords, CommaAsTheUsersDecimalSign)
{
    SeparatorsScope sep(u',');
    cNum2Text t;
    QString dec, grp;
    // Trims the text, drops the grouping and reports the two signs through its last arguments.
    EXPECT_EQ(t.ConvDecimal(QStringLiteral(" 1.234,50 "), dec, grp), QStringLiteral("1234,50"));
    EXPECT_EQ(dec, QStringLiteral(","));
    EXPECT_EQ(grp, QStringLiteral("."));
    // A lone dot followed by one digit is taken as the decimal sign even though the user's is a
    // comma, and comes back as a comma. Two dots, as in the next case, can just be grouping.
    EXPECT_EQ(t.ConvDecimal(QStringLiteral("120.5"), dec, grp), QStringLiteral("120,5"));
    EXPECT_EQ(t.ConvDecimal(QStringLiteral("1.234.567"), dec, grp), QStringLiteral("1234567"));
    EXPECT_EQ(t.ConvDecimal(QStringLiteral(".5"), dec, grp), QStringLiteral(",5"));
    EXPECT_EQ(
        t.Numero2Letra(QStringLiteral("120,5"), 0, 2, QStringLiteral("peso"), QStringLiteral("centavo"), true, true)
            .toStdString(),
        "ciento veinte pesos con cincuenta centavos");
}

TEST(NumberWords, Pluralizar)
{
    cNum2Text t;
    // For one, the name comes back as given, with its own spaces. Otherwise it is trimmed and set
    // between single spaces, with "es" after the consonant of "dólar" and "s" after the vowel of
    // "peso".
    EXPECT_EQ(t.Pluralizar(QStringLiteral("1"), QStringLiteral(" dólar "), false), QStringLiteral(" dólar "));
    EXPECT_EQ(t.Pluralizar(QStringLiteral("2"), QStringLiteral("dólar"), false), QStringLiteral(" dólares "));
    EXPECT_EQ(t.Pluralizar(QStringLiteral(""), QStringLiteral("peso"), false), QStringLiteral(" pesos "));
    // With the flag on, each word is made plural, and the double space between them shrinks to
    // one.
    EXPECT_EQ(
        t.Pluralizar(QStringLiteral("3"), QStringLiteral("peso  fuerte"), true), QStringLiteral(" pesos fuertes "));
    // A blank name has nothing to make plural and is returned unchanged.
    EXPECT_EQ(t.Pluralizar(QStringLiteral("3"), QStringLiteral("  "), false), QStringLiteral("  "));
    EXPECT_THROW(t.Pluralizar(QStringLiteral("x"), QStringLiteral("peso"), false), std::invalid_argument);
}
