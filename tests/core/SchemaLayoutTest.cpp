#include "core/db/Connection.h"
#include "core/db/QuoteIdentifier.h"
#include "core/schema/AcumuladoStock.h"
#include "core/schema/BaseSchema.h"
#include "core/schema/MenuCatalogue.h"
#include "support/SchemaFixture.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::schema;

namespace {

// Gives the SQL type a column must have in the file. The stage matters because a column can change
// its type with the upgrade; the size counts for Text alone, where 255 gives VARCHAR(255).
QString storedType(const ColumnDef& c, int stage)
{
    switch (c.typeAt(stage)) {
    case ColType::Text:
        return QStringLiteral("VARCHAR(%1)").arg(c.size);
    case ColType::Memo:
        return QStringLiteral("LONGTEXT");
    case ColType::Long:
    // A counter is stored like a Long, since SQLite numbers rows by itself only for a key declared
    // exactly INTEGER. The key check in expectTablesMatch tells the two apart.
    case ColType::Counter:
        return QStringLiteral("INTEGER");
    case ColType::Int:
        return QStringLiteral("SMALLINT");
    case ColType::Double:
        return QStringLiteral("DOUBLE");
    case ColType::Currency:
        return QStringLiteral("CURRENCY");
    case ColType::Date:
        return QStringLiteral("DATETIME");
    case ColType::YesNo:
        return QStringLiteral("YESNO");
    }
    // Reached by a value without a case above; the empty type then fails the comparison for a
    // column stored with a type.
    return {};
}

// PRAGMA table_info of every declared table equals its declaration as of `stage`.
void expectTablesMatch(db::Connection& c, int stage)
{
    int expected = 0;
    for (const auto& t : tables()) {
        // Tables that come with a later stage are skipped here and not counted, so finding one in
        // the file breaks the total at the end.
        if (t.createdBy > stage)
            continue;
        ++expected;
        SCOPED_TRACE(t.name.toStdString());
        const db::Recordset info
            = c.queryNative(QStringLiteral("PRAGMA table_info(%1)").arg(db::quoteIdentifier(t.name)));
        // Keeps the declared order while leaving out columns not present at this stage, so entry i
        // belongs to row i of table_info. Moving a column in its declaration therefore fails here
        // even if the names are all there.
        std::vector<const ColumnDef*> cols;
        for (const auto& col : t.columns)
            if (col.existsAt(stage))
                cols.push_back(&col);
        // Stops before the loop when the counts differ, because the loop indexes cols by the rows
        // found in the file.
        ASSERT_EQ(info.rowCount(), int(cols.size()));
        for (int i = 0; i < info.rowCount(); ++i) {
            const ColumnDef& d = *cols[i];
            SCOPED_TRACE(d.name.toStdString());
            // The fields of table_info by position: 1 is the name, 2 the type, 3 the not-null flag
            // and 5 the place in the primary key.
            EXPECT_EQ(info.at(i, 1).toString(), d.name);
            EXPECT_EQ(info.at(i, 2).toString(), storedType(d, stage));
            // In a key of several columns SQLite numbers them 1, 2 and so on, so the value is
            // tested against 0 and not against 1. A counter is a key even when its declaration
            // does not say so.
            EXPECT_EQ(info.at(i, 5).toInt() != 0, d.key || d.typeAt(stage) == ColType::Counter);
            // Yes/no columns must be NOT NULL and the others must allow null, key columns
            // included.
            EXPECT_EQ(info.at(i, 3).toInt() != 0, d.typeAt(stage) == ColType::YesNo);
        }
    }
    // Besides them, a checked file holds the derived tables the check keeps (running totals).
    int derived = 0;
    for (const QString& d : derivedTables())
        derived += c.tableExists(d) ? 1 : 0;
    // Either none or the full set: a base file has no derived table yet, a current one has them
    // all.
    EXPECT_EQ(derived, stage == kCurrent ? int(derivedTables().size()) : 0);
    // The total catches a table that is in the file but not declared. Names starting with sqlite
    // are left out, as SQLite adds its own, such as the sqlite_sequence table behind the counters.
    EXPECT_EQ(c.queryNative(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name NOT "
                                           "LIKE 'sqlite%'"))
                  .at(0, 0)
                  .toInt(),
        expected + derived);
}

