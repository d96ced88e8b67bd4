/*
 * Builds the ribbon as plain data from the menu and report tables, without creating a widget.
 * CreateRibbonBar first fills in the fixed commands, then buildTabs makes a tab for each menu row,
 * with its groups, buttons and drop-downs. One Counters object goes through the whole build,
 * numbering the groups and limiting the totals. Table columns are read by position, so their order
 * in the tables matters. A database error ends the build, but the model keeps what was already
 * added and carries the message.
 */
#include "main_window/RibbonModel.h"

#include "core/db/Connection.h"
#include "core/startup/Rights.h"

namespace vf::mw {

namespace {

// The limit applies separately to tabs, groups and drop-downs, each counted over the whole ribbon
// and not per tab.
constexpr int kLimit = 100;

struct Counters {
    int tabs = 0;
    int groups = 0;
    int dropDowns = 0;
};

// Counts before the element is added: the 100th passes and the 101st throws. The DbError is caught
// in CreateRibbonBar like a failed query.
void count(int& n)
{
    if (++n > kLimit)
        throw db::DbError(9, QStringLiteral("Subíndice fuera del intervalo"));
}

RibbonItem button(int id, const QString& caption, const QString& key = {})
{
    RibbonItem i;
    i.id = id;
    i.caption = caption;
    i.key = key;
    return i;
}

// Group ids start at 1 and run on across tabs. The returned reference is valid only until the next
// group is added to the same tab, since the vector may move its elements.
RibbonGroup& openGroup(RibbonTab& tab, Counters& c, const QString& caption = {})
{
    count(c.groups);
    tab.groups.push_back(RibbonGroup { c.groups, caption, {} });
    return tab.groups.back();
}

// A definition's item: its own id, its icon as a picture only, opened by the key "reportes".
RibbonItem reportItem(const db::Row& r)
{
    RibbonItem i = button(0, r[1].toString(), QStringLiteral("reportes"));
    i.reportId = r[0].toInt();
    i.icon = int(r[2].toInt());
    i.reportPicture = true;
    return i;
}

// Draws two levels: reports with a null `hijo`, and those whose `hijo` holds the id of such a
// root. A root without children becomes a plain button. One with two children becomes a drop-down
// of three entries, the root first.
void addReports(db::Connection& conn, RibbonTab& tab, Counters& c)
{
    RibbonGroup& g = openGroup(tab, c, QStringLiteral("Reportes Creados"));
    const db::Recordset roots = conn.query(QStringLiteral("Select * from reportes where hijo is null order by id"));
    for (const db::Row& root : roots.rows()) {
        const db::Recordset kids = conn.query(
            QStringLiteral("select * from reportes where hijo = ? order by Nombre"), { root[0].variant() });
        if (kids.isEmpty()) {
            g.items.push_back(reportItem(root));
            continue;
        }
        // The drop-down cannot run the root itself: its first entry does.
        count(c.dropDowns);
        RibbonItem dd = button(0, root[1].toString());
        dd.icon = int(root[2].toInt());
        dd.reportPicture = true;
        dd.type = ItemType::DropDownButton;
        dd.entries.push_back(reportItem(root));
        for (const db::Row& k : kids.rows())
            dd.entries.push_back(reportItem(k));
        g.items.push_back(std::move(dd));
    }
}

void buildTabs(db::Connection& conn, const Rights& rights, bool usarMenuHacienda, RibbonModel& m, Counters& c)
{
    const db::Recordset menus = conn.query(QStringLiteral("Select * from menue order by id_menu"));
    for (const db::Row& menu : menus.rows()) {
        count(c.tabs);
        RibbonTab tab;
        tab.id = int(menu[0].toInt());
        tab.caption = menu[1].toString();
        // A hidden tab is still built in full, so allItems lists its commands too.
        tab.visible = tab.caption != QLatin1String("&Hacienda") || usarMenuHacienda;
        // The tab goes into the model before it is filled, so an error further on leaves it there
        // with the groups made so far. The reference taken next holds because no other tab is
        // added during this pass.
        m.tabs.push_back(std::move(tab));
        RibbonTab& t = m.tabs.back();
        RibbonGroup* group = &openGroup(t, c);

        const db::Recordset commands = conn.query(
            QStringLiteral("Select * from detalle_menue where menue = ? order by menue, clave"), { menu[0].variant() });
        for (const db::Row& cmd : commands.rows()) {
            const db::Recordset entries
                = conn.query(QStringLiteral("Select * from submenu where menue = ? and clave = ? order by clave"),
                    { menu[0].variant(), cmd[1].variant() });
            const QString nombre = cmd[2].toString();
            // The stored number is one below the command id: 35 in the table gives id 36. The
            // drop-down entries below follow the same rule.
            const int id = int(cmd[4].toInt()) + 1;
            // A "-" row is a separator only when it has no submenu rows. It starts a new group,
            // and `group` must be moved to it because the old pointer may no longer be valid.
            if (entries.isEmpty() && nombre == QLatin1String("-")) {
                group = &openGroup(t, c);
                continue;
            }
            // The user reports' row stands for the "Reportes Creados" group, drawn from the
            // definitions; a profile denies them through it.
            if (entries.isEmpty() && cmd[6].toString().compare(QLatin1String("reportes"), Qt::CaseInsensitive) == 0)
                continue;
            // Restricted commands stay in the model and are only flagged. A plain command is
            // looked up by its `clave`, a drop-down entry by its own column, and the drop-down
            // button itself gets no flag.
            if (entries.isEmpty()) {
                RibbonItem b = button(id, nombre, cmd[6].toString());
                b.restricted = rights.commandRestricted(int(cmd[1].toInt()));
                group->items.push_back(std::move(b));
                continue;
            }
            count(c.dropDowns);
            RibbonItem dd = button(id, nombre);
            dd.type = ItemType::DropDownButton;
            for (const db::Row& e : entries.rows()) {
                RibbonItem b = button(int(e[4].toInt()) + 1, e[2].toString(), e[6].toString());
                b.restricted = rights.entryRestricted(int(e[5].toInt()));
                dd.entries.push_back(std::move(b));
            }
            group->items.push_back(std::move(dd));
        }
        // The match includes the ampersand, so the report group depends on this exact caption in
        // `menue`. It comes after the groups of the tab's own commands.
        if (t.caption == QLatin1String("C&onsultas y Listados"))
            addReports(conn, t, c);
    }
}

} // namespace

RibbonModel CreateRibbonBar(db::Connection* conn, const Rights& rights, bool usarMenuHacienda)
{
    RibbonModel m;
    m.applicationMenu = { button(36, QStringLiteral("Cambiar Puerto")),
        button(508, QStringLiteral("Tablero de Control")), button(58, QStringLiteral("Cambiar Fondo")),
        button(506, QStringLiteral("Fondo Original")), button(509, QStringLiteral("Crear Reporte")),
        button(510, QStringLiteral("Mixers")), button(3, QStringLiteral("Salir")) };
    m.applicationMenu.back().beginGroup = true;
    m.about = button(65, QStringLiteral("&About"));
    m.vistas = button(0, QStringLiteral("Vistas"));
    m.vistas.type = ItemType::Popup;
    m.vistas.entries = { button(500, QStringLiteral("Blue")), button(501, QStringLiteral("Vista")),
        button(502, QStringLiteral("Silver")), button(503, QStringLiteral("XP")),
        button(504, QStringLiteral("Sistema")) };
    // The fixed commands are already in place here, so the application menu works without a
    // database.
    if (!conn) {
        m.connectionLost = true;
        return m;
    }
    Counters c;
    try {
        buildTabs(*conn, rights, usarMenuHacienda, m, c);
    } catch (const db::DbError& e) {
        m.error = QStringLiteral("Error ") + QString::number(e.number()) + QStringLiteral(" (") + e.description()
            + QStringLiteral(") en procedimiento CreateRibbonBar del Formulario MdiPrincipal");
    }
    return m;
}

// Lists the application menu, the tabs, then `about` and `vistas`, with each item ahead of its
// entries. The pointers lead into `m`, so they hold only while the model exists and its vectors
// are unchanged.
std::vector<const RibbonItem*> allItems(const RibbonModel& m)
{
    std::vector<const RibbonItem*> out;
    // A lambda cannot name itself, so it receives itself as `self` to go down to nested entries.
    auto add = [&](const RibbonItem& i, auto& self) -> void {
        out.push_back(&i);
        for (const RibbonItem& e : i.entries)
            self(e, self);
    };
    for (const RibbonItem& i : m.applicationMenu)
        add(i, add);
    for (const RibbonTab& t : m.tabs)
        for (const RibbonGroup& g : t.groups)
            for (const RibbonItem& i : g.items)
                add(i, add);
    add(m.about, add);
    add(m.vistas, add);
    return out;
}

} // namespace vf::mw
