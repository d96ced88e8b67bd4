// Lookup tables, categories and corrals: staged rows written in one transaction, delete guards.
#include "pens/LookupTable.h"

#include "support/SchemaFixture.h"
#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"
#include "core/services/Session.h"

#include <gtest/gtest.h>

using namespace vf;
using pens::LookupKind;
using pens::LookupRow;

namespace {

// Each test gets its own database from SetUp. The pattern is to seed rows with raw inserts, load
// them through pens::cargarFilas, change the list in memory, save it with pens::grabarFilas and
// read the tables back with plain SQL, so the code under test is not used to check itself.
class LookupTableTest : public ::testing::Test {
protected:
    void SetUp() override { tmp = test::currentSchemaDb(); }
    // The session outlives the test object, and NumericCellsTakeTheDecimalPointOnly changes its
    // separators. Without the reset, texts such as "1,20" in later tests could be read with the
    // wrong decimal mark.
    void TearDown() override { resetSession(); }
    db::Connection& conn() { return tmp->conn(); }
    pens::LookupTable table(const char* name)
    {
        auto t = pens::lookupTable(conn(), QString::fromLatin1(name));
        EXPECT_TRUE(t.has_value()) << name;
        // An unknown name has already marked the test as failed; the empty table lets it run on to
        // its other checks instead of throwing on an empty optional.
        return t.value_or(pens::LookupTable {});
    }
    // Gives the first column of the result as texts, in the order the query returns them. A caller
    // that compares values in sequence must therefore put an order by in its sql.
    QStringList column(const QString& sql)
    {
        QStringList out;
        for (const db::Row& r : conn().query(sql).rows())
            out << r[0].toString();
        return out;
    }
    // Sets the description and leaves the other members at their defaults. grabarFilas inserts
    // such a row, provided that the description is not empty.
    static LookupRow nueva(const char* desc)
    {
        LookupRow r;
        r.descripcion = QString::fromUtf8(desc);
        return r;
    }
    void add(const char* table, const char* column, const QVariant& value)
    {
        test::insert(conn(), table, { { column, value } });
    }
    // A trip keeps its shift as text, the description of the row in turnos and not its id. That is
    // why renaming a shift has to touch viajes as well.
    void addTrip(const char* turno)
    {
        test::insert(
            conn(), "viajes", { { "descripcion", QStringLiteral("V") }, { "turno", QString::fromLatin1(turno) } });
    }
    std::unique_ptr<test::TempDb> tmp;
};

// Resolution ignores case and gives the table's own spelling back: "Escenarios" yields
// "escenarios". The kind then tells simple tables from categories and corrals, which carry more
// columns and stricter checks.
TEST_F(LookupTableTest, TablesAreResolvedInAnyCaseAndOnlyKnownOnes)
{
    const auto e = pens::lookupTable(conn(), QStringLiteral("Escenarios"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->tabla, QStringLiteral("escenarios"));
    EXPECT_EQ(e->kind, LookupKind::Simple);
    EXPECT_EQ(pens::lookupTable(conn(), QStringLiteral("categorias_Hacienda"))->kind, LookupKind::Categorias);
    EXPECT_EQ(pens::lookupTable(conn(), QStringLiteral("corral"))->kind, LookupKind::Corral);
    // The case of the key column's name is not part of the rule, so it is folded before comparing.
    EXPECT_EQ(pens::lookupTable(conn(), QStringLiteral("gastos"))->keyColumn.toLower(), QStringLiteral("id"));
    EXPECT_FALSE(pens::lookupTable(conn(), QStringLiteral("usuario")));
    // The name has to match as a whole: a known table followed by more text gives an empty
    // optional, just as an unlisted table does.
    EXPECT_FALSE(pens::lookupTable(conn(), QStringLiteral("turnos; delete from rodeos")));
}

// Whether a row is inserted or updated depends on its nuevo flag and not on its key. A stored row
// may have the key 99, and it must be updated in place, not taken for a new one.
TEST_F(LookupTableTest, StoredRowWithKey99StaysAStoredRow)
{
    test::insert(conn(), "actividad", { { "id", 99 }, { "descripcion", QStringLiteral("Cria") } });
    const auto t = table("actividad");
    auto rows = pens::cargarFilas(conn(), t);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0].nuevo);
    rows[0].descripcion = QStringLiteral("Recria");
    rows.push_back(nueva("Engorde"));
    rows.push_back(nueva("")); // an empty new row is not stored
    ASSERT_TRUE(pens::grabarFilas(conn(), t, rows, {}).isOk());
    // Ordering by id also shows that the inserted row got a key above 99.
    EXPECT_EQ(column(QStringLiteral("select descripcion from actividad order by id")),
        (QStringList { QStringLiteral("Recria"), QStringLiteral("Engorde") }));
    // The key survives the change of description, so the row was updated and not deleted and
    // written again.
    EXPECT_EQ(conn().scalar(QStringLiteral("select id from actividad where descripcion = 'Recria'")).toInt(), 99);
}

