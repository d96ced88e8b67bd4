// Pen recount, daily-gain update and discharge order.
#include "pens/ConteoStockCarne.h"

#include "support/SchemaFixture.h"
#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"
#include "core/db/OleDate.h"

#include <gtest/gtest.h>

using namespace vf;

namespace {

// Checks the functions that derive pen totals from batch lines, advance weights by daily gain and
// set discharge priorities. The fixture stores three pens with a made-up count of 77 heads, so a
// test can see whether a pen was rewritten; tests then add lines, call a function and read pens
// and lines back. Scripted services capture messages and fix the program's date. Several tests
// compare a call made on its own with one made inside a caller's transaction, where errors are
// handled differently.
struct Lote {
    const char* pen;
    // The numbers and the date are QVariant so that a test can store a null in the column.
    QVariant cabezas;
    QVariant kgCab;
    QVariant engorde;
    // The day up to which the daily gain has already been added to the weight.
    QVariant actualizado;
};

class ConteoStock : public ::testing::Test {
protected:
    void SetUp() override
    {
        tmp = test::currentSchemaDb();
        // The 77 heads match no line, so finding 77 later means that the pen was not recounted or
        // that the recount was undone.
        for (const char* id : { "1", "2", "3" })
            test::insert(conn(), "rodeos",
                { { "id", QString::fromLatin1(id) }, { "id_cat", 1 }, { "descripcion", QStringLiteral("Corral") },
                    { "cabezas", 77 } });
    }
    db::Connection& conn() { return tmp->conn(); }
    qint64 addLote(const Lote& l)
    {
        return test::insert(conn(), "detalle_rodeos",
            { { "Id_Hac", QString::fromLatin1(l.pen) }, { "id_cat", 1 }, { "cabezas", l.cabezas },
                { "Kg_Cab", l.kgCab }, { "N_tropa", QStringLiteral("T1") }, { "Engorde_D", l.engorde },
                { "Fec_Ingreso", QDate(2024, 1, 1) }, { "Actualizado", l.actualizado } });
    }
    // Callers read the result by position: 0 is heads, 1 is total kilos. The pen must exist, since
    // row 0 is taken directly.
    db::Row pen(const char* id)
    {
        return conn()
            .query(QStringLiteral("select cabezas, produccion from rodeos where id = ?"), { QString::fromLatin1(id) })
            .row(0);
    }
    // By position: 0 is kilos per head, 1 the line's total kilos, 2 the date of the last update.
    db::Row lote(qint64 id)
    {
        return conn()
            .query(QStringLiteral("select Kg_Cab, Kg_Tot, Actualizado from detalle_rodeos where ID_det = ?"), { id })
            .row(0);
    }
    std::unique_ptr<test::TempDb> tmp;
};

TEST_F(ConteoStock, RecountKeepsPensInStepWithTheirLines)
{
    const qint64 a = addLote({ "1", 12, 300.5, QVariant(), QVariant() });
    addLote({ "2", 10, db::nullValue(), QVariant(), QVariant() }); // heads without kilos per head
    addLote({ "2", 5, 200.0, QVariant(), QVariant() });
    test::ScriptedServicesScope s;
    ASSERT_TRUE(pens::Conteo_Stock_Carne(conn()));
    // 12 heads at 300.5 kilos make 3606, and pen 1 gets the same total from its only line.
    EXPECT_DOUBLE_EQ(lote(a)[1].toDouble(), 3606.0);
    EXPECT_EQ(pen("1")[0].toInt(), 12);
    EXPECT_DOUBLE_EQ(pen("1")[1].toDouble(), 3606.0);
    // Both lines count for heads, 10 + 5 = 15, but only the second has a weight, so the kilos are
    // 5 x 200 = 1000.
    EXPECT_EQ(pen("2")[0].toInt(), 15);
    EXPECT_DOUBLE_EQ(pen("2")[1].toDouble(), 1000.0);
    // An unknown weight per head keeps the line's total null; it is not turned into 0.
    EXPECT_TRUE(conn().scalar(QStringLiteral("select Kg_Tot from detalle_rodeos where Kg_Cab is null")).isNull());
    // The hand-typed 77 heads of a pen without lines go.
    EXPECT_EQ(pen("3")[0].toInt(), 0);
    EXPECT_DOUBLE_EQ(pen("3")[1].toDouble(), 0.0);
    EXPECT_TRUE(s.messages->shown.empty());
}

TEST_F(ConteoStock, RecountErrorRollsEverythingBackAndSaysSo)
{
    const qint64 a = addLote({ "1", 12, 300.5, QVariant(), QVariant() });
    // Only pen 3 fails, so the checks on pen 1 and its line show that work with no error of its
    // own is undone too.
    conn().executeNative(QStringLiteral("CREATE TRIGGER boom BEFORE UPDATE OF cabezas ON rodeos WHEN NEW.id = '3' "
                                        "BEGIN SELECT RAISE(ABORT, 'fallo inyectado'); END"));
    test::ScriptedServicesScope s;
    EXPECT_FALSE(pens::Conteo_Stock_Carne(conn()));
    EXPECT_TRUE(lote(a)[1].isNull());
    EXPECT_EQ(pen("1")[0].toInt(), 77);
    EXPECT_FALSE(conn().inTransaction());
    ASSERT_EQ(s.messages->shown.size(), 1u);
    // The text before this ending comes from the database error, so only the fixed tail is
    // compared.
    EXPECT_TRUE(
        s.messages->last().text.endsWith(QStringLiteral(" en Procedimiento Conteo_Stock_Carne de Módulo Stock")));
    EXPECT_TRUE(s.messages->last().title.startsWith(QStringLiteral("Error ")));
    EXPECT_EQ(s.messages->last().icon, MsgIcon::Critical);
}

TEST_F(ConteoStock, RecountInsideACallersTransactionIsASavepoint)
{
    addLote({ "1", 12, 300.5, QVariant(), QVariant() });
    db::Transaction outer(conn());
    pens::recontarRodeos(conn());
    // The recount closed its own level and left the caller's open.
    EXPECT_EQ(conn().transactionDepth(), 1);
    outer.rollback();
    // Back to 77: the recount was not committed apart from the caller's transaction.
    EXPECT_EQ(pen("1")[0].toInt(), 77);
}

TEST_F(ConteoStock, NestedFailuresReachTheCallerWithoutAMessageInsideItsTransaction)
{
    const qint64 a = addLote({ "1", 12, 300.5, 1.0, QDate(2024, 3, 1) });
    // Any update of a pen now fails, which stops both the recount and the daily gain.
    conn().executeNative(QStringLiteral("CREATE TRIGGER boom BEFORE UPDATE ON rodeos "
                                        "BEGIN SELECT RAISE(ABORT, 'fallo inyectado'); END"));
    conn().executeNative(QStringLiteral("CREATE TRIGGER boom2 BEFORE UPDATE ON viajes_descarga "
                                        "BEGIN SELECT RAISE(ABORT, 'fallo inyectado'); END"));
    const qint64 trip = test::insert(conn(), "viajes", { { "descripcion", QStringLiteral("R") } });
    test::insert(conn(), "viajes_descarga",
        { { "id_via", trip }, { "id_corral", QStringLiteral("1") }, { "porc", 50.0 }, { "orden", 1 } });
    test::ScriptedServicesScope s;
    db::Transaction outer(conn());
    // Inside a transaction the error must reach the caller, which alone can decide to undo its
    // work.
    EXPECT_THROW(pens::Conteo_Stock_Carne(conn()), db::DbError);
    EXPECT_FALSE(pens::Calcular_Engorde_Diario(conn())); // left to the next activation
    // The 14 days since 1 March at 1 kilo would have made 314.5; the old weight shows that the
    // failed update left nothing in the open transaction.
    EXPECT_DOUBLE_EQ(lote(a)[0].toDouble(), 300.5);
    EXPECT_THROW(pens::Reordena_Rodeos(conn(), QStringLiteral("1"), 4), db::DbError);
    EXPECT_EQ(conn().transactionDepth(), 1);
    EXPECT_TRUE(s.messages->shown.empty());
    // The triggers were created before this transaction began, so they outlive its rollback and
    // the next call fails again.
    outer.rollback();
    // On their own they report and return false.
    EXPECT_FALSE(pens::Reordena_Rodeos(conn(), QStringLiteral("1"), 4));
    EXPECT_EQ(s.messages->shown.size(), 1u);
}

TEST_F(ConteoStock, DailyGainAdvancesWholeDaysOnce)
{
    const QDate hoy(2024, 3, 15);
    // Three days at 1.2 kilos add 3.6, so 300 becomes 303.6, and ten heads weigh 3036.
    const qint64 a = addLote({ "1", 10, 300.0, 1.2, hoy.addDays(-3) });
    // Without a gain the weight stays, but the date still moves to today, so this line counts as
    // updated.
    const qint64 sinGanancia = addLote({ "1", 2, 250.0, db::nullValue(), hoy.addDays(-5) });
    // This line and the next two are skipped: already updated today, dated in the future, and
    // without a date to count from.
    const qint64 deHoy = addLote({ "2", 4, 100.0, 1.0, hoy });
    const qint64 futuro = addLote({ "2", 4, 100.0, 1.0, hoy.addDays(2) });
    const qint64 sinFecha = addLote({ "2", 4, 100.0, 1.0, db::nullValue() });

    EXPECT_EQ(pens::avanzarEngorde(conn(), hoy), 2);
    EXPECT_NEAR(lote(a)[0].toDouble(), 303.6, 1e-9);
    EXPECT_NEAR(lote(a)[1].toDouble(), 3036.0, 1e-9);
    EXPECT_EQ(lote(a)[2].toDate(), hoy);
    EXPECT_DOUBLE_EQ(lote(sinGanancia)[0].toDouble(), 250.0);
    EXPECT_EQ(lote(sinGanancia)[2].toDate(), hoy);
    for (qint64 id : { deHoy, futuro, sinFecha })
        EXPECT_DOUBLE_EQ(lote(id)[0].toDouble(), 100.0);
    // The pen adds both its lines: 3036 plus 2 heads at 250 kilos.
    EXPECT_NEAR(pen("1")[1].toDouble(), 3036.0 + 500.0, 1e-9);
    EXPECT_DOUBLE_EQ(pen("3")[1].toDouble(), 0.0);
    EXPECT_EQ(pen("1")[0].toInt(), 77); // heads are not the update's business

    // A second run the same day changes nothing.
    EXPECT_EQ(pens::avanzarEngorde(conn(), hoy), 0);
    EXPECT_NEAR(lote(a)[0].toDouble(), 303.6, 1e-9);
    EXPECT_NEAR(pen("1")[1].toDouble(), 3536.0, 1e-9);
}

TEST_F(ConteoStock, DailyGainUsesTheProgramClock)
{
    test::ScriptedServicesScope s; // today is 15/03/2024
    // Three days before the scripted date, so the result matches the direct call with a given day:
    // 303.6.
    const qint64 a = addLote({ "1", 10, 300.0, 1.2, QDate(2024, 3, 12) });
    ASSERT_TRUE(pens::Calcular_Engorde_Diario(conn()));
    EXPECT_NEAR(lote(a)[0].toDouble(), 303.6, 1e-9);
}

// Pens 1 and 2 of the feedlot share its two trips, in orders 1 and 2.
TEST(Reordena, GivesEveryDischargeOfThePenItsPriority)
{
    test::SmallFeedlot f;
    test::ScriptedServicesScope s;
    EXPECT_TRUE(pens::Reordena_Rodeos(f.conn(), QStringLiteral("1"), 4));
    EXPECT_TRUE(pens::Reordena_Rodeos(f.conn(), QStringLiteral("3"), 9)); // no discharges: nothing
    // Reads a pen's order numbers in trip order, one entry for each discharge.
    const auto orders = [&f](const char* pen) {
        QStringList v;
        for (const db::Row& r :
            f.conn()
                .query(QStringLiteral("select orden from viajes_descarga where id_corral = ? order by id_via"),
                    { QString::fromLatin1(pen) })
                .rows())
            v << r[0].toString();
        return v;
    };
    // Pen 1's discharge changes from 1 to 4 in both trips, while pen 2 keeps its 2.
    EXPECT_EQ(orders("1"), (QStringList { QStringLiteral("4"), QStringLiteral("4") }));
    EXPECT_EQ(orders("2"), (QStringList { QStringLiteral("2"), QStringLiteral("2") }));
    EXPECT_TRUE(s.messages->shown.empty());
}

} // namespace
