/*
 * Composes the texts of the status bar and the message bar as plain values, leaving the display to
 * the caller. The status texts need one query, for the newest real reading; the message bar
 * depends only on the two paths it is given.
 */
#include "main_window/StatusBar.h"

#include "core/db/Connection.h"

#include <QLocale>

namespace vf::mw {

StatusBarTexts Actualizar_Barra_Estado(
    db::Connection& conn, const QString& usuarioNombre, QDate today, const QString& supportContact)
{
    StatusBarTexts t;
    t.user = QStringLiteral("Usuario: ") + usuarioNombre;
    t.userTip = QStringLiteral("Usuario:") + usuarioNombre;
    // The locale is fixed, so day and month names are Spanish whatever the system language:
    // "martes 5 de marzo de 2024".
    const QLocale es(QLocale::Spanish, QLocale::Argentina);
    t.date = es.toString(today, QStringLiteral("dddd")) + QLatin1Char(' ') + QString::number(today.day())
        + QStringLiteral(" de ") + es.toString(today, QStringLiteral("MMMM")) + QStringLiteral(" de ")
        + es.toString(today, QStringLiteral("yyyy"));
    const db::Value newest = conn.scalar(QStringLiteral("select max(Fecha) from lectura_viajes"));
    // max() over an empty table still returns a row, holding null, so that case is tested here.
    if (newest.isNull() || !newest.toDate().isValid()) {
        t.realData = QStringLiteral("No existen registros de datos reales");
        t.fechaDatosReales = today;
    } else {
        const QDate d = newest.toDate();
        t.realData = QStringLiteral("Datos reales actualizados al ") + d.toString(QStringLiteral("dd/MM/yyyy"));
        // The day after the newest reading: 10/03 gives 11/03. Without readings it is today.
        t.fechaDatosReales = d.addDays(1);
    }
    t.support = supportContact;
    return t;
}

MessageBarModel CreateMessageBar(const QString& rutaBase, const QString& rutaBaseArchivada)
{
    MessageBarModel m;
    // An archived path takes precedence over the normal one.
    if (!rutaBaseArchivada.isEmpty()) {
        m.message = QStringLiteral("Base de Datos: ") + rutaBaseArchivada;
        m.actionId = 2;
        m.actionCaption = QStringLiteral("Salir del Backup");
        m.actionTip = QStringLiteral("Vuelve a la base de datos convencional");
    } else {
        m.message = QStringLiteral("Base de Datos: ") + rutaBase;
        // The test is case-sensitive and covers the whole path, folders included. A match leaves
        // actionId at 0.
        if (!rutaBase.contains(QLatin1String("BD_TMP"))) {
            m.actionId = 3;
            m.actionCaption = QStringLiteral("Crear BD_TMP");
            m.actionTip = QStringLiteral("Crea un backup en la carpeta seleccionada para backup automaticos");
        }
    }
    return m;
}

} // namespace vf::mw
