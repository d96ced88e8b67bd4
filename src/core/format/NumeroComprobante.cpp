/*
 * Rebuilds voucher numbers from what a masked field shows: each part loses its prompts and
 * hyphens, is read as a number and is padded again with zeros.
 */
#include "core/format/NumeroComprobante.h"

namespace vf::fmt {

namespace {

qint64 parte(QString s)
{
    s.remove(QLatin1Char('_'));
    s.remove(QLatin1Char('-'));
    return digitosIniciales(s);
}

QString ceros(qint64 n, int digitos)
{
    return QStringLiteral("%1").arg(n, digitos, 10, QLatin1Char('0'));
}

} // namespace

QString comprobanteSinEscribir()
{
    return QStringLiteral("____-________");
}

QString comprobanteVacio()
{
    return QStringLiteral("0000-00000000");
}

qint64 digitosIniciales(const QString& s)
{
    qint64 n = 0;
    int leidos = 0;
    for (const QChar ch : s.trimmed()) {
        if (!ch.isDigit() || ++leidos > 11)
            break;
        n = n * 10 + ch.digitValue();
    }
    return n;
}

QString normalizarComprobante(const QString& shown)
{
    // "12__-345_____" splits into "12__" and "345_____", read as 12 and 345, and gives
    // "0012-00000345".
    return ceros(parte(shown.left(4)), 4) + QLatin1Char('-') + ceros(parte(shown.right(8)), 8);
}

QString normalizarNumeroOcho(const QString& shown)
{
    return ceros(parte(shown.right(8)), 8);
}

} // namespace vf::fmt