// For a table that does not exist SQLite returns no rows, so a wrong name shows up as a count of
// 0.
int columnCount(db::Connection& c, const char* table)
{
    return c.queryNative(QStringLiteral("PRAGMA table_info(\"%1\")").arg(QLatin1String(table))).rowCount();
}

// Positions start at 0, the same way the rows of a result are read.
QString columnAt(db::Connection& c, const char* table, int pos)
{
    return c.queryNative(QStringLiteral("PRAGMA table_info(\"%1\")").arg(QLatin1String(table))).at(pos, 1).toString();
}

// Finds the column by name without regard to case, as SQLite does. An empty result means there is
// no such column, which PositionsReadersRelyOn uses to check that one is absent.
QString typeOf(db::Connection& c, const char* table, const char* column)
{
    const db::Recordset info = c.queryNative(QStringLiteral("PRAGMA table_info(\"%1\")").arg(QLatin1String(table)));
    for (const auto& r : info.rows())
        if (r[1].toString().compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
            return r[2].toString();
    return {};
}

} // namespace

TEST(SchemaLayout, DeclarationsCountEightyFiveTablesSixtyThreeDelivered)
{
    int base = 0;
    QSet<QString> names;
    for (const auto& t : tables()) {
        base += t.createdBy == kBase ? 1 : 0;
        // Names are compared in lower case because SQLite ignores case in table names: two
        // declarations differing only in case would be the same table, and the set would then hold
        // fewer than 85.
        names.insert(t.name.toLower());
    }
    EXPECT_EQ(tables().size(), 85u);
    EXPECT_EQ(names.size(), 85);
    EXPECT_EQ(base, 63);
}

// The owner writes the table's rows; it must be one of the subsystem folders.
TEST(SchemaLayout, EveryTableHasAnOwnerFromTheFolderList)
{
    const QSet<QString> folders { QStringLiteral("core"), QStringLiteral("main_window"), QStringLiteral("pens"),
        QStringLiteral("feeds"), QStringLiteral("recipes"), QStringLiteral("feeding_plan"), QStringLiteral("trips"),
        QStringLiteral("prescriptions"), QStringLiteral("readings"), QStringLiteral("audit"), QStringLiteral("bunks"),
        QStringLiteral("cattle"), QStringLiteral("weighing"), QStringLiteral("stock"), QStringLiteral("feed_exit"),
        QStringLiteral("health"), QStringLiteral("commercial"), QStringLiteral("results"), QStringLiteral("reports"),
        QStringLiteral("report_designer"), QStringLiteral("report_sharing"), QStringLiteral("admin") };
    for (const auto& t : tables())
        EXPECT_TRUE(folders.contains(t.owner)) << t.name.toStdString() << ": '" << t.owner.toStdString() << "'";
}

TEST(SchemaLayout, BaseAndUpgradedDatabaseMatchTheDeclarations)
{
    // Two separate databases: one as delivered, held against the declarations at kBase, and one
    // after the upgrade at kCurrent.
    auto base = test::baseSchemaDb();
    expectTablesMatch(base->conn(), kBase);
    auto current = test::currentSchemaDb();
    expectTablesMatch(current->conn(), kCurrent);
}

