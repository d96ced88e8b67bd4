#include "reports/SeteosReporte.h"

#include "core/settings/SettingsFile.h"

#include <QFile>

namespace vf::reports {

QString nombreArchivoSeteos(const QString& reporte)
{
    QString out;
    for (const QChar ch : reporte) {
        const char16_t u = ch.unicode();
        const bool keep = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u' '
            || u == u'-' || u == u'_';
        if (keep) {
            out += ch;
            continue;
        }
        for (const char b : QString(ch).toUtf8())
            out += QStringLiteral("%%1").arg(uchar(b), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out + QStringLiteral(".ini");
}

QString archivoSeteos(const QString& reporte)
{
    return settings::settingsPath(nombreArchivoSeteos(reporte));
}

SeteosLeidos Abrir_Seteos(const QString& reporte)
{
    SeteosLeidos r;
    const QString path = archivoSeteos(reporte);
    if (!settings::ensureFile(path, {}))
        return r; // the folder cannot take it: nothing to restore
    const std::optional<QStringList> lines = settings::readLines(path);
    if (!lines || lines->isEmpty())
        return r;
    static const QStringList ops { QStringLiteral("op0"), QStringLiteral("op1"), QStringLiteral("op2") };
    if (const qsizetype o = ops.indexOf(lines->front()); o >= 0)
        r.seteos.opcion = int(o);
    for (qsizetype i = 1; i < lines->size(); ++i) {
        const QString& line = (*lines)[i];
        const qsizetype p = line.indexOf(QLatin1Char(';'));
        if (p < 0) {
            QFile::remove(path);
            r.outcome = Outcome::refused(
                QStringLiteral("Error Línea sin \";\" en el archivo %1 en procedimiento Abrir_Seteos").arg(path),
                MsgIcon::Critical, QStringLiteral(" Error 5"));
            return r;
        }
        r.seteos.totales.push_back({ line.left(p), line.mid(p + 1) });
    }
    return r;
}

Outcome Guardar_Seteos(const QString& reporte, const SeteosReporte& s)
{
    QString text;
    if (s.opcion)
        text += QStringLiteral("op%1\r\n").arg(*s.opcion);
    for (const TotalGeneral& t : s.totales)
        text += t.columna + QLatin1Char(';') + t.operacion + QStringLiteral("\r\n");
    if (!settings::writeText(archivoSeteos(reporte), text))
        return Outcome::refused(
            QStringLiteral("No se pudo escribir %1) en procedimiento Guardar_Seteos ").arg(archivoSeteos(reporte)),
            MsgIcon::Critical, QStringLiteral("Error 75"));
    return Outcome::ok();
}

} // namespace vf::reports
