/*
 * Checks the total rows that the trip grid receives for each group, using the audit week's four
 * trips: 2001, 2002, 1001 and 1002. The fixture loads them ungrouped, and its agrupar() then runs
 * the whole cycle of removing totals, regrouping, populating and totalling, which lets one test
 * group several times. Totals are records of the grid like the trips, marked by their first cell,
 * and totales() finds them again together with their group's caption.
 */
#include "audit/TotalGrupal.h"
#include "audit/CargarViajes.h"

#include "SemanaAuditoria.h"

#include "core/grid/GridModel.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::audit;
using vf::grid::GridModel;
using vf::grid::Record;
using vf::grid::Row;
using vf::test::filtrosSemana;
using vf::test::SemanaAuditoria;
using vf::test::SmallFeedlot;

namespace {

// Each group's total row, in display order: (group caption, total row's record).
std::vector<std::pair<QString, const Record*>> totales(const GridModel& g)
{
    // The pointers refer to records held by the grid: use them before the next agrupar(), which
    // removes the totals.
    std::vector<std::pair<QString, const Record*>> out;
    for (Row* r : g.allRows()) {
        if (r->record() && r->record()->text(0) == kTotalGrupal)
            out.emplace_back(r->parentRow() ? r->parentRow()->groupCaption() : QString(), r->record());
    }
    return out;
}

} // namespace

class GroupTotals : public ::testing::Test {
protected:
    SemanaAuditoria w;
    GridModel g;
    void SetUp() override { ASSERT_TRUE(Cargar_Viajes(w.f.conn(), g, filtrosSemana()).outcome.isOk()); }
    int agrupar(std::initializer_list<int> columnas, int columnaGrupo)
    {
        // Old totals have to go first: they are records too, and if left in place they would be
        // grouped along with the trips.
        Quitar_Totales(g, totalesViajes(), columnaGrupo);
        g.clearGroupOrder();
        for (int c : columnas)
            g.addGroupColumn(c);
        g.populate();
        return Totales_Grupales(g, totalesViajes(), columnaGrupo);
    }
};

TEST_F(GroupTotals, OneBoldTotalPerGroup)
{
    EXPECT_EQ(agrupar({ VFecha }, VFecha), 3);
    // Grouping again, by date and then by recipe, still leaves one total per group.
    EXPECT_EQ(agrupar({ VReceta }, VReceta), 1);
    EXPECT_EQ(agrupar({ VFecha }, VFecha), 3);
    const auto t = totales(g);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].first, QStringLiteral("Fecha: 13/03/2024"));
    EXPECT_EQ(t[2].first, QStringLiteral("Fecha: 15/03/2024"));
    // 15/03: 1001 and 1002.
    const Record* dia = t[2].second;
    EXPECT_EQ(dia->text(VFecha), QStringLiteral("15/03/2024"));
    EXPECT_EQ(dia->text(VKgCarga), QStringLiteral("2.690"));
    EXPECT_EQ(dia->text(VKgDescarga), QStringLiteral("2.690"));
    EXPECT_EQ(dia->text(VDiferencia), QStringLiteral("0"));
    EXPECT_EQ(dia->text(VDiferenciaPorc), QStringLiteral("0,00"));
    EXPECT_EQ(dia->value(VDiferencia).toDouble(), 0.0);
    const Record* trece = t[0].second;
    EXPECT_EQ(trece->text(VKgPrescriptos), QStringLiteral("1.620"));
    // Trip 2001 loads 690 + 20 = 710 and discharges 1,070 + 500 = 1,570. The difference is 1,570 -
    // 710 = 860, and 860 / 710 gives 121.13 %.
    EXPECT_EQ(trece->text(VDiferencia), QStringLiteral("860"));
    EXPECT_EQ(trece->text(VDiferenciaPorc), QStringLiteral("121,13"));
    for (int k = 0; k <= VMixer; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(dia->cellAt(k)->isBold());
        // The key columns are filled in but written in white, the rest in black.
        const bool clave = k >= VFecha && k <= VReceta;
        EXPECT_EQ(dia->cellAt(k)->textColor(), clave ? grid::kWhite : grid::kBlack);
    }
    EXPECT_EQ(dia->text(VReceta), QStringLiteral("Engorde"));
    EXPECT_TRUE(dia->text(VPuntos).isEmpty());
}

TEST_F(GroupTotals, AKiloColumnKeepsItsTotalInsideTheGroup)
{
    // Grouped by "Kg Carga": every trip its own group, and each total in its trip's group.
    EXPECT_EQ(agrupar({ VKgCarga }, VKgCarga), 4);
    for (const auto& [caption, rec] : totales(g))
        EXPECT_TRUE(caption.startsWith(QStringLiteral("Kg Carga: ")));
    // A total left outside its group would show up as a fifth top row.
    EXPECT_EQ(g.topRows().size(), 4u);
}

TEST_F(GroupTotals, NestedGroupsTotalTheInnermostOnly)
{
    // The four trips share one recipe, so the three totals belong to the dates 13/03, 14/03 and
    // 15/03 inside it.
    EXPECT_EQ(agrupar({ VReceta, VFecha }, VFecha), 3);
    for (const Row* top : g.topRows()) {
        EXPECT_TRUE(top->isGroupRow());
        for (const Row* c : top->childRows())
            EXPECT_TRUE(c->isGroupRow()); // no total beside the inner groups
    }
}

TEST_F(GroupTotals, ByTripIsRefusedAndAnEmptyGridGetsNothing)
{
    const Outcome o = Agrupar_Totales(kPorViaje);
    ASSERT_TRUE(o.isRefused());
    EXPECT_EQ(
        o.text(), QStringLiteral("Una vez agrupado por viaje no puede calcular los importes totales por otra columna"));
    EXPECT_EQ(o.icon(), MsgIcon::Exclamation);
    EXPECT_TRUE(Agrupar_Totales(VFecha).isOk());
    EXPECT_TRUE(Agrupar_Totales(kSinAgrupar).isOk());

    GridModel vacia;
    Columnas_Viajes(vacia);
    vacia.addGroupColumn(VFecha);
    // Without records there are no groups, so not even a total of zeros is added.
    EXPECT_EQ(Totales_Grupales(vacia, totalesViajes(), VFecha), 0);
    EXPECT_EQ(vacia.recordCount(), 0);
    // Not grouped: nothing.
    EXPECT_EQ(Totales_Grupales(g, totalesViajes(), kSinAgrupar), 0);
}
