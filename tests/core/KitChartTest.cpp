/*
 * Checks how ChartData turns into Qt Charts series and axes, and how points, bars and slices lead
 * back to their series, label and value. Each test fills a ChartData, passes it to a ChartView
 * with setData, and then reads the Qt objects under chart() or the view's own hot spots.
 * positionOf goes from a series name and index to a pixel and hotSpotAt goes back, so no test
 * depends on fixed plot coordinates. Tests that need real geometry show the view and wait until it
 * is exposed; the others read the chart without showing it.
 */
#include "core/ui/ChartView.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QTest>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <set>

using namespace vf::ui;

namespace {

// Seven days with two lines, shared by the tests for double clicks and for label angles. The last
// two days are empty optionals, which differ from the zeros of days 3 and 4: a zero is a value, an
// empty optional is a day without one.
ChartData homeChart()
{
    ChartData d;
    d.title = QStringLiteral("Sucesos desde 01/03/2024 hasta 07/03/2024");
    d.yTitle = QStringLiteral("Comparativo");
    for (int day = 1; day <= 7; ++day)
        d.labels << QStringLiteral("%1/03/2024").arg(day, 2, 10, QLatin1Char('0'));
    d.lines.push_back({ QStringLiteral("Prescripto"), QColor(0, 0, 255), { 1000, 1100, 0, 0, 1234, {}, {} }, true });
    d.lines.push_back({ QStringLiteral("Carga"), QColor(255, 0, 0), { 900, 1000, 0, 0, 1200, {}, {} }, false });
    // The largest value plus 20 percent of headroom: 1234 + 246.8 = 1480.8.
    d.yMax = 1234 + 1234 * 20.0 / 100;
    return d;
}

TEST(KitChart, DoubleClickOnPointGivesItsLabel)
{
    ChartView v;
    v.resize(640, 400);
    v.setData(homeChart());
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    QSignalSpy spy(&v, &ChartView::hotSpotDoubleClicked);

    // Indexes count from 0, so 4 is the fifth day, with 1200 for this series. The pixel found here
    // is fed back to hotSpotAt and then clicked.
    const auto p = v.positionOf(QStringLiteral("Carga"), 4);
    ASSERT_TRUE(p.has_value());
    const auto h = v.hotSpotAt(*p);
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->series, QStringLiteral("Carga"));
    EXPECT_EQ(h->label, QStringLiteral("05/03/2024"));
    EXPECT_DOUBLE_EQ(h->value, 1200);
    EXPECT_EQ(v.tooltipText(*h), QStringLiteral("[Carga] Día 05/03/2024: 1200"));

    // A graphics view gets its mouse events through its viewport, so the click is sent there and
    // not to the view itself.
    QTest::mouseDClick(v.viewport(), Qt::LeftButton, {}, *p);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<ChartView::HotSpot>().label, QStringLiteral("05/03/2024"));

    EXPECT_FALSE(v.positionOf(QStringLiteral("Carga"), 5).has_value()); // day without a value
    // A corner pixel outside the plot belongs to no hot spot.
    EXPECT_FALSE(v.hotSpotAt(QPoint(2, 2)).has_value());
}

TEST(KitChart, BarsAndPicture)
{
    ChartData d;
    d.title = QStringLiteral("Horarios");
    d.labels = QStringList { "06:00", "12:00" };
    d.bars.push_back({ QStringLiteral("Turno 1"), QColor(0, 128, 0), { 10, 20 }, false });
    d.bars.push_back({ QStringLiteral("Turno 2"), QColor(0, 0, 128), { 5, 15 }, false });
    ChartView v;
    v.resize(500, 300);
    v.setData(d);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    // Both series have a bar at 12:00. The pixel must land on the second bar of that group, not on
    // the neighbour from "Turno 1" or on the group as a whole.
    const auto p = v.positionOf(QStringLiteral("Turno 2"), 1);
    ASSERT_TRUE(p.has_value());
    const auto h = v.hotSpotAt(*p);
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->series, QStringLiteral("Turno 2"));
    EXPECT_EQ(h->label, QStringLiteral("12:00"));

    // Both exports take a size different from the view's 500 x 300, so a layout done for the
    // picture and not undone would show in the last check.
    const QImage img = v.toImage(QSize(300, 200));
    EXPECT_EQ(img.size(), QSize(300, 200));
    const auto pic = v.toPicture(QSize(300, 200));
    EXPECT_EQ(pic.pixels(), QSize(300, 200));
    EXPECT_FALSE(pic.data().isEmpty());
    EXPECT_EQ(v.size(), QSize(500, 300)); // the view keeps its own size
}

