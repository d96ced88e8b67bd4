/*
 * Reads concentrates from `alimentos` into FichaConcentrado, as a list or one by id; both queries
 * share one column list and one row conversion.
 */
#include "feeds/FichaConcentrado.h"

#include "core/db/Connection.h"

namespace vf::feeds {

namespace {

// ficha() reads these columns by position, so any change in their order or number must be made
// there too.
const QString kColumnas
    = QStringLiteral("select id, descripcion, adicionado, fec_mod, Consumo, MS, Mezcla, Observacion from alimentos");

FichaConcentrado ficha(const db::Row& r)
{
    FichaConcentrado f;
    f.id = r[0].toInt();
    f.descripcion = r[1].toString();
    f.adicionado = r[2].toDouble();
    if (!r[3].isNull())
        f.fechaModificacion = r[3].toDate();
    f.consumo = r[4].toString();
    f.ms = r[5].toDouble();
    f.mezcla = r[6].toBool();
    f.observacion = r[7].toString();
    return f;
}

} // namespace

std::vector<FichaConcentrado> Listar_Concentrados(db::Connection& c)
{
    std::vector<FichaConcentrado> v;
    for (const auto& r : c.query(kColumnas + QStringLiteral(" where concentrado = true order by descripcion")).rows())
        v.push_back(ficha(r));
    return v;
}

std::optional<FichaConcentrado> Leer_Concentrado(db::Connection& c, qint64 id)
{
    // Unlike the list, this does not filter on `concentrado`: the id of a plain feed also returns
    // its row.
    const db::Recordset rs = c.query(kColumnas + QStringLiteral(" where id = ?"), { id });
    if (rs.isEmpty())
        return std::nullopt;
    return ficha(rs.rows().front());
}

} // namespace vf::feeds
