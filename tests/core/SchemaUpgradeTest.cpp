/*
 * Exercises the check that brings a database to the current schema, and the creation of new
 * database files. A test typically takes a base or current database from the fixture, ages or
 * damages it with SQL, runs Comprobar_Tablas and looks at the outcome, the repaired step numbers
 * and the messages shown. Whole schemas and menus are compared as text dumps, against a fresh
 * database or a dump taken before the run. Writes are counted as the difference of two readings on
 * one connection, which tells a run that changes nothing from one that rewrites rows. Further
 * tests cover cascades from parent to child tables, files that appear only when complete, and the
 * hashing of clear passwords.
 */
#include "core/db/Connection.h"
#include "core/db/QuoteIdentifier.h"
#include "core/schema/BaseSchema.h"
#include "core/schema/ComprobarTablas.h"
#include "core/schema/MenuCatalogue.h"
#include "core/startup/PasswordHash.h"
#include "support/SchemaFixture.h"
#include "support/ScriptedServices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::schema;

namespace {

// Puts a table under an older or altered definition. Callers take the SQL from createTableSql and
// sometimes edit its text first, so the table it creates must be the one passed as name.
void rebuildAs(db::Connection& c, const QString& name, const QString& createSql)
{
    c.rebuildTable(name, createSql, {}, false);
}

// A database as a program that knew only the steps up to `stage` left it: later tables
// dropped, later columns removed, batch numbers still numeric, later menu rows absent.
void downgrade(db::Connection& c, int stage)
{
    // Tables are dropped in the reverse of the catalogue's order, so one listed after the table it
    // refers to goes first.
    const auto& all = tables();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->createdBy > stage)
            c.executeNative(QStringLiteral("DROP TABLE ") + db::quoteIdentifier(it->name));
    for (const auto& t : all) {
        // These tables were dropped above; rebuilding one here would work on a table that is no
        // longer there.
        if (t.createdBy > stage)
            continue;
        // A table is rebuilt only if some column differs at that stage. With stage 5, a column
        // added by step 8 counts and so does one converted by step 8, while one added by step 4
        // and never converted does not; kBase in convertedBy is left out of the comparison.
        bool changed = false;
        for (const auto& col : t.columns)
            changed = changed || col.addedBy > stage || (col.convertedBy != kBase && col.convertedBy > stage);
        // createTableSql with a stage gives the definition as it stood then, so later columns
        // vanish and converted ones get their old type back in one rebuild.
        if (changed)
            rebuildAs(c, t.name, createTableSql(t, stage));
    }
    // The menu rows are undone by hand because they are data, not part of the table definitions.
    // Setting the submenu counter to 59 makes the next automatic id 60, provided no higher id
    // remains. The ids matter because menuDump compares them too, so rows added again under other
    // numbers would not match a new database.
    c.executeScript(QStringLiteral(
        "DELETE FROM submenu WHERE nombre IN ('Opciones Ignorar', 'Precios Por Categoria', 'Precio Por Estadia') "
        "OR ClaveTex = 'corrales';"
        "UPDATE sqlite_sequence SET seq = 59 WHERE name = 'submenu';"
        "DELETE FROM detalle_menue WHERE ClaveTex IN ('grafhor', 'rextro', 'bonop', 'reportes', 'cc');"
        "UPDATE detalle_menue SET Nombre = '-', ID_ico = 55, submenu = 2, ClaveTex = 'line10' WHERE clave = 55;"
        "UPDATE detalle_menue SET Nombre = 'Evolucion de Peso' WHERE ClaveTex = 'evo';"
        "UPDATE detalle_menue SET Nombre = 'Ingresos' WHERE ClaveTex = 'inghac';"));
}

// Turns the three menu tables into one text, a line per row, so two catalogues can be compared
// with a single equality and a failure shows the rows that differ.
QString menuDump(db::Connection& c)
{
    QStringList out;
    // Each table is sorted by its number, so the order in which rows were inserted does not affect
    // the comparison, but a changed number does.
    for (const char* sql : { "SELECT * FROM menue ORDER BY id_menu", "SELECT * FROM detalle_menue ORDER BY clave",
             "SELECT * FROM submenu ORDER BY id_submenu" }) {
        const db::Recordset rs = c.queryNative(QString::fromLatin1(sql));
        for (const auto& r : rs.rows()) {
            QStringList cells;
            // NULL gets a mark of its own; as plain text it would look the same as an empty string
            // and hide a difference.
            for (const auto& v : r)
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            out << cells.join(QLatin1Char('|'));
        }
    }
    return out.join(QLatin1Char('\n'));
}

// Rows inserted, updated or deleted since the connection was opened. An UPDATE that writes the
// value already there still counts, while creating a table or index does not, so callers subtract
// two readings and use the schema version where indexes matter.
qint64 totalChanges(db::Connection& c)
{
    return c.queryNative(QStringLiteral("SELECT total_changes()")).at(0, 0).toInt();
}

// Returns the first cell of the query as text. Callers select typeof(x) || ':' || x, so a number
// kept as text gives 'text:123' where an integer would give 'integer:123'.
QString storageClass(db::Connection& c, const QString& sql)
{
    return c.queryNative(sql).at(0, 0).toString();
}

} // namespace