// A pie takes a single series and pairs its values with the labels by index: slice 2 is "Nucleo"
// with 200.
TEST(KitChart, PieSlicesAreHotSpots)
{
    ChartData d;
    d.title = QStringLiteral("Consumo por alimento");
    d.labels = QStringList { "Maiz", "Silo", "Nucleo" };
    d.pie = ChartSeries { QStringLiteral("Kg"), {}, { 500, 300, 200 }, false };
    ChartView v;
    v.setData(d);
    auto* pie = qobject_cast<QPieSeries*>(v.chart()->series().value(0));
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->count(), 3);
    EXPECT_EQ(pie->slices().at(1)->label(), QStringLiteral("Silo"));
    QSignalSpy spy(&v, &ChartView::hotSpotDoubleClicked);
    // The slice's signal is raised directly, so the view needs no layout or mouse position. It
    // must come out as the view's own hotSpotDoubleClicked with the slice's data filled in.
    Q_EMIT pie->slices().at(2)->doubleClicked();
    ASSERT_EQ(spy.count(), 1);
    const auto h = spy.at(0).at(0).value<ChartView::HotSpot>();
    EXPECT_EQ(h.label, QStringLiteral("Nucleo"));
    EXPECT_DOUBLE_EQ(h.value, 200);
    // A pie has no axes, so none may be left on the chart.
    EXPECT_TRUE(v.chart()->axes().isEmpty());
}

} // namespace

namespace {

TEST(KitChart, ScatterSeriesKeepTheirShapesColoursAndHotSpots)
{
    ChartData d;
    d.labels = { QStringLiteral("01/03/2024"), QStringLiteral("02/03/2024"), QStringLiteral("03/03/2024") };
    // The order matters to the checks below: the first two are shapes that QScatterSeries draws
    // itself, the last two are not. That is why the light marker must be null exactly for k < 2.
    const ChartMarker formas[]
        = { ChartMarker::Circle, ChartMarker::Pentagon, ChartMarker::Cross, ChartMarker::InvertedTriangle };
    for (int k = 0; k < 4; ++k) {
        ChartSeries s;
        s.name = QStringLiteral("Viaje %1").arg(k + 1);
        s.color = QColor::fromHsv(k * 80, 200, 200);
        s.marker = formas[k];
        // Series k starts at 700 + k * 300, so "Viaje 3" (k = 2) has 1300 on the first day. The
        // zero on the second day counts as a point, the empty third day does not.
        s.values = { 700.0 + k * 300, 0.0, std::nullopt };
        d.scatters.push_back(s);
    }
    ChartView v;
    v.resize(640, 400);
    v.setData(d);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));

    const auto series = v.chart()->series();
    ASSERT_EQ(series.size(), 4);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        // Series come out in the order they were added, which lets index k be compared with
        // d.scatters[k].
        auto* sc = qobject_cast<QScatterSeries*>(series.at(k));
        ASSERT_NE(sc, nullptr);
        EXPECT_EQ(sc->color(), d.scatters[size_t(k)].color);
        EXPECT_EQ(sc->markerSize(), 13);
        EXPECT_EQ(sc->count(), 2); // a day without a value draws no point
        // The shapes Qt Charts lacks come as pictures.
        EXPECT_EQ(sc->lightMarker().isNull(), k < 2);
    }
    EXPECT_EQ(qobject_cast<QScatterSeries*>(series.at(1))->markerShape(), QScatterSeries::MarkerShapePentagon);

    const auto p = v.positionOf(QStringLiteral("Viaje 3"), 0);
    ASSERT_TRUE(p.has_value());
    const auto h = v.hotSpotAt(*p);
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(v.tooltipText(*h), QStringLiteral("[Viaje 3] Día 01/03/2024: 1300"));
    EXPECT_FALSE(v.positionOf(QStringLiteral("Viaje 3"), 2).has_value());
}

