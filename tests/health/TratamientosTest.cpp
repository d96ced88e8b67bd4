// The treatment entry without widgets: pens and batches offered, the line's cost, the checks of
// "Ingresar" and the save, on the small feedlot.
#include "health/Tratamientos.h"
#include "health/CostosSanitarios.h"

#include "core/db/Connection.h"

#include "support/SmallFeedlot.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::health;
using test::SmallFeedlot;

namespace {

// The tests share pen 3 of the small feedlot, and SetUp extends it before each of them. Lines for
// the save tests are made by linea, which goes through Ingresar, so what is saved has passed the
// same checks as an entry typed by the user.
class Tratamientos : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pen 3 holds three batches of three owners: T-104 La Ñata's, T-105 La Paz's, T-106 the feedlot's.
        f.addLote({ QStringLiteral("3"), QStringLiteral("T-105"), f.ids().ternero, 12, 170, 0.9, SmallFeedlot::kDia,
            QStringLiteral("H"), QStringLiteral("Braford"), f.ids().laPaz });
        // Owner 0 stands for the feedlot itself and is read back as "Propio", unlike an owner
        // number that matches nobody.
        f.addLote({ QStringLiteral("3"), QStringLiteral("T-106"), f.ids().ternero, 20, 175, 0.9, SmallFeedlot::kDia,
            QStringLiteral("H"), QStringLiteral("Braford"), 0 });
    }
    db::Connection& conn() { return f.conn(); }
    qint64 count(const QString& sql, const QVariantList& p = {}) { return conn().scalar(sql, p).toInt(); }
    // The defaults, dose 2,5 at 80 per dose, give 200 per head, which the expected totals below
    // build on. The check is EXPECT because ASSERT can't be used in a function that returns a
    // value.
    static LineaTratamiento linea(const QString& corral, qint64 producto, const std::vector<LoteTratado>& lotes,
        const QString& dosis = QStringLiteral("2,5"), const QString& costo = QStringLiteral("80"))
    {
        const Result<LineaTratamiento> l
            = Ingresar({ producto, QStringLiteral("Producto %1").arg(producto), dosis, costo, corral, lotes });
        EXPECT_TRUE(l.isOk()) << l.outcome().text().toStdString();
        return l.value();
    }
    SmallFeedlot f;
};

} // namespace

TEST_F(Tratamientos, ThePensBatchesComeWithTheirCategoryAndOwnerNames)
{
    // A batch whose owner and category are gone.
    f.addLote({ QStringLiteral("3"), QStringLiteral("T-107"), 999, 5, 150, 0.9, SmallFeedlot::kDia, QStringLiteral("M"),
        QStringLiteral("Cruza"), 777 });
    // Category 999 and owner 777 match no row, yet T-107 must still be listed, with "Sin
    // Especificar" in both places. A lookup that dropped batches without a match would return
    // three and hide animals that are in the pen.
    const std::vector<LoteCorral> lotes = Cargar_detalle_corral(conn(), QStringLiteral("3"));
    ASSERT_EQ(lotes.size(), 4u);
    QStringList vistos;
    for (const LoteCorral& l : lotes)
        vistos << QStringLiteral("%1 %2 %3 %4 %5").arg(l.tropa, l.categoria, l.raza).arg(l.cabezas).arg(l.hotelero);
    EXPECT_EQ(vistos,
        QStringList({ QStringLiteral("T-104 Ternero Braford 30 ESTANCIA LA ÑATA"),
            QStringLiteral("T-105 Ternero Braford 12 ESTANCIA LA PAZ"),
            QStringLiteral("T-106 Ternero Braford 20 Propio"),
            QStringLiteral("T-107 Sin Especificar Cruza 5 Sin Especificar") }));
    EXPECT_EQ(lotes[0].idHac, QStringLiteral("3"));
    // A pen without batches gives an empty list, not an error.
    EXPECT_TRUE(Cargar_detalle_corral(conn(), QStringLiteral("4")).empty());
}

