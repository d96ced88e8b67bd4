/*
 * Looks up, lists, saves and deletes dated prices held in two tables of nearly the same shape. The
 * public functions are thin: each picks a table description and hands it to a shared helper, which
 * adds the category to its SQL and checks only where that table has one. A lookup first finds the
 * day in force and then the row that counts on it. A save turns the whole grid into typed values
 * before it opens its transaction, so one bad row leaves the table as it was. Dates are compared
 * as day ranges throughout, because stored ones may carry a time.
 */
#include "commercial/PreciosFechados.h"

#include "core/db/Connection.h"
#include "core/db/OleDate.h"
#include "core/format/TypedNumber.h"
#include "core/format/VbFormat.h"
#include "core/schema/ColumnValues.h"

#include <algorithm>

namespace vf::commercial {

namespace {

// What tells the two tables apart.
struct Tabla {
    // Joined into the SQL text, since a table name cannot be a parameter; the values come from the
    // two constants below.
    QString nombre;
    // Decides whether the category is filtered on, checked and written.
    bool conCategoria;
};
const Tabla kCategoria { QStringLiteral("Precio_x_Categoria"), true };
const Tabla kEstadia { QStringLiteral("Precio_x_Estadia"), false };

// The price in force on `fecha`: the latest day on or before it, then that day's last entered
// row. Stored dates may carry a time, so days are compared as ranges.
double enVigencia(db::Connection& c, const Tabla& t, qint64 categoria, const QDate& fecha)
{
    // The condition goes before the date's because the parameters are matched by position: the
    // category is the first one in both queries.
    const QString filtro = t.conCategoria ? QStringLiteral("categoria = ? and ") : QString();
    QVariantList params;
    if (t.conCategoria)
        params << categoria;
    // The start of the next day, not included: for day 45000 the limit is 45001, so a price stored
    // at 45000.9 still counts.
    const double limite = db::toOle(fecha) + 1;
    const db::Value ultima = c.scalar(QStringLiteral("select top 1 fecha from ") + t.nombre + QStringLiteral(" where ")
            + filtro + QStringLiteral("fecha < ? order by fecha desc"),
        params + QVariantList { limite });
    if (ultima.isNull())
        return 0;
    // The time is dropped here so that the second query sees the whole day. With Id 7 stored at
    // 15:00 and Id 9 at 08:00, the first query finds the day through 7, but the price comes from
    // 9, entered last.
    const double dia = db::toOle(ultima.toDate());
    const db::Value precio = c.scalar(QStringLiteral("select top 1 precio from ") + t.nombre + QStringLiteral(" where ")
            + filtro + QStringLiteral("fecha >= ? and fecha < ? order by id desc"),
        params + QVariantList { dia, std::min(dia + 1, limite) });
    // A Null price counts as 0, like no price; halves round away from zero, so 0.125 gives 0.13.
    return precio.isNull() ? 0 : fmt::roundHalfAway(precio.toDouble(), 2);
}

QString nombreFila(int fila)
{
    return QStringLiteral("La fila ") + QString::number(fila);
}

// Works in two passes: the first reads and checks each row into `escrituras`, the second writes
// them. Every refusal returns before the transaction begins, which is what makes the "No se grabó
// ningún precio" of the messages true. New checks belong in the first pass.
Outcome grabar(db::Connection& c, const Tabla& t, const std::vector<PrecioEditado>& filas)
{
    struct Escritura {
        std::optional<qint64> id;
        QDate fecha;
        double precio;
        qint64 categoria;
    };
    std::vector<Escritura> escrituras;
    const QString titulo = t.conCategoria ? kCaptionPrexCat : kCaptionPrexEst;
    for (size_t i = 0; i < filas.size(); ++i) {
        const PrecioEditado& f = filas[i];
        // Skipped rows are counted too, so the number matches the line on the grid: with a blank
        // first row, a bad second one is "La fila 2".
        const QString fila = nombreFila(int(i) + 1);
        // Only a new row may lack its date, even if a price was typed in it. A stored row whose
        // date was emptied goes on and is refused below.
        if (!f.id && f.fecha.toString().trimmed().isEmpty())
            continue;
        const std::optional<QDate> fecha = leerFecha(f.fecha);
        if (!fecha)
            return Outcome::refused(fila + QStringLiteral(" no tiene una Fecha válida: \"") + f.fecha.toString()
                    + QStringLiteral("\". No se grabó ningún precio."),
                MsgIcon::Exclamation, titulo);
        if (t.conCategoria) {
            // A category of 0 or less is refused without asking the database.
            const bool existe = f.categoria > 0
                && !c.scalar(QStringLiteral("select id_cat from categorias_hacienda where id_cat = ?"), { f.categoria })
                        .isNull();
            if (!existe)
                return Outcome::refused(fila + QStringLiteral(" (") + fecha->toString(QStringLiteral("dd/MM/yyyy"))
                        + QStringLiteral(") no tiene una Categoria de la lista. No se grabó ningún precio."),
                    MsgIcon::Exclamation, titulo);
        }
        const std::optional<double> precio = leerPrecio(f.precio);
        if (!precio)
            return Outcome::refused(fila + QStringLiteral(" (") + fecha->toString(QStringLiteral("dd/MM/yyyy"))
                    + QStringLiteral(") no tiene un Precio válido: \"") + f.precio.toString()
                    + QStringLiteral("\". No se grabó ningún precio."),
                MsgIcon::Exclamation, titulo);
        // The values read are kept, not the cell contents, so the second pass has nothing left to
        // interpret. The category goes along for both tables and is simply not written for the
        // stay's prices.
        escrituras.push_back({ f.id, *fecha, *precio, f.categoria });
    }
    db::Transaction tr(c);
    for (const Escritura& e : escrituras) {
        schema::ColumnValues v { { QStringLiteral("Fecha"), e.fecha }, { QStringLiteral("Precio"), e.precio } };
        if (t.conCategoria)
            v.push_back({ QStringLiteral("Categoria"), e.categoria });
        if (e.id)
            schema::update(c, t.nombre, v, QStringLiteral("Id = ?"), { *e.id });
        else
            schema::insert(c, t.nombre, v);
    }
    tr.commit();
    return Outcome::ok();
}

std::vector<FilaPrecio> listar(
    db::Connection& c, const Tabla& t, const QDate& desde, const QDate& hasta, qint64 categoria)
{
    // The end is the start of the day after `hasta`, so prices with a time on the last day are
    // included.
    QVariantList params { db::toOle(desde), db::toOle(hasta) + 1 };
    QString sql;
    if (t.conCategoria) {
        sql = QStringLiteral("select p.id, p.fecha, p.precio, p.categoria, c.categoria from precio_x_categoria p "
                             "inner join categorias_hacienda c on c.id_cat = p.categoria "
                             "where p.fecha >= ? and p.fecha < ?");
        if (categoria > 0) {
            sql += QStringLiteral(" and p.categoria = ?");
            // Added after the two dates because its condition also follows theirs in the SQL.
            params << categoria;
        }
    } else {
        // The constants 0 and '' take the places of the category and its name, so that both
        // queries give the same five columns to the loop below. A column added to one query must
        // be added to the other.
        sql = QStringLiteral("select p.id, p.fecha, p.precio, 0, '' from precio_x_estadia p "
                             "where p.fecha >= ? and p.fecha < ?");
    }
    sql += QStringLiteral(" order by p.fecha, p.id");
    std::vector<FilaPrecio> out;
    for (const db::Row& r : c.query(sql, params).rows())
        out.push_back({ r[0].toInt(), r[1].toDate(), r[2].toDouble(), r[3].toInt(), r[4].toString() });
    return out;
}

} // namespace

double Buscar_Precioxcat(db::Connection& c, qint64 categoria, const QDate& fecha)
{
    return enVigencia(c, kCategoria, categoria, fecha);
}

double Buscar_PrecioxEst(db::Connection& c, const QDate& fecha)
{
    // The 0 is only a filler: without a category column it never reaches the query.
    return enVigencia(c, kEstadia, 0, fecha);
}

std::vector<CategoriaPrecio> Categorias_Precio(db::Connection& c)
{
    std::vector<CategoriaPrecio> out;
    for (const db::Row& r :
        c.query(QStringLiteral("select id_cat, categoria from categorias_hacienda order by categoria, id_cat")).rows())
        out.push_back({ r[0].toInt(), r[1].toString() });
    return out;
}

std::vector<FilaPrecio> Listar_Precios_Categoria(
    db::Connection& c, const QDate& desde, const QDate& hasta, qint64 categoria)
{
    return listar(c, kCategoria, desde, hasta, categoria);
}

std::vector<FilaPrecio> Listar_Precios_Estadia(db::Connection& c, const QDate& desde, const QDate& hasta)
{
    return listar(c, kEstadia, desde, hasta, 0);
}

Outcome Grabar_Precios_Categoria(db::Connection& c, const std::vector<PrecioEditado>& filas)
{
    return grabar(c, kCategoria, filas);
}

Outcome Grabar_Precios_Estadia(db::Connection& c, const std::vector<PrecioEditado>& filas)
{
    return grabar(c, kEstadia, filas);
}

void Borrar_Precio_Categoria(db::Connection& c, qint64 id)
{
    // Takes effect without a grid save; an id that is not on file deletes nothing and is not
    // reported.
    c.execute(QStringLiteral("delete from precio_x_categoria where id = ?"), { id });
}

void Borrar_Precio_Estadia(db::Connection& c, qint64 id)
{
    c.execute(QStringLiteral("delete from precio_x_estadia where id = ?"), { id });
}

std::optional<QDate> leerFecha(const QVariant& v)
{
    // A cell that already holds a date is settled here: an invalid one gives none and is not tried
    // as text.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().isValid() ? std::optional<QDate>(v.toDate()) : std::nullopt;
    const QString texto = v.toString().trimmed();
    if (texto.isEmpty())
        return std::nullopt;
    bool ok = false;
    const QDateTime d = fmt::CDate(texto, &ok);
    if (!ok || !d.date().isValid())
        return std::nullopt;
    // A time typed with the date is dropped, so prices saved from the grid carry the day alone.
    return d.date();
}

std::optional<double> leerPrecio(const QVariant& v)
{
    // Numbers pass as they are; going through text would make them depend on how separators are
    // read.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        return v.toDouble();
    return fmt::readTypedNumber(v.toString(), fmt::NumberKind::Amount);
}

} // namespace vf::commercial
