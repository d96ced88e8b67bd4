/*
 * Proposes, normalises and checks voucher numbers, which run in separate sequences for purchases,
 * production and recounts. Outgoing vouchers share the recount sequence, matching the recuento
 * flag they are saved with.
 */
#include "stock/NumerosStock.h"

#include "core/db/Connection.h"
#include "core/format/NumeroComprobante.h"
#include "core/format/VbFormat.h"

namespace vf::stock {

namespace {

// The sequence's condition on the header's flags; empty for every voucher.
QString filtro(bool compra, bool recuento, bool produccion)
{
    // The first flag set wins. A non-empty result already starts with " where", so callers add
    // further conditions with "and".
    if (compra)
        return QStringLiteral(" where compra <> 0");
    if (recuento)
        return QStringLiteral(" where recuento <> 0");
    if (produccion)
        return QStringLiteral(" where produccion <> 0");
    return {};
}

} // namespace

QString Buscar_Numeros_Stock(db::Connection& c, bool recuento, bool produccion)
{
    // The latest date decides, and the highest id among vouchers of that date.
    const db::Recordset rs = c.query(QStringLiteral("select top 1 N_operacion from Movimientos_stock")
        + filtro(false, recuento, produccion) + QStringLiteral(" order by Fecha desc, id desc"));
    if (rs.isEmpty())
        return QStringLiteral("1");
    // "00000041" gives "42"; the padding is left to proponerNumero.
    return QString::number(fmt::digitosIniciales(rs.at(0, 0).toString()) + 1);
}

QString proponerNumero(db::Connection& c, TipoComprobante tipo)
{
    // Purchases get no proposal and the number stays empty.
    if (tipo == TipoComprobante::Compra)
        return {};
    const QString n = Buscar_Numeros_Stock(c, tipo != TipoComprobante::Produccion, tipo == TipoComprobante::Produccion);
    return fmt::Format(n.toDouble(), QStringLiteral("00000000"));
}

QString normalizarNumero(TipoComprobante tipo, const QString& shown)
{
    return tipo == TipoComprobante::Compra ? fmt::normalizarComprobante(shown) : fmt::normalizarNumeroOcho(shown);
}

// Looks for another voucher of the same sequence with this number. excluirId leaves out the
// voucher being edited, so keeping its own number is no duplicate. The comparison is by equality,
// so the number must have the form in which it is stored.
std::optional<NumeroExistente> Comprobar_Numeros_Stock(
    db::Connection& c, const QString& numero, TipoComprobante tipo, qint64 excluirId)
{
    const bool compra = tipo == TipoComprobante::Compra;
    const bool produccion = tipo == TipoComprobante::Produccion;
    const bool recuento = !compra && !produccion;
    const QString donde = filtro(compra, recuento, produccion);
    const int n = c.scalar(QStringLiteral("select count(*) from Movimientos_stock")
                           + (donde.isEmpty() ? QStringLiteral(" where") : donde + QStringLiteral(" and"))
                           + QStringLiteral(" N_operacion = ? and id <> ?"),
                       { numero, excluirId })
                      .toInt();
    if (n == 0)
        return std::nullopt;
    // Each piece completes "Ya existe un" with the right gender: "a compra" gives "Ya existe una
    // compra", " recuento" gives "Ya existe un recuento". The leading space or letter is therefore
    // part of the text.
    const QString palabra = compra ? QStringLiteral("a compra")
                                   : (recuento ? QStringLiteral(" recuento") : QStringLiteral("a produccion"));
    return NumeroExistente { QStringLiteral("Ya existe un") + palabra + QStringLiteral(" con el mismo numero"),
        QStringLiteral("ya existe esta numeracion") };
}

} // namespace vf::stock