// Counts and positions that readers address by position, as the upgraded schema must hold them.
TEST(SchemaLayout, PositionsReadersRelyOn)
{
    auto t = test::currentSchemaDb();
    // A reference into the fixture's object, so t has to live as long as c is used.
    auto& c = t->conn();
    // A column added to one of these tables changes its count and has to be entered here on
    // purpose, after looking at the code that reads or inserts by position.
    const struct {
        const char* table;
        int columns;
    } counts[] = { { "mi_empresa", 40 }, { "detalle_reporte", 45 }, { "lectura_descarga", 18 },
        { "Descargas_Automaticos", 18 }, { "Cargas_Automaticos", 13 }, { "Viajes_Automaticos", 12 },
        { "Detalle_Rem_Carne", 19 }, { "detalle_rodeos", 14 }, { "Cambio_categoria", 11 }, { "rodeos", 12 },
        { "alimentos", 27 }, { "Remitos_Carne", 26 }, { "Pesadas", 17 }, { "Proveedores", 13 }, { "usuario", 11 },
        { "prescripcion_rodeos", 11 }, { "Prescripcion_Viajes", 11 }, { "stock_compra", 9 },
        { "historial_modificaciones", 9 }, { "lectura_viajes", 12 }, { "viajes", 10 } };
    for (const auto& e : counts)
        EXPECT_EQ(columnCount(c, e.table), e.columns) << e.table;

    // Positions count from 0, so the last column stands one below the count above: mi_empresa has
    // 40 columns and ends with Descarga_Auto at 39, viajes has 10 and ends with kg_viaje at 9.
    const struct {
        const char* table;
        int pos;
        const char* name;
    } names[] = { { "mi_empresa", 36, "recalcula" }, { "mi_empresa", 37, "menuhac" },
        { "mi_empresa", 38, "no_inc_rod" }, { "mi_empresa", 39, "Descarga_Auto" }, { "rodeos", 3, "produce_leche" },
        { "rodeos", 7, "produccion" }, { "rodeos", 11, "rfid" }, { "stock_compra", 4, "fecha" },
        { "stock_compra", 5, "STK_FECHA" }, { "usuario", 10, "id" }, { "usuario", 0, "tipo" },
        { "precio_x_Alimento", 0, "id_ali" }, { "precio_x_Alimento", 5, "id_pre" }, { "viajes", 6, "orden" },
        { "viajes", 8, "libre" }, { "viajes", 9, "kg_viaje" }, { "detalle_reporte", 43, "SQL10" },
        { "detalle_reporte", 44, "subSqlDb" }, { "lectura_descarga", 17, "ignora" }, { "lectura_viajes", 11, "Mixer" },
        { "Viajes_Automaticos", 11, "Actualizado" }, { "Descargas_Automaticos", 17, "ignora" },
        { "Detalle_Rem_Carne", 17, "Motivo_Muerte" }, { "Detalle_Rem_Carne", 18, "Id_Prop" },
        { "historial_modificaciones", 8, "hora" }, { "Prescripcion_Viajes", 10, "ms_receta" },
        { "categorias_hacienda", 3, "cepv" } };
    for (const auto& e : names)
        EXPECT_EQ(columnAt(c, e.table, e.pos), QLatin1String(e.name)) << e.table << " " << e.pos;

    for (const char* t6 :
        { "detalle_rodeos", "Detalle_Rem_Carne", "lectura_detalle_descarga", "Pesadas", "Prescripcion_detalle_rodeos" })
        EXPECT_EQ(typeOf(c, t6, "N_tropa"), QStringLiteral("VARCHAR(255)")) << t6;
    EXPECT_EQ(typeOf(c, "Detalle_trat_sanit", "Ntropa"), QStringLiteral("VARCHAR(255)"));
    EXPECT_EQ(typeOf(c, "viajes", "hora"), QStringLiteral("DATETIME"));
    EXPECT_EQ(typeOf(c, "lectura_viajes", "turno"), QStringLiteral("VARCHAR(255)"));
    // Unlike lectura_viajes, which has Mixer at position 11, this table must not have the column.
    EXPECT_TRUE(typeOf(c, "Viajes_Automaticos", "Mixer").isEmpty());
}