TEST_F(Tratamientos, TheLineCostFollowsTheTickedHeadsTheDoseAndTheCostPerDose)
{
    struct Case {
        qint64 animales;
        const char* dosis;
        const char* costo;
        const char* cantidad;
        const char* total;
    };
    // The total is heads x dose x cost per dose: 42 x 2,5 x 80 = 8.400,00, and 1200 x 1,25 x
    // 1.000,50 = 1.500.750,00. An empty field or zero heads counts as zero and shows "0,00",
    // whereas text that is no number leaves the total blank. The head count is shown in either
    // case.
    for (const Case& k : {
             Case { 42, "2,5", "80", "42", "8.400,00" },
             Case { 65, "5", "120,00", "65", "39.000,00" },
             Case { 42, "2.5", "80", "42", "8.400,00" }, // the keypad's point is the decimal comma
             Case { 1200, "1,25", "1.000,50", "1.200", "1.500.750,00" },
             Case { 42, "", "80", "42", "0,00" }, // no dose yet: nothing to pay
             Case { 42, "2,5", "", "42", "0,00" },
             Case { 0, "2,5", "80", "0", "0,00" },
             Case { 42, "2 ml", "80", "42", "" }, // a catalogue dose that is no number
             Case { 42, "2,5", "8 0", "42", "" },
         }) {
        SCOPED_TRACE(k.dosis + std::string(" / ") + k.costo);
        const CostoLinea c = Recalcular(k.animales, QString::fromUtf8(k.dosis), QString::fromUtf8(k.costo));
        EXPECT_EQ(c.cantidad, QString::fromUtf8(k.cantidad));
        EXPECT_EQ(c.costoTotal, QString::fromUtf8(k.total));
        // The number and its text must agree: "0,00" is a known cost of zero, while an empty text
        // goes with no value at all. Callers have to test for the value before using it.
        EXPECT_EQ(c.costo.has_value(), !c.costoTotal.isEmpty());
    }
    // The line keeps the cost as shown.
    EXPECT_DOUBLE_EQ(*Recalcular(3, QStringLiteral("0,333"), QStringLiteral("1,005")).costo, 1.0);
}

TEST_F(Tratamientos, IngresarRefusesInTheOrderOfItsChecksAndKeepsNoOtherLinesCost)
{
    const std::vector<LoteTratado> lotes { { QStringLiteral("T-104"), QStringLiteral("Ternero"),
        QStringLiteral("Braford"), 30 } };
    struct Case {
        qint64 producto;
        const char* dosis;
        const char* costo;
        std::vector<LoteTratado> lotes;
        const char* mensaje;
    };
    // Several cases break more than one rule at once, which fixes the order: product, dose, cost
    // per dose, heads. The first has nothing filled in and must name the product; the fourth lacks
    // both cost and batches and must name the cost. A text such as "2 ml" or "8 0" is refused with
    // the same message as an empty field. In the last case T-104 passes with 10 of 30, and T-105
    // stops the entry with 20 of 15.
    for (const Case& k : {
             Case { 0, "", "", {}, "Debe seleccionar un producto en descripcion" },
             Case { 1, "", "", {}, "Ingrese la dosis por animal" },
             Case { 1, "2 ml", "80", lotes, "Ingrese la dosis por animal" },
             Case { 1, "2,5", "", {}, "Ingrese el costo por dosis" },
             Case { 1, "2,5", "8 0", lotes, "Ingrese el costo por dosis" },
             Case { 1, "2,5", "80", {}, "Ingrese la cantidad de animales a tratar" },
             Case { 1, "2,5", "80", { { QStringLiteral("T-104"), {}, {}, 0 } },
                 "Ingrese la cantidad de animales a tratar" },
             Case { 1, "2,5", "80",
                 { { QStringLiteral("T-104"), {}, {}, 10, 30 }, { QStringLiteral("T-105"), {}, {}, 20, 15 } },
                 "La tropa T-105 tiene 15 cabezas: no se pueden tratar 20" },
         }) {
        SCOPED_TRACE(k.mensaje);
        const Result<LineaTratamiento> r = Ingresar({ k.producto, QStringLiteral("Ivermectina"),
            QString::fromUtf8(k.dosis), QString::fromUtf8(k.costo), QStringLiteral("3"), k.lotes });
        ASSERT_TRUE(r.isRefused());
        EXPECT_EQ(r.outcome().text(), QString::fromUtf8(k.mensaje));
        EXPECT_EQ(r.outcome().title(), QStringLiteral("Ingresar datos"));
        EXPECT_EQ(r.outcome().icon(), MsgIcon::Exclamation);
    }
    // The fifth value is the number of heads the batch has. T-104 is treated whole, 30 of 30,
    // which is allowed, and T-105 leaves the value out and is accepted. The line sums 30 + 12 = 42
    // heads, so it costs 42 x 2,5 x 80 = 8400.
    const LineaTratamiento l = linea(QStringLiteral("3"), 7,
        { { QStringLiteral("T-104"), {}, {}, 30, 30 }, { QStringLiteral("T-105"), {}, {}, 12 } });
    EXPECT_EQ(l.cantidad, 42);
    EXPECT_DOUBLE_EQ(l.costoDosis, 80);
    EXPECT_DOUBLE_EQ(l.costoTotal, 8400);
    // The dose stays the text that was entered, while the costs beside it are numbers.
    EXPECT_EQ(l.dosis, QStringLiteral("2,5"));
    EXPECT_EQ(l.corral, QStringLiteral("3"));
}

