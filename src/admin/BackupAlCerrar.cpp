/*
 * Closes out the database when the main window closes, with one message at most for the user. An
 * archived copy is released and its files are deleted; any other database gets its automatic
 * backup if Backup_Vencido finds it due. Failures and thrown errors come back as an Outcome.
 */
#include "admin/BackupAlCerrar.h"

#include "admin/RealizarBackup.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/SharedSettings.h"

#include <QFile>

namespace vf::admin {

bool Backup_Vencido(db::Connection& c, const SharedSettings& settings, const QString& rutaBase, const QDate& hoy)
{
    if (!settings.Backup_Automatico || rutaBase.contains(QLatin1String("BD_TMP")))
        return false;
    // Only the first column of the first row counts. With 10 March stored, 9 March is not due,
    // while 10 March and later days are.
    const auto next = c.query(QStringLiteral("select * from proximo_bk"));
    if (next.isEmpty() || next.at(0, 0).isNull())
        return true;
    bool ok = false;
    const QDate fecha = fmt::CDate(next.at(0, 0).variant(), &ok).date();
    return !ok || !fecha.isValid() || hoy >= fecha;
}

Outcome Backup_Al_Cerrar(Session& s, SharedSettings& settings, const Progress& progreso)
{
    try {
        if (!settings.Ruta_Base_Archivada.isEmpty()) {
            // The session lets go of the connection before its file is deleted.
            s.setConexionBase(nullptr);
            QFile::remove(settings.Ruta_Base_Archivada);
            db::removeLockFile(settings.Ruta_Base_Archivada);
            settings.Ruta_Base_Archivada.clear();
            return Outcome::ok();
        }
        db::Connection* c = s.conexionBase();
        if (!c || !c->isOpen() || !Backup_Vencido(*c, settings, s.rutaBase, vf::today()))
            return Outcome::ok();
        // With another window open on the file the cabinet is made without compacting.
        const BackupRealizado b = Realizar_Backup(s, settings, progreso, SiEstaAbierta::SoloRespaldo);
        // This result is looked at before b.outcome, and its failure is returned unchanged.
        if (!b.mensaje)
            return b.mensaje;
        if (b.outcome.isRefused())
            return b.outcome;
        // The backup was made but the file was not compacted, so a success still carries a notice.
        if (b.outcome.isOk() && b.sinCompactar)
            return Outcome::refused(b.aviso, MsgIcon::Information, QStringLiteral("BackUp"));
        if (b.outcome.isOk())
            return Outcome::ok();
        // No popup follows the close: its text is told now.
        if (b.aviso.isEmpty())
            return b.outcome;
        return Outcome::refused(b.aviso, MsgIcon::Exclamation,
            b.aviso.startsWith(QLatin1String("Fallo")) ? QStringLiteral("BackUp No finalizado") : QString());
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

} // namespace vf::admin
