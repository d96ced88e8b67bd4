/*
 * Maintains the price history in `precio_x_Alimento` and the `vigente` flag that marks a feed's
 * current price. The functions that set a current price clear the feed's other flags first, in the
 * same transaction, so that one row at most stays current. Deleting a current row hands the flag
 * to the newest one left. Readers go through Precio_Vigente, which trusts the flag and not the
 * dates.
 */
#include "feeds/PrecioAlimento.h"

#include "core/db/Connection.h"
#include "core/db/OleDate.h"
#include "core/format/VbFormat.h"

#include <QSet>

#include <algorithm>

namespace vf::feeds {

namespace {

bool mismoPrecio(double a, double b)
{
    return fmt::Format(a, QStringLiteral("#,##0.000")) == fmt::Format(b, QStringLiteral("#,##0.000"));
}

void nuevaFila(db::Connection& c, qint64 idAli, double precio, const QDate& fecha)
{
    c.insertRow(QStringLiteral("precio_x_Alimento"), { idAli, fecha, 3, precio, true });
}

// The newest row of the feed becomes current (none when it has no rows left).
void vigenteLaMasNueva(db::Connection& c, qint64 idAli)
{
    // The higher id_pre decides between rows with the same date, so the result does not depend on
    // the order in which the rows are read.
    const db::Value id = c.scalar(QStringLiteral("select top 1 id_pre from precio_x_Alimento where id_ali = ? "
                                                 "order by fecha desc, id_pre desc"),
        { idAli });
    if (!id.isNull())
        c.execute(QStringLiteral("update precio_x_Alimento set vigente = ? where id_pre = ?"), { true, id.toInt() });
}

} // namespace

void Guardar_Precio_Alimento(db::Connection& c, qint64 idAli, double precio, const QDate& fecha)
{
    Guardar_Precios_Alimento(c, idAli, { precio }, fecha);
}

// Gives the same result as saving the prices one after another, but plays the sequence in memory
// and writes only its outcome. With no rows on that day, {10, 12, 12} sets `ultimo` to 10, then to
// 12, skips the repeat, and stores a single row of 12. The saved price becomes current even when
// the feed has rows with later dates.
void Guardar_Precios_Alimento(db::Connection& c, qint64 idAli, const std::vector<double>& precios, const QDate& fecha)
{
    db::Transaction t(c);
    // The rows of that day (stored dates can hold a time, and a time can round into the next
    // day, so the read takes the days around and the date decides).
    const double dia = db::toOle(fecha);
    const db::Recordset rs = c.query(QStringLiteral("select id_pre, fecha, precio, vigente from precio_x_Alimento "
                                                    "where id_ali = ? and fecha >= ? and fecha < ? order by id_pre"),
        { idAli, dia - 1, dia + 2 });
    std::vector<qint64> delDia;
    std::vector<double> vigentes; // the current prices of that day
    for (const auto& r : rs.rows()) {
        if (r[1].toDate() != fecha)
            continue;
        delDia.push_back(r[0].toInt());
        if (r[3].toBool())
            vigentes.push_back(r[2].toDouble());
    }
    // Each call does nothing when a current row of that day has its price; else that day's
    // rows give way to one current row with it.
    std::optional<double> ultimo;
    for (double p : precios) {
        // Compared with the state left by the previous price, not with the database, so 10, 12, 10
        // over a current 10 ends in a write of 10.
        if (std::any_of(vigentes.begin(), vigentes.end(), [p](double v) { return mismoPrecio(v, p); }))
            continue;
        vigentes = { p };
        ultimo = p;
    }
    // Unset when each price matched a current one of that day; the stored rows, their ids
    // included, are then left alone.
    if (ultimo) {
        // Clears the flag on all days, since the current row may belong to another date. This has
        // to precede the insert, or the new row would lose its flag as well.
        c.execute(QStringLiteral("update precio_x_Alimento set vigente = ? where id_ali = ? and vigente <> 0"),
            { false, idAli });
        for (qint64 id : delDia)
            c.execute(QStringLiteral("delete from precio_x_Alimento where id_pre = ?"), { id });
        nuevaFila(c, idAli, *ultimo, fecha);
    }
    t.commit();
}

PrecioVigente Precio_Vigente(db::Connection& c, qint64 idAli)
{
    // If several rows were flagged, the lowest id_pre would win, which keeps the answer stable.
    const db::Recordset rs = c.query(QStringLiteral("select top 1 fecha, precio from precio_x_Alimento "
                                                    "where id_ali = ? and vigente <> 0 order by id_pre"),
        { idAli });
    if (rs.isEmpty())
        return {};
    return { rs.at(0, 0).toDate(), rs.at(0, 1).toDouble() };
}

PrecioVigente Buscar_Precio(db::Connection& c, qint64 idAli, const QDate& hoy)
{
    PrecioVigente p = Precio_Vigente(c, idAli);
    // An invalid date is how Precio_Vigente tells that there is no current row; the screen then
    // gets today with price 0.
    if (!p.fecha.isValid())
        return { hoy, 0 };
    p.precio = fmt::CDbl(fmt::Format(p.precio, QStringLiteral("#,##0.000")));
    return p;
}

std::vector<FilaPrecio> Listar_Precios(db::Connection& c, qint64 idAli, const std::optional<RangoFechas>& rango)
{
    QString sql = QStringLiteral("select p.id_pre, p.fecha, m.descripcion, p.precio, p.vigente, m.id "
                                 "from precio_x_Alimento p left join medidas m on m.id = p.medida "
                                 "where p.id_ali = ?");
    QVariantList params { idAli };
    if (rango) {
        sql += QStringLiteral(" and p.fecha >= ? and p.fecha < ?");
        // The day after `hasta` is the open end, so rows with a time on the last day are included.
        params << rango->desde << rango->hasta.addDays(1);
    }
    sql += QStringLiteral(" order by p.fecha, p.id_pre");
    std::vector<FilaPrecio> v;
    for (const auto& r : c.query(sql, params).rows()) {
        FilaPrecio f;
        f.idPre = r[0].toInt();
        f.fecha = r[1].toDate();
        // Tests the id from the left join and not the description, so only a unit without a row in
        // `medidas` is shown as undefined.
        f.medida = r[5].isNull() ? QStringLiteral("No Definido") : r[2].toString();
        f.precio = r[3].toDouble();
        f.vigente = r[4].toBool();
        v.push_back(f);
    }
    return v;
}

// Changes the row in place and leaves `vigente` as it was, so correcting an old price does not
// make it current. When a range is given, the same price is also written to the feed's mixer sheet
// lines of those days, whatever the date of the corrected row.
bool Corregir_Precio(
    db::Connection& c, qint64 idPre, const QDate& fecha, double precio, const std::optional<RangoFechas>& planillas)
{
    db::Transaction t(c);
    const db::Value idAli
        = c.scalar(QStringLiteral("select id_ali from precio_x_Alimento where id_pre = ?"), { idPre });
    if (idAli.isNull())
        return false;
    c.execute(QStringLiteral("update precio_x_Alimento set fecha = ?, precio = ? where id_pre = ?"),
        { fecha, precio, idPre });
    if (planillas) {
        c.execute(QStringLiteral("update detalle_planilla set precio = ? where id_alim = ? and id_planilla in "
                                 "(select id_planilla from planilla_Mixer where fecha >= ? and fecha < ?)"),
            { precio, idAli.toInt(), planillas->desde, planillas->hasta.addDays(1) });
    }
    t.commit();
    return true;
}

// Works in two passes: it deletes the rows, noting the feeds that lose their current one, and then
// picks the replacements. Picking them only at the end keeps the flag off a row that is itself
// still to be deleted. With rows 4, 5 and 6 in date order and 6 current, deleting 6 and 5 leaves 4
// current.
void Eliminar_Precios(db::Connection& c, const std::vector<qint64>& idsPre)
{
    db::Transaction t(c);
    QSet<qint64> sinVigente;
    for (qint64 id : idsPre) {
        const db::Recordset rs
            = c.query(QStringLiteral("select id_ali, vigente from precio_x_Alimento where id_pre = ?"), { id });
        // An id that is already gone, or repeated in the list, is skipped without error.
        if (rs.isEmpty())
            continue;
        if (rs.at(0, 1).toBool())
            sinVigente.insert(rs.at(0, 0).toInt());
        c.execute(QStringLiteral("delete from precio_x_Alimento where id_pre = ?"), { id });
    }
    for (qint64 idAli : sinVigente)
        vigenteLaMasNueva(c, idAli);
    t.commit();
}

bool Establecer_Vigente(db::Connection& c, qint64 idPre)
{
    db::Transaction t(c);
    const db::Value idAli
        = c.scalar(QStringLiteral("select id_ali from precio_x_Alimento where id_pre = ?"), { idPre });
    if (idAli.isNull())
        return false;
    // The old flag goes first; in the reverse order this update would also clear the row just
    // chosen.
    c.execute(QStringLiteral("update precio_x_Alimento set vigente = ? where id_ali = ? and vigente <> 0"),
        { false, idAli.toInt() });
    c.execute(QStringLiteral("update precio_x_Alimento set vigente = ? where id_pre = ?"), { true, idPre });
    t.commit();
    return true;
}

// Returns a reference to one value shared by the whole process, so a caller sets it by assigning
// to the result, and later calls see it. It is 0 until then and is not stored in the database.
qint64& Id_Alimento_Historial()
{
    static qint64 id = 0;
    return id;
}

} // namespace vf::feeds
