/*
 * Drives the stock calculation against temporary databases and checks four things: the sums over
 * vouchers, mixer loads and production; the FIFO price layers; failure handling; and the running
 * totals. Helpers write rows directly into the tables, build a request and pass options whose
 * hooks record the prices applied, so a test can compare the returned stock and price with the
 * rows left in stock_compra. The later tests change indexes, triggers and history rows, then
 * require the totals to agree with a sum made from the first day. FIFO is switched off wherever
 * plain sums are compared, because reconciling layers writes to the database.
 */
#include "stock/ComprobarStock.h"

#include "core/db/Connection.h"
#include "core/schema/AcumuladoStock.h"
#include "core/schema/ComprobarTablas.h"
#include "core/schema/SampleFeedlot.h"
#include "core/services/ErrorText.h"
#include "support/SchemaFixture.h"
#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include <sqlcipher/sqlite3.h>

#include <gtest/gtest.h>

#include <vector>

using namespace vf;
using namespace vf::stock;

namespace {

// Shared date of the layers and of the purchases made by setStock. Since a date bound excludes its
// own day, a test that wants such a purchase counted must pass at least the day after.
const QDate kDay(2024, 5, 10);

// kind: "compra", "recuento", "produccion" or "egreso".
qint64 voucher(db::Connection& c, const QString& kind, const QDate& day, qint64 feed, double kg, double price = 10)
{
    // The direction of a movement lives in the header flags, so callers pass a positive quantity
    // for an egreso too. An unknown kind would be stored as an ingreso with the three other flags
    // off.
    const bool out = kind == QLatin1String("egreso");
    // The header goes in first because the line below is tied to it by this id. Note that an
    // egreso also carries the recuento flag.
    const qint64 id = test::insert(c, "Movimientos_stock",
        { { "descripcion", kind }, { "N_operacion", QStringLiteral("1") }, { "Fecha", day }, { "ingreso", !out },
            { "egreso", out }, { "compra", kind == QLatin1String("compra") },
            { "produccion", kind == QLatin1String("produccion") },
            { "recuento", kind == QLatin1String("recuento") || out } });
    // One line per voucher. The price defaults to 10 even for an egreso, which matters when a test
    // looks at average prices.
    test::insert(c, "detalle_Movimiento_stock",
        { { "id", id }, { "id_alim", feed }, { "cantidad", kg }, { "precio_uni", price }, { "total", kg * price },
            { "Nombre", QStringLiteral("x") } });
    return id;
}

// Feeds 2 and 3 without movements but the test's own.
struct StockDb {
    // Must stay declared before the reference below: members are initialised in declaration order,
    // and the connection belongs to this object.
    std::unique_ptr<test::TempDb> db = test::currentSchemaDb();
    db::Connection& c = db->conn();

    // Adds a pending price layer. Insertion order matters, since ids grow with it and layers()
    // reads them back by id. STOCK_COMPRA is a fixed 100 whatever the other values, which the
    // failure test relies on to spot a stray write.
    void layer(qint64 feed, double stkFecha, double restante, double price)
    {
        test::insert(c, "stock_compra",
            { { "id_compra", 0 }, { "id_alim", feed }, { "fecha", kDay }, { "STK_FECHA", stkFecha },
                { "STOCK_COMPRA", 100.0 }, { "restante", restante }, { "precio_uni", price } });
    }
    struct Layer {
        double stkFecha, restante, price;
    };
    // Returns the feed's surviving layers, oldest id first, so a test can compare them by
    // position. An empty result means that all of them have been used up.
    std::vector<Layer> layers(qint64 feed)
    {
        std::vector<Layer> v;
        const auto rs = c.query(QStringLiteral("select STK_FECHA, restante, precio_uni from stock_compra where "
                                               "id_alim = ? order by id"),
            { feed });
        for (const auto& r : rs.rows())
            v.push_back({ r.at(0).toDouble(), r.at(1).toDouble(), r.at(2).toDouble() });
        return v;
    }
    // Sets the feed's stock to exactly `kg` with one purchase (no other movements).
    void setStock(qint64 feed, double kg)
    {
        // Removes the lines and leaves their headers behind, which is enough because the
        // quantities are in the lines. Running totals have to follow this delete as well. A
        // negative kg is allowed and gives a negative stock.
        c.execute(QStringLiteral("delete from detalle_Movimiento_stock where id_alim = ?"), { feed });
        voucher(c, QStringLiteral("compra"), kDay, feed, kg);
    }
};

// Records what the hooks are asked to do instead of writing prices anywhere. The lambdas hold a
// pointer to this object, so it must outlive the options made from it and must not be moved or
// copied in between.
struct PriceLog {
    struct Entry {
        qint64 feed;
        double price;
        QDate date;
    };
    std::vector<Entry> prices;
    std::vector<qint64> concentrates;
    StockOptions options(bool fifo = true)
    {
        StockOptions o;
        o.usarFifo = fifo;
        // A fixed day, different from kDay, lets a test recognise prices that were dated by the
        // options and not by the layer or the voucher.
        o.today = QDate(2024, 6, 1);
        o.hooks.guardarPrecio = [this](db::Connection&, qint64 f, double p, const QDate& d) {
            prices.push_back({ f, p, d });
        };
        o.hooks.modificarConcentrados = [this](db::Connection&, qint64 f) { concentrates.push_back(f); };
        return o;
    }
};

// Builds a request for a plain feed. The default null date means no upper bound, which is also
// what lets FIFO reconciliation run.
StockRequest feed(qint64 id, QDate bound = {}, bool sinCargas = false)
{
    StockRequest r;
    r.idAlimento = id;
    r.fechaHasta = bound;
    r.sinCargas = sinCargas;
    return r;
}

} // namespace

