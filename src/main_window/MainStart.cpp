/*
 * Prepares an open database for the main window: it checks the schema, stores the program version,
 * then copies the company row and the continuous-add setting into the shared settings. The order
 * matters, because a failed schema check returns before anything else is read or written. Failures
 * are shown in one message format, and the result tells the caller which stage stopped.
 */
#include "main_window/MainStart.h"

#include "core/db/Connection.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/SharedSettings.h"

#include <QCoreApplication>

namespace vf::mw {

namespace {
void reportError(int number, const QString& description)
{
    msgBox(QStringLiteral("Error ") + QString::number(number) + QStringLiteral(" (") + description
            + QStringLiteral(") en procedimiento Inicializar_Usuarios de Formulario MdiPrincipal"),
        MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Error en Inicializar_Usuarios "));
}
} // namespace

QString programVersion()
{
    QString v = QCoreApplication::applicationVersion();
    // An application that has set no version still gets a text to show and store.
    if (v.isEmpty())
        v = QStringLiteral("1.0.0");
    return v;
}

InicioResult Inicializar_Usuarios(Session& s, SharedSettings& settings, const QString& version, const Progress& busy)
{
    db::Connection* conn = s.conexionBase();
    if (!conn) {
        reportError(3704, QStringLiteral("La conexión con la base de datos está cerrada."));
        return InicioResult::SchemaFailed;
    }
    try {
        const schema::CheckResult r = schema::Comprobar_Tablas(*conn, busy);
        if (!r.outcome.isOk()) {
            // A failure that the check has already shown is not shown again. A result that is
            // neither ok nor failed ends the start without a message.
            if (r.outcome.isFailed() && !r.reported)
                reportError(r.outcome.error().number, r.outcome.error().description);
            return InicioResult::SchemaFailed;
        }
    } catch (const db::DbError& e) {
        reportError(e.number(), e.description());
        return InicioResult::SchemaFailed;
    } catch (const std::exception& e) {
        reportError(0, QString::fromUtf8(e.what()));
        return InicioResult::SchemaFailed;
    }
    try {
        // There is no WHERE, so each row of `version` is changed, and an empty table stays empty.
        conn->execute(QStringLiteral("UPDATE version SET version = ?"), { version });
        const db::Recordset emp = conn->query(QStringLiteral("Select * from mi_empresa"));
        // Without a company row, the settings keep their previous values.
        if (!emp.isEmpty())
            copiarMiEmpresa(emp.row(0), settings);
        settings.Agregar_Continuo = agregarContinuo(conn->query(QStringLiteral("Select * from configuraciones")));
    } catch (const db::DbError& e) {
        reportError(e.number(), e.description());
        return InicioResult::Error;
    }
    return InicioResult::Ok;
}

} // namespace vf::mw
