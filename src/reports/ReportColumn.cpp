#include "reports/ReportColumn.h"

namespace vf::reports {

QString sinMarcas(const QString& campo)
{
    QString c = campo;
    c.remove(QLatin1Char('\''));
    c.remove(QLatin1Char('^'));
    return c;
}

bool esColumnaValor(const QString& campo)
{
    return campo.contains(QLatin1Char('\'')) || campo.contains(QLatin1Char('^'));
}

std::vector<ReportColumn> columnasReporte(
    const std::vector<db::FieldInfo>& fields, const std::vector<report_designer::TotalsRow>& totales)
{
    std::vector<ReportColumn> out;
    for (size_t i = 0; i < fields.size(); ++i) {
        ReportColumn c;
        c.index = int(i);
        c.campo = fields[i].name;
        c.caption = sinMarcas(c.campo);
        c.kind = fields[i].kind;
        if (c.campo.contains(QLatin1Char('\''))) {
            c.icon = kIconoSuma;
            c.rightAligned = true;
        } else if (c.campo.contains(QLatin1Char('^'))) {
            c.icon = kIconoPromedio;
            c.rightAligned = true;
        } else if (c.campo.contains(QLatin1Char('~'))) {
            c.hidden = true;
        }
        // The first totals row of the field decides, as the lookup's first row did.
        for (const report_designer::TotalsRow& t : totales) {
            if (t.campo != c.campo)
                continue;
            if (!t.operacion.isEmpty()) {
                c.tag = t.operacion;
                c.icon = kIconoCalculo;
            }
            break;
        }
        out.push_back(std::move(c));
    }
    return out;
}

} // namespace vf::reports
