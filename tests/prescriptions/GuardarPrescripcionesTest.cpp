// The prescription snapshot: the section rule over a trip list, the values read back as shown,
// the master copies with their types and prices, the milk price, and a failure that writes nothing.
#include "prescriptions/GuardarPrescripciones.h"

#include "ListaFixture.h"

#include "feeds/PrecioAlimento.h"

#include "support/ScriptedServices.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::prescriptions;
using test::ListaFeedlot;

namespace {

// Passed to every save in these tests. Its date is the fixture's day, so the header's fecha and
// hora can be compared with fixed values instead of the real clock.
const QDateTime kAhora(ListaFeedlot::kDia, QTime(10, 0));

// GoogleTest builds a new fixture object for each test, so each one starts with its own feedlot
// and no earlier snapshots. A test that saves more than once sees its own snapshots pile up.
class Snapshot : public ::testing::Test {
protected:
    // Saves with a milk price of 0 going in and drops the price coming out, so tests that check
    // that price call Guardar_Prescripciones themselves. A failed save is recorded without
    // stopping the test and gives id 0.
    qint64 guardar(const ListaViajes& l)
    {
        double leche = 0;
        const Result<Prescripcion> r = Guardar_Prescripciones(f.conn(), l, kAhora, leche);
        EXPECT_TRUE(r.isOk()) << r.outcome().error().description.toStdString();
        return r.isOk() ? r->id : 0;
    }
    // Rows of a snapshot table in stored order, the columns after id_prescripcion joined by "|".
    QStringList filas(const QString& sql, qint64 id)
    {
        // The statement must hold exactly one placeholder, bound to the snapshot id; any other
        // value has to be spliced into the text first. Numbers come out in their shortest form, so
        // 37.5 reads "37.5" and 40.0 reads "40".
        QStringList out;
        for (const db::Row& r : f.conn().query(sql, { id }).rows()) {
            QStringList c;
            for (int i = 0; i < int(r.size()); ++i)
                c << r[i].toString();
            out << c.join(QLatin1Char('|'));
        }
        return out;
    }