// A database already at the current schema must come through the check with its schema and menus
// unchanged and no step counted as repaired.
TEST(SchemaCheck, CurrentDatabasePassesWithOnlyTheEveryRunUpdates)
{
    // Has to be in place before the check runs, since the messages it collects are read from it
    // afterwards.
    test::ScriptedServicesScope s;
    auto t = test::currentSchemaDb();
    auto& c = t->conn();
    // The dumps come before the first counter reading, so the difference taken later holds only
    // what the check itself wrote.
    const QString schemaBefore = test::schemaDump(c);
    const QString menusBefore = menuDump(c);
    QStringList busy;
    const qint64 before = totalChanges(c);
    // The callback receives each progress text and returns true to let the check go on; returning
    // false stops it.
    const CheckResult r = Comprobar_Tablas(c, [&busy](int, int, const QString& text) {
        busy << text;
        return true;
    });
    EXPECT_TRUE(r.outcome.isOk()) << r.outcome.error().description.toStdString();
    // The caption update of step 17 is a write but not a repair, so the list stays empty even
    // though one row changed.
    EXPECT_TRUE(r.repairedSteps.empty());
    EXPECT_TRUE(s.messages->shown.empty());
    // Step 17 rewrites the caption of 'inghac' with the same text; nothing else writes.
    EXPECT_EQ(totalChanges(c) - before, 1);
    EXPECT_EQ(test::schemaDump(c), schemaBefore);
    EXPECT_EQ(menuDump(c), menusBefore);
    // Asserted rather than expected because first() and last() need at least one element. The
    // first text announces the update and the last is empty, so a caller that shows the texts ends
    // with nothing on display.
    ASSERT_FALSE(busy.isEmpty());
    EXPECT_EQ(busy.first(), textoActualizando());
    EXPECT_TRUE(busy.last().isEmpty());
}

// From the base schema, the check has to run its repairs in ascending order and count each one a
// single time.
TEST(SchemaCheck, NewDatabaseRepairsEveryStepOnce)
{
    test::ScriptedServicesScope s;
    auto t = test::baseSchemaDb();
    const CheckResult r = Comprobar_Tablas(t->conn());
    ASSERT_TRUE(r.outcome.isOk()) << r.outcome.error().description.toStdString();
    // The whole list is compared, so a repair that is missing, extra, repeated or out of order
    // fails the test. A new step that repairs the base schema must be added here and in the test
    // that stops midway.
    const std::vector<int> expected { 0, 2, 4, 5, 6, 7, 8, 11, 13, 15, 18, 19, 20, 22, 23, 24, 25, 26, 27, 30 };
    EXPECT_EQ(r.repairedSteps, expected);
    EXPECT_TRUE(s.messages->shown.empty());
}

// A file from before the rows of the user reports, the corral editor and "cc": the check adds
// them once, in their tabs, where the profiles window lists them.
TEST(SchemaCheck, TheCommandsAProfileCouldNotBeDeniedGetTheirRowsOnce)
{
    test::ScriptedServicesScope s;
    auto t = test::currentSchemaDb();
    auto& c = t->conn();
    c.execute(QStringLiteral("delete from detalle_menue where ClaveTex in ('reportes', 'cc')"));
    c.execute(QStringLiteral("delete from submenu where ClaveTex = 'corrales'"));
    // Read after the deletes, because the check numbers new commands from the highest one left. If
    // that is 80, 'reportes' gets 81 and 'cc' gets 82.
    const int maximo = int(c.scalar(QStringLiteral("select max(clave) from detalle_menue")).toInt());
    // The first pass adds the rows; the second must find them and add nothing, so the same counts
    // and numbers are expected both times.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        ASSERT_TRUE(Comprobar_Tablas(c).outcome.isOk());
        EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from detalle_menue where ClaveTex = 'reportes' and "
                                          "menue = 7 and clave = ? and submenu = 0"),
                       { maximo + 1 })
                      .toInt(),
            1);
        // This entry has a fixed number, 9 in tab 5, unlike the two commands, whose numbers follow
        // the highest one in use.
        EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from submenu where ClaveTex = 'corrales' and menue = 5 "
                                          "and clave = 9"))
                      .toInt(),
            1);
        EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from detalle_menue where ClaveTex = 'cc' and menue = 1 "
                                          "and clave = ?"),
                       { maximo + 2 })
                      .toInt(),
            1);
    }
    EXPECT_TRUE(s.messages->shown.empty());
}

// Stopped between two steps, the check keeps the steps it did and the next one goes on.
TEST(SchemaCheck, StopsBetweenStepsAndTheNextCheckGoesOn)
{
    test::ScriptedServicesScope s;
    auto t = test::baseSchemaDb();
    // Collects the number of steps done at each call that comes with an empty text; the one
    // expected value, 8, stands for steps 0 to 7.
    std::vector<int> asked;
    // Calls that carry a text are let through and the first one without a text is refused, which
    // stops the check between two steps and not inside one. The total is 31 because the steps run
    // from 0 to 30.
    const CheckResult stopped = Comprobar_Tablas(t->conn(), [&asked](int done, int total, const QString& text) {
        EXPECT_EQ(total, 31);
        if (!text.isEmpty())
            return true;
        asked.push_back(done);
        return false;
    });
    // Stopping is a cancellation, not a failure, and it counts as not reported because no message
    // was shown.
    EXPECT_TRUE(stopped.outcome.isCancelled());
    EXPECT_FALSE(stopped.reported);
    EXPECT_EQ(asked, std::vector<int> { 8 }); // after step 7, the first step that reports
    // This list followed by the one from the second run equals the list for a new database, so no
    // repair is lost or done twice across the stop.
    EXPECT_EQ(stopped.repairedSteps, (std::vector<int> { 0, 2, 4, 5, 6, 7 }));
    // An open transaction here would leave the finished steps unsaved and would make the next
    // check refuse to run.
    EXPECT_FALSE(t->conn().inTransaction());

    const CheckResult rest = Comprobar_Tablas(t->conn());
    ASSERT_TRUE(rest.outcome.isOk()) << rest.outcome.error().description.toStdString();
    EXPECT_EQ(rest.repairedSteps, (std::vector<int> { 8, 11, 13, 15, 18, 19, 20, 22, 23, 24, 25, 26, 27, 30 }));
    EXPECT_TRUE(s.messages->shown.empty());
}

