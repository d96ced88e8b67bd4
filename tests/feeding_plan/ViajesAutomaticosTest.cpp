// Automatic trips: due templates become one reading per missed day.
#include "feeding_plan/ViajesAutomaticos.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::feeding_plan;
using test::SmallFeedlot;

namespace {

// Passed to each run as today, so the number of missed days does not depend on the clock.
const QDate kHoy = SmallFeedlot::kDia;

class ViajesAutomaticos : public ::testing::Test {
protected:
    qint64 count(const QString& sql, const QVariantList& p = {}) { return f.conn().scalar(sql, p).toInt(); }
    // Reduces the stored date and time to its date. An empty Actualizado gives an invalid QDate,
    // which equals QDate().
    QDate actualizado(qint64 id)
    {
        return f.conn()
            .scalar(QStringLiteral("select Actualizado from viajes_automaticos where id = ?"), { id })
            .toDateTime()
            .date();
    }
    // Automatic readings are told apart by their negative ids, so this counts only what the runs
    // have made.
    qint64 automaticas() { return count(QStringLiteral("select count(*) from lectura_viajes where id < 0")); }
    // Pen 1 (100 heads) at 10 kg a head and pen 2 (50 heads) at 8; Silo 60 %, Maiz 40 %.
    SmallFeedlot::ViajeAutomatico plantilla(int diasAtras)
    {
        // One reading of this template has 150 heads and 100 x 10 + 50 x 8 = 1400 kg.
        SmallFeedlot::ViajeAutomatico v;
        // The start lies far enough back that only the last update decides how many days are
        // missing.
        v.fecha = kHoy.addDays(-30);
        v.actualizado = kHoy.addDays(-diasAtras);
        v.descargas = { { QStringLiteral("1"), 10 }, { QStringLiteral("2"), 8 } };
        v.cargas = { { f.ids().silo, 60 }, { f.ids().maiz, 40 } };
        return v;
    }

