#include "reports/TokenFiltro.h"

#include <QDate>

namespace vf::reports {

QString fechaSql(const QDate& d)
{
    return d.toString(QStringLiteral("MM dd yyyy"));
}

QString Token_Filtro(const QString& tipo, const QString& r, int k)
{
    const QString n = QString::number(k);
    if (tipo == QLatin1String("Texto")) {
        const qsizetype q = r.indexOf(QLatin1Char('\''));
        return r.left(q + 1) + QStringLiteral("filtro") + n + QLatin1Char('\'');
    }
    if (tipo == QLatin1String("Fecha")) {
        const QString d(kDelimitadorFecha);
        const QString lead = r.left(r.indexOf(d) + 1);
        if (r.toLower().contains(QLatin1String("between")))
            return lead + QStringLiteral(" desde ") + d + QStringLiteral(" and ") + d + QStringLiteral(" hasta ") + d;
        return lead + QStringLiteral(" desde ") + d;
    }
    if (tipo == QLatin1String("Numerico")) {
        // Two-character operators first, so ">=" and "<=" stay whole. No operator: no lead.
        for (const char* op : { "<>", ">=", "<=", ">", "<", "=" }) {
            const qsizetype p = r.indexOf(QLatin1String(op));
            if (p >= 0)
                return r.left(p + qsizetype(qstrlen(op))) + QStringLiteral(" filtro") + n + QLatin1Char(' ');
        }
        return QStringLiteral(" filtro") + n + QLatin1Char(' ');
    }
    return {};
}

} // namespace vf::reports