TEST(KitChart, DayLabelsThatDoNotFitSideBySideStandUpright)
{
    ChartView v;
    v.resize(420, 300);
    v.setData(homeChart());
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    // Looks the axis up at each call, so no pointer is kept across a resize that might rebuild it.
    auto angle
        = [&v] { return qobject_cast<QBarCategoryAxis*>(v.chart()->axes(Qt::Horizontal).first())->labelsAngle(); };
    EXPECT_EQ(angle(), -45); // seven days in 420 pixels would run into each other
    // Each of the seven labels now has up to 200 pixels instead of 60. Pending events are run
    // before the angle is read again.
    v.resize(1400, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(angle(), 0);
    // At 400 pixels wide the labels would have to slant again for the picture. That angle must not
    // stay on the visible chart.
    v.toImage(QSize(400, 300));
    EXPECT_EQ(angle(), 0); // the view's own size again after the picture
}

TEST(KitChart, HoursOfTheDayRunOnAnAxisOfHours)
{
    ChartData d;
    d.labels = { QStringLiteral("01/03/2024"), QStringLiteral("02/03/2024") };
    // Hours are held as a decimal number, 09:37 being about 9.617. Dividing by 60.0 keeps the
    // fraction; with integers, 37 / 60 would be 0.
    d.scatters.push_back({ QStringLiteral("Viaje 1"), QColor(Qt::blue), { 9 + 37 / 60.0, std::nullopt } });
    d.yHours = true;
    ChartView v;
    v.setData(d);
    const auto ejes = v.chart()->axes(Qt::Vertical);
    ASSERT_EQ(ejes.size(), 1);
    auto* horas = qobject_cast<QCategoryAxis*>(ejes.at(0));
    ASSERT_NE(horas, nullptr);
    EXPECT_EQ(horas->min(), 0);
    EXPECT_EQ(horas->max(), 24);
    // The labels run every two hours, so index 5 is 10:00.
    EXPECT_EQ(horas->categoriesLabels().first(), QStringLiteral("00:00"));
    EXPECT_EQ(horas->categoriesLabels().at(5), QStringLiteral("10:00"));
    EXPECT_EQ(horas->categoriesLabels().last(), QStringLiteral("24:00"));
    // The hot spot is built by hand from series, index, label and value. With yHours set, the
    // tooltip turns the fraction back into minutes: 0.617 * 60 gives 37.
    EXPECT_EQ(v.tooltipText({ QStringLiteral("Viaje 1"), 0, d.labels[0], 9 + 37 / 60.0 }),
        QStringLiteral("[Viaje 1] Día 01/03/2024: 09:37"));
}

} // namespace

