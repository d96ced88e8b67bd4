/*
 * Turns a ChartData into a Qt Charts chart and answers the mouse over its points, bars and slices.
 * setData keeps a copy of the data, builds a whole new chart and swaps it for the old one; a pie
 * takes a shorter path without axes. Line and scatter series are kept in the order of the data, so
 * positionOf can turn an index into a place in the view, and hotSpotAt can search from the mouse
 * back to a point or bar for the tooltip and the double click signal. Pie slices report through
 * their own signals. fitXLabels has to follow a change of width or labels.
 */
#include "core/ui/ChartView.h"

#include "core/format/VbFormat.h"
#include "core/ui/print/PainterBackend.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QFontMetrics>
#include <QLineSeries>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace vf::ui {

namespace {

// Hours of the day as "hh:mm", to the nearest minute.
QString textoHora(double horas)
{
    // The whole time is rounded before it is split, so 7.999 hours become 480 minutes and read
    // "08:00", not "07:60".
    const int minutos = int(std::lround(horas * 60));
    return QStringLiteral("%1:%2")
        .arg(minutos / 60, 2, 10, QLatin1Char('0'))
        .arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

// The two markers Qt Charts lacks, drawn into a picture of the marker's size.
QImage markerImage(ChartMarker m, double size, const QColor& color)
{
    const int n = std::max(4, int(std::lround(size)));
    QImage img(n, n, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before drawing.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color.darker(150), 1));
    p.setBrush(color);
    if (m == ChartMarker::Cross) {
        const double t = n / 3.0;
        QPainterPath path;
        path.addRect(QRectF(t, 0.5, t, n - 1));
        path.addRect(QRectF(0.5, t, n - 1, t));
        // simplified() merges the two bars into one outline; otherwise their edges would show as
        // lines inside the cross.
        p.drawPath(path.simplified());
    } else {
        // y grows downwards, so the third corner is the tip at the bottom.
        const QPointF v[3] = { QPointF(0.5, 0.5), QPointF(n - 0.5, 0.5), QPointF(n / 2.0, n - 0.5) };
        p.drawPolygon(v, 3);
    }
    return img;
}

void setMarker(QScatterSeries* s, const ChartSeries& d)
{
    switch (d.marker) {
    case ChartMarker::Circle:
        s->setMarkerShape(QScatterSeries::MarkerShapeCircle);
        break;
    case ChartMarker::Rectangle:
        s->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
        break;
    case ChartMarker::Diamond:
        s->setMarkerShape(QScatterSeries::MarkerShapeRotatedRectangle);
        break;
    case ChartMarker::Triangle:
        s->setMarkerShape(QScatterSeries::MarkerShapeTriangle);
        break;
    case ChartMarker::Star:
        s->setMarkerShape(QScatterSeries::MarkerShapeStar);
        break;
    case ChartMarker::Pentagon:
        s->setMarkerShape(QScatterSeries::MarkerShapePentagon);
        break;
    case ChartMarker::Cross:
    case ChartMarker::InvertedTriangle:
        // The picture takes the series' colour as it is now, so setData sets the colour before it
        // calls setMarker.
        s->setLightMarker(markerImage(d.marker, d.markerSize, s->color()));
        break;
    }
}

// Colours of series that bring none, far apart from one another.
QColor paletteColor(size_t i)
{
    static const QColor colors[] = { QColor(0x1F, 0x77, 0xB4), QColor(0xD6, 0x27, 0x28), QColor(0x2C, 0xA0, 0x2C),
        QColor(0xFF, 0x7F, 0x0E), QColor(0x94, 0x67, 0xBD), QColor(0x8C, 0x56, 0x4B), QColor(0xE3, 0x77, 0xC2),
        QColor(0x7F, 0x7F, 0x7F), QColor(0xBC, 0xBD, 0x22), QColor(0x17, 0xBE, 0xCF) };
    const size_t n = std::size(colors);
    // Past the list the colours come round again, lighter or darker.
    const QColor c = colors[i % n];
    const size_t turn = i / n;
    // Odd turns are lighter, even ones darker, by 30 more each time: index 13 is the fourth colour
    // at lighter(130), 23 the same at darker(130), 33 at lighter(160).
    return turn == 0 ? c : turn % 2 ? c.lighter(100 + 30 * int((turn + 1) / 2)) : c.darker(100 + 30 * int(turn / 2));
}

// A step between value labels that is 1, 2 or 5 times a power of ten, whole (the labels show
// whole numbers) and gives about five steps over the range.
double tickStep(double span)
{
    const double raw = span / 5;
    // Written as a negation so that a span that is not a number also gives 1, as does a span of 5
    // or less, zero or negative.
    if (!(raw > 1))
        return 1;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    const double norm = raw / mag;
    // The step is rounded up, so there are at most about five: a span of 813999 gives raw
    // 162799.8, norm 1.63 and a step of 200000; a span of 30 gives norm 6 and a step of 10.
    return (norm <= 1 ? 1 : norm <= 2 ? 2 : norm <= 5 ? 5 : 10) * mag;
}

} // namespace

