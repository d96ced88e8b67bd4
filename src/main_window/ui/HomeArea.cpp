/*
 * Paints a background picture with panels floating over it, each a titled frame around a grid or a
 * chart. The constructor creates all of them once; the show methods replace the contents, so they
 * can be called again with new data. A resize or a new version text runs layoutPanels, which
 * places the panels from one computed layout. The events panel is the exception, as placeEvents
 * gives it its size and position. Chart double clicks and right clicks leave through optional
 * callbacks, which are tested before use.
 */
#include "main_window/ui/HomeArea.h"

#include "core/ui/ChartView.h"
#include "core/ui/Icons.h"

#include <QHeaderView>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vf::mw {

namespace {
// Gives the grids their common setup: read-only, one selected row, no expanders. The uniform row
// height spares Qt from measuring each row, so it relies on rows being equally high.
QTreeWidget* makeGrid(const QString& name, QWidget* parent)
{
    auto* t = new QTreeWidget(parent);
    t->setObjectName(name);
    t->setRootIsDecorated(false);
    t->setUniformRowHeights(true);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return t;
}

struct Col {
    const char* caption;
    int width;
    bool right;
};
// Empties the grid before setting its headers, which is how the show methods drop the old rows.
// The `right` flag aligns only the header; cells get their alignment from addRow.
void setColumns(QTreeWidget* t, std::initializer_list<Col> cols)
{
    t->clear();
    QStringList captions;
    for (const Col& c : cols)
        captions << QString::fromUtf8(c.caption);
    t->setColumnCount(int(captions.size()));
    t->setHeaderLabels(captions);
    int i = 0;
    for (const Col& c : cols) {
        // Never narrower than its caption.
        const int caption = t->header()->fontMetrics().horizontalAdvance(QString::fromUtf8(c.caption)) + 12;
        t->setColumnWidth(i, std::max(c.width, caption));
        t->headerItem()->setTextAlignment(i, c.right ? Qt::AlignRight : Qt::AlignLeft);
        ++i;
    }
}
// The new item is owned by `parent`, or by the tree as a top-level row when `parent` is null.
// Cells beyond the end of `right` keep the default alignment: { false, true } on three cells
// right-aligns only the second.
QTreeWidgetItem* addRow(
    QTreeWidget* t, QTreeWidgetItem* parent, const QStringList& cells, const QList<bool>& right = {})
{
    auto* item = parent ? new QTreeWidgetItem(parent, cells) : new QTreeWidgetItem(t, cells);
    for (int i = 0; i < right.size(); ++i)
        if (right[i])
            item->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
    return item;
}
} // namespace

// Takes over `content` as its child. The close button is outside the layout, so HomeArea must
// place it whenever the panel's size changes.
HomePanel::HomePanel(const QString& name, const QString& caption, QWidget* content, bool closable, QWidget* parent)
    : QGroupBox(caption, parent)
    , m_content(content)
{
    setObjectName(name);
    setAutoFillBackground(true);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, pixeles(kGrillaMasCorta) - 4, 4, 4);
    content->setParent(this);
    v->addWidget(content);
    m_close = new QToolButton(this);
    m_close->setText(QStringLiteral("×"));
    m_close->setAutoRaise(true);
    m_close->setToolTip(QStringLiteral("Cerrar"));
    // The button hides the panel in either case; `closable` only decides whether closed() is
    // emitted as well.
    connect(m_close, &QToolButton::clicked, this, [this, closable] {
        hide();
        if (closable)
            Q_EMIT closed();
    });
}