TEST(SchemaLayout, ConventionsOfStoredValues)
{
    auto t = test::currentSchemaDb();
    auto& c = t->conn();
    // Yes/no columns default to false; texts compare without case, credentials exactly.
    c.execute(QStringLiteral("insert into Liquidaciones (Numero) values ('A-1')"));
    // Only Numero was given, so the 0 comes from the column's default.
    EXPECT_EQ(c.scalar(QStringLiteral("select Compra from Liquidaciones")).variant().toInt(), 0);
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from Liquidaciones where Numero = 'a-1'")).toInt(), 1);
    // The values go in by position. Eight are given for the eleven columns of usuario, so the last
    // three are not set here.
    c.insertRow(QStringLiteral("usuario"),
        { 1, QStringLiteral("Perez"), QStringLiteral("Juan"), 1, QString(), QString(), QStringLiteral("Clave"),
            QStringLiteral("Juan") });
    // The same kind of lookup that found 'A-1' by 'a-1' must find nothing here: nick is compared
    // exactly, and so is clave.
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from usuario where nick = 'juan'")).toInt(), 0);
    EXPECT_EQ(
        c.scalar(QStringLiteral("select count(*) from usuario where nick = 'Juan' and clave = 'Clave'")).toInt(), 1);
    // id stands at position 10, beyond the eight values given, so the counter filled it and began
    // at 1.
    EXPECT_EQ(c.scalar(QStringLiteral("select id from usuario")).toInt(), 1);
    // Counters never reuse the number of a deleted row.
    c.execute(QStringLiteral("delete from Liquidaciones"));
    c.execute(QStringLiteral("insert into Liquidaciones (Numero) values ('A-2')"));
    // The table was empty before this insert, so a plain integer key would start again at 1.
    // Getting 2 proves that the number of the deleted row is remembered.
    EXPECT_EQ(c.scalar(QStringLiteral("select ID_Liq from Liquidaciones")).toInt(), 2);
}

TEST(SchemaLayout, SeedRowsOfANewDatabase)
{
    auto t = test::currentSchemaDb();
    auto& c = t->conn();
    // Read with select *, so the indexes below are column positions and depend on the order fixed
    // in PositionsReadersRelyOn.
    const db::Recordset emp = c.query(QStringLiteral("select * from mi_empresa"));
    ASSERT_EQ(emp.rowCount(), 1);
    // These two ranges, 2 to 19 and 24 to 29, must be filled in the seed row; the positions
    // between them are not covered here except 23.
    for (int i = 2; i <= 19; ++i)
        EXPECT_FALSE(emp.at(0, i).isNull()) << i;
    for (int i = 24; i <= 29; ++i)
        EXPECT_FALSE(emp.at(0, i).isNull()) << i;
    EXPECT_EQ(emp.at(0, 23).toString(), QStringLiteral("WEB"));
    EXPECT_EQ(emp.at(0, 38).toInt(), 0);
    EXPECT_EQ(emp.at(0, 39).toInt(), 0);
    // Reading 0 through toInt does not rule out a null, so the null check is made separately.
    EXPECT_FALSE(emp.at(0, 38).isNull());

    const db::Recordset prov = c.query(QStringLiteral("select * from proveedores"));
    ASSERT_EQ(prov.rowCount(), 1);
    EXPECT_EQ(prov.at(0, 0).toInt(), 0);
    EXPECT_EQ(prov.at(0, 1).toString(), QStringLiteral("Propio"));
    // The table has 13 columns, so 10 to 12 are its last three.
    for (int i = 10; i <= 12; ++i)
        EXPECT_EQ(prov.at(0, i).variant().toInt(), -1) << i;
    EXPECT_EQ(prov.at(0, 3).toInt(), 0);

    EXPECT_EQ(c.scalar(QStringLiteral("select descripcion from escenarios where id = 1")).toString(),
        QStringLiteral("General"));
    EXPECT_EQ(c.scalar(QStringLiteral("select ms from alimentos where id = 1")).toDouble(), 0.0);
    EXPECT_TRUE(c.scalar(QStringLiteral("select rigurosidad from alimentos where id = 1")).isNull());
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from medidas where id = 3")).toInt(), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from provincias")).toInt(), 24);
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from iva where id = 0")).toInt(), 0);
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from version")).toInt(), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from configuraciones")).toInt(), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from proximo_bk")).toInt(), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from Tipo_De_Usuario")).toInt(), 1);
    // No built-in user or password.
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from usuario")).toInt(), 0);
}

