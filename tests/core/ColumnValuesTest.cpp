/*
 * Checks that rows can be written by naming columns, with insert and update held to the declared
 * tables and columns. Each test opens its own database, writes through those functions and reads
 * the rows back with queries, so the stored form of currency and yes/no values is seen directly.
 * The last test passes names that must be refused and then checks that no part of a row was
 * written.
 */
#include "core/schema/ColumnValues.h"
#include "core/db/Connection.h"
#include "support/SchemaFixture.h"

#include <gtest/gtest.h>

using namespace vf;

namespace {

int rows(db::Connection& c, const char* table)
{
    // The table name is spliced into the statement, as a placeholder can stand only for a value;
    // callers pass literal names.
    return int(c.scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt());
}

} // namespace

// Liquidaciones: 0 ID_Liq counter, 1 Fecha, 2 Numero, 3 Importe currency, 4 Compra, 5 Venta yes/no.
TEST(ColumnValues, InsertStoresWhatThePositionalInsertStoresWhateverTheOrder)
{
    auto t = test::currentSchemaDb();
    auto& c = t->conn();
    const QDate d(2024, 3, 15);
    const qint64 byName = schema::insert(c, QStringLiteral("liquidaciones"),
        { { QStringLiteral("VENTA"), true }, { QStringLiteral("importe"), 1234.567891 }, { QStringLiteral("Fecha"), d },
            { QStringLiteral("numero"), QStringLiteral("A-1") } });
    // The empty first value leaves ID_Liq to the counter, so this row gets a number of its own.
    const qint64 byPosition = c.insertRow(
        QStringLiteral("Liquidaciones"), { QVariant(), d, QStringLiteral("A-1"), 1234.567891, QVariant(), true });
    EXPECT_EQ(byName, c.scalar(QStringLiteral("select min(ID_Liq) from Liquidaciones")).toInt());

    const db::Recordset rs = c.queryNative(QStringLiteral("select * from Liquidaciones order by ID_Liq"));
    ASSERT_EQ(rs.rowCount(), 2);
    EXPECT_EQ(rs.at(1, 0).toInt(), byPosition);
    // Starts at 1, because the counter in column 0 necessarily differs between the two rows.
    for (int i = 1; i < rs.fieldCount(); ++i)
        EXPECT_EQ(rs.at(0, i).variant(), rs.at(1, i).variant()) << rs.fieldName(i).toStdString();
    EXPECT_EQ(rs.at(0, 3).variant(), QVariant(1234.5679)); // currency: four decimals
    EXPECT_EQ(rs.at(0, 4).toInt(), 0); // not named: its default
    EXPECT_EQ(rs.at(0, 5).toInt(), -1);
}

TEST(ColumnValues, UpdateSetsTheNamedColumnsOfTheRowsTheJetConditionSelects)
{
    auto t = test::currentSchemaDb();
    auto& c = t->conn();
    // Only A-2 has Venta false. The condition below therefore drops A-2 by its first half and A-3
    // by its second, leaving A-1 alone.
    for (const char* numero : { "A-1", "A-2", "A-3" })
        schema::insert(c, QStringLiteral("Liquidaciones"),
            { { QStringLiteral("Numero"), QString::fromLatin1(numero) },
                { QStringLiteral("Venta"), QString::fromLatin1(numero) != QLatin1String("A-2") } });

    // Yes/no is -1 in the file: Jet's true must find it.
    EXPECT_EQ(schema::update(c, QStringLiteral("liquidaciones"),
                  { { QStringLiteral("IMPORTE"), 10.123456 }, { QStringLiteral("compra"), true } },
                  QStringLiteral("venta = true and numero <> ?"), { QStringLiteral("A-3") }),
        1);
    const db::Recordset rs
        = c.queryNative(QStringLiteral("select Numero, Importe, Compra from Liquidaciones order by Numero"));
    EXPECT_EQ(rs.at(0, 1).variant(), QVariant(10.1235));
    EXPECT_EQ(rs.at(0, 2).toInt(), -1);
    for (int r = 1; r < 3; ++r) {
        EXPECT_TRUE(rs.at(r, 1).isNull()) << r;
        EXPECT_EQ(rs.at(r, 2).toInt(), 0) << r;
    }
    // Without a condition the update takes every row. The 3 counts the rows selected, not those
    // altered: A-2 and A-3 had no Importe before either.
    EXPECT_EQ(schema::update(
                  c, QStringLiteral("Liquidaciones"), { { QStringLiteral("Importe"), db::nullValue() } }, QString()),
        3);
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from Liquidaciones where Importe is null")).toInt(), 3);
}

TEST(ColumnValues, NamesTheDeclarationsDoNotHaveAreRefusedAndNothingIsWritten)
{
    auto t = test::currentSchemaDb();
    auto& c = t->conn();
    schema::insert(c, QStringLiteral("Liquidaciones"), { { QStringLiteral("Numero"), QStringLiteral("A-1") } });
    // A table the file has but the declarations do not.
    c.executeNative(QStringLiteral("create table ajena (Numero VARCHAR(20))"));

    const struct {
        const char* table;
        const char* column;
    } cases[] = {
        { "no_existe", "Numero" },
        { "ajena", "Numero" },
        { "Liquidaciones", "Numero_Liq" },
        { "Liquidaciones", "" },
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(std::string(tc.table) + "." + tc.column);
        // The valid Importe comes first, so a write made before the bad name is noticed would show
        // in the checks at the end.
        const schema::ColumnValues values { { QStringLiteral("Importe"), 1.0 },
            { QString::fromLatin1(tc.column), QStringLiteral("x") } };
        EXPECT_THROW(schema::insert(c, QString::fromLatin1(tc.table), values), db::DbError);
        EXPECT_THROW(schema::update(c, QString::fromLatin1(tc.table), values, QString()), db::DbError);
    }
    // The two names differ only in case, so they mean the same column given twice.
    EXPECT_THROW(schema::insert(c, QStringLiteral("Liquidaciones"),
                     { { QStringLiteral("Numero"), QStringLiteral("A-2") }, { QStringLiteral("NUMERO"), 2 } }),
        db::DbError);
    EXPECT_EQ(rows(c, "Liquidaciones"), 1);
    EXPECT_EQ(rows(c, "ajena"), 0);
    EXPECT_TRUE(c.scalar(QStringLiteral("select Importe from Liquidaciones")).isNull());
}