// Without its recalcula column, mi_empresa is mended by step 0 alone, and that step appears once
// in the list.
TEST(SchemaCheck, MissingRecalculaRestartsOnce)
{
    test::ScriptedServicesScope s;
    auto t = test::currentSchemaDb();
    auto& c = t->conn();
    TableDef old = table(QStringLiteral("mi_empresa"));
    // Removes the column by position, index 36 being the 37th. Inserting a column before it in the
    // definition changes which one is taken out, and this number then has to move with it.
    old.columns.erase(old.columns.begin() + 36);
    rebuildAs(c, old.name, createTableSql(old, kCurrent));
    const CheckResult r = Comprobar_Tablas(c);
    ASSERT_TRUE(r.outcome.isOk()) << r.outcome.error().description.toStdString();
    EXPECT_EQ(r.repairedSteps, std::vector<int> { 0 });
    // A column added to an existing table goes to its end, so the repaired one is expected last.
    EXPECT_EQ(c.tableInfo(QStringLiteral("mi_empresa")).back().name, QStringLiteral("recalcula"));
    // The company row must hold 0 in the new column; a NULL there would not match the condition
    // and the count would be 0.
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from mi_empresa where recalcula = 0")).toInt(), 1);
    EXPECT_TRUE(s.messages->shown.empty());
}

// The base catalogue's tabs 3 to 6 move up with their commands and entries; the cattle tab
// takes number 3.
TEST(SchemaCheck, CattleMenuMovesTheTabsAboveIt)
{
    test::ScriptedServicesScope s;
    auto t = test::baseSchemaDb();
    auto& c = t->conn();
    // The loops below look rows up by key or number, and those are meaningful only after a
    // complete check, so a failure here ends the test.
    ASSERT_TRUE(Comprobar_Tablas(c).outcome.isOk());
    // Tabs 1 and 2 keep their number, and from 3 on each moves up by one: tab 5 becomes 6, which
    // leaves 3 free.
    for (const auto& tab : baseMenuTabs())
        EXPECT_EQ(c.scalar(QStringLiteral("select id_menu from menue where clave = ?"), { QString::fromUtf8(tab.key) })
                      .toInt(),
            tab.id >= 3 ? tab.id + 1 : tab.id)
            << tab.key;
    // Commands keep their own number, clave, and only their tab changes, by the same rule as the
    // tabs. If the two moved differently, a command would show under the wrong tab.
    for (const auto& m : baseMenuCommands())
        EXPECT_EQ(c.scalar(QStringLiteral("select menue from detalle_menue where clave = ?"), { m.clave }).toInt(),
            m.tab >= 3 ? m.tab + 1 : m.tab)
            << m.nombre;
    // Entries are looked up by id_submenu, which the move does not touch.
    for (const auto& e : baseMenuEntries())
        EXPECT_EQ(c.scalar(QStringLiteral("select menue from submenu where id_submenu = ?"), { e.id }).toInt(),
            e.tab >= 3 ? e.tab + 1 : e.tab)
            << e.nombre;
    EXPECT_EQ(c.scalar(QStringLiteral("select Descripción_Menue from menue where id_menu = 3")).toString(),
        QStringLiteral("&Hacienda"));
    for (const char* name :
        { "detalle_rodeos", "Liquidaciones", "Detalle_liq", "Gastos", "Remitos_Carne", "Detalle_Rem_Carne",
            "Tratamientos_Sanitarios", "Detalle_trat_sanit", "Pesadas", "Productos", "Proveedores" })
        EXPECT_TRUE(c.tableExists(QString::fromLatin1(name))) << name;
}

// A database whose cattle tables exist while its catalogue lacks the cattle tab: the first
// creation fails, the user is told, and the step leaves nothing behind.
TEST(SchemaCheck, CattleTablesWithoutTheirTabReportAndStop)
{
    test::ScriptedServicesScope s;
    auto t = test::currentSchemaDb();
    auto& c = t->conn();
    // The cattle tab is removed with its commands and entries before the higher tabs move down, so
    // that the old tab 4 can take number 3 without a clash. Liberaciones is dropped as a marker: a
    // later step would create it again, so its absence at the end shows where the check stopped.
    c.executeScript(QStringLiteral(
        "DELETE FROM detalle_menue WHERE menue = 3; DELETE FROM submenu WHERE menue = 3; DELETE FROM menue WHERE "
        "id_menu = 3;"
        "UPDATE menue SET id_menu = id_menu - 1 WHERE id_menu > 3;"
        "UPDATE detalle_menue SET menue = menue - 1 WHERE menue > 3; UPDATE submenu SET menue = menue - 1 WHERE "
        "menue > 3;"
        "DROP TABLE Liberaciones;"));
    // Taken after the damage, because the failed step has to leave this altered catalogue as it
    // found it, not bring back the full one.
    const QString menusBefore = menuDump(c);
    const CheckResult r = Comprobar_Tablas(c);
    EXPECT_TRUE(r.outcome.isFailed());
    // The user has already seen the message, so a caller must not show the same failure again.
    EXPECT_TRUE(r.reported);
    EXPECT_EQ(r.failedStep, 3);
    ASSERT_EQ(s.messages->shown.size(), 1u);
    // The database's own text comes first, followed by the procedure name and a closing space; the
    // space is part of the expected text.
    EXPECT_EQ(s.messages->last().text,
        QStringLiteral("table \"detalle_rodeos\" already exists en procedimiento "
                       "Comprobar_Tablas "));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Error 1"));
    EXPECT_EQ(s.messages->last().icon, MsgIcon::Critical);
    // The menu changes of step 3 must be undone together with its failed table creation, or the
    // tabs would stay shifted without their tables.
    EXPECT_EQ(menuDump(c), menusBefore);
    EXPECT_FALSE(c.tableExists(QStringLiteral("Liberaciones"))); // later steps did not run
}

