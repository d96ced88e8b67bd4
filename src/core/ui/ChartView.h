#pragma once

#include "core/print/PrintTypes.h"

#include <QChartView>
#include <QColor>
#include <QStringList>

#include <optional>
#include <vector>

namespace vf::ui {

// The marker of a scatter series: Qt Charts' shapes, the last two drawn as pictures.
enum class ChartMarker { Circle, Rectangle, Diamond, Triangle, Star, Pentagon, Cross, InvertedTriangle };

// A pie slice below this share of the whole is named in the legend only.
inline constexpr double kPieLabelShare = 0.04;

// One series of a chart: one value per label; a missing value draws no point. A series
// without a colour takes the next of a palette of distinct colours.
struct ChartSeries {
    QString name;
    QColor color;
    std::vector<std::optional<double>> values;
    bool dashed = false;
    // Scatter series only.
    ChartMarker marker = ChartMarker::Circle;
    double markerSize = 13;
};

struct ChartData {
    QString title;
    QString xTitle;
    QString yTitle;
    QStringList labels; // the x axis, one per value (days "dd/mm/yyyy" ...)
    std::vector<ChartSeries> lines;
    std::vector<ChartSeries> bars; // drawn side by side
    std::vector<ChartSeries> scatters; // points only, filled with the series' colour
    // A pie instead of the axes: one slice per label with the series' values.
    std::optional<ChartSeries> pie;
    std::optional<double> yMin; // axis from 0 when not given
    std::optional<double> yMax; // largest value when not given
    int lineWidth = 3;
    bool groupedYLabels = true; // "813.999"; off for numbers that are no quantity
    // Values are hours of the day (9.5 is 09:30): the value axis runs from 00:00 to 24:00 with
    // its labels as hours, and a point's {value} reads "hh:mm".
    bool yHours = false;
    QColor background = QColor(0xEE, 0xEE, 0xFF);
    QColor titleBand = QColor(0xCC, 0xCC, 0xFF);
    // Placeholders {dataSetName}, {xLabel} and {value}.
    QString tooltip = QStringLiteral("[{dataSetName}] Día {xLabel}: {value}");
    QString valueFormat; // Format pattern of {value}; empty: the plain number
    double barWidth = 0.5; // of a category's width, shared by the side-by-side bars
    QString titleFamily; // font families; empty: the default
    QString labelFamily; // legend and axes
};

// A line, bar and scatter chart over Qt Charts, with the hot spots of the old chart viewer:
// a tooltip over each point and a double click on a point that names its label.
class ChartView : public QChartView {
    Q_OBJECT
public:
    struct HotSpot {
        QString series;
        int index = -1;
        QString label;
        double value = 0;
    };

    explicit ChartView(QWidget* parent = nullptr);

    void setData(const ChartData& data);
    const ChartData& data() const { return m_data; }

    // The point of a line or scatter series or the bar under a position of the view (8 pixels of slack
    // around line points).
    std::optional<HotSpot> hotSpotAt(const QPoint& viewPos) const;
    // Where a value is drawn, in view coordinates (lines: the point; bars: the middle
    // of the bar); nothing when the series has no value there.
    std::optional<QPoint> positionOf(const QString& series, int index) const;
    QString tooltipText(const HotSpot& h) const;

    // The chart drawn into an image of the given size, for printing or saving.
    QImage toImage(const QSize& size);
    vf::print::Picture toPicture(const QSize& size);

Q_SIGNALS:
    void hotSpotDoubleClicked(const vf::ui::ChartView::HotSpot& spot);

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    ChartData m_data;
    void buildPie(QChart* chart, const ChartSeries& s);
    // Day labels that do not fit side by side in `width` are drawn slanted.
    void fitXLabels(int width);
    std::vector<QAbstractSeries*> m_lineSeries;
    std::vector<QAbstractSeries*> m_scatterSeries;
    QAbstractSeries* m_barSeries = nullptr;
};

} // namespace vf::ui