// The feedlot's mixers loaded 335 + 230 kg of Maiz on its day.
TEST(ComprobarStock, SumsVouchersLoadsAndProduction)
{
    test::SmallFeedlot f;
    db::Connection& c = f.conn();
    const qint64 maiz = f.ids().maiz;
    const QDate dia = test::SmallFeedlot::kDia;
    PriceLog log;
    const auto o = log.options(false);
    // Soja goes into the mixers only inside the concentrate.
    EXPECT_EQ(Comprobar_Stock(c, feed(f.ids().soja), o).stock, 0);
    EXPECT_EQ(Comprobar_Stock(c, feed(f.ids().soja), o).precio, 0);
    // With no vouchers yet, the loads alone count: 0 - (335 + 230) = -565. A negative stock is
    // reported as it is, not cut off at zero.
    EXPECT_DOUBLE_EQ(Comprobar_Stock(c, feed(maiz), o).stock, -565);

    voucher(c, QStringLiteral("compra"), dia, maiz, 1000, 10);
    voucher(c, QStringLiteral("compra"), dia, f.ids().soja, 5000); // another feed
    // 1000 bought - 565 loaded = 435. The 5000 kg of Soja must not leak in.
    EXPECT_DOUBLE_EQ(Comprobar_Stock(c, feed(maiz), o).stock, 435);
    // sinCargas leaves the mixer loads out, so the full 1000 kg remain.
    EXPECT_DOUBLE_EQ(Comprobar_Stock(c, feed(maiz, {}, true), o).stock, 1000);

    // The bound excludes its own day.
    voucher(c, QStringLiteral("recuento"), dia.addDays(3), maiz, 300, 14);
    voucher(c, QStringLiteral("egreso"), dia.addDays(3), maiz, 50);
    EXPECT_DOUBLE_EQ(Comprobar_Stock(c, feed(maiz, dia.addDays(3)), o).stock, 435);
    // One day later the bound takes in both vouchers: 435 + 300 - 50 = 685.
    EXPECT_DOUBLE_EQ(Comprobar_Stock(c, feed(maiz, dia.addDays(4)), o).stock, 685);
    EXPECT_DOUBLE_EQ(Comprobar_Stock(c, feed(maiz, dia), o).stock, 0); // before the day's loads
    // A plain average of the incoming lines, not weighted by kilos: weighting 1000 kg at 10 and
    // 300 kg at 14 would give about 10.92. The egreso at the default price 10 stays out too, or
    // the result would be about 11.33.
    EXPECT_DOUBLE_EQ(Comprobar_Stock(c, feed(maiz), o).precio, 12); // average of 10 and 14

    // A mix: produced by a turno 99 trip, loaded into others.
    const qint64 mix = f.addConcentrado(QStringLiteral("Mezcla"), { { maiz, 60 }, { f.ids().soja, 40 } }, 0, true);
    // This trip plays two parts: it produces 300 + 200 = 500 kg of the mix and takes 300 kg of
    // Maiz out of stock.
    f.addLectura({ .id = 2001,
        .turno = QStringLiteral("99"),
        .receta = mix,
        .cargas = { { maiz, 300, 300 }, { f.ids().soja, 200, 200 } } });
    f.addLectura({ .id = 2002, .viaje = f.ids().viajeManana, .cargas = { { mix, 200, 200 } } });
    StockRequest asMix;
    asMix.idMezcla = mix;
    StockRequest asConcentrate;
    asConcentrate.idConcentrado = mix;
    // As a mix, production counts: 500 made - 200 loaded = 300. As a concentrate, the same id
    // ignores the production trip and gives 0 - 200 = -200.
    EXPECT_DOUBLE_EQ(Comprobar_Stock(c, asMix, o).stock, 300);
    EXPECT_DOUBLE_EQ(Comprobar_Stock(c, asConcentrate, o).stock, -200);
    // The flag of stockConcentrado picks between those two readings, so its results must match the
    // two requests above.
    EXPECT_DOUBLE_EQ(stockConcentrado(c, mix, true, o), 300);
    EXPECT_DOUBLE_EQ(stockConcentrado(c, mix, false, o), -200);
    // The last unbounded figure was 300 - 50 higher than 435, that is 685; the production trip's
    // 300 kg bring it to 385.
    EXPECT_DOUBLE_EQ(Comprobar_Stock(c, feed(maiz), o).stock, 385); // the mix's production used Maiz
}

