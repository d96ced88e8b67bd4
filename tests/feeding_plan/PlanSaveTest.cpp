// The plan part of the pen save: scenario rows and shared trips.
#include "PlanFixture.h"

#include "core/db/OleDate.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::feeding_plan;

namespace {

const QDate kHoy(2024, 3, 15);

class PlanSave : public ::testing::Test {
protected:
    Result<PlanGuardado> save(const QString& pen, std::vector<DistributionLine>& lines,
        std::vector<ScenarioRow> scen = test::PlanWorld::escenarios())
    {
        db::Transaction t(w.conn());
        auto r = Guardar_Plan(w.conn(), pen, scen, lines, Cargar_Recetas(w.conn()), kHoy);
        if (r.isOk())
            t.commit();
        purgarViajesVacios(w.conn());
        return r;
    }
    qint64 orden(qint64 trip, const char* pen)
    {
        return w.count(QStringLiteral("select orden from viajes_descarga where id_via = ? and id_corral = ?"),
            { trip, QString::fromLatin1(pen) });
    }
    test::PlanWorld w;
};

TEST_F(PlanSave, PensWithTheSameKeyShareOneTrip)
{
    std::vector<DistributionLine> a { test::PlanWorld::linea(QStringLiteral("06:30")) };
    std::vector<DistributionLine> b { test::PlanWorld::linea(QStringLiteral("06:30"), QStringLiteral("40,00"), "960") };
    ASSERT_TRUE(save(QStringLiteral("1"), a).isOk());
    ASSERT_TRUE(save(QStringLiteral("2"), b).isOk());
    ASSERT_FALSE(a[0].idVia.isEmpty());
    EXPECT_EQ(a[0].idVia, b[0].idVia);
    const qint64 trip = a[0].idVia.toLongLong();
    EXPECT_EQ(w.count(QStringLiteral("select count(*) from viajes")), 1);
    EXPECT_EQ(orden(trip, "1"), 1); // the creator
    EXPECT_EQ(orden(trip, "2"), 7); // the joiner, with its priority
    EXPECT_EQ(w.count(QStringLiteral("select count(*) from viajes_Operarios where id_viaje = ?"), { trip }), 1);
    const db::Row v = w.conn()
                          .query(QStringLiteral("select descripcion, fecha, hora, turno, receta, orden, escenario "
                                                "from viajes"))
                          .row(0);
    EXPECT_EQ(v[0].toString(), QStringLiteral("Engorde"));
    EXPECT_EQ(v[1].toDate(), kHoy);
    EXPECT_EQ(v[2].toTime(), QTime(6, 30));
    EXPECT_EQ(v[3].toString(), QStringLiteral("Mañana"));
    EXPECT_EQ(v[4].toInt(), w.receta);
    EXPECT_EQ(v[6].toInt(), 1);
    // The scenario rows of the pen.
    const db::Row l = w.conn()
                          .query(QStringLiteral("select id_cor, escenario, kgcab, porc from lectura_comederos "
                                                "where id_cor = '1'"))
                          .row(0);
    EXPECT_EQ(l[1].toInt(), 1);
    EXPECT_DOUBLE_EQ(l[2].toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(l[3].toDouble(), 90.0);
}

TEST_F(PlanSave, TheSameKeyTwiceInOnePenGivesTwoTrips)
{
    std::vector<DistributionLine> a { test::PlanWorld::linea(QStringLiteral("06:30")),
        test::PlanWorld::linea(QStringLiteral("06:30")) };
    ASSERT_TRUE(save(QStringLiteral("1"), a).isOk());
    EXPECT_NE(a[0].idVia, a[1].idVia);
    EXPECT_EQ(w.count(QStringLiteral("select count(*) from viajes")), 2);
    EXPECT_EQ(w.count(QStringLiteral("select count(*) from viajes_descarga where id_corral = '1'")), 2);
}

TEST_F(PlanSave, MovedLineEmptiesAndPurgesItsOldTripButFreeTripsStay)
{
    const qint64 libre = w.conn().insertRow(QStringLiteral("viajes"), { QVariant(), QStringLiteral("Libre"), kHoy });
    w.conn().execute(QStringLiteral("update viajes set libre = -1 where id = ?"), { libre });
    std::vector<DistributionLine> a { test::PlanWorld::linea(QStringLiteral("06:30")) };
    ASSERT_TRUE(save(QStringLiteral("1"), a).isOk());
    const qint64 old = a[0].idVia.toLongLong();
    w.conn().insertRow(QStringLiteral("viajes_sobrantes"), { old, 1, 10.0 });
    a[0].hora = QStringLiteral("08:00");
    ASSERT_TRUE(save(QStringLiteral("1"), a).isOk());
    EXPECT_NE(a[0].idVia.toLongLong(), old);
    EXPECT_EQ(w.count(QStringLiteral("select count(*) from viajes where id = ?"), { old }), 0);
    // Its operators and leftovers go with it.
    EXPECT_EQ(w.count(QStringLiteral("select count(*) from viajes_Operarios where id_viaje = ?"), { old }), 0);
    EXPECT_EQ(w.count(QStringLiteral("select count(*) from viajes_sobrantes where id_viaje = ?"), { old }), 0);
    EXPECT_EQ(w.count(QStringLiteral("select count(*) from viajes where id = ?"), { libre }), 1);

    // Removing the line removes the discharge and, with it, the trip.
    std::vector<DistributionLine> none { DistributionLine {} };
    ASSERT_TRUE(save(QStringLiteral("1"), none).isOk());
    EXPECT_EQ(w.count(QStringLiteral("select count(*) from viajes_descarga")), 0);
    EXPECT_EQ(w.count(QStringLiteral("select count(*) from viajes")), 1);
}

TEST_F(PlanSave, ZeroKiloLinesAreReportedAndKeepTheirDischarge)
{
    std::vector<DistributionLine> a { test::PlanWorld::linea(QStringLiteral("06:30")) };
    ASSERT_TRUE(save(QStringLiteral("1"), a).isOk());
    a[0].kgTotales = QStringLiteral("0");
    a[0].porc = QStringLiteral("80,00");
    const auto r = save(QStringLiteral("1"), a);
    ASSERT_TRUE(r.isOk());
    ASSERT_EQ(r->omitidas.size(), 1);
    EXPECT_TRUE(r->omitidas[0].contains(QStringLiteral("Engorde")));
    EXPECT_DOUBLE_EQ(w.conn().scalar(QStringLiteral("select porc from viajes_descarga")).toDouble(), 60.0);
}

TEST_F(PlanSave, MissingScenarioOrRecipeRefusesWithItsMessageAndSavesNothing)
{
    struct Case {
        const char* escenario;
        const char* receta;
        const char* message;
    } cases[] = {
        { "Otro", "Engorde",
            "No selecciono escenario para una distribucion de alimentos, no se guardaran los cambios" },
        { "General", "Nada", "No selecciono Receta para una distribucion de alimentos, no se guardaran los cambios" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<DistributionLine> a { test::PlanWorld::linea(QStringLiteral("06:30")) };
        a[0].escenario = QString::fromUtf8(c.escenario);
        a[0].receta = QString::fromUtf8(c.receta);
        const auto r = save(QStringLiteral("1"), a);
        EXPECT_TRUE(r.isRefused());
        EXPECT_EQ(r.outcome().text(), QString::fromUtf8(c.message));
        EXPECT_TRUE(a[0].idVia.isEmpty());
        EXPECT_EQ(w.count(QStringLiteral("select count(*) from viajes")), 0);
        EXPECT_EQ(w.count(QStringLiteral("select count(*) from lectura_comederos")), 0);
    }
}

TEST_F(PlanSave, AnErrorInsideNuevoViajeAbortsTheWholeSave)
{
    w.conn().executeNative(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON viajes_Operarios "
                                          "BEGIN SELECT RAISE(ABORT, 'fallo'); END"));
    std::vector<DistributionLine> a { test::PlanWorld::linea(QStringLiteral("06:30")) };
    db::Transaction t(w.conn());
    EXPECT_THROW(
        Guardar_Plan(w.conn(), QStringLiteral("1"), test::PlanWorld::escenarios(), a, Cargar_Recetas(w.conn()), kHoy),
        db::DbError);
    t.rollback();
    EXPECT_TRUE(a[0].idVia.isEmpty());
    EXPECT_EQ(w.count(QStringLiteral("select count(*) from viajes")), 0);
}

TEST_F(PlanSave, TripListShowsEachPensKilos)
{
    std::vector<DistributionLine> a { test::PlanWorld::linea(QStringLiteral("06:30")) };
    ASSERT_TRUE(save(QStringLiteral("1"), a).isOk());
    std::vector<DistributionLine> b { test::PlanWorld::linea(QStringLiteral("06:30")) };
    ASSERT_TRUE(save(QStringLiteral("2"), b).isOk());
    const auto trips = Cargar_Viajes(w.conn(), QStringLiteral("2"), false, Cargar_Recetas(w.conn()));
    ASSERT_EQ(trips.size(), 1u);
    EXPECT_EQ(trips[0].hora, QStringLiteral("06:30"));
    EXPECT_EQ(trips[0].escenario, QStringLiteral("General"));
    ASSERT_EQ(trips[0].pens.size(), 2u);
    EXPECT_EQ(trips[0].pens[0].nombre, QStringLiteral("Uno")); // order 1 first
    EXPECT_EQ(trips[0].pens[0].kg, QStringLiteral("1.440")); // 120 x 9 x 60 / 45
    EXPECT_EQ(trips[0].pens[1].kg, QStringLiteral("960")); // 80 x 9 x 60 / 45
    EXPECT_EQ(trips[0].kg, QStringLiteral("2.400"));
    EXPECT_TRUE(Cargar_Viajes(w.conn(), QStringLiteral("9"), false, {}).empty());
}

} // namespace
