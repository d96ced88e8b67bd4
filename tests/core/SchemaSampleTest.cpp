#include "core/db/Connection.h"
#include "core/db/QuoteIdentifier.h"
#include "core/schema/BaseSchema.h"
#include "core/schema/ComprobarTablas.h"
#include "core/schema/SampleFeedlot.h"
#include "support/SchemaFixture.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

using namespace vf;

namespace {

QByteArray digest(db::Connection& c)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const auto& t : schema::tables()) {
        const db::Recordset rs
            = c.queryNative(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(db::quoteIdentifier(t.name)));
        for (const auto& row : rs.rows())
            for (const auto& v : row)
                h.addData(v.toString().toUtf8() + '|');
    }
    return h.result();
}

qint64 count(db::Connection& c, const char* sql)
{
    return c.queryNative(QString::fromLatin1(sql)).at(0, 0).toInt();
}

} // namespace

TEST(SchemaSample, SmallSampleIsConsistentAndRepeatable)
{
    auto a = test::currentSchemaDb();
    auto b = test::currentSchemaDb();
    const sample::SampleOptions o = sample::smallSample();
    sample::generateSampleFeedlot(a->conn(), o);
    sample::generateSampleFeedlot(b->conn(), o);
    auto& c = a->conn();
    EXPECT_EQ(digest(c), digest(b->conn()));

    EXPECT_TRUE(c.queryNative(QStringLiteral("PRAGMA foreign_key_check")).isEmpty());
    EXPECT_EQ(count(c, "SELECT count(*) FROM rodeos"), o.pens);
    EXPECT_EQ(count(c, "SELECT count(*) FROM detalle_rodeos"), o.batches);
    EXPECT_EQ(count(c, "SELECT sum(cabezas) FROM detalle_rodeos"), o.head);
    EXPECT_EQ(count(c, "SELECT sum(cabezas) FROM rodeos"), o.head);
    EXPECT_EQ(count(c, "SELECT count(*) FROM alimentos WHERE concentrado <> 0"), o.concentrates);
    EXPECT_EQ(count(c, "SELECT count(*) FROM dietas"), o.recipes);
    // Every day has its trips, each with loads and discharges.
    const db::Recordset perDay
        = c.queryNative(QStringLiteral("SELECT min(n), max(n), count(*) FROM (SELECT count(*) AS n "
                                       "FROM lectura_viajes GROUP BY Fecha)"));
    EXPECT_GE(perDay.at(0, 0).toInt(), 3);
    EXPECT_LE(perDay.at(0, 1).toInt(), o.maxTripsPerDay);
    EXPECT_EQ(perDay.at(0, 2).toInt(), o.lastDay.addYears(-o.years).daysTo(o.lastDay));
    EXPECT_EQ(count(c,
                  "SELECT count(*) FROM lectura_viajes v WHERE NOT EXISTS (SELECT 1 FROM lectura_carga l WHERE "
                  "l.id_viaje = v.id) OR NOT EXISTS (SELECT 1 FROM lectura_descarga d WHERE d.id_viaje = v.id)"),
        0);
    EXPECT_EQ(count(c, "SELECT count(*) FROM Prescripcion"), o.prescriptionDays);
    EXPECT_GT(count(c, "SELECT count(*) FROM Remitos_Carne WHERE Ingreso <> 0"), 0);
    EXPECT_GT(count(c, "SELECT count(*) FROM Liquidaciones"), 0);
    // The last days' purchases and sales wait for their settlement, without amounts.
    EXPECT_GT(count(c, "SELECT count(*) FROM Remitos_Carne WHERE id_liq = 0 AND Muerte = 0"), 0);
    EXPECT_EQ(count(c,
                  "SELECT count(*) FROM Remitos_Carne r WHERE r.id_liq = 0 AND r.Muerte = 0 AND (r.Importe <> 0 OR "
                  "EXISTS (SELECT 1 FROM Detalle_Rem_Carne d WHERE d.Id_Mov = r.ID AND d.Importe <> 0))"),
        0);
    EXPECT_EQ(count(c,
                  "SELECT count(*) FROM Remitos_Carne r WHERE r.id_liq <> 0 AND NOT EXISTS "
                  "(SELECT 1 FROM Liquidaciones l WHERE l.ID_Liq = r.id_liq)"),
        0);
    EXPECT_GT(count(c, "SELECT count(*) FROM Movimientos_stock WHERE compra <> 0"), 0);
    EXPECT_EQ(count(c, "SELECT count(*) FROM usuario WHERE operario <> 0"), 10);
    // Purchases and production cover what the mixers loaded: no feed's stock is below zero.
    EXPECT_EQ(count(c,
                  "SELECT count(*) FROM alimentos a WHERE "
                  "(SELECT total(d.cantidad) FROM detalle_Movimiento_stock d JOIN Movimientos_stock m ON d.id = m.id "
                  "WHERE d.id_alim = a.id AND m.ingreso <> 0) - "
                  "(SELECT total(d.cantidad) FROM detalle_Movimiento_stock d JOIN Movimientos_stock m ON d.id = m.id "
                  "WHERE d.id_alim = a.id AND m.egreso <> 0) - "
                  "(SELECT total(Kg_Real) FROM lectura_carga l WHERE l.id_alim = a.id) < 0"),
        0);
    // Treatments name their product and cost its dose ("2,00", as the catalogue writes it) times
    // the cost per dose times the animals, each with its batch.
    EXPECT_GT(count(c, "SELECT count(*) FROM Tratamientos_Sanitarios"), 0);
    EXPECT_EQ(count(c,
                  "SELECT count(*) FROM Tratamientos_Sanitarios t LEFT JOIN Productos p ON p.ID = t.Id_Prod "
                  "WHERE p.ID IS NULL OR p.Descripcion <> t.Descripcion OR p.Dosis <> t.Dosis "
                  "OR abs(CAST(replace(t.Dosis, ',', '.') AS REAL) * t.Cosxdos * t.Cant - t.Costot) > 0.005 "
                  "OR t.Cant <> (SELECT total(d.Cabezas) FROM Detalle_trat_sanit d WHERE d.Id = t.ID)"),
        0);
    EXPECT_EQ(count(c, "SELECT count(*) FROM Productos WHERE Dosis NOT GLOB '*[0-9],[0-9][0-9]'"), 0);
    // The sample is a current database: the check finds nothing to repair.
    const schema::CheckResult r = schema::Comprobar_Tablas(c);
    EXPECT_TRUE(r.outcome.isOk());
    EXPECT_TRUE(r.repairedSteps.empty());
}

