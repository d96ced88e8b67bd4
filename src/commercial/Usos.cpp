/*
 * Builds the sentence that refuses a deletion because other rows still name the record. Both query
 * methods turn their rows into a list of values and hand it to sumar, which adds one shortened
 * entry to m_usos. rechazo then joins the entries in the order of the calls; nothing here empties
 * m_usos between them.
 */
#include "commercial/Usos.h"

#include "core/db/Connection.h"

namespace vf::commercial {

namespace {
constexpr int kMostrados = 10;
}

void Usos::sumar(const QString& prefijo, const QStringList& valores)
{
    // A query without rows adds no entry, so vacio() stays true.
    if (valores.isEmpty())
        return;
    QStringList shown = valores.mid(0, kMostrados);
    if (valores.size() > kMostrados)
        shown << QStringLiteral("...");
    m_usos << prefijo + shown.join(QStringLiteral(", "));
}

void Usos::agregar(const QString& prefijo, const QString& sql, const QVariantList& params)
{
    QStringList valores;
    for (const db::Row& r : m_c.query(sql, params).rows()) {
        const QString v = r[0].toString();
        if (!valores.contains(v))
            valores << v;
    }
    sumar(prefijo, valores);
}

void Usos::agregarRemitos(const QString& prefijo, const QString& donde, const QVariantList& params, bool lineas)
{
    const QString desde = lineas
        ? QStringLiteral("from Remitos_Carne r inner join Detalle_Rem_Carne d on d.Id_Mov = r.ID ")
        : QStringLiteral("from Remitos_Carne r ");
    QStringList valores;
    // distinct folds the repeats made by joining the lines, while r.ID keeps apart two notes that
    // share a number.
    for (const db::Row& r : m_c.query(QStringLiteral("select distinct r.ID, r.Remito, r.Fec_Ing ") + desde + donde
                                       + QStringLiteral(" order by r.Fec_Ing, r.ID"),
                                   params)
                                .rows()) {
        const QString numero = r[1].toString().trimmed();
        valores << (numero.isEmpty() ? QStringLiteral("sin número del %1 (interno %2)")
                                           .arg(r[2].toDate().toString(QStringLiteral("dd/MM/yyyy")))
                                           .arg(r[0].toInt())
                                     : numero);
    }
    sumar(prefijo, valores);
}

QString Usos::rechazo(const QString& que, const QString& nombre) const
{
    const QString usos = m_usos.join(QStringLiteral("; "));
    // A last entry cut to "..." already ends in a period and gets no other.
    return QStringLiteral("No se puede eliminar ") + que + QStringLiteral(" \"") + nombre
        + QStringLiteral("\": la usan ") + usos + (usos.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral("."));
}

} // namespace vf::commercial
