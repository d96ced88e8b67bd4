#include "core/ui/grid/GridPrinter.h"

#include "core/grid/GridModel.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

namespace vf::grid {

namespace {

QColor qcolor(Color c)
{
    return QColor(c.r, c.g, c.b);
}

class PagePainter {
public:
    PagePainter(const GridModel& grid, QPagedPaintDevice* device, const PrintOptions& o)
        : grid_(grid)
        , device_(device)
        , o_(o)
    {
        const double dpi = device->logicalDpiY();
        mm_ = dpi / 25.4;
        body_.setPointSize(9);
        bold_ = body_;
        bold_.setBold(true);
        small_.setPointSize(8);
        for (const Column* c : grid.shownColumns()) {
            if (!c->isButtonColumn())
                cols_.push_back(c);
        }
    }

    int run()
    {
        if (!painter_.begin(device_))
            return 0;
        page_ = QRectF(0, 0, device_->width(), device_->height()).adjusted(8 * mm_, 8 * mm_, -8 * mm_, -8 * mm_);
        layoutColumns();
        const QFontMetricsF fm(body_, device_);
        rowHeight_ = fm.height() + 1.4 * mm_;
        startPage();
        const int n = grid_.rowCount();
        for (int i = 0; i < n; ++i) {
            // Group captions go to the next page with the first row under them.
            int lines = 1;
            for (int j = i; j < n && grid_.row(j)->isGroupRow(); ++j)
                ++lines;
            ensureRoom(rowHeight_ * std::min(lines, n - i));
            drawRow(grid_.row(i));
        }
        if (grid_.isFooterVisible()) {
            ensureRoom(rowHeight_);
            drawFooterRow();
        }
        finishPage();
        painter_.end();
        return pages_;
    }

private:
    void layoutColumns()
    {
        double total = 0;
        for (const Column* c : cols_)
            total += c->width();
        double x = page_.left();
        for (const Column* c : cols_) {
            const double w = total > 0 ? page_.width() * c->width() / total : 0;
            xs_.push_back({ x, w });
            x += w;
        }
        tree_ = grid_.treeColumnShown();
    }

    void startPage()
    {
        ++pages_;
        y_ = page_.top();
        // page header: left block, centred title, right block
        auto lines = [](const QString& s) {
            QString t = s;
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            return t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
        };
        double h = 0;
        h = std::max(h, drawBlock(lines(o_.headerLeft), body_, Qt::AlignLeft));
        h = std::max(h, drawBlock(lines(o_.header), o_.headerFont, Qt::AlignHCenter));
        h = std::max(h, drawBlock(lines(o_.headerRight), body_, Qt::AlignRight));
        y_ += h + (h > 0 ? 3 * mm_ : 0);
        // column captions
        painter_.setFont(bold_);
        const QRectF band(page_.left(), y_, page_.width(), rowHeight_);
        painter_.fillRect(band, QColor(220, 220, 220));
        painter_.setPen(Qt::black);
        for (size_t i = 0; i < cols_.size(); ++i)
            drawText(cellRect(i), cols_[i]->caption(), cols_[i]->alignment(), bold_);
        painter_.drawLine(band.bottomLeft(), band.bottomRight());
        y_ += rowHeight_;
        footerTop_ = page_.bottom() - (o_.footer.isEmpty() ? 0 : QFontMetricsF(small_, device_).height() + 2 * mm_);
    }

    double drawBlock(const QStringList& lines, const QFont& font, Qt::Alignment a)
    {
        if (lines.isEmpty())
            return 0;
        painter_.setFont(font);
        painter_.setPen(Qt::black);
        const QFontMetricsF fm(font, device_);
        double y = y_;
        for (const QString& l : lines) {
            painter_.drawText(QRectF(page_.left(), y, page_.width(), fm.height()), int(a | Qt::AlignVCenter), l);
            y += fm.height();
        }
        return y - y_;
    }

    void finishPage()
    {
        if (o_.footer.isEmpty())
            return;
        painter_.setFont(small_);
        painter_.setPen(Qt::black);
        const QRectF r(page_.left(), footerTop_ + mm_, page_.width(), page_.bottom() - footerTop_ - mm_);
        painter_.drawLine(QPointF(page_.left(), footerTop_), QPointF(page_.right(), footerTop_));
        painter_.drawText(r, int(Qt::AlignLeft | Qt::AlignVCenter), o_.footer.value(0));
        if (o_.footer.size() > 1)
            painter_.drawText(r, int(Qt::AlignRight | Qt::AlignVCenter), o_.footer.value(1));
    }

