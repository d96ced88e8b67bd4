// The planner's writes: trips added with their child rows, a trip rewritten in place, trips
// deleted, and what each refuses.
#include "trips/GrabarViajes.h"
#include "trips/Composicion.h"

#include "TripsFeedlot.h"

#include "core/db/OleDate.h"

#include "support/ScriptedServices.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::trips;
using test::TripsFeedlot;

namespace {

// Runs the write functions directly on the feedlot's connection, with no window. Results are
// checked by reading the tables back, not by trusting the returned outcome alone.
class TripSave : public ::testing::Test {
protected:
    qint64 n(const char* sql, const QVariantList& p = {}) { return f.count(QString::fromLatin1(sql), p); }
    // Adds up a trip's pens, leftovers and operators. The pens table names the trip id_via and the
    // other two id_viaje. Each of the feedlot's own trips starts with 4 such rows.
    qint64 hijos(qint64 id)
    {
        return n("select count(*) from viajes_descarga where id_via = ?", { id })
            + n("select count(*) from viajes_sobrantes where id_viaje = ?", { id })
            + n("select count(*) from viajes_Operarios where id_viaje = ?", { id });
    }

    test::ScriptedServicesScope services;
    TripsFeedlot f;
};

} // namespace

TEST_F(TripSave, TripsAreAddedInTheirOrderWithTheirOwnChildRows)
{
    // Three trips that differ in what they carry: two pens, one pen with kilos of 0, and no pens
    // at all with a later hour.
    std::vector<ViajeCompuesto> v { f.viaje(f.ids().engorde, { { "1", 50 }, { "3", 25.5 } }),
        f.viaje(f.recria, { { "2", 100 } }, QStringLiteral("0")),
        f.viaje(f.ids().engorde, {}, QStringLiteral("12.500"), QStringLiteral("18:30")) };
    v[0].sobrantes.push_back({ f.sobrante, QStringLiteral("Sobrante Silo"), 12.5 });
    // The sample trip comes with an operator; without it the second trip keeps its pen as its one
    // child row.
    v[1].operarios.clear();
    const Result<std::vector<qint64>> ids = Grabar_Viajes(f.conn(), v);
    ASSERT_TRUE(ids.isOk());
    ASSERT_EQ(ids->size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const db::Row r
            = f.conn()
                  .query(QStringLiteral("select descripcion, fecha, hora, turno, receta, orden, escenario, libre "
                                        "from viajes where id = ?"),
                      { ids.value()[i] })
                  .row(0);
        EXPECT_EQ(r[0].toString(), v[i].receta);
        // Each returned id is read back against the trip at the same index, so the ids must come
        // in the order the trips were given.
        EXPECT_EQ(r[1].toDate(), TripsFeedlot::kDia);
        EXPECT_EQ(r[2].toTime(), v[i].hora);
        EXPECT_EQ(r[4].toInt(), v[i].idReceta);
        // Placed by hour among the feedlot's 07:00 and 15:00 trips.
        EXPECT_EQ(r[5].toInt(), (std::vector<qint64> { 2, 3, 5 })[i]);
        EXPECT_EQ(r[6].toInt(), 1);
        // Free when its kilos are 0: "0" is, "12.500" (twelve thousand five hundred) is not.
        EXPECT_EQ(r[7].toBool(), i == 1);
    }
    const qint64 a = ids.value()[0];
    EXPECT_EQ(n("select count(*) from viajes_descarga where id_via = ? and agrupa <> 0", { a }), 2);
    EXPECT_DOUBLE_EQ(
        f.conn()
            .scalar(QStringLiteral("select porc from viajes_descarga where id_via = ? and id_corral = '3'"), { a })
            .toDouble(),
        25.5);
    // Pens are numbered from 1 in the order given, so pen 3, listed second, gets 2.
    EXPECT_EQ(n("select orden from viajes_descarga where id_via = ? and id_corral = '3'", { a }), 2);
    EXPECT_DOUBLE_EQ(
        f.conn().scalar(QStringLiteral("select porc from viajes_sobrantes where id_viaje = ?"), { a }).toDouble(),
        12.5);
    // Two pens, one leftover and one operator.
    EXPECT_EQ(hijos(a), 4);
    EXPECT_EQ(hijos(ids.value()[1]), 1);
    EXPECT_EQ(hijos(ids.value()[2]), 1); // its operator alone
    // The hour is the plan save's time of day: a pen planned at 18:30 joins the trip.
    EXPECT_EQ(n("select count(*) from viajes where abs(hora - ?) < 0.000001", { db::toOle(QTime(18, 30)) }), 1);
}

TEST_F(TripSave, NothingToSaveAndEmptyPercentagesAreRefusedBeforeAnyWrite)
{
    const qint64 antes = n("select count(*) from viajes");
    // An empty list is a refusal with its own text, not a save of zero trips.
    EXPECT_EQ(Grabar_Viajes(f.conn(), {}).outcome().text(), kSinViajes);
    ViajeCompuesto v = f.viaje(f.ids().engorde, { { "1", 50 } });
    // The leftover has no percentage at all, which is different from a percentage of 0.
    v.sobrantes.push_back({ f.sobrante, QStringLiteral("Sobrante Silo"), std::nullopt });
    EXPECT_EQ(Grabar_Viajes(f.conn(), { v }).outcome().text(), kPorcentajesSobrantes);
    // The same check guards the rewrite, and it must come before the old child rows are removed:
    // the trip still has its 4 at the end of the test.
    EXPECT_EQ(Modificar_Viaje(f.conn(), f.ids().viajeManana, v).text(), kPorcentajesSobrantes);
    ViajeCompuesto sinPorc = f.viaje(f.ids().engorde, { { "1", 50 } });
    sinPorc.descargas[0].porc.reset();
    // The check can be run by itself, with no connection, and names the pens when it is a pen that
    // lacks its percentage.
    EXPECT_EQ(comprobarViajes({ sinPorc }).text(), kPorcentajesCorrales);
    EXPECT_EQ(n("select count(*) from viajes"), antes);
    EXPECT_EQ(hijos(f.ids().viajeManana), 4);
}