TEST(ComprobarStock, FifoLayersFollowConsumption)
{
    // For each case, `left` holds the expected layers in id order and `applied` the prices handed
    // to the hook, oldest layer first. Consumption is the layer's STK_FECHA minus the stock now,
    // and it is taken from every layer in full, because each restante already includes the stock
    // below it. With stock 880, 1000 - 880 = 120 are consumed: layer 1 ends at -20 and is removed,
    // layer 2 keeps 400 - 120 = 280 and layer 3 keeps 880.
    struct Case {
        const char* name;
        double stockNow;
        std::vector<StockDb::Layer> left;
        std::vector<double> applied;
    };
    // L1: 100 kg of older stock before its price 10; L2: 400 kg before 12; L3: 1000 kg before 15.
    const std::vector<Case> cases = {
        { "nothing consumed", 1000, { { 1000, 100, 10 }, { 1000, 400, 12 }, { 1000, 1000, 15 } }, {} },
        { "some consumed", 950, { { 950, 50, 10 }, { 950, 350, 12 }, { 950, 950, 15 } }, {} },
        { "first layer used up", 880, { { 880, 280, 12 }, { 880, 880, 15 } }, { 10 } },
        { "first layer exactly used up", 900, { { 900, 300, 12 }, { 900, 900, 15 } }, { 10 } },
        { "stock rose", 1200, { { 1200, 100, 10 }, { 1200, 400, 12 }, { 1200, 1000, 15 } }, {} },
        { "more than two layers' worth", 400, { { 400, 400, 15 } }, { 10, 12 } },
        { "everything", -50, {}, { 10, 12, 15 } },
    };
    // A new database and log per case, since reconciling deletes and rewrites the layers. The
    // boundary cases matter most: at stock 900 the first layer reaches exactly 0 and counts as
    // used up, while at 1200 the consumption is negative, so restante stays put and just STK_FECHA
    // moves up.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        StockDb s;
        PriceLog log;
        s.layer(2, 1000, 100, 10);
        s.layer(2, 1000, 400, 12);
        s.layer(2, 1000, 1000, 15);
        s.layer(3, 1000, 10, 99); // another feed's layer stays
        s.setStock(2, k.stockNow);
        const auto r = Comprobar_Stock(s.c, feed(2), log.options());
        EXPECT_DOUBLE_EQ(r.stock, k.stockNow);
        const auto left = s.layers(2);
        // Fatal on purpose: the loop indexes both vectors, so a different size must end the test
        // before it reads past the end.
        ASSERT_EQ(left.size(), k.left.size());
        for (size_t i = 0; i < left.size(); ++i) {
            EXPECT_DOUBLE_EQ(left[i].stkFecha, k.left[i].stkFecha) << i;
            EXPECT_DOUBLE_EQ(left[i].restante, k.left[i].restante) << i;
            EXPECT_DOUBLE_EQ(left[i].price, k.left[i].price) << i;
        }
        ASSERT_EQ(log.prices.size(), k.applied.size());
        for (size_t i = 0; i < k.applied.size(); ++i) {
            EXPECT_EQ(log.prices[i].feed, 2);
            EXPECT_DOUBLE_EQ(log.prices[i].price, k.applied[i]);
            EXPECT_EQ(log.prices[i].date, QDate(2024, 6, 1));
        }
        // When several layers run out in one call, the price returned is that of the last one
        // applied. Cases that apply nothing leave the price unchecked.
        if (!k.applied.empty()) {
            EXPECT_DOUBLE_EQ(r.precio, k.applied.back());
        }
        EXPECT_TRUE(log.concentrates.empty()); // a used-up layer recomputes no concentrate
        EXPECT_EQ(s.layers(3).size(), 1u);
    }
}

