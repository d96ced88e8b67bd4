// Dated prices per category and per stay: the price in force at a date, the period's list and
// the save of a grid's rows.
#include "commercial/PreciosFechados.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"
#include "core/services/Session.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::commercial;
using test::SmallFeedlot;

namespace {

// Checks how dated category and stay prices are looked up, listed, saved and deleted against a
// small feedlot database that is built anew for each test. Rows go in through the fixture's
// helpers or through the save functions, and the results are read back through the price lookup,
// the period list or a plain row count. Row counts are taken before a save and compared after it,
// so the checks do not depend on how many prices the feedlot starts with.
class DatedPrices : public ::testing::Test {
protected:
    // The grid's typed prices are read with this separator; the expected 1320.75 for "1.320,75"
    // rests on a decimal comma.
    void SetUp() override { session().separadorDecimal = QLatin1Char(','); }
    db::Connection& conn() { return f.conn(); }
    const SmallFeedlot::Ids& id() const { return f.ids(); }
    qint64 count(const QString& sql) { return conn().scalar(sql).toInt(); }

    // Members are destroyed in reverse order, so the scripted services exist before the feedlot
    // and outlast it.
    test::ScriptedServicesScope services;
    SmallFeedlot f;
};

// The feedlot's novillo has no price on the day before the first date, 1500 on the day before the
// second and 1650 on the second.
const QDate kFeb1(2024, 2, 1), kMar1(2024, 3, 1);

} // namespace