// An old deployment: the file as a version that knew steps 0 to 5 left it, with data in it
// and the reading loads' counter not yet a key. It ends with the schema and menus of a new
// database, its numbers kept.
TEST(SchemaCheck, OldDeploymentUpgradesToTheNewSchema)
{
    test::ScriptedServicesScope s;
    // The yardstick: a database at the current schema that is never altered, against which the
    // upgraded one is compared.
    auto fresh = test::currentSchemaDb();
    auto t = test::currentSchemaDb();
    auto& c = t->conn();
    // Comes before the data is inserted, so the rows go into tables of the old shape and the
    // upgrade has real values to convert.
    downgrade(c, 5);
    const TableDef& loads = table(QStringLiteral("lectura_carga"));
    // Starts from the stage 5 definition and takes the key off the counter by editing the SQL. The
    // replacement depends on the exact wording createTableSql produces, so a change there must be
    // followed here.
    QString unkeyed = createTableSql(loads, 5);
    unkeyed.replace(QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"), QStringLiteral("INTEGER"));
    rebuildAs(c, loads.name, unkeyed);
    // Confirms that the downgrade removed the later columns before anything is built on it.
    ASSERT_EQ(c.tableInfo(QStringLiteral("Detalle_Rem_Carne")).size(), 17u);

    // Parents are inserted before the rows that refer to them. The batch numbers are written as
    // numbers, and the two loads get the counters 10 and 11, so the checks below can tell whether
    // values survived the conversion.
    c.executeScript(
        QStringLiteral("INSERT INTO rodeos (id, descripcion) VALUES ('12', 'Corral 12');"
                       "INSERT INTO detalle_rodeos (Id_Hac, cabezas, N_tropa) VALUES ('12', 40, 123);"
                       "INSERT INTO Remitos_Carne (ID, Remito) VALUES (5, '0001-00000005');"
                       "INSERT INTO Detalle_Rem_Carne (Id_Mov, Cabezas, N_tropa) VALUES (5, 20, 123), (5, 20, 124);"
                       "INSERT INTO Pesadas (Id_Corr, N_tropa) VALUES ('12', 123);"
                       "INSERT INTO lectura_viajes (id, turno) VALUES (-1, '1');"
                       "INSERT INTO lectura_carga (id_viaje, id_alim, id_mod) VALUES (-1, 1, 10), (-1, 2, 11);"));

    const CheckResult r = Comprobar_Tablas(c);
    ASSERT_TRUE(r.outcome.isOk()) << r.outcome.error().description.toStdString();
    EXPECT_TRUE(s.messages->shown.empty());
    // An upgraded file and a new one must not differ in any definition, so a table changed in the
    // catalogue also needs a step that changes it in old files.
    EXPECT_EQ(test::schemaDump(c), test::schemaDump(fresh->conn()));
    EXPECT_EQ(menuDump(c), menuDump(fresh->conn()));

    // Both the type and the spelling are checked: a conversion that gave 'text:123.0' would no
    // longer match batch number 123 typed as text.
    EXPECT_EQ(storageClass(c, QStringLiteral("SELECT typeof(N_tropa) || ':' || N_tropa FROM detalle_rodeos")),
        QStringLiteral("text:123"));
    EXPECT_EQ(storageClass(c, QStringLiteral("SELECT typeof(N_tropa) || ':' || N_tropa FROM Pesadas")),
        QStringLiteral("text:123"));
    // The two lines were inserted without an Id_Prop, and after the upgrade they must carry 1 and
    // 2, so that each can be addressed by itself.
    const db::Recordset lines
        = c.queryNative(QStringLiteral("SELECT N_tropa, Id_Prop FROM Detalle_Rem_Carne ORDER BY Id_Prop"));
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(lines.at(0, 0).variant().toString(), QStringLiteral("123"));
    EXPECT_EQ(lines.at(0, 1).toInt(), 1);
    EXPECT_EQ(lines.at(1, 1).toInt(), 2);
    // 10 + 11 = 21: turning the counter into a key must keep the numbers, because detail rows
    // refer to them.
    EXPECT_EQ(c.scalar(QStringLiteral("select sum(id_mod) from lectura_carga")).toInt(), 21);
    // Trip -1 exists, so what makes this insert fail is the counter 10, already in use, which
    // shows that the column is a key again.
    EXPECT_THROW(
        c.execute(QStringLiteral("insert into lectura_carga (id_viaje, id_mod) values (-1, 10)")), db::DbError);
}

// The trips' order becomes the list's order: a file from before keeps the order it listed, by hour.
TEST(SchemaCheck, TripsArePlacedAsTheyWereListedWhenTheirTypedKilosArrive)
{
    test::ScriptedServicesScope s;
    auto t = test::currentSchemaDb();
    auto& c = t->conn();
    // Stage 29 is the definition just before step 30, so that step is the only one left to run.
    rebuildAs(c, QStringLiteral("viajes"), createTableSql(table(QStringLiteral("viajes")), 29));
    // Orders as the planner's saves and the feeding plan left them: 0-based per save, 1 per pen.
    c.executeScript(QStringLiteral("INSERT INTO viajes (id, hora, orden) VALUES (1, 0.625, 0), (2, 0.3, 1), "
                                   "(3, 0.3, 0), (4, 0.5, 1), (5, 0.625, 0);"));
    const CheckResult r = Comprobar_Tablas(c);
    ASSERT_TRUE(r.outcome.isOk()) << r.outcome.error().description.toStdString();
    EXPECT_EQ(r.repairedSteps, std::vector<int> { 30 });
    // Sorted by orden alone, so the expected list comes out only if the check rewrote the values.
    // Trips 3 and 2 share hour 0.3 and follow their old orden 0 and 1, trip 4 is at 0.5, and trips
    // 1 and 5 tie on both hour and orden and fall back to their id.
    QStringList orden;
    for (const auto& row : c.queryNative(QStringLiteral("SELECT id FROM viajes ORDER BY orden")).rows())
        orden << row.at(0).toString();
    EXPECT_EQ(orden, (QStringList { "3", "2", "4", "1", "5" }));
    EXPECT_TRUE(c.columnExists(QStringLiteral("viajes"), QStringLiteral("kg_viaje")));
}

// A file made before an index was declared gets it from the check; the next check does nothing.
TEST(SchemaCheck, DeclaredIndexesReachAFileThatLacksThem)
{
    test::ScriptedServicesScope s;
    auto fresh = test::currentSchemaDb();
    auto t = test::currentSchemaDb();
    auto& c = t->conn();
    // One index of a delivered table, one of a table the upgrade creates.
    c.executeNative(QStringLiteral("DROP INDEX ix_viajes_fecha"));
    c.executeNative(QStringLiteral("DROP INDEX ix_Pesadas_Id_hac"));
    // Makes sure that the dump includes indexes; otherwise the equality after the check would
    // prove nothing.
    ASSERT_NE(test::schemaDump(c), test::schemaDump(fresh->conn()));

    QStringList busy;
    const CheckResult r = Comprobar_Tablas(c, [&busy](int, int, const QString& text) {
        busy << text;
        return true;
    });
    ASSERT_TRUE(r.outcome.isOk()) << r.outcome.error().description.toStdString();
    // Missing indexes are made outside the numbered steps, so they do not show up as a repair.
    EXPECT_TRUE(r.repairedSteps.empty());
    EXPECT_TRUE(s.messages->shown.empty());
    EXPECT_EQ(test::schemaDump(c), test::schemaDump(fresh->conn()));
    ASSERT_FALSE(busy.isEmpty());
    EXPECT_TRUE(busy.last().isEmpty());

    // The schema version rises when an index is created, which the count of changed rows would not
    // show. The two readings together prove that the second check made nothing.
    const qint64 schemaVersion = c.queryNative(QStringLiteral("PRAGMA schema_version")).at(0, 0).toInt();
    const qint64 before = totalChanges(c);
    ASSERT_TRUE(Comprobar_Tablas(c).outcome.isOk());
    EXPECT_EQ(c.queryNative(QStringLiteral("PRAGMA schema_version")).at(0, 0).toInt(), schemaVersion);
    EXPECT_EQ(totalChanges(c) - before, 1); // step 17's every-run caption
}

namespace {
// The planner's figures for one index, starting with its number of rows, or an empty text if the
// file has none for it.
QString statOf(db::Connection& c, const char* index)
{
    const db::Recordset rs
        = c.queryNative(QStringLiteral("SELECT stat FROM sqlite_stat1 WHERE idx = ?"), { QString::fromLatin1(index) });
    return rs.isEmpty() ? QString() : rs.at(0, 0).toString();
}

// The plan of a discharge read by trip and operator: by trip once the file has statistics.
QString dischargePlan(db::Connection& c)
{
    // Column 3 of the plan holds the readable description of a step, including the index chosen.
    // Both conditions of the query could be served by an index, so the choice depends on the
    // statistics.
    QStringList steps;
    for (const auto& r : c.queryNative(QStringLiteral("EXPLAIN QUERY PLAN SELECT Kg_Real FROM lectura_descarga "
                                                      "WHERE Operario = 3 AND id_viaje = 7"))
                             .rows())
        steps << r.at(3).toString();
    return steps.join(QLatin1Char('/'));
}
} // namespace

// Every file the program makes or upgrades plans with statistics, at once and when opened again;
// rows a file already has (its own ANALYZE) stay, and a current file gets no write.
TEST(SchemaCheck, PlannerStatisticsReachNewAndUpgradedFiles)
{
    test::ScriptedServicesScope s;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nueva.db"));
    {
        // The connection lives only inside this block, so the file is closed before it is opened
        // again below.
        auto c = createNewDatabase(path, db::OpenOptions { QStringLiteral("k") });
        // The space after the number makes the whole figure match; without it 9135001 would pass
        // too.
        EXPECT_TRUE(statOf(*c, "ix_lectura_descarga_Operario").startsWith(QLatin1String("913500 ")));
        EXPECT_TRUE(dischargePlan(*c).contains(QLatin1String("ix_lectura_descarga_id_viaje_Kg_Real")));
    }
    auto reopened = db::Connection::open(path, db::OpenOptions { QStringLiteral("k") });
    EXPECT_TRUE(dischargePlan(*reopened).contains(QLatin1String("ix_lectura_descarga_id_viaje_Kg_Real")))
        << dischargePlan(*reopened).toStdString();
    // The number of rows in a new file is kept as the measure for the upgraded one.
    const qint64 rows = reopened->queryNative(QStringLiteral("SELECT count(*) FROM sqlite_stat1")).at(0, 0).toInt();
    EXPECT_GT(rows, 50);

    auto old = test::baseSchemaDb();
    auto& c = old->conn();
    // Creates the statistics table without measuring the user tables, so that the next statement
    // can put a row in it.
    c.executeNative(QStringLiteral("ANALYZE sqlite_master"));
    c.executeNative(
        QStringLiteral("INSERT INTO sqlite_stat1 VALUES ('lectura_descarga', 'ix_lectura_descarga_Operario', '40 2')"));
    ASSERT_TRUE(Comprobar_Tablas(c).outcome.isOk());
    // The file's own figure stays although the check brings another for the same index, while
    // indexes without a row get theirs.
    EXPECT_EQ(statOf(c, "ix_lectura_descarga_Operario"), QStringLiteral("40 2"));
    EXPECT_TRUE(statOf(c, "ix_lectura_viajes_Fecha").startsWith(QLatin1String("88849 ")));
    // The same total as in a new file: the row that was already there is kept, not doubled, and
    // the missing ones are added around it.
    EXPECT_EQ(c.queryNative(QStringLiteral("SELECT count(*) FROM sqlite_stat1")).at(0, 0).toInt(), rows);
    const qint64 before = totalChanges(c);
    ASSERT_TRUE(Comprobar_Tablas(c).outcome.isOk());
    EXPECT_EQ(totalChanges(c) - before, 1); // step 17's every-run caption
}

// The batch number in the prescription detail is converted although no numbered step is reported
// for it.
TEST(SchemaCheck, NumericPrescriptionBatchNumberBecomesText)
{
    test::ScriptedServicesScope s;
    auto t = test::currentSchemaDb();
    auto& c = t->conn();
    // The stage 5 definition still has the numeric batch number; the other tables stay current, so
    // this column is the only thing to mend.
    rebuildAs(c, QStringLiteral("Prescripcion_detalle_rodeos"),
        createTableSql(table(QStringLiteral("Prescripcion_detalle_rodeos")), 5));
    c.executeScript(
        QStringLiteral("INSERT INTO Prescripcion (id) VALUES (1);"
                       "INSERT INTO Prescripcion_detalle_rodeos (Id_Prescripcion, N_tropa) VALUES (1, 123);"));
    const CheckResult r = Comprobar_Tablas(c);
    ASSERT_TRUE(r.outcome.isOk()) << r.outcome.error().description.toStdString();
    // The conversion does not count as a repaired step, so a caller cannot learn from this list
    // that it took place.
    EXPECT_TRUE(r.repairedSteps.empty());
    EXPECT_EQ(
        storageClass(c, QStringLiteral("SELECT typeof(N_tropa) || ':' || N_tropa FROM Prescripcion_detalle_rodeos")),
        QStringLiteral("text:123"));
    auto fresh = test::currentSchemaDb();
    EXPECT_EQ(test::schemaDump(c), test::schemaDump(fresh->conn()));
}

// The templates copy the reading tables as they stand, extra columns included, without Mixer.
TEST(SchemaCheck, TripTemplatesCopyTheReadingTablesAsTheyStand)
{
    test::ScriptedServicesScope s;
    auto t = test::currentSchemaDb();
    auto& c = t->conn();
    // The two child tables are dropped before Viajes_Automaticos, which they refer to. The extra
    // column is added to the reading table first, so that the templates are created from its
    // altered shape.
    c.executeScript(QStringLiteral("DROP TABLE Descargas_Automaticos; DROP TABLE Cargas_Automaticos; DROP TABLE "
                                   "Viajes_Automaticos; ALTER TABLE lectura_viajes ADD COLUMN Extra VARCHAR(20);"));
    const CheckResult r = Comprobar_Tablas(c);
    ASSERT_TRUE(r.outcome.isOk()) << r.outcome.error().description.toStdString();
    EXPECT_EQ(r.repairedSteps, std::vector<int> { 26 });
    QStringList names;
    // Names are joined in table order, so the comparison covers order as well as presence. Extra,
    // last in the reading table, comes before the template's Actualizado, and Mixer is absent.
    for (const auto& ci : c.tableInfo(QStringLiteral("Viajes_Automaticos")))
        names << ci.name;
    EXPECT_EQ(names.join(QLatin1Char(',')),
        QStringLiteral("id,turno,id_receta,des_receta,Fecha,cab_Tot,Kg_Tot_Sug,Kg_Tot_Real,id_prg,id_pres,"
                       "Kg_Tot_Pres,Extra,Actualizado"));
    EXPECT_TRUE(c.tableInfo(QStringLiteral("Viajes_Automaticos")).front().primaryKey);
    EXPECT_EQ(c.tableInfo(QStringLiteral("Descargas_Automaticos")).size(), 18u);
}

// Provider 0, 'Propio', must be there after any successful check, whether it was present before or
// had been deleted.
TEST(SchemaCheck, PersonZeroExistsExactlyOnce)
{
    test::ScriptedServicesScope s;
    auto t = test::currentSchemaDb();
    auto& c = t->conn();
    ASSERT_TRUE(Comprobar_Tablas(c).outcome.isOk());
    // Counts the whole table, so a second row under any number would fail as well.
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from proveedores")).toInt(), 1);
    c.execute(QStringLiteral("delete from proveedores where nro_prov = 0"));
    ASSERT_TRUE(Comprobar_Tablas(c).outcome.isOk());
    EXPECT_EQ(
        c.scalar(QStringLiteral("select count(*) from proveedores where nro_prov = 0 and razon = 'Propio'")).toInt(),
        1);
}

// A repair that cannot make its probe pass (the column is there, the probe fails on another
// one) reaches the caller without a message of its own and leaves the database as it was.
TEST(SchemaCheck, RepairThatDoesNotFixItsProbeReachesTheCaller)
{
    test::ScriptedServicesScope s;
    auto t = test::currentSchemaDb();
    auto& c = t->conn();
    // Renaming Id to Ident keeps the rest of the table intact: the table exists, yet a query that
    // names Id fails, and the repair does not cure that.
    QString sql = createTableSql(table(QStringLiteral("Cambio_categoria")), kCurrent);
    sql.replace(QStringLiteral("\"Id\" INTEGER"), QStringLiteral("\"Ident\" INTEGER"));
    rebuildAs(c, QStringLiteral("Cambio_categoria"), sql);
    const QString before = test::schemaDump(c);
    const CheckResult r = Comprobar_Tablas(c);
    EXPECT_TRUE(r.outcome.isFailed());
    // Unlike the cattle tab failure, nothing was shown to the user here, so the caller has to
    // present the error itself.
    EXPECT_FALSE(r.reported);
    EXPECT_EQ(r.failedStep, 22);
    EXPECT_TRUE(r.outcome.error().description.contains(QLatin1String("no such column")))
        << r.outcome.error().description.toStdString();
    EXPECT_TRUE(s.messages->shown.empty());
    // What the attempted repair changed must be rolled back, so the table still has its altered
    // column.
    EXPECT_EQ(test::schemaDump(c), before);
}

// With no commands at all, step 16 fails with a message instead of treating the empty table as
// rows to be added.
TEST(SchemaCheck, EmptyCommandTableFailsTheListsStep)
{
    test::ScriptedServicesScope s;
    auto t = test::currentSchemaDb();
    auto& c = t->conn();
    c.execute(QStringLiteral("delete from detalle_menue"));
    const CheckResult r = Comprobar_Tablas(c);
    EXPECT_TRUE(r.outcome.isFailed());
    EXPECT_EQ(r.failedStep, 16);
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Uso no válido de Null en procedimiento Comprobar_Tablas "));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Error 94"));
}

