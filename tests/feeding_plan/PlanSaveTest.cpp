// The plan part of the pen save: scenario rows and shared trips.
#include "feeding_plan/Distribucion.h"
#include "feeding_plan/Escenarios.h"
#include "feeding_plan/ViajesPlan.h"

#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"
#include "core/db/OleDate.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::feeding_plan;
using test::SmallFeedlot;

namespace {

const QDate kHoy = SmallFeedlot::kDia;

// Pens 3 and 4 of the feedlot have no plan yet; 1 and 2 share the 07:00 and 15:00 trips.
class PlanSave : public ::testing::Test {
protected:
    // Saves one pen the way a caller has to: the transaction is opened outside Guardar_Plan and
    // committed only when the result is ok. The lines go in by reference because the save writes
    // the trip ids back into them, and later saves in a test depend on those ids.
    Result<PlanGuardado> save(const QString& pen, std::vector<DistributionLine>& lines,
        std::vector<ScenarioRow> scen = SmallFeedlot::escenarios())
    {
        db::Transaction t(f.conn());
        auto r = Guardar_Plan(f.conn(), pen, scen, lines, Cargar_Recetas(f.conn()), kHoy);
        if (r.isOk())
            t.commit();
        // Guardar_Plan can leave a trip without discharges when a line moves away. Removing such
        // trips is a separate step, and the trip counts in these tests rely on it.
        purgarViajesVacios(f.conn());
        return r;
    }
    // Gives a line with no trip id, so the save has to find a trip for it or make one.
    static std::vector<DistributionLine> at(const char* hora, double porc = 60)
    {
        return { SmallFeedlot::linea(QString::fromLatin1(hora), QStringLiteral("1"), porc) };
    }
    // Gives 0 when the pen has no discharge on the trip, so 0 serves below as "not on this trip".
    qint64 orden(qint64 trip, const char* pen)
    {
        return count(QStringLiteral("select orden from viajes_descarga where id_via = ? and id_corral = ?"),
            { trip, QString::fromLatin1(pen) });
    }
    qint64 count(const QString& sql, const QVariantList& p = {}) { return f.conn().scalar(sql, p).toInt(); }
    qint64 trips() { return count(QStringLiteral("select count(*) from viajes")); }
    SmallFeedlot f;
};

TEST_F(PlanSave, PensWithTheSameKeyShareOneTrip)
{
    const qint64 before = trips();
    auto a = at("06:30");
    // Only the percentage differs from pen 3's line. It belongs to the pen's discharge and is not
    // part of what makes two lines share a trip.
    auto b = at("06:30", 40);
    ASSERT_TRUE(save(QStringLiteral("3"), a).isOk());
    ASSERT_TRUE(save(QStringLiteral("4"), b).isOk());
    // Checked first because two empty ids would also be equal.
    ASSERT_FALSE(a[0].idVia.isEmpty());
    EXPECT_EQ(a[0].idVia, b[0].idVia);
    const qint64 trip = a[0].idVia.toLongLong();
    EXPECT_EQ(trips(), before + 1);
    EXPECT_EQ(orden(trip, "3"), 1); // the creator
    EXPECT_EQ(orden(trip, "4"), 4); // the joiner, with its priority
    EXPECT_EQ(count(QStringLiteral("select count(*) from viajes_Operarios where id_viaje = ?"), { trip }), 2);
    // The trip stores ids where the grid line holds names: the recipe's id and scenario 1 for
    // "General". The recipe's name is kept as well, as the description.
    const db::Row v = f.conn()
                          .query(QStringLiteral("select descripcion, fecha, hora, turno, receta, orden, escenario "
                                                "from viajes where id = ?"),
                              { trip })
                          .row(0);
    EXPECT_EQ(v[0].toString(), QStringLiteral("Engorde"));
    EXPECT_EQ(v[1].toDate(), kHoy);
    EXPECT_EQ(v[2].toTime(), QTime(6, 30));
    EXPECT_EQ(v[3].toString(), QStringLiteral("1"));
    EXPECT_EQ(v[4].toInt(), f.ids().engorde);
    EXPECT_EQ(v[6].toInt(), 1);
    // Its place in the trips' order is by hour: first, before the 07:00 and 15:00 trips.
    EXPECT_EQ(v[5].toInt(), 1);
    // The new 06:30 trip takes place 1 and pushes the later ones down, so 15:00 is now third.
    EXPECT_EQ(count(QStringLiteral("select orden from viajes where id = ?"), { f.ids().viajeTarde }), 3);
    // The trip another pen made is joined in the same way.
    auto c = at("07:00");
    // The line carries no trip id, so the 07:00 trip is found by its key. It is now pen 3's whole
    // grid, which means the pen leaves the 06:30 trip while pen 4 stays on it.
    ASSERT_TRUE(save(QStringLiteral("3"), c).isOk());
    EXPECT_EQ(c[0].idVia.toLongLong(), f.ids().viajeManana);
    EXPECT_EQ(orden(f.ids().viajeManana, "3"), 3);
    // The scenario rows of the pen.
    auto scen = SmallFeedlot::escenarios();
    scen[0].kgCab = fmt2(12);
    // The same save also writes the scenario grid: the 12 replaces the kilos a head and the 90 %
    // is kept.
    ASSERT_TRUE(save(QStringLiteral("3"), c, scen).isOk());
    const db::Row l = f.conn()
                          .query(QStringLiteral("select id_cor, escenario, kgcab, porc from lectura_comederos "
                                                "where id_cor = '3'"))
                          .row(0);
    EXPECT_EQ(l[1].toInt(), 1);
    EXPECT_DOUBLE_EQ(l[2].toDouble(), 12.0);
    EXPECT_DOUBLE_EQ(l[3].toDouble(), 90.0);
}

TEST_F(PlanSave, TheSameKeyTwiceInOnePenGivesTwoTrips)
{
    const qint64 before = trips();
    // Sharing works between pens only. The second line must not join the trip the first one has
    // just made, or the pen would have two discharges on a single trip.
    std::vector<DistributionLine> a { at("06:30")[0], at("06:30")[0] };
    ASSERT_TRUE(save(QStringLiteral("3"), a).isOk());
    EXPECT_NE(a[0].idVia, a[1].idVia);
    EXPECT_EQ(trips(), before + 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from viajes_descarga where id_corral = '3'")), 2);
}

TEST_F(PlanSave, MovedLineEmptiesAndPurgesItsOldTripButFreeAndSharedTripsStay)
{
    // A free trip has no discharges from the start, just like an emptied one; only its "libre"
    // mark keeps the purge away from it. It is inserted before the count, so it is part of
    // "before".
    const qint64 libre = test::insert(
        f.conn(), "viajes", { { "descripcion", QStringLiteral("Libre") }, { "fecha", kHoy }, { "libre", true } });
    const qint64 before = trips();
    auto a = at("06:30");
    ASSERT_TRUE(save(QStringLiteral("3"), a).isOk());
    const qint64 old = a[0].idVia.toLongLong();
    test::insert(f.conn(), "viajes_sobrantes", { { "id_viaje", old }, { "id_sob", 1 }, { "porc", 10.0 } });
    // The line still carries the id of the 06:30 trip. The changed hour counts for more than that
    // id, so the save moves the line to another trip and leaves the old one empty.
    a[0].hora = QStringLiteral("08:00");
    ASSERT_TRUE(save(QStringLiteral("3"), a).isOk());
    EXPECT_NE(a[0].idVia.toLongLong(), old);
    EXPECT_EQ(count(QStringLiteral("select count(*) from viajes where id = ?"), { old }), 0);
    // Its operators and leftovers go with it.
    EXPECT_EQ(count(QStringLiteral("select count(*) from viajes_Operarios where id_viaje = ?"), { old }), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from viajes_sobrantes where id_viaje = ?"), { old }), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from viajes where id = ?"), { libre }), 1);

