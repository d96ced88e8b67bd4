#pragma once

#include <QString>

#include <vector>

namespace vf::db {
class Connection;
}

namespace vf {
class Rights;
}

namespace vf::mw {

enum class ItemType { Button = 1, Popup = 2, DropDownButton = 3 };

// One command of the ribbon. `id` selects the icon and is what the dispatcher gets first.
struct RibbonItem {
    ItemType type = ItemType::Button;
    int id = 0;
    QString caption;
    QString key;
    // A report item: the definition it opens; its picture is only a picture (`icon`), never a
    // command id.
    qint64 reportId = 0;
    int icon = -1; // the picture when it is not the id's
    int picture() const { return icon >= 0 ? icon : id; }
    bool reportPicture = false; // `icon` is a picture of the report definitions' set
    bool restricted = false; // the profile may not use it
    bool beginGroup = false; // a separator line before it (application menu)
    std::vector<RibbonItem> entries;
};

struct RibbonGroup {
    int id = 0;
    QString caption;
    std::vector<RibbonItem> items;
};

struct RibbonTab {
    int id = 0;
    QString caption;
    bool visible = true;
    std::vector<RibbonGroup> groups;
};

struct RibbonModel {
    std::vector<RibbonItem> applicationMenu;
    RibbonItem about;
    RibbonItem vistas;
    std::vector<RibbonTab> tabs;
    bool connectionLost = false; // the shared connection was closed during the build
    QString error; // the message of a build that stopped; what was built stays
};

// CreateRibbonBar: the ribbon from `menue`, `detalle_menue`, `submenu` and `reportes`,
// with the profile's restrictions. `conn` null means the shared connection is closed.
RibbonModel CreateRibbonBar(db::Connection* conn, const Rights& rights, bool usarMenuHacienda);

// Every command of the model, drop-down entries included, in ribbon order.
std::vector<const RibbonItem*> allItems(const RibbonModel& m);

} // namespace vf::mw