TEST_F(DatedPrices, CategoryPriceInForceAtADate)
{
    // One above the highest category id, so no category on file can have it.
    const qint64 sinPrecio = conn().scalar(QStringLiteral("select max(id_cat) from categorias_hacienda")).toInt() + 1;
    struct Case {
        const char* what;
        qint64 categoria;
        QDate fecha;
        double expected;
    };
    // Where no price is in force the lookup gives 0, not an error.
    const Case cases[] = {
        { "a category without prices", sinPrecio, kMar1, 0 },
        { "before its first price", id().novillo, kFeb1.addDays(-1), 0 },
        { "on a price's own date", id().novillo, kMar1, 1650 },
        { "between two prices", id().novillo, kMar1.addDays(-1), 1500 },
        { "another category's price is not taken", id().ternero, kFeb1.addDays(10), 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(Buscar_Precioxcat(conn(), c.categoria, c.fecha), c.expected);
    }
}

TEST_F(DatedPrices, ATieOnTheLatestDateGoesToTheLastEnteredAndPricesHaveTwoDecimals)
{
    // Entered in this order on one day: the last one holds, whatever the stored order.
    f.addPrecioCategoria(id().ternero, QDate(2024, 3, 10), 2100);
    f.addPrecioCategoria(id().ternero, QDate(2024, 3, 10), 2050);
    // The cheaper price wins here, which shows that entry order breaks the tie and not the amount.
    EXPECT_DOUBLE_EQ(Buscar_Precioxcat(conn(), id().ternero, QDate(2024, 3, 12)), 2050);
    // A stored time of day does not make it a later day than a price entered after it.
    conn().execute(QStringLiteral("update precio_x_categoria set fecha = fecha + 0.75 where precio = 2100"));
    // Adding 0.75 moves the 2100 row to 18:00. Ordered by the raw value it would be the latest,
    // but compared by day it still ties with 2050, which was entered after it.
    EXPECT_DOUBLE_EQ(Buscar_Precioxcat(conn(), id().ternero, QDate(2024, 3, 10)), 2050);

    f.addPrecioCategoria(id().ternero, QDate(2024, 3, 14), 3.4567);
    EXPECT_DOUBLE_EQ(Buscar_Precioxcat(conn(), id().ternero, QDate(2024, 3, 14)), 3.46);
}

TEST_F(DatedPrices, StayPriceInForceAtADate)
{
    f.addPrecioEstadia(QDate(2024, 3, 20), 380);
    EXPECT_DOUBLE_EQ(Buscar_PrecioxEst(conn(), QDate(2024, 3, 19)), 350);
    EXPECT_DOUBLE_EQ(Buscar_PrecioxEst(conn(), QDate(2024, 3, 20)), 380);
    EXPECT_DOUBLE_EQ(Buscar_PrecioxEst(conn(), kFeb1.addDays(-1)), 0);
    // Stay prices break a tie the same way: 380 and 390 share a day and 390 was entered last.
    f.addPrecioEstadia(QDate(2024, 3, 20), 390);
    EXPECT_DOUBLE_EQ(Buscar_PrecioxEst(conn(), QDate(2024, 4, 1)), 390);
}

TEST_F(DatedPrices, TheListHoldsThePeriodByDateAndLeavesOutDeletedCategories)
{
    // May holds none of the feedlot's own prices, so the list can be compared with exact sizes.
    // The later day is entered first to show that the list is sorted, and the 1 June row lies just
    // past the end; both ends of the period count.
    const QDate mayo1(2024, 5, 1), mayo31(2024, 5, 31);
    f.addPrecioCategoria(id().novillo, mayo31, 1800);
    f.addPrecioCategoria(id().ternero, mayo1, 2000);
    f.addPrecioCategoria(id().novillo, QDate(2024, 6, 1), 1850);
    auto lista = Listar_Precios_Categoria(conn(), mayo1, mayo31);
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[0].fecha, mayo1);
    EXPECT_EQ(lista[0].nombreCategoria, QStringLiteral("Ternero"));
    EXPECT_EQ(lista[0].categoria, id().ternero);
    EXPECT_EQ(lista[1].fecha, mayo31);
    EXPECT_DOUBLE_EQ(lista[1].precio, 1800);

    // The optional last argument narrows the list to one category; without it the list covers them
    // all.
    lista = Listar_Precios_Categoria(conn(), mayo1, mayo31, id().novillo);
    ASSERT_EQ(lista.size(), 1u);
    EXPECT_EQ(lista[0].fecha, mayo31);

    conn().execute(QStringLiteral("delete from categorias_hacienda where id_cat = ?"), { id().ternero });
    lista = Listar_Precios_Categoria(conn(), mayo1, mayo31);
    ASSERT_EQ(lista.size(), 1u);
    EXPECT_EQ(lista[0].categoria, id().novillo);
    EXPECT_TRUE(Listar_Precios_Categoria(conn(), QDate(2023, 1, 1), QDate(2023, 12, 31)).empty());

    const auto estadias = Listar_Precios_Estadia(conn(), kFeb1, kMar1);
    ASSERT_EQ(estadias.size(), 2u);
    EXPECT_DOUBLE_EQ(estadias[0].precio, 320);
    EXPECT_DOUBLE_EQ(estadias[1].precio, 350);
}