    void ensureRoom(double h)
    {
        if (y_ + h <= footerTop_ - mm_ || y_ <= page_.top() + 3 * rowHeight_)
            return;
        finishPage();
        device_->newPage();
        startPage();
    }

    QRectF cellRect(size_t i) const { return QRectF(xs_[i].first, y_, xs_[i].second, rowHeight_); }

    void drawText(const QRectF& r, const QString& text, Qt::Alignment a, const QFont& font)
    {
        const QRectF in = r.adjusted(0.8 * mm_, 0, -0.8 * mm_, 0);
        if (in.width() <= 0)
            return;
        const QFontMetricsF fm(font, device_);
        painter_.drawText(in, int(a | Qt::AlignVCenter), fm.elidedText(text, Qt::ElideRight, in.width()));
    }

    void drawRow(const Row* row)
    {
        const double indent = 4 * mm_;
        if (row->isGroupRow()) {
            const QRectF band(page_.left(), y_, page_.width(), rowHeight_);
            painter_.fillRect(band, QColor(236, 236, 236));
            painter_.setPen(Qt::black);
            painter_.setFont(bold_);
            drawText(band.adjusted(row->level() * indent, 0, 0, 0), row->groupCaption(), Qt::AlignLeft, bold_);
            painter_.setPen(QColor(160, 160, 160));
            painter_.drawLine(band.bottomLeft(), band.bottomRight());
            y_ += rowHeight_;
            return;
        }
        const Record* rec = row->record();
        for (size_t i = 0; i < cols_.size(); ++i) {
            const Column* c = cols_[i];
            QRectF r = cellRect(i);
            const Cell* cell = rec->cellAt(c->item());
            if (cell && cell->background().isValid())
                painter_.fillRect(r, qcolor(cell->background()));
            if (c == tree_)
                r.adjust(row->level() * indent, 0, 0, 0);
            if (!cell)
                continue;
            if (cell->hasCheckbox()) {
                const double s = rowHeight_ * 0.55;
                const QRectF box(r.left() + 0.8 * mm_, r.center().y() - s / 2, s, s);
                painter_.setPen(Qt::black);
                painter_.drawRect(box);
                if (cell->isChecked()) {
                    painter_.drawLine(box.topLeft(), box.bottomRight());
                    painter_.drawLine(box.topRight(), box.bottomLeft());
                }
                r.adjust(s + 1.2 * mm_, 0, 0, 0);
            }
            const QFont& f = cell->isBold() ? bold_ : body_;
            painter_.setFont(f);
            painter_.setPen(cell->textColor().isValid() ? qcolor(cell->textColor()) : QColor(Qt::black));
            drawText(r, cell->text(), cell->alignment() ? cell->alignment() : c->alignment(), f);
        }
        painter_.setPen(QColor(210, 210, 210));
        painter_.drawLine(QPointF(page_.left(), y_ + rowHeight_), QPointF(page_.right(), y_ + rowHeight_));
        y_ += rowHeight_;
    }

    void drawFooterRow()
    {
        painter_.setPen(Qt::black);
        painter_.drawLine(QPointF(page_.left(), y_), QPointF(page_.right(), y_));
        painter_.setFont(bold_);
        for (size_t i = 0; i < cols_.size(); ++i)
            drawText(cellRect(i), cols_[i]->footerText(), cols_[i]->footerAlignment(), bold_);
        y_ += rowHeight_;
    }

    const GridModel& grid_;
    QPagedPaintDevice* device_;
    const PrintOptions& o_;
    QPainter painter_;
    QFont body_, bold_, small_;
    std::vector<const Column*> cols_;
    std::vector<std::pair<double, double>> xs_;
    const Column* tree_ = nullptr;
    QRectF page_;
    double mm_ = 1;
    double rowHeight_ = 0;
    double y_ = 0;
    double footerTop_ = 0;
    int pages_ = 0;
};

} // namespace

int renderGrid(const GridModel& grid, QPagedPaintDevice* device, const PrintOptions& options)
{
    if (!device)
        return 0;
    device->setPageOrientation(options.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    PagePainter p(grid, device, options);
    return p.run();
}

} // namespace vf::grid