TEST(ComprobarStock, FifoIsIncrementalAndOnlyForUnboundFeeds)
{
    StockDb s;
    PriceLog log;
    s.layer(2, 1000, 100, 10);
    s.setStock(2, 940);
    Comprobar_Stock(s.c, feed(2), log.options());
    // The first call consumed 60, leaving restante 40 and moving STK_FECHA to 940. The repeat
    // therefore sees 940 - 940 = 0. If STK_FECHA had stayed at 1000, it would take the 60 again
    // and use up the layer.
    Comprobar_Stock(s.c, feed(2), log.options()); // nothing new consumed
    ASSERT_EQ(s.layers(2).size(), 1u);
    EXPECT_DOUBLE_EQ(s.layers(2)[0].restante, 40);
    // Another 60 kg are gone, more than the 40 left, so any call below that did reconcile would
    // remove the layer and log a price.
    s.setStock(2, 880);

    // No reconciliation: FIFO off, a date bound, a concentrate id.
    Comprobar_Stock(s.c, feed(2), log.options(false));
    // The day after kDay still includes the purchase, so the stock is the same 880 and it is the
    // bound itself that must hold the reconciliation back.
    Comprobar_Stock(s.c, feed(2, kDay.addDays(1)), log.options());
    StockRequest asConcentrate;
    asConcentrate.idConcentrado = 2;
    Comprobar_Stock(s.c, asConcentrate, log.options());
    EXPECT_DOUBLE_EQ(s.layers(2)[0].restante, 40);
    EXPECT_TRUE(log.prices.empty());

    // Same stock, with FIFO on and no bound: 40 - (940 - 880) = -20, so the pending layer goes and
    // its price 10 is applied once.
    Comprobar_Stock(s.c, feed(2), log.options());
    EXPECT_TRUE(s.layers(2).empty());
    ASSERT_EQ(log.prices.size(), 1u);
    EXPECT_DOUBLE_EQ(log.prices[0].price, 10);
}

TEST(ComprobarStock, PurchaseLineLayers)
{
    StockDb s;
    PriceLog log;
    // Differs from both kDay and the options' today, so the check on the logged date shows that an
    // immediate price takes the purchase's own day.
    const QDate day(2024, 5, 20);
    // Stock 0: the price is the feed's at once, no layer.
    EXPECT_FALSE(Registrar_Capa_Compra(s.c, 7, 2, day, 500, 12.5, true, log.options()));
    ASSERT_EQ(log.prices.size(), 1u);
    EXPECT_DOUBLE_EQ(log.prices[0].price, 12.5);
    EXPECT_EQ(log.prices[0].date, day);
    // Unlike a layer used up by consumption, a price that applies at once also asks for the
    // concentrates containing the feed to be recomputed.
    EXPECT_EQ(log.concentrates, std::vector<qint64> { 2 });
    EXPECT_TRUE(s.layers(2).empty());

    // Stock 800: a pending layer.
    s.setStock(2, 800);
    // A true result means a layer was stored. Its price 12.5 waits until the 800 kg already in
    // stock have been consumed.
    EXPECT_TRUE(Registrar_Capa_Compra(s.c, 8, 2, day, 500, 12.5, true, log.options()));
    const auto rs = s.c.query(QStringLiteral("select id_compra, fecha, STK_FECHA, STOCK_COMPRA, restante, precio_uni "
                                             "from stock_compra where id_alim = 2"));
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.at(0, 0).toInt(), 8);
    EXPECT_EQ(rs.at(0, 1).toDate(), day);
    // STK_FECHA and restante both start at the 800 kg found in stock, while STOCK_COMPRA keeps the
    // 500 kg bought. The purchase has no voucher in this test, so it is not part of the 800.
    EXPECT_DOUBLE_EQ(rs.at(0, 2).toDouble(), 800);
    EXPECT_DOUBLE_EQ(rs.at(0, 3).toDouble(), 500);
    EXPECT_DOUBLE_EQ(rs.at(0, 4).toDouble(), 800);
    EXPECT_DOUBLE_EQ(rs.at(0, 5).toDouble(), 12.5);
    EXPECT_EQ(log.prices.size(), 1u);

    // Counts, production, archive carry-overs and lines without a price take no part.
    s.setStock(3, 0);
    // With stock 0, a line that did take part would apply its price at once and show up in the
    // log. The three calls each switch off one condition: the flag, the price, and FIFO.
    EXPECT_FALSE(Registrar_Capa_Compra(s.c, 9, 3, day, 500, 12.5, false, log.options()));
    EXPECT_FALSE(Registrar_Capa_Compra(s.c, 9, 3, day, 500, 0, true, log.options()));
    EXPECT_FALSE(Registrar_Capa_Compra(s.c, 9, 3, day, 500, 12.5, true, log.options(false)));
    EXPECT_EQ(log.prices.size(), 1u);
    EXPECT_TRUE(s.layers(3).empty());
}

