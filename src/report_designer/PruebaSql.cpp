/*
 * Runs a query text read-only and streams its columns and rows to two callbacks while footer
 * totals build up, and keeps the font and colour settings in a three-line file. Listar_Reporte
 * makes a TotalesPrueba from the column names, feeds it row by row through sumar and asks for pies
 * once the run has ended without error. Rows reach the caller before the outcome is known, so a
 * failed run can follow rows already handed over.
 */
#include "report_designer/PruebaSql.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/grid/ValueKey.h"
#include "core/settings/SettingsFile.h"

namespace vf::report_designer {

namespace {

constexpr int kDemasiado = 18; // SQLITE_TOOBIG: the rows' memory limit

errors::ErrorInfo noEsNumero()
{
    return { 13, QStringLiteral("No coinciden los tipos") };
}

} // namespace

bool esNumerica(const QString& nombre)
{
    return nombre.contains(QLatin1Char('\''));
}

TotalesPrueba::TotalesPrueba(const QStringList& columnas)
    : m_columnas(columnas)
{
    // An empty optional marks a column that is not totalled, which keeps it apart from a numeric
    // column whose sum is 0.
    for (const QString& c : columnas)
        m_totales.push_back(esNumerica(c) ? std::optional<double>(0.0) : std::nullopt);
}

Outcome TotalesPrueba::sumar(const std::vector<QVariant>& celdas)
{
    // Both bounds count: a row shorter than the column list leaves the remaining totals as they
    // are.
    for (size_t i = 0; i < m_totales.size() && i < celdas.size(); ++i) {
        if (!m_totales[i])
            continue;
        const QVariant& v = celdas[i];
        if (v.isNull())
            continue;
        if (grid::isNumberValue(v)) {
            *m_totales[i] += v.toDouble();
            continue;
        }
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            continue;
        double n = 0;
        // Cells to the left of the bad one are already added by now, so the totals are half
        // updated after a failure and Listar_Reporte returns without calling pies.
        if (!grid::parseNumberText(t, &n))
            return Outcome::failed(noEsNumero());
        *m_totales[i] += n;
    }
    return {};
}

QStringList TotalesPrueba::pies() const
{
    QStringList p;
    // With columns "Cliente" and "'Monto" and the amounts 10 and 2.5, the footer is "TOTAL
    // GENERAL" and the formatted 12.5.
    for (size_t i = 0; i < m_totales.size(); ++i)
        p << (m_totales[i] ? fmt::Format(*m_totales[i], QStringLiteral("#,##0.00"))
                : i == 0   ? kTotalGeneral
                           : QString());
    return p;
}

Result<ListadoPrueba> Listar_Reporte(db::Connection& c, const QString& consulta, const db::UserQueryLimits& limites,
    const std::function<void(const QStringList&)>& alColumnas,
    const std::function<void(const std::vector<QVariant>&)>& alFila)
{
    if (consulta.trimmed().isEmpty())
        return Outcome::failed(errors::ErrorInfo {
            -2147217908, QStringLiteral("No se ha establecido el texto del comando para el objeto de comando.") });
    ListadoPrueba r;
    try {
        // The names come from a step of their own before the rows, so alColumnas is called even
        // when the query gives no row.
        for (const db::FieldInfo& f : c.fieldsReadOnly(consulta))
            r.columnas << f.name;
        if (alColumnas)
            alColumnas(r.columnas);
        TotalesPrueba totales(r.columnas);
        // Declared outside the row callback because that callback can return just a bool; the
        // error itself is picked up here after the run.
        Outcome fallo;
        std::vector<QVariant> celdas;
        // celdas is one buffer refilled for every row, so alFila has to copy whatever it wants to
        // keep.
        c.readOnlyRows(consulta, {}, limites, [&](const std::vector<db::FieldInfo>&, const db::Row& fila) {
            celdas.clear();
            for (size_t i = 0; i < fila.size(); ++i)
                celdas.push_back(fila[i].typedVariant());
            if (alFila)
                alFila(celdas);
            ++r.filas;
            fallo = totales.sumar(celdas);
            return bool(fallo);
        });
        if (!fallo)
            return fallo;
        r.pies = totales.pies();
        return r;
    } catch (const db::DbError& e) {
        // The rows' memory limit: told as it is, the caller shows none of the rows.
        if (e.number() == kDemasiado)
            return Outcome::refused(e.description(), MsgIcon::Exclamation);
        return Outcome::failed(e);
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

QString rutaSeteosSql()
{
    return settings::settingsPath(QStringLiteral("SETEOS_SQL.ini"));
}

std::optional<int> tamanoFuente(const QString& texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    // " 12 " gives 12, while "0", "501", "10.5" and an empty text give nothing.
    if (!ok || n < 1 || n > 500)
        return std::nullopt;
    return n;
}

bool Guardar_Seteos(const QString& ruta, const SeteosSql& s)
{
    return settings::writeLines(ruta, { s.fuente, QString::number(s.colorTexto), QString::number(s.colorFondo) }, true);
}

LecturaSeteos Abrir_Seteos(const QString& ruta, const SeteosSql& actuales)
{
    LecturaSeteos r { actuales, {} };
    // A missing file is written first and then read like an existing one; if it still cannot be
    // read, `actuales` comes back with no notice.
    if (!settings::fileExists(ruta))
        Guardar_Seteos(ruta, actuales);
    const std::optional<QStringList> lineas = settings::readLines(ruta);
    if (!lineas)
        return r;
    if (lineas->size() > 0)
        r.valores.fuente = lineas->at(0);
    for (int i = 1; i < 3 && i < lineas->size(); ++i) {
        bool ok = false;
        const qint64 color = lineas->at(i).trimmed().toLongLong(&ok);
        if (!ok) {
            r.aviso = Outcome::failed(noEsNumero());
            break;
        }
        (i == 1 ? r.valores.colorTexto : r.valores.colorFondo) = color;
    }
    return r;
}

} // namespace vf::report_designer
