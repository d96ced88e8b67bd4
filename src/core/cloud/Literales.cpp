/*
 * Turns C++ values into MySQL-style literals and puts them in place of the ? marks of a statement.
 * Sustituir_Parametros scans the SQL once and hands each value to Parametro_Nube, which writes
 * numbers bare and leaves the rest to Literal_Nube; that one picks the text, number or date
 * builder by the type of the value. The functions share no state, so they can be called in any
 * order. Quoting is done here, so callers must not quote a value or its ? themselves.
 */
#include "core/cloud/Literales.h"

#include "core/cloud/CloudError.h"
#include "core/db/Value.h"

#include <QDateTime>
#include <QTime>

#include <cmath>

namespace vf::cloud {

QString Texto_Nube(const QString& texto)
{
    QString out;
    out.reserve(texto.size() + 2);
    out += QLatin1Char('\'');
    for (QChar c : texto) {
        // O'Neil becomes 'O''Neil'. The backslash is doubled too, because a lone one at the end of
        // the text would escape the closing quote.
        if (c == QLatin1Char('\'') || c == QLatin1Char('\\'))
            out += c;
        out += c;
    }
    out += QLatin1Char('\'');
    return out;
}

// Works from the scientific form, split into sign, digits and exponent, and places the decimal
// point by the exponent. Rounding to 15 digits drops binary noise: 0.1 + 0.2 comes out as 0.3.
QString Texto_Numero_Nube(double numero)
{
    // Infinity and NaN have no SQL literal and are written as 0; negative zero also ends here, so
    // "-0" never appears.
    if (!std::isfinite(numero) || numero == 0)
        return QStringLiteral("0");
    // Fifteen significant digits, then written out without an exponent.
    const QString e = QString::number(numero, 'e', 14); // [-]d.dddddddddddddde[+-]XX
    const qsizetype ePos = e.indexOf(QLatin1Char('e'));
    const bool negative = e.startsWith(QLatin1Char('-'));
    QString digits = e.mid(negative ? 1 : 0, ePos - (negative ? 1 : 0));
    digits.remove(QLatin1Char('.'));
    const int exponent = e.mid(ePos + 1).toInt();
    // Trailing zeros go, but one digit must stay: 12.5 leaves "125" with exponent 1, and 1500
    // leaves "15" with exponent 3.
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);

    QString out;
    if (exponent < 0) {
        // 0.05 has digits "5" and exponent -2, so one zero goes between the point and the digits.
        out = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    } else if (exponent + 1 >= digits.size()) {
        // Whole number: "15" with exponent 3 needs 4 places, so two zeros are added to give 1500.
        out = digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
    } else {
        // "125" with exponent 1 has two digits before the point: 12.5.
        out = digits.left(exponent + 1) + QLatin1Char('.') + digits.mid(exponent + 1);
    }
    return negative ? QLatin1Char('-') + out : out;
}

QString Numero_Nube(double numero)
{
    return QLatin1Char('\'') + Texto_Numero_Nube(numero) + QLatin1Char('\'');
}

QString Numero_Nube(qint64 numero)
{
    return QLatin1Char('\'') + QString::number(numero) + QLatin1Char('\'');
}

QString Fecha_Nube(const QDate& fecha)
{
    if (!fecha.isValid())
        return QStringLiteral("''");
    return QLatin1Char('\'') + fecha.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

QString Literal_Nube(const QVariant& valor)
{
    // An invalid QVariant and a null one differ: the first gives DEFAULT, the second NULL.
    if (!valor.isValid())
        return QStringLiteral("DEFAULT");
    switch (db::variantType(valor)) {
    case db::VariantType::Null:
        return QStringLiteral("NULL");
    case db::VariantType::Bool:
        return valor.toBool() ? QStringLiteral("'1'") : QStringLiteral("'0'");
    case db::VariantType::Integer:
        return Numero_Nube(valor.toLongLong());
    case db::VariantType::Real:
        return Numero_Nube(valor.toDouble());
    case db::VariantType::Date:
        return Fecha_Nube(valor.toDate());
    case db::VariantType::DateTime:
        return Texto_Nube(valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case db::VariantType::Time:
        return Texto_Nube(valor.toTime().toString(QStringLiteral("HH:mm:ss")));
    case db::VariantType::Text:
    case db::VariantType::Bytes:
    case db::VariantType::Char:
    case db::VariantType::Other:
        break;
    }
    return Texto_Nube(valor.toString());
}

QString Parametro_Nube(const QVariant& valor)
{
    if (valor.isValid()) {
        switch (db::variantType(valor)) {
        case db::VariantType::Integer:
            return QString::number(valor.toLongLong());
        case db::VariantType::Real:
            return Texto_Numero_Nube(valor.toDouble());
        default:
            break;
        }
    }
    // Booleans, dates and texts keep their quotes even when bound; an invalid value becomes
    // DEFAULT here too.
    return Literal_Nube(valor);
}

QString Sustituir_Parametros(const QString& sql, const QVariantList& valores)
{
    if (valores.isEmpty() && !sql.contains(QLatin1Char('?')))
        return sql;
    QString out;
    out.reserve(sql.size() + 16 * valores.size());
    qsizetype next = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            // Quoted text: copied as it stands, with doubled and backslashed quotes.
            out += c;
            // Runs to the closing quote, so a ? inside is not a parameter. In 'it''s ?' the
            // doubled quote is copied as a pair and the scan stays inside the text. Within
            // backquotes a backslash is an ordinary character and skips nothing.
            for (++i; i < n; ++i) {
                out += sql[i];
                if (sql[i] == QLatin1Char('\\') && c != QLatin1Char('`') && i + 1 < n) {
                    out += sql[++i];
                } else if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c)
                        out += sql[++i];
                    else
                        break;
                }
            }
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            const qsizetype stop = end < 0 ? n : end;
            out += sql.mid(i, stop - i);
            // The loop's own ++i then lands on the line break, or ends the scan when the comment
            // is the last thing in the text.
            i = stop - 1;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out += sql.mid(i, stop - i);
            i = stop - 1;
        } else if (c == QLatin1Char('?')) {
            if (next >= valores.size())
                throw CloudError(
                    ErrorParametros, QStringLiteral("Faltan valores para los parámetros de la instrucción"));
            const QString literal = Parametro_Nube(valores[next++]);
            // "x - ?" with -5 must not read as the comment "--5".
            if (literal.startsWith(QLatin1Char('-')) && out.endsWith(QLatin1Char('-')))
                out += QLatin1Char(' ');
            out += literal;
        } else {
            out += c;
        }
    }
    // Too few values are caught at the ? that lacks one; too many show only after the whole text
    // is scanned.
    if (next != valores.size())
        throw CloudError(ErrorParametros, QStringLiteral("Sobran valores para los parámetros de la instrucción"));
    return out;
}

QString Numero_Cliente(const QString& cliente)
{
    if (cliente.isEmpty())
        return {};
    // Compared with 0 to 9 rather than by Unicode class, so digits of other scripts are refused,
    // as are spaces and signs. Leading zeros are kept: "007" stays "007".
    for (QChar c : cliente)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    return cliente;
}

} // namespace vf::cloud
