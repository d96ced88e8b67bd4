/*
 * Writes an amount in Spanish words with its currency and fraction names. Numero2Letra drives the
 * work: ConvDecimal normalises the signs, the number is split at the decimal sign, words() spells
 * each side and Pluralizar fits the names. The endings in m_S and m_P are shared state read while
 * spelling, so setGender() has to run before words() for each side.
 */
#include "core/text/cNum2Text.h"

#include "core/format/VbFormat.h"

#include <QStringList>

#include <cmath>
#include <stdexcept>

namespace vf::text {

namespace {

const char* const kUnits[10] = { "", "un", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve" };
const char* const kRoundTens[10]
    = { "", "diez", "veinte", "treinta", "cuarenta", "cincuenta", "sesenta", "setenta", "ochenta", "noventa" };
// Joined directly to the unit word, hence the blanks inside: "veinti" + "dos", "treinta y " +
// "dos".
const char* const kTensPrefix[10] = { "", "dieci", "veinti", "treinta y ", "cuarenta y ", "cincuenta y ", "sesenta y ",
    "setenta y ", "ochenta y ", "noventa y " };
// From index 2 on these are stems that m_P completes: "doscient" + "as".
const char* const kHundreds[10] = { "", "ciento", "doscient", "trescient", "cuatrocient", "quinient", "seiscient",
    "setecient", "ochocient", "novecient" };
const char* const kTeens[5] = { "once", "doce", "trece", "catorce", "quince" };

QString s(const char* latin1)
{
    return QString::fromLatin1(latin1);
}

// Empty text counts as 0; text that CDbl does not accept ends the conversion with an exception.
double numericValue(const QString& text)
{
    bool ok = false;
    const double v = fmt::CDbl(text.isEmpty() ? QStringLiteral("0") : text, &ok);
    if (!ok)
        throw std::invalid_argument("Type mismatch");
    return v;
}

// The first occurrence of what, from the start, replaced (case ignored).
bool replaceFirst(QString& text, const QString& what, const QString& with)
{
    const qsizetype at = text.indexOf(what, 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    text.replace(at, what.size(), with);
    return true;
}

bool isVowel(QChar c)
{
    return QStringLiteral("aeiou").contains(c, Qt::CaseInsensitive);
}

// The word must not be empty, since back() needs a character. Only unaccented vowels take "s":
// "peso" gives "pesos", "real" gives "reales".
QString pluralOf(const QString& word)
{
    return word + (isVowel(word.back()) ? QStringLiteral("s") : QStringLiteral("es"));
}

} // namespace

void cNum2Text::setGender(bool masculine)
{
    m_S = masculine ? QString() : QStringLiteral("a");
    m_P = masculine ? QStringLiteral("os") : QStringLiteral("as");
}

// Expects exactly three digits. Exactly 100 is "cien", while 101 is "ciento un"; 11 to 15 have
// their own words, and 16 is built as "dieci" + "seis". "000" gives only blanks, which words()
// later collapses.
QString cNum2Text::groupWords(const QString& group) const
{
    const int hundreds = group.at(0).digitValue();
    const int tens = group.at(1).digitValue();
    const int units = group.at(2).digitValue();
    const int t = tens * 10 + units;

    QString hundredsWord;
    if (group == QLatin1String("100"))
        hundredsWord = QStringLiteral("cien");
    else if (hundreds == 1)
        hundredsWord = s(kHundreds[1]);
    else if (hundreds > 1)
        hundredsWord = s(kHundreds[hundreds]) + m_P;

    QString tensWord;
    QString unitsWord;
    if (units == 0) {
        tensWord = s(kRoundTens[t / 10]);
    } else if (t >= 11 && t <= 15) {
        tensWord = s(kTeens[t - 11]);
    } else {
        unitsWord = units == 1 ? s(kUnits[1]) + m_S : s(kUnits[units]);
        tensWord = s(kTensPrefix[tens]);
    }
    return hundredsWord + QLatin1Char(' ') + tensWord + unitsWord + QLatin1Char(' ');
}

// Spells up to twelve integer digits in groups of three, adding each group in front of the text so
// far. 1234567 splits into "567", "234" and "001" and first reads "un un millón doscientos treinta
// y cuatro mil quinientos sesenta y siete"; the steps after the loop drop the extra "un".
QString cNum2Text::words(const QString& digits) const
{
    double value = numericValue(digits);
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);
    if (magnitude < 1)
        return QStringLiteral("cero");
    const bool millions = magnitude > 999999;
    const bool pluralMillions = magnitude > 1999999;

    QString plain = QString::number(std::round(magnitude), 'f', 0);
    // Padding to twelve digits puts each group at a fixed position.
    if (plain.size() < 12)
        plain = QString(12 - plain.size(), QLatin1Char('0')) + plain;
    plain = plain.right(12);
    QString groups[4]; // units, thousands, millions, thousands of millions
    for (int g = 0; g < 4; ++g)
        groups[g] = plain.mid(9 - 3 * g, 3);
    int highest = 3;
    while (highest > 0 && groups[highest] == QLatin1String("000"))
        --highest;

    QString text;
    for (int g = 0; g <= highest; ++g) {
        text = groupWords(groups[g]) + text;
        // "mil" goes in once the lower group is written, so it lands between that group and the
        // thousands above it.
        if ((g == 0 || g == 2) && groups[g + 1] != QLatin1String("000"))
            text = QStringLiteral(" mil ") + text;
        // The word for millions is placed after the thousands group even when that group is "000",
        // as in 2000000.
        if (g == 1 && millions)
            text = (pluralMillions ? QStringLiteral(" millones ") : QStringLiteral("un millón ")) + text;
    }

    text = text.simplified();
    const QString one = QStringLiteral("un") + m_S;
    // Removes the unit's own "un" or "una" before "un millón", which already carries its article.
    if (text.startsWith(one + QStringLiteral(" un"), Qt::CaseInsensitive))
        text.remove(0, one.size() + 1);
    // One thousand is plain "mil": 1500 comes out of the loop as "un mil quinientos".
    if (text.startsWith(one + QStringLiteral(" mil "), Qt::CaseInsensitive)
        || text.compare(one + QStringLiteral(" mil"), Qt::CaseInsensitive) == 0)
        text.remove(0, one.size() + 1);
    // "millones" is masculine, so feminine endings before it are turned back: 221000000 goes from
    // "doscientas veintiuna millones" to "doscientos veintiun millones". Endings after "millones"
    // keep the currency's gender.
    if (pluralMillions && m_S == QLatin1String("a")) {
        for (;;) {
            const qsizetype as = text.indexOf(QStringLiteral("as "), 0, Qt::CaseInsensitive);
            const qsizetype mill = text.indexOf(QStringLiteral(" millones"), 0, Qt::CaseInsensitive);
            if (as < 0 || mill < 0 || as >= mill)
                break;
            text.replace(as, 3, QStringLiteral("os "));
        }
        while (replaceFirst(text, QStringLiteral("as millones"), QStringLiteral("os millones"))) { }
        const qsizetype una = text.indexOf(QStringLiteral("una mill"), 0, Qt::CaseInsensitive);
        if (una >= 0)
            text.remove(una + 2, 1);
    }
    // Has to follow the step above, which can itself produce "veintiun " before "millones". The
    // blank in the pattern keeps "veintiuna" out.
    text.replace(QStringLiteral("veintiun "), QStringLiteral("veintiún "), Qt::CaseInsensitive);
    text.replace(QStringLiteral("veintidos "), QStringLiteral("veintidós "), Qt::CaseInsensitive);
    text.replace(QStringLiteral("veintitres "), QStringLiteral("veintitrés "), Qt::CaseInsensitive);
    text.replace(QStringLiteral("veintiseis "), QStringLiteral("veintiséis "), Qt::CaseInsensitive);
    if (negative)
        text = QStringLiteral("menos ") + text;
    return text.trimmed();
}

// Only the value 1 keeps the word as given, so 0 takes the plural. Without everyWord just the end
// of the phrase changes: "peso argentino" gives "peso argentinos", and with it "pesos argentinos".
// Plural results carry a blank on both sides, ready to be joined.
QString cNum2Text::Pluralizar(const QString& number, const QString& word, bool everyWord)
{
    if (word.trimmed().isEmpty())
        return word;
    if (numericValue(number) == 1)
        return word;
    const QString trimmed = word.trimmed();
    if (!everyWord)
        return QLatin1Char(' ') + pluralOf(trimmed) + QLatin1Char(' ');
    QStringList parts = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& p : parts)
        p = pluralOf(p);
    return QLatin1Char(' ') + parts.join(QLatin1Char(' ')) + QLatin1Char(' ');
}

QString cNum2Text::ConvDecimal(const QString& number, QString& decimalSign, QString& groupingSign)
{
    // Formatting a known number shows which decimal sign is in force; the other sign is then taken
    // as grouping.
    const bool point = fmt::Format(25.5, QStringLiteral("#.#")).contains(QLatin1Char('.'));
    decimalSign = point ? QStringLiteral(".") : QStringLiteral(",");
    groupingSign = point ? QStringLiteral(",") : QStringLiteral(".");

    QString text = number.trimmed();
    if (text.startsWith(groupingSign))
        text.replace(0, 1, decimalSign);
    // A single grouping sign is a decimal sign when no real one is present. With a point as
    // decimal sign, "12,5" gives "12.5", "1,234.50" gives "1234.50" and "1,234,567" gives
    // "1234567".
    const qsizetype groupings = text.count(groupingSign);
    if (groupings == 1)
        text.replace(groupingSign, text.contains(decimalSign) ? QStringLiteral(" ") : decimalSign);
    else if (groupings > 1)
        text.replace(groupingSign, QStringLiteral(" "));
    text.remove(QLatin1Char(' '));
    return text;
}

// With a point as decimal sign, "1234.5" with 2 decimals, "peso" and "centavo" gives "mil
// doscientos treinta y cuatro pesos con cincuenta centavos".
QString cNum2Text::Numero2Letra(const QString& amount, int width, int decimals, const QString& currency,
    const QString& fraction, bool currencyMasculine, bool fractionMasculine)
{
    setGender(currencyMasculine);
    const auto padded = [](const QString& name) {
        const QString t = name.trimmed();
        // A blank name still yields one blank, which keeps the number apart from "con".
        return t.isEmpty() ? QStringLiteral(" ") : QLatin1Char(' ') + t + QLatin1Char(' ');
    };
    QString currencyName = padded(currency);
    QString fractionName = padded(fraction);

    QString decimalSign;
    QString groupingSign;
    const QString number = ConvDecimal(amount, decimalSign, groupingSign);

    QString result;
    const qsizetype sign = number.indexOf(decimalSign);
    if (sign < 0) {
        currencyName = Pluralizar(number, currencyName, false);
        result = words(number) + currencyName;
    } else {
        const QString integerPart = number.left(sign);
        // Zeros are added before cutting, so ".5" with 2 decimals means 50 and not 5. Extra digits
        // are cut without rounding: ".349" gives 34.
        const QString digits
            = (number.mid(sign + 1) + QString(qMax(decimals, 0), QLatin1Char('0'))).left(qMax(decimals, 0));
        currencyName = Pluralizar(integerPart, currencyName, false);
        // Spelled before setGender() switches to the fraction's gender below.
        const QString integerWords = words(integerPart);
        // A zero fraction, or no decimals asked for, leaves out the "con" part.
        if (numericValue(digits) < 1) {
            result = integerWords + currencyName;
        } else {
            fractionName = Pluralizar(digits, fractionName, false);
            setGender(fractionMasculine);
            result = integerWords + currencyName + QStringLiteral("con ") + words(digits) + fractionName;
        }
    }
    result = result.trimmed();
    // A positive width is exact: shorter text is padded on the right and longer text is cut.
    if (width != 0)
        result = result.leftJustified(width, QLatin1Char(' '), true);
    return result;
}

} // namespace vf::text
