// The feeding-times chart without widgets: the discharges in their daily order, the grid, its
// group totals and the series per order.
#include "bunks/CargarHorarios.h"

#include "support/SmallFeedlot.h"

#include "core/grid/GridModel.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::bunks;
using test::SmallFeedlot;

namespace {

// The trips are booked on pen "1", while the chart is asked for by this name, so the load has to
// match the two.
const QString kCorral1 = QStringLiteral("Corral 1");

// The tests write trips with descarga, then cargar runs the whole chain: load, fill the grid,
// build the series. The grid is a member so that a test can still look at its rows after the chart
// is returned.
class Horarios : public ::testing::Test {
protected:
    // A trip of one load and one discharge into pen 1; the discharge comes a minute after `hora`.
    void descarga(qint64 id, const QDate& dia, const QTime& hora)
    {
        // The trip is stored a minute early: 08:30 passed in is saved as 08:29, and the chart
        // shows 08:30 again. QTime wraps at midnight, so an hour of 00:00 would land at 23:59 of
        // the same date.
        s.addLectura({ .id = id,
            .fecha = dia,
            .hora = hora.addSecs(-60),
            .cargas = { { s.ids().silo, 100, 100 } },
            .descargas = { { QStringLiteral("1"), 100, 100 } } });
    }
    GraficoHorarios cargar(const QDate& desde, const QDate& hasta)
    {
        Result<std::vector<DescargaHorario>> r = Cargar_Horarios(s.conn(), kCorral1, desde, hasta);
        // EXPECT and not ASSERT, because the ASSERT macros of GoogleTest need a function that
        // returns void.
        EXPECT_TRUE(r);
        // Filling the grid also returns the bound for the series: twelve discharges in one day
        // give 12.
        const int max = Llenar_Horarios(g, r.value());
        return Series_Horarios(g, kCorral1, desde, hasta, max);
    }
    QStringList viajes() const
    {
        QStringList v;
        for (const auto& r : g.records())
            v << r->cellAt(IHViaje)->text();
        return v;
    }

    SmallFeedlot s;
    grid::GridModel g;
    // Ten days before the feedlot's own day, so 05/03/2024 in the title below.
    // AHerdWithoutDischargesOrARangeBackwards needs this range to be empty until descarga adds to
    // it.
    const QDate d1 = SmallFeedlot::kDia.addDays(-10);
};

TEST_F(Horarios, DischargesAreNumberedWithinTheirDayAndGiveASeriesPerOrder)
{
    descarga(2001, d1, QTime(8, 30));
    descarga(2002, d1, QTime(12, 0));
    descarga(2003, d1, QTime(17, 45));
    descarga(2004, d1.addDays(1), QTime(9, 5));
    const GraficoHorarios c = cargar(d1, d1.addDays(1));
    // The count starts again with the new day, so the fourth discharge is "Viaje 1" and not "Viaje
    // 4".
    EXPECT_EQ(viajes(), (QStringList { "Viaje 1", "Viaje 2", "Viaje 3", "Viaje 1" }));
    EXPECT_EQ(g.record(0)->cellAt(IHHora)->text(), QStringLiteral("08:30"));
    EXPECT_EQ(c.titulo, QStringLiteral("Horarios de Alimentacion - Corral 1 - Desde: 05/03/2024 Hasta: 06/03/2024"));
    ASSERT_EQ(c.dias.size(), 2u);
    // The busiest day decides the number of series: three discharges on the first day, one on the
    // second.
    ASSERT_EQ(c.series.size(), 3u);
    EXPECT_EQ(c.series[0].nombre, QStringLiteral("Viaje 1"));
    // In hours of the day: 08:30 is 8,5.
    EXPECT_EQ(c.series[0].valores, (std::vector<std::optional<double>> { 8.5, 9 + 5 / 60.0 }));
    // A series holds one value per day of the range. The second day had a single trip, so orders 2
    // and 3 are empty there and not 0, which would read as midnight.
    EXPECT_EQ(c.series[1].valores, (std::vector<std::optional<double>> { 12.0, std::nullopt }));
    EXPECT_EQ(c.series[2].valores, (std::vector<std::optional<double>> { 17.75, std::nullopt }));
}

TEST_F(Horarios, ADayWithoutADischargeHasNoPoint)
{
    descarga(2001, d1, QTime(8, 30));
    descarga(2002, d1.addDays(2), QTime(8, 30));
    const GraficoHorarios c = cargar(d1, d1.addDays(3));
    // Both discharges are the first of their day, so they share one series; its four values cover
    // the four days of the range, gaps included.
    ASSERT_EQ(c.series.size(), 1u);
    EXPECT_EQ(c.series[0].valores, (std::vector<std::optional<double>> { 8.5, std::nullopt, 8.5, std::nullopt }));
}

TEST_F(Horarios, AHerdWithoutDischargesOrARangeBackwards)
{
    EXPECT_TRUE(cargar(d1, d1.addDays(3)).series.empty());
    EXPECT_EQ(g.recordCount(), 0);
    // Filling from an empty list still sets up the three columns.
    EXPECT_EQ(g.columnCount(), 3);
    // The loader is called directly here, since cargar goes on to use the value and a refused
    // result has none to use.
    const Result<std::vector<DescargaHorario>> r = Cargar_Horarios(s.conn(), kCorral1, d1, d1.addDays(-1));
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.outcome().isRefused());
}