    // Removing the line removes the discharge and, with it, the trip.
    std::vector<DistributionLine> none { DistributionLine {} };
    ASSERT_TRUE(save(QStringLiteral("3"), none).isOk());
    EXPECT_EQ(count(QStringLiteral("select count(*) from viajes_descarga where id_corral = '3'")), 0);
    EXPECT_EQ(trips(), before);

    // Pen 1 leaving the 07:00 trip leaves it to pen 2.
    auto tarde
        = std::vector<DistributionLine> { SmallFeedlot::linea(QStringLiteral("15:00"), QStringLiteral("2"), 40) };
    // With its trip id set, the line is matched to pen 1's existing 15:00 discharge. The 07:00
    // discharge has no line any more and is removed.
    tarde[0].idVia = QString::number(f.ids().viajeTarde);
    ASSERT_TRUE(save(QStringLiteral("1"), tarde).isOk());
    EXPECT_EQ(orden(f.ids().viajeManana, "1"), 0);
    EXPECT_EQ(orden(f.ids().viajeManana, "2"), 2);
    EXPECT_EQ(tarde[0].idVia.toLongLong(), f.ids().viajeTarde);
    // The 07:00 trip still has pen 2, so the purge leaves it, and no new trip was needed for
    // 15:00.
    EXPECT_EQ(trips(), before);
}