// SQLite does not nest transactions and the check opens its own, so it has to turn down a
// connection that is already inside one.
TEST(SchemaCheck, RefusesToRunInsideATransaction)
{
    auto t = test::currentSchemaDb();
    db::Transaction tx(t->conn());
    EXPECT_TRUE(Comprobar_Tablas(t->conn()).outcome.isFailed());
}

// Deleting or renaming a parent row carries its children with it.
TEST(SchemaRelations, ParentsCarryTheirChildren)
{
    auto t = test::currentSchemaDb();
    auto& c = t->conn();
    // Parents go in before their children, and each family has its own number. Load 30 and
    // discharge 31 belong to trip -3, and each has a detail row under it, which makes that family
    // three levels deep.
    c.executeScript(QStringLiteral("INSERT INTO rodeos (id) VALUES ('7');"
                                   "INSERT INTO detalle_rodeos (Id_Hac, N_tropa) VALUES ('7', 'A1'), ('7', 'A2');"
                                   "INSERT INTO lectura_viajes (id) VALUES (-3);"
                                   "INSERT INTO lectura_carga (id_viaje, id_mod) VALUES (-3, 30);"
                                   "INSERT INTO lectura_descarga (id_viaje, id_mod) VALUES (-3, 31);"
                                   "INSERT INTO lectura_detalle_descarga (Id_mod) VALUES (31);"
                                   "INSERT INTO lectura_carga_detalle_conc (Id_Mod) VALUES (30);"
                                   "INSERT INTO Prescripcion (id) VALUES (4);"
                                   "INSERT INTO Prescripcion_detalle_rodeos (Id_Prescripcion) VALUES (4);"
                                   "INSERT INTO prescripcion_rodeos (id_prescripcion, id) VALUES (4, '7');"
                                   "INSERT INTO Viajes_Automaticos (id) VALUES (2);"
                                   "INSERT INTO Cargas_Automaticos (id_viaje) VALUES (2);"
                                   "INSERT INTO Descargas_Automaticos (id_viaje) VALUES (2);"
                                   "INSERT INTO Remitos_Carne (ID) VALUES (9);"
                                   "INSERT INTO Detalle_Rem_Carne (Id_Mov) VALUES (9);"
                                   "INSERT INTO Liquidaciones (ID_Liq) VALUES (3);"
                                   "INSERT INTO Detalle_liq (ID_Liq) VALUES (3);"
                                   "INSERT INTO Tratamientos_Sanitarios (ID) VALUES (6);"
                                   "INSERT INTO Detalle_trat_sanit (Id) VALUES (6);"
                                   "INSERT INTO dietas (id_dieta) VALUES (8);"
                                   "INSERT INTO detalle_dieta (id_dieta) VALUES (8);"
                                   "INSERT INTO viajes (id) VALUES (5);"
                                   "INSERT INTO viajes_descarga (id_via) VALUES (5);"
                                   "INSERT INTO viajes_Operarios (id_viaje) VALUES (5);"
                                   "INSERT INTO Movimientos_stock (id) VALUES (11);"
                                   "INSERT INTO detalle_Movimiento_stock (id) VALUES (11);"));

    // Renaming the pen has to take both batches along; otherwise they would point to a pen that no
    // longer exists.
    c.execute(QStringLiteral("update rodeos set id = '8' where id = '7'"));
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from detalle_rodeos where Id_Hac = '8'")).toInt(), 2);

    // Each entry pairs a delete on a parent with the tables that must be empty afterwards. For
    // lectura_viajes, the last two are grandchildren, reached only through the loads and
    // discharges.
    const struct {
        const char* parentDelete;
        std::vector<const char*> children;
    } cases[] = {
        { "delete from rodeos", { "detalle_rodeos" } },
        { "delete from lectura_viajes",
            { "lectura_carga", "lectura_descarga", "lectura_detalle_descarga", "lectura_carga_detalle_conc" } },
        { "delete from Prescripcion", { "Prescripcion_detalle_rodeos", "prescripcion_rodeos" } },
        { "delete from Viajes_Automaticos", { "Cargas_Automaticos", "Descargas_Automaticos" } },
        { "delete from Remitos_Carne", { "Detalle_Rem_Carne" } },
        { "delete from Liquidaciones", { "Detalle_liq" } },
        { "delete from Tratamientos_Sanitarios", { "Detalle_trat_sanit" } },
        { "delete from dietas", { "detalle_dieta" } },
        { "delete from viajes", { "viajes_descarga", "viajes_Operarios" } },
        { "delete from Movimientos_stock", { "detalle_Movimiento_stock" } },
    };
    for (const auto& k : cases) {
        // Each child must hold a row before the delete, or finding it empty afterwards would mean
        // nothing. This also shows that an earlier case did not clear it.
        for (const char* child : k.children)
            ASSERT_GT(c.scalar(QStringLiteral("select count(*) from ") + QLatin1String(child)).toInt(), 0) << child;
        c.execute(QString::fromLatin1(k.parentDelete));
        for (const char* child : k.children)
            EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from ") + QLatin1String(child)).toInt(), 0)
                << k.parentDelete << " " << child;
    }
    // A stock layer outlives its voucher.
    c.execute(QStringLiteral("insert into Movimientos_stock (id) values (12)"));
    // stock_compra keeps the voucher's number without depending on it, so the row must survive the
    // delete below.
    c.execute(QStringLiteral("insert into stock_compra (id_compra) values (12)"));
    c.execute(QStringLiteral("delete from Movimientos_stock"));
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from stock_compra")).toInt(), 1);
}