TEST(ComprobarStock, FailuresPropagateOrAreReported)
{
    StockDb s;
    s.layer(2, 1000, 100, 10);
    s.setStock(2, 500);
    PriceLog log;
    auto o = log.options();
    // Stock 500 against a layer of 1000/100 means 500 consumed, so the layer runs out and this
    // hook is reached.
    o.hooks.guardarPrecio = [](db::Connection&, qint64, double, const QDate&) {
        throw AppError(11, QStringLiteral("Division por cero"));
    };
    {
        // The transaction belongs to the caller and is left without a commit, so the end of the
        // block rolls back whatever was done before the throw. The layer must then be there again.
        db::Transaction tx(s.c);
        EXPECT_THROW(Comprobar_Stock(s.c, feed(2), o), AppError);
    }
    EXPECT_EQ(s.layers(2).size(), 1u);

    // Without a caller's transaction a failure at the second used-up layer still undoes the first.
    s.layer(2, 1000, 400, 12);
    int calls = 0;
    auto second = log.options();
    // 500 consumed uses up both layers (100 and 400), so the hook runs twice and fails the second
    // time. Its own update touches the table first, to show that work done by a hook is undone
    // together with the layer changes.
    second.hooks.guardarPrecio = [&calls](db::Connection& c, qint64, double, const QDate&) {
        c.execute(QStringLiteral("update stock_compra set STOCK_COMPRA = 1"));
        if (++calls == 2)
            throw AppError(11, QStringLiteral("Division por cero"));
    };
    EXPECT_THROW(Comprobar_Stock(s.c, feed(2), second), AppError);
    EXPECT_EQ(calls, 2);
    // The calculation opened its own transaction here, and it must have closed it while the
    // exception passed through, or the connection would stay locked in it.
    EXPECT_FALSE(s.c.inTransaction());
    ASSERT_EQ(s.layers(2).size(), 2u);
    EXPECT_DOUBLE_EQ(s.layers(2)[0].restante, 100);
    // Both layers were created with STOCK_COMPRA 100, so a single 1 would mean that a hook's write
    // survived.
    EXPECT_EQ(s.c.scalar(QStringLiteral("select count(*) from stock_compra where STOCK_COMPRA = 1")).toInt(), 0);

    test::ScriptedServicesScope scripted;
    // The reporting variant turns the exception into one message and still returns the stock,
    // since the sum of 500 does not depend on the failed price step.
    const auto r = Comprobar_Stock_Informando(s.c, feed(2), o);
    EXPECT_DOUBLE_EQ(r.stock, 500);
    ASSERT_EQ(scripted.messages->shown.size(), 1u);
    EXPECT_EQ(scripted.messages->last().text, QStringLiteral("Division por cero en Procedimiento Comprobar_Stock"));
    EXPECT_EQ(scripted.messages->last().title, QStringLiteral(" Error 11"));
    EXPECT_EQ(scripted.messages->last().icon, MsgIcon::Critical);
}

