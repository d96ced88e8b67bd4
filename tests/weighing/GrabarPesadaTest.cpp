// The weighing save: the batch line projected to today, the category split, the Pesadas row,
// the refusals and the rollback.
#include "weighing/GrabarPesada.h"
#include "weighing/FilaPesada.h"

#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::weighing;

namespace {

// A fixed day instead of the clock keeps the projected weights the same on every run.
const QDate kHoy = test::SmallFeedlot::kDia;

class Grabar : public ::testing::Test {
protected:
    db::Connection& conn() { return f.conn(); }
    // T-101 (60 heads) as pen 1's grid loads it, weighed as given.
    FilaPesada grupo(qint64 cabezas, double kgCab, qint64 nueCat = 0)
    {
        // The row comes from the real pen loader, so its ids and category match the database. Only
        // the fields a weighing sets are then overwritten, on a copy.
        for (FilaPesada g : Cargar_detalle_corral(conn(), QStringLiteral("1"), kHoy))
            if (g.idDet == f.ids().t101) {
                g.cabezas = cabezas;
                g.kgCab = kgCab;
                g.kgTot = double(cabezas) * kgCab;
                g.nueCat = nueCat;
                // The two gains differ on purpose of the checks: 0.9 in a stored line means the
                // theoretical gain was used, 1.2 the real one.
                g.engordeT = 0.9;
                g.engordeR = 1.2;
                return g;
            }
        // Reached when pen 1 does not list T-101. The test is marked as failed, and the empty row
        // merely lets the function return.
        ADD_FAILURE();
        return {};
    }
    // By default the weighing date equals today, so no days lie between them and the weight is
    // stored as given, with the theoretical gain.
    PesadaAGrabar pesada(QDate fecha = kHoy, bool real = false)
    {
        return { fecha, real, QStringLiteral("Admin, Root"), kHoy };
    }
    // Tests read the result by position: 0 heads, 1 kilos a head, 2 total kilos, 3 gain, 4 updated
    // date, 5 category. A new column belongs at the end.
    db::Recordset linea(qint64 idDet)
    {
        return conn().query(
            QStringLiteral("select cabezas, Kg_Cab, Kg_Tot, Engorde_D, Actualizado, id_cat from detalle_rodeos "
                           "where ID_det = ?"),
            { idDet });
    }
    qint64 count(const QString& sql) { return conn().scalar(sql).toInt(); }