    // Declared before the feedlot, so the scripted services exist while the feedlot is built and
    // are destroyed after it.
    test::ScriptedServicesScope services;
    ListaFeedlot f;
};

TEST_F(Snapshot, SectionRuleWritesDataRowsOnlyWithTheirShownValuesReadBack)
{
    const qint64 id = guardar(f.lista());
    const auto& i = f.ids();
    const QString silo = QString::number(i.silo), maiz = QString::number(i.maiz), soja = QString::number(i.soja);

    // The list holds text as shown: "8.450" must be stored as 8450 and "50,00" as 50, so the dot
    // groups thousands and the comma marks decimals. Trip 103 has no child rows and 0 kilos, yet
    // still gets its trip row.
    EXPECT_EQ(filas(QStringLiteral("select id_viaje, descripcion, fecha, turno, receta, escenario, id_escenario, "
                                   "kilos, ms_receta from Prescripcion_Viajes where id_prescripcion = ?"),
                  id),
        QStringList({ QStringLiteral("101|Engorde|15/03/2024|1|%1|General|1|8450|50").arg(i.engorde),
            QStringLiteral("102|Engorde|15/03/2024|2|%1|General|1|1080|50").arg(i.engorde),
            QStringLiteral("103|Engorde|15/03/2024|1|%1|General|1|0|50").arg(i.engorde) }));
    // No snapshot id is needed here because this test saves only once. Only the time part is
    // compared: the list's "07:00" must come back as 7:00.
    EXPECT_EQ(f.conn()
                  .scalar(QStringLiteral("select hora from Prescripcion_Viajes where id_viaje = 101"))
                  .toDateTime()
                  .time(),
        QTime(7, 0));
    // "antes" precedes the first heading; the heading rows never reach a table; a feed named
    // "Corrales" stays a feed.
    EXPECT_EQ(filas(QStringLiteral("select id_viaje, id_alimento, Alimento, porcentaje, kilos from "
                                   "Prescripcion_Detalle_alimentos where id_prescripcion = ?"),
                  id),
        QStringList(
            { QStringLiteral("101|%1|Silo|37.5|3169").arg(silo), QStringLiteral("101|%1|Corrales|62.5|5281").arg(maiz),
                QStringLiteral("102|%1|Silo|40|432").arg(silo), QStringLiteral("102|%1|Soja|60|648").arg(soja) }));
    // Trip 102 has a SOBRANTES heading with nothing under it, so only the leftover of trip 101 is
    // expected. An empty section must add no row.
    EXPECT_EQ(filas(QStringLiteral("select id_viaje, id_sobrante, descripcion, porcentaje from PRESCRIPCION_SOBRANTES "
                                   "where id_prescripcion = ?"),
                  id),
        QStringList({ QStringLiteral("101|%1|Sobrante Silo|5").arg(f.sobrante) }));
    // Pen 10 comes before pen 9 because the rows keep the order of the list, not a numeric one.
    // The kilos are those of the list: 60 % of 8450 is 5070 and 40 % is 3380.
    EXPECT_EQ(filas(QStringLiteral("select id_viaje, id_corral, nom_corral, porcentaje, kilos from "
                                   "Prescripcion_DESCARGA where id_prescripcion = ?"),
                  id),
        QStringList({ QStringLiteral("101|10|Corral 10|60|5070"), QStringLiteral("101|9|Corral 9|40|3380"),
            QStringLiteral("102|1|Corral 1|100|1080") }));
    EXPECT_EQ(filas(QStringLiteral("select id_viaje, id_ope, Nom_ope from Prescripcion_operarios where "
                                   "id_prescripcion = ?"),
                  id),
        QStringList({ QStringLiteral("101|%1|Gomez, Ana").arg(i.ana) }));
}

TEST_F(Snapshot, EmptyListGivesTheHeaderAndTheMasterCopies)
{
    // The price is dated two weeks before the save, so it must be found without an entry for the
    // day itself. As guardar passes in 0, the 410.5 in the header can only come from this row.
    f.conn().execute(
        QStringLiteral("insert into Precio_Leche (Fecha, Precio) values (?, ?)"), { QDate(2024, 3, 1), 410.5 });
    const qint64 id = guardar({});
    const db::Row h
        = f.conn()
              .query(QStringLiteral("select fecha, hora, precio_leche from Prescripcion where id = ?"), { id })
              .row(0);
    EXPECT_EQ(h[0].toDate(), ListaFeedlot::kDia);
    EXPECT_EQ(h[1].toDateTime(), kAhora);
    EXPECT_DOUBLE_EQ(h[2].toDouble(), 410.5);
    EXPECT_EQ(f.contar(QStringLiteral("Prescripcion_Viajes"), id), 0);
    // The master copies do not depend on the trips: with an empty list the four pens of the
    // feedlot are still copied, each with its detail and feeder reading.
    EXPECT_EQ(f.contar(QStringLiteral("prescripcion_rodeos"), id), 4);
    EXPECT_EQ(f.contar(QStringLiteral("Prescripcion_detalle_rodeos"), id), 4);
    EXPECT_EQ(f.contar(QStringLiteral("prescripcion_Lectura_Comederos"), id), 4);
    EXPECT_EQ(f.contar(QStringLiteral("prescripcion_detalle_concentrado"), id), 2);
    // Compared with the live table and not with a fixed number, so feeds added to the fixture do
    // not break this check.
    EXPECT_EQ(f.contar(QStringLiteral("prescripcion_alimentos"), id),
        f.conn().scalar(QStringLiteral("select count(*) from alimentos")).toInt());

    // A second send of the day is a new snapshot with a higher id; the first stays.
    const qint64 otra = guardar({});
    // Both saves use the same kAhora, so date and time cannot tell the two snapshots apart; only
    // the id does.
    EXPECT_GT(otra, id);
    EXPECT_EQ(f.conn().scalar(QStringLiteral("select count(*) from Prescripcion")).toInt(), 2);
}

TEST_F(Snapshot, MasterCopiesKeepPenOrderTypesAndPrices)
{
    db::Connection& c = f.conn();
    const auto& i = f.ids();
    // Pen 10 is added before pen 9, so the expected order 9, 10 cannot come from insertion.
    // Sorting as text would not give it either, as "10" would then follow "1".
    for (const char* p : { "10", "9" })
        f.addRodeo(
            { QString::fromLatin1(p), QStringLiteral("Corral ") + QString::fromLatin1(p), i.ternero, i.recria, i.sur });
    // A concentrate whose component was deleted (its price rows still count in the mix's price), a
    // feed without flags, a concentrate of zero proportions, and a price for the leftover.
    const qint64 afrechillo = f.addAlimento({ QStringLiteral("Afrechillo"), 0.88, 90 });
    // The mix must be built while Afrechillo still exists, since it needs that feed's id; the feed
    // is deleted only afterwards.
    const qint64 mezcla = f.addConcentrado(QStringLiteral("Mezcla Afrechillo"), { { i.maiz, 50 }, { afrechillo, 50 } });
    c.execute(QStringLiteral("delete from alimentos where id = ?"), { afrechillo });
    // Inserted directly, with the type flags left unset, to check that such a feed is copied as
    // "Alimento".
    const qint64 sal = test::insert(c, "alimentos", { { "descripcion", QStringLiteral("Sal") }, { "ms", 1.0 } });
    feeds::Guardar_Precio_Alimento(c, sal, 50, ListaFeedlot::kDia);
    feeds::Guardar_Precio_Alimento(c, f.sobrante, 12.5, ListaFeedlot::kDia);
    // This concentrate gets no price of its own, and its only component has proportion 0, so there
    // is nothing to weigh a price by. The save must still succeed, store 0 and report the feed by
    // name.
    const qint64 nucleo = test::insert(
        c, "alimentos", { { "descripcion", QStringLiteral("Nucleo") }, { "ms", 0.9 }, { "concentrado", true } });
    test::insert(
        c, "detalle_concentrado", { { "id_con", nucleo }, { "id_ali", i.maiz }, { "prop", 0.0 }, { "orden", 1 } });

    double leche = 0;
    const Result<Prescripcion> r = Guardar_Prescripciones(c, {}, kAhora, leche);
    ASSERT_TRUE(r.isOk()) << r.outcome().error().description.toStdString();
    const qint64 id = r->id;
    // Nucleo must be the only name reported. The mix with the deleted component still has a price,
    // and so do Sal and the leftover.
    EXPECT_EQ(r->sinPrecio, QStringList({ QStringLiteral("Nucleo") }));

    // Ordering by rowid shows the order in which the copies were written, which is what is under
    // test; ordering by id would hide a wrong one.
    EXPECT_EQ(filas(QStringLiteral("select id from prescripcion_rodeos where id_prescripcion = ? order by rowid"), id),
        QStringList({ "1", "2", "3", "4", "9", "10" }));
    const db::Row p1 = c.query(QStringLiteral("select id_cat, descripcion, cabezas, actividad, corral from "
                                              "prescripcion_rodeos where id_prescripcion = ? and id = '1'"),
                            { id })
                           .row(0);
    EXPECT_EQ(p1[0].toInt(), i.novillo);
    EXPECT_EQ(p1[1].toString(), QStringLiteral("Corral 1"));
    EXPECT_EQ(p1[2].toInt(), 100);
    EXPECT_EQ(p1[3].toInt(), i.terminacion);
    EXPECT_EQ(p1[4].toInt(), i.norte);
    // Two components went into the mix but one row is expected: the deleted Afrechillo is left out
    // of the copied detail, although its prices still count in the mix's price. Maiz keeps its 50
    // and is not scaled up to 100.
    EXPECT_EQ(filas(QStringLiteral("select id_con, id_ali, prop from prescripcion_detalle_concentrado where "
                                   "id_prescripcion = ? and id_con = %1")
                        .arg(mezcla),
                  id),
        QStringList({ QStringLiteral("%1|%2|50").arg(mezcla).arg(i.maiz) }));
    // The final figure is the kilos per head scaled by the percentage: 10 at 90 % gives 9.
    EXPECT_EQ(filas(QStringLiteral("select kgcab, porc, kgcab_final from prescripcion_Lectura_Comederos where "
                                   "id_prescripcion = ? and id_cor = '1'"),
                  id),
        QStringList({ QStringLiteral("10|90|9") }));
    // The expected rows follow ascending id, not the order of the "in" list. The mix was created
    // before Sal and Nucleo, so its 120 comes ahead of their 50 and 0.
    EXPECT_EQ(filas(QStringLiteral("select Tipo, precio from prescripcion_alimentos where id_prescripcion = ? and "
                                   "id_alim in (%1, %2, %3, %4, %5, %6) order by id_alim")
                        .arg(i.silo)
                        .arg(i.balanceado)
                        .arg(f.sobrante)
                        .arg(sal)
                        .arg(nucleo)
                        .arg(mezcla),
                  id),
        QStringList(
            { QStringLiteral("Alimento|40"), QStringLiteral("Concentrado|187.5"), QStringLiteral("Sobrante|12.5"),
                QStringLiteral("Concentrado|120"), QStringLiteral("Alimento|50"), QStringLiteral("Concentrado|0") }));
}

TEST_F(Snapshot, MilkPriceIsThePriceWhoseLatestDateIsTheMostRecent)
{
    // The rows are inserted in the order given, which matters when two share a date. "anterior" is
    // the price handed to the save, and "esperado" must come back both in that variable and in the
    // stored header.
    struct Caso {
        const char* nombre;
        std::vector<std::pair<QDate, double>> filas;
        double anterior;
        double esperado;
    };
    // In the second case 100 is dated January and March, 120 only February. The latest date of 100
    // is March, so it wins, although 120 was entered after its first use.
    const Caso casos[] = {
        { "set, replaced", { { QDate(2024, 1, 1), 100 }, { QDate(2024, 2, 1), 120 } }, 0, 120 },
        { "set again later", { { QDate(2024, 1, 1), 100 }, { QDate(2024, 2, 1), 120 }, { QDate(2024, 3, 1), 100 } }, 0,
            100 },
        { "two on the latest day: the one stored last", { { QDate(2024, 3, 1), 130 }, { QDate(2024, 3, 1), 110 } }, 0,
            110 },
        { "empty table keeps the previous value", {}, 77, 77 },
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // All cases run on one database, so the prices of the case before must go first. The
        // snapshots are kept, which is why the header is then looked up by r->id.
        f.conn().execute(QStringLiteral("delete from Precio_Leche"));
        for (const auto& [d, p] : k.filas)
            f.conn().execute(QStringLiteral("insert into Precio_Leche (Fecha, Precio) values (?, ?)"), { d, p });
        double leche = k.anterior;
        const Result<Prescripcion> r = Guardar_Prescripciones(f.conn(), {}, kAhora, leche);
        ASSERT_TRUE(r.isOk());
        EXPECT_DOUBLE_EQ(leche, k.esperado);
        EXPECT_DOUBLE_EQ(
            f.conn().scalar(QStringLiteral("select precio_leche from Prescripcion where id = ?"), { r->id }).toDouble(),
            k.esperado);
    }
}

TEST_F(Snapshot, FailureWhileCopyingBatchesWritesNothingAndSaysSo)
{
    // In SQLite, raise(abort) undoes only the statement that failed and leaves earlier changes of
    // the transaction in place. The zero counts below therefore hold only if the save itself rolls
    // back whatever it had already written.
    f.conn().executeNative(QStringLiteral("create trigger falla before insert on Prescripcion_detalle_rodeos "
                                          "begin select raise(abort, 'disco lleno'); end"));
    double leche = 5;
    const Result<Prescripcion> r = Guardar_Prescripciones(f.conn(), f.lista(), kAhora, leche);
    ASSERT_TRUE(r.isFailed());
    EXPECT_TRUE(r.outcome().error().description.contains(QStringLiteral("disco lleno")));
    // The caller's price must be the same after a failed save as before it.
    EXPECT_DOUBLE_EQ(leche, 5);
    for (const char* t : { "Prescripcion", "Prescripcion_Viajes", "Prescripcion_Detalle_alimentos",
             "prescripcion_rodeos", "prescripcion_alimentos" })
        EXPECT_EQ(f.conn().scalar(QStringLiteral("select count(*) from ") + QString::fromLatin1(t)).toInt(), 0) << t;
}

TEST_F(Snapshot, TripsWhoseKilosDidNotReplayAreLeftOut)
{
    ListaViajes l = f.lista();
    // Only the first trip is flagged. Its children must go with it, so the feed rows drop from
    // four to the two of trip 102.
    l.viajes[0].fallido = true;
    const qint64 id = guardar(l);
    EXPECT_EQ(filas(QStringLiteral("select id_viaje from Prescripcion_Viajes where id_prescripcion = ?"), id),
        QStringList({ "102", "103" }));
    EXPECT_EQ(f.contar(QStringLiteral("Prescripcion_Detalle_alimentos"), id), 2);
}

} // namespace