// A file made before the sums had covering indexes: the check replaces its indexes, and every
// statement Comprobar_Stock runs then reads the readings and voucher lines from an index alone,
// or the feed's row of the running totals.
TEST(ComprobarStock, SumsReadCoveringIndexesAfterTheCheckOnAnOldFile)
{
    test::ScriptedServicesScope scripted;
    StockDb s;
    s.c.executeScript(QStringLiteral(
        "DROP INDEX ix_lectura_carga_id_viaje_Kg_Real; DROP INDEX ix_lectura_carga_id_alim_id_viaje_Kg_Real;"
        "DROP INDEX ix_lectura_descarga_id_viaje_Kg_Real; DROP INDEX "
        "ix_lectura_viajes_id_receta_turno_Fecha_Kg_Tot_Real;"
        "DROP INDEX ix_detalle_Movimiento_stock_id_alim_id_cantidad_precio_uni;"
        "CREATE INDEX ix_lectura_carga_id_viaje ON lectura_carga (id_viaje);"
        "CREATE INDEX ix_lectura_carga_id_alim_id_viaje ON lectura_carga (id_alim, id_viaje);"
        "CREATE INDEX ix_lectura_descarga_id_viaje ON lectura_descarga (id_viaje);"
        "CREATE INDEX ix_detalle_Movimiento_stock_id_alim ON detalle_Movimiento_stock (id_alim);"));
    ASSERT_TRUE(schema::Comprobar_Tablas(s.c).outcome.isOk());
    // Compares with a newly created schema, so a leftover narrow index fails the test just as a
    // missing wide one does.
    EXPECT_EQ(test::schemaDump(s.c), test::schemaDump(test::currentSchemaDb()->conn()));

    QStringList statements;
    // SQLite calls this as each statement starts. sqlite3_sql gives the text with its placeholders
    // unexpanded, so it can be prepared again below without any values.
    sqlite3_trace_v2(
        s.c.handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* out, void* stmt, void*) {
            static_cast<QStringList*>(out)->append(QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt))));
            return 0;
        },
        &statements);
    StockRequest mix;
    mix.idMezcla = 40;
    StockRequest bounded = feed(2, kDay);
    PriceLog log;
    // FIFO is off to keep layer statements out of the trace. The bounded request has to sum
    // history up to its day; the two others can read the running totals.
    for (const StockRequest& r : { feed(2), bounded, mix })
        Comprobar_Stock(s.c, r, log.options(false));
    // Tracing must stop before the plans are run: those statements would otherwise be appended to
    // the list while the loop is walking through it.
    sqlite3_trace_v2(s.c.handle(), 0, nullptr, nullptr);

    int sums = 0;
    for (const QString& sql : statements) {
        // Keeps the statements that add up quantities or read the running totals; their number is
        // checked at the end, so a filter that matches nothing cannot pass unnoticed.
        if (!sql.contains(QLatin1String("sum("), Qt::CaseInsensitive)
            && !sql.contains(QLatin1String("stock_acumulado")))
            continue;
        ++sums;
        SCOPED_TRACE(sql.toStdString());
        sqlite3_stmt* plan = nullptr; // the plan needs no parameter values
        ASSERT_EQ(
            sqlite3_prepare_v2(s.c.handle(), ("EXPLAIN QUERY PLAN " + sql).toUtf8().constData(), -1, &plan, nullptr),
            SQLITE_OK);
        while (sqlite3_step(plan) == SQLITE_ROW) {
            const QString detail = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
            // In SQLite's plan text SCAN means walking a whole table or index, SEARCH means going
            // straight to the matching rows. A lookup by primary key is accepted as well, since it
            // reaches a single row.
            EXPECT_FALSE(detail.startsWith(QLatin1String("SCAN"))) << detail.toStdString();
            EXPECT_TRUE(detail.contains(QLatin1String("COVERING INDEX"))
                || detail.contains(QLatin1String("PRIMARY KEY"))
                || detail.contains(QLatin1String("INDEX ix_stock_acumulado_id_alim")))
                << detail.toStdString();
        }
        sqlite3_finalize(plan);
    }
    // Incoming, exits and loads up to the bound; one row of the running totals for each of the others.
    EXPECT_EQ(sums, 5);
}

