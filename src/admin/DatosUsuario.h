#pragma once

#include "core/services/Outcome.h"

#include <QString>

#include <optional>

namespace vf {
struct SignedInUser;
namespace db {
class Connection;
}
} // namespace vf

// The signed-in user's own data (surname, first name, DNI, address, telephone, nick); the
// profile and the password are kept by the users window.
namespace vf::admin {

struct DatosUsuario {
    QString apellido;
    QString nombre;
    QString dni; // as typed
    QString calle;
    QString tel; // as typed; stored as its digits
    QString nick;
};

struct DatosPropios {
    qint64 id = 0; // usuario.id: the row the save writes
    DatosUsuario datos;
};

// The signed-in user's row: by its id, or by its DNI when the sign-in gave no id.
std::optional<DatosPropios> Leer_Datos_Usuario(db::Connection& c, const SignedInUser& u);

// What keeps the window open before the password is asked: a DNI that is not a number or that
// another user holds ("DNI Existente"), a nick another user holds.
Outcome comprobarDatosUsuario(db::Connection& c, qint64 id, const DatosUsuario& d);

// The save after the password was typed, in one transaction: the password is checked against
// the one stored for row `id` ("Password Incorrecto"), the data checked again, and the six
// columns written. Refused when the row is gone too.
Outcome Grabar_Datos_Usuario(db::Connection& c, qint64 id, const DatosUsuario& d, const QString& clave);

// Usuario_Nombre of the data: surname, ", " and first name.
QString nombreUsuario(const DatosUsuario& d);

} // namespace vf::admin
