#include "stock/ComprobanteStock.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/schema/ColumnValues.h"

namespace vf::stock {

namespace {

struct Linea {
    qint64 idAlimento = 0;
    double cantidad = 0, precio = 0, total = 0;
    QString nombre;
};

// The filled lines as numbers; Verificar_Comprobante has seen that they read.
std::vector<Linea> leerLineas(db::Connection& c, const std::vector<LineaComprobante>& lineas)
{
    std::vector<Linea> out;
    for (const LineaComprobante& l : lineas) {
        if (l.vacia())
            continue;
        Linea x;
        x.idAlimento = fmt::CLng(l.idAlimento);
        x.cantidad = fmt::CDbl(l.cantidad);
        x.precio = fmt::CDbl(l.precioUnitario);
        x.total = l.total.trimmed().isEmpty() ? fmt::roundHalfAway(x.cantidad * x.precio, 2) : fmt::CDbl(l.total);
        x.nombre
            = c.scalar(QStringLiteral("select descripcion from alimentos where id = ?"), { x.idAlimento }).toString();
        out.push_back(std::move(x));
    }
    return out;
}

schema::ColumnValues cabecera(const Comprobante& v)
{
    const bool ingreso = esIngreso(v.tipo);
    return { { QStringLiteral("descripcion"), v.descripcion }, { QStringLiteral("N_operacion"), v.numero },
        { QStringLiteral("Fecha"), v.fecha }, { QStringLiteral("ingreso"), ingreso },
        { QStringLiteral("egreso"), !ingreso }, { QStringLiteral("compra"), v.tipo == TipoComprobante::Compra },
        { QStringLiteral("produccion"), v.tipo == TipoComprobante::Produccion },
        { QStringLiteral("recuento"), v.tipo == TipoComprobante::Recuento || v.tipo == TipoComprobante::Egreso },
        { QStringLiteral("totkg"), v.totalKg }, { QStringLiteral("totpre"), v.totalPrecio } };
}

} // namespace

Result<qint64> Grabar_Comprobante(db::Connection& c, const Comprobante& pedido, const StockOptions& options)
{
    try {
        const Verificacion ver = Verificar_Comprobante(c, pedido);
        if (!ver.outcome.isOk())
            return ver.outcome;
        Comprobante v = pedido;
        if (v.totalKg.isEmpty() || v.totalPrecio.isEmpty()) {
            const std::optional<TotalesComprobante> t = Totalizar(v.lineas);
            if (v.totalKg.isEmpty())
                v.totalKg = t ? t->textoKg() : QString();
            if (v.totalPrecio.isEmpty())
                v.totalPrecio = t ? t->textoTotal() : QString();
        }
        const std::vector<Linea> lineas = leerLineas(c, v.lineas);
        const bool ingreso = esIngreso(v.tipo);

        db::Transaction tx(c);
        qint64 id = v.idModificar;
        if (id != 0) {
            if (!Quitar_Lineas_Comprobante(c, id))
                return Outcome::refused(QStringLiteral("El comprobante que se estaba modificando ya no existe"),
                    MsgIcon::Exclamation, QStringLiteral("Grabar"));
            schema::update(c, QStringLiteral("Movimientos_stock"), cabecera(v), QStringLiteral("id = ?"), { id });
        } else {
            id = schema::insert(c, QStringLiteral("Movimientos_stock"), cabecera(v));
        }
        for (const Linea& l : lineas) {
            if (ingreso)
                Registrar_Capa_Compra(
                    c, id, l.idAlimento, v.fecha, l.cantidad, l.precio, v.tipo == TipoComprobante::Compra, options);
            c.insertRow(QStringLiteral("detalle_Movimiento_stock"),
                { id, l.idAlimento, l.cantidad, l.precio, l.total, l.nombre });
            if (ingreso)
                Mover_Referencia_Capas(c, l.idAlimento, l.cantidad);
        }
        tx.commit();
        return id;
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

bool Quitar_Lineas_Comprobante(db::Connection& c, qint64 id)
{
    const db::Recordset h = c.query(QStringLiteral("select ingreso from Movimientos_stock where id = ?"), { id });
    if (h.isEmpty())
        return false;
    const db::Recordset porAlimento = c.query(QStringLiteral("select id_alim, sum(cantidad) from "
                                                             "detalle_Movimiento_stock where id = ? group by id_alim"),
        { id });
    c.execute(QStringLiteral("delete from detalle_Movimiento_stock where id = ?"), { id });
    c.execute(QStringLiteral("delete from stock_compra where id_compra = ?"), { id });
    if (h.at(0, 0).toBool())
        for (const auto& r : porAlimento.rows())
            Mover_Referencia_Capas(c, r.at(0).toInt(), -r.at(1).toDouble());
    return true;
}

} // namespace vf::stock