    // Declared before the feedlot, so the scripted services are in place while it is built and are
    // still there when it is destroyed.
    test::ScriptedServicesScope services;
    SmallFeedlot f;
};

TEST_F(ViajesAutomaticos, MissedDaysBecomeReadingsUpToToday)
{
    // Last updated three days ago, so the two days since then and today are due: three readings.
    const qint64 id = f.addViajeAutomatico(plantilla(3));
    const Result<int> r = dar_viajes_automaticos(f.conn(), kHoy);
    ASSERT_TRUE(r.isOk());
    EXPECT_EQ(r.value(), 3);
    // Ids go down while dates go up: -1 is the oldest missed day, two days ago, and -3 is today.
    for (int i = 1; i <= 3; ++i) {
        const db::Recordset v = f.conn().query(
            QStringLiteral(
                "select Fecha, cab_Tot, Kg_Tot_Real, Kg_Tot_Sug, id_receta from lectura_viajes where id = ?"),
            { -i });
        ASSERT_EQ(v.rowCount(), 1) << i;
        EXPECT_EQ(v[0].toDate(), kHoy.addDays(i - 3)) << i;
        EXPECT_EQ(v[1].toInt(), 150);
        EXPECT_EQ(v[2].toDouble(), 1400);
        // Nothing is weighed for an automatic reading, so the real and the suggested kilos are the
        // same figure.
        EXPECT_EQ(v[3].toDouble(), 1400);
        EXPECT_EQ(v[4].toInt(), f.ids().engorde);
    }
    // The run moves Actualizado to today. That is what keeps the next run from making the same
    // days again.
    EXPECT_EQ(actualizado(id), kHoy);
    // Discharges: the pens' heads now and their kilos; loads: shares of the total.
    const db::Recordset d
        = f.conn().query(QStringLiteral("select Cabezas, Kg_Sug, Kg_Real, Hora, Operario "
                                        "from lectura_descarga where id_viaje = -3 order by id_rodeo"));
    ASSERT_EQ(d.rowCount(), 2);
    EXPECT_EQ(d[0].toInt(), 100);
    EXPECT_EQ(d[1].toDouble(), 1000);
    EXPECT_EQ(d[2].toDouble(), 1000);
    EXPECT_EQ(d[3].toTime(), QTime(10, 0));
    EXPECT_EQ(d[4].toInt(), 0);
    // The loads split the 1400 kg by their percentages: 60 % is 840 for Silo and 40 % is 560 for
    // Maiz.
    EXPECT_EQ(count(QStringLiteral("select sum(Kg_Real) from lectura_carga where id_viaje = -3")), 1400);
    EXPECT_EQ(count(QStringLiteral("select Kg_Real from lectura_carga where id_viaje = -3 and id_alim = ?"),
                  { f.ids().silo }),
        840);

    // A second run on the same day finds nothing due.
    EXPECT_EQ(dar_viajes_automaticos(f.conn(), kHoy).value(), 0);
    EXPECT_EQ(automaticas(), 3);
}

TEST_F(ViajesAutomaticos, NextIdIsBelowTheLowestStored)
{
    // The lowest id is stored first and the highest last, so neither the latest row nor the number
    // of rows leads to -8; only the minimum less one does.
    test::insert(f.conn(), "lectura_viajes", { { "id", -7 }, { "Fecha", kHoy.addDays(-9) } });
    test::insert(f.conn(), "lectura_viajes", { { "id", -2 }, { "Fecha", kHoy.addDays(-9) } });
    f.addViajeAutomatico(plantilla(1));
    ASSERT_EQ(dar_viajes_automaticos(f.conn(), kHoy).value(), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from lectura_viajes where id = -8 and Fecha = ?"), { kHoy }), 1);
}

TEST_F(ViajesAutomaticos, WhichTemplatesAreDue)
{
    struct Caso {
        const char* nombre;
        QDate fecha;
        // Empty for a template that has no last update. Such a template makes no readings, and the
        // run leaves the field empty.
        std::optional<QDate> actualizado;
        int lecturas; // made
        QDate queda; // Actualizado after the run
    };
    // The start date limits the days from below. Started yesterday and last updated ten days ago
    // gives 2 readings, yesterday and today, not 10. A template that makes nothing keeps its
    // Actualizado as it was.
    const std::vector<Caso> casos = {
        { "due tomorrow", kHoy.addDays(1), kHoy.addDays(-2), 0, kHoy.addDays(-2) },
        { "never run", kHoy.addDays(-5), std::nullopt, 0, QDate() },
        { "read today", kHoy.addDays(-5), kHoy, 0, kHoy },
        // A template never books a day before it starts.
        { "starts after the last reading", kHoy.addDays(-1), kHoy.addDays(-10), 2, kHoy },
        { "starts today", kHoy, kHoy.addDays(-4), 1, kHoy },
    };
    for (const Caso& c : casos) {
        // Each case gets its own feedlot, because ids and reading counts would carry over from one
        // case to the next.
        SmallFeedlot g;
        SmallFeedlot::ViajeAutomatico v;
        v.fecha = c.fecha;
        v.actualizado = c.actualizado;
        v.descargas = { { QStringLiteral("1"), 10 } };
        const qint64 id = g.addViajeAutomatico(v);
        const Result<int> r = dar_viajes_automaticos(g.conn(), kHoy);
        ASSERT_TRUE(r.isOk()) << c.nombre;
        EXPECT_EQ(r.value(), c.lecturas) << c.nombre;
        EXPECT_EQ(
            g.conn().scalar(QStringLiteral("select count(*) from lectura_viajes where id < 0")).toInt(), c.lecturas)
            << c.nombre;
        EXPECT_EQ(g.conn()
                      .scalar(QStringLiteral("select Actualizado from viajes_automaticos where id = ?"), { id })
                      .toDateTime()
                      .date(),
            c.queda)
            << c.nombre;
        // Also guards the optional below: the case without a last update makes no readings and
        // never gets to the dereference.
        if (c.lecturas > 0) {
            // The first day booked is the later of the start and the day after the last update:
            // for a start today and an update four days ago, that is today and not three days ago.
            EXPECT_EQ(g.conn().scalar(QStringLiteral("select min(Fecha) from lectura_viajes where id < 0")).toDate(),
                std::max(c.fecha, c.actualizado->addDays(1)))
                << c.nombre;
        }
    }
}

TEST_F(ViajesAutomaticos, ATimeOfDayInActualizadoMakesNoExtraReading)
{
    SmallFeedlot::ViajeAutomatico v = plantilla(1);
    const qint64 id = f.addViajeAutomatico(v);
    f.conn().execute(QStringLiteral("update viajes_automaticos set Actualizado = ? where id = ?"),
        { QDateTime(kHoy.addDays(-1), QTime(18, 30)), id });
    // From 18:30 yesterday to today is less than 24 hours, yet one reading is due: days are
    // counted by date, not by elapsed time.
    EXPECT_EQ(dar_viajes_automaticos(f.conn(), kHoy).value(), 1);
    f.conn().execute(QStringLiteral("update viajes_automaticos set Actualizado = ? where id = ?"),
        { QDateTime(kHoy, QTime(8, 0)), id });
    // The reverse case: a time later than midnight today still counts as today, so nothing is due.
    EXPECT_EQ(dar_viajes_automaticos(f.conn(), kHoy).value(), 0);
}

TEST_F(ViajesAutomaticos, EmptyTemplatesMissingPensAndRounding)
{
    // No discharges: totals 0 and loads of 0 kg.
    SmallFeedlot::ViajeAutomatico vacia = plantilla(1);
    // The template is still due without discharges. It takes id -1 because it was added first, and
    // the next one takes -2.
    vacia.descargas.clear();
    f.addViajeAutomatico(vacia);
    // A pen that no longer exists counts 0 heads; pen 2 (50 heads) at 0,05 kg a head gives 2,5 kg
    // twice: the running total rounds half to even at each step (2, then 4,5 to 4), each
    // discharge shows its own kilos rounded away from zero (3 and 3).
    SmallFeedlot::ViajeAutomatico redondeo = plantilla(1);
    redondeo.descargas = { { QStringLiteral("99"), 10 }, { QStringLiteral("2"), 0.05 }, { QStringLiteral("2"), 0.05 } };
    redondeo.cargas = { { f.ids().silo, 50 }, { f.ids().maiz, 50 } };
    f.addViajeAutomatico(redondeo);
    ASSERT_EQ(dar_viajes_automaticos(f.conn(), kHoy).value(), 2);

    EXPECT_EQ(count(QStringLiteral("select cab_Tot + Kg_Tot_Real + Kg_Tot_Sug from lectura_viajes where id = -1")), 0);
    // Both loads are still written, each as a share of a total of 0.
    EXPECT_EQ(count(QStringLiteral("select count(*) from lectura_carga where id_viaje = -1 and Kg_Real = 0")), 2);

    const db::Recordset v
        = f.conn().query(QStringLiteral("select cab_Tot, Kg_Tot_Real from lectura_viajes where id = -2"));
    // Heads are added for each discharge, not for each pen: pen 2 appears twice and counts 50 +
    // 50, and the missing pen adds 0.
    EXPECT_EQ(v[0].toInt(), 100);
    EXPECT_EQ(v[1].toDouble(), 4);
    EXPECT_EQ(count(QStringLiteral("select Cabezas from lectura_descarga where id_viaje = -2 and id_rodeo = 99")), 0);
    EXPECT_EQ(count(QStringLiteral("select Kg_Real from lectura_descarga where id_viaje = -2 and id_rodeo = 99")), 0);
    // The two discharges show 3 + 3 = 6 kg while the reading's total is 4. The total is built from
    // the unrounded kilos, so it must not be checked against the sum of the rows.
    EXPECT_EQ(count(QStringLiteral("select count(*) from lectura_descarga where id_viaje = -2 and id_rodeo = 2 "
                                   "and Kg_Real = 3")),
        2);
    // The loads follow the reading's total and not the discharges: 50 % of 4 is 2 kg for each
    // feed.
    EXPECT_EQ(count(QStringLiteral("select sum(Kg_Real) from lectura_carga where id_viaje = -2")), 4);
}

TEST_F(ViajesAutomaticos, AFailureHalfWayLeavesNothing)
{
    // Two missed days each: the first template makes -1 and -2 and the second begins at -3, the id
    // the trigger rejects. The failure therefore comes after the first template is complete.
    const qint64 primera = f.addViajeAutomatico(plantilla(2));
    const qint64 segunda = f.addViajeAutomatico(plantilla(2));
    // The second template's loads cannot be written.
    f.conn().executeNative(QStringLiteral("CREATE TRIGGER falla BEFORE INSERT ON lectura_carga WHEN new.id_viaje = -3 "
                                          "BEGIN SELECT RAISE(ABORT, 'disco'); END"));
    const Result<int> r = dar_viajes_automaticos(f.conn(), kHoy);
    // The database error is caught inside the run and returned as a failed result, so a caller
    // sees no exception and has to look at the result.
    EXPECT_TRUE(r.isFailed());
    EXPECT_FALSE(f.conn().inTransaction());
    // All templates share one transaction, so the finished readings of the first go away with
    // those of the second.
    EXPECT_EQ(automaticas(), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from lectura_descarga where id_viaje < 0")), 0);
    // Both dates are back where they were, so a later run will find the same two days due again.
    EXPECT_EQ(actualizado(primera), kHoy.addDays(-2));
    EXPECT_EQ(actualizado(segunda), kHoy.addDays(-2));
}

TEST_F(ViajesAutomaticos, WaitsForAnOpenTransaction)
{
    f.addViajeAutomatico(plantilla(1));
    {
        // The run needs a transaction of its own. When the connection already has one open it
        // returns as cancelled and writes nothing.
        db::Transaction t(f.conn());
        EXPECT_TRUE(dar_viajes_automaticos(f.conn(), kHoy).outcome().isCancelled());
    }
    EXPECT_EQ(automaticas(), 0);
    // The cancelled call did not use up the missed day; once the other transaction has ended, the
    // same call makes the reading.
    EXPECT_EQ(dar_viajes_automaticos(f.conn(), kHoy).value(), 1);
}

} // namespace
