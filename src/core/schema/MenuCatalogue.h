#pragma once

#include <vector>

namespace vf::db {
class Connection;
}

// The ribbon's menu tables: the catalogue the delivered database brings, and the rows the
// schema check installs for the cattle tab.
namespace vf::schema {

struct MenuTab {
    int id;
    const char* caption; // with "&" before the access letter
    const char* key;
};

// A `detalle_menue` row (Texto '' and Valor 0). `submenu`: 0 plain, 1 drop-down, 2 separator.
struct MenuCommand {
    int tab;
    int clave;
    const char* nombre;
    int icon; // ID_ico: the command's id is icon + 1
    int submenu;
    const char* key;
};

// A `submenu` row (Texto '' and Valor 0).
struct MenuEntry {
    int tab;
    int clave; // the command it hangs under
    const char* nombre;
    int icon;
    int id; // id_submenu
    const char* key;
};

const std::vector<MenuTab>& baseMenuTabs();
const std::vector<MenuCommand>& baseMenuCommands();
const std::vector<MenuEntry>& baseMenuEntries();

// The cattle tab that the schema check adds as tab 3, with its commands and entries.
const MenuTab& cattleMenuTab();
const std::vector<MenuCommand>& cattleMenuCommands();
const std::vector<MenuEntry>& cattleMenuEntries();

void insertBaseMenuCatalogue(db::Connection& c);

} // namespace vf::schema