HomeArea::HomeArea(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Pic"));
    m_reportOP = makeGrid(QStringLiteral("ReportOP"), this);
    m_report = makeGrid(QStringLiteral("Report"), this);
    m_reportCor = makeGrid(QStringLiteral("ReportCor"), this);
    // Pens have lots as child rows, so this grid needs the expanders that makeGrid turns off.
    m_reportCor->setRootIsDecorated(true);
    m_reportSincro = makeGrid(QStringLiteral("ReportSincro"), this);
    m_chartView = new ui::ChartView(this);
    m_chartView->setObjectName(QStringLiteral("Chart"));
    connect(m_chartView, &ui::ChartView::hotSpotDoubleClicked, this, [this](const ui::ChartView::HotSpot& h) {
        // The index comes from the drawn chart and is checked against the days kept by showChart,
        // so a point without a matching day does nothing.
        if (onChartDay && h.index >= 0 && size_t(h.index) < m_chartData.days.size())
            onChartDay(m_chartData.days[size_t(h.index)]);
    });

    m_scores = new HomePanel(QStringLiteral("FrAlaPunt"),
        QStringLiteral("Promedio de puntaje de operarios de los últimos 30 dias"), m_reportOP, true, this);
    m_stock = new HomePanel(QStringLiteral("FrAlaStock"), QStringLiteral("Alarma de Stock"), m_report, true, this);
    m_chart = new HomePanel(QStringLiteral("FrAlaGra"), QStringLiteral("Sucesos"), m_chartView, true, this);
    m_penAlarm = new HomePanel(
        QStringLiteral("FrAlaCor"), QStringLiteral("CORRALES SIN DIETA ASIGNADA"), m_reportCor, false, this);
    m_events = new HomePanel(QStringLiteral("FrSuces"), QStringLiteral("Dulsar"), m_reportSincro, false, this);
    // These two start hidden. showPenAlarm opens its panel itself, while showEvents only fills its
    // grid.
    m_penAlarm->hide();
    m_events->hide();
    setColumns(m_reportOP, { { "Operario", 100, false }, { "Puntaje", 50, true } });
    setColumns(m_reportCor, { { "Corral/Tropa", 100, false }, { "Cabezas", 50, true }, { "Categoria", 100, false } });
    setColumns(m_reportSincro, { { "id", 20, false }, { "Fecha", 75, false }, { "Descripcion", 150, false } });
    m_reportSincro->setColumnHidden(0, true);
    m_report->setHeaderLabels({ QString() }); // filled by the stock projection
    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("LblVer"));
    m_version->setAutoFillBackground(true); // readable on any picture and in every skin
    m_version->setContentsMargins(4, 1, 4, 1);
    m_picture = builtInPicture(QSize(800, 600));
}

// The label is anchored to the right edge, so after its width changes it must be placed again.
void HomeArea::setVersion(const QString& version)
{
    m_version->setText(QStringLiteral("Versión: ") + version);
    m_version->adjustSize();
    layoutPanels();
}

// The gradient has to cover the whole image before the text is drawn, since a new QImage has
// undefined pixels. The text keeps 24 pixels from the right and bottom edges.
QImage HomeArea::builtInPicture(const QSize& size)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(0xE8, 0xEE, 0xF6));
    g.setColorAt(1, QColor(0xB7, 0xC8, 0xDD));
    p.fillRect(img.rect(), g);
    p.setPen(QColor(0x6B, 0x80, 0x9B));
    QFont f = p.font();
    f.setPointSize(28);
    f.setBold(true);
    p.setFont(f);
    p.drawText(img.rect().adjusted(0, 0, -24, -24), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Velmor FeedLot"));
    return img;
}

// A null image, such as one that failed to load, brings back the built-in picture.
void HomeArea::setPicture(const QImage& image)
{
    m_picture = image.isNull() ? builtInPicture(QSize(800, 600)) : image;
    update();
}

void HomeArea::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture is stretched to the full area, so its proportions follow the window.
    p.drawImage(rect(), m_picture);
}

void HomeArea::resizeEvent(QResizeEvent*)
{
    layoutPanels();
}

void HomeArea::mouseReleaseEvent(QMouseEvent* e)
{
    // The position is passed in screen coordinates, which is what a popup menu needs.
    if (e->button() == Qt::RightButton && onContextMenu)
        onContextMenu(e->globalPosition().toPoint());
}

void HomeArea::layoutPanels()
{
    // isHidden() reads the panel's own state. isVisible() would also be false while the window
    // itself is not yet shown, and the layout would then treat an open scores panel as closed.
    const PanelesInicio p = layoutPaneles(size(), !m_scores->isHidden());
    m_scores->setGeometry(p.puntaje);
    m_stock->setGeometry(p.stock);
    m_chart->setGeometry(p.grafico);
    m_penAlarm->setGeometry(p.corrales);
    // In a panel 300 wide the button runs from 278 to 298. The events panel is included for its
    // button only.
    for (HomePanel* panel : { m_scores, m_stock, m_chart, m_penAlarm, m_events })
        panel->closeButton()->setGeometry(panel->width() - 22, 0, 20, 16);
    // With an area 1000 wide and a label 100 wide, x is 876. The lower bound of 0 keeps the start
    // of the text visible in a narrow window.
    m_version->move(std::max(0, width() - m_version->width() - 24), height() - m_version->height() - 4);
}

void HomeArea::placeEvents()
{
    m_events->resize(320, 240);
    // Leaves half the panel's width free on the right: in an area of 1000 by 600, the panel stands
    // at 520, 200 and ends at 840.
    m_events->move(int(width() - 1.5 * m_events->width()), height() / 3);
    m_events->closeButton()->setGeometry(m_events->width() - 22, 0, 20, 16);
}