ChartView::ChartView(QWidget* parent)
    : QChartView(new QChart, parent)
{
    setRenderHint(QPainter::Antialiasing);
    // Mouse moves then arrive with no button held, which the tooltips of mouseMoveEvent need.
    setMouseTracking(true);
}

void ChartView::setData(const ChartData& data)
{
    m_data = data;
    // These point into the old chart, which is deleted at the end, so they are emptied before the
    // new series are added.
    m_lineSeries.clear();
    m_scatterSeries.clear();
    m_barSeries = nullptr;
    auto* chart = new QChart;
    chart->setTitle(data.title);
    QFont tf = chart->titleFont();
    if (!data.titleFamily.isEmpty())
        tf.setFamily(data.titleFamily);
    tf.setPointSize(15);
    tf.setBold(true);
    tf.setItalic(true);
    chart->setTitleFont(tf);
    chart->setTitleBrush(QBrush(Qt::black));
    chart->setBackgroundBrush(data.background);
    chart->setBackgroundRoundness(10);
    chart->setPlotAreaBackgroundBrush(Qt::white);
    chart->setPlotAreaBackgroundVisible(true);
    chart->legend()->setAlignment(Qt::AlignTop);
    QFont lf = chart->legend()->font();
    if (!data.labelFamily.isEmpty())
        lf.setFamily(data.labelFamily);
    lf.setPointSize(9);
    lf.setBold(true);
    chart->legend()->setFont(lf);

    if (data.pie) {
        // Every slice by name and colour beside the pie.
        chart->legend()->setAlignment(Qt::AlignRight);
        buildPie(chart, *data.pie);
        QChart* old = this->chart();
        setChart(chart);
        delete old;
        return;
    }

    auto* xAxis = new QBarCategoryAxis;
    xAxis->append(data.labels);
    if (!data.xTitle.isEmpty())
        xAxis->setTitleText(data.xTitle);
    xAxis->setGridLineColor(QColor(0xCC, 0xCC, 0xCC));
    QFont axisFont = xAxis->labelsFont();
    if (!data.labelFamily.isEmpty()) {
        axisFont.setFamily(data.labelFamily);
        axisFont.setBold(true);
    }
    axisFont.setPointSize(8);
    xAxis->setLabelsFont(axisFont);
    xAxis->setTruncateLabels(false); // a day label is read whole or not at all
    QValueAxis* yAxis = nullptr;
    if (data.yHours) {
        // A label every two hours, on its line.
        auto* horas = new QCategoryAxis;
        horas->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        // Each category's label stands on its end value. The first one ends at 0, so the start
        // lies below that to give it a width.
        horas->setStartValue(-1);
        for (int h = 0; h <= 24; h += 2)
            horas->append(textoHora(h), h);
        yAxis = horas;
    } else {
        yAxis = new QValueAxis;
        // Whole kilos with the program's thousands separator ("813.999").
        yAxis->setLabelFormat(QStringLiteral("%.0f"));
    }
    if (!data.yTitle.isEmpty())
        yAxis->setTitleText(data.yTitle);
    yAxis->setGridLineColor(QColor(0xCC, 0xCC, 0xCC));
    chart->setLocalizeNumbers(data.groupedYLabels);
    chart->setLocale(QLocale());
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);

    // The top of the value axis when yMax is not given. It starts at 0, so data with no value
    // above 0 leave it there and the axis falls back to a top of 1.
    double largest = 0;
    auto track = [&](const ChartSeries& s) {
        for (const auto& v : s.values)
            if (v)
                largest = std::max(largest, *v);
    };

    if (!data.bars.empty()) {
        auto* bars = new QBarSeries;
        bars->setBarWidth(data.barWidth);
        for (const ChartSeries& s : data.bars) {
            track(s);
            auto* set = new QBarSet(s.name);
            // The position in the vector picks the palette colour, which works only because s is a
            // reference into it. Lines count on after the bars, and scatters after both, so that
            // series of different kinds do not start on the same colour.
            set->setColor(s.color.isValid() ? s.color : paletteColor(size_t(&s - data.bars.data())));
            // A missing value becomes a bar of 0, since a set has no gaps and skipping it would
            // shift the later bars to the wrong category.
            for (const auto& v : s.values)
                *set << v.value_or(0);
            bars->append(set);
        }
        chart->addSeries(bars);
        // A series can be attached to an axis only once both belong to the chart, hence after
        // addSeries.
        bars->attachAxis(xAxis);
        bars->attachAxis(yAxis);
        m_barSeries = bars;
    }
    for (const ChartSeries& s : data.lines) {
        track(s);
        auto* line = new QLineSeries;
        line->setName(s.name);
        QPen pen(s.color.isValid() ? s.color : paletteColor(data.bars.size() + size_t(&s - data.lines.data())));
        pen.setWidth(data.lineWidth);
        if (s.dashed)
            pen.setStyle(Qt::DashLine);
        line->setPen(pen);
        line->setPointsVisible(true);
        // A missing value is left out but the others keep their index as x: 5, none, 7 gives the
        // points (0, 5) and (2, 7), joined straight across the gap.
        for (size_t i = 0; i < s.values.size(); ++i)
            if (s.values[i])
                line->append(double(i), *s.values[i]);
        chart->addSeries(line);
        line->attachAxis(xAxis);
        line->attachAxis(yAxis);
        // Entry k here must stay the series of m_data.lines[k]; positionOf relies on it, as it
        // does for the scatters.
        m_lineSeries.push_back(line);
    }
    for (const ChartSeries& s : data.scatters) {
        track(s);
        auto* sc = new QScatterSeries;
        sc->setName(s.name);
        sc->setMarkerSize(s.markerSize);
        sc->setColor(s.color.isValid()
                ? s.color
                : paletteColor(data.bars.size() + data.lines.size() + size_t(&s - data.scatters.data())));
        setMarker(sc, s);
        for (size_t i = 0; i < s.values.size(); ++i)
            if (s.values[i])
                sc->append(double(i), *s.values[i]);
        chart->addSeries(sc);
        sc->attachAxis(xAxis);
        sc->attachAxis(yAxis);
        m_scatterSeries.push_back(sc);
    }
    if (data.yHours) {
        // Hours show the full day; yMin and yMax are not looked at.
        yAxis->setRange(0, 24);
    } else {
        const double lo = data.yMin.value_or(0), hi = data.yMax.value_or(largest > 0 ? largest : 1);
        yAxis->setRange(lo, hi);
        // Labels at whole steps from 0: a range of 0 to 1 reads "0" and "1", never "0, 0, 1, 1, 1".
        yAxis->setTickType(QValueAxis::TicksDynamic);
        yAxis->setTickAnchor(0);
        // The anchor is 0 even when the range starts elsewhere: from 3 to 17 the step is 5 and the
        // labels are 5, 10 and 15.
        yAxis->setTickInterval(tickStep(hi - lo));
    }

    // setChart hands the previous chart back to the caller, so it is deleted here, and only after
    // the view has let go of it.
    QChart* old = this->chart();
    setChart(chart);
    delete old;
    // Comes after the swap, because it works on the axes of the view's current chart.
    fitXLabels(width());
}