TEST(HorariosSeries, TwelveDischargesGiveElevenSeriesWithRepeatedShapes)
{
    std::vector<DescargaHorario> d;
    // Hours run from 07:00 for k = 1 to 18:00 for k = 12, padded to two digits.
    for (int k = 1; k <= 12; ++k)
        d.push_back({ QDate(2024, 3, 1), k, k, QStringLiteral("%1:00").arg(6 + k, 2, 10, QLatin1Char('0')) });
    grid::GridModel g;
    EXPECT_EQ(Llenar_Horarios(g, d), 12);
    EXPECT_EQ(g.record(11)->cellAt(IHViaje)->text(), QStringLiteral("Viaje 12"));
    const GraficoHorarios c = Series_Horarios(g, QStringLiteral("Corral 1"), QDate(2024, 3, 1), QDate(2024, 3, 1), 12);
    // Twelve orders fill twelve grid rows, but the chart stops at eleven series; the discharge at
    // 18:00 is not drawn.
    ASSERT_EQ(c.series.size(), 11u);
    // The first eight shapes differ. After them the ninth series takes the shape of the first, the
    // tenth that of the third and the eleventh that of the sixth.
    EXPECT_EQ(c.series[8].forma, c.series[0].forma);
    EXPECT_EQ(c.series[9].forma, c.series[2].forma);
    EXPECT_EQ(c.series[10].forma, c.series[5].forma);
    QSet<int> formas;
    QSet<quint32> colores;
    for (int k = 0; k < 8; ++k)
        formas.insert(c.series[size_t(k)].forma);
    for (const SerieHorario& s : c.series)
        colores.insert(s.color.toHex());
    EXPECT_EQ(formas.size(), 8);
    // Colours do not repeat, so two series with the same shape can still be told apart.
    EXPECT_EQ(colores.size(), 11);
    EXPECT_EQ(c.series[10].valores.at(0), 17.0);
}

TEST(HorariosSeries, GroupTotalsCountTheDayAndStayOutOfTheChart)
{
    const QDate d(2024, 3, 1);
    grid::GridModel g;
    const int max = Llenar_Horarios(g,
        { { d, 1, 1, QStringLiteral("07:00") }, { d, 2, 2, QStringLiteral("15:00") },
            { d.addDays(1), 3, 1, QStringLiteral("07:10") } });
    // Taken before any total row exists, to compare with the chart built afterwards.
    const GraficoHorarios antes = Series_Horarios(g, QStringLiteral("Corral 1"), d, d.addDays(1), max);
    g.addGroupColumn(IHFecha);
    EXPECT_TRUE(Totales_Horarios(g));
    EXPECT_TRUE(Totales_Horarios(g)); // once per day, however often it runs
    // Three discharges plus one total for each of the two days; a second set from the repeated
    // call would make 7.
    ASSERT_EQ(g.recordCount(), 5);
    EXPECT_EQ(g.record(3)->cellAt(IHFecha)->text(), QStringLiteral("TOTAL GRUPAL - Fecha: 01/03/2024"));
    EXPECT_EQ(g.record(3)->cellAt(IHViaje)->text(), QStringLiteral("2"));
    EXPECT_EQ(g.record(4)->cellAt(IHViaje)->text(), QStringLiteral("1"));
    // Each total shows last under its own day.
    const auto& grupos = g.topRows();
    ASSERT_EQ(grupos.size(), 2u);
    // Two discharges and their total.
    ASSERT_EQ(grupos[0]->childRows().size(), 3u);
    EXPECT_TRUE(grupos[0]->childRows().back()->record()->cellAt(IHFecha)->text().startsWith("TOTAL GRUPAL"));
    // The total rows carry "2" and "1" in the order column, so the series must pass over them or
    // they would be taken for discharges.
    const GraficoHorarios despues = Series_Horarios(g, QStringLiteral("Corral 1"), d, d.addDays(1), max);
    ASSERT_EQ(despues.series.size(), antes.series.size());
    for (size_t k = 0; k < antes.series.size(); ++k)
        EXPECT_EQ(despues.series[k].valores, antes.series[k].valores);

    g.clearGroupOrder();
    // With no grouping there is nothing to total: the call returns false and the two earlier
    // totals are gone, which brings 5 rows back to 3.
    EXPECT_FALSE(Totales_Horarios(g));
    EXPECT_EQ(g.recordCount(), 3);
}

} // namespace