    test::SmallFeedlot f;
};

// Ten of the 60 heads are weighed at 300 kg, but with no category change the whole line takes that
// weight: 60 x 300 = 18000. Pesadas keeps both counts, 10 weighed and 60 in the line. The pen's
// production then adds T-102, 18000 + 40 x 320 = 30800.
TEST_F(Grabar, UnchangedCategoryUpdatesTheLineInPlace)
{
    ASSERT_TRUE(grabarPesada(conn(), { grupo(10, 300) }, pesada()));
    const db::Recordset l = linea(f.ids().t101);
    EXPECT_EQ(l.at(0, 0).toInt(), 60);
    EXPECT_DOUBLE_EQ(l.at(0, 1).toDouble(), 300);
    EXPECT_DOUBLE_EQ(l.at(0, 2).toDouble(), 18000);
    EXPECT_DOUBLE_EQ(l.at(0, 3).toDouble(), 0.9); // No to the second question: the theoretical gain
    const db::Recordset p
        = conn().query(QStringLiteral("select Cabezas, Cab_Tot, Id_hac, Kg_Cab, Nue_Cat from Pesadas"));
    ASSERT_EQ(p.rowCount(), 1);
    EXPECT_EQ(p.at(0, 0).toInt(), 10);
    EXPECT_EQ(p.at(0, 1).toInt(), 60);
    EXPECT_EQ(p.at(0, 2).toInt(), f.ids().t101);
    EXPECT_EQ(p.at(0, 4).toInt(), 0);
    // The pen is recounted after the commit.
    EXPECT_DOUBLE_EQ(
        conn().scalar(QStringLiteral("select produccion from rodeos where id = '1'")).toDouble(), 18000 + 40 * 320);
}

TEST_F(Grabar, TheWorkedExampleTenDaysBackProjectsToTodayAndMarksItUpdated)
{
    // 310 weighed ten days ago with a gain of 1.20: 322 today, on the updated and on a new line.
    for (const qint64 nueCat : { qint64(0), f.ids().ternero }) {
        SCOPED_TRACE(nueCat);
        // Each round needs its own feedlot, because the save rewrites or splits the very line that
        // the next round starts from.
        test::SmallFeedlot g;
        FilaPesada x;
        for (FilaPesada r : Cargar_detalle_corral(g.conn(), QStringLiteral("1"), kHoy))
            if (r.idDet == g.ids().t101)
                x = r;
        x.cabezas = 25;
        x.kgCab = 310;
        x.kgTot = 7750;
        x.nueCat = nueCat;
        x.engordeR = 1.2;
        ASSERT_TRUE(grabarPesada(g.conn(), { x }, { kHoy.addDays(-10), true, QStringLiteral("Admin, Root"), kHoy }));
        // Without a category change the weighed line keeps its id. With one, the heads move to a
        // new line, whose id is found through id_hac in Cambio_categoria.
        const qint64 id = nueCat == 0 ? g.ids().t101
                                      : g.conn().scalar(QStringLiteral("select id_hac from Cambio_categoria")).toInt();
        const db::Recordset l = g.conn().query(
            QStringLiteral("select Kg_Cab, Kg_Tot, Actualizado, cabezas from detalle_rodeos where ID_det = ?"), { id });
        // Ten days at 1.2 kg add 12 to the 310 weighed. The total uses the heads of the line read:
        // 60 x 322 = 19320 when it was updated in place, 25 x 322 = 8050 when it is new.
        EXPECT_DOUBLE_EQ(l.at(0, 0).toDouble(), 322);
        EXPECT_DOUBLE_EQ(l.at(0, 1).toDouble(), 322 * l.at(0, 3).toDouble());
        EXPECT_EQ(l.at(0, 2).toDate(), kHoy);
        // The weighing record keeps the weight as measured; only the batch line is projected.
        EXPECT_DOUBLE_EQ(g.conn().scalar(QStringLiteral("select Kg_Cab from Pesadas")).toDouble(), 310);
    }
}

// Of 60 heads, 15 change category: the old line keeps 45 at its former 350 kg, 15750 in all, and a
// new line holds the 15 at 400. The Pesadas row still points at the old line, which is the one
// that was weighed.
TEST_F(Grabar, ACategoryChangeSplitsTheWeighedHeadsOff)
{
    ASSERT_TRUE(grabarPesada(conn(), { grupo(15, 400, f.ids().ternero) }, pesada(kHoy, true)));
    const db::Recordset viejo = linea(f.ids().t101);
    EXPECT_EQ(viejo.at(0, 0).toInt(), 45);
    EXPECT_DOUBLE_EQ(viejo.at(0, 1).toDouble(), 350); // its old kilos
    EXPECT_DOUBLE_EQ(viejo.at(0, 2).toDouble(), 45 * 350);
    const db::Recordset cc = conn().query(QStringLiteral(
        "select id_hac, id_cat_ant, id_cat_new, Usuario, Cabezas, kg_cab, Engorde_D from Cambio_categoria"));
    ASSERT_EQ(cc.rowCount(), 1);
    const qint64 nuevo = cc.at(0, 0).toInt();
    EXPECT_NE(nuevo, f.ids().t101);
    EXPECT_EQ(cc.at(0, 1).toInt(), f.ids().novillo);
    EXPECT_EQ(cc.at(0, 2).toInt(), f.ids().ternero);
    EXPECT_EQ(cc.at(0, 3).toString(), QStringLiteral("Admin, Root"));
    EXPECT_EQ(cc.at(0, 4).toInt(), 15);
    EXPECT_DOUBLE_EQ(cc.at(0, 6).toDouble(), 1.2); // Yes: the real gain
    const db::Recordset n = linea(nuevo);
    EXPECT_EQ(n.at(0, 0).toInt(), 15);
    EXPECT_DOUBLE_EQ(n.at(0, 1).toDouble(), 400);
    EXPECT_EQ(n.at(0, 5).toInt(), f.ids().ternero);
    EXPECT_EQ(conn().scalar(QStringLiteral("select Id_hac from Pesadas")).toInt(), f.ids().t101);
}

// 60 of 60 heads move, so nothing would remain on the old line and it is removed. The same tropa
// must then appear once with 60 heads, on the new line.
TEST_F(Grabar, TheWholeLineIntoANewCategoryDeletesTheOldLine)
{
    ASSERT_TRUE(grabarPesada(conn(), { grupo(60, 360, f.ids().ternero) }, pesada()));
    EXPECT_TRUE(linea(f.ids().t101).isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from detalle_rodeos where N_tropa = 'T-101' and cabezas = 60")), 1);
}

// The days between weighing and today count as negative here: 310 - 5 x 1.2 = 304.
TEST_F(Grabar, AFutureDateProjectsBackwards)
{
    ASSERT_TRUE(grabarPesada(conn(), { grupo(60, 310) }, pesada(kHoy.addDays(5), true)));
    EXPECT_DOUBLE_EQ(linea(f.ids().t101).at(0, 1).toDouble(), 310 - 5 * 1.2);
}

// A valid row goes first in the list, so an empty Pesadas table shows that the refusal of the
// second row also keeps the first from being stored. One round uses an id that no line has; the
// other cuts the stored line to 20 heads after 30 were asked for.
TEST_F(Grabar, AMissingOrShortLineRefusesTheWholeSave)
{
    const FilaPesada otro = grupo(10, 300);
    for (const bool borrar : { true, false }) {
        SCOPED_TRACE(borrar);
        FilaPesada g = grupo(30, 300);
        if (borrar)
            g.idDet = 999999;
        else
            conn().execute(QStringLiteral("update detalle_rodeos set cabezas = 20 where ID_det = ?"), { g.idDet });
        const Outcome o = grabarPesada(conn(), { otro, g }, pesada());
        ASSERT_TRUE(o.isRefused());
        EXPECT_TRUE(o.text().contains(QStringLiteral("T-101")));
        EXPECT_EQ(count(QStringLiteral("select count(*) from Pesadas")), 0);
        EXPECT_DOUBLE_EQ(linea(f.ids().t101).at(0, 1).toDouble(), 350);
    }
}

// A failed write, or a failed recount (inside the same transaction), rolls everything back.
TEST_F(Grabar, ADatabaseErrorOrAFailedRecountRollsEverythingBack)
{
    // 1 is a value no recount of this pen would give, so finding it afterwards proves that the
    // recount left no trace.
    conn().execute(QStringLiteral("update rodeos set produccion = 1 where id = '1'"));
    for (const bool enRecuento : { false, true }) {
        SCOPED_TRACE(enRecuento);
        // The SQLite trigger aborts one chosen statement: the Pesadas insert in the first round,
        // the pen update of the recount in the second.
        conn().executeNative(QStringLiteral("create trigger falla before ")
            + (enRecuento ? QStringLiteral("update on rodeos") : QStringLiteral("insert on Pesadas"))
            + QStringLiteral(" begin select raise(abort, 'disco lleno'); end"));
        bool recuento = false;
        // A progress call with total 0 marks the recount. It must be seen only in the second
        // round, since the first fails before getting that far.
        const Outcome o = grabarPesada(conn(), { grupo(10, 300) }, pesada(), [&](int, int total, const QString&) {
            recuento = recuento || total == 0;
            return true;
        });
        // The trigger goes before the checks, and its name must be free again for the next round.
        conn().executeNative(QStringLiteral("drop trigger falla"));
        EXPECT_TRUE(o.isFailed());
        EXPECT_EQ(recuento, enRecuento);
        EXPECT_FALSE(conn().inTransaction());
        EXPECT_EQ(count(QStringLiteral("select count(*) from Pesadas")), 0);
        EXPECT_DOUBLE_EQ(linea(f.ids().t101).at(0, 1).toDouble(), 350);
        EXPECT_DOUBLE_EQ(conn().scalar(QStringLiteral("select produccion from rodeos where id = '1'")).toDouble(), 1);
    }
}

} // namespace
