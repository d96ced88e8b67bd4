#pragma once

#include <QSet>
#include <QString>

#include <vector>

namespace vf::db {
class Connection;
}

namespace vf {

// A command of the application menu that a profile can be denied: its `DetallePerfil` row
// has `id_Detalle_menu` = -id and `id_sub` 0. Its icon is the command's own image number.
struct ApplicationMenuRight {
    int id = 0;
    QString caption;
};
// In the order the profiles window lists them.
const std::vector<ApplicationMenuRight>& applicationMenuRights();

// What a profile may not use. `DetallePerfil` rows name a menu command (`id_Detalle_menu`
// = its `clave`) or a drop-down entry (`id_sub` = its `id_submenu`); a row whose
// `id_Detalle_menu` is the negative of a fixed command id (-508 the settings, -509 the
// report designer, -510 the mixers, -3 the backup, ...) restricts that fixed command.
// A key is restricted when any restricted command or entry carries it, so no other path
// to the same screen stays open.
class Rights {
public:
    static Rights load(db::Connection& conn, qint64 perfil);
    static Rights unrestricted() { return {}; }

    bool commandRestricted(int clave) const { return m_claves.contains(clave); }
    bool entryRestricted(int idSubmenu) const { return m_entries.contains(idSubmenu); }
    bool fixedRestricted(int id) const;
    bool keyRestricted(const QString& key) const;
    // The dispatcher's check for a command id and key.
    bool allows(int id, const QString& key) const;

    void restrictCommand(int clave) { m_claves.insert(clave); }
    void restrictEntry(int idSubmenu) { m_entries.insert(idSubmenu); }
    void restrictKey(const QString& key) { m_keys.insert(key.toLower()); }

private:
    QSet<int> m_claves;
    QSet<int> m_entries;
    QSet<QString> m_keys;
};

// A profile an administrator gave: a `Tipo_De_Usuario` row other than 0.
bool perfilAsignado(db::Connection& conn, qint64 perfil);

// Whether a user signs into the office program: with a profile an administrator gave. The mixer
// operators imported from the cloud come with profile 0, which no restriction row names; they
// sign in once an administrator gives them a profile. In a file where no user has one yet (made
// before profiles were used), the users who are not operators still sign in.
bool puedeIngresar(db::Connection& conn, qint64 perfil, bool operador);

// "El usuario no tiene un perfil asignado: ..."
const QString& textoSinPerfil();

} // namespace vf
