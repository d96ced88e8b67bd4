/*
 * Sorts a query's field names into the designer's column lists by the marker characters they
 * contain. Listar_Columnas obtains the names and listadoDe classifies them, without needing a
 * connection.
 */
#include "report_designer/ListarColumnas.h"

#include "core/db/Connection.h"

namespace vf::report_designer {

bool esSerie(const QString& nombre)
{
    return nombre.contains(QLatin1Char('\'')) || nombre.contains(QLatin1Char('^')) || nombre.contains(QLatin1Char('~'));
}

ListadoColumnas listadoDe(const QStringList& nombres)
{
    ListadoColumnas l;
    // Positions count across the whole result: "Mes", "'Total" puts 0 in ejeX and 1 in series.
    for (int p = 0; p < nombres.size(); ++p) {
        const QString& n = nombres[p];
        (esSerie(n) ? l.series : l.ejeX).push_back({ p, n });
        l.agrupa.push_back(
            { n, n.contains(QLatin1Char('\'')) || n.contains(QLatin1Char('^')), n.contains(QLatin1Char('~')) });
    }
    return l;
}

Result<ListadoColumnas> Listar_Columnas(db::Connection& c, const QString& consulta)
{
    // Blank text succeeds with empty lists and never reaches the connection.
    if (consulta.trimmed().isEmpty())
        return ListadoColumnas {};
    try {
        QStringList nombres;
        for (const db::FieldInfo& f : c.fieldsReadOnly(consulta))
            nombres << f.name;
        return listadoDe(nombres);
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

} // namespace vf::report_designer
