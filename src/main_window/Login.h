#pragma once

#include "core/services/Session.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vf::db {
class Connection;
}

namespace vf::mw {

// Abrir_Base: what the login dialog shows after opening the database.
struct AbrirBaseResult {
    bool connected = false; // the shared connection is open
    QStringList nicks; // the stored nicks, for the nick box
    QString empresa; // "Velmor F - " + company name, or empty
    bool sinUsuarios = false; // `usuario` holds no user yet
    // No database to open: "conexion.txt" is missing or names no file, or its file is gone.
    // The login then offers to choose the file or to create a new one.
    bool sinBase = false;
};

// Reads "conexion.txt" in the data folder (missing: the data folder's one database, which it
// then names), opens the shared connection with the installation's database password and reads
// the nicks and the company name. Errors
// are reported in a message box; the steps done before an error stay done.
AbrirBaseResult Abrir_Base(Session& s, const QString& databasePassword);

// The stored nicks, for the nick box. Database errors propagate.
QStringList storedNicks(db::Connection& c);

// NoProfile: the nick and password are right, but the user has no profile an administrator gave.
enum class SignInOutcome { SignedIn, Wrong, NoProfile, NoConnection, Error };

// Checks nick and password against `usuario`: the nick compared exactly, the password
// against its stored hash or, for a clear stored password, exactly as a whole. A
// non-operator's clear password is replaced by its hash on success.
std::optional<SignedInUser> checkCredentials(db::Connection& conn, const QString& nick, const QString& password);

// "Aceptar": on success fills the signed-in user of the session and resets Cambio_Usuario;
// "Nick o Password Incorrecto", the refusal of a user without a profile (textoSinPerfil) and the
// other messages are shown here.
SignInOutcome signIn(Session& s, const QString& nick, const QString& password);

// First start: a database without users offers to create the first administrator,
// with a profile of its own that has every right.
bool hasUsers(db::Connection& conn);
// Returns an error text for the user, empty on success.
QString createFirstAdministrator(
    db::Connection& conn, const QString& nick, const QString& password, const QString& repeated);

// Creates a new database at `path` with the current schema and, only once it is complete,
// names it in "conexion.txt". Returns an error text for the user, empty on success.
QString crearBaseNueva(const Session& s, const QString& path, const QString& databasePassword);

// Copies the database path the user chose into "conexion.txt"; a cancelled choice
// (empty path) writes nothing.
bool conectarA(const Session& s, const QString& chosenPath);

} // namespace vf::mw
