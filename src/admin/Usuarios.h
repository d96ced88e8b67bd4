#pragma once

#include "core/services/ComboList.h"
#include "core/services/Outcome.h"

#include <QString>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// The users (`usuario`) as the users window keeps them: search, save, delete and the list.
// The stored password never leaves the table: non-operators' are kept as salted hashes,
// operators' as typed, because the prescription upload sends them to the mixers' tablets.
namespace vf::admin {

// A user without its password.
struct Usuario {
    qint64 id = 0; // usuario.id: the row the window edits
    qint64 tipo = 0; // the profile (Tipo_De_Usuario)
    QString apellido;
    QString nombre;
    std::optional<qint64> dni;
    QString calle;
    QString tel;
    QString nick;
    bool operario = false;
    bool defa = false;
};

// What the window saves. `dni` and `tel` as typed; an empty `clave` on a modification keeps the
// stored password.
struct UsuarioEditado {
    qint64 id = 0; // 0: a new user
    qint64 tipo = 0;
    QString apellido;
    QString nombre;
    QString dni;
    QString calle;
    QString tel;
    QString nick;
    QString clave;
    bool operario = false;
    bool defa = false;
};

// The profiles of CmbTipo, in the table's own order: the description, keyed by the number.
ComboList perfilesUsuario(db::Connection& c);

// The first user with that DNI, and a user by its row.
std::optional<Usuario> Buscar_Usuario(db::Connection& c, qint64 dni);
std::optional<Usuario> leerUsuario(db::Connection& c, qint64 id);

// Grabar, in one transaction: the row added or the one `id` names rewritten, and "Por Defecto"
// taken from every other user. Refused: a DNI that is not a number, a DNI or nick another user
// holds, a user made operator without a typed password, a modified user that is gone, and a
// change that leaves nobody able to administer (hayQuienAdministre). Gives the row's id.
Result<qint64> Grabar_Usuario(db::Connection& c, const UsuarioEditado& u);

// Eliminar: the one user `id` names. Refused: the signed-in user (`conectado`, his row), and the
// last one who can administer (with no user left, the next start would offer anyone the first
// administrator).
Outcome Eliminar_Usuario(db::Connection& c, qint64 id, qint64 conectado);

// Refused: a DNI that is not a whole number, or a DNI or nick another user than row `id` holds
// ("DNI Existente", "Nick Existente"). Nicks compare exactly, case included.
Outcome comprobarIdentidad(db::Connection& c, qint64 id, const QString& dni, const QString& nick);

// Whether some user who can sign in (a nick, puedeIngresar) has a profile that opens both the
// users ("creus") and the profiles ("creper") windows.
bool hayQuienAdministre(db::Connection& c);

// Ver Todos: every user ordered by surname.
struct FilaUsuario {
    qint64 id = 0;
    QString dni; // "###000"; empty without one
    QString nombre; // "nombre, apellido"
    QString perfil; // the profile's description; empty when no profile has the number
};
std::vector<FilaUsuario> Listar_Usuarios(db::Connection& c);

// A DNI as the list shows it: at least three digits.
QString dniMostrado(const std::optional<qint64>& dni);
// The telephone as stored: its digits only (the boxes' placeholders "()-" and "() - " store "").
QString telefonoGuardado(const QString& typed);
// A DNI as typed: its number, nothing when it is not a whole number of digits.
std::optional<qint64> dniTecleado(const QString& typed);

} // namespace vf::admin
