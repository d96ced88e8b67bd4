#include "core/ui/grid/GridPrinter.h"

#include "core/grid/GridModel.h"
#include "core/print/PrintCanvas.h"
#include "core/print/TextFit.h"
#include "core/ui/print/PainterBackend.h"

#include <QPagedPaintDevice>

namespace vf::grid {

namespace {

namespace pr = vf::print;
using pr::Align;
using pr::FittedText;
using pr::PrintCanvas;

constexpr double kMm = pr::kTwipsPerCm / 10;
constexpr double kPad = 0.8 * kMm; // between a cell's edge and its text
constexpr double kIndent = 4 * kMm; // per tree level
constexpr double kRowGap = 1.4 * kMm; // a row's height above its text

pr::Color printColor(Color c)
{
    return pr::Color { c.r, c.g, c.b };
}

Align alignOf(Qt::Alignment a)
{
    if (a.testFlag(Qt::AlignRight))
        return Align::Right;
    if (a.testFlag(Qt::AlignHCenter))
        return Align::Center;
    return Align::Left;
}

// One line of the printout laid out: its height and the fitted text of each column
// (a group row has one text across the page).
struct RowLayout {
    double height = 0;
    std::vector<FittedText> texts;
};

class PagePainter {
public:
    PagePainter(const GridModel& grid, PrintCanvas& canvas, const PrintOptions& o)
        : grid_(grid)
        , c_(canvas)
        , o_(o)
    {
        body_.name = QFont().family();
        body_.size = 9;
        bold_ = body_;
        bold_.bold = true;
        small_ = body_;
        small_.size = 8;
        title_ = vf::ui::print::printFont(o.headerFont);
        for (const Column* c : grid.shownColumns()) {
            if (!c->isButtonColumn())
                cols_.push_back(c);
        }
        tree_ = grid_.treeColumnShown();
    }

    int run()
    {
        c_.setOrientation(o_.landscape ? pr::Orientation::Landscape : pr::Orientation::Portrait);
        page_ = QRectF(0, 0, c_.scaleWidth(), c_.scaleHeight())
                    .adjusted(o_.marginMm * kMm, o_.marginMm * kMm, -o_.marginMm * kMm, -o_.marginMm * kMm);
        baseRow_ = lineHeight(body_) + kRowGap;
        checkSize_ = baseRow_ * 0.55;
        layoutColumns();
        footer_.clear();
        double footerText = 0;
        for (const QString& t : o_.footer) {
            footer_.push_back(fit(small_, t, page_.width()));
            footerText = std::max(footerText, footer_.back().height);
        }
        footerTop_ = page_.bottom() - (o_.footer.isEmpty() ? 0 : footerText + 2 * kMm);
        startPage();
        const int n = grid_.rowCount();
        for (int i = 0; i < n; ++i) {
            const RowLayout line = layout(grid_.row(i));
            // Group captions go to the next page with the first row under them.
            double room = line.height;
            for (int j = i; j < n && grid_.row(j)->isGroupRow() && j + 1 < n; ++j)
                room += layout(grid_.row(j + 1)).height;
            ensureRoom(room);
            drawRow(grid_.row(i), line);
        }
        if (grid_.isFooterVisible()) {
            std::vector<FittedText> texts;
            double h = baseRow_;
            for (size_t i = 0; i < cols_.size(); ++i) {
                texts.push_back(fit(bold_, cols_[i]->footerText(), textWidth(i)));
                h = std::max(h, texts.back().height + kRowGap);
            }
            ensureRoom(h);
            drawFooterRow(texts, h);
        }
        finishPage();
        const int pages = c_.page();
        c_.endDoc();
        return pages;
    }

private:
    double lineHeight(const pr::Font& f) { return c_.backend().measureText(QStringLiteral(" "), f).height(); }
    FittedText fit(const pr::Font& f, const QString& text, double width)
    {
        return pr::fitText(c_.backend(), f, text, width);
    }
    double unbreakable(const pr::Font& f, const QString& text) { return pr::unbreakableWidth(c_.backend(), f, text); }
    double textWidth(size_t i) const { return xs_[i].second - 2 * kPad; }
    // Room a cell's own marks take before its text: the tree indentation, the tick box.
    double lead(const Column* c, const Row* row, const Cell* cell) const
    {
        return (c == tree_ ? row->level() * kIndent : 0) + (cell && cell->hasCheckbox() ? checkSize_ + 1.2 * kMm : 0);
    }