TEST_F(PlanSave, ZeroKiloLinesAreReportedAndKeepTheirDischarge)
{
    auto a = at("06:30");
    ASSERT_TRUE(save(QStringLiteral("3"), a).isOk());
    a[0].kgTotales = QStringLiteral("0");
    // The percentage is changed together with the zero kilos to show which value survives: the
    // stored 60 stays and the 80 is not written.
    a[0].porc = QStringLiteral("80,00");
    const auto r = save(QStringLiteral("3"), a);
    ASSERT_TRUE(r.isOk());
    // An omitted line does not make the save fail. It is returned by description, so the caller
    // can tell the user which one was left out.
    ASSERT_EQ(r->omitidas.size(), 1);
    EXPECT_TRUE(r->omitidas[0].contains(QStringLiteral("Engorde")));
    EXPECT_DOUBLE_EQ(
        f.conn().scalar(QStringLiteral("select porc from viajes_descarga where id_corral = '3'")).toDouble(), 60.0);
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
    const qint64 before = trips();
    auto scen = SmallFeedlot::escenarios();
    // The scenario grid is changed too, so a refused save that still wrote its scenario rows would
    // show 12 instead of the stored 10.
    scen[0].kgCab = fmt2(12);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto a = at("06:30");
        a[0].escenario = QString::fromUtf8(c.escenario);
        a[0].receta = QString::fromUtf8(c.receta);
        const auto r = save(QStringLiteral("3"), a, scen);
        EXPECT_TRUE(r.isRefused());
        EXPECT_EQ(r.outcome().text(), QString::fromUtf8(c.message));
        // A refused line must not hold a trip id, or a later save would take it for one that is
        // already stored.
        EXPECT_TRUE(a[0].idVia.isEmpty());
        EXPECT_EQ(trips(), before);
        EXPECT_DOUBLE_EQ(
            f.conn().scalar(QStringLiteral("select kgcab from lectura_comederos where id_cor = '3'")).toDouble(), 10.0);
    }
}

TEST_F(PlanSave, AnErrorInsideNuevoViajeAbortsTheWholeSave)
{
    const qint64 before = trips();
    // In SQLite, RAISE(ABORT) undoes only the failing statement and leaves the transaction open.
    // What the save wrote before it stays until the rollback below.
    f.conn().executeNative(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON viajes_Operarios "
                                          "BEGIN SELECT RAISE(ABORT, 'fallo'); END"));
    auto a = at("06:30");
    db::Transaction t(f.conn());
    // Database errors leave Guardar_Plan as exceptions, while a missing scenario or recipe comes
    // back as a refused result. Callers have to handle both.
    EXPECT_THROW(
        Guardar_Plan(f.conn(), QStringLiteral("3"), SmallFeedlot::escenarios(), a, Cargar_Recetas(f.conn()), kHoy),
        db::DbError);
    t.rollback();
    EXPECT_TRUE(a[0].idVia.isEmpty());
    EXPECT_EQ(trips(), before);
}

TEST_F(PlanSave, TripListShowsEachPensKilos)
{
    // The pen only selects the trips. Each trip found is listed with all its pens, so pen 1
    // appears in the list asked for pen 2.
    const auto trips = Cargar_Viajes(f.conn(), QStringLiteral("2"), false, Cargar_Recetas(f.conn()));
    ASSERT_EQ(trips.size(), 2u);
    EXPECT_EQ(trips[0].hora, QStringLiteral("07:00"));
    EXPECT_EQ(trips[0].escenario, QStringLiteral("General"));
    EXPECT_EQ(trips[0].turno, QStringLiteral("1"));
    ASSERT_EQ(trips[0].pens.size(), 2u);
    EXPECT_EQ(trips[0].pens[0].nombre, QStringLiteral("Corral 1")); // order 1 first
    EXPECT_EQ(trips[0].pens[0].porc, QStringLiteral("60,00 %"));
    EXPECT_EQ(trips[0].pens[0].kg, QStringLiteral("1.080")); // 100 x 9 x 60 / 50
    EXPECT_EQ(trips[0].pens[1].kg, QStringLiteral("540")); // 50 x 9 x 60 / 50
    EXPECT_EQ(trips[0].kg, QStringLiteral("1.620"));
    // The 15:00 trip carries 40 % shares: 100 x 9 x 40 / 50 = 720 and 50 x 9 x 40 / 50 = 360,
    // together 1.080.
    EXPECT_EQ(trips[1].kg, QStringLiteral("1.080"));
    EXPECT_TRUE(Cargar_Viajes(f.conn(), QStringLiteral("3"), false, {}).empty());
    // With the flag set, trips are listed whether or not the pen is on them. An empty recipe list
    // does not drop them either.
    EXPECT_EQ(Cargar_Viajes(f.conn(), QStringLiteral("3"), true, {}).size(), 2u);
}

} // namespace