// Every key the dispatcher understands is reachable from the ribbon once the check has run,
// and the fixed ids come only from the commands meant to carry them.
TEST(SchemaMenu, CatalogueReachesEveryDispatcherKey)
{
    auto t = test::currentSchemaDb();
    auto& c = t->conn();
    // The pieces are joined into one string before the split, so each needs its closing blank:
    // without it "consreg" and "exi" would become one key, "consregexi".
    const QStringList keys = QStringLiteral(
        "bonop egxali prexcat prexest rextro grafhor cambcat muere pes prov rc rv trata liqv liqc cambcor consreg "
        "exi evo altcor vifal coxcor consmov merma compra recuento produccion proy lec suce nota prelec consprop cu "
        "sal creper creus cont caralicon carali hac diet hispre pres creback recback ayu mixers sobrantes turnos "
        "escenarios categorias actividades prescripciones opig reportes corrales cc")
                                 .split(QLatin1Char(' '));
    // How often a key occurs in the commands and the submenu entries together.
    QHash<QString, int> seen;
    const db::Recordset cmds = c.query(QStringLiteral("select ClaveTex, ID_ico from detalle_menue"));
    const db::Recordset entries = c.query(QStringLiteral("select ClaveTex, ID_ico from submenu"));
    QSet<qint64> keyedIds;
    for (const auto* rs : { &cmds, &entries })
        for (const auto& r : rs->rows()) {
            const QString k = r[0].toString().toLower();
            // Rows with an empty key or one that starts with "line" count neither as keys nor as
            // carriers of an id.
            if (k.isEmpty() || k.startsWith(QLatin1String("line")))
                continue;
            seen[k] += 1;
            // The id of a command is its icon number plus one: icon 4 gives id 5 and icon 504
            // gives 505. That is why the fixed ids are checked against this set, while the last
            // loop looks for the icons 4 and 504.
            keyedIds.insert(r[1].toInt() + 1);
        }
    // Exactly once over both tables: 0 means the key cannot be reached from the menu, 2 that it is
    // offered twice.
    for (const QString& k : keys)
        EXPECT_EQ(seen.value(k), 1) << k.toStdString();
    // Keys outside the dispatcher's table would do nothing ("inghac" and "eghac" open drop-downs).
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        EXPECT_TRUE(
            keys.contains(it.key()) || it.key() == QLatin1String("inghac") || it.key() == QLatin1String("eghac"))
            << it.key().toStdString();
    // A keyed command must not carry an id whose fixed action runs first.
    for (qint64 id : { 2, 3, 500, 501, 502, 503, 504, 505, 508, 509, 510 })
        EXPECT_FALSE(keyedIds.contains(id)) << id;
    // Id 5 (the user's own data) and 505 (a skin from a file) come from keyless commands.
    for (int icon : { 4, 504 })
        EXPECT_EQ(
            c.scalar(QStringLiteral("select count(*) from detalle_menue where ID_ico = ? and ClaveTex = ''"), { icon })
                .toInt(),
            1)
            << icon;
}

TEST(SchemaMenu, BaseCatalogueLeavesRoomForTheUpgrade)
{
    // Collects the numbers of the commands. The loop over the entries needs the finished set, so
    // the commands must be gone through first.
    QSet<int> claves;
    for (const auto& m : baseMenuCommands()) {
        EXPECT_FALSE(claves.contains(m.clave)) << m.clave;
        claves.insert(m.clave);
        // Base commands end at 48 at the latest, which keeps them clear of the numbers found after
        // the upgrade, such as 55, 64 and 66.
        EXPECT_LT(m.clave, 49) << m.nombre;
        // Six tabs here; MenusAfterTheUpgrade expects a seventh.
        EXPECT_GE(m.tab, 1);
        EXPECT_LE(m.tab, 6);
        // The names the upgrade brings must not be in the base list already, or they would stand
        // in the menu twice.
        for (const char* added : { "Grafico de Horarios", "Resultado por Tropa", "Bonificacion Operarios" })
            EXPECT_STRNE(m.nombre, added);
    }
    for (const auto& e : baseMenuEntries()) {
        // The same limit for entries, whose ids have to stay at 53 or below.
        EXPECT_LE(e.id, 53) << e.nombre;
        // An entry hangs under a command through this number, so one without a matching command
        // would belong to no drop-down.
        EXPECT_TRUE(claves.contains(e.clave));
        for (const char* added :
            { "Alta de Corrales", "Opciones Ignorar", "Precios Por Categoria", "Precio Por Estadia", "Corrales" })
            EXPECT_STRNE(e.nombre, added);
    }
    int conlis = 0;
    for (const auto& tab : baseMenuTabs()) {
        // This tab belongs to the upgraded menu, where it stands third.
        EXPECT_STRNE(tab.caption, "&Hacienda");
        if (QLatin1String(tab.key) == QLatin1String("Conlis")) {
            ++conlis;
            EXPECT_STREQ(tab.caption, "C&onsultas y Listados");
        }
    }
    // The upgrade test looks this tab up by its key, so the key must be there once and not twice.
    EXPECT_EQ(conlis, 1);
}

