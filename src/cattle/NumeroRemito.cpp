/*
 * Proposes the next note number and looks up numbers and batch numbers already in use. The
 * functions only read: a proposal reserves nothing, so it stays the same until a newer note of
 * that kind is stored. The lookups return a ready warning text with the record found and leave the
 * decision to the caller. Numbers are matched as passed, so they should already be in the padded
 * form the notes are stored with.
 */
#include "cattle/NumeroRemito.h"

#include "core/db/Connection.h"
#include "core/format/NumeroComprobante.h"
#include "core/format/VbFormat.h"

namespace vf::cattle {

namespace {

QString armar(qint64 puntoVenta, qint64 numero)
{
    // The widths are minimums filled with zeros: 3 and 57 give "0003-00000057".
    return QStringLiteral("%1-%2").arg(puntoVenta, 4, 10, QLatin1Char('0')).arg(numero, 8, 10, QLatin1Char('0'));
}

} // namespace

QString numeroSinEscribir()
{
    return fmt::comprobanteSinEscribir();
}

QString numeroVacio()
{
    return fmt::comprobanteVacio();
}

QString normalizarNumeroRemito(const QString& shown)
{
    return fmt::normalizarComprobante(shown);
}

QString Cargar_N_Rem(db::Connection& c, TipoRemito tipo)
{
    // Newest means the highest ID, not the highest number: after "0002-00000500", a later note
    // "0002-00000010" makes the proposal "0002-00000011".
    const db::Recordset rs = c.query(
        QStringLiteral("select top 1 Remito from Remitos_Carne where %1 order by ID desc").arg(condicionRemito(tipo)));
    if (rs.isEmpty())
        return armar(1, 1);
    const QString ultimo = rs.at(0, 0).toString();
    return armar(fmt::digitosIniciales(ultimo.left(4)), fmt::digitosIniciales(ultimo.right(8)) + 1);
}

std::optional<ComprobanteExistente> Comprobar_Comprobante(
    db::Connection& c, bool esLiquidacion, bool esRemito, bool compra, bool venta, const QString& numero)
{
    // With both directions set, purchase wins; with neither, both lookups are skipped and the
    // result is none. A settlement found here ends the search, so a note with the same number is
    // not reported.
    if (esLiquidacion && (compra || venta)) {
        // The direction is a column name, which cannot be bound as a parameter, so it comes from
        // fixed words; the number itself is bound.
        const QString sentido = compra ? QStringLiteral("Compra") : QStringLiteral("Venta");
        const db::Recordset rs = c.query(
            QStringLiteral(
                "select top 1 ID_Liq, Fecha from Liquidaciones where Numero = ? and %1 = true order by ID_Liq")
                .arg(sentido),
            { numero });
        if (!rs.isEmpty()) {
            ComprobanteExistente e;
            e.esLiquidacion = true;
            e.id = rs.at(0, 0).toInt();
            e.fecha = rs.at(0, 1).toDate();
            e.texto = QStringLiteral("Ya existe una liquidación con el numero ") + numero
                + QStringLiteral(", con fecha ") + fmt::CStr(QVariant(rs.at(0, 1).toDateTime()));
            e.titulo = QStringLiteral("Liquidación Existente");
            return e;
        }
    }
    if (esRemito && (compra || venta)) {
        // The notes table calls its direction columns Ingreso and Egreso where the settlements
        // table has Compra and Venta.
        const QString sentido = compra ? QStringLiteral("Ingreso") : QStringLiteral("Egreso");
        const db::Recordset rs = c.query(
            QStringLiteral("select top 1 ID, Fec_Ing from Remitos_Carne where Remito = ? and %1 = true order by ID")
                .arg(sentido),
            { numero });
        if (!rs.isEmpty()) {
            ComprobanteExistente e;
            e.id = rs.at(0, 0).toInt();
            e.fecha = rs.at(0, 1).toDate();
            e.texto = QStringLiteral("Ya existe un Remito con el numero ") + numero + QStringLiteral(", con fecha ")
                + fmt::CStr(QVariant(rs.at(0, 1).toDateTime()));
            e.titulo = QStringLiteral("Remito Existente");
            return e;
        }
    }
    return std::nullopt;
}

std::optional<TropaExistente> Comprobar_Tropa(db::Connection& c, const QString& tropa)
{
    // Trimming serves only this emptiness test; the query compares the batch number with any
    // spaces it came with.
    if (tropa.trimmed().isEmpty())
        return std::nullopt;
    // The inner join leaves out a batch whose pen is not in rodeos, so the warning can name a pen
    // for any batch found.
    const db::Recordset rs = c.query(QStringLiteral("select top 1 d.ID_det, r.id, r.descripcion from detalle_rodeos d "
                                                    "inner join rodeos r on r.id = d.Id_Hac "
                                                    "where d.N_tropa = ? order by d.ID_det"),
        { tropa });
    if (rs.isEmpty())
        return std::nullopt;
    TropaExistente t;
    t.idDet = rs.at(0, 0).toInt();
    t.corral = rs.at(0, 1).toString();
    t.descripcion = rs.at(0, 2).toString();
    t.texto = QStringLiteral("Ya existe un rodeo con el numero de tropa ") + tropa
        + QStringLiteral(", actualmente hubicado en el corral ") + t.descripcion;
    return t;
}

} // namespace vf::cattle
