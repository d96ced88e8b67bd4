/*
 * Loads, edits and stores the menu restrictions of user profiles. The menu list gives a
 * MenuInicial, detalleMenu turns it into FilaMenu rows, Restricciones collects the chosen rows in
 * memory, and Grabar_Perfil writes them with the profile; Buscar_Perfil rebuilds the same rows
 * from the database. All of them share one coding: a positive code is a menu item's clave, a
 * negative one is an application-menu command. Database exceptions are not caught here and reach
 * the caller.
 */
#include "admin/Perfiles.h"

#include "admin/Usuarios.h"

#include "core/db/Connection.h"
#include "core/schema/ColumnValues.h"
#include "core/startup/Rights.h"

#include <QHash>

namespace vf::admin {

namespace {

// The id is negated so that application-menu commands share the code column with menu items
// without meeting their claves; the positive id serves as the icon number.
FilaMenu filaAplicacion(const ApplicationMenuRight& r)
{
    return FilaMenu { -qint64(r.id), 0, r.caption, r.id, kTituloMenuAplicacion };
}

// An application-menu row: its command, or one the list does not know by its number, so a
// right the ribbon still reads is kept at the next Grabar.
FilaMenu filaAplicacion(qint64 codigo)
{
    for (const ApplicationMenuRight& r : applicationMenuRights())
        if (-qint64(r.id) == codigo)
            return filaAplicacion(r);
    // With codigo -7 and no such command in the list, the row is captioned "Comando 7", has icon 7
    // and keeps -7 as its code.
    return FilaMenu { codigo, 0, QStringLiteral("Comando %1").arg(-codigo), int(-codigo), kTituloMenuAplicacion };
}

} // namespace

MenusIniciales menusIniciales(db::Connection& c)
{
    MenusIniciales m;
    for (const db::Row& r : c.query(QStringLiteral("select id_menu, [Descripción_Menue] from menue")).rows())
        m.menus.push_back({ r[0].toInt(), r[1].toString() });
    // Must be read before the next line, since the application menu's entry makes the list
    // non-empty in every case.
    m.sinMenues = m.menus.empty();
    m.menus.push_back({ kMenuAplicacion, kTituloMenuAplicacion });
    return m;
}

bool mismaRestriccion(const FilaMenu& a, const FilaMenu& b)
{
    // Caption, icon and tab are left out because they are display data: a row loaded from the
    // database and one picked from the item list must compare equal even when these differ.
    return a.codigo == b.codigo && a.sub == b.sub;
}

std::vector<FilaMenu> detalleMenu(db::Connection& c, const MenuInicial& menu)
{
    std::vector<FilaMenu> v;
    // kMenuAplicacion is no id_menu in `menue`; its rows come from the fixed command list, so no
    // query is made.
    if (menu.id == kMenuAplicacion) {
        for (const ApplicationMenuRight& r : applicationMenuRights())
            v.push_back(filaAplicacion(r));
        return v;
    }
    // Items with submenu = 0 are the plain commands and get sub 0. The stored icon number is
    // raised by one, so id_ico 4 gives icon 5; Buscar_Perfil does the same and the two must stay
    // alike.
    for (const db::Row& r :
        c.query(QStringLiteral("select clave, Nombre, id_ico from detalle_menue where menue = ? and submenu = 0"),
             { menu.id })
            .rows())
        v.push_back({ r[0].toInt(), 0, r[1].toString(), int(r[2].toInt()) + 1, menu.descripcion });
    // Each entry carries its item's clave as code and its own id_submenu as sub, so entries of one
    // drop-down share a code and differ by sub.
    for (const db::Row& r :
        c.query(QStringLiteral("select clave, id_submenu, nombre, ID_ico from submenu where menue = ?"), { menu.id })
            .rows())
        v.push_back({ r[0].toInt(), r[1].toInt(), r[2].toString(), int(r[3].toInt()) + 1, menu.descripcion });
    return v;
}

bool Restricciones::contiene(const FilaMenu& fila) const
{
    for (const FilaMenu& f : m_filas)
        if (mismaRestriccion(f, fila))
            return true;
    return false;
}

Outcome Restricciones::agregar(const FilaMenu& fila, const QString& menu)
{
    if (contiene(fila))
        return Outcome::refused(QStringLiteral(" ") + fila.nombre + QStringLiteral(", ya esta agregada"),
            MsgIcon::Information, QStringLiteral("INFORMACION"));
    // The copy takes the tab caption passed in, replacing the one the row came with; the duplicate
    // check above does not depend on it.
    FilaMenu f = fila;
    f.menu = menu;
    m_filas.push_back(std::move(f));
    return Outcome::ok();
}

Outcome Restricciones::agregarTodas(const std::vector<FilaMenu>& filas, const QString& menu)
{
    // The whole set is checked before the first row is added, which is what makes the call all or
    // nothing. A row repeated within `filas` itself passes this check, and agregar then turns the
    // second one away without a message.
    for (const FilaMenu& f : filas)
        if (contiene(f))
            return Outcome::refused(
                QStringLiteral("Al menos un Detalle ya esta agregada, debera agregar los menu uno a uno"),
                MsgIcon::Information, QStringLiteral("INFORMACION"));
    for (const FilaMenu& f : filas)
        agregar(f, menu);
    return Outcome::ok();
}

void Restricciones::quitar(size_t indice)
{
    // An index past the end, such as one from an empty list, changes nothing.
    if (indice < m_filas.size())
        m_filas.erase(m_filas.begin() + qsizetype(indice));
}

std::optional<Perfil> Buscar_Perfil(db::Connection& c, qint64 id)
{
    const db::Recordset rs
        = c.query(QStringLiteral("select nombre_tipo from Tipo_De_Usuario where Id_Tipo_Usuario = ?"), { id });
    if (rs.isEmpty())
        return std::nullopt;
    Perfil p;
    p.id = id;
    p.nombre = rs.at(0, 0).toString();

    struct Item {
        QString nombre;
        int icono = 0;
        QString menu;
    };
    // Items and drop-down entries are read once into hashes, so the restriction rows below need no
    // query each. The inner join leaves out items whose tab no longer exists, and their
    // restrictions are then skipped like those of a missing item.
    QHash<qint64, Item> items;
    for (const db::Row& r : c.query(QStringLiteral("select d.clave, d.Nombre, d.id_ico, m.[Descripción_Menue] "
                                                   "from detalle_menue d inner join menue m on m.id_menu = d.menue"))
                                .rows())
        items.insert(r[0].toInt(), { r[1].toString(), int(r[2].toInt()) + 1, r[3].toString() });
    QHash<qint64, QString> entradas;
    for (const db::Row& r : c.query(QStringLiteral("select id_submenu, nombre from submenu")).rows())
        entradas.insert(r[0].toInt(), r[1].toString());

    // Grabar_Perfil inserts the rows in list order, and ordering by rowid brings them back in that
    // order.
    for (const db::Row& r : c.queryNative(QStringLiteral("SELECT id_Detalle_menu, id_sub FROM DetallePerfil "
                                                         "WHERE Id_Tipo_Usuario = ? ORDER BY rowid"),
                                 { id })
                                .rows()) {
        const qint64 codigo = r[0].toInt();
        const qint64 sub = r[1].toInt();
        // Application-menu codes have no row in `detalle_menue`; without this branch the lookup
        // below would miss and the restriction would be lost at the next save.
        if (codigo < 0 && sub == 0) {
            p.restringidos.push_back(filaAplicacion(codigo));
            continue;
        }
        const auto it = items.constFind(codigo);
        if (it == items.cend())
            continue; // its command is gone: the next Grabar drops the row
        FilaMenu f { codigo, sub, it->nombre, it->icono, it->menu };
        // For a drop-down entry the item's caption gives way to the entry's own, or to its number
        // when `submenu` no longer has it. The icon and tab remain the item's.
        if (sub != 0)
            f.nombre = entradas.value(sub, QString::number(sub));
        p.restringidos.push_back(std::move(f));
    }
    return p;
}

qint64 numeroPropuesto(db::Connection& c)
{
    const db::Recordset rs = c.query(QStringLiteral("select max(Id_Tipo_Usuario) from Tipo_De_Usuario"));
    // max() over an empty table still returns one row, holding null, hence the null test. With 7
    // as the highest number the proposal is 8. Nothing is reserved, so Grabar_Perfil checks the
    // number again.
    return rs.isEmpty() || rs.at(0, 0).isNull() ? 1 : rs.at(0, 0).toInt() + 1;
}

std::vector<FilaPerfil> Listar_Perfiles(db::Connection& c)
{
    std::vector<FilaPerfil> v;
    for (const db::Row& r :
        c.query(QStringLiteral("select Id_Tipo_Usuario, nombre_tipo from Tipo_De_Usuario order by nombre_tipo")).rows())
        v.push_back({ r[0].toInt(), r[1].toString() });
    return v;
}

Outcome Grabar_Perfil(db::Connection& c, const Perfil& p, bool agregar)
{
    db::Transaction t(c);
    // Taken before any change, so that the check at the end refuses only a save that itself
    // removes the last administrator. If there was none already, the save goes through.
    const bool habiaQuien = hayQuienAdministre(c);
    if (agregar) {
        if (!c.query(QStringLiteral("select 1 from Tipo_De_Usuario where Id_Tipo_Usuario = ?"), { p.id }).isEmpty())
            return Outcome::refused(QStringLiteral("Ya existe un Perfil con el número %1").arg(p.id),
                MsgIcon::Exclamation, QStringLiteral("Nuevo Tipo de Usuario"));
        schema::insert(c, QStringLiteral("Tipo_De_Usuario"),
            { { QStringLiteral("Id_Tipo_Usuario"), p.id }, { QStringLiteral("nombre_tipo"), p.nombre } });
    } else if (schema::update(c, QStringLiteral("Tipo_De_Usuario"), { { QStringLiteral("nombre_tipo"), p.nombre } },
                   QStringLiteral("Id_Tipo_Usuario = ?"), { p.id })
        == 0) {
        return Outcome::refused(QStringLiteral("El Perfil a modificar no existe"), MsgIcon::Exclamation,
            QStringLiteral("Modificar Tipo de Usuario"));
    }
    // The old rows are cleared before the list is written, so restrictions taken off in the window
    // disappear and none is stored twice.
    c.execute(QStringLiteral("delete from DetallePerfil where Id_Tipo_Usuario = ?"), { p.id });
    for (const FilaMenu& f : p.restringidos)
        schema::insert(c, QStringLiteral("DetallePerfil"),
            { { QStringLiteral("Id_Tipo_Usuario"), p.id }, { QStringLiteral("id_Detalle_menu"), f.codigo },
                { QStringLiteral("id_sub"), f.sub } });
    // Runs on the same connection after the inserts, so it judges the new rights while they are
    // still uncommitted. Returning here skips the commit, and the profile keeps its former name
    // and rows.
    if (habiaQuien && !hayQuienAdministre(c))
        return Outcome::refused(QStringLiteral("Con estas restricciones ningún usuario podría abrir las ventanas de "
                                               "Usuarios y Perfiles."),
            MsgIcon::Exclamation,
            agregar ? QStringLiteral("Nuevo Tipo de Usuario") : QStringLiteral("Modificar Tipo de Usuario"));
    t.commit();
    return Outcome::ok();
}

} // namespace vf::admin
