/*
 * Keeps one milk price per day in a table and turns it into the screen's texts and back. Typed
 * characters pass a filter, the text left is read as a number, and the save puts it under its day.
 * Readers take the rows newest first, so the first row is the price in force. A list entry joins
 * day and price, and the price can be cut out of it again.
 */
#include "commercial/PrecioLeche.h"

#include "core/db/Connection.h"
#include "core/db/OleDate.h"
#include "core/format/TypedNumber.h"
#include "core/format/VbFormat.h"
#include "core/schema/ColumnValues.h"

namespace vf::commercial {

void Guardar_Precio_Leche(db::Connection& c, double precio, const QDate& fecha)
{
    db::Transaction t(c);
    // Whole numbers count days and the fraction is the time, so a row stored as 45000.75 falls
    // within 45000 to 45001 and is found as that day's.
    const double dia = db::toOle(fecha);
    // Every row of that day takes the price, so an old file's duplicate days agree too.
    const int cambiadas = schema::update(c, QStringLiteral("Precio_Leche"), { { QStringLiteral("Precio"), precio } },
        QStringLiteral("Fecha >= ? and Fecha < ?"), { dia, dia + 1 });
    // No row changed means the day has no price yet.
    if (cambiadas == 0)
        schema::insert(c, QStringLiteral("Precio_Leche"),
            { { QStringLiteral("Fecha"), fecha }, { QStringLiteral("Precio"), precio } });
    t.commit();
}

std::vector<PrecioLecheDia> Listar_Precios_Leche(db::Connection& c)
{
    std::vector<PrecioLecheDia> out;
    for (const db::Row& r :
        c.query(QStringLiteral("select Fecha, Precio from Precio_Leche order by Fecha desc")).rows())
        out.push_back({ r[0].toDate(), r[1].toDouble() });
    return out;
}

std::optional<double> Ultimo_Precio_Leche(db::Connection& c)
{
    const db::Recordset rs = c.query(QStringLiteral("select top 1 Precio from Precio_Leche order by Fecha desc"));
    if (rs.isEmpty())
        return std::nullopt;
    return rs.at(0, 0).toDouble();
}

QString Entrada_Precio_Leche(const PrecioLecheDia& p)
{
    return p.fecha.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" | $ ") + fmt::CStr(p.precio);
}

QString Precio_De_Entrada(const QString& entrada)
{
    const qsizetype pesos = entrada.indexOf(QLatin1Char('$'));
    // An entry without the sign comes back whole, so a bare price passes through.
    if (pesos < 0)
        return entrada;
    return entrada.mid(pesos + 1).trimmed();
}

int Tecla_Precio_Leche(int ch)
{
    if ((ch >= '0' && ch <= '9') || ch == '.' || ch == ',' || ch == ' ' || ch == 8 || ch == 13)
        return ch;
    return 0;
}

std::optional<double> Leer_Precio_Leche(const QString& texto)
{
    // Blanks alone count as empty and give 0, so no value is left to mean unreadable text.
    if (texto.trimmed().isEmpty())
        return 0.0;
    return fmt::readTypedNumber(texto, fmt::NumberKind::Amount);
}

} // namespace vf::commercial
