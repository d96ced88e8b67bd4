/*
 * Loads what a profile is denied and answers whether a command, entry or key is restricted. Three
 * queries fill the sets: numbers of denied commands and entries first, then the keys those carry.
 * One set of numbers serves two kinds of command, positive for menu commands and negative for
 * fixed ones, so the sign must be kept right. The sign-in functions further down are separate and
 * ask the database on each call.
 */
#include "core/startup/Rights.h"

#include "core/db/Connection.h"

namespace vf {

namespace {
// Fixed commands that open the same screen as a table key.
QString keyOfFixed(int id)
{
    switch (id) {
    case 510:
        return QStringLiteral("mixers");
    case 3:
        return QStringLiteral("creback");
    default:
        return {};
    }
}
// The inverse of keyOfFixed: a pair added to one must be added to the other, or a denial by id and
// a denial by key stop covering each other.
int fixedOfKey(const QString& key)
{
    if (key == QLatin1String("mixers"))
        return 510;
    if (key == QLatin1String("creback"))
        return 3;
    return 0;
}
} // namespace

const std::vector<ApplicationMenuRight>& applicationMenuRights()
{
    static const std::vector<ApplicationMenuRight> v {
        { 508, QStringLiteral("Tablero de Control") },
        { 509, QStringLiteral("Crear Reporte") },
        { 510, QStringLiteral("Mixers") },
        { 3, QStringLiteral("Crear BD_TMP (Backup)") },
    };
    return v;
}

Rights Rights::load(db::Connection& conn, qint64 perfil)
{
    Rights r;
    const db::Recordset rows = conn.queryNative(
        QStringLiteral("SELECT id_Detalle_menu, id_sub FROM DetallePerfil WHERE Id_Tipo_Usuario = ?"), { perfil });
    for (const db::Row& row : rows.rows()) {
        r.m_claves.insert(int(row[0].toInt()));
        if (row[1].toInt() != 0)
            r.m_entries.insert(int(row[1].toInt()));
    }
    // A command that has submenu rows is left out, so denying it does not spread its key; its
    // entries' keys come from the next query.
    const db::Recordset commandKeys = conn.queryNative(
        QStringLiteral("SELECT d.ClaveTex, d.ID_ico FROM detalle_menue d WHERE d.clave IN "
                       "(SELECT id_Detalle_menu FROM DetallePerfil WHERE Id_Tipo_Usuario = ?) "
                       "AND NOT EXISTS (SELECT 1 FROM submenu s WHERE s.menue = d.menue AND s.clave = d.clave)"),
        { perfil });
    for (const db::Row& row : commandKeys.rows()) {
        if (!row[0].toString().isEmpty())
            r.m_keys.insert(row[0].toString().toLower());
        else // a command without a key is dispatched on its id alone
            r.m_claves.insert(-int(row[1].toInt() + 1));
    }
    const db::Recordset entryKeys = conn.queryNative(
        QStringLiteral("SELECT ClaveTex FROM submenu WHERE id_submenu IN "
                       "(SELECT id_sub FROM DetallePerfil WHERE Id_Tipo_Usuario = ? AND id_sub <> 0)"),
        { perfil });
    for (const db::Row& row : entryKeys.rows())
        if (!row[0].toString().isEmpty())
            r.m_keys.insert(row[0].toString().toLower());
    return r;
}

bool Rights::fixedRestricted(int id) const
{
    // Without the test for a positive id, -12 would be looked up as 12 and match a menu command's
    // number.
    if (id > 0 && m_claves.contains(-id))
        return true;
    const QString k = keyOfFixed(id);
    return !k.isEmpty() && m_keys.contains(k);
}

bool Rights::keyRestricted(const QString& key) const
{
    const QString k = key.toLower();
    if (k.isEmpty())
        return false;
    if (m_keys.contains(k))
        return true;
    // A denial stored by number also closes the key: "Mixers" becomes "mixers", then 510, and -510
    // is looked up.
    const int fixed = fixedOfKey(k);
    return fixed != 0 && m_claves.contains(-fixed);
}

bool Rights::allows(int id, const QString& key) const
{
    return !fixedRestricted(id) && !keyRestricted(key);
}

bool perfilAsignado(db::Connection& conn, qint64 perfil)
{
    // Profile 0 is refused before the query, even if the table has a row 0.
    return perfil != 0
        && !conn.queryNative(QStringLiteral("SELECT 1 FROM Tipo_De_Usuario WHERE Id_Tipo_Usuario = ?"), { perfil })
                .isEmpty();
}

bool puedeIngresar(db::Connection& conn, qint64 perfil, bool operador)
{
    if (perfilAsignado(conn, perfil))
        return true;
    // The join counts users whose profile still exists, so a user pointing to a deleted profile
    // does not by himself shut out the others.
    return !operador
        && conn.queryNative(QStringLiteral("SELECT 1 FROM usuario u JOIN Tipo_De_Usuario t ON t.Id_Tipo_Usuario = "
                                           "u.tipo WHERE u.tipo <> 0 LIMIT 1"))
               .isEmpty();
}

const QString& textoSinPerfil()
{
    static const QString t = QStringLiteral("El usuario no tiene un perfil asignado: un administrador debe darle un "
                                            "perfil en Usuarios para que pueda ingresar al sistema.");
    return t;
}

} // namespace vf