TEST_F(TripSave, ModifyKeepsIdAndOrderAndReplacesTheChildRows)
{
    const qint64 id = f.ids().viajeManana;
    // With two trips stored, placing by hour could not give 7. Finding it again after the hour
    // changes to 06:15 shows that the rewrite leaves the place alone.
    f.conn().execute(QStringLiteral("update viajes set orden = 7 where id = ?"), { id });
    ViajeCompuesto v = f.viaje(f.recria, { { "3", 80 } }, QStringLiteral("540"), QStringLiteral("06:15"));
    v.sobrantes.push_back({ f.sobrante, QStringLiteral("Sobrante Silo"), 5.0 });
    ASSERT_TRUE(Modificar_Viaje(f.conn(), id, v).isOk());
    const db::Row r
        = f.conn().query(QStringLiteral("select receta, orden, hora, libre from viajes where id = ?"), { id }).row(0);
    EXPECT_EQ(r[0].toInt(), f.recria);
    EXPECT_EQ(r[1].toInt(), 7);
    EXPECT_EQ(r[2].toTime(), QTime(6, 15));
    EXPECT_FALSE(r[3].toBool());
    EXPECT_EQ(f.count(QStringLiteral("select count(*) from viajes_descarga where id_via = ?"), { id }), 1);
    // A set flag is stored as -1, so queries on this column should test for <> 0 and not for 1.
    // The trip has one pen row, so the count helper simply reads its value.
    EXPECT_EQ(f.count(QStringLiteral("select agrupa from viajes_descarga where id_via = ?"), { id }), -1);
    // One pen, one leftover and one operator. Rows added to the old ones instead of replacing them
    // would give 7.
    EXPECT_EQ(hijos(id), 3);
    EXPECT_EQ(hijos(f.ids().viajeTarde), 4);
}

TEST_F(TripSave, ATripDeletedDuringItsEditFailsAndNothingIsWritten)
{
    const qint64 id = f.ids().viajeManana;
    // The trip is removed before the rewrite, as another user might do while its panel is open.
    ASSERT_EQ(Eliminar_Viajes(f.conn(), { id }).value(), 1);
    const Outcome o = Modificar_Viaje(f.conn(), id, f.viaje(f.ids().engorde, { { "1", 50 } }));
    ASSERT_TRUE(o.isFailed());
    EXPECT_TRUE(o.error().ownMessage);
    // The child rows must not be inserted for an id that has no trip.
    EXPECT_EQ(hijos(id), 0);
}

TEST_F(TripSave, DeletionTakesTheTripsChildRowsWithThemAndNoOthers)
{
    const std::vector<qint64> ids = f.grabar({ f.viaje(f.ids().engorde, { { "1", 50 } }) });
    const Result<int> r = Eliminar_Viajes(f.conn(), { f.ids().viajeManana, ids[0] });
    // The result counts trips, not the child rows deleted with them.
    ASSERT_EQ(r.value(), 2);
    EXPECT_EQ(hijos(f.ids().viajeManana) + hijos(ids[0]), 0);
    EXPECT_EQ(hijos(f.ids().viajeTarde), 4);
    // An empty list succeeds with 0 and touches nothing.
    EXPECT_EQ(Eliminar_Viajes(f.conn(), {}).value(), 0);
}

TEST_F(TripSave, ReuseAddsANewTripAndLeavesItsSource)
{
    Composicion comp;
    // The lists of pens and recipes are read first, and the stored trip is then laid over them.
    comp.cargarListas(f.conn());
    const auto cargado = comp.cargarViaje(f.conn(), f.ids().viajeTarde);
    ASSERT_TRUE(cargado.isOk());
    // The position counts from 0, so 2 is the third pen of the list.
    comp.ponerPorcentaje(2, 10); // pen 3 joins
    const Result<ViajeCompuesto> v = comp.componer(cargado->datos);
    ASSERT_TRUE(v.isOk());
    // The composed trip is saved as a new one; the id it was loaded from plays no part in the
    // write.
    const std::vector<qint64> ids = f.grabar({ v.value() });
    EXPECT_NE(ids[0], f.ids().viajeTarde);
    // After the 15:00 trip it was copied from.
    EXPECT_EQ(n("select orden from viajes where id = ?", { ids[0] }), 3);
    EXPECT_EQ(n("select orden from viajes where id = ?", { f.ids().viajeTarde }), 2);
    // The source's two pens and the one added here, while the source keeps its own 4 child rows.
    EXPECT_EQ(n("select count(*) from viajes_descarga where id_via = ?", { ids[0] }), 3);
    EXPECT_EQ(hijos(f.ids().viajeTarde), 4);
    EXPECT_EQ(n("select turno from viajes where id = ?", { ids[0] }), 2);
}