TEST(SchemaMenu, MenusAfterTheUpgrade)
{
    auto t = test::currentSchemaDb();
    auto& c = t->conn();
    const db::Recordset tabs = c.query(QStringLiteral("select id_menu, Descripción_Menue from menue order by id_menu"));
    // Stops here unless there are seven tabs, since the loop and the caption check below read the
    // rows by index.
    ASSERT_EQ(tabs.rowCount(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(tabs.at(i, 0).toInt(), i + 1);
    // Row 2 is tab 3, as the ids run from 1 without a gap.
    EXPECT_EQ(tabs.at(2, 1).toString(), QStringLiteral("&Hacienda"));
    // Base commands use tabs 1 to 6, so the lists tab has moved to the end to make room for the
    // new one.
    EXPECT_EQ(c.scalar(QStringLiteral("select id_menu from menue where clave = 'Conlis'")).toInt(), 7);

    const db::Recordset mant = c.query(QStringLiteral("select menue, clave from detalle_menue where Nombre = "
                                                      "'Mantenimiento de Tablas'"));
    ASSERT_EQ(mant.rowCount(), 1);
    // Tab 5 and number 9 together identify the command, and the entries checked next must carry
    // the same pair to appear under it.
    EXPECT_EQ(mant.at(0, 0).toInt(), 5);
    EXPECT_EQ(mant.at(0, 1).toInt(), 9);
    for (const char* name :
        { "Alta de Corrales", "Opciones Ignorar", "Precios Por Categoria", "Precio Por Estadia", "Turnos", "Mixers" })
        EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from submenu where nombre = ? and menue = 5 and clave = 9"),
                       { QString::fromUtf8(name) })
                      .toInt(),
            1)
            << name;
    EXPECT_EQ(c.scalar(QStringLiteral("select ID_ico from submenu where nombre = 'Mixers'")).toInt(), 78);
    EXPECT_EQ(c.scalar(QStringLiteral("select Nombre from detalle_menue where clave = 55")).toString(),
        QStringLiteral("Recategorizacion"));
    EXPECT_EQ(c.scalar(QStringLiteral("select Nombre from detalle_menue where ClaveTex = 'inghac'")).toString(),
        QStringLiteral("Compra/Cesión"));
    EXPECT_EQ(c.scalar(QStringLiteral("select Nombre from detalle_menue where ClaveTex = 'evo'")).toString(),
        QStringLiteral("Informe Recorrida"));
    // The lists commands go to the lists tab with the next free numbers.
    const db::Recordset lists = c.query(QStringLiteral("select menue, clave from detalle_menue where ClaveTex in "
                                                       "('grafhor', 'rextro', 'bonop') order by clave"));
    ASSERT_EQ(lists.rowCount(), 3);
    // The rows are ordered by clave: 64 first, 66 last, and the one between them is on tab 3 while
    // the outer two are on tab 7.
    EXPECT_EQ(lists.at(0, 0).toInt(), 7);
    EXPECT_EQ(lists.at(1, 0).toInt(), 3);
    EXPECT_EQ(lists.at(2, 0).toInt(), 7);
    EXPECT_EQ(lists.at(0, 1).toInt(), 64);
    EXPECT_EQ(lists.at(2, 1).toInt(), 66);
    // The whole content of the "&Hacienda" tab: 11 commands and 5 entries under them. A command
    // added to this tab or moved away from it changes these totals.
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from detalle_menue where menue = 3")).toInt(), 11);
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from submenu where menue = 3")).toInt(), 5);
}