TEST_F(Tratamientos, TheSaveWritesEachLineThenItsBatchesInOneTransaction)
{
    // The feedlot may already hold treatments, so the test compares with this count instead of a
    // fixed number.
    const qint64 antes = count(QStringLiteral("select count(*) from Tratamientos_Sanitarios"));
    const LoteTratado t104 { QStringLiteral("T-104"), QStringLiteral("Ternero"), QStringLiteral("Braford"), 18 };
    const LoteTratado t105 { QStringLiteral("T-105"), QStringLiteral("Ternero"), QStringLiteral("Braford"), 12 };
    const LoteTratado t106 { QStringLiteral("T-106"), QStringLiteral("Ternero"), QStringLiteral("Braford"), 20 };
    // Two lines for the same pen share T-104 and T-105, so the batches written must be tied to
    // their own line. The first totals 18 + 12 = 30 heads, the second 18 + 12 + 20 = 50.
    const std::vector<LineaTratamiento> lineas { linea(QStringLiteral("3"), f.ids().aftosa, { t104, t105 }),
        linea(QStringLiteral("3"), f.ids().vitamina, { t104, t105, t106 }, QStringLiteral("5"),
            QStringLiteral("45,50")) };
    // The empty list is refused by this separate check, which is called before the save.
    EXPECT_TRUE(comprobarGrabar({}).isRefused());
    EXPECT_EQ(comprobarGrabar({}).text(),
        QStringLiteral("Antes de Grabar debe agregar un tratamiento a por lo menos un corral"));
    ASSERT_TRUE(comprobarGrabar(lineas).isOk());

    // The result holds one new id per line. The first serves below as the lower bound that
    // separates the new rows from older ones, which works because later rows get higher ids.
    const Result<std::vector<qint64>> ids = grabarTratamiento(conn(), QDate(2024, 3, 12), lineas);
    ASSERT_TRUE(ids.isOk()) << ids.outcome().error().description.toStdString();
    ASSERT_EQ(ids->size(), 2u);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Tratamientos_Sanitarios")), antes + 2);
    const db::Recordset t = conn().queryNative(QStringLiteral("select Fecha, Corral, Id_Prod, Descripcion, Dosis, "
                                                              "Cosxdos, Cant, Costot from Tratamientos_Sanitarios "
                                                              "where ID >= ? order by ID"),
        { ids->front() });
    ASSERT_EQ(t.rowCount(), 2);
    // The day alone, and the numbers as numbers.
    EXPECT_DOUBLE_EQ(t.at(0, 0).toDouble(), double(QDate(1899, 12, 30).daysTo(QDate(2024, 3, 12))));
    EXPECT_EQ(t.at(0, 1).toString(), QStringLiteral("3"));
    EXPECT_EQ(t.at(0, 2).toInt(), f.ids().aftosa);
    EXPECT_EQ(t.at(0, 4).toString(), QStringLiteral("2,5"));
    // Checks the stored type as well as the value, since toInt alone could also accept a number
    // saved as text.
    EXPECT_EQ(t.at(0, 6).variant().typeId(), QMetaType::LongLong);
    EXPECT_EQ(t.at(0, 6).toInt(), 30);
    // 30 heads x 2,5 x 80 = 6000.
    EXPECT_DOUBLE_EQ(t.at(0, 7).toDouble(), 6000);
    EXPECT_EQ(t.at(1, 6).toInt(), 50);
    EXPECT_DOUBLE_EQ(t.at(1, 5).toDouble(), 45.5);
    // 50 heads x 5 x 45,50 = 11375.
    EXPECT_DOUBLE_EQ(t.at(1, 7).toDouble(), 11375);

    const db::Recordset d = conn().queryNative(
        QStringLiteral(
            "select Id, Ntropa, Categoria, Raza, Cabezas from Detalle_trat_sanit where Id >= ? order by rowid"),
        { ids->front() });
    QStringList filas;
    // Subtracting the first id turns the link into 0 for the first line and 1 for the second, so
    // the expected texts don't depend on how many treatments existed. Ordering by rowid shows the
    // batches in the order they were written.
    for (const db::Row& r : d.rows())
        filas << QStringLiteral("%1 %2 %3").arg(r[0].toInt() - ids->front()).arg(r[1].toString()).arg(r[4].toInt());
    EXPECT_EQ(filas,
        QStringList({ QStringLiteral("0 T-104 18"), QStringLiteral("0 T-105 12"), QStringLiteral("1 T-104 18"),
            QStringLiteral("1 T-105 12"), QStringLiteral("1 T-106 20") }));
    EXPECT_EQ(d.at(0, 2).toString(), QStringLiteral("Ternero"));
    EXPECT_EQ(d.at(0, 3).toString(), QStringLiteral("Braford"));
}