// The herd of the small feedlot as the screens would have left it: one class of cattle per pen
// on every day, the sexes the intake screen writes, weighings applied to their batches, every
// discharge split over the batches standing in its pen, and a prescription behind every trip.
TEST(SchemaSample, SmallSampleHerdIsWhatTheScreensWouldLeave)
{
    auto db = test::currentSchemaDb();
    const sample::SampleOptions o = sample::smallSample();
    sample::generateSampleFeedlot(db->conn(), o);
    auto& c = db->conn();

    EXPECT_EQ(count(c,
                  "SELECT count(*) FROM (SELECT 1 FROM Prescripcion_detalle_rodeos GROUP BY Id_Prescripcion, Id_Hac "
                  "HAVING count(DISTINCT id_cat) > 1 OR count(DISTINCT sexo) > 1)"),
        0);
    EXPECT_EQ(
        count(
            c, "SELECT count(*) FROM (SELECT 1 FROM detalle_rodeos GROUP BY Id_Hac HAVING count(DISTINCT id_cat) > 1)"),
        0);
    EXPECT_GT(count(c, "SELECT count(DISTINCT id_cat) FROM detalle_rodeos"), 1);
    for (const char* sql : { "SELECT count(*) FROM Detalle_Rem_Carne WHERE Sexo NOT IN ('Machos', 'Hembras')",
             "SELECT count(*) FROM detalle_rodeos WHERE sexo NOT IN ('Machos', 'Hembras')",
             "SELECT count(*) FROM Pesadas WHERE Sexo NOT IN ('Machos', 'Hembras')" })
        EXPECT_EQ(count(c, sql), 0) << sql;

    // A batch goes on from its last weighing with the real gain the weighing found.
    const char* lastWeighing = "FROM detalle_rodeos d JOIN Pesadas p ON p.Id_hac = d.ID_det "
                               "WHERE p.Fecha = (SELECT max(q.Fecha) FROM Pesadas q WHERE q.Id_hac = d.ID_det)";
    EXPECT_GT(count(c, (QByteArray("SELECT count(*) ") + lastWeighing).constData()), 0);
    EXPECT_EQ(count(c,
                  (QByteArray("SELECT count(*) ") + lastWeighing
                      + " AND (abs(d.Engorde_D - p.Engorde_Real) > 0.005 "
                        "OR abs(d.Kg_Cab - (p.Kg_Cab + p.Engorde_Real * (d.Actualizado - p.Fecha))) > 0.02)")
                      .constData()),
        0);
    EXPECT_EQ(count(c, "SELECT count(*) FROM Pesadas WHERE Engorde_Real <= 0"), 0);

    EXPECT_EQ(count(c,
                  "SELECT count(*) FROM lectura_descarga d WHERE d.Cabezas <> "
                  "(SELECT total(s.cabezas) FROM lectura_detalle_descarga s WHERE s.Id_mod = d.id_mod)"),
        0);
    EXPECT_EQ(count(c, "SELECT count(*) FROM lectura_viajes WHERE id_pres IS NULL"), 0);
    // A trip carries one recipe: every pen it discharges into eats that recipe in the plan.
    EXPECT_EQ(count(c,
                  "SELECT count(*) FROM lectura_descarga d JOIN lectura_viajes v ON v.id = d.id_viaje "
                  "WHERE NOT EXISTS (SELECT 1 FROM viajes_descarga vd JOIN viajes p ON p.id = vd.id_via "
                  "WHERE vd.id_corral = CAST(d.id_rodeo AS TEXT) AND p.receta = v.id_receta)"),
        0);
}

// A turn no pen takes has no trips: a feedlot of one pen gets its third turn every other day.
TEST(SchemaSample, ATurnWithoutPensToFeedHasNoTrips)
{
    auto db = test::currentSchemaDb();
    sample::SampleOptions o = sample::smallSample();
    o.pens = 1;
    o.batches = 4;
    o.head = 100;
    sample::generateSampleFeedlot(db->conn(), o);
    auto& c = db->conn();

    const qint64 fed = count(c, "SELECT count(DISTINCT Fecha) FROM lectura_viajes WHERE turno = '1'");
    const qint64 third = count(c, "SELECT count(DISTINCT Fecha) FROM lectura_viajes WHERE turno = '3'");
    EXPECT_GT(fed, 100);
    EXPECT_GT(third, 0);
    EXPECT_LT(third, fed);
    EXPECT_EQ(count(c,
                  "SELECT count(*) FROM lectura_viajes v WHERE NOT EXISTS "
                  "(SELECT 1 FROM lectura_descarga d WHERE d.id_viaje = v.id)"),
        0);
}
