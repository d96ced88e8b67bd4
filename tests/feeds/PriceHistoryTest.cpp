/*
 * Checks how a feed's price history is stored, listed, corrected and deleted, and which row is
 * left as the current one. Most tests build a history in a fresh database, make one change and
 * compare the whole table for that feed, so a stray row or a second current mark fails them too.
 * Prices are matched by calendar day and to three decimals, which is why several cases use times
 * of day or tiny differences.
 */
#include "feeds/PrecioAlimento.h"

#include "FeedsTestDb.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::feeds;

namespace {

// Prices are compared exactly, so a stored 12.0001 would not pass for 12.
struct Row {
    QDate fecha;
    double precio;
    bool vigente;
    bool operator==(const Row& o) const { return fecha == o.fecha && precio == o.precio && vigente == o.vigente; }
};

// Reads one feed's history, oldest day first, with id_pre settling ties so that the order is
// fixed. toDate() drops the time of day, so a row stored at 15:30 equals one expected for that
// day.
std::vector<Row> rows(FeedsDb& t, qint64 ali)
{
    std::vector<Row> v;
    for (const auto& r : t.c.query(QStringLiteral("select fecha, precio, vigente from precio_x_Alimento where "
                                                  "id_ali = ? order by fecha, id_pre"),
                                { ali })
                             .rows())
        v.push_back({ r[0].toDate(), r[1].toDouble(), r[2].toBool() });
    return v;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Row;
// failures then print "2024-06-01 12 vigente" rather than raw bytes.
void PrintTo(const Row& r, std::ostream* os)
{
    *os << r.fecha.toString(Qt::ISODate).toStdString() << " " << r.precio << (r.vigente ? " vigente" : "");
}

const QDate kMay(2024, 5, 1), kJun(2024, 6, 1), kJul(2024, 7, 1);

} // namespace

TEST(PriceHistory, FirstLaterAndSameDayPrices)
{
    FeedsDb t;
    const qint64 a = t.feed(QStringLiteral("Maiz"), 0.88);
    Guardar_Precio_Alimento(t.c, a, 10, kMay);
    EXPECT_EQ(rows(t, a), (std::vector<Row> { { kMay, 10, true } }));

    Guardar_Precio_Alimento(t.c, a, 12, kJun);
    EXPECT_EQ(rows(t, a), (std::vector<Row> { { kMay, 10, false }, { kJun, 12, true } }));

    Guardar_Precio_Alimento(t.c, a, 12.0001, kJun); // same to three decimals: nothing changes
    EXPECT_EQ(rows(t, a), (std::vector<Row> { { kMay, 10, false }, { kJun, 12, true } }));

    Guardar_Precio_Alimento(t.c, a, 13, kJun); // same day, new price: replaced
    EXPECT_EQ(rows(t, a), (std::vector<Row> { { kMay, 10, false }, { kJun, 13, true } }));
    EXPECT_EQ(t.count(QStringLiteral("select count(*) from precio_x_Alimento where medida <> 3")), 0);
}

TEST(PriceHistory, ThreeRowsComparedWithTheCurrentRowByDay)
{
    // 1 May 10, 1 June 12 current, 1 July 11; each call on these three rows.
    struct Case {
        const char* name;
        QDate fecha;
        double precio;
        std::vector<Row> after;
    };
    // In each case the price asked for ends as the only current one. What varies is whether the
    // row of that day is left alone, replaced, or just marked as current.
    const std::vector<Case> cases = {
        { "the current row again: nothing changes", kJun, 12,
            { { kMay, 10, false }, { kJun, 12, true }, { kJul, 11, false } } },
        { "another day's row replaced and made current", kJul, 13,
            { { kMay, 10, false }, { kJun, 12, false }, { kJul, 13, true } } },
        // The first stored row matches but is not current: the price asked for becomes current.
        { "an earlier day recorded again becomes current", kMay, 10,
            { { kMay, 10, true }, { kJun, 12, false }, { kJul, 11, false } } },
    };
    for (const Case& k : cases) {
        // A new database for each case, so that no case starts from the rows another one left.
        SCOPED_TRACE(k.name);
        FeedsDb t;
        const qint64 a = t.feed(QStringLiteral("Maiz"), 0.88);
        t.price(a, kMay, 10, false);
        t.price(a, kJun, 12, true);
        t.price(a, kJul, 11, false);
        Guardar_Precio_Alimento(t.c, a, k.precio, k.fecha);
        EXPECT_EQ(rows(t, a), k.after);
        EXPECT_EQ(Precio_Vigente(t.c, a).precio, k.precio);
    }
}

TEST(PriceHistory, StoredTimeOfDayStillCountsAsTheSameDay)
{
    FeedsDb t;
    const qint64 a = t.feed(QStringLiteral("Maiz"), 0.88);
    // Stored directly to give the row a time of 15:30. Comparing full timestamps would miss it and
    // add a second row for the day.
    test::insert(t.c, "precio_x_Alimento",
        { { "id_ali", a }, { "fecha", QDateTime(kJun, QTime(15, 30)) }, { "medida", 3 }, { "precio", 12.0 },
            { "vigente", true } });
    Guardar_Precio_Alimento(t.c, a, 12, kJun);
    EXPECT_EQ(t.count(QStringLiteral("select count(*) from precio_x_Alimento")), 1);
    // The new price must replace the 15:30 row too, leaving one row at 14.
    Guardar_Precio_Alimento(t.c, a, 14, kJun);
    EXPECT_EQ(rows(t, a), (std::vector<Row> { { kJun, 14, true } }));
}

// Several prices of one day at once leave what one call per price leaves.
TEST(PriceHistory, SeveralPricesOfOneDayAsOneCallEach)
{
    // The day starts with 12 as its current price. In { 13, 12 } the last price equals that
    // starting one: a batch that compared it with the start, and not with the 13 just before,
    // would skip it and end at 13. The empty list must leave the rows as they were.
    const std::vector<std::vector<double>> sequences = {
        { 10, 12, 15 },
        { 12, 12.0001, 13 }, // the same to three decimals changes nothing
        { 13, 12 }, // back to the day's current price after another
        { 12, 12.0004 },
        {},
    };
    for (const auto& prices : sequences) {
        SCOPED_TRACE(::testing::PrintToString(prices));
        FeedsDb one, batch;
        std::vector<Row> expected;
        // The order matters: the first pass stores the prices one by one and records the expected
        // rows, and the second is compared with them.
        for (FeedsDb* t : { &one, &batch }) {
            const qint64 a = t->feed(QStringLiteral("Maiz"), 0.88);
            t->price(a, kMay, 10, false);
            t->price(a, kJun, 12, true);
            // A second row on the same day, at 08:00 and not current, so the batch also has to
            // treat a day with two rows as single calls do.
            t->c.insertRow(QStringLiteral("precio_x_Alimento"), { a, QDateTime(kJun, QTime(8, 0)), 3, 11.0, false });
            if (t == &one) {
                for (double p : prices)
                    Guardar_Precio_Alimento(t->c, a, p, kJun);
                expected = rows(*t, a);
            } else {
                Guardar_Precios_Alimento(t->c, a, prices, kJun);
                EXPECT_EQ(rows(*t, a), expected);
            }
        }
    }
}

TEST(PriceHistory, DeletingTheCurrentRowMakesTheNewestRemainingCurrent)
{
    FeedsDb t;
    const qint64 a = t.feed(QStringLiteral("Maiz"), 0.88);
    t.price(a, kMay, 10, false);
    t.price(a, kJul, 11, false);
    t.price(a, kJun, 12, true);
    // A medida that the listing has no name for; it must show as "No Definido".
    t.c.execute(QStringLiteral("update precio_x_Alimento set medida = 77 where precio = 12"));
    const auto list = Listar_Precios(t.c, a);
    ASSERT_EQ(list.size(), 3u);
    // June was inserted last but is listed second, so the list goes by date and not by insertion.
    EXPECT_EQ(list[1].medida, QStringLiteral("No Definido"));
    Eliminar_Precios(t.c, { list[1].idPre });
    // With June gone, July at 11 takes over as current although it is not the row that was marked
    // before.
    EXPECT_EQ(rows(t, a), (std::vector<Row> { { kMay, 10, false }, { kJul, 11, true } }));

    // The list was read before the deletion, but the id of the May row is still valid.
    EXPECT_TRUE(Establecer_Vigente(t.c, list[0].idPre));
    EXPECT_EQ(rows(t, a), (std::vector<Row> { { kMay, 10, true }, { kJul, 11, false } }));
    // An unknown id returns false and must not clear the existing mark, so the price stays at 10.
    EXPECT_FALSE(Establecer_Vigente(t.c, 999));
    EXPECT_EQ(Precio_Vigente(t.c, a).precio, 10);
}

TEST(PriceHistory, CorrectionRepricesOnlyThatFeedsSheetLinesInTheRange)
{
    FeedsDb t;
    const qint64 a = t.feed(QStringLiteral("Maiz"), 0.88);
    const qint64 b = t.feed(QStringLiteral("Soja"), 0.9);
    t.price(a, kMay, 10, true);
    test::insert(t.c, "planilla_Mixer", { { "id_planilla", 1 }, { "fecha", kMay } });
    test::insert(t.c, "planilla_Mixer", { { "id_planilla", 2 }, { "fecha", kJul } });
    // Two sheets with a line for each of two feeds: four lines, all at 1.
    for (int p : { 1, 2 })
        for (qint64 f : { a, b })
            test::insert(t.c, "detalle_planilla", { { "id_planilla", p }, { "id_alim", f }, { "precio", 1.0 } });
    const qint64 id = Listar_Precios(t.c, a)[0].idPre;
    // The price row itself moves from May to June and from 10 to 20. Of the four lines, only Maiz
    // on sheet 1 is both of this feed and in the range; that sheet is dated on the first day of
    // the range, so the start is included.
    ASSERT_TRUE(Corregir_Precio(t.c, id, kJun, 20, RangoFechas { kMay, kJun }));
    EXPECT_EQ(Precio_Vigente(t.c, a).precio, 20);
    EXPECT_EQ(Precio_Vigente(t.c, a).fecha, kJun);
    // The total of one and the narrower count below together prove that the right line changed and
    // no other did.
    EXPECT_EQ(t.count(QStringLiteral("select count(*) from detalle_planilla where precio = 20")), 1);
    EXPECT_EQ(t.count(QStringLiteral("select count(*) from detalle_planilla where precio = 20 and id_planilla = 1 "
                                     "and id_alim = ?"),
                  { a }),
        1);
    EXPECT_FALSE(Corregir_Precio(t.c, 999, kJun, 1, std::nullopt));
}
