/*
 * Reads and saves the signed-in user's own row of `usuario`. Reading returns the row's id beside
 * its data, and the check and the save both take that id, so editing the DNI does not change which
 * row is written. The save runs the same check again inside its transaction, because another user
 * may have taken the DNI or nick while the password was being typed.
 */
#include "admin/DatosUsuario.h"

#include "admin/Usuarios.h"

#include "core/db/Connection.h"
#include "core/schema/ColumnValues.h"
#include "core/services/Session.h"
#include "core/startup/PasswordHash.h"

namespace vf::admin {

std::optional<DatosPropios> Leer_Datos_Usuario(db::Connection& c, const SignedInUser& u)
{
    const QString campos = QStringLiteral("select id, apellido, nombre, dni, calle, tel, nick from usuario ");
    // An id of 0 means the sign-in gave none. A DNI that does not read as a number is then
    // searched as -1, and if several rows share the DNI the lowest id wins.
    const db::Recordset rs = u.id != 0
        ? c.query(campos + QStringLiteral("where id = ?"), { u.id })
        : c.query(campos + QStringLiteral("where dni = ? order by id"), { dniTecleado(u.dni).value_or(-1) });
    if (rs.isEmpty())
        return std::nullopt;
    const db::Row& r = rs.rows().front();
    DatosPropios p;
    p.id = r[0].toInt();
    // A null DNI gives an empty box, where toInt alone would show "0".
    p.datos = { r[1].toString(), r[2].toString(), r[3].isNull() ? QString() : QString::number(r[3].toInt()),
        r[4].toString(), r[5].toString(), r[6].toString() };
    return p;
}

Outcome comprobarDatosUsuario(db::Connection& c, qint64 id, const DatosUsuario& d)
{
    return comprobarIdentidad(c, id, d.dni, d.nick);
}

Outcome Grabar_Datos_Usuario(db::Connection& c, qint64 id, const DatosUsuario& d, const QString& clave)
{
    // The refusals below return before the commit, and by then nothing has been written.
    db::Transaction t(c);
    const db::Recordset rs = c.query(QStringLiteral("select clave from usuario where id = ?"), { id });
    if (rs.isEmpty())
        return Outcome::refused(
            QStringLiteral("El Usuario no existe"), MsgIcon::Information, QStringLiteral("Buscar Usuario"));
    if (!startup::verifyPassword(clave, rs.at(0, 0).toString()))
        return Outcome::refused(QStringLiteral("El password ingresado no es correcto, la operacion se cancelara "),
            MsgIcon::Critical, QStringLiteral("Password Incorrecto"));
    if (Outcome o = comprobarDatosUsuario(c, id, d); !o)
        return o;
    // The DNI can be dereferenced without a test because the check just above refuses one that is
    // not a number.
    schema::update(c, QStringLiteral("usuario"),
        { { QStringLiteral("apellido"), d.apellido }, { QStringLiteral("nombre"), d.nombre },
            { QStringLiteral("dni"), *dniTecleado(d.dni) }, { QStringLiteral("calle"), d.calle },
            { QStringLiteral("tel"), telefonoGuardado(d.tel) }, { QStringLiteral("nick"), d.nick } },
        QStringLiteral("id = ?"), { id });
    t.commit();
    return Outcome::ok();
}

QString nombreUsuario(const DatosUsuario& d)
{
    return d.apellido + QStringLiteral(", ") + d.nombre;
}

} // namespace vf::admin