void ChartView::buildPie(QChart* chart, const ChartSeries& s)
{
    auto* pie = new QPieSeries;
    pie->setName(s.name);
    // Room beside the pie for the labels, which are cut at the plot's edge.
    pie->setPieSize(0.6);
    // Angles run clockwise from the top, so the first slice starts at the lower right and the pie
    // goes once round.
    pie->setPieStartAngle(135);
    pie->setPieEndAngle(135 + 360);
    // Negative values count as 0 in the total that the label shares are measured against.
    double sum = 0;
    for (const auto& v : s.values)
        sum += std::max(0.0, v.value_or(0));
    for (size_t i = 0; i < s.values.size(); ++i) {
        const QString label = i < size_t(m_data.labels.size()) ? m_data.labels.at(int(i)) : QString();
        // A missing value still gets a slice, of 0, so that slice, label and colour keep the same
        // index.
        QPieSlice* slice = pie->append(label, s.values[i].value_or(0));
        slice->setColor(paletteColor(i));
        // Labels beside slices too thin to keep them apart would overlap: those slices are named
        // in the legend and in their tooltip only.
        slice->setLabelVisible(sum > 0 && slice->value() / sum >= kPieLabelShare);
        slice->setLabelPosition(QPieSlice::LabelOutside);
        // Copied into the handlers below, as they run long after this function has returned.
        const HotSpot spot { s.name, int(i), label, s.values[i].value_or(0) };
        connect(slice, &QPieSlice::doubleClicked, this, [this, spot] { Q_EMIT hotSpotDoubleClicked(spot); });
        connect(slice, &QPieSlice::hovered, this, [this, spot](bool on) {
            if (on)
                QToolTip::showText(QCursor::pos(), tooltipText(spot), this);
            else
                QToolTip::hideText();
        });
    }
    chart->addSeries(pie);
}