namespace {

// Every feed's, concentrate's and mix's stock (and all of them together) without a bound, from
// the running totals and summed from the first day: they must agree after every write.
void expectTotalsEqualTheHistory(db::Connection& c, const char* after)
{
    SCOPED_TRACE(after);
    PriceLog log;
    std::vector<StockRequest> requests(1); // no id: every feed
    for (const auto& r : c.query(QStringLiteral("select id from alimentos")).rows())
        for (qint64 StockRequest::*kind :
            { &StockRequest::idAlimento, &StockRequest::idConcentrado, &StockRequest::idMezcla }) {
            // The pointer to member sets one of the three id fields per request, so each row of
            // alimentos is tried as feed, concentrate and mix, whatever it really is.
            StockRequest q;
            q.*kind = r.at(0).toInt();
            requests.push_back(q);
        }
    StockRequest orphan; // lines of a feed that no longer exists
    orphan.idAlimento = 999;
    requests.push_back(orphan);
    for (StockRequest q : requests)
        for (bool sinCargas : { false, true }) {
            q.sinCargas = sinCargas;
            // This flag is the sole difference between the two calls: off, the running totals may
            // answer; on, the rows are summed again. FIFO stays off so that comparing changes
            // nothing.
            q.desdeElPrimerDia = false;
            const StockResult now = Comprobar_Stock(c, q, log.options(false));
            q.desdeElPrimerDia = true;
            const StockResult reference = Comprobar_Stock(c, q, log.options(false));
            // Totals kept by adding and subtracting build up rounding differently from a fresh
            // sum, so an exact comparison would fail on correct data.
            EXPECT_NEAR(now.stock, reference.stock, 1e-6)
                << q.idAlimento << "/" << q.idConcentrado << "/" << q.idMezcla << (sinCargas ? " sin cargas" : "");
            EXPECT_NEAR(now.precio, reference.precio, 1e-9) << q.idAlimento;
        }
}

} // namespace

