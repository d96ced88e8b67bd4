/*
 * Creates a numbered run of pens in one go. The typed count is turned into a number, checked
 * against the allowed range, and then used to insert pens after the highest existing number,
 * followed by their first bunk readings. The text check produces a message for the user, while
 * Alta_Corrales checks the range again and throws, so it does not depend on the caller having
 * validated.
 */
#include "pens/AltaCorrales.h"

#include "core/db/Connection.h"
#include "core/format/TypedNumber.h"
#include "core/format/VbFormat.h"
#include "core/services/ErrorText.h"

#include <cmath>

namespace vf::pens {

std::optional<qint64> cantidadCorrales(const QString& texto)
{
    const std::optional<double> v = fmt::readTypedNumber(texto, fmt::NumberKind::Whole);
    // The bound keeps the cast to qint64 well defined; a double still holds whole numbers of this
    // size exactly.
    if (!v || std::fabs(*v) > 1e15)
        return std::nullopt;
    return qint64(*v);
}

QString validarCantidadCorrales(const QString& texto)
{
    if (texto.isEmpty())
        return QStringLiteral("El campo ''Cantidad de Corrales''  no puede ser nulo");
    const auto n = cantidadCorrales(texto);
    // Also catches text that is not a number, so the count is read only when there is one. With
    // the limit of 1000, "0" and "1001" are refused while "1" and "1000" pass.
    if (!n || *n < 1 || *n > kMaxCorralesAlta)
        return QStringLiteral("La cantidad de corrales debe ser un número entero de 1 a ")
            + QString::number(kMaxCorralesAlta);
    return {};
}

qint64 mayorNumeroRodeo(db::Connection& c)
{
    // Ids are stored as text, so they are ordered by value: as plain text "9" would come before
    // "10" in descending order.
    const db::Recordset rs = c.query(QStringLiteral("select id from rodeos order by val(id) desc"));
    if (rs.isEmpty())
        return 0;
    return qint64(fmt::Val(rs.at(0, 0).toString()));
}

qint64 Alta_Corrales(db::Connection& c, const QString& nombre, qint64 cantidad, qint64 idCat, qint64 idAct)
{
    if (cantidad < 1 || cantidad > kMaxCorralesAlta)
        throw AppError(5, QStringLiteral("Cantidad de corrales fuera de rango"));
    db::Transaction t(c);
    // Read inside the transaction that inserts, so the starting number and the new rows belong to
    // the same unit of work. With 12 as the highest and 3 pens asked for, the loops create 13, 14
    // and 15 and the method returns 13.
    const qint64 h = mayorNumeroRodeo(c);
    for (qint64 n = h + 1; n <= h + cantidad; ++n) {
        const QString id = QString::number(n);
        // The values carry no column names, so their order has to match the table; the number
        // serves as id, as name suffix and, last, as priority.
        c.insertRow(QStringLiteral("rodeos"),
            { id, idCat, nombre + id, QVariant(), QVariant(), QVariant(), 0, QVariant(), idAct, QVariant(), n });
    }
    for (qint64 n = h + 1; n <= h + cantidad; ++n)
        c.insertRow(QStringLiteral("lectura_comederos"), { QString::number(n), 1, 0.0, 100.0 });
    t.commit();
    return h + 1;
}

} // namespace vf::pens