TEST_F(DatedPrices, ABadRowRefusesTheWholeSaveNamingIt)
{
    const qint64 antes = count(QStringLiteral("select count(*) from precio_x_categoria"));
    // The stored 1650 row, needed for its id: a row with an id rewrites that price, one with an
    // empty id is new.
    const auto guardado = Listar_Precios_Categoria(conn(), kMar1, kMar1, id().novillo).at(0);
    const QDate d(2024, 4, 1);
    struct Case {
        const char* what;
        PrecioEditado mala;
        const char* names;
    };
    // Each bad row stands third in the grid and rows are counted from 1, hence "fila 3". The
    // message adds the date when the row has a readable one; otherwise it quotes the typed text,
    // as with 31 February.
    const Case cases[] = {
        { "no category", { {}, d, 10.0, 0 }, "La fila 3 (01/04/2024) no tiene una Categoria" },
        { "a category not on file", { {}, d, 10.0, 9999 }, "La fila 3 (01/04/2024) no tiene una Categoria" },
        { "no price", { {}, d, QString(), id().novillo }, "La fila 3 (01/04/2024) no tiene un Precio" },
        { "a price that is no number", { {}, d, QStringLiteral("abc"), id().novillo }, "\"abc\"" },
        { "a date that is no date", { {}, QStringLiteral("31/02/2024"), 10.0, id().novillo },
            "La fila 3 no tiene una Fecha válida: \"31/02/2024\"" },
        { "a stored row without date", { guardado.id, QString(), 10.0, id().novillo }, "La fila 3 no tiene una Fecha" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Good rows stand before and after the bad one, among them a rewrite of 1650 to 1700, so a
        // save that stopped halfway would leave traces. The last row is new and undated, which
        // alone is no reason to refuse.
        const std::vector<PrecioEditado> filas { { {}, d, 11.0, id().novillo },
            { guardado.id, kMar1, 1700.0, id().novillo }, c.mala, { {}, d, 12.0, id().ternero },
            { {}, QString(), 13.0, id().ternero } };
        const Outcome o = Grabar_Precios_Categoria(conn(), filas);
        ASSERT_TRUE(o.isRefused());
        EXPECT_TRUE(o.text().contains(QString::fromUtf8(c.names))) << o.text().toStdString();
        EXPECT_EQ(o.title(), kCaptionPrexCat);
        EXPECT_EQ(count(QStringLiteral("select count(*) from precio_x_categoria")), antes);
        // The row count would miss a rewrite, so the old 1650 is checked as well.
        EXPECT_DOUBLE_EQ(Buscar_Precioxcat(conn(), id().novillo, kMar1), 1650);
    }
}

TEST_F(DatedPrices, ASaveAddsNewRowsOnceRewritesTheListedAndSkipsNewRowsWithoutDate)
{
    const qint64 antes = count(QStringLiteral("select count(*) from precio_x_categoria"));
    const auto guardado = Listar_Precios_Categoria(conn(), kMar1, kMar1, id().novillo).at(0);
    // The stored row changes date, price and category at once. "3/4/2024" is read day first, as 3
    // April, and the point in "7.5" is a decimal one because no group of three digits follows it.
    // The last row has a price but neither id nor date, so it is skipped.
    const std::vector<PrecioEditado> filas {
        { guardado.id, QDate(2024, 3, 2), QStringLiteral("1.320,75"), id().ternero },
        { {}, QStringLiteral("3/4/2024"), QStringLiteral("7.5"), id().novillo }, { {}, QString(), 99.0, id().novillo }
    };
    ASSERT_TRUE(Grabar_Precios_Categoria(conn(), filas).isOk());
    EXPECT_EQ(count(QStringLiteral("select count(*) from precio_x_categoria")), antes + 1);
    EXPECT_DOUBLE_EQ(Buscar_Precioxcat(conn(), id().ternero, QDate(2024, 3, 2)), 1320.75);
    EXPECT_DOUBLE_EQ(Buscar_Precioxcat(conn(), id().novillo, QDate(2024, 4, 3)), 7.5);
    // The 1650 row now belongs to ternero, so novillo falls back to its earlier 1500.
    EXPECT_DOUBLE_EQ(Buscar_Precioxcat(conn(), id().novillo, QDate(2024, 3, 2)), 1500);

    ASSERT_TRUE(Grabar_Precios_Estadia(conn(), { { {}, QDate(2024, 4, 1), 400.0 } }).isOk());
    EXPECT_DOUBLE_EQ(Buscar_PrecioxEst(conn(), QDate(2024, 4, 2)), 400);
    EXPECT_TRUE(Grabar_Precios_Estadia(conn(), { { {}, QDate(2024, 4, 1), QStringLiteral("x") } }).isRefused());

    Borrar_Precio_Categoria(conn(), guardado.id);
    // The save added one row and the delete took one away, which gives the starting count again.
    EXPECT_EQ(count(QStringLiteral("select count(*) from precio_x_categoria")), antes);
}
