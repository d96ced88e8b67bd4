/*
 * Reads the product catalogue for choosing and for editing, brings doses to one written form, and
 * stores the edited rows in a single transaction. The price travels as an optional in both
 * directions, so a null in the table and a missing price stay the same thing, distinct from 0.
 */
#include "health/Productos.h"

#include "core/db/Connection.h"
#include "core/format/TypedNumber.h"
#include "core/format/VbFormat.h"
#include "core/schema/ColumnValues.h"

namespace vf::health {

namespace {

std::optional<double> precio(const db::Value& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}

QVariant guardado(const std::optional<double>& v)
{
    return v ? QVariant(*v) : db::nullValue();
}

} // namespace

std::vector<Producto> Cargar_Productos(db::Connection& c)
{
    std::vector<Producto> out;
    for (const db::Row& r :
        c.query(QStringLiteral("select ID, Descripcion, Dosis, PreDos from productos order by descripcion, ID")).rows())
        out.push_back({ r[0].toInt(), r[1].toString(), r[2].toString(), precio(r[3]) });
    return out;
}

std::vector<FilaProducto> cargarFilasProductos(db::Connection& c)
{
    std::vector<FilaProducto> out;
    for (const db::Row& r : c.query(QStringLiteral("select ID, Descripcion, Dosis, PreDos from productos")).rows())
        out.push_back({ false, r[0].toInt(), r[1].toString(), textoDosis(r[2].toString()), precio(r[3]) });
    return out;
}

QString textoDosis(const QString& typed)
{
    // With a decimal comma, "2,5" becomes "2,50". A text that is no number falls through to the
    // replacement below.
    if (const std::optional<double> v = fmt::readTypedNumber(typed, fmt::NumberKind::Decimal))
        return fmt::Format(*v, QStringLiteral("#,##0.00"));
    QString t = typed;
    // Every point is replaced, so "2.5 ml" becomes "2,5 ml" under a decimal comma.
    if (fmt::separators().decimal == QLatin1Char(','))
        t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

Outcome grabarProductos(db::Connection& c, const std::vector<FilaProducto>& filas, const std::vector<qint64>& borrados)
{
    try {
        db::Transaction tx(c);
        for (const qint64 id : borrados)
            c.execute(QStringLiteral("delete from productos where ID = ?"), { id });
        for (const FilaProducto& f : filas) {
            const schema::ColumnValues valores { { QStringLiteral("Descripcion"), f.descripcion },
                { QStringLiteral("Dosis"), f.dosis }, { QStringLiteral("PreDos"), guardado(f.preDos) } };
            // A stored row is rewritten even when its description was blanked. Only a new row is
            // skipped for a blank one, which keeps the grid's unused blank row out of the table.
            if (!f.nuevo)
                schema::update(c, QStringLiteral("Productos"), valores, QStringLiteral("ID = ?"), { f.id });
            else if (!f.descripcion.trimmed().isEmpty())
                schema::insert(c, QStringLiteral("Productos"), valores);
        }
        // Reached only when no statement above has thrown.
        tx.commit();
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
    return Outcome::ok();
}

} // namespace vf::health
