/*
 * Finds and opens the database, signs users in, and prepares a new database with its first
 * administrator. The path travels through the connection file: creating or choosing a database
 * only writes it there, and Abrir_Base must run afterwards to read it and put an open connection
 * in the session. signIn works on that connection and fills in the session's user. A database
 * without users is reported by Abrir_Base, and createFirstAdministrator gives it the account that
 * signIn can then accept.
 */
#include "main_window/Login.h"

#include "core/db/Connection.h"
#include "core/schema/BaseSchema.h"
#include "core/services/Services.h"
#include "core/startup/PasswordHash.h"
#include "core/startup/ProgramFiles.h"
#include "core/startup/Rights.h"

#include <QFileInfo>

#include <algorithm>

namespace vf::mw {

namespace {

// The message of each kind of failure, with the cause the database layer gives, so the
// user knows what to do.
void reportOpenError(const db::DbError& e)
{
    const QString cause = QStringLiteral("\r\n\r\n") + e.description();
    switch (e.category()) {
    // Also reached when the file opens but one of Abrir_Base's first queries names a table it
    // lacks, hence the text about versions.
    case db::ErrorCategory::MissingObject:
        msgBox(QStringLiteral("La Version de la base de datos no corresponde con la version del sistema"),
            MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Error de Versiones"));
        return;
    case db::ErrorCategory::NotADatabase:
        msgBox(QStringLiteral("No existe conexion a una base de datos valida") + cause, MsgIcon::Information,
            MsgButtons::Ok, QStringLiteral("Sin Conexion"));
        return;
    case db::ErrorCategory::Damaged:
        msgBox(QStringLiteral("No existe conexion a una base de datos valida") + cause
                + QStringLiteral(" Restáurela desde un respaldo (\"Recuperar BKP\")."),
            MsgIcon::Information, MsgButtons::Ok, QStringLiteral("Sin Conexion"));
        return;
    case db::ErrorCategory::FileMissing:
    case db::ErrorCategory::Busy:
        msgBox(QStringLiteral("Se perdió la conexión con la base de datos") + cause, MsgIcon::Information,
            MsgButtons::Ok, QStringLiteral("Base no Disponible"));
        return;
    default:
        msgBox(e.description(), MsgIcon::Critical, MsgButtons::Ok,
            QStringLiteral("Error N º ") + QString::number(e.number()));
    }
}

// Reads by position, so the row must come from `select *` on usuario with its column order
// unchanged. Tables too narrow for columns 8 or 10 give a user who is not an operator, or id 0.
SignedInUser userFromRow(const db::Recordset& rs, int r)
{
    SignedInUser u;
    u.perfil = rs.at(r, 0).toInt();
    u.nombre = rs.at(r, 1).toString() + QStringLiteral(", ") + rs.at(r, 2).toString();
    u.dni = rs.at(r, 3).toString();
    u.nick = rs.at(r, 7).toString();
    u.operador = rs.fieldCount() > 8 && rs.at(r, 8).toBool();
    u.id = rs.fieldCount() > 10 ? rs.at(r, 10).toInt() : 0;
    return u;
}

} // namespace

// sinBase is set when no path is found or the file is missing. A database in use through a
// synchronised folder returns with neither sinBase nor connected set, and other open errors are
// shown without setting sinBase.
AbrirBaseResult Abrir_Base(Session& s, const QString& databasePassword)
{
    AbrirBaseResult out;
    std::optional<QString> path = startup::readConexion(s.dataFile(startup::kConexionFile));
    if (!path) {
        // A new database named in no "conexion.txt" (the start that made it was cut short).
        const QString sola = startup::soleDatabase(s.dataFolder);
        // The database found is used only if its path could also be written down; otherwise the
        // message below appears.
        if (!sola.isEmpty() && startup::writeConexion(s.dataFile(startup::kConexionFile), sola))
            path = sola;
    }
    if (!path) {
        msgBox(QStringLiteral("No se encontro el archivo de conexion con la base de datos"), MsgIcon::Information,
            MsgButtons::Ok, QStringLiteral("Servidor no Disponible"));
        out.sinBase = true;
        return out;
    }
    // A relative path is taken from the data folder, whatever the working directory; an empty one
    // is passed on unchanged.
    s.rutaBase = path->isEmpty() || QFileInfo(*path).isAbsolute() ? *path : s.dataFile(*path);
    // Dropped before the checks below, so that an early return or a failed open leaves no earlier
    // connection behind and signIn answers NoConnection.
    s.setConexionBase(nullptr);

    if (s.rutaBase.contains(QLatin1String("Google Drive")) || s.rutaBase.contains(QLatin1String("Dropbox"))) {
        QString lock = s.rutaBase;
        lock.replace(QLatin1String(".mdb"), QLatin1String(".ldb"));
        // No ".mdb" was replaced, so the journal name of SQLite is tried: "campo.mdb" looks for
        // "campo.ldb", "campo.db" for "campo.db-journal".
        if (lock == s.rutaBase)
            lock = s.rutaBase + QStringLiteral("-journal");
        if (QFileInfo::exists(lock)) {
            msgBox(
                QStringLiteral("La base esta siendo utilizada via Dropbox o Google Drive, intente denuevo mas tarde"),
                MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral(" "));
            return out;
        }
    }

    try {
        db::OpenOptions o;
        o.key = databasePassword;
        s.setConexionBase(db::Connection::open(s.rutaBase, o));
        // Set as soon as the open succeeds: if a query below throws, the error is shown but
        // connected stays true and the session keeps the connection.
        out.connected = true;
        db::Connection& c = s.db();
        out.nicks = storedNicks(c);
        out.sinUsuarios = out.nicks.isEmpty();
        const db::Recordset emp = c.query(QStringLiteral("select * from mi_empresa"));
        if (!emp.isEmpty())
            out.empresa = QStringLiteral("Velmor F - ") + emp.at(0, 0).toString().toLower();
    } catch (const db::DbError& e) {
        reportOpenError(e);
        out.sinBase = e.category() == db::ErrorCategory::FileMissing;
    }
    return out;
}

// Returns an empty string on success, else the text to show. An existing file is never
// overwritten, and the connection file is written last, so it does not come to name a database
// whose creation failed.
QString crearBaseNueva(const Session& s, const QString& path, const QString& databasePassword)
{
    if (QFileInfo::exists(path))
        return QStringLiteral("El archivo ") + path + QStringLiteral(" ya existe.");
    try {
        db::OpenOptions o;
        o.key = databasePassword;
        schema::createNewDatabase(path, o);
    } catch (const db::DbError& e) {
        return e.description();
    }
    if (!startup::writeConexion(s.dataFile(startup::kConexionFile), path))
        return QStringLiteral("No se pudo escribir ") + s.dataFile(startup::kConexionFile);
    return {};
}

QStringList storedNicks(db::Connection& c)
{
    QStringList nicks;
    for (const db::Row& r : c.queryNative(QStringLiteral("SELECT nick FROM usuario")).rows())
        nicks << r[0].toString();
    return nicks;
}

// The nick is compared case by case, so "Ana" and "ana" are different users. Several rows may
// share a nick; the first whose password matches wins.
std::optional<SignedInUser> checkCredentials(db::Connection& conn, const QString& nick, const QString& password)
{
    const db::Recordset rs
        = conn.queryNative(QStringLiteral("SELECT * FROM usuario WHERE nick = ? COLLATE BINARY"), { nick });
    for (int r = 0; r < rs.rowCount(); ++r) {
        if (rs.at(r, 6).isNull())
            continue; // no stored password equals any typed one
        const QString stored = rs.at(r, 6).toString();
        if (!startup::verifyPassword(password, stored))
            continue;
        SignedInUser u = userFromRow(rs, r);
        // A password not yet stored as a hash is replaced by one here, the moment the typed text
        // is known to match. Operators' passwords stay as stored. The old value in the WHERE keeps
        // a password changed in the meantime from being overwritten.
        if (!u.operador && !startup::isPasswordHash(stored)) {
            conn.executeNative(QStringLiteral("UPDATE usuario SET clave = ? WHERE nick = ? COLLATE BINARY "
                                              "AND clave = ? COLLATE BINARY"),
                { startup::hashPassword(password), nick, stored });
        }
        return u;
    }
    return std::nullopt;
}

// The session's user is replaced only at the very end, so a wrong password, a missing profile or a
// database error during a change of user leaves the previous one in place.
SignInOutcome signIn(Session& s, const QString& nick, const QString& password)
{
    if (!s.conexionBase()) {
        msgBox(QStringLiteral("No esta conectado a ningina base de datos"), MsgIcon::Exclamation, MsgButtons::Ok,
            QStringLiteral(" "));
        return SignInOutcome::NoConnection;
    }
    try {
        const std::optional<SignedInUser> u = checkCredentials(s.db(), nick, password);
        if (!u) {
            msgBox(QStringLiteral("Nick o Password Incorrecto"), MsgIcon::Question, MsgButtons::Ok,
                QStringLiteral("Acceso al Sistema"));
            return SignInOutcome::Wrong;
        }
        // Asked after the password, so that the message about the profile reaches only someone who
        // has given the right one.
        if (!puedeIngresar(s.db(), u->perfil, u->operador)) {
            msgBox(textoSinPerfil(), MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("Acceso al Sistema"));
            return SignInOutcome::NoProfile;
        }
        s.usuario = *u;
        s.cambioUsuario = false;
        return SignInOutcome::SignedIn;
    } catch (const db::DbError& e) {
        msgBox(QStringLiteral("Error ") + QString::number(e.number()) + QStringLiteral(" (") + e.description()
                + QStringLiteral(") en procedimiento CmdAceptar_Click de Formulario frmAcceso"),
            MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Error en CmdAceptar_Click "));
        return SignInOutcome::Error;
    }
}

bool hasUsers(db::Connection& conn)
{
    return !conn.queryNative(QStringLiteral("SELECT 1 FROM usuario LIMIT 1")).isEmpty();
}

// Returns an empty string on success, else the message to show. The nick is stored trimmed, the
// password exactly as typed. Database errors are not caught here and reach the caller.
QString createFirstAdministrator(
    db::Connection& conn, const QString& nick, const QString& password, const QString& repeated)
{
    if (nick.trimmed().isEmpty())
        return QStringLiteral("Ingrese el nick del administrador.");
    if (password.isEmpty())
        return QStringLiteral("Ingrese la contraseña del administrador.");
    if (password != repeated)
        return QStringLiteral("Las contraseñas no coinciden.");
    // Opened before the user check, so that the check, a new profile and its user belong to one
    // transaction, committed only after both inserts.
    db::Transaction t(conn);
    if (hasUsers(conn))
        return QStringLiteral("La base de datos ya tiene usuarios.");
    // A profile that no restriction row names has every right: the delivered one when it is
    // still unrestricted, else a new one.
    const db::Recordset free = conn.queryNative(
        QStringLiteral("SELECT MIN(Id_Tipo_Usuario) FROM Tipo_De_Usuario t WHERE NOT EXISTS "
                       "(SELECT 1 FROM DetallePerfil d WHERE d.Id_Tipo_Usuario = t.Id_Tipo_Usuario)"));
    // MIN over no rows still gives one row, holding null; 0 then stands for "no unrestricted
    // profile".
    qint64 perfil = free.isEmpty() || free.at(0, 0).isNull() ? 0 : free.at(0, 0).toInt();
    if (perfil == 0) {
        auto maxOf = [&](const QString& table) {
            const db::Recordset rs = conn.queryNative(QStringLiteral("SELECT MAX(Id_Tipo_Usuario) FROM ") + table);
            return rs.isEmpty() ? qint64(0) : rs.at(0, 0).toInt();
        };
        // Both tables count, because restriction rows may remain for a profile that is gone, and
        // reusing its number would inherit them: with maxima 3 and 5 the new profile is 6.
        perfil = 1 + std::max(maxOf(QStringLiteral("Tipo_De_Usuario")), maxOf(QStringLiteral("DetallePerfil")));
        conn.insertRow(QStringLiteral("Tipo_De_Usuario"), { perfil, QStringLiteral("Administrador") });
    }
    // Values follow the table's column order, the one checkCredentials and userFromRow read: the
    // hash at 6, the nick at 7 and the operator flag, false, at 8.
    conn.insertRow(QStringLiteral("usuario"),
        { perfil, QStringLiteral("Administrador"), nick.trimmed(), 0, QString(), QString(),
            startup::hashPassword(password), nick.trimmed(), false, true });
    t.commit();
    return {};
}

// Only records the choice, without opening the file or touching the session's connection; the next
// Abrir_Base uses it.
bool conectarA(const Session& s, const QString& chosenPath)
{
    return startup::writeConexion(s.dataFile(startup::kConexionFile), chosenPath);
}

} // namespace vf::mw
