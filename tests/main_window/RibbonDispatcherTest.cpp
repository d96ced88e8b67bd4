/*
 * Checks both ends of the main window's command path: CreateRibbonBar turning the menu tables into
 * tabs, groups and items, and Dispatcher turning a command id and key into host calls or an opened
 * screen. Rights joins the two, since the DetallePerfil rows of a profile mark items as restricted
 * in the model and make the dispatcher refuse the same commands. The dispatcher tests run against
 * a recording host and recording screens, and compare the order of host calls, the screens opened
 * and the messages shown.
 */
#include "main_window/Dispatcher.h"
#include "main_window/RibbonModel.h"

#include "MwFixture.h"
#include "core/startup/Rights.h"
#include "core/startup/ScreenRegistry.h"
#include "core/ui/Icons.h"
#include "support/SchemaFixture.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::mw;
using namespace vf::test;

namespace {

// The menu rows are filled by position. In detalle_menue the first two values are the menu and the
// item's clave, the fifth is ID_ico and the seventh the key. A command id is ID_ico + 1: Corrales
// with 10 becomes id 11. The submenu rows hang on clave 4 of menu 1 and add their own number, 101
// or 102. In reportes, hijo holds the parent's id, so Zeta and Alfa sit under Ventas.
void seedMenus(db::Connection& c)
{
    c.executeScript(QStringLiteral(R"(
INSERT INTO menue VALUES (1, '&Archivo', 'arch');
INSERT INTO menue VALUES (3, '&Hacienda', 'mnuhac');
INSERT INTO menue VALUES (4, 'C&onsultas y Listados', 'Conlis');
INSERT INTO detalle_menue VALUES (1, 1, 'Corrales', '', 10, 0, 'HAC', 0);
INSERT INTO detalle_menue VALUES (1, 2, '-', '', 0, 2, 'line1', 0);
INSERT INTO detalle_menue VALUES (1, 3, 'Alimentos', '', 11, 0, 'carali', 0);
INSERT INTO detalle_menue VALUES (1, 4, '-', '', 12, 1, '', 0);
INSERT INTO detalle_menue VALUES (1, 5, 'Mis Datos', '', 4, 0, '', 0);
INSERT INTO submenu VALUES (1, 4, 'Turnos', '', 20, 101, 'turnos', 0);
INSERT INTO submenu VALUES (1, 4, 'Escenarios', '', 21, 102, 'escenarios', 0);
INSERT INTO detalle_menue VALUES (3, 49, 'Ingresos', '', 52, 1, 'inghac', 0);
INSERT INTO submenu VALUES (3, 49, 'Remito Compra', '', 58, 55, 'rc', 0);
INSERT INTO detalle_menue VALUES (4, 60, 'Informe', '', 30, 0, 'evo', 0);
INSERT INTO reportes (id, Nombre, Icono, hijo) VALUES (1, 'Stock', 90, NULL);
INSERT INTO reportes (id, Nombre, Icono, hijo) VALUES (2, 'Ventas', 91, NULL);
INSERT INTO reportes (id, Nombre, Icono, hijo) VALUES (3, 'Zeta', 92, 2);
INSERT INTO reportes (id, Nombre, Icono, hijo) VALUES (4, 'Alfa', 93, 2);
)"));
}

const RibbonItem* find(const RibbonModel& m, const QString& caption)
{
    for (const RibbonItem* i : allItems(m))
        if (i->caption == caption)
            return i;
    return nullptr;
}

// The action methods append a short name to calls, some with their argument, as in "skin1" or
// "tabla=turnos", so one list shows which ran and in what order. canBackup leaves no trace there;
// it answers with the flag a test sets.
struct FakeHost : DispatcherHost {
    QStringList calls;
    bool backup = false;
    QObject* owner() override { return nullptr; }
    void rebuildMessageBar() override { calls << "messageBar"; }
    void projection() override { calls << "projection"; }
    void panels() override { calls << "panels"; }
    void chart() override { calls << "chart"; }
    void pens() override { calls << "pens"; }
    void scores() override { calls << "scores"; }
    void statusBar() override { calls << "statusBar"; }
    void armStartupTimer() override { calls << "T2"; }
    void createRibbon() override { calls << "ribbon"; }
    void inicializarUsuarios() override { calls << "inicializar"; }
    void seteosMenu() override { calls << "seteosMenu"; }
    void applySkin(int i) override { calls << QStringLiteral("skin%1").arg(i); }
    void skinFromFile() override { calls << "skinFile"; }
    void cambiarFondo() override { calls << "cambiarFondo"; }
    void restaurarFondo() override { calls << "restaurarFondo"; }
    void leaveArchivedCopy() override { calls << "leaveArchive"; }
    bool canBackup() override { return backup; }
    void respaldarBase() override { calls << "backup"; }
    void changeUser() override { calls << "login"; }
    void closeProgram() override { calls << "close"; }
    void showHelp() override { calls << "help"; }
    void showSupport() override { calls << "support"; }
    void beforeSettings() override { calls << "beforeSettings"; }
    void afterSettings() override { calls << "afterSettings"; }
    void setTablaAgregar(const QString& t) override { calls << "tabla=" + t; }
    void setModoMantenimiento(int m) override { calls << QStringLiteral("modo=%1").arg(m); }
    void setProyeccionCargada(int v) override { calls << QStringLiteral("proy=%1").arg(v); }
};

struct Opened {
    QString screen;
    ScreenRequest req;
};

// The openers just append to opened. They capture this, so an env must stay where it was built:
// after a copy or a move they would still write to the old object. Capturing s is fine, as it
// points to a string literal that outlives the loop. Screens left out of the list, such as
// FrmRecetas, serve as the unavailable case.
struct DispatchEnv {
    DispatchEnv()
    {
        for (const char* s : { "FrmRodeos", "FrmAgregar", "FrmTablero", "FrmMixers", "FrmReportes", "FrmStockIn",
                 "FrmEgresoxAlim", "FrmDatUsuario", "FrmProyStk" })
            registry.add(
                QString::fromLatin1(s),
                [this, s](const ScreenRequest& r) {
                    opened.push_back({ QString::fromLatin1(s), r });
                },
                ScreenRegistry::Needs::Nothing);
    }
    ScreenRegistry registry;
    FakeHost host;
    Rights rights;
    std::vector<Opened> opened;
    ScriptedServicesScope scripted;
};

} // namespace

TEST(Ribbon, BuiltFromTheMenuTablesWithTheProfileRestrictions)
{
    TempDb db;
    createMainWindowTables(db.conn());
    seedMenus(db.conn());
    // The values are profile, clave and entry number. An item is denied with 0 as the entry; (7,
    // 4, 102) denies Escenarios alone and leaves its neighbour Turnos usable.
    db.conn().executeNative(QStringLiteral("INSERT INTO DetallePerfil VALUES (7, 3, 0)")); // Alimentos
    db.conn().executeNative(QStringLiteral("INSERT INTO DetallePerfil VALUES (7, 4, 102)")); // Escenarios
    // Names Corrales, so a load that mixed up profiles would mark that item and fail the loop over
    // allItems.
    db.conn().executeNative(QStringLiteral("INSERT INTO DetallePerfil VALUES (8, 1, 0)")); // another profile

    const Rights rights = Rights::load(db.conn(), 7);
    const RibbonModel m = CreateRibbonBar(&db.conn(), rights, false);
    ASSERT_TRUE(m.error.isEmpty());
    ASSERT_EQ(m.tabs.size(), 3u);
    EXPECT_EQ(m.tabs[0].caption, QStringLiteral("&Archivo"));
    EXPECT_FALSE(m.tabs[1].visible); // "&Hacienda" while the cattle menu is off
    EXPECT_TRUE(m.tabs[2].visible);

    // "-" without entries opens a group; "-" with entries is a drop-down button.
    ASSERT_EQ(m.tabs[0].groups.size(), 2u);
    const RibbonItem* corrales = find(m, QStringLiteral("Corrales"));
    ASSERT_TRUE(corrales);
    EXPECT_EQ(corrales->id, 11);
    EXPECT_EQ(corrales->key, QStringLiteral("HAC"));
    // The rows with clave 3, 4 and 5 follow the separator, so Alimentos is items[0] and the
    // drop-down items[1]. It stays unrestricted although one of its two entries is denied.
    const RibbonItem& dd = m.tabs[0].groups[1].items[1];
    EXPECT_EQ(dd.type, ItemType::DropDownButton);
    EXPECT_EQ(dd.caption, QStringLiteral("-"));
    EXPECT_FALSE(dd.restricted);
    ASSERT_EQ(dd.entries.size(), 2u);

    for (const RibbonItem* i : allItems(m)) {
        SCOPED_TRACE(i->caption.toStdString());
        const bool expected = i->caption == QLatin1String("Alimentos") || i->caption == QLatin1String("Escenarios");
        EXPECT_EQ(i->restricted, expected);
    }

    // Reports: roots by id, children by name, never restricted. An item carries its definition
    // and its icon as a picture only (no command id); a root with children runs from the
    // drop-down's first entry.
    const RibbonGroup& reports = m.tabs[2].groups.back();
    EXPECT_EQ(reports.caption, QStringLiteral("Reportes Creados"));
    ASSERT_EQ(reports.items.size(), 2u);
    EXPECT_EQ(reports.items[0].id, 0);
    EXPECT_EQ(reports.items[0].picture(), 90);
    EXPECT_EQ(reports.items[0].reportId, 1);
    EXPECT_EQ(reports.items[0].key, QStringLiteral("reportes"));
    EXPECT_EQ(reports.items[1].type, ItemType::DropDownButton);
    EXPECT_EQ(reports.items[1].picture(), 91);
    // Two children give three entries: Ventas itself comes first, then Alfa (id 4) before Zeta (id
    // 3), because the names decide the order and not the ids.
    ASSERT_EQ(reports.items[1].entries.size(), 3u);
    EXPECT_EQ(reports.items[1].entries[0].caption, QStringLiteral("Ventas"));
    EXPECT_EQ(reports.items[1].entries[0].reportId, 2);
    EXPECT_EQ(reports.items[1].entries[1].caption, QStringLiteral("Alfa"));
    EXPECT_EQ(reports.items[1].entries[1].reportId, 4);

    EXPECT_EQ(m.applicationMenu.size(), 7u);
    EXPECT_TRUE(m.applicationMenu.back().beginGroup);
    EXPECT_EQ(m.vistas.entries.size(), 5u);
}

// The catalogue's commands show pictures of what they do: the image a screen's window takes
// is the image of its command, and commands never borrow a picture that means something else.
TEST(Ribbon, CatalogueCommandsShowTheImagesOfTheirScreens)
{
    auto t = currentSchemaDb();
    QHash<QString, int> image; // by key: ID_ico + 1
    // submenu is read second and insert replaces an existing value, so where both tables hold a
    // key the submenu row's image counts. Keys are lowered here and in the lookups, so their
    // spelling in the tables does not matter.
    for (const char* table : { "detalle_menue", "submenu" }) {
        const db::Recordset rs = t->conn().query(QStringLiteral("select ClaveTex, ID_ico from %1").arg(table));
        for (const db::Row& r : rs.rows())
            image.insert(r[0].toString().toLower(), r[1].toInt() + 1);
    }
    for (const CommandRoute& r : commandRoutes()) {
        if (r.windowIcon > 0 && image.contains(r.key.toLower())) {
            EXPECT_EQ(image.value(r.key.toLower()), r.windowIcon) << r.key.toStdString();
        }
    }
    const std::pair<const char*, const char*> pictures[]
        = { { "carali", "package-x-generic" }, { "sal", "system-log-out" }, { "vifal", "dialog-warning" },
              { "merma", "accessories-calculator" }, { "compra", "list-add" }, { "consmov", "system-search" },
              { "cont", "help-browser" }, { "hac", "go-home" }, { "inghac", "go-next" }, { "altcor", "folder-new" } };
    for (const auto& [key, picture] : pictures) {
        // QHash::value returns 0 for a missing key, so without this stop a lost row would be
        // reported as a wrong picture.
        ASSERT_TRUE(image.contains(QString::fromLatin1(key))) << key;
        EXPECT_EQ(ui::icons::menuIconName(image.value(QString::fromLatin1(key))).toStdString(), picture) << key;
    }
    // The warning triangle tells missing trips, the sun is the program's logo, the network
    // plug is "Cambiar Puerto": no other command shows them.
    for (auto it = image.cbegin(); it != image.cend(); ++it) {
        const QString name = ui::icons::menuIconName(it.value());
        if (it.key() != QLatin1String("vifal")) {
            EXPECT_NE(name, QStringLiteral("dialog-warning")) << it.key().toStdString();
        }
        EXPECT_NE(name, QStringLiteral("weather-clear")) << it.key().toStdString();
        // The value already includes the + 1, so the number kept free here is ID_ico 35 in the
        // tables.
        EXPECT_NE(it.value(), 36) << it.key().toStdString();
    }
}

// Every command of the key table has its row in the menu catalogue, so the profiles window lists
// it and a profile can be denied it (the user reports, the corral editor and "cc" included). The
// user reports' row draws no button of its own: the "Reportes Creados" group stands for it.
TEST(Ribbon, EveryCommandCanBeDeniedThroughItsCatalogueRow)
{
    auto t = currentSchemaDb();
    db::Connection& c = t->conn();
    constexpr qint64 kPerfil = 9;
    for (const CommandRoute& r : commandRoutes()) {
        SCOPED_TRACE(r.key.toStdString());
        // A row with entries below it is a drop-down and not a command of its own, so NOT EXISTS
        // leaves it out and the key has to be found in submenu.
        const db::Recordset item = c.queryNative(
            QStringLiteral("SELECT d.clave FROM detalle_menue d WHERE lower(d.ClaveTex) = ? AND NOT EXISTS "
                           "(SELECT 1 FROM submenu s WHERE s.menue = d.menue AND s.clave = d.clave)"),
            { r.key });
        const db::Recordset entry = c.queryNative(
            QStringLiteral("SELECT clave, id_submenu FROM submenu WHERE lower(ClaveTex) = ?"), { r.key });
        ASSERT_FALSE(item.isEmpty() && entry.isEmpty()) << "no catalogue row";
        // Leaves the profile with one denial at a time, so that keyRestricted cannot be true
        // because of an earlier key.
        c.executeNative(QStringLiteral("DELETE FROM DetallePerfil"));
        // An item is denied by its clave with 0, an entry by its item's clave with id_submenu.
        // With the rows of seedMenus that would be (3, 0) for Alimentos and (4, 101) for Turnos.
        if (!item.isEmpty())
            test::insert(c, "DetallePerfil",
                { { "Id_Tipo_Usuario", kPerfil }, { "id_Detalle_menu", item.at(0, 0).toInt() }, { "id_sub", 0 } });
        else
            test::insert(c, "DetallePerfil",
                { { "Id_Tipo_Usuario", kPerfil }, { "id_Detalle_menu", entry.at(0, 0).toInt() },
                    { "id_sub", entry.at(0, 1).toInt() } });
        const Rights rights = Rights::load(c, kPerfil);
        EXPECT_TRUE(rights.keyRestricted(r.key));
        // The one definition inserted here has to give the one item with this key. That item stays
        // in the model although the profile is denied it; the refusal comes from the dispatcher,
        // asked with id 0 and the key alone.
        if (r.key == QLatin1String("reportes")) {
            test::insert(c, "reportes", { { "Nombre", QStringLiteral("Stock") }, { "Icono", 3 } });
            const RibbonModel m = CreateRibbonBar(&c, rights, true);
            int conClave = 0;
            for (const RibbonItem* i : allItems(m))
                if (i->key == QLatin1String("reportes")) {
                    ++conClave;
                    EXPECT_EQ(i->reportId > 0, true) << "only the definitions: " << i->caption.toStdString();
                }
            EXPECT_EQ(conClave, 1);
            DispatchEnv env;
            env.rights = rights;
            Dispatcher d(env.host, env.registry, env.rights);
            EXPECT_FALSE(d.available(0, r.key)) << "the report items are unavailable";
            EXPECT_EQ(d.execute(0, r.key), Dispatcher::Outcome::Denied);
        }
    }
}

TEST(Ribbon, ClosedConnectionAndGroupLimit)
{
    // Without a connection the builder still returns a model, with the flag set and the
    // application menu filled, so that menu must not depend on the tables.
    const RibbonModel closed = CreateRibbonBar(nullptr, Rights::unrestricted(), true);
    EXPECT_TRUE(closed.connectionLost);
    EXPECT_FALSE(closed.applicationMenu.empty());

    TempDb db;
    createMainWindowTables(db.conn());
    db.conn().executeNative(QStringLiteral("INSERT INTO menue VALUES (1, 'Tab', 't')"));
    // These separators have no entries, so each of the hundred rows opens a group in the single
    // tab. Going over the limit is recorded in the model's error and not thrown, which is why the
    // groups can still be counted.
    for (int i = 1; i <= 100; ++i)
        db.conn().executeNative(QStringLiteral("INSERT INTO detalle_menue VALUES (1, ?, '-', '', 0, 2, '', 0)"), { i });
    const RibbonModel m = CreateRibbonBar(&db.conn(), Rights::unrestricted(), true);
    EXPECT_TRUE(m.error.startsWith(QStringLiteral("Error 9 (")));
    EXPECT_TRUE(m.error.endsWith(QStringLiteral("en procedimiento CreateRibbonBar del Formulario MdiPrincipal")));
    EXPECT_EQ(m.tabs.at(0).groups.size(), 100u); // what was built stays
}

TEST(Dispatcher, RefusesWhatTheProfileMayNotUseWhateverThePath)
{
    TempDb db;
    createMainWindowTables(db.conn());
    seedMenus(db.conn());
    db.conn().executeNative(QStringLiteral("INSERT INTO DetallePerfil VALUES (7, 1, 0)")); // Corrales "hac"
    // A command without a row in the menu tables is denied by its negated id: -508 refuses
    // execute(508).
    db.conn().executeNative(QStringLiteral("INSERT INTO DetallePerfil VALUES (7, -508, 0)")); // settings
    // This 5 is the clave of Mis Datos. Its command id is 5 too, but by way of ID_ico 4 + 1, and
    // with an empty key the refusal has only that id to go by.
    db.conn().executeNative(QStringLiteral("INSERT INTO DetallePerfil VALUES (7, 5, 0)")); // Mis Datos, no key
    DispatchEnv env;
    env.rights = Rights::load(db.conn(), 7);
    Dispatcher d(env.host, env.registry, env.rights);

    EXPECT_EQ(d.execute(11, QStringLiteral("HAC")), Dispatcher::Outcome::Denied);
    // No seeded row gives id 999, so the key alone must lead to the refusal, and it must match
    // "HAC" without regard to case.
    EXPECT_EQ(d.execute(999, QStringLiteral("hac")), Dispatcher::Outcome::Denied); // same key, other path
    EXPECT_EQ(d.execute(508, QString()), Dispatcher::Outcome::Denied);
    EXPECT_EQ(d.execute(5, QString()), Dispatcher::Outcome::Denied);
    EXPECT_TRUE(env.opened.empty());
    EXPECT_EQ(env.scripted.messages->shown.size(), 4u);

    // Profile 7 is not denied this key. FrmAgregar edits more than one table, so the host is told
    // which: "Turnos" goes in and "turnos" arrives.
    EXPECT_EQ(d.execute(21, QStringLiteral("Turnos")), Dispatcher::Outcome::Done);
    ASSERT_EQ(env.opened.size(), 1u);
    EXPECT_EQ(env.opened[0].screen, QStringLiteral("FrmAgregar"));
    EXPECT_EQ(env.host.calls, (QStringList { "tabla=turnos", "messageBar" }));
}

// The localities screen has no command: it opens under the command of the screen that opens it.
TEST(Dispatcher, AnInnerScreenOpensUnderItsOpenersCommand)
{
    DispatchEnv env;
    Dispatcher d(env.host, env.registry, env.rights);
    const QString screen = QStringLiteral("FrmLocalidades");
    ScreenRequest fromPersons, withoutKey;
    fromPersons.key = QStringLiteral("prov");
    // FrmLocalidades is not registered in the env and still gets a yes: screenAllowed goes by the
    // rights, not by the registry.
    EXPECT_TRUE(d.screenAllowed(screen, fromPersons));
    // Added after the dispatcher was built, yet the next check expects it to count, so Dispatcher
    // has to work on env.rights itself and not on a copy.
    env.rights.restrictKey(QStringLiteral("prov"));
    EXPECT_FALSE(d.screenAllowed(screen, fromPersons));
    EXPECT_TRUE(d.screenAllowed(screen, withoutKey)) << "the note screens may still open it";
    // A request without a key names no opener. It was still allowed with "prov" denied, and is
    // refused once "prov", "rc" and "rv" are all denied.
    env.rights.restrictKey(QStringLiteral("rc"));
    env.rights.restrictKey(QStringLiteral("rv"));
    EXPECT_FALSE(d.screenAllowed(screen, withoutKey));
}

// A button opens a screen under the screen's own command: the category editor from the prices
// per category is refused to a profile denied "categorias"; the settlements' expense concepts
// open the lookup-table editor under the settlement's command.
TEST(Dispatcher, AButtonOpensAScreenUnderTheScreensOwnCommand)
{
    DispatchEnv env;
    Dispatcher d(env.host, env.registry, env.rights);
    ScreenRequest desdePrecios, propio, gastos;
    desdePrecios.key = QStringLiteral("prexcat");
    propio.key = QStringLiteral("categorias");
    gastos.key = QStringLiteral("liqc");
    const QString categorias = QStringLiteral("FrmCategorias"), agregar = QStringLiteral("FrmAgregar");
    EXPECT_TRUE(d.screenAllowed(categorias, desdePrecios));
    // The key "prexcat" stays permitted throughout. FrmCategorias has a command of its own and a
    // denial of that one decides, whichever key the request carries.
    env.rights.restrictKey(QStringLiteral("categorias"));
    EXPECT_FALSE(d.screenAllowed(categorias, desdePrecios)) << "another screen's command gives no right to it";
    EXPECT_FALSE(d.screenAllowed(categorias, propio));
    // "turnos" opens FrmAgregar as well, but denying it must not touch a request that comes with
    // "liqc". For this screen the key of the request decides.
    env.rights.restrictKey(QStringLiteral("turnos"));
    EXPECT_TRUE(d.screenAllowed(agregar, gastos));
    env.rights.restrictKey(QStringLiteral("liqc"));
    EXPECT_FALSE(d.screenAllowed(agregar, gastos));
}

TEST(Dispatcher, RoutesKeysAndIdsAndMissingScreensAreUnavailable)
{
    DispatchEnv env;
    Dispatcher d(env.host, env.registry, env.rights);

    // Every key of the table is routed to a screen or to an action of the main window.
    for (const CommandRoute& r : commandRoutes()) {
        SCOPED_TRACE(r.key.toStdString());
        // The env registers a few screens, so both results occur: "hac" finds FrmRodeos, while
        // "diet" does not find its screen. A route with no screen counts as routed, since it needs
        // nothing from the registry.
        EXPECT_EQ(d.routed(0, r.key), r.screen.isEmpty() || env.registry.has(r.screen));
    }
    EXPECT_FALSE(d.available(0, QStringLiteral("diet"))); // FrmRecetas not built here
    EXPECT_EQ(d.execute(0, QStringLiteral("diet")), Dispatcher::Outcome::NotAvailable);
    EXPECT_FALSE(d.available(0, QStringLiteral("nothing")));

    // An id of 0 or an empty key means that this part is not given. calls is the exact host log,
    // and an empty screen means that nothing may open.
    struct Case {
        int id;
        const char* key;
        const char* caption;
        QStringList calls;
        const char* screen;
    };
    // Where messageBar appears it is the last call, after the command's own work; 58 and 506
    // without a key, 5, 65 and "sal" run without it. The skin number is no fixed offset from the
    // id: 500 gives 1 and 504 gives 4. Opened screens go to a separate list, so the log orders
    // host calls among themselves, not against the opening.
    const std::vector<Case> cases = {
        { 11, "HAC", "", { "messageBar" }, "FrmRodeos" },
        { 58, "", "", { "cambiarFondo" }, "" },
        { 58, "hac", "", { "messageBar" }, "FrmRodeos" }, // a key wins over the background change
        { 506, "", "", { "restaurarFondo" }, "" },
        { 5, "", "", {}, "FrmDatUsuario" },
        { 500, "", "", { "skin1", "messageBar" }, "" },
        { 504, "", "", { "skin4", "messageBar" }, "" },
        { 508, "", "", { "beforeSettings", "afterSettings", "messageBar" }, "FrmTablero" },
        { 510, "", "", { "messageBar" }, "FrmMixers" },
        { 0, "egxali", "", { "statusBar", "T2", "messageBar" }, "FrmEgresoxAlim" },
        { 0, "compra", "", { "projection", "messageBar" }, "FrmStockIn" },
        { 0, "proy", "", { "proy=1", "messageBar" }, "FrmProyStk" },
        { 0, "cu", "", { "login", "ribbon", "inicializar", "projection", "messageBar" }, "" },
        { 0, "sal", "", { "close" }, "" },
        { 0, "cc", "", { "messageBar" }, "" },
        { 65, "", "", {}, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.key);
        env.host.calls.clear();
        env.opened.clear();
        EXPECT_EQ(
            d.execute(c.id, QString::fromLatin1(c.key), QString::fromLatin1(c.caption)), Dispatcher::Outcome::Done);
        EXPECT_EQ(env.host.calls, c.calls);
        if (*c.screen) {
            ASSERT_EQ(env.opened.size(), 1u);
            EXPECT_EQ(env.opened[0].screen, QString::fromLatin1(c.screen));
        } else {
            EXPECT_TRUE(env.opened.empty());
        }
    }

    // Hand-over values.
    env.opened.clear();
    // The report's id, 3, arrives as recordId and its icon, 92, as windowIcon. The command id
    // stays 0, as in the report items that CreateRibbonBar builds.
    d.execute(0, QStringLiteral("reportes"), QStringLiteral("Zeta"), 3, 92);
    ASSERT_EQ(env.opened.size(), 1u);
    EXPECT_EQ(env.opened[0].req.caption, QStringLiteral("Zeta"));
    EXPECT_EQ(env.opened[0].req.windowIcon, 92);
    EXPECT_EQ(env.opened[0].req.recordId, 3);
    // A report whose icon is a fixed command's number (2, 3, 65) runs only the report.
    for (const int icon : { 2, 3, 65 }) {
        SCOPED_TRACE(icon);
        env.opened.clear();
        env.host.calls.clear();
        d.execute(0, QStringLiteral("reportes"), QStringLiteral("Zeta"), 3, icon);
        ASSERT_EQ(env.opened.size(), 1u);
        EXPECT_EQ(env.opened[0].screen, QStringLiteral("FrmReportes"));
        EXPECT_EQ(env.host.calls, QStringList { "messageBar" });
    }
    env.opened.clear();
    d.execute(0, QStringLiteral("recuento"));
    EXPECT_EQ(env.opened.at(0).req.option, QStringLiteral("OptRec"));
    EXPECT_EQ(env.opened.at(0).req.windowIcon, 48);

    // The backup (id 3) waits for the administration subsystem.
    EXPECT_FALSE(d.available(3, QString()));
    // The same dispatcher must now accept the command, so canBackup has to be asked at the time of
    // the request and not remembered from construction.
    env.host.backup = true;
    env.host.calls.clear();
    EXPECT_EQ(d.execute(3, QString()), Dispatcher::Outcome::Done);
    EXPECT_EQ(env.host.calls, (QStringList { "backup", "messageBar" }));
}

TEST(Dispatcher, AnErrorInsideAScreenIsReportedNotFatal)
{
    DispatchEnv env;
    // Registers FrmRodeos a second time; the test relies on this opener replacing the recording
    // one from DispatchEnv.
    env.registry.add(
        QStringLiteral("FrmRodeos"),
        [](const ScreenRequest&) { throw db::DbError(3021, QStringLiteral("No hay registro actual")); },
        ScreenRegistry::Needs::Nothing);
    Dispatcher d(env.host, env.registry, env.rights);
    // Done means that the command was handled, not that the screen succeeded: the exception stops
    // inside execute and becomes a message made from the error's number and text.
    EXPECT_EQ(d.execute(0, QStringLiteral("hac")), Dispatcher::Outcome::Done);
    EXPECT_EQ(env.scripted.messages->last().text,
        QStringLiteral(
            "Error 3021 (No hay registro actual) en procedimiento CommandBars_Execute de Formulario MdiPrincipal"));
}
