#include "commercial/VerificarCuit.h"

namespace vf::commercial {

namespace {

int digitAt(const QString& s, int position) // 1-based; any other character counts 0
{
    const QChar c = s.at(position - 1);
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - u'0' : 0;
}

bool allDigits(const QString& s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !s.isEmpty();
}

} // namespace

QString Cuit_Para_Editar(const QString& cuit)
{
    QString s = cuit;
    s.remove(QLatin1Char('-'));
    return s.left(11);
}

QString Formatear_Cuit(const QString& typed)
{
    if (!allDigits(typed))
        return typed;
    QString digits = typed;
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    // From the right: the check digit, a dash, eight digits, a dash, the prefix. A dash
    // shows only when a digit stands to its left.
    static const QString pattern = QStringLiteral("##-########-#");
    QString out;
    qsizetype d = digits.size();
    for (qsizetype p = pattern.size() - 1; p >= 0 && d > 0; --p) {
        if (pattern.at(p) == QLatin1Char('#'))
            out.prepend(digits.at(--d));
        else
            out.prepend(pattern.at(p));
    }
    if (d > 0) // more digits than the pattern holds: they go before it
        out.prepend(digits.left(d));
    return out;
}

QString Verificar_Cuit(const QString& cuit)
{
    if (cuit.size() != 13)
        return {};
    static const int positions[] = { 1, 2, 4, 5, 6, 7, 8, 9, 10, 11 };
    static const int weights[] = { 5, 4, 3, 2, 7, 6, 5, 4, 3, 2 };
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += digitAt(cuit, positions[i]) * weights[i];
    const int expected = (11 - sum % 11) % 11; // a remainder of 1 expects 10: never matched
    if (digitAt(cuit, 13) == expected)
        return {};
    return QStringLiteral("El CUIT ingresado es incorrecto. Verifíquelo e intente nuevamente.\n\nCUIT Ingresado: ")
        + cuit + QStringLiteral("\nCUIT Estimativo: ") + cuit.left(12) + QString::number(expected);
}

} // namespace vf::commercial