// The place of a value in view coordinates: the middle of a point, or half the height of a bar.
// Lines are searched first, then scatters, then bars; a line or scatter of that name with no value
// at the index is passed over, and nothing is returned when none fits.
std::optional<QPoint> ChartView::positionOf(const QString& series, int index) const
{
    if (index < 0)
        return std::nullopt;
    for (size_t k = 0; k < m_data.lines.size(); ++k) {
        const ChartSeries& s = m_data.lines[k];
        if (s.name != series || size_t(index) >= s.values.size() || !s.values[size_t(index)])
            continue;
        const QPointF scene = chart()->mapToPosition(QPointF(index, *s.values[size_t(index)]), m_lineSeries[k]);
        return mapFromScene(scene);
    }
    for (size_t k = 0; k < m_data.scatters.size(); ++k) {
        const ChartSeries& s = m_data.scatters[k];
        if (s.name != series || size_t(index) >= s.values.size() || !s.values[size_t(index)])
            continue;
        const QPointF scene = chart()->mapToPosition(QPointF(index, *s.values[size_t(index)]), m_scatterSeries[k]);
        return mapFromScene(scene);
    }
    for (const ChartSeries& s : m_data.bars) {
        if (s.name != series || size_t(index) >= s.values.size())
            continue;
        // Side by side bars: each set takes its share of the category's width.
        const int n = int(m_data.bars.size());
        const int k = int(&s - &m_data.bars[0]);
        const double width = m_data.barWidth;
        // Category i is centred on x = i, and n bars share barWidth around it. With a width of 0.8
        // and two bars, index 3 puts their middles at 2.8 and 3.2.
        const double x = index - width / 2 + width * (k + 0.5) / n;
        const double v = s.values[size_t(index)].value_or(0);
        const QPointF scene = chart()->mapToPosition(QPointF(x, v / 2), m_barSeries);
        return mapFromScene(scene);
    }
    return std::nullopt;
}

std::optional<ChartView::HotSpot> ChartView::hotSpotAt(const QPoint& viewPos) const
{
    std::optional<HotSpot> best;
    // A point must be nearer than this many pixels. The limit shrinks to each nearer hit, so the
    // nearest wins and at equal distance the first one found stays.
    double bestDist = 8.5;
    std::vector<const ChartSeries*> points;
    for (const ChartSeries& s : m_data.lines)
        points.push_back(&s);
    for (const ChartSeries& s : m_data.scatters)
        points.push_back(&s);
    for (const ChartSeries* ps : points)
        for (size_t i = 0; i < ps->values.size(); ++i) {
            const ChartSeries& s = *ps;
            const auto p = positionOf(s.name, int(i));
            if (!p)
                continue;
            const double d = std::hypot(p->x() - viewPos.x(), p->y() - viewPos.y());
            if (d < bestDist) {
                bestDist = d;
                best = HotSpot { s.name, int(i),
                    i < size_t(m_data.labels.size()) ? m_data.labels.at(int(i)) : QString(), *s.values[i] };
            }
        }
    // Points go before bars, so a point drawn over a bar can still be reached.
    if (best || !m_barSeries)
        return best;
    // A bar is hit anywhere inside it.
    const int n = int(m_data.bars.size());
    for (int k = 0; k < n; ++k) {
        const ChartSeries& s = m_data.bars[size_t(k)];
        for (size_t i = 0; i < s.values.size(); ++i) {
            const double v = s.values[i].value_or(0);
            const double w = m_data.barWidth;
            // The same split as in positionOf, by edges: with a width of 0.8 and two bars, index 3
            // covers 2.6 to 3.0 and 3.0 to 3.4.
            const double left = double(i) - w / 2 + w * k / n, right = left + w / n;
            const QPoint a = mapFromScene(chart()->mapToPosition(QPointF(left, 0), m_barSeries));
            const QPoint b = mapFromScene(chart()->mapToPosition(QPointF(right, v), m_barSeries));
            // A higher value has a smaller y, so the corners may come upside down and are put in
            // order. The extra pixel on each side keeps a bar of 0 within reach of the mouse.
            if (QRect(a, b).normalized().adjusted(-1, -1, 1, 1).contains(viewPos))
                return HotSpot { s.name, int(i),
                    i < size_t(m_data.labels.size()) ? m_data.labels.at(int(i)) : QString(), v };
        }
    }
    return std::nullopt;
}