void HomeArea::showScores(const ScorePanel& p)
{
    setColumns(m_reportOP, { { "Operario", 100, false }, { "Puntaje", 50, true } });
    // The last column must stop stretching so that the name column can take the remaining width
    // and the score keeps its own.
    m_reportOP->header()->setStretchLastSection(false);
    m_reportOP->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_scores->setTitle(p.caption);
    for (const OperatorScore& s : p.rows)
        addRow(m_reportOP, nullptr, { s.nombre, s.texto }, { false, true })->setIcon(0, ui::icons::menuIcon(5));
    // The list ends with a blank row, which is all it shows when there are no scores.
    addRow(m_reportOP, nullptr, { QString(), QString() });
}

void HomeArea::showPenAlarm(const std::vector<PenAlarmRow>& rows)
{
    setColumns(m_reportCor, { { "Corral/Tropa", 100, false }, { "Cabezas", 50, true }, { "Categoria", 100, false } });
    // Head counts use the application's default locale and no decimals, so 12.6 is shown as 13.
    const QLocale loc;
    for (const PenAlarmRow& pen : rows) {
        QTreeWidgetItem* it = addRow(
            m_reportCor, nullptr, { pen.caption, loc.toString(pen.cabezas, 'f', 0), pen.categoria }, { false, true });
        it->setIcon(0, ui::icons::menuIcon(pen.icon));
        for (const PenAlarmRow& lot : pen.children)
            addRow(m_reportCor, it, { lot.caption, loc.toString(lot.cabezas, 'f', 0), lot.categoria }, { false, true })
                ->setIcon(0, ui::icons::menuIcon(lot.icon));
        // Pens are opened at once, so their lots show without a click.
        it->setExpanded(true);
    }
    addRow(m_reportCor, nullptr, { QString(), QString(), QString() });
    // Hiding first gives a panel that is already open a new show event; raise() then puts it above
    // the others.
    m_penAlarm->hide();
    m_penAlarm->show();
    m_penAlarm->raise();
}

// Unlike the other grids, the columns come with the data, so their number and widths may change
// from call to call. The alignment flags collected per column are then used for the cells of each
// row.
void HomeArea::showStockAlarm(const AlarmTable& t)
{
    m_report->clear();
    QStringList captions;
    for (const AlarmTable::Column& c : t.columns)
        captions << c.caption;
    m_report->setColumnCount(int(captions.size()));
    m_report->setHeaderLabels(captions);
    QList<bool> right;
    for (int i = 0; i < t.columns.size(); ++i) {
        m_report->setColumnWidth(i, t.columns[i].width);
        right << t.columns[i].right;
    }
    for (const AlarmTable::Row& r : t.rows) {
        QTreeWidgetItem* it = addRow(m_report, nullptr, r.cells, right);
        // Icon 0 means the row has none.
        if (r.icon)
            it->setIcon(0, ui::icons::icon(ui::icons::Set::StockAlarm, r.icon));
    }
}

void HomeArea::showEvents(const std::vector<SucesoRow>& rows)
{
    setColumns(m_reportSincro, { { "id", 20, false }, { "Fecha", 75, false }, { "Descripcion", 150, false } });
    // The id stays in the row as hidden text, so it can still be read from the item.
    m_reportSincro->setColumnHidden(0, true);
    for (const SucesoRow& r : rows)
        addRow(m_reportSincro, nullptr,
            { r.id.toString(), r.fecha.toString(QStringLiteral("dd/MM/yyyy")), r.descripcion });
}

void HomeArea::showChart(const ChartData& data)
{
    // Kept for the double click handler, which finds the day by its index here. It must therefore
    // always match the data given to the chart view.
    m_chartData = data;
    static const QColor colours[3] = { QColor(0x00, 0x00, 0xFF), QColor(0xFF, 0x00, 0x00), QColor(0x00, 0xFF, 0x00) };
    ui::ChartData c;
    c.title = data.title;
    c.yTitle = QStringLiteral("Comparativo");
    c.labels = data.labels;
    c.yMin = 0;
    // With no positive value the axis would have no height, so it runs from 0 to 1.
    c.yMax = data.yMax > 0 ? data.yMax : 1;
    // Names, colours and data share the index k, so their order must agree. Only the first series
    // is dashed.
    for (size_t k = 0; k < 3; ++k) {
        ui::ChartSeries s;
        s.name = kChartSeriesNames[k];
        s.color = colours[k];
        s.dashed = k == 0;
        for (const ChartPoint& p : data.series[k])
            s.values.push_back(p.kind == ChartPoint::Number ? std::optional<double>(p.value) : std::nullopt);
        c.lines.push_back(std::move(s));
    }
    m_chartView->setData(c);
}

} // namespace vf::mw
