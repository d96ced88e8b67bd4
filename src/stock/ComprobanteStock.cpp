/*
 * Checks, totals and reloads stock vouchers. A voucher being edited is all text, so its cells go
 * through the fmt conversions before they count as numbers, and a failed conversion comes back as
 * an empty optional or a refusal. Verificar_Comprobante stops at the first problem and returns it
 * with the field to go to; it reads the database but writes nothing. Leer_Comprobante goes the
 * other way, turning a stored header and its lines into typed values.
 */
#include "stock/ComprobanteStock.h"

#include "core/db/Connection.h"
#include "core/format/NumeroComprobante.h"
#include "core/format/VbFormat.h"

namespace vf::stock {

namespace {

// A cell's number as shown; an empty cell is 0.
std::optional<double> numeroCelda(const QString& texto)
{
    // Settled before CDbl, so a blank cell gives 0 while a text that is no number gives nullopt.
    if (texto.trimmed().isEmpty())
        return 0.0;
    bool ok = false;
    const double v = fmt::CDbl(texto, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

Verificacion rechazo(const QString& texto, const QString& titulo, CampoComprobante campo)
{
    return { Outcome::refused(texto, MsgIcon::Exclamation, titulo), campo };
}

QString lineaN(int n)
{
    return QStringLiteral("la línea ") + QString::number(n);
}

} // namespace

bool esIngreso(TipoComprobante t)
{
    return t != TipoComprobante::Egreso;
}

QString rotuloNumero(TipoComprobante t)
{
    switch (t) {
    case TipoComprobante::Compra:
        return QStringLiteral("Remito N°:");
    case TipoComprobante::Egreso:
        return QStringLiteral("N° de Operacion:");
    default:
        return QStringLiteral("N de Operacion:");
    }
}

// Cells holding only spaces count as empty. A single filled cell, even just the total, makes the
// line one that must pass every check.
bool LineaComprobante::vacia() const
{
    for (const QString* s : { &cantidad, &descripcion, &precioUnitario, &total, &idAlimento })
        if (!s->trimmed().isEmpty())
            return false;
    return true;
}

QString TotalesComprobante::textoKg() const
{
    return fmt::Format(kg, QStringLiteral("#,##0.00")) + QStringLiteral(" Kg");
}

QString TotalesComprobante::textoPrecioUnitario() const
{
    return fmt::Format(precioUnitario, QStringLiteral("$ #,##0.00"));
}

QString TotalesComprobante::textoTotal() const
{
    return fmt::Format(total, QStringLiteral("$ #,##0.00"));
}

// Unit prices are added up, not averaged: 10 Kg at 5 (total 50) and 20 Kg at 6 (total 120) give 30
// Kg, 11 and 170. An empty total adds 0; it is not worked out from the other cells.
std::optional<TotalesComprobante> Totalizar(const std::vector<LineaComprobante>& lineas)
{
    TotalesComprobante t;
    for (const LineaComprobante& l : lineas) {
        const auto kg = numeroCelda(l.cantidad);
        const auto precio = numeroCelda(l.precioUnitario);
        const auto total = numeroCelda(l.total);
        if (!kg || !precio || !total)
            return std::nullopt;
        t.kg += *kg;
        t.precioUnitario += *precio;
        t.total += *total;
    }
    return t;
}

Verificacion Verificar_Comprobante(db::Connection& c, const Comprobante& v)
{
    int llenas = 0;
    for (const LineaComprobante& l : v.lineas)
        llenas += l.vacia() ? 0 : 1;
    if (llenas == 0)
        return rechazo(QStringLiteral("Debe ingresar los detalles de la compra"), QStringLiteral("Sin Detalles"),
            CampoComprobante::Lineas);
    // Either of the two fmt values is refused just like a blank number.
    if (v.numero == fmt::comprobanteVacio() || v.numero == fmt::comprobanteSinEscribir()
        || v.numero.trimmed().isEmpty()) {
        const QString rotulo = rotuloNumero(v.tipo);
        return rechazo(
            QStringLiteral("Debe ingresar el ") + rotulo, QStringLiteral("Sin ") + rotulo, CampoComprobante::Numero);
    }
    if (v.descripcion.isEmpty())
        return rechazo(QStringLiteral("Debe ingresar una descripcion por el ingreso"),
            QStringLiteral("Sin Descripcion de Ingreso"), CampoComprobante::Descripcion);
    const QString titulo = QStringLiteral("Detalle Incorrecto");
    int n = 0;
    for (const LineaComprobante& l : v.lineas) {
        // Counted before empty lines are skipped, so messages name the grid row: with row 1 empty,
        // a bad second row is "la línea 2".
        ++n;
        if (l.vacia())
            continue;
        bool ok = false;
        const qint64 id = l.idAlimento.trimmed().isEmpty() ? 0 : fmt::CLng(l.idAlimento, &ok);
        if (id <= 0)
            return rechazo(
                QStringLiteral("Elija de la lista el alimento de ") + lineaN(n), titulo, CampoComprobante::Lineas);
        // The feed may have been deleted since the grid matched it, so each filled line looks it
        // up again.
        if (c.scalar(QStringLiteral("select count(*) from alimentos where id = ?"), { id }).toInt() == 0)
            return rechazo(QStringLiteral("El alimento de ") + lineaN(n) + QStringLiteral(" (") + l.descripcion
                    + QStringLiteral(") acaba de ser eliminado"),
                titulo, CampoComprobante::Lineas);
        bool esNumero = false;
        // Goes straight to CDbl, without numeroCelda's rule that a blank is 0.
        const double cantidad = fmt::CDbl(l.cantidad, &esNumero);
        if (!esNumero)
            return rechazo(QStringLiteral("La cantidad de ") + lineaN(n) + QStringLiteral(" no es un número"), titulo,
                CampoComprobante::Lineas);
        // An archive adjustment is spared only the range; its quantities must still be numbers.
        if (!v.ajusteArchivado) {
            const Outcome o = comprobarRango(
                QStringLiteral("La cantidad de ") + lineaN(n) + QStringLiteral(" (") + l.descripcion + QLatin1Char(')'),
                cantidad, 0, v.limites.kgStockMaximo, QStringLiteral("Kg"), titulo);
            if (!o)
                return { o, CampoComprobante::Lineas };
        }
        // Only the success flag matters here; the value is dropped.
        fmt::CDbl(l.precioUnitario, &esNumero);
        if (!esNumero)
            return rechazo(QStringLiteral("El precio unitario de ") + lineaN(n) + QStringLiteral(" no es un número"),
                titulo, CampoComprobante::Lineas);
        // Unlike the unit price, this goes through numeroCelda, so a blank total passes.
        if (!numeroCelda(l.total))
            return rechazo(QStringLiteral("El precio total de ") + lineaN(n) + QStringLiteral(" no es un número"),
                titulo, CampoComprobante::Lineas);
    }
    return {};
}

std::optional<ComprobanteGuardado> Leer_Comprobante(db::Connection& c, qint64 id)
{
    const db::Recordset h = c.query(QStringLiteral("select descripcion, N_operacion, Fecha, egreso, compra, "
                                                   "produccion, recuento from Movimientos_stock where id = ?"),
        { id });
    if (h.isEmpty())
        return std::nullopt;
    ComprobanteGuardado g;
    g.id = id;
    g.descripcion = h.at(0, 0).toString();
    g.numero = h.at(0, 1).toString();
    g.fecha = h.at(0, 2).toDate();
    // `egreso` decides only for a count or a voucher with no kind flag: `recuento` with `egreso`
    // loads as an exit, no flag at all as a purchase. `compra` and `produccion` win over it.
    if (h.at(0, 4).toBool())
        g.tipo = TipoComprobante::Compra;
    else if (h.at(0, 6).toBool())
        g.tipo = h.at(0, 3).toBool() ? TipoComprobante::Egreso : TipoComprobante::Recuento;
    else if (h.at(0, 5).toBool())
        g.tipo = TipoComprobante::Produccion;
    else
        g.tipo = h.at(0, 3).toBool() ? TipoComprobante::Egreso : TipoComprobante::Compra;
    // The lines' `id` is the voucher's and the same for all of them, so rowid is what gives their
    // order.
    for (const auto& r : c.query(QStringLiteral("select cantidad, Nombre, precio_uni, total, id_alim from "
                                                "detalle_Movimiento_stock where id = ? order by rowid"),
                              { id })
                             .rows())
        g.lineas.push_back(
            { r.at(0).toDouble(), r.at(1).toString(), r.at(2).toDouble(), r.at(3).toDouble(), r.at(4).toInt() });
    return g;
}

} // namespace vf::stock
