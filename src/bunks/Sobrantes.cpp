#include "bunks/Sobrantes.h"

#include "core/db/Connection.h"
#include "core/format/TypedNumber.h"
#include "core/schema/ColumnValues.h"

#include "feeds/Alimentos.h"
#include "feeds/Concentrados.h"

#include <QHash>

namespace vf::bunks {

std::vector<Sobrante> Cargar_Sobrantes(db::Connection& c)
{
    // One read of every leftover's pens instead of one query per leftover.
    QHash<qint64, std::vector<CorralSobrante>> corrales;
    for (const db::Row& r : c.query(QStringLiteral("select s.id_sobrante, r.id, r.Descripcion from "
                                                   "Sobrantes_X_Rodeos s, Rodeos r where s.id_rodeo = r.id "
                                                   "order by s.id_sobrante, val(r.id)"))
                                .rows())
        corrales[r[0].toInt()].push_back({ r[1].toString(), r[2].toString() });
    std::vector<Sobrante> out;
    for (const db::Row& r :
        c.query(QStringLiteral("select id, descripcion, ms from alimentos where sobrante <> 0 order by id")).rows()) {
        Sobrante s;
        s.id = r[0].toInt();
        s.descripcion = r[1].toString();
        if (!r[2].isNull())
            s.ms = r[2].toDouble();
        s.corrales = corrales.value(s.id);
        out.push_back(std::move(s));
    }
    return out;
}

std::vector<CorralSobrante> Cargar_Rodeos(db::Connection& c)
{
    std::vector<CorralSobrante> out;
    for (const db::Row& r : c.query(QStringLiteral("select id, descripcion from Rodeos order by val(id)")).rows())
        out.push_back({ r[0].toString(), r[1].toString() });
    return out;
}

Sobrante Uno_Nuevo()
{
    Sobrante s;
    s.ms = 1;
    return s;
}

Result<double> Leer_Ms(const QString& texto)
{
    const std::optional<double> v = fmt::readTypedNumber(texto, fmt::NumberKind::Decimal);
    if (!v)
        return Outcome::refused(QStringLiteral("Ingrese en \"MS\" un número."));
    if (*v <= 0)
        return Outcome::refused(kSinMs);
    return feeds::Normalizar_Ms(*v);
}

Outcome Puede_Eliminar_Sobrante(db::Connection& c, qint64 id)
{
    if (id <= 0)
        return Outcome::ok();
    const QString texto = feeds::Puede_Eliminar(c, id, QStringLiteral("Sobrante"));
    return texto.isEmpty() ? Outcome::ok() : Outcome::refused(texto);
}

namespace {

bool seGraba(const Sobrante& s)
{
    return s.id > 0 || !s.descripcion.trimmed().isEmpty();
}

std::vector<qint64> grabar(db::Connection& c, const std::vector<Sobrante>& filas, const std::vector<qint64>& borrados)
{
    std::vector<qint64> ids(filas.size(), 0);
    db::Transaction t(c);
    for (qint64 id : borrados) {
        if (id <= 0)
            continue;
        c.execute(QStringLiteral("delete from sobrantes_x_rodeos where id_sobrante = ?"), { id });
        feeds::Eliminar_Alimento(c, id);
    }
    for (size_t i = 0; i < filas.size(); ++i) {
        const Sobrante& s = filas[i];
        if (!seGraba(s))
            continue;
        const schema::ColumnValues valores { { QStringLiteral("descripcion"), s.descripcion },
            { QStringLiteral("ms"), *s.ms }, { QStringLiteral("sobrante"), true } };
        qint64 id = s.id;
        if (id <= 0)
            id = schema::insert(c, QStringLiteral("alimentos"), valores);
        else if (schema::update(c, QStringLiteral("alimentos"), valores, QStringLiteral("id = ?"), { id }) == 0)
            continue; // deleted elsewhere meanwhile
        c.execute(QStringLiteral("delete from sobrantes_x_rodeos where id_sobrante = ?"), { id });
        for (const CorralSobrante& r : s.corrales)
            schema::insert(c, QStringLiteral("sobrantes_x_rodeos"),
                { { QStringLiteral("id_sobrante"), id }, { QStringLiteral("id_rodeo"), r.id } });
        ids[i] = id;
    }
    t.commit();
    return ids;
}

} // namespace

Result<std::vector<qint64>> Grabar_Sobrantes(
    db::Connection& c, const std::vector<Sobrante>& filas, const std::vector<qint64>& borrados)
{
    for (const Sobrante& s : filas)
        if (seGraba(s) && (!s.ms || *s.ms <= 0))
            return Outcome::refused(kSinMs);
    try {
        // Checked again at the save: a download or an automatic trip may have used one meanwhile.
        for (qint64 id : borrados)
            if (Outcome o = Puede_Eliminar_Sobrante(c, id); !o)
                return o;
        return grabar(c, filas, borrados);
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

} // namespace vf::bunks