TEST_F(LookupTableTest, StagedDeletionsAndInsertsApplyTogether)
{
    add("opciones_ignorar", "Descripcion", QStringLiteral("A"));
    add("opciones_ignorar", "Descripcion", QStringLiteral("B"));
    const auto t = table("opciones_ignorar");
    auto rows = pens::cargarFilas(conn(), t);
    // The row is copied out before the erase, which moves B to the front. The save then receives
    // two lists: the rows to keep or add (B, C, D) and the rows to delete (A).
    std::vector<LookupRow> borradas { rows[0] };
    rows.erase(rows.begin());
    rows.push_back(nueva("C"));
    rows.push_back(nueva("D"));
    EXPECT_EQ(column(QStringLiteral("select Descripcion from opciones_ignorar")).size(), 2); // nothing yet
    ASSERT_TRUE(pens::grabarFilas(conn(), t, rows, borradas).isOk());
    // B keeps its old key and the new rows get theirs in list order, so ordering by ID gives B, C,
    // D.
    EXPECT_EQ(column(QStringLiteral("select Descripcion from opciones_ignorar order by ID")),
        (QStringList { QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D") }));
}

// The feedlot's 07:00 trip is of shift 1, its 15:00 trip of shift 2.
TEST(LookupTableUse, RenamingShiftsRenamesTheirTripsEvenWhenSwapped)
{
    test::SmallFeedlot f;
    const auto t = pens::lookupTable(f.conn(), QStringLiteral("turnos")).value();
    auto rows = pens::cargarFilas(f.conn(), t);
    ASSERT_EQ(rows.size(), 2u);
    // The swap is the hard case for the trips, which know their shift by its text. Renaming "1" to
    // "2" and then "2" to "1" one after the other would first put both trips in "2" and then both
    // in "1"; the expected end is morning "2" and afternoon "1".
    rows[0].descripcion = QStringLiteral("2");
    rows[1].descripcion = QStringLiteral("1");
    ASSERT_TRUE(pens::grabarFilas(f.conn(), t, rows, {}).isOk());
    // Trips are looked up by id, because their shift text is the very thing that changes.
    const auto turno = [&f](qint64 trip) {
        return f.conn().scalar(QStringLiteral("select turno from viajes where id = ?"), { trip }).toString();
    };
    EXPECT_EQ(turno(f.ids().viajeManana), QStringLiteral("2"));
    EXPECT_EQ(turno(f.ids().viajeTarde), QStringLiteral("1"));
}

// Novillo: pens 1 and 2 and their batches, and a batch in pen 4 (of Ternero); Recria: pens 3 and 4;
// Norte: pens 1 and 2; shift 1: the 07:00 trip; General: every pen's reading and both trips.
TEST(LookupTableUse, DeletingWhatPensOrTripsUseIsRefusedNamingThem)
{
    test::SmallFeedlot f;
    // Pen 4 is of another category, so this batch makes the two lists in the message differ: pens
    // 1, 2 against batches in pens 1, 2, 4. Equal lists would not show which one came from where.
    f.addLote(
        { .rodeo = QStringLiteral("4"), .tropa = QStringLiteral("T-105"), .categoria = f.ids().novillo, .cabezas = 5 });
    const QString manana = QString::number(f.ids().viajeManana);
    const QString viajes = manana + QStringLiteral(", ") + QString::number(f.ids().viajeTarde);
    struct Case {
        const char* table;
        QString message;
    };
    // The expected texts are whole sentences, with article and noun agreeing with the table. For
    // an entry in use from two sides, a semicolon parts the two lists. In all cases the entry
    // named is the first one cargarFilas returns, as the loop deletes rows[0].
    const Case cases[] = {
        { "categorias_hacienda",
            QStringLiteral("No se puede eliminar la categoría \"Novillo\": la usan los rodeos 1, 2; las tropas de los "
                           "rodeos 1, 2, 4.") },
        { "actividad", QStringLiteral("No se puede eliminar la actividad \"Recria\": la usan los rodeos 3, 4.") },
        { "Corral", QStringLiteral("No se puede eliminar el corral \"Norte\": lo usan los rodeos 1, 2.") },
        { "turnos", QStringLiteral("No se puede eliminar el turno \"1\": lo usan los viajes ") + manana + u'.' },
        { "escenarios",
            QStringLiteral("No se puede eliminar el escenario \"General\": lo usan las lecturas de comederos de los "
                           "rodeos 1, 2, 3, 4; los viajes ")
                + viajes + u'.' },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.table);
        const auto t = pens::lookupTable(f.conn(), QString::fromLatin1(k.table)).value();
        auto rows = pens::cargarFilas(f.conn(), t);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(pens::usoDe(f.conn(), t, rows[0]), k.message);
        // The save refuses it too and writes nothing.
        const pens::LookupRow gone = rows[0];
        rows.erase(rows.begin());
        pens::LookupRow otro;
        // The new row is filled so that it passes the checks of all the tables in the list: both
        // numbers for categories, an activity for corrals. The refusal can then come from nothing
        // but the deletion.
        otro.descripcion = QStringLiteral("Otro");
        otro.engorde = otro.cepv = QStringLiteral("1");
        otro.actividad = f.ids().recria;
        rows.push_back(otro);
        // Counted before the save, because an insert that went through while the deletion was
        // refused would raise it by one. The table's name is joined into the text since SQL cannot
        // bind a name as a parameter.
        const auto before = f.conn().scalar(QStringLiteral("select count(*) from ") + t.tabla).toInt();
        const auto res = pens::grabarFilas(f.conn(), t, rows, { gone });
        // Refused means stopped by a rule, with a text for the user; a database error would be
        // isFailed. The text has to equal what usoDe gave, so screen and save word the guard
        // alike.
        EXPECT_TRUE(res.isRefused());
        EXPECT_EQ(res.text(), k.message);
        EXPECT_EQ(f.conn().scalar(QStringLiteral("select count(*) from ") + t.tabla).toInt(), before);
    }
    const auto ig = pens::lookupTable(f.conn(), QStringLiteral("opciones_ignorar")).value();
    pens::LookupRow x;
    x.descripcion = QStringLiteral("x");
    // An empty text from usoDe means that nothing stands in the way of deleting. The row here is
    // made by hand and is not stored.
    EXPECT_TRUE(pens::usoDe(f.conn(), ig, x).isEmpty());
}

TEST_F(LookupTableTest, NumericCellsTakeTheDecimalPointOnly)
{
    struct Case {
        char decimal;
        const char* typed;
        const char* shown;
    };
    // Numbers come back with two decimals and the session's marks. With a decimal comma, the point
    // of "1.2" is still read as decimal, giving "1,20", while in "1.234,5" it groups thousands.
    // Text that is no number, and empty text, come back unchanged.
    const Case cases[] = {
        { ',', "1.2", "1,20" },
        { ',', "1,2", "1,20" },
        { ',', "1.234,5", "1.234,50" },
        { ',', "abc", "abc" },
        { ',', "", "" },
        { '.', "1.2", "1.20" },
        { ',', "0.85", "0,85" },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        // Both marks are set together so that they stay different: a decimal comma goes with a
        // grouping point and the other way round.
        session().separadorDecimal = QLatin1Char(k.decimal);
        session().separadorMiles = QLatin1Char(k.decimal == ',' ? '.' : ',');
        EXPECT_EQ(pens::celdaNumerica(QString::fromLatin1(k.typed)), QString::fromLatin1(k.shown));
    }
}

TEST_F(LookupTableTest, CategoriesNeedBothNumbersAndKeepTheDescriptionAsTyped)
{
    const auto t = table("categorias_Hacienda");
    // The first row lacks its cepv and must stop the save; the second has no description and must
    // not count at all. Both are in one list to show that the refusal comes from the first.
    std::vector<LookupRow> rows { nueva("Vaq. 1"), nueva("") };
    rows[0].engorde = QStringLiteral("1,20");
    rows[1].engorde = QStringLiteral("5"); // no description: skipped whatever its numbers
    auto res = pens::grabarFilas(conn(), t, rows, {});
    EXPECT_TRUE(res.isRefused());
    EXPECT_EQ(res.text(), QStringLiteral("Error al Grabar, recuerde que no se permite dejar celdas en blanco"));
    EXPECT_EQ(res.title(), QStringLiteral("Error al Grabar"));
    // The refused save has written no row, not even the part of the list that was complete.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from categorias_hacienda")).toInt(), 0);

    // The same list is completed and saved again. "1.000,50" has to be stored as 1000.5, with the
    // point read as grouping.
    rows[0].cepv = QStringLiteral("1.000,50");
    ASSERT_TRUE(pens::grabarFilas(conn(), t, rows, {}).isOk());
    const db::Row r = conn().query(QStringLiteral("select categoria, engorde, cepv from categorias_hacienda")).row(0);
    EXPECT_EQ(r[0].toString(), QStringLiteral("Vaq. 1"));
    EXPECT_DOUBLE_EQ(r[1].toDouble(), 1.2);
    EXPECT_DOUBLE_EQ(r[2].toDouble(), 1000.5);
    const auto loaded = pens::cargarFilas(conn(), t);
    // Loading formats the stored numbers again: 1.2 becomes "1,20" and 1000.5 becomes "1.000,50",
    // the same texts that were typed.
    EXPECT_EQ(loaded[0].engorde, QStringLiteral("1,20"));
    EXPECT_EQ(loaded[0].cepv, QStringLiteral("1.000,50"));
}

TEST_F(LookupTableTest, CorralsKeepAMissingActivityAndNeedOneWhenNew)
{
    const qint64 act = test::insert(conn(), "actividad", { { "descripcion", QStringLiteral("Engorde") } });
    // No activity has the id 77, so the corral points to one that does not exist. Loading shows
    // "Sin Actividad" for it but must not lose the 77.
    test::insert(conn(), "Corral", { { "descripcion", QStringLiteral("Viejo") }, { "id_actividad", 77 } });
    const auto t = table("Corral");
    auto rows = pens::cargarFilas(conn(), t);
    EXPECT_EQ(rows[0].actividadNombre, QStringLiteral("Sin Actividad"));
    EXPECT_EQ(pens::Buscar_Id_Act(conn(), QStringLiteral("Engorde")), act);
    EXPECT_FALSE(pens::Buscar_Id_Act(conn(), QStringLiteral("Nada")));

    rows.push_back(nueva("Nuevo"));
    auto res = pens::grabarFilas(conn(), t, rows, {});
    EXPECT_TRUE(res.isRefused());
    // Just the start of the message is compared, so the description that follows it is left open
    // here.
    EXPECT_TRUE(res.text().startsWith(QStringLiteral("Numero: 94, Descripción: "))) << res.text().toStdString();
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from Corral")).toInt(), 1);

    rows[1].actividad = act;
    ASSERT_TRUE(pens::grabarFilas(conn(), t, rows, {}).isOk());
    // The old corral was in the saved list too and still holds 77, so the save did not replace the
    // missing activity by a null or by another id.
    EXPECT_EQ(column(QStringLiteral("select id_actividad from Corral order by id_corral")),
        (QStringList { QStringLiteral("77"), QString::number(act) }));

    // A stored corral without any activity does not block the save of the others.
    add("Corral", "descripcion", QStringLiteral("Suelto")); // no activity
    rows = pens::cargarFilas(conn(), t);
    ASSERT_EQ(rows.size(), 3u);
    // Here the column itself is null, unlike the first corral with its 77, so the optional is
    // empty. The demand for an activity applies to new rows; stored ones may be renamed without
    // it.
    EXPECT_FALSE(rows[2].actividad);
    rows[0].descripcion = QStringLiteral("Viejo 2");
    rows[2].descripcion = QStringLiteral("Suelto 2");
    ASSERT_TRUE(pens::grabarFilas(conn(), t, rows, {}).isOk());
    EXPECT_EQ(column(QStringLiteral("select descripcion from Corral order by id_corral")),
        (QStringList { QStringLiteral("Viejo 2"), QStringLiteral("Nuevo"), QStringLiteral("Suelto 2") }));
    // The null must stay a null and not turn into a zero, which would look like a reference to
    // some activity.
    EXPECT_TRUE(
        conn().scalar(QStringLiteral("select id_actividad from Corral where descripcion = 'Suelto 2'")).isNull());
}

TEST_F(LookupTableTest, AFailedWriteLeavesEverythingAsItWas)
{
    add("turnos", "descripcion", QStringLiteral("1"));
    add("turnos", "descripcion", QStringLiteral("2"));
    // The trip uses shift 1, which is renamed, and not shift 2, which is deleted. A trip on shift
    // 2 would get the save refused by the delete guard before it reached the write that has to
    // fail.
    addTrip("1");
    // The trigger makes any insert into turnos fail. It is created after the two shifts are added,
    // as it would block those as well.
    conn().executeNative(
        QStringLiteral("CREATE TRIGGER no_nuevos BEFORE INSERT ON turnos BEGIN SELECT RAISE(ABORT, 'sin lugar'); END"));
    const auto t = table("turnos");
    auto rows = pens::cargarFilas(conn(), t);
    const std::vector<LookupRow> borradas { rows[1] };
    rows.pop_back();
    rows[0].descripcion = QStringLiteral("4");
    rows.push_back(nueva("5"));
    const auto res = pens::grabarFilas(conn(), t, rows, borradas);
    // The save had a deletion, a rename and an insert to do. Whatever had been written when the
    // insert failed must be rolled back: both shifts are there under their old names, the trip
    // still says "1" and not "4", and no transaction stays open.
    EXPECT_TRUE(res.isFailed());
    EXPECT_FALSE(res.error().description.isEmpty());
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(column(QStringLiteral("select descripcion from turnos order by id")),
        (QStringList { QStringLiteral("1"), QStringLiteral("2") }));
    EXPECT_EQ(column(QStringLiteral("select turno from viajes")), QStringList { QStringLiteral("1") });
}

} // namespace