// A creation stopped midway (as a killed first start is) leaves no file where the program
// looks for its database; one that completes leaves only the database, its owner's alone.
TEST(SchemaCreate, ANewDatabaseAppearsOnlyWhenComplete)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmor.db"));
    int steps = 0;
    // The callback lets two calls pass and refuses the third, so the creation stops when it is
    // already under way.
    EXPECT_THROW(createNewDatabase(path, db::OpenOptions { QStringLiteral("k") },
                     [&steps](int, int, const QString&) { return ++steps < 3; }),
        db::DbError);
    // Proves that the creation really reached the third call and did not fail earlier for another
    // reason.
    EXPECT_GE(steps, 3);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList()) << "nothing left behind";

    // The same path is used again: the stopped attempt must leave nothing that blocks a later
    // creation.
    auto c = createNewDatabase(path, db::OpenOptions { QStringLiteral("k") });
    EXPECT_EQ(c->path(), path);
    // The database and the lock file its connection holds.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
        (QStringList { QStringLiteral("velmor.db"), QStringLiteral("velmor.db.lock") }));
    // The file must not be readable by the group or by others.
    EXPECT_FALSE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
    EXPECT_THROW(createNewDatabase(path, db::OpenOptions { QStringLiteral("k") }), db::DbError) << "never over one";
}

