#include "reports/ReportQuery.h"

#include "reports/TokenFiltro.h"

#include "core/format/TypedNumber.h"

#include <QLocale>

namespace vf::reports {

namespace {

QString marker(int slot)
{
    return QStringLiteral("filtro") + QString::number(slot);
}

bool esTexto(const FilterValue& f)
{
    return f.token.contains(QLatin1Char('\''));
}

bool nadaElegido(const FilterValue& f)
{
    return sinElegir(f.valor);
}

QString neutro(const FilterValue& f)
{
    return esTexto(f) ? QStringLiteral("%") : QStringLiteral("0");
}

} // namespace

bool sinElegir(const QString& valor)
{
    return valor.isEmpty() || valor == QLatin1String("Seleccione...");
}

Result<QString> sustituirFiltros(const QString& s, const std::vector<FilterValue>& filtros)
{
    QString out = s;
    for (const FilterValue& f : filtros) {
        QString v;
        if (nadaElegido(f))
            v = neutro(f);
        else if (esTexto(f))
            v = QString(f.valor).replace(QLatin1Char('\''), QStringLiteral("''"));
        else {
            const std::optional<double> n = fmt::readTypedNumber(f.valor, fmt::NumberKind::Decimal);
            if (!n)
                return Outcome::refused(
                    QStringLiteral("El valor de %1 no es un número: %2").arg(f.nombre.trimmed(), f.valor));
            v = QString::number(*n, 'g', QLocale::FloatingPointShortest);
        }
        out.replace(marker(f.slot), v);
    }
    return out;
}

QString filtrosNeutros(const QString& s, const std::vector<FilterValue>& filtros)
{
    QString out = s;
    for (const FilterValue& f : filtros)
        out.replace(marker(f.slot), neutro(f));
    return out;
}

QString sustituirFechas(const QString& s, const QDate& desde, const QDate& hasta)
{
    QString out = s;
    out.replace(QStringLiteral(" desde "), fechaSql(desde));
    out.replace(QStringLiteral(" hasta "), fechaSql(hasta));
    return out;
}

Result<QString> reescribirPeriodo(const QString& s, const QDate& desde, const QDate& hasta)
{
    const qsizetype p = s.indexOf(QLatin1String("datediff"));
    if (p < 0)
        return s;
    const qsizetype q = s.indexOf(QLatin1String("#)"));
    if (q < p)
        return Outcome::failed(
            errors::ErrorInfo { 5, QStringLiteral("Llamada a procedimiento o argumento no válidos") });
    const QString d(kDelimitadorFecha);
    QString out = s;
    out.replace(s.mid(p, q - p),
        QStringLiteral("datediff('d', ") + d + fechaSql(desde) + d + QStringLiteral(", ") + d + fechaSql(hasta));
    return out;
}

Result<ComposedQuery> componerConsulta(const QString& sqlOpcion, const QString& sqlSubOpcion,
    const std::vector<FilterValue>& filtros, const QDate& desde, const QDate& hasta)
{
    ComposedQuery c;
    if (!sqlSubOpcion.isEmpty()) {
        Result<QString> sub = sustituirFiltros(sqlSubOpcion, filtros);
        if (!sub)
            return sub.outcome();
        Result<QString> periodo = reescribirPeriodo(sustituirFechas(sub.value(), desde, hasta), desde, hasta);
        if (!periodo)
            return periodo.outcome();
        c.subConsulta = periodo.value();
    }
    Result<QString> q = sustituirFiltros(sustituirFechas(sqlOpcion, desde, hasta), filtros);
    if (!q)
        return q.outcome();
    Result<QString> periodo = reescribirPeriodo(q.value(), desde, hasta);
    if (!periodo)
        return periodo.outcome();
    c.consulta = periodo.value();
    return c;
}

QString consultaColumnas(
    const QString& sqlOpcion, const std::vector<FilterValue>& filtros, const QDate& desde, const QDate& hasta)
{
    return filtrosNeutros(sustituirFechas(sqlOpcion, desde, hasta), filtros);
}

} // namespace vf::reports