    // Widths in proportion to the grid's, then widened where a caption's word or a
    // number does not fit.
    void layoutColumns()
    {
        double total = 0;
        for (const Column* c : cols_)
            total += c->width();
        std::vector<double> widths, need;
        for (const Column* c : cols_) {
            widths.push_back(total > 0 ? page_.width() * c->width() / total : 0);
            double n = unbreakable(bold_, c->caption());
            if (grid_.isFooterVisible())
                n = std::max(n, unbreakable(bold_, c->footerText()));
            need.push_back(n);
        }
        for (int r = 0; r < grid_.rowCount(); ++r) {
            const Row* row = grid_.row(r);
            if (row->isGroupRow())
                continue;
            for (size_t i = 0; i < cols_.size(); ++i) {
                const Cell* cell = row->record()->cellAt(cols_[i]->item());
                if (cell && !cell->isTextHidden())
                    need[i] = std::max(
                        need[i], lead(cols_[i], row, cell) + unbreakable(cell->isBold() ? bold_ : body_, cell->text()));
            }
        }
        for (double& n : need)
            n += 2 * kPad;
        widths = pr::fitColumnWidths(std::move(widths), need, page_.width());
        double x = page_.left();
        for (const double w : widths) {
            xs_.push_back({ x, w });
            x += w;
        }
        captionHeight_ = baseRow_;
        for (size_t i = 0; i < cols_.size(); ++i) {
            captions_.push_back(fit(bold_, cols_[i]->caption(), textWidth(i)));
            captionHeight_ = std::max(captionHeight_, captions_.back().height + kRowGap);
        }
    }

    RowLayout layout(const Row* row)
    {
        RowLayout l;
        l.height = baseRow_;
        if (row->isGroupRow()) {
            l.texts.push_back(fit(bold_, row->groupCaption(), page_.width() - row->level() * kIndent - 2 * kPad));
            l.height = std::max(l.height, l.texts.back().height + kRowGap);
            return l;
        }
        for (size_t i = 0; i < cols_.size(); ++i) {
            const Cell* cell = row->record()->cellAt(cols_[i]->item());
            // Text that does not show on screen is not printed either.
            if (!cell || cell->isTextHidden()) {
                l.texts.emplace_back();
                continue;
            }
            l.texts.push_back(
                fit(cell->isBold() ? bold_ : body_, cell->text(), textWidth(i) - lead(cols_[i], row, cell)));
            l.height = std::max(l.height, l.texts.back().height + kRowGap);
        }
        return l;
    }

    void fill(const QRectF& r, pr::Color color)
    {
        c_.fillTransparent = false;
        c_.fillColor = color;
        c_.drawWidth = 0;
        c_.box(r.left(), r.top(), r.right(), r.bottom(), color);
        c_.fillTransparent = true;
    }

    void rule(double y, pr::Color color)
    {
        c_.drawWidth = 0;
        c_.line(page_.left(), y, page_.right(), y, color);
    }

    void text(const QRectF& r, const FittedText& t, Align a, const pr::Font& f, pr::Color color = {})
    {
        const QRectF in = r.adjusted(kPad, 0, -kPad, 0);
        if (in.width() <= 0 || t.lines.empty())
            return;
        c_.font = f;
        c_.foreColor = color;
        c_.drawFittedText(in, t, a, true);
    }

    void startPage()
    {
        y_ = page_.top();
        // page header: left block, centred title, right block
        double h = 0;
        h = std::max(h, drawBlock(o_.headerLeft, body_, Align::Left));
        h = std::max(h, drawBlock(o_.header, title_, Align::Center));
        h = std::max(h, drawBlock(o_.headerRight, body_, Align::Right));
        y_ += h + (h > 0 ? 3 * kMm : 0);
        // column captions
        const QRectF band(page_.left(), y_, page_.width(), captionHeight_);
        fill(band, pr::Color { 220, 220, 220 });
        for (size_t i = 0; i < cols_.size(); ++i)
            text(cellRect(i, captionHeight_), captions_[i], alignOf(cols_[i]->alignment()), bold_);
        rule(band.bottom(), pr::Color {});
        y_ += captionHeight_;
    }

