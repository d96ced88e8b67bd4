#pragma once

#include <QString>

namespace vf::text {

// Amounts in Spanish words, as written on cheques and receipts:
// "ciento veinte pesos con cincuenta centavos". A number text that is not
// numeric throws std::invalid_argument ("Type mismatch").
class cNum2Text {
public:
    // amount: the number as text (either decimal sign is understood);
    // width: 0 for free length, else the result is padded or cut to it;
    // decimals: fractional digits spelled (2 for cents); names in the singular.
    QString Numero2Letra(const QString& amount, int width, int decimals, const QString& currency,
        const QString& fraction, bool currencyMasculine, bool fractionMasculine);

    // The word in the number's grammatical number: unchanged for 1, else
    // " " + word + "s " / "es " (every blank-separated word when everyWord).
    QString Pluralizar(const QString& number, const QString& word, bool everyWord);

    // The number text with the user's decimal sign and no grouping signs; the
    // signs found are handed back.
    QString ConvDecimal(const QString& number, QString& decimalSign, QString& groupingSign);

private:
    void setGender(bool masculine);
    QString words(const QString& digits) const;
    QString groupWords(const QString& group) const;

    QString m_S = QStringLiteral("a"); // ending of "un"
    QString m_P = QStringLiteral("as"); // plural ending of the hundreds 200-900
};

} // namespace vf::text
