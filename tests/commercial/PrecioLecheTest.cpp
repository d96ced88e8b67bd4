// The milk price: one row per day, the latest day's price, the list's entries and the typed text.
#include "commercial/PrecioLeche.h"

#include "support/SchemaFixture.h"

#include "core/db/Connection.h"
#include "core/db/OleDate.h"
#include "core/services/Session.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::commercial;

namespace {

class MilkPrice : public ::testing::Test {
protected:
    void SetUp() override { session().separadorDecimal = QLatin1Char(','); }
    db::Connection& conn() { return db->conn(); }
    qint64 filas() { return conn().scalar(QStringLiteral("select count(*) from Precio_Leche")).toInt(); }

    std::unique_ptr<test::TempDb> db = test::currentSchemaDb();
};

} // namespace

TEST_F(MilkPrice, OneRowPerDayAndTheLatestDayIsInForce)
{
    EXPECT_FALSE(Ultimo_Precio_Leche(conn()));
    EXPECT_TRUE(Listar_Precios_Leche(conn()).empty());

    Guardar_Precio_Leche(conn(), 35.5, QDate(2024, 3, 15));
    Guardar_Precio_Leche(conn(), 36.25, QDate(2024, 3, 15));
    EXPECT_EQ(filas(), 1);
    EXPECT_DOUBLE_EQ(*Ultimo_Precio_Leche(conn()), 36.25);

    // An earlier day leaves the latest price as it was.
    Guardar_Precio_Leche(conn(), 30, QDate(2024, 3, 1));
    EXPECT_DOUBLE_EQ(*Ultimo_Precio_Leche(conn()), 36.25);
    const auto lista = Listar_Precios_Leche(conn());
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(Entrada_Precio_Leche(lista[0]), QStringLiteral("15/03/2024 | $ 36,25"));
    EXPECT_EQ(Entrada_Precio_Leche(lista[1]), QStringLiteral("01/03/2024 | $ 30"));

    // A day stored with a time of day is still that day.
    conn().execute(QStringLiteral("update Precio_Leche set Fecha = ? where Precio = 30"),
        { db::toOle(QDate(2024, 3, 1), QTime(18, 0)) });
    Guardar_Precio_Leche(conn(), 31, QDate(2024, 3, 1));
    EXPECT_EQ(filas(), 2);
}

TEST(MilkPriceText, TypingChoosingAndLeavingTheField)
{
    struct Key {
        char typed;
        int kept;
    };
    // "." stays "." (thousands where it groups in threes, read by the typed-number reader).
    const Key keys[]
        = { { '.', '.' }, { ',', ',' }, { '5', '5' }, { ' ', ' ' }, { 'a', 0 }, { '-', 0 }, { '\b', 8 }, { '\r', 13 } };
    for (const Key& k : keys) {
        SCOPED_TRACE(k.typed);
        EXPECT_EQ(Tecla_Precio_Leche(k.typed), k.kept);
    }
    EXPECT_EQ(Precio_De_Entrada(QStringLiteral("15/03/2024 | $ 36,25")), QStringLiteral("36,25"));
    session().separadorDecimal = QLatin1Char(',');
    EXPECT_DOUBLE_EQ(*Leer_Precio_Leche(QStringLiteral("35,5")), 35.5);
    EXPECT_DOUBLE_EQ(*Leer_Precio_Leche(QString()), 0);
    EXPECT_FALSE(Leer_Precio_Leche(QStringLiteral("3 5")));
    EXPECT_DOUBLE_EQ(*Leer_Precio_Leche(QStringLiteral("1.250")), 1250);
}
