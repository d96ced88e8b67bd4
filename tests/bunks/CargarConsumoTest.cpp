// Consumption per herd without widgets: the split of every load over its trip's discharges,
// the herd and day tree with a column per food, and the export's record set.
#include "bunks/CargarConsumo.h"

#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"
#include "core/db/Recordset.h"
#include "core/grid/GridModel.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::bunks;
using test::SmallFeedlot;

namespace {

const QString kCorral1 = QStringLiteral("Corral 1");
const QString kCorral2 = QStringLiteral("Corral 2");

// Both ends of the range are included, so the same date twice selects that one day.
FiltroConsumo delDia(QStringList rodeos)
{
    FiltroConsumo f;
    f.rodeos = std::move(rodeos);
    f.desde = SmallFeedlot::kDia;
    f.hasta = SmallFeedlot::kDia;
    return f;
}

// The column of a food by its caption; -1 when there is none.
int columnaDe(const grid::GridModel& g, const QString& caption)
{
    // Returns the item number, which is what cellAt expects, not the position on screen.
    for (const grid::Column* c : g.columns())
        if (c->caption() == caption)
            return c->item();
    return -1;
}

const grid::Record& rodeo(const grid::GridModel& g, const QString& nombre)
{
    for (const auto& r : g.records())
        if (r->cellAt(ICorral)->text() == nombre)
            return *r;
    // Throwing lets the function return a reference; Google Test reports the exception as a
    // failure of the running test.
    throw std::runtime_error("no herd " + nombre.toStdString());
}

// Reads the number behind the cell. The text is rounded for display and would hide small errors in
// the split.
double valor(const grid::Record& dia, int item)
{
    return dia.cellAt(item)->value().toDouble();
}

class ConsumoRodeo : public ::testing::Test {
protected:
    SmallFeedlot s;
    grid::GridModel g;
};

TEST_F(ConsumoRodeo, EveryLoadIsSplitOverTheTripsDischargesRealAndSuggestedFromTheirOwnColumns)
{
    FiltroConsumo f = delDia({ kCorral1, kCorral2 });
    ASSERT_TRUE(Cargar_Consumo(s.conn(), g, f).isOk());
    ASSERT_EQ(g.recordCount(), 2);
    const int silo = columnaDe(g, QStringLiteral("Silo"));
    // Food columns follow the fixed ones, so this also rejects the -1 of a food that was not
    // found.
    ASSERT_GE(silo, int(IPrimerAlimento));
    // Herds are the top rows and their days the children; at() throws if the herd has no day.
    const grid::Record& uno = *rodeo(g, kCorral1).children().at(0);
    const grid::Record& dos = *rodeo(g, kCorral2).children().at(0);
    EXPECT_EQ(uno.cellAt(IFecha)->text(), QStringLiteral("15/03/2024"));
    EXPECT_EQ(valor(uno, ICabezas), 100);
    EXPECT_EQ(valor(dos, ICabezas), 50);
    // Heads-weighted kilos of the batches in the pen: (60 x 350 + 40 x 320) / 100.
    EXPECT_DOUBLE_EQ(valor(uno, IPromedio), 338);
    // Real: Silo 690 of 1,614 kg, pen 1 got 1,070; 440 of 1,076, pen 1 got 716.
    EXPECT_NEAR(valor(uno, silo), (690.0 * 1070 / 1614 + 440.0 * 716 / 1076) / 100, 1e-9);
    // Each trip is split on its own before the results are added, because the pens' shares differ
    // between trips. Pen 2 got 544 of 1,614 kg and 360 of 1,076, so its Silo is about 232.6 +
    // 147.2 = 379.8 kg, or 7.6 for each of its 50 heads.
    EXPECT_NEAR(valor(dos, silo), (690.0 * 544 / 1614 + 440.0 * 360 / 1076) / 50, 1e-9);

    // Load and discharge weights must both switch to the suggested values. Pen 1 then gets 452 +
    // 301.3 = 753.3 kg of Silo, 7.53 per head, shown as 7,5.
    f.real = false;
    ASSERT_TRUE(Cargar_Consumo(s.conn(), g, f).isOk());
    const grid::Record& sug = *rodeo(g, kCorral1).children().at(0);
    EXPECT_NEAR(valor(sug, silo), (678.0 * 1080 / 1620 + 452.0 * 720 / 1080) / 100, 1e-9);
    EXPECT_EQ(sug.cellAt(silo)->text(), QStringLiteral("7,5"));
}

TEST_F(ConsumoRodeo, ATripWithoutKilosGivesNothingAndLeavesTheOthersAlone)
{
    const FiltroConsumo f = delDia({ kCorral1 });
    ASSERT_TRUE(Cargar_Consumo(s.conn(), g, f).isOk());
    const int silo = columnaDe(g, QStringLiteral("Silo"));
    // Kept as a plain number, because the next load rebuilds the grid's rows.
    const double antes = valor(*rodeo(g, kCorral1).children().at(0), silo);

    // This trip's discharges add up to 0 kg, so a pen's share would be 0 / 0. One NaN added to the
    // day would spoil the total of the good trips too.
    s.addLectura({ .id = 1003,
        .hora = QTime(18, 0),
        .cargas = { { s.ids().silo, 0, 0 } },
        .descargas = { { QStringLiteral("1"), 0, 0 } } });
    ASSERT_TRUE(Cargar_Consumo(s.conn(), g, f).isOk());
    const grid::Record& dia = *rodeo(g, kCorral1).children().at(0);
    EXPECT_DOUBLE_EQ(valor(dia, silo), antes);
    for (int i = 0; i < g.columnCount(); ++i)
        EXPECT_FALSE(dia.cellAt(i)->text().contains(QStringLiteral("nan"), Qt::CaseInsensitive)) << i;
}

TEST_F(ConsumoRodeo, NoHerdOrNoTripInTheRangeGivesAnEmptyGrid)
{
    // An empty selection means no herds, not all of them. Finding nothing is still a success.
    EXPECT_TRUE(Cargar_Consumo(s.conn(), g, delDia({})).isOk());
    EXPECT_EQ(g.recordCount(), 0);
    EXPECT_TRUE(Cargar_Consumo(s.conn(), g, delDia({ QStringLiteral("Corral 3") })).isOk());
    EXPECT_EQ(g.recordCount(), 0);
    FiltroConsumo antes = delDia({ kCorral1 });
    antes.desde = antes.hasta = SmallFeedlot::kDia.addDays(-1);
    EXPECT_TRUE(Cargar_Consumo(s.conn(), g, antes).isOk());
    EXPECT_EQ(g.recordCount(), 0);
    FiltroConsumo alReves = delDia({ kCorral1 });
    // The range now starts a day after it ends. This is refused, unlike a valid range that happens
    // to be empty.
    alReves.desde = alReves.hasta.addDays(1);
    EXPECT_TRUE(Cargar_Consumo(s.conn(), g, alReves).isRefused());
}

TEST_F(ConsumoRodeo, AnOperatorKeepsOnlyItsDischarges)
{
    const ComboList ops = Cargar_Operarios(s.conn());
    ASSERT_EQ(ops.entries.size(), 2u);
    FiltroConsumo f = delDia({ kCorral1, kCorral2 });
    f.operario = s.ids().ana; // the 07:00 trip
    ASSERT_TRUE(Cargar_Consumo(s.conn(), g, f).isOk());
    ASSERT_EQ(g.recordCount(), 2);
    const int silo = columnaDe(g, QStringLiteral("Silo"));
    // Just the first trip's part remains, about 457.4 kg, but it is still divided by all 100 heads
    // of the pen.
    EXPECT_NEAR(valor(*rodeo(g, kCorral1).children().at(0), silo), 690.0 * 1070 / 1614 / 100, 1e-9);
    EXPECT_NEAR(valor(*rodeo(g, kCorral2).children().at(0), silo), 690.0 * 544 / 1614 / 50, 1e-9);
}

TEST(ConsumoArbol, OneColumnPerFoodWithoutALimit)
{
    std::vector<PorcionConsumo> p;
    // Armar_Consumo works on ready portions and needs no database. Each one here is 10 kg for 10
    // heads, hence the 1,0 in the last cell.
    for (int i = 0; i < 101; ++i)
        p.push_back(
            { QStringLiteral("Corral 1"), QDate(2024, 3, 1), QStringLiteral("Alimento %1").arg(i), 10, 10, 0.5, 10 });
    grid::GridModel g;
    Armar_Consumo(g, p, {}, FiltroConsumo {});
    EXPECT_EQ(g.columnCount(), int(IPrimerAlimento) + 101);
    // Columns keep the order in which the foods first appear; an alphabetical order would end with
    // Alimento 99.
    EXPECT_EQ(g.columnByIndex(g.columnCount() - 1)->caption(), QStringLiteral("Alimento 100"));
    EXPECT_EQ(g.record(0)->children().at(0)->cellAt(g.columnCount() - 1)->text(), QStringLiteral("1,0"));
}

TEST(ConsumoArbol, DryMatterAndTotalKilosChangeTheFoodCells)
{
    // 10 heads; Silo 100 kg at 0.3 dry matter, Maiz 50 kg at 0.9; a second day opens a new row.
    const std::vector<PorcionConsumo> p = {
        { QStringLiteral("Corral 1"), QDate(2024, 3, 1), QStringLiteral("Silo"), 60, 0, 0.3, 10 },
        { QStringLiteral("Corral 1"), QDate(2024, 3, 1), QStringLiteral("Silo"), 40, 0, 0.3, 12 },
        { QStringLiteral("Corral 1"), QDate(2024, 3, 1), QStringLiteral("Maiz"), 50, 0, 0.9, 12 },
        { QStringLiteral("Corral 1"), QDate(2024, 3, 2), QStringLiteral("Maiz"), 20, 0, 0.9, 0 },
    };
    const std::vector<std::pair<QString, double>> promedio = { { QStringLiteral("Corral 1"), 300 } };
    struct Caso {
        bool ms, totales;
        double silo, maiz;
    };
    // For Silo, 60 + 40 = 100 kg over 10 heads gives 10. Dry matter takes 0.3 of that, 3, and the
    // totals option skips the division by heads: 100, or 30 with both options on.
    for (const Caso& c : { Caso { false, false, 10, 5 }, Caso { true, false, 3, 4.5 }, Caso { false, true, 100, 50 },
             Caso { true, true, 30, 45 } }) {
        SCOPED_TRACE(testing::Message() << "ms " << c.ms << " totales " << c.totales);
        FiltroConsumo f;
        f.materiaSeca = c.ms;
        f.totales = c.totales;
        grid::GridModel g;
        Armar_Consumo(g, p, promedio, f);
        ASSERT_EQ(g.recordCount(), 1);
        const auto& dias = g.record(0)->children();
        ASSERT_EQ(dias.size(), 2u);
        const grid::Record& d = *dias[0];
        // The second portion says 12 heads. Taking the last value or adding them up would change
        // each per-head figure of the day.
        EXPECT_EQ(valor(d, ICabezas), 10); // the first discharge's
        EXPECT_DOUBLE_EQ(valor(d, IPrimerAlimento), c.silo);
        EXPECT_DOUBLE_EQ(valor(d, IPrimerAlimento + 1), c.maiz);
        // Per head whatever the cells show: 15 kg as fed, 7.5 of dry matter.
        EXPECT_DOUBLE_EQ(valor(d, IKgTC), 15);
        EXPECT_DOUBLE_EQ(valor(d, IKgMS), 7.5);
        // 30 + 45 = 75 kg of dry matter in 150 kg as fed. The conversion on the next line divides
        // the herd's 300 kg by the 7.5 kg of dry matter per head; its trailing space is part of
        // the text.
        EXPECT_EQ(d.cellAt(IPorcMS)->text(), QStringLiteral("50,0 %"));
        EXPECT_EQ(d.cellAt(IConversion)->text(), QStringLiteral("40,000 "));
        // A day without heads: per head it shows nothing and divides by nothing.
        const grid::Record& sinCabezas = *dias[1];
        // The 20 kg of Maiz can still be shown as a total, since that needs no heads.
        EXPECT_EQ(sinCabezas.cellAt(IPrimerAlimento + 1)->text().isEmpty(), !c.totales);
        EXPECT_TRUE(sinCabezas.cellAt(IPorcMS)->text().isEmpty());
        EXPECT_TRUE(sinCabezas.cellAt(IConversion)->text().isEmpty());
        EXPECT_TRUE(sinCabezas.cellAt(IPrimerAlimento)->text().isEmpty()); // no Silo that day
    }
}

TEST(ConsumoExportacion, CellsGoAsTheirNumbers)
{
    grid::GridModel g;
    g.addColumn(ICorral, QStringLiteral("Corral"));
    g.addColumn(IFecha, QStringLiteral("Fecha"));
    g.addColumn(2, QStringLiteral("% MS TMR"));
    g.addColumn(3, QStringLiteral("Silo"));
    g.addColumn(4, QStringLiteral("Maiz"));
    grid::Record& r = g.addRecord();
    r.set(ICorral, QStringLiteral("Corral 1"));
    grid::Record& d = r.addChild();
    // Creates the cell without giving it a value, which the export must turn into a null and not
    // into an empty text or a 0.
    d.cell(ICorral);
    d.set(IFecha, QDate(2024, 3, 1), QStringLiteral("01/03/2024"));
    d.set(2, 12.5, QStringLiteral("12,5 %"));
    // Value and text differ on purpose: a spreadsheet needs the number 1234.5, while the shown
    // 1.234,5 depends on the separators.
    d.set(3, 1234.5, QStringLiteral("1.234,5"));
    d.cell(4);
    const db::Recordset rs = Recordset_Consumo(g);
    // The tree is flattened into one row for the herd followed by one for its day.
    ASSERT_EQ(rs.rows().size(), 2u);
    const db::Row& herd = rs.rows()[0];
    EXPECT_EQ(herd[0].toString(), QStringLiteral("Corral 1"));
    EXPECT_TRUE(herd[3].isNull());
    const db::Row& dia = rs.rows()[1];
    EXPECT_TRUE(dia[0].isNull());
    // The date is the exception: it goes out as the text shown in the grid, as a date value would
    // convert to the ISO form.
    EXPECT_EQ(dia[1].toString(), QStringLiteral("01/03/2024"));
    EXPECT_DOUBLE_EQ(dia[2].toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(dia[3].toDouble(), 1234.5);
    EXPECT_TRUE(dia[4].isNull());
}

} // namespace
