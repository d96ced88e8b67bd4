// The tree of the prescriptions sent, as the list and the trip's prescription view load it.
#include "prescriptions/CargarPrescripciones.h"

#include "Snapshots.h"

#include "core/grid/GridModel.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::prescriptions;

namespace {

// Fixture for the tree tests. gtest builds a new one for each test, so the snapshots, the grid and
// the recorded steps start afresh in each, and within one test they carry over from load to load.
// A load fills g through s.conn(), while registro notes its progress in pasos.
class Arbol : public ::testing::Test {
protected:
    // The texts of a record's first n cells.
    static QStringList textos(const grid::Record& r, int n)
    {
        QStringList t;
        for (int i = 0; i < n; ++i)
            t << r.text(i);
        return t;
    }
    // Dereferences child(i) without checking it, so the index must exist under r.
    grid::Record& hijo(grid::Record& r, int i) { return *r.child(i); }

    test::Snapshots s;
    grid::GridModel g;
    std::vector<std::pair<int, int>> pasos;
    // Appends every (done, total) pair and returns true each time. It captures the fixture, so
    // pasos grows until a test clears it.
    Progress registro = [this](int done, int total, const QString&) {
        pasos.emplace_back(done, total);
        return true;
    };
};

TEST_F(Arbol, PrescriptionsOfTheRangeNewestDayAndHourFirstWithTheirTripsAndBlocks)
{
    ASSERT_TRUE(Cargar_Prescripciones(s.conn(), g, QDate(2024, 3, 8), QDate(2024, 3, 15), registro).isOk());
    ASSERT_EQ(g.columnCount(), 6);
    EXPECT_EQ(g.columnAt(4)->caption(), QStringLiteral("seleccion para exportar"));
    ASSERT_EQ(g.recordCount(), 3);
    // The 10th holds one prescription and the 14th two, so the order is the later hour of the
    // 14th, then 08:00 of the 14th, then the 10th.
    EXPECT_EQ(g.record(0)->value(IIdPrescripcion).toLongLong(), s.tarde);
    EXPECT_EQ(g.record(1)->value(IIdPrescripcion).toLongLong(), s.manana);
    EXPECT_EQ(g.record(2)->value(IIdPrescripcion).toLongLong(), s.antes);
    // Three prescriptions give four progress calls, one more than there are records, ending on (3,
    // 3).
    EXPECT_EQ(pasos.size(), 4u);
    EXPECT_EQ(pasos.back(), std::make_pair(3, 3));

    grid::Record& p = *g.record(1);
    EXPECT_EQ(textos(p, 3), QStringList({ QString::number(s.manana), "14/03/2024", "08:00:00" }));
    ASSERT_TRUE(p.cellAt(ISeleccion)->hasCheckbox());
    EXPECT_FALSE(p.cellAt(ISeleccion)->isChecked());
    // Child 0 is the heading row and the two trips follow, so trip 11 is child 1 and trip 12 is
    // child 2.
    ASSERT_EQ(p.childCount(), 3);
    EXPECT_EQ(textos(hijo(p, 0), 6),
        QStringList({ "Viaje", "Dieta", "Fecha ultima modificacion", "Turno", "Escenario", "Kilos Viaje" }));
    grid::Record& viaje = hijo(p, 1);
    EXPECT_EQ(textos(viaje, 6), QStringList({ "11", "Engorde", "14/03/2024 - 07:15", "1", "General", "1.234" }));

    // Feeds and pens formatted; the leftovers' heading with nothing under it on trip 11.
    const struct {
        // Both are indexes: trip under the prescription, where 0 is the heading, and child under
        // that trip. With { 2, 3 } the row is the fourth one of trip 12. The length of texts sets
        // how many cells are compared, so cells beyond it go unchecked.
        int trip, child;
        QStringList texts;
        grid::Color fondo;
        bool bold;
    } filas[] = {
        { 1, 0, { "Id_Alimento", "Alimentos", "Porcentaje", "Kilos" }, grid::Color::rgb(255, 192, 192), true },
        { 1, 1, { "1", "Silo", "60,12", "741" }, {}, false },
        { 1, 2, { "2", "Maiz", "39,88", "494" }, {}, false },
        { 1, 3, { "id_sobrante", "Sobrante", "Porcentaje" }, grid::Color::rgb(192, 192, 255), true },
        { 1, 4, { "Id_Corral", "Corral", "Porcentaje", "Kilos" }, grid::Color::rgb(255, 255, 192), true },
        { 1, 5, { "1", "Corral 1", "55,50", "685" }, {}, false },
        { 1, 6, { "2", "Corral 2", "44,50", "549" }, {}, false },
        { 1, 7, { "Id_op", "Operarios" }, grid::Color::rgb(192, 255, 192), true },
        { 1, 8, { "7", "Gomez, Ana" }, {}, false },
        { 2, 2, { "id_sobrante", "Sobrante", "Porcentaje" }, grid::Color::rgb(192, 192, 255), true },
        { 2, 3, { "9", "Sobrante Silo", "5,5" }, {}, false },
        { 2, 6, { "Id_op", "Operarios" }, grid::Color::rgb(192, 255, 192), true },
    };
    // The trace joins the expected texts, as in "1|Silo|60,12|741", so a failure names its row.
    for (const auto& f : filas) {
        SCOPED_TRACE(f.texts.join(u'|').toStdString());
        grid::Record& r = hijo(hijo(p, f.trip), f.child);
        EXPECT_EQ(textos(r, int(f.texts.size())), f.texts);
        EXPECT_EQ(r.cellAt(0)->isBold(), f.bold);
        EXPECT_EQ(r.cellAt(0)->background(), f.fondo);
    }
    EXPECT_EQ(viaje.childCount(), 9);
    EXPECT_EQ(hijo(p, 2).childCount(), 7); // trip 12: no operator under its heading
    // The prescription row itself carries no colour.
    EXPECT_EQ(p.cellAt(0)->background(), grid::Color());
    EXPECT_EQ(hijo(p, 0).cellAt(0)->background(), grid::Color::rgb(255, 224, 192));

    // A prescription without trips: its trip heading alone.
    ASSERT_EQ(g.record(0)->childCount(), 1);
    EXPECT_EQ(g.record(0)->child(0)->text(0), QStringLiteral("Viaje"));
}

TEST_F(Arbol, RangesThatSelectNothingGiveTheColumnsAndNoPanel)
{
    const struct {
        QDate desde, hasta;
        int prescripciones;
    } casos[] = {
        { QDate(2024, 3, 11), QDate(2024, 3, 13), 0 },
        { QDate(2024, 3, 15), QDate(2024, 3, 8), 0 }, // "Desde" after "Hasta"
        { QDate(2024, 3, 10), QDate(2024, 3, 10), 1 }, // both ends included
        { QDate(2024, 3, 14), QDate(2024, 3, 14), 2 },
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.desde.toString(Qt::ISODate).toStdString());
        // registro appends across loads, so without clearing, steps from an earlier range would
        // count for this one.
        pasos.clear();
        ASSERT_TRUE(Cargar_Prescripciones(s.conn(), g, c.desde, c.hasta, registro).isOk());
        // The same grid is loaded again for each range, so six columns each time also shows that a
        // reload does not add to the previous ones.
        EXPECT_EQ(g.columnCount(), 6);
        EXPECT_EQ(g.recordCount(), c.prescripciones);
        EXPECT_EQ(pasos.empty(), c.prescripciones == 0);
    }
}

TEST_F(Arbol, OnePrescriptionShowsItsTripsDateWithoutTheHour)
{
    ASSERT_TRUE(Cargar_Prescripcion(s.conn(), g, s.manana).isOk());
    ASSERT_EQ(g.recordCount(), 1);
    // Child 1 is the first trip after the heading. The range load gives "14/03/2024 - 07:15" for
    // this same cell.
    EXPECT_EQ(g.record(0)->child(1)->text(2), QStringLiteral("14/03/2024"));
    // An id with no prescription is not a failure: the load is Ok, the earlier record is gone and
    // the columns stay.
    ASSERT_TRUE(Cargar_Prescripcion(s.conn(), g, 999).isOk());
    EXPECT_EQ(g.recordCount(), 0);
    EXPECT_EQ(g.columnCount(), 6);
}

TEST_F(Arbol, AFailedLoadIsReturned)
{
    // Without the operators table the tree cannot be completed, and the load has to report that
    // through its Outcome.
    s.conn().executeNative(QStringLiteral("drop table Prescripcion_operarios"));
    const Outcome o = Cargar_Prescripciones(s.conn(), g, QDate(2024, 3, 8), QDate(2024, 3, 15));
    EXPECT_TRUE(o.isFailed());
}

} // namespace
