/*
 * Finds, checks, saves, deletes and lists the rows of usuario. Searches turn a row into a Usuario,
 * which has no place for the password; only the save reads the stored one, to decide whether it
 * must change. Saving and deleting share a pattern: open a transaction, note whether somebody can
 * administer, make the change, ask again, and return without committing if the last such user was
 * lost. The checks of identity and password come before the first write, and their order matters
 * because later steps rely on what they established.
 */
#include "admin/Usuarios.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/schema/ColumnValues.h"
#include "core/startup/PasswordHash.h"
#include "core/startup/Rights.h"

namespace vf::admin {

namespace {

// The order of these columns is the order desdeFila reads them by index, so both must change
// together. The text ends after the table name, ready for a where clause.
const QString kCampos
    = QStringLiteral("id, tipo, apellido, nombre, dni, calle, tel, nick, operario, defa FROM usuario ");

Usuario desdeFila(const db::Row& r)
{
    Usuario u;
    u.id = r[0].toInt();
    u.tipo = r[1].toInt();
    u.apellido = r[2].toString();
    u.nombre = r[3].toString();
    // A null DNI stays unset, which keeps it apart from a DNI of 0.
    if (!r[4].isNull())
        u.dni = r[4].toInt();
    u.calle = r[5].toString();
    u.tel = r[6].toString();
    u.nick = r[7].toString();
    u.operario = r[8].toBool();
    u.defa = r[9].toBool();
    return u;
}

// Takes the first row only, so the query's order decides between duplicates: Buscar_Usuario sorts
// by id and gets the lowest.
std::optional<Usuario> primero(const db::Recordset& rs)
{
    if (rs.isEmpty())
        return std::nullopt;
    return desdeFila(rs.rows().front());
}

// The password to store, or nothing to keep the stored one.
Result<std::optional<QString>> claveAGuardar(const UsuarioEditado& u, const std::optional<QString>& guardada)
{
    // There are three outcomes: a refusal, a text to store, or an empty optional that tells
    // Grabar_Usuario to leave the column alone. A typed password wins over whatever is stored.
    if (!u.clave.isEmpty())
        return std::optional<QString>(u.operario ? u.clave : startup::hashPassword(u.clave));
    if (u.id == 0) {
        if (u.operario)
            return Outcome::refused(QStringLiteral("Escriba el password del Operario Mixer: los mixers lo piden "
                                                   "para ingresar."),
                MsgIcon::Exclamation, QStringLiteral("Password"));
        // A new user who is not an operator may leave the password blank; the hash of the empty
        // text is stored, so the column still holds a hash.
        return std::optional<QString>(startup::hashPassword(QString()));
    }
    // The form of the stored text shows which kind of user it was saved for. A hash cannot be
    // turned back into the typed password, so making that user an operator needs it typed again;
    // the opposite change can hash the stored text without asking.
    const bool hash = guardada && startup::isPasswordHash(*guardada);
    if (u.operario && (!guardada || hash))
        return Outcome::refused(QStringLiteral("Para hacerlo Operario Mixer escriba su password: los mixers lo piden "
                                               "para ingresar."),
            MsgIcon::Exclamation, QStringLiteral("Password"));
    if (!u.operario && guardada && !hash)
        return std::optional<QString>(startup::hashPassword(*guardada)); // no longer sent to the mixers
    return std::optional<QString>();
}

} // namespace

ComboList perfilesUsuario(db::Connection& c)
{
    ComboList l;
    for (const db::Row& r : c.query(QStringLiteral("select Id_Tipo_Usuario, nombre_tipo from Tipo_De_Usuario")).rows())
        l.entries.push_back({ r[1].toString(), r[0].toInt() });
    return l;
}

std::optional<Usuario> Buscar_Usuario(db::Connection& c, qint64 dni)
{
    return primero(c.query(QStringLiteral("select ") + kCampos + QStringLiteral("where dni = ? order by id"), { dni }));
}

std::optional<Usuario> leerUsuario(db::Connection& c, qint64 id)
{
    return primero(c.query(QStringLiteral("select ") + kCampos + QStringLiteral("where id = ?"), { id }));
}

// For a new user id is 0, so the "id <> ?" conditions set no saved user aside; for an existing one
// they keep the row from clashing with itself.
Outcome comprobarIdentidad(db::Connection& c, qint64 id, const QString& dni, const QString& nick)
{
    const std::optional<qint64> n = dniTecleado(dni);
    if (!n)
        return Outcome::refused(QStringLiteral("El DNI debe ser un número, sin puntos ni espacios."),
            MsgIcon::Exclamation, QStringLiteral("DNI"));
    if (!c.query(QStringLiteral("select id from usuario where dni = ? and id <> ?"), { *n, id }).isEmpty())
        return Outcome::refused(QStringLiteral("Ya existe un Usuario con ese DNI, por favor escriba un DNI distinto"),
            MsgIcon::Exclamation, QStringLiteral("DNI Existente"));
    // An empty nick is not compared, so several users may go without one. The binary collation
    // makes "Ana" and "ana" two different nicks.
    if (!nick.isEmpty()
        && !c.queryNative(
                 QStringLiteral("SELECT id FROM usuario WHERE nick = ? COLLATE BINARY AND id <> ?"), { nick, id })
                .isEmpty())
        return Outcome::refused(QStringLiteral("Ya existe un Usuario con ese Nick, por favor escriba un Nick distinto"),
            MsgIcon::Exclamation, QStringLiteral("Nick Existente"));
    return Outcome::ok();
}

// Works on the distinct pairs of profile and operator flag, so users who share a pair are checked
// once. Both windows must be open to the same profile: one user who opens Usuarios and another who
// opens Perfiles do not add up to an administrator.
bool hayQuienAdministre(db::Connection& c)
{
    // Only the users who can sign in count: a nick and a profile that lets them in.
    for (const db::Row& r :
        c.query(QStringLiteral("select distinct tipo, operario from usuario where nick is not null and nick <> ''"))
            .rows()) {
        const qint64 perfil = r[0].toInt();
        if (!puedeIngresar(c, perfil, r[1].toBool()))
            continue;
        const Rights d = Rights::load(c, perfil);
        if (!d.keyRestricted(QStringLiteral("creus")) && !d.keyRestricted(QStringLiteral("creper")))
            return true;
    }
    return false;
}

Result<qint64> Grabar_Usuario(db::Connection& c, const UsuarioEditado& u)
{
    // Opened before the first read; each refusal below returns without a commit, so nothing
    // written up to that point stays.
    db::Transaction t(c);
    std::optional<QString> guardada;
    if (u.id != 0) {
        const db::Recordset rs = c.query(QStringLiteral("select clave from usuario where id = ?"), { u.id });
        if (rs.isEmpty())
            return Outcome::refused(QStringLiteral("El Usuario a modificar no existe"), MsgIcon::Information,
                QStringLiteral("Modificar Usuario"));
        // A null password leaves guardada empty, which claveAGuardar takes as none stored.
        if (!rs.at(0, 0).isNull())
            guardada = rs.at(0, 0).toString();
    }
    if (Outcome o = comprobarIdentidad(c, u.id, u.dni, u.nick); !o)
        return o;
    // Dereferenced without a test because comprobarIdentidad has just refused a DNI that does not
    // read.
    const qint64 dni = *dniTecleado(u.dni);
    const Result<std::optional<QString>> clave = claveAGuardar(u, guardada);
    if (!clave)
        return clave.outcome();
    // Must be asked before the writes. Adding a user cannot take the last administrator away, and
    // where nobody could administer beforehand the save is not held back for it.
    const bool habiaQuien = u.id != 0 && hayQuienAdministre(c);

    // Clears the mark from the other rows only; the edited row gets its own value from the list
    // below.
    if (u.defa)
        c.execute(QStringLiteral("update usuario set defa = false where defa = true and id <> ?"), { u.id });
    schema::ColumnValues v { { QStringLiteral("tipo"), u.tipo }, { QStringLiteral("apellido"), u.apellido },
        { QStringLiteral("nombre"), u.nombre }, { QStringLiteral("dni"), dni }, { QStringLiteral("calle"), u.calle },
        { QStringLiteral("tel"), telefonoGuardado(u.tel) }, { QStringLiteral("nick"), u.nick },
        { QStringLiteral("operario"), u.operario }, { QStringLiteral("defa"), u.defa } };
    // The column is named only when there is something to store; otherwise the update does not
    // touch the password.
    if (clave.value())
        v.emplace_back(QStringLiteral("clave"), *clave.value());
    qint64 id = u.id;
    if (id == 0)
        id = schema::insert(c, QStringLiteral("usuario"), v);
    else
        schema::update(c, QStringLiteral("usuario"), v, QStringLiteral("id = ?"), { id });
    // Asked after the write so that it sees the new profile, nick and operator flag, any of which
    // can shut the last administrator out. Returning here also undoes the cleared defa marks.
    if (habiaQuien && !hayQuienAdministre(c))
        return Outcome::refused(QStringLiteral("Es el último usuario que puede abrir las ventanas de Usuarios y "
                                               "Perfiles: su perfil debe permitirlo."),
            MsgIcon::Exclamation, QStringLiteral("Modificar Usuario"));
    t.commit();
    return id;
}

Outcome Eliminar_Usuario(db::Connection& c, qint64 id, qint64 conectado)
{
    // Needs no database work, so it comes before the transaction.
    if (id == conectado)
        return Outcome::refused(QStringLiteral("No puede eliminar el usuario con el que ingresó al sistema."),
            MsgIcon::Exclamation, QStringLiteral("Eliminar Usuario"));
    db::Transaction t(c);
    // As in saving, the answer before the delete is compared with the one after it, so a database
    // that already had no administrator still allows deletions.
    const bool habiaQuien = hayQuienAdministre(c);
    c.execute(QStringLiteral("delete from usuario where id = ?"), { id });
    if (habiaQuien && !hayQuienAdministre(c))
        return Outcome::refused(QStringLiteral("No se puede eliminar el último usuario que puede abrir las ventanas de "
                                               "Usuarios y Perfiles."),
            MsgIcon::Exclamation, QStringLiteral("Eliminar Usuario"));
    t.commit();
    return Outcome::ok();
}

std::vector<FilaUsuario> Listar_Usuarios(db::Connection& c)
{
    std::vector<FilaUsuario> v;
    // The left join keeps users whose profile number has no match, with an empty description. The
    // id settles the order between equal surnames.
    const db::Recordset rs = c.query(
        QStringLiteral("select u.id, u.dni, u.nombre, u.apellido, t.nombre_tipo from usuario u "
                       "left join Tipo_De_Usuario t on t.Id_Tipo_Usuario = u.tipo order by u.apellido, u.id"));
    v.reserve(size_t(rs.rowCount()));
    for (const db::Row& r : rs.rows()) {
        FilaUsuario f;
        f.id = r[0].toInt();
        if (!r[1].isNull())
            f.dni = dniMostrado(r[1].toInt());
        f.nombre = r[2].toString() + QStringLiteral(", ") + r[3].toString();
        f.perfil = r[4].toString();
        v.push_back(std::move(f));
    }
    return v;
}

// Pads with zeros and does not cut: 7 shows as "007" and 12345678 in full.
QString dniMostrado(const std::optional<qint64>& dni)
{
    return dni ? fmt::Format(QVariant(*dni), QStringLiteral("###000")) : QString();
}

// The result is text, so leading zeros survive: "(02) 33-44" becomes "023344".
QString telefonoGuardado(const QString& typed)
{
    QString digits;
    for (const QChar ch : typed)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            digits += ch;
    return digits;
}

// Blanks around the number are accepted, but signs, points and inner blanks are not: " 123 " gives
// 123 and "12.345" gives nothing. Leading zeros vanish, so "007" and "7" are the same DNI.
std::optional<qint64> dniTecleado(const QString& typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (const QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    // Digits alone are not enough: a number too long for 64 bits fails the conversion and also
    // gives nothing.
    if (!ok)
        return std::nullopt;
    return n;
}

} // namespace vf::admin
