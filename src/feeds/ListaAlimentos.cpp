/*
 * Looks up rows of `alimentos` for selection lists: it fills a combo with descriptions and ids,
 * and resolves or checks a description chosen there.
 */
#include "feeds/ListaAlimentos.h"

#include "core/db/Connection.h"

namespace vf::feeds {

ComboList Lista_Alimentos(db::Connection& c, QueAlimentos cuales)
{
    // Componentes leaves out rows flagged neither as feed nor as concentrate; any other choice
    // adds no condition and lists the whole table.
    const QString donde = cuales == QueAlimentos::Componentes
        ? QStringLiteral(" where alimento = true or concentrado = true")
        : QString();
    ComboList l;
    l.emptyText = QStringLiteral("No Existen Alimentos");
    for (const auto& r : c.query(QStringLiteral("select id, descripcion from alimentos") + donde
                              + QStringLiteral(" order by descripcion"))
                             .rows())
        l.entries.push_back({ r[1].toString(), r[0].toInt() });
    return l;
}

std::optional<qint64> Id_Alimento(db::Connection& c, const QString& descripcion)
{
    const db::Recordset rs
        = c.query(QStringLiteral("select top 1 id from alimentos where descripcion = ? order by id"), { descripcion });
    if (rs.isEmpty())
        return std::nullopt;
    return rs.at(0, 0).toInt();
}

// Both id and description must match, so a description that now belongs to a different row does
// not pass.
bool Existe_Alimento(db::Connection& c, qint64 id, const QString& descripcion)
{
    return c.scalar(
                QStringLiteral("select count(*) from alimentos where descripcion = ? and id = ?"), { descripcion, id })
               .toInt()
        > 0;
}

} // namespace vf::feeds