namespace {

// Null when the chart has no vertical axis or the first one is of another kind, such as the axis
// of hours. Callers must check before use.
QValueAxis* valueAxis(const ChartView& v)
{
    const auto axes = v.chart()->axes(Qt::Vertical);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
}

TEST(KitChart, ValueLabelsFallOnWholeSteps)
{
    // The labels show whole numbers: a step below 1 would print "0, 0, 1, 1, 1".
    const struct {
        // yMax is optional: left empty, the step follows from the values alone. With a top of
        // 1480.8 a step of 500 labels 0, 500 and 1000; 813999 with 200000 labels up to 800000.
        const char* name;
        std::vector<std::optional<double>> values;
        std::optional<double> yMax;
        double step;
    } cases[] = {
        { "an empty chart", {}, {}, 1 },
        { "small counts", { 3.0, 1.0 }, {}, 1 },
        { "kilos with headroom", { 1234.0 }, 1234 * 1.2, 500 },
        { "a large total", { 813999.0 }, {}, 200000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChartData d;
        d.labels = { QStringLiteral("a"), QStringLiteral("b") };
        // The empty case adds no series at all, yet a value axis with step 1 must still be there.
        if (!c.values.empty())
            d.lines.push_back({ QStringLiteral("Kg"), {}, c.values });
        d.yMax = c.yMax;
        ChartView v;
        v.setData(d);
        QValueAxis* y = valueAxis(v);
        ASSERT_NE(y, nullptr);
        // Dynamic ticks start at the anchor and repeat at the interval, so labels fall on
        // multiples of the step. A fixed tick count would divide the range evenly and land on
        // fractions.
        EXPECT_EQ(y->tickType(), QValueAxis::TicksDynamic);
        EXPECT_EQ(y->tickAnchor(), 0);
        EXPECT_EQ(y->tickInterval(), c.step);
    }
}

TEST(KitChart, SeriesWithoutColourTakeDistinctOnes)
{
    ChartData d;
    d.labels = { QStringLiteral("a"), QStringLiteral("b") };
    // An empty colour asks the view to choose one. Twelve bars and one line need thirteen
    // different colours, so a short palette that starts over would fail.
    for (int k = 0; k < 12; ++k)
        d.bars.push_back({ QStringLiteral("Serie %1").arg(k), {}, { 1.0 + k, 2.0 } });
    d.lines.push_back({ QStringLiteral("Linea"), {}, { 1.0, 2.0 } });
    d.lines.push_back({ QStringLiteral("Propia"), QColor(1, 2, 3), { 1.0, 2.0 } });
    ChartView v;
    v.setData(d);
    // A set drops duplicates, so 13 entries prove that no two series share a colour.
    std::set<QRgb> colors;
    const auto series = v.chart()->series();
    // All the bars share one QBarSeries, one set for each, followed by the two lines: three series
    // in all.
    ASSERT_EQ(series.size(), 3);
    for (QBarSet* set : qobject_cast<QBarSeries*>(series.at(0))->barSets())
        colors.insert(set->color().rgb());
    colors.insert(qobject_cast<QLineSeries*>(series.at(1))->pen().color().rgb());
    EXPECT_EQ(colors.size(), 13u);
    EXPECT_EQ(qobject_cast<QLineSeries*>(series.at(2))->pen().color(), QColor(1, 2, 3));
}

TEST(KitChart, ThinPieSlicesAreNamedInTheLegendOnly)
{
    ChartData d;
    d.labels = { QStringLiteral("Maiz"), QStringLiteral("Silo"), QStringLiteral("Sal"), QStringLiteral("Urea") };
    // Of a total of 10000 the slices take 60, 39, 0.6 and 0.4 percent. The last two are too thin
    // for a label beside the pie.
    d.pie = ChartSeries { QStringLiteral("Kg"), {}, { 6000, 3900, 60, 40 } };
    ChartView v;
    v.setData(d);
    auto* pie = qobject_cast<QPieSeries*>(v.chart()->series().value(0));
    ASSERT_NE(pie, nullptr);
    const auto slices = pie->slices();
    ASSERT_EQ(slices.size(), 4);
    EXPECT_TRUE(slices.at(0)->isLabelVisible());
    EXPECT_TRUE(slices.at(1)->isLabelVisible());
    EXPECT_FALSE(slices.at(2)->isLabelVisible());
    EXPECT_FALSE(slices.at(3)->isLabelVisible());
    // The legend is the only place that names the thin slices, so their colours must tell them
    // apart.
    EXPECT_NE(slices.at(2)->color(), slices.at(3)->color());
    EXPECT_TRUE(v.chart()->legend()->isVisible());
    // Qt's default size leaves no room beside the pie: the labels at its sides were cut.
    EXPECT_LT(pie->pieSize(), 0.7);
}

} // namespace