QString ChartView::tooltipText(const HotSpot& h) const
{
    QString t = m_data.tooltip;
    t.replace(QStringLiteral("{dataSetName}"), h.series);
    t.replace(QStringLiteral("{xLabel}"), h.label);
    // Hours go before valueFormat, which is then ignored; without hours, an empty format shows the
    // number through CStr.
    t.replace(QStringLiteral("{value}"),
        m_data.yHours                      ? textoHora(h.value)
            : m_data.valueFormat.isEmpty() ? fmt::CStr(h.value)
                                           : fmt::Format(h.value, m_data.valueFormat));
    return t;
}

void ChartView::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (auto h = hotSpotAt(e->position().toPoint())) {
        Q_EMIT hotSpotDoubleClicked(*h);
        e->accept();
        return;
    }
    // Passed on when no point or bar is hit, which is how a pie slice gets its own double click.
    QChartView::mouseDoubleClickEvent(e);
}

void ChartView::mouseMoveEvent(QMouseEvent* e)
{
    if (auto h = hotSpotAt(e->position().toPoint()))
        QToolTip::showText(e->globalPosition().toPoint(), tooltipText(*h), this);
    else
        QToolTip::hideText();
    // Called whether or not something was hit, since the slices' hovered signal depends on the
    // base class seeing the move.
    QChartView::mouseMoveEvent(e);
}

void ChartView::resizeEvent(QResizeEvent* e)
{
    QChartView::resizeEvent(e);
    fitXLabels(width());
}

void ChartView::fitXLabels(int width)
{
    if (!chart())
        return;
    for (QAbstractAxis* a : chart()->axes(Qt::Horizontal)) {
        auto* x = qobject_cast<QBarCategoryAxis*>(a);
        if (!x || x->count() == 0)
            continue;
        const QFontMetrics fm(x->labelsFont());
        int widest = 0;
        for (const QString& c : x->categories())
            widest = std::max(widest, fm.horizontalAdvance(c));
        // The value axis and the margins take about this much of the width.
        const double room = double(width - 110) / x->count();
        x->setLabelsAngle(widest + 6 > room ? -45 : 0);
    }
}

QImage ChartView::toImage(const QSize& size)
{
    const QSize old = this->size();
    if (size.isValid() && size != old) {
        // The view itself takes the wanted size for the drawing and gets its old one back below,
        // so the chart is laid out anew rather than scaled. An invalid size means the present one.
        resize(size);
        // Called directly because a hidden widget gets its resizeEvent only when it is shown.
        fitXLabels(size.width());
    }
    QImage img(size.isValid() ? size : old, QImage::Format_ARGB32_Premultiplied);
    // White shows wherever the chart paints nothing, such as outside its rounded corners.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    render(&p, QRectF(QPointF(0, 0), img.size()), viewport()->rect());
    // Painting has to end before the image is handed out.
    p.end();
    if (size.isValid() && size != old) {
        resize(old);
        fitXLabels(old.width());
    }
    return img;
}

vf::print::Picture ChartView::toPicture(const QSize& size)
{
    return print::pictureOf(toImage(size));
}

} // namespace vf::ui