// The running totals follow every kind of write to the readings and the vouchers, rolled back
// ones and cascades included, on a small generated feedlot.
TEST(ComprobarStock, RunningTotalsEqualTheSumsFromTheFirstDayThroughEveryWrite)
{
    auto db = test::currentSchemaDb();
    db::Connection& c = db->conn();
    sample::generateSampleFeedlot(c, sample::smallSample());
    // Without the totals in place, the comparisons below would prove nothing about them.
    ASSERT_TRUE(schema::hasAcumuladoStock(c));
    expectTotalsEqualTheHistory(c, "the generated feedlot");

    const qint64 mix = c.scalar(QStringLiteral("select min(id) from alimentos where concentrado <> 0")).toInt();
    const qint64 feed = c.scalar(QStringLiteral("select min(id_alim) from lectura_carga")).toInt();
    const qint64 other = c.scalar(QStringLiteral("select max(id_alim) from lectura_carga")).toInt();
    ASSERT_GT(mix, 0);
    // Several writes move lines from one feed to the other; with a single feed those moves would
    // change nothing.
    ASSERT_NE(feed, other);
    // The highest id in use, so trip + 1 and trip + 2 are free for the new trips.
    const qint64 trip = c.scalar(QStringLiteral("select max(id) from lectura_viajes")).toInt();
    // The order is part of the test, as later writes work on rows left by earlier ones. For
    // example, the 400 kg load is doubled to 800 and moved to the other feed, then its trip
    // becomes a production run and is finally deleted. Null feeds, null kilos, null prices and the
    // unknown feed 999 are mixed in because the totals must treat them as the sums do.
    const struct {
        const char* what;
        QString sql;
    } writes[] = {
        { "a trip with loads and a production run",
            QStringLiteral("insert into lectura_viajes (id, turno, id_receta, Fecha, Kg_Tot_Real) values "
                           "(%1, '1', 1, 45000, 900), (%2, '99', %3, 45000, 700);"
                           "insert into lectura_carga (id_viaje, id_alim, Kg_Real) values (%1, %4, 400), "
                           "(%1, %5, 500), (%2, %4, 650.25), (%1, null, 3), (%1, %4, null), (%1, 999, 11)")
                .arg(trip + 1)
                .arg(trip + 2)
                .arg(mix)
                .arg(feed)
                .arg(other) },
        { "loads changed in kilos and feed",
            QStringLiteral("update lectura_carga set Kg_Real = Kg_Real * 2 where id_viaje = %1;"
                           "update lectura_carga set id_alim = %2 where id_viaje = %1 and id_alim = %3")
                .arg(trip + 1)
                .arg(other)
                .arg(feed) },
        { "a production run changed and another no longer one",
            QStringLiteral("update lectura_viajes set Kg_Tot_Real = 720 where id = %1;"
                           "update lectura_viajes set turno = '99', id_receta = %2 where id = %3;"
                           "update lectura_viajes set turno = '2' where id = %1")
                .arg(trip + 2)
                .arg(mix)
                .arg(trip + 1) },
        { "trips deleted with their loads", QStringLiteral("delete from lectura_viajes where id >= %1").arg(trip) },
        { "a voucher with lines",
            QStringLiteral("insert into Movimientos_stock (id, descripcion, Fecha, ingreso, egreso) values "
                           "(90001, 'c', 45000, -1, 0), (90002, 'e', 45000, 0, -1);"
                           "insert into detalle_Movimiento_stock (id, id_alim, cantidad, precio_uni) values "
                           "(90001, %1, 1000, 12.5), (90001, %1, 250, null), (90001, null, 5, 3), "
                           "(90002, %2, 80, 1)")
                .arg(feed)
                .arg(other) },
        { "lines changed",
            QStringLiteral("update detalle_Movimiento_stock set cantidad = 1100, precio_uni = 13 where id = 90001 "
                           "and cantidad = 1000; update detalle_Movimiento_stock set id_alim = %1 where id = 90002;"
                           "update detalle_Movimiento_stock set id = 90002 where id = 90001 and cantidad = 250")
                .arg(feed) },
        { "a header's kind changed, then a header for an orphan line",
            QStringLiteral("update Movimientos_stock set ingreso = 0, egreso = -1 where id = 90001;"
                           "PRAGMA foreign_keys = OFF; insert into detalle_Movimiento_stock (id, id_alim, cantidad, "
                           "precio_uni) values (90003, %1, 60, 2); PRAGMA foreign_keys = ON;"
                           "insert into Movimientos_stock (id, descripcion, Fecha, ingreso, egreso) values "
                           "(90003, 'r', 45000, -1, 0)")
                .arg(feed) },
        { "a header deleted with its lines, and a line",
            QStringLiteral("delete from Movimientos_stock where id = 90001;"
                           "delete from detalle_Movimiento_stock where id = 90003") },
        { "a header deleted without its relation's cascade",
            QStringLiteral("PRAGMA foreign_keys = OFF; delete from Movimientos_stock where id = 90002;"
                           "PRAGMA foreign_keys = ON") },
        { "every voucher of a feed deleted",
            QStringLiteral("delete from detalle_Movimiento_stock where id_alim = %1").arg(other) },
    };
    for (const auto& w : writes) {
        // Has to run outside a transaction: SQLite ignores a change of foreign_keys inside one,
        // and the scripts that need an orphan line or a delete without cascade depend on it.
        c.executeScript(w.sql);
        expectTotalsEqualTheHistory(c, w.what);
    }

    // A rolled-back save and a rolled-back savepoint leave the totals as they were.
    const double before = stockAlimento(c, feed, {});
    {
        db::Transaction outer(c);
        c.executeNative(QStringLiteral("insert into lectura_carga (id_viaje, id_alim, Kg_Real) select min(id), ?, "
                                       "1234 from lectura_viajes"),
            { feed });
        {
            // Nested in the outer transaction, so this one is a savepoint. Neither is committed:
            // leaving the inner block undoes the delete but keeps the 1234 kg load, and leaving
            // the outer block undoes that too.
            db::Transaction inner(c);
            c.executeNative(QStringLiteral("delete from detalle_Movimiento_stock where id_alim = ?"), { feed });
            expectTotalsEqualTheHistory(c, "inside the savepoint");
        }
        expectTotalsEqualTheHistory(c, "after the savepoint's rollback");
    }
    EXPECT_DOUBLE_EQ(stockAlimento(c, feed, {}), before);
    expectTotalsEqualTheHistory(c, "after the rollback");
}

// A file whose totals lost a trigger gets them made again, from its rows, by the next check.
TEST(ComprobarStock, TheCheckRemakesTotalsThatLostATrigger)
{
    test::ScriptedServicesScope scripted;
    StockDb s;
    voucher(s.c, QStringLiteral("compra"), kDay, 2, 500);
    s.c.executeScript(QStringLiteral("DROP TRIGGER vf_acumulado_linea_ins"));
    voucher(s.c, QStringLiteral("compra"), kDay, 2, 300); // not counted by the totals
    // The totals now stand at 500 while the lines add up to 800. Putting the trigger back would
    // not be enough; the totals have to be rebuilt from the rows to reach 800.
    ASSERT_TRUE(schema::Comprobar_Tablas(s.c).outcome.isOk());
    EXPECT_DOUBLE_EQ(stockAlimento(s.c, 2, {}), 800);
    // A further purchase after the check shows that the trigger works again: 800 + 200 = 1000.
    voucher(s.c, QStringLiteral("compra"), kDay, 2, 200);
    EXPECT_DOUBLE_EQ(stockAlimento(s.c, 2, {}), 1000);
}
