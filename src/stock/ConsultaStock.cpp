/*
 * Builds the rows of the stock query and tells which screen opens the voucher behind a row. With a
 * food in the filter, tarjeta appends the opening balance, voucher lines, production trips and
 * mixer loads to one vector, sorts it by date and then computes the running balance; without one,
 * lineasComprobantes groups the lines under their vouchers. The balance depends on the final
 * order, so it comes after the sort. An empty ingreso text marks a row that brings no kilos in,
 * and both the balance and Abrir_Comprobante rely on that.
 */
#include "stock/ConsultaStock.h"

#include "core/db/Connection.h"
#include "core/format/TypedNumber.h"
#include "core/format/VbFormat.h"

#include <algorithm>

namespace vf::stock {

namespace {

const QString kSaldoAnterior = QStringLiteral("Saldo anterior a las fechas");

QString kilos(double v)
{
    return fmt::Format(v, QStringLiteral("#,##0"));
}

// A cell's text with the number behind it.
void kilos(QString& texto, std::optional<double>& numero, double v)
{
    texto = kilos(v);
    numero = v;
}

void pesos(QString& texto, std::optional<double>& numero, double v)
{
    texto = fmt::Format(v, QStringLiteral("#,##0.00"));
    numero = v;
}

QString dia(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// A voucher's stored total (a text column): formatted when it is a number, else as stored; a
// total stored as its footer showed it ("122.841,00 Kg", "$ 1.234,50") still has its number.
void totalGuardado(const db::Value& v, const QString& pattern, QString& texto, std::optional<double>& numero)
{
    const QString s = v.toString();
    bool ok = false;
    const double n = fmt::CDbl(s, &ok);
    // A blank total stays blank and without a number, instead of turning into a formatted zero.
    if (ok && !s.trimmed().isEmpty()) {
        texto = fmt::Format(n, pattern);
        numero = n;
        return;
    }
    texto = s;
    // Only this copy loses the unit or the currency sign; the cell keeps the stored text.
    // "122.841,00 Kg" becomes "122.841,00 " and the trim in the last step drops the space left
    // over.
    QString cifra = s.trimmed();
    if (cifra.endsWith(QStringLiteral("Kg"), Qt::CaseInsensitive))
        cifra.chop(2);
    if (cifra.startsWith(QLatin1Char('$')))
        cifra.remove(0, 1);
    numero = fmt::readTypedNumber(cifra.trimmed(), fmt::NumberKind::Amount);
}

// Reads the flags by position: the row must come from a select with compra, produccion and
// recuento in columns 1 to 3. The first flag set wins, and none set gives an empty label.
// Grabar_Comprobante also sets recuento on outgoing vouchers, so those read RECUENTO here.
QString tipoComprobante(const db::Row& r)
{
    if (r.at(1).toBool())
        return QStringLiteral("COMPRA");
    if (r.at(2).toBool())
        return QStringLiteral("PRODUCCION");
    if (r.at(3).toBool())
        return QStringLiteral("RECUENTO");
    return {};
}

// Kilos that the balance takes: whole kilos, as the cell shows them.
double mostrado(const QString& texto)
{
    return texto.isEmpty() ? 0 : fmt::CDbl(texto);
}

// The date condition of the load: both days included.
QVariantList fechas(const FiltroConsulta& f)
{
    // The upper bound is the following day, compared with <, so a voucher of 31/03 at 18:00
    // belongs to a period that ends on 31/03. These values fill the first two placeholders of the
    // queries, so further parameters go after them.
    return { f.desde, f.hasta.addDays(1) };
}

// Running count of the rows read, passed by reference to each loader so that the card's steps
// continue from one query to the next. It refers to the caller's callback and must not outlive it.
struct Lector {
    const Progress& progress;
    int leidas = 0;
    bool paso() { return progress(++leidas, 0, {}); }
};

// With porAlimento the lines become top-level rows of the card; otherwise each goes under a row
// for its voucher. The inner join leaves out vouchers without lines.
void lineasComprobantes(
    db::Connection& c, const FiltroConsulta& f, bool porAlimento, Lector& lector, std::vector<FilaStock>& filas)
{
    QString sql = QStringLiteral(
        "select m.id, m.compra, m.produccion, m.recuento, m.Fecha, m.N_operacion, m.descripcion, m.ingreso, "
        "m.egreso, m.totkg, m.totpre, d.Nombre, d.cantidad, d.precio_uni, d.total, d.rowid "
        "from Movimientos_stock m inner join detalle_Movimiento_stock d on m.id = d.id "
        "where m.Fecha >= ? and m.Fecha < ?");
    QVariantList p = fechas(f);
    if (porAlimento) {
        sql += QStringLiteral(" and d.id_alim = ?");
        p << f.idAlimento;
    }
    // Ordering by m.id within a date keeps the lines of a voucher together when several share that
    // date. The grouping below compares only with the last parent, so scattered lines would
    // produce the same voucher twice.
    sql += QStringLiteral(" order by m.Fecha, m.id, d.rowid");
    const db::Recordset rs = c.query(sql, p);
    FilaStock* padre = nullptr;
    for (const db::Row& r : rs.rows()) {
        lector.paso();
        const qint64 id = r.at(0).toInt();
        const bool ingreso = r.at(7).toBool(), egreso = r.at(8).toBool();
        const QDate fecha = r.at(4).toDate();
        FilaStock l;
        l.clase = ClaseFila::Linea;
        l.id = id;
        l.idLinea = r.at(15).toInt();
        l.descripcion = r.at(11).toString();
        // Only the cell of the voucher's own direction is filled. The other stays empty, which is
        // how later code tells incoming rows from outgoing ones.
        if (ingreso)
            kilos(l.ingreso, l.numeros.ingreso, r.at(12).toDouble());
        if (egreso)
            kilos(l.egreso, l.numeros.egreso, r.at(12).toDouble());
        pesos(l.importe, l.numeros.importe, r.at(14).toDouble());
        l.tipoComprobante = tipoComprobante(r);
        // A card line has no parent row, so it carries the voucher's date, number and kind itself.
        if (porAlimento) {
            l.tipo = tipoComprobante(r);
            l.fecha = fecha;
            l.textoFecha = dia(fecha);
            l.numero = r.at(5).toString();
            filas.push_back(std::move(l));
            continue;
        }
        if (!padre || padre->id != id) {
            FilaStock v;
            v.clase = ClaseFila::Comprobante;
            v.id = id;
            v.tipo = tipoComprobante(r);
            v.tipoComprobante = v.tipo;
            v.fecha = fecha;
            v.textoFecha = dia(fecha);
            v.numero = r.at(5).toString();
            v.descripcion = r.at(6).toString();
            if (ingreso)
                totalGuardado(r.at(9), QStringLiteral("#,##0"), v.ingreso, v.numeros.ingreso);
            if (egreso)
                totalGuardado(r.at(9), QStringLiteral("#,##0"), v.egreso, v.numeros.egreso);
            totalGuardado(r.at(10), QStringLiteral("#,##0.00"), v.importe, v.numeros.importe);
            filas.push_back(std::move(v));
            // Taken after the push, because growing the vector can move its elements and leave an
            // earlier pointer dangling.
            padre = &filas.back();
        }
        padre->hijos.push_back(std::move(l));
    }
}

void produccion(db::Connection& c, const FiltroConsulta& f, Lector& lector, std::vector<FilaStock>& filas)
{
    QVariantList p = fechas(f);
    // Bound in this order to id_receta and turno.
    p << f.idAlimento << 99;
    const db::Recordset viajes
        = c.query(QStringLiteral("select id, Fecha, des_receta, Kg_tot_Real from lectura_viajes "
                                 "where Fecha >= ? and Fecha < ? and id_receta = ? and turno = ? "
                                 "order by Fecha, id"),
            p);
    for (const db::Row& v : viajes.rows()) {
        lector.paso();
        FilaStock m;
        m.clase = ClaseFila::Mezcla;
        m.id = v.at(0).toInt();
        m.tipo = QStringLiteral("MEZCLA");
        m.fecha = v.at(1).toDate();
        m.textoFecha = dia(m.fecha);
        m.descripcion = v.at(2).toString();
        kilos(m.ingreso, m.numeros.ingreso, v.at(3).toDouble());
        const db::Recordset cargas = c.query(QStringLiteral("select id_viaje, descripcion, Kg_Real, Hora from "
                                                            "lectura_carga where id_viaje = ? order by Hora, id_mod"),
            { m.id });
        for (const db::Row& l : cargas.rows()) {
            lector.paso();
            FilaStock k;
            k.clase = ClaseFila::Composicion;
            k.id = m.id;
            k.tipo = QStringLiteral("COMPOSICION");
            k.textoFecha = l.at(3).isNull() ? QString() : l.at(3).toTime().toString(QStringLiteral("HH:mm"));
            k.descripcion = l.at(1).toString();
            // These kilos are for display: the balance loop in tarjeta does not go down into
            // hijos, so a trip of 1,000 kg adds 1,000 and not its loads as well.
            kilos(k.ingreso, k.numeros.ingreso, l.at(2).toDouble());
            m.hijos.push_back(std::move(k));
        }
        filas.push_back(std::move(m));
    }
}

void consumos(db::Connection& c, const FiltroConsulta& f, Lector& lector, std::vector<FilaStock>& filas)
{
    QVariantList p = fechas(f);
    p << f.idAlimento;
    const db::Recordset rs = c.query(QStringLiteral("select v.id, v.Fecha, l.descripcion, l.Kg_Real from "
                                                    "lectura_viajes v inner join lectura_carga l on v.id = l.id_viaje "
                                                    "where v.Fecha >= ? and v.Fecha < ? and l.id_alim = ? "
                                                    "order by v.Fecha, v.id, l.id_mod"),
        p);
    for (const db::Row& r : rs.rows()) {
        lector.paso();
        FilaStock k;
        k.clase = ClaseFila::Consumo;
        k.id = r.at(0).toInt();
        k.tipo = QStringLiteral("CONSUMO");
        k.fecha = r.at(1).toDate();
        k.textoFecha = dia(k.fecha);
        k.descripcion = r.at(2).toString();
        // A load takes the food out of stock, so its kilos go to the outgoing cell.
        kilos(k.egreso, k.numeros.egreso, r.at(3).toDouble());
        filas.push_back(std::move(k));
    }
}

void tarjeta(
    db::Connection& c, const FiltroConsulta& f, const StockOptions& options, Lector& lector, ConsultaStock& out)
{
    out.tipo = Consultar_Alimento(c, f.idAlimento);
    double saldo = 0;
    std::vector<FilaStock>& filas = out.filas;
    // Without consumption there is no opening row and the balance starts at 0, so the card then
    // shows the net movement of the period.
    if (f.incluirConsumos) {
        // A food of neither kind, or one that does not exist, opens at 0 without asking
        // Comprobar_Stock.
        if (out.tipo.calculable()) {
            StockRequest r = out.tipo.pedido(f.idAlimento);
            r.fechaHasta = f.desde;
            saldo = Comprobar_Stock(c, r, options).stock;
        }
        FilaStock s;
        s.clase = ClaseFila::SaldoAnterior;
        s.tipo = kSaldoAnterior;
        kilos(s.saldo, s.numeros.saldo, saldo);
        filas.push_back(std::move(s));
    }
    lineasComprobantes(c, f, true, lector, filas);
    if (out.tipo.mezcla)
        produccion(c, f, lector, filas);
    if (f.incluirConsumos)
        consumos(c, f, lector, filas);

    // Arrange by the date: the opening row (no date) first, equal dates in query order.
    std::stable_sort(filas.begin(), filas.end(), [](const FilaStock& a, const FilaStock& b) {
        // The opening row is ranked by its class and not by its missing date. Returning false when
        // both are opening rows keeps the ordering strict, as the sort requires.
        const bool sa = a.clase == ClaseFila::SaldoAnterior, sb = b.clase == ClaseFila::SaldoAnterior;
        if (sa || sb)
            return sa && !sb;
        return a.fecha < b.fecha;
    });

    double entra = 0, sale = 0;
    for (FilaStock& r : filas) {
        if (r.clase == ClaseFila::SaldoAnterior)
            continue;
        // A row with neither cell filled takes the else branch and subtracts 0. From an opening
        // 1,000, an entry of 500 and an exit of 200 give balances of 1,500 and 1,300, with footers
        // 500, 200 and 1,300.
        if (!r.ingreso.isEmpty()) {
            // The rounded text is read back so that the column adds up as displayed: two entries
            // of 10.4 kg show as 10 each and raise the balance by 20, not 20.8.
            saldo += mostrado(r.ingreso);
            entra += mostrado(r.ingreso);
        } else {
            saldo -= mostrado(r.egreso);
            sale += mostrado(r.egreso);
        }
        kilos(r.saldo, r.numeros.saldo, saldo);
    }
    out.pieIngreso = kilos(entra);
    out.pieEgreso = kilos(sale);
    out.pieSaldo = kilos(saldo);
}

} // namespace

// Sets exactly one of the three keys. A food that is neither alimento nor concentrado also lands
// on idAlimento, so calculable() has to be tested first, as tarjeta does.
StockRequest TipoAlimento::pedido(qint64 id) const
{
    StockRequest r;
    if (alimento || !concentrado)
        r.idAlimento = id;
    else if (mezcla)
        r.idMezcla = id;
    else
        r.idConcentrado = id;
    return r;
}

ListaIds Listar_Alimentos(db::Connection& c)
{
    ListaIds out;
    for (const db::Row& r :
        c.query(QStringLiteral("select id, descripcion from alimentos order by descripcion")).rows())
        out.emplace_back(r.at(0).toInt(), r.at(1).toString());
    return out;
}

TipoAlimento Consultar_Alimento(db::Connection& c, qint64 id)
{
    TipoAlimento t;
    const db::Recordset rs
        = c.query(QStringLiteral("select alimento, Concentrado, Mezcla from alimentos where id = ?"), { id });
    if (rs.isEmpty())
        return t;
    t.existe = true;
    // The flags are read in order of precedence: alimento leaves the other two false, and mezcla
    // is read only for a concentrado. A true mezcla therefore implies concentrado, which pedido
    // counts on.
    if (rs.at(0, 0).toBool()) {
        t.alimento = true;
    } else if (rs.at(0, 1).toBool()) {
        t.concentrado = true;
        t.mezcla = rs.at(0, 2).toBool();
    }
    return t;
}

Result<ConsultaStock> Cargar_Consulta_Stock(
    db::Connection& c, const FiltroConsulta& filtro, const StockOptions& options, const Progress& progress)
{
    // A query that throws discards the rows loaded so far, so the caller gets either a complete
    // result or the failure.
    try {
        ConsultaStock out;
        Lector lector { progress };
        out.porAlimento = filtro.idAlimento > 0;
        if (out.porAlimento)
            tarjeta(c, filtro, options, lector, out);
        else
            lineasComprobantes(c, filtro, false, lector, out.filas);
        return out;
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

AperturaComprobante Abrir_Comprobante(const FilaStock& fila)
{
    AperturaComprobante a;
    switch (fila.clase) {
    case ClaseFila::Consumo:
    case ClaseFila::SaldoAnterior:
        a.outcome = Outcome::refused(
            QStringLiteral("No puede modificar un consumo o el ''Saldo anterior a las fechas''"), MsgIcon::Exclamation);
        return a;
    case ClaseFila::Mezcla:
    case ClaseFila::Composicion:
        a.outcome = Outcome::refused(QStringLiteral("No puede modificar la producción de una mezcla ni su "
                                                    "composición: son viajes del mixer, no comprobantes"),
            MsgIcon::Exclamation);
        return a;
    default:
        a.id = fila.id;
        a.ingreso = !fila.ingreso.isEmpty();
        // Direction is tested before the label: an outgoing voucher is labelled RECUENTO too, and
        // would otherwise open as a recount. An incoming row with any other label, even an empty
        // one, falls through to "recuento".
        if (!a.ingreso)
            a.clave = QStringLiteral("merma");
        else if (fila.tipoComprobante == QLatin1String("COMPRA"))
            a.clave = QStringLiteral("compra");
        else if (fila.tipoComprobante == QLatin1String("PRODUCCION"))
            a.clave = QStringLiteral("produccion");
        else
            a.clave = QStringLiteral("recuento");
        return a;
    }
}

} // namespace vf::stock
