#pragma once

#include "core/services/Outcome.h"

#include <QString>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// The profiles (`Tipo_De_Usuario`) and their menu rights: each `DetallePerfil` row names one
// ribbon command, drop-down entry or application-menu command the profile's users may not use.
namespace vf::admin {

// The line of the menu list that stands for the application menu.
inline constexpr qint64 kMenuAplicacion = -1;
inline const QString kTituloMenuAplicacion = QStringLiteral("Menú de la aplicación");

// A line of the menu list: a ribbon tab (`menue`) or the application menu.
struct MenuInicial {
    qint64 id = 0; // id_menu, or kMenuAplicacion
    QString descripcion; // as stored, ampersand included
};
struct MenusIniciales {
    std::vector<MenuInicial> menus; // the tabs in stored order, then the application menu
    bool sinMenues = false; // `menue` is empty
};
MenusIniciales menusIniciales(db::Connection& c);

// A row of the item list and of the restricted list.
struct FilaMenu {
    qint64 codigo = 0; // the item's clave (a drop-down entry's item), or minus a fixed command id
    qint64 sub = 0; // 0, or the entry's id_submenu
    QString nombre; // the caption
    int icono = 0; // image number of the menu icons
    QString menu; // the tab's caption (restricted list)
};
// Two rows are the same restriction when code and entry number are equal.
bool mismaRestriccion(const FilaMenu& a, const FilaMenu& b);

// The item list of a menu line: its plain commands, then every entry of its drop-downs; the
// application menu's commands under minus their ids.
std::vector<FilaMenu> detalleMenu(db::Connection& c, const MenuInicial& menu);

// The restricted list while it is edited; nothing reaches the database before Grabar.
class Restricciones {
public:
    // Refused (" <caption>, ya esta agregada") when the list holds it.
    Outcome agregar(const FilaMenu& fila, const QString& menu);
    // Every row, or none when any of them is in the list already.
    Outcome agregarTodas(const std::vector<FilaMenu>& filas, const QString& menu);
    void quitar(size_t indice);
    void vaciar() { m_filas.clear(); }
    void cargar(std::vector<FilaMenu> filas) { m_filas = std::move(filas); }
    const std::vector<FilaMenu>& filas() const { return m_filas; }
    bool contiene(const FilaMenu& fila) const;

private:
    std::vector<FilaMenu> m_filas;
};

struct Perfil {
    qint64 id = 0;
    QString nombre;
    // Its rows whose command still exists, in the order read (application-menu rows by code).
    std::vector<FilaMenu> restringidos;
};
std::optional<Perfil> Buscar_Perfil(db::Connection& c, qint64 id);

// Agregar's number: 1 on an empty table, else the highest plus one.
qint64 numeroPropuesto(db::Connection& c);

struct FilaPerfil {
    qint64 id = 0;
    QString nombre;
};
// Ver Todos: every profile sorted by description.
std::vector<FilaPerfil> Listar_Perfiles(db::Connection& c);

// Grabar, in one transaction: a new profile (rows left under its number go) or the profile's
// new description, with its restriction rows written anew in list order. Refused: a new number
// that exists, a modified profile that is gone, and rights that leave nobody able to administer
// (Usuarios.h, hayQuienAdministre).
Outcome Grabar_Perfil(db::Connection& c, const Perfil& p, bool agregar);

} // namespace vf::admin