    double drawBlock(const QString& block, const pr::Font& font, Align a)
    {
        if (block.isEmpty())
            return 0;
        const FittedText t = fit(font, block, page_.width());
        c_.font = font;
        c_.foreColor = pr::Color {};
        c_.drawFittedText(QRectF(page_.left(), y_, page_.width(), t.height), t, a, false);
        return t.height;
    }

    void finishPage()
    {
        if (o_.footer.isEmpty())
            return;
        rule(footerTop_, pr::Color {});
        const QRectF r(page_.left(), footerTop_ + kMm, page_.width(), page_.bottom() - footerTop_ - kMm);
        c_.font = small_;
        c_.foreColor = pr::Color {};
        c_.drawFittedText(r, footer_[0], Align::Left, true);
        if (footer_.size() > 1)
            c_.drawFittedText(r, footer_[1], Align::Right, true);
    }

    void ensureRoom(double h)
    {
        if (y_ + h <= footerTop_ - kMm || y_ <= page_.top() + 3 * baseRow_)
            return;
        finishPage();
        c_.newPage();
        startPage();
    }

    QRectF cellRect(size_t i, double height) const { return QRectF(xs_[i].first, y_, xs_[i].second, height); }

    void drawRow(const Row* row, const RowLayout& l)
    {
        if (row->isGroupRow()) {
            const QRectF band(page_.left(), y_, page_.width(), l.height);
            fill(band, pr::Color { 236, 236, 236 });
            text(band.adjusted(row->level() * kIndent, 0, 0, 0), l.texts[0], Align::Left, bold_);
            rule(band.bottom(), pr::Color { 160, 160, 160 });
            y_ += l.height;
            return;
        }
        const Record* rec = row->record();
        for (size_t i = 0; i < cols_.size(); ++i) {
            const Column* c = cols_[i];
            QRectF r = cellRect(i, l.height);
            const Cell* cell = rec->cellAt(c->item());
            if (cell && cell->background().isValid())
                fill(r, printColor(cell->background()));
            if (!cell)
                continue;
            if (c == tree_)
                r.adjust(row->level() * kIndent, 0, 0, 0);
            if (cell->hasCheckbox()) {
                const double s = checkSize_;
                const QRectF box(r.left() + kPad, r.center().y() - s / 2, s, s);
                c_.drawWidth = 0;
                c_.box(box.left(), box.top(), box.right(), box.bottom(), pr::Color {});
                if (cell->isChecked()) {
                    c_.line(box.left(), box.top(), box.right(), box.bottom(), pr::Color {});
                    c_.line(box.right(), box.top(), box.left(), box.bottom(), pr::Color {});
                }
                r.adjust(s + 1.2 * kMm, 0, 0, 0);
            }
            text(r, l.texts[i], alignOf(cell->alignment() ? cell->alignment() : c->alignment()),
                cell->isBold() ? bold_ : body_,
                cell->textColor().isValid() ? printColor(cell->textColor()) : pr::Color {});
        }
        rule(y_ + l.height, pr::Color { 210, 210, 210 });
        y_ += l.height;
    }

    void drawFooterRow(const std::vector<FittedText>& texts, double height)
    {
        rule(y_, pr::Color {});
        for (size_t i = 0; i < cols_.size(); ++i)
            text(cellRect(i, height), texts[i], alignOf(cols_[i]->footerAlignment()), bold_);
        y_ += height;
    }

    const GridModel& grid_;
    PrintCanvas& c_;
    const PrintOptions& o_;
    pr::Font body_, bold_, small_, title_;
    std::vector<const Column*> cols_;
    std::vector<std::pair<double, double>> xs_;
    std::vector<FittedText> captions_, footer_;
    const Column* tree_ = nullptr;
    QRectF page_;
    double baseRow_ = 0;
    double checkSize_ = 0;
    double captionHeight_ = 0;
    double y_ = 0;
    double footerTop_ = 0;
};

} // namespace

int renderGrid(const GridModel& grid, vf::print::PrintCanvas& canvas, const PrintOptions& options)
{
    try {
        PagePainter p(grid, canvas, options);
        return p.run();
    } catch (const vf::print::PrintError&) {
        canvas.killDoc();
        return 0;
    }
}

int renderGrid(const GridModel& grid, QPagedPaintDevice* device, const PrintOptions& options)
{
    if (!device)
        return 0;
    vf::ui::print::PainterBackend backend(device);
    vf::print::PrintCanvas canvas(backend);
    return renderGrid(grid, canvas, options);
}

} // namespace vf::grid