// A clear password of a user who is not an operator is hashed by the check, not only when
// its user signs in; an operator's stays readable (the tablets get it).
TEST(SchemaCheck, ClearPasswordsOfNonOperatorsAreHashed)
{
    test::ScriptedServicesScope s;
    auto t = test::currentSchemaDb();
    auto& c = t->conn();
    // Three cases: 'ana' is no operator and has a clear password, 'op' is one (any value other
    // than 0, here -1), and 'sin' has no password.
    c.executeNative(QStringLiteral("INSERT INTO usuario (tipo, nick, clave, operario) VALUES (1, 'ana', 'pw', 0), "
                                   "(1, 'op', '1234', -1), (1, 'sin', NULL, 0)"));
    ASSERT_TRUE(Comprobar_Tablas(c).outcome.isOk());
    // Reads the stored value afresh on each call, so the same lambda serves before and after the
    // second check.
    const auto clave = [&](const char* nick) {
        return c.queryNative(QStringLiteral("SELECT clave FROM usuario WHERE nick = ?"), { QString::fromLatin1(nick) })
            .at(0, 0);
    };
    EXPECT_TRUE(startup::isPasswordHash(clave("ana").toString()));
    EXPECT_TRUE(startup::verifyPassword(QStringLiteral("pw"), clave("ana").toString()));
    EXPECT_EQ(clave("op").toString(), QStringLiteral("1234"));
    // A missing password stays NULL; hashing it as an empty text would give the user a password
    // that was never set.
    EXPECT_TRUE(clave("sin").isNull());
    // A second check must recognise the hash and leave it alone. Hashing it again would mean that
    // 'pw' no longer matches.
    const QString hashed = clave("ana").toString();
    ASSERT_TRUE(Comprobar_Tablas(c).outcome.isOk());
    EXPECT_EQ(clave("ana").toString(), hashed) << "hashed once";
}