TEST_F(Tratamientos, AFailedSaveLeavesNothingOfTheTreatment)
{
    const LoteTratado t104 { QStringLiteral("T-104"), {}, {}, 30 };
    // The aftosa line is first on purpose: it has to be written before the vitamin line meets the
    // trigger.
    const std::vector<LineaTratamiento> lineas { linea(QStringLiteral("3"), f.ids().aftosa, { t104 }),
        linea(QStringLiteral("3"), f.ids().vitamina, { t104 }) };
    const qint64 lineasAntes = count(QStringLiteral("select count(*) from Tratamientos_Sanitarios"));
    const qint64 lotesAntes = count(QStringLiteral("select count(*) from Detalle_trat_sanit"));
    // The second line fails, after the first and its batch were written.
    conn().executeNative(QStringLiteral("CREATE TRIGGER segunda BEFORE INSERT ON Tratamientos_Sanitarios WHEN "
                                        "NEW.Id_Prod = %1 BEGIN SELECT RAISE(ABORT, 'fallo inyectado'); END")
                             .arg(f.ids().vitamina));
    // The failure is returned as a result with the database's own text inside, so the caller can
    // show the cause.
    const Result<std::vector<qint64>> r = grabarTratamiento(conn(), SmallFeedlot::kDia, lineas);
    ASSERT_TRUE(r.isFailed());
    EXPECT_TRUE(r.outcome().error().description.contains(QLatin1String("fallo inyectado")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from Tratamientos_Sanitarios")), lineasAntes);
    // Batch rows are counted too, because a treatment undone without its batches would leave rows
    // pointing at an id that no longer exists.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Detalle_trat_sanit")), lotesAntes);
    // The failed save must also close its transaction; left open, it would swallow whatever the
    // connection writes next.
    EXPECT_FALSE(conn().inTransaction());
}

// What the result per batch reads: each line given to the batch, heads x dose x cost per dose.
TEST_F(Tratamientos, ABatchIsChargedItsHeadsTimesTheDoseAndTheCostOfEachLine)
{
    // An old treatment whose dose is not a number but whose total, 600, is stored. It is dated
    // between the two treatments T-101 already has, so it also shows the order of the result.
    test::insert(conn(), "Tratamientos_Sanitarios",
        { { "Fecha", QDate(2024, 3, 2) }, { "Corral", QStringLiteral("1") }, { "Descripcion", QStringLiteral("Viejo") },
            { "Dosis", QStringLiteral("2 ml") }, { "Cosxdos", 10.0 }, { "Cant", 60 }, { "Costot", 600.0 } });
    // The row just inserted has the highest id, which the batch row below needs as its link.
    const qint64 viejo = conn().scalar(QStringLiteral("select max(ID) from Tratamientos_Sanitarios")).toInt();
    test::insert(
        conn(), "Detalle_trat_sanit", { { "Id", viejo }, { "Ntropa", QStringLiteral("T-101") }, { "Cabezas", 60 } });

    const std::vector<CostoSanitario> costos = costosSanitariosDeTropa(conn(), QStringLiteral("T-101"));
    // Three treatments in date order: 10 February, the old one of 2 March, and 14 March.
    ASSERT_EQ(costos.size(), 3u);
    EXPECT_EQ(costos[0].fecha, QDate(2024, 2, 10));
    EXPECT_EQ(costos[0].descripcion, QStringLiteral("Ivermectina"));
    EXPECT_EQ(costos[0].dosis, QStringLiteral("1,00"));
    EXPECT_EQ(costos[0].cabezas, 60);
    // 60 heads x 1,00 x 120 = 7200, worked out from the batch's own heads and not taken from the
    // line's total, which may cover several batches.
    EXPECT_DOUBLE_EQ(*costos[0].importe, 60 * 1.0 * 120);
    EXPECT_EQ(costos[1].idTratamiento, viejo);
    // The stored total of 600 is not used as a substitute: the treatment stays in the list, but
    // its amount is empty and must be tested before use.
    EXPECT_FALSE(costos[1].importe.has_value()) << "a dose that is no number charges nothing it can tell";
    EXPECT_EQ(costos[2].fecha, QDate(2024, 3, 14));
    // 60 heads x 2 x 80 = 9600.
    EXPECT_DOUBLE_EQ(*costos[2].importe, 60 * 2.0 * 80);
    // The batch number is compared whole.
    EXPECT_TRUE(costosSanitariosDeTropa(conn(), QStringLiteral("T-10")).empty());
}
