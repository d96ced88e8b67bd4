/*
 * Prints a grid in pages through a PrintCanvas and chooses the paper orientation for its preview.
 * Texts are measured once at full size, the measures go to the column planner, and its answer
 * becomes a sheet with a font scale and bands of columns. Rows are then divided into blocks, and
 * each block is printed once per band, one page each. The page area has to be prepared before
 * sheets are planned, and the current scale is shared state that planning changes, so code that
 * lays out or draws sets it first.
 */
#include "core/ui/grid/GridPrinter.h"

#include "core/grid/GridModel.h"
#include "core/print/ColumnPlan.h"
#include "core/print/PrintCanvas.h"
#include "core/print/TextFit.h"
#include "core/ui/print/PainterBackend.h"
#include "core/ui/print/PrintJobs.h"

#include <QPagedPaintDevice>
#include <QPrinter>

#include <algorithm>
#include <numeric>

namespace vf::grid {

namespace {

namespace pr = vf::print;
using pr::Align;
using pr::FittedText;
using pr::PrintCanvas;

// Lengths in this file are twips, and this is one millimetre of them.
constexpr double kMm = pr::kTwipsPerCm / 10;
constexpr double kPad = 0.8 * kMm; // between a cell's edge and its text
constexpr double kIndent = 4 * kMm; // per tree level
constexpr double kRowGap = 1.4 * kMm; // a row's height above its text
constexpr double kBodyPoints = 9;
// Texts measured at one size take a hair more or less room at another.
constexpr double kSlack = 1.02;

// Validity is not checked here; drawRow asks isValid() before it converts a colour.
pr::Color printColor(Color c)
{
    return pr::Color { c.r, c.g, c.b };
}

// Alignments other than right and horizontally centred, justified included, print at the left.
Align alignOf(Qt::Alignment a)
{
    if (a.testFlag(Qt::AlignRight))
        return Align::Right;
    if (a.testFlag(Qt::AlignHCenter))
        return Align::Center;
    return Align::Left;
}

// A number text whose digits are all zeros: no quantity.
bool isZeroText(const QString& t)
{
    // The number test comes first because none_of() alone would also accept a text without digits.
    return pr::isNumberText(t) && std::none_of(t.begin(), t.end(), [](QChar c) { return c.isDigit() && c != '0'; });
}

bool holdsValue(const QString& text)
{
    return !text.trimmed().isEmpty() && !isZeroText(text.trimmed());
}

// What a column's texts take at the printout's own font.
struct Measure {
    // The width below which a word or number would be cut; wrapping at spaces is still allowed.
    double need = 0; // uncut
    double whole = 0; // on one line
    double caption = 0; // the caption on one line
    // Takes the larger value field by field, so a column's measure is built up from its caption,
    // footer and cells in any order.
    void take(const Measure& m)
    {
        need = std::max(need, m.need);
        whole = std::max(whole, m.whole);
        caption = std::max(caption, m.caption);
    }
};

// One line of the printout laid out in one band: its height and the fitted text of each of the
// band's columns (a group row has one text across the page).
struct RowLayout {
    double height = 0;
    // In step with Band::cols: entry k belongs to column k of the band, and a cell that prints
    // nothing has an empty entry.
    std::vector<FittedText> texts;
};

// Columns printed side by side on one page: their x and width, and their captions.
struct Band {
    // Indices into PagePainter's cols_, not grid item numbers.
    std::vector<size_t> cols;
    std::vector<std::pair<double, double>> xs;
    std::vector<FittedText> captions;
    // 0 when no column of the band has a caption; no strip is printed then.
    double captionHeight = 0;
};

// The columns of some pages: the font scale and the bands.
struct Sheet {
    double scale = 1;
    std::vector<Band> bands;
    // Rows are divided into pages by this one height, so that all bands of a sheet hold the same
    // rows.
    double captionHeight = 0; // of the tallest band
};

// Rows printed on one page of each band of a sheet; the footer row after the last.
struct Block {
    int first = 0;
    // One less than first means no rows, as in a block that holds only the footer.
    int last = -1;
    bool footer = false;
    Sheet sheet;
    // Each is the row's greatest height over all bands, so a row lines up when the pages of the
    // bands are laid side by side.
    std::vector<double> heights; // of rows first to last
};

// Plans and draws one grid on one canvas. It keeps references to the grid, the canvas and the
// options and raw pointers to rows and columns, so all of them must stay unchanged while it is in
// use.
class PagePainter {
public:
    PagePainter(const GridModel& grid, PrintCanvas& canvas, const PrintOptions& o)
        : grid_(grid)
        , c_(canvas)
        , o_(o)
    {
        base_.name = QFont().family();
        base_.size = kBodyPoints;
        small_ = base_;
        small_.size = 8;
        title_ = vf::ui::print::printFont(o.headerFont);
        for (const Column* c : grid.shownColumns()) {
            // Button columns are left out here, so they take no part in measuring, planning or
            // drawing.
            if (!c->isButtonColumn())
                cols_.push_back(c);
        }
        tree_ = grid_.treeColumnShown();
        for (int i = 0; i < grid_.rowCount(); ++i)
            rows_.push_back(grid_.row(i));
        // Asking for 3 heading columns when 2 are printed gives 2, and a negative number gives 0.
        headings_ = std::clamp(o.headingColumns, 0, int(cols_.size()));
        setScale(1);
    }

    // Whether the columns fit the paper better across it than along it: fewer bands, larger fonts,
    // then fewer pages.
    bool landscapeFitsBetter()
    {
        measure();
        std::vector<size_t> all(cols_.size());
        std::iota(all.begin(), all.end(), size_t(0));
        // The measures do not depend on the paper, so one set serves both plans; only the page
        // width differs between them.
        const std::vector<Measure> m = measuresOf(all, 0, int(rows_.size()) - 1, grid_.isFooterVisible());
        auto planAt = [&](pr::Orientation o) {
            preparePage(o);
            return pr::planColumns(planned(m), headings_, page_.width(), pr::leastScaleFor(kBodyPoints));
        };
        const pr::ColumnPlan portrait = planAt(pr::Orientation::Portrait);
        const pr::ColumnPlan landscape = planAt(pr::Orientation::Landscape);
        // A different number of bands or font scale settles it. With only the columns that hold
        // values printed, the plan over all columns is compared and pages are not counted.
        if (portrait.bands.size() != landscape.bands.size() || portrait.scale != landscape.scale
            || o_.onlyColumnsWithValues)
            return pr::fitsBetter(landscape, portrait);
        // Texts on one line along the page too: it holds more of them.
        if (portrait.fitsWhole)
            return false;
        auto pages = [&](pr::Orientation o) {
            preparePage(o);
            size_t n = 0;
            // A block takes one page per band: three blocks with two bands each are six pages.
            for (const Block& b : blocksOfAllColumns())
                n += b.sheet.bands.size();
            return n;
        };
        // Landscape must save at least one page; a tie keeps portrait. Both counts prepare the
        // page themselves, so their order does not matter.
        return pages(pr::Orientation::Landscape) < pages(pr::Orientation::Portrait);
    }

    int run()
    {
        // Pages are planned to this area, so it comes before any sheet is made.
        preparePage(o_.landscape ? pr::Orientation::Landscape : pr::Orientation::Portrait);
        measure();
        bool firstPage = true;
        for (const Block& b : o_.onlyColumnsWithValues ? blocksByValues() : blocksOfAllColumns()) {
            // Planning left the scale of whichever sheet it looked at last, so each block sets its
            // own again before drawing.
            setScale(b.sheet.scale);
            for (const Band& band : b.sheet.bands) {
                // Called between pages only; the first one is drawn without it.
                if (!firstPage)
                    c_.newPage();
                firstPage = false;
                startPage(band);
                for (int i = b.first; i <= b.last; ++i) {
                    RowLayout l = layout(rows_[size_t(i)], band);
                    // layout() knows only this band's texts. The planned height, the greatest over
                    // all bands, replaces its own so that the rows stay level from band to band.
                    l.height = b.heights[size_t(i - b.first)];
                    drawRow(rows_[size_t(i)], band, l);
                }
                if (b.footer)
                    drawFooterRow(band, footerHeight(b.sheet));
                finishPage();
            }
        }
        const int pages = c_.page();
        c_.endDoc();
        return pages;
    }

private:
    // The page in an orientation: its area inside the margins, the page footer and header.
    void preparePage(pr::Orientation orientation)
    {
        // Comes first, because the width and height read next depend on it.
        c_.setOrientation(orientation);
        page_ = QRectF(0, 0, c_.scaleWidth(), c_.scaleHeight())
                    .adjusted(o_.marginMm * kMm, o_.marginMm * kMm, -o_.marginMm * kMm, -o_.marginMm * kMm);
        // Emptied because the orientation comparison prepares the page several times with the same
        // painter.
        footer_.clear();
        double footerText = 0;
        for (const QString& t : o_.footer) {
            footer_.push_back(fit(small_, t, page_.width()));
            footerText = std::max(footerText, footer_.back().height);
        }
        // Without footer texts the area reaches down to the margin. Otherwise the room is the
        // tallest text plus 2 mm, one of which finishPage() leaves under the rule.
        footerTop_ = page_.bottom() - (o_.footer.isEmpty() ? 0 : footerText + 2 * kMm);
        headerHeight_ = 0;
        // The three header blocks print side by side from the same top, so the tallest sets the
        // height and they are not added up.
        for (const auto& [text, font] : { std::pair { o_.headerLeft, base_ }, std::pair { o_.header, title_ },
                 std::pair { o_.headerRight, base_ } })
            if (!text.isEmpty())
                headerHeight_ = std::max(headerHeight_, fit(font, text, page_.width()).height);
        // startPage() leaves the same 3 mm below the header. The two must agree, or the rows would
        // start lower than pagination reckoned.
        if (headerHeight_ > 0)
            headerHeight_ += 3 * kMm;
    }

    double lineHeight(const pr::Font& f) { return c_.backend().measureText(QStringLiteral(" "), f).height(); }
    FittedText fit(const pr::Font& f, const QString& text, double width)
    {
        return pr::fitText(c_.backend(), f, text, width);
    }
    const pr::Font& fontOf(const Cell& cell) const { return cell.isBold() ? bold_ : body_; }

    // Sets everything that depends on the font scale: the body and bold fonts, the least row
    // height and the tick box. Header, title and page footer fonts keep their size. At a scale of
    // 0.8 the 9 point body font becomes 7.2.
    void setScale(double s)
    {
        scale_ = s;
        body_ = base_;
        body_.size = kBodyPoints * s;
        bold_ = body_;
        bold_.bold = true;
        baseRow_ = lineHeight(body_) + kRowGap * s;
        checkSize_ = baseRow_ * 0.55;
    }

    // Room a cell's own marks take before its text: the tree indentation, the tick box.
    double lead(const Column* c, const Row* row, const Cell* cell) const
    {
        // At level 2 the tree column gives up 8 mm, plus the tick box if there is one. drawRow()
        // moves the text by the same amounts, so a change here belongs there too.
        return (c == tree_ ? row->level() * kIndent : 0) + (cell && cell->hasCheckbox() ? checkSize_ + 1.2 * kMm : 0);
    }

    // Gives the widest unbreakable piece and the widest line, each with the lead added. Line
    // breaks in the text are kept, so a text of two lines counts as wide as its longer line. An
    // empty text takes no room, not even its lead.
    Measure measureText(const pr::Font& f, const QString& text, double lead = 0)
    {
        if (text.isEmpty())
            return {};
        double whole = 0;
        for (const QString& l : pr::splitLines(text))
            whole = std::max(whole, c_.backend().measureText(l, f).width());
        return { lead + pr::unbreakableWidth(c_.backend(), f, text), lead + whole };
    }

    // Every text of the printout measured once, at the printout's own font.
    void measure()
    {
        // The comparison of orientations and the printing both ask for the measures; neither the
        // paper nor the plan changes them.
        if (measured_)
            return;
        measured_ = true;
        // The planner's scale is applied to these widths later, so they have to be taken at full
        // size.
        setScale(1);
        const size_t n = cols_.size();
        captionM_.resize(n);
        footerM_.resize(n);
        for (size_t i = 0; i < n; ++i) {
            captionM_[i] = measureText(bold_, cols_[i]->caption());
            // A caption wraps before a cell does.
            captionM_[i].caption = captionM_[i].whole;
            // With 0 here a long caption does not count as a text that should stay on one line;
            // its full width lives on in the caption field.
            captionM_[i].whole = 0;
            if (grid_.isFooterVisible())
                footerM_[i] = measureText(bold_, cols_[i]->footerText());
        }
        cellM_.assign(rows_.size(), {});
        values_.assign(rows_.size(), {});
        for (size_t r = 0; r < rows_.size(); ++r) {
            const Row* row = rows_[r];
            // Leaves the row's entries empty, which measuresOf() and addValues() take as a row
            // without cells.
            if (row->isGroupRow())
                continue;
            cellM_[r].resize(n);
            values_[r].resize(n);
            for (size_t i = 0; i < n; ++i) {
                const Cell* cell = row->record()->cellAt(cols_[i]->item());
                // Hidden text takes no width and does not count as a value, in line with layout(),
                // which prints none of it.
                if (!cell || cell->isTextHidden())
                    continue;
                cellM_[r][i] = measureText(fontOf(*cell), cell->text(), lead(cols_[i], row, cell));
                values_[r][i] = holdsValue(cell->text());
            }
        }
    }

    // The columns' measures over rows first to last (and the footer row).
    std::vector<Measure> measuresOf(const std::vector<size_t>& set, int first, int last, bool footer) const
    {
        // The result follows the order of set, so entry k belongs to column set[k]. With last
        // below first only the captions, and the footer if asked for, are measured.
        std::vector<Measure> m;
        for (const size_t i : set) {
            Measure x = captionM_[i];
            if (footer)
                x.take(footerM_[i]);
            for (int r = first; r <= last; ++r)
                if (!cellM_[size_t(r)].empty())
                    x.take(cellM_[size_t(r)][i]);
            m.push_back(x);
        }
        return m;
    }

    static std::vector<pr::PlanColumn> planned(const std::vector<Measure>& m)
    {
        std::vector<pr::PlanColumn> p;
        // The padding is passed apart from the text widths because it keeps its size when the font
        // shrinks.
        for (const Measure& x : m)
            p.push_back({ x.need, x.whole, 2 * kPad });
        return p;
    }

    // The sheet of a set of columns (indices into cols_, in display order), measured over rows
    // first to last: the plan of core/print/ColumnPlan.h, then each band's widths in proportion
    // to the grid's, widened where a caption's word or a number does not fit.
    Sheet sheetOf(const std::vector<size_t>& set, int first, int last, bool footer)
    {
        const std::vector<Measure> m = measuresOf(set, first, last, footer);
        // The set is in display order, so its heading columns come first and their number is
        // enough to tell the planner which they are.
        const int headings
            = int(std::count_if(set.begin(), set.end(), [&](size_t i) { return i < size_t(headings_); }));
        const pr::ColumnPlan plan
            = pr::planColumns(planned(m), headings, page_.width(), pr::leastScaleFor(kBodyPoints));
        Sheet s;
        s.scale = plan.scale;
        // Needed before the captions are fitted below, since they use the scaled bold font. The
        // painter stays at this scale after the call.
        setScale(plan.scale);
        // At a scale of 0.8 the factor is 0.816, so a text measured at 1000 gets 816. At full size
        // the measures are used as they are.
        const double grow = plan.scale < 1 ? plan.scale * kSlack : 1;
        for (const std::vector<int>& cs : plan.bands) {
            Band b;
            double total = 0;
            // Only the band's own columns count, so the weights of a band add up to 1 unless the
            // grid's widths are all 0.
            for (const int k : cs)
                total += cols_[set[size_t(k)]]->width();
            std::vector<double> weight, need, caption, whole;
            for (const int k : cs) {
                const Measure& x = m[size_t(k)];
                b.cols.push_back(set[size_t(k)]);
                weight.push_back(total > 0 ? cols_[set[size_t(k)]]->width() / total : 0);
                // The row headings on one line when the plan kept room for it.
                const bool oneLine = plan.allWhole || (k < plan.headings && plan.headingsWhole);
                // The least width: the unbreakable pieces, or the whole line where the plan
                // promised one. The next two are the goals that fillWidths() tries to reach with
                // the room left.
                need.push_back((oneLine ? std::max(x.need, x.whole) : x.need) * grow + 2 * kPad);
                caption.push_back(std::max(x.need, x.caption) * grow + 2 * kPad);
                whole.push_back(std::max({ x.need, x.caption, x.whole }) * grow + 2 * kPad);
            }
            const std::vector<double> widths = fillWidths(need, { caption, whole }, weight, page_.width());
            double x = page_.left();
            for (const double w : widths) {
                b.xs.push_back({ x, w });
                x += w;
            }
            // A caption strip is at least one body row high and grows with captions that wrap.
            b.captionHeight = baseRow_;
            bool anyCaption = false;
            for (size_t k = 0; k < b.cols.size(); ++k) {
                b.captions.push_back(fit(bold_, cols_[b.cols[k]]->caption(), textWidth(b, k)));
                b.captionHeight = std::max(b.captionHeight, b.captions.back().height + kRowGap * scale_);
                anyCaption = anyCaption || !cols_[b.cols[k]]->caption().isEmpty();
            }
            // Columns without captions print no caption strip.
            if (!anyCaption)
                b.captionHeight = 0;
            // The tallest strip decides how many rows go on a page, whatever band is printed
            // there.
            s.captionHeight = std::max(s.captionHeight, b.captionHeight);
            s.bands.push_back(std::move(b));
        }
        return s;
    }

    // The two paddings match the inset that text() applies; fitting to a different width would
    // break lines in the wrong places.
    static double textWidth(const Band& b, size_t k) { return b.xs[k].second - 2 * kPad; }

    // The page's width shared by a band's columns: each its texts uncut, then its caption and
    // then its texts on one line as far as the page holds them (the narrowest first), then the
    // rest in the grid's proportions. A page too narrow for the uncut texts cuts them (core/print/TextFit.h).
    static std::vector<double> fillWidths(const std::vector<double>& need,
        const std::vector<std::vector<double>>& wider, const std::vector<double>& weight, double page)
    {
        // Example: page 100, need 20 and 30, caption goals 25 and 30, whole-line goals 80 and 40.
        // The captions take 5 of the 50 left. Of the remaining 45 the second column takes its 10
        // first, and the first gets 35 of the 55 it wants, so the widths end at 60 and 40.
        const double needed = std::accumulate(need.begin(), need.end(), 0.0);
        // No room to hand out: the widths start from the grid's proportions, and fitColumnWidths()
        // settles them against the needs.
        if (needed >= page) {
            std::vector<double> w;
            for (const double x : weight)
                w.push_back(page * x);
            return pr::fitColumnWidths(std::move(w), need, page);
        }
        std::vector<double> w = need;
        double room = page - needed;
        // The columns that need least first, so that as many as can print without wrapping.
        for (const std::vector<double>& goal : wider) {
            std::vector<size_t> order(w.size());
            std::iota(order.begin(), order.end(), size_t(0));
            // Stable, so columns that lack the same amount are served in display order.
            std::stable_sort(
                order.begin(), order.end(), [&](size_t a, size_t b) { return goal[a] - w[a] < goal[b] - w[b]; });
            for (const size_t i : order) {
                // Bounded by the room left, so the widths never add up to more than the page, and
                // by 0, so a goal already reached takes nothing away.
                const double more = std::min(room, std::max(0.0, goal[i] - w[i]));
                w[i] += more;
                room -= more;
            }
        }
        const double weights = std::accumulate(weight.begin(), weight.end(), 0.0);
        // Room left after every goal goes by weight: 40 at weights 0.75 and 0.25 adds 30 and 10.
        // When the grid's widths are all 0 it is shared evenly.
        for (size_t i = 0; i < w.size(); ++i)
            w[i] += weights > 0 ? room * weight[i] / weights : room / double(w.size());
        return w;
    }

    // A row's height on the pages of a sheet: its tallest in any band.
    double heightOf(int r, const Sheet& s)
    {
        // layout() uses the current fonts, and the sheet asked about need not be the one planned
        // last.
        setScale(s.scale);
        double h = 0;
        for (const Band& b : s.bands)
            h = std::max(h, layout(rows_[size_t(r)], b).height);
        return h;
    }

    double footerHeight(const Sheet& s)
    {
        setScale(s.scale);
        // A footer row without texts is still one body row high.
        double h = baseRow_;
        for (const Band& b : s.bands)
            for (size_t k = 0; k < b.cols.size(); ++k)
                h = std::max(h, fit(bold_, cols_[b.cols[k]]->footerText(), textWidth(b, k)).height + kRowGap * scale_);
        return h;
    }

    // Uses the sheet's tallest caption strip, so on a band with a lower one the rows start higher
    // and some room stays free at the bottom.
    double bodyTop(const Sheet& s) const { return page_.top() + headerHeight_ + s.captionHeight; }
    // Keeps 1 mm clear above the page footer's rule.
    double bodyBottom() const { return footerTop_ - kMm; }

    // The last row of the unit that starts at r, a unit being rows that go to a page together:
    // a group caption with the first row under it, a record with its child rows when they fit
    // on one page.
    int unitEnd(int r, const Sheet& s)
    {
        const int n = int(rows_.size());
        int end = r;
        // Nested group captions follow each other, so all of them are passed to reach the first
        // record. If the rows end on a caption, the unit ends there too.
        while (end + 1 < n && rows_[size_t(end)]->isGroupRow())
            ++end;
        const Row* head = rows_[size_t(end)];
        if (head->isGroupRow())
            return end;
        int family = end;
        // Walks up the parents, so grandchildren count as well. Since child rows stand under their
        // parent, the first row that does not descend from head ends the family.
        auto descends = [head](const Row* x) {
            for (const Row* p = x->parentRow(); p; p = p->parentRow())
                if (p == head)
                    return true;
            return false;
        };
        while (family + 1 < n && descends(rows_[size_t(family + 1)]))
            ++family;
        if (family == end)
            return end;
        double h = 0;
        for (int i = r; i <= family; ++i)
            h += heightOf(i, s);
        // The height includes the captions before the record. With a caption at 4, a record at 5
        // and children at 6 and 7, the unit ends at 7 if all four fit on an empty page, otherwise
        // at 5.
        return h <= bodyBottom() - bodyTop(s) ? family : end;
    }

    // Pages of rows placed in order: a unit that does not fit under the rows already on the page
    // starts the next one; a unit taller than a page is placed row by row.
    std::vector<Block> paginate(const Sheet& s)
    {
        std::vector<Block> blocks;
        // Starts without rows, last being one less than first; close() makes the next block the
        // same way.
        Block b { 0, -1, false, s, {} };
        double y = bodyTop(s);
        const int n = int(rows_.size());
        auto close = [&](int next) {
            blocks.push_back(b);
            b = Block { next, next - 1, false, s, {} };
            y = bodyTop(s);
        };
        for (int r = 0; r < n;) {
            const int end = unitEnd(r, s);
            std::vector<double> h;
            for (int i = r; i <= end; ++i)
                h.push_back(heightOf(i, s));
            const double unit = std::accumulate(h.begin(), h.end(), 0.0);
            // A page is closed only when it holds a row. Otherwise a unit taller than the page
            // would leave empty pages behind without ever fitting.
            if (b.last >= b.first && y + unit > bodyBottom())
                close(r);
            for (int i = r; i <= end; ++i) {
                const double hi = h[size_t(i - r)];
                // Comes into play for units taller than a page. A single row that is too tall is
                // still placed, alone on its page.
                if (b.last >= b.first && y + hi > bodyBottom())
                    close(i);
                b.heights.push_back(hi);
                b.last = i;
                y += hi;
            }
            r = end + 1;
        }
        if (grid_.isFooterVisible()) {
            // A footer that does not fit gets a page to itself: the new block starts past the last
            // row and holds none.
            if (b.last >= b.first && y + footerHeight(s) > bodyBottom())
                close(n);
            b.footer = true;
        }
        // A grid without rows or footer still yields one block, so a page with the header and
        // captions is printed.
        if (b.last >= b.first || b.footer || blocks.empty())
            blocks.push_back(b);
        return blocks;
    }

    std::vector<Block> blocksOfAllColumns()
    {
        std::vector<size_t> all(cols_.size());
        std::iota(all.begin(), all.end(), size_t(0));
        return paginate(sheetOf(all, 0, int(rows_.size()) - 1, grid_.isFooterVisible()));
    }

    // Each page with the row headings and only the columns that hold a value on it: rows are added
    // to a page while their columns keep to as few bands and the page holds them.
    std::vector<Block> blocksByValues()
    {
        const int n = int(rows_.size());
        std::vector<Block> blocks;
        // The heading columns are in every set, with or without values, and the rest follow in
        // display order.
        auto setOf = [&](const std::vector<char>& used) {
            std::vector<size_t> set;
            for (size_t i = 0; i < cols_.size(); ++i)
                if (i < size_t(headings_) || used[i])
                    set.push_back(i);
            return set;
        };
        // Adds to the marks already there. Group rows have no value entries and so bring in no
        // column.
        auto addValues = [&](std::vector<char>& used, int first, int last) {
            for (int r = first; r <= last; ++r)
                for (size_t i = 0; i < values_[size_t(r)].size(); ++i)
                    used[i] = used[i] || values_[size_t(r)][i];
        };
        // Heights are taken afresh for the candidate's sheet, because a further column can change
        // the scale and widths, and with them the wrapping of rows already on the page.
        auto total = [&](const Block& b) {
            double y = bodyTop(b.sheet);
            for (int i = b.first; i <= b.last; ++i)
                y += heightOf(i, b.sheet);
            return y + (b.footer ? footerHeight(b.sheet) : 0);
        };
        auto heightsOf = [&](Block& b) {
            b.heights.clear();
            for (int i = b.first; i <= b.last; ++i)
                b.heights.push_back(heightOf(i, b.sheet));
        };
        std::vector<char> footerUsed(cols_.size(), 0);
        // The footer row brings in the columns whose footer text is a value; blank and all-zero
        // texts do not count.
        for (size_t i = 0; i < cols_.size(); ++i)
            footerUsed[i] = grid_.isFooterVisible() && holdsValue(cols_[i]->footerText());

        const std::vector<char> none(cols_.size(), 0);
        // Starts true when there is no footer to print, so the loops below end with the last row.
        bool footerPlaced = !grid_.isFooterVisible();
        int r = 0;
        while (r < n || !footerPlaced) {
            // Each page starts with the heading columns alone and earns the others row by row.
            Block b { r, r - 1, false, sheetOf(setOf(none), r, r - 1, false), {} };
            std::vector<char> used = none;
            while (r < n || !footerPlaced) {
                // The next unit is tried on a copy, so when it does not fit the page stays as it
                // was.
                Block next = b;
                std::vector<char> more = used;
                if (r < n) {
                    next.last = unitEnd(r, b.sheet);
                    addValues(more, r, next.last);
                } else {
                    next.footer = true;
                    for (size_t i = 0; i < more.size(); ++i)
                        more[i] = more[i] || footerUsed[i];
                }
                // Planned over all rows the page would then hold, since one new column or wide
                // text affects every row on it.
                next.sheet = sheetOf(setOf(more), next.first, next.last, next.footer);
                // An empty page takes its first unit whatever the size. That makes every pass
                // place something, so the outer loop ends.
                const bool empty = b.last < b.first && !b.footer;
                // If rows 0 to 4 print in one band and row 5 brings a column that needs a second,
                // row 5 starts the next page. Too great a height ends the page in the same way.
                if (!empty && (next.sheet.bands.size() > b.sheet.bands.size() || total(next) > bodyBottom()))
                    break;
                b = std::move(next);
                used = std::move(more);
                // The footer comes after the last row, so nothing can follow it on the page.
                if (b.footer) {
                    footerPlaced = true;
                    break;
                }
                r = b.last + 1;
            }
            // Done once the page is settled, because the heights of earlier tries belonged to
            // other sheets.
            heightsOf(b);
            blocks.push_back(std::move(b));
        }
        // Without rows or footer, one page with the captions of the heading columns is still
        // printed.
        if (blocks.empty())
            blocks.push_back(Block { 0, -1, false, sheetOf(setOf(none), 0, -1, false), {} });
        return blocks;
    }

    RowLayout layout(const Row* row, const Band& band)
    {
        RowLayout l;
        l.height = baseRow_;
        if (row->isGroupRow()) {
            // A group caption ignores the band's columns and has the page width, less its
            // indentation and padding. It is therefore repeated in full on the page of every band.
            l.texts.push_back(fit(bold_, row->groupCaption(), page_.width() - row->level() * kIndent - 2 * kPad));
            l.height = std::max(l.height, l.texts.back().height + kRowGap * scale_);
            return l;
        }
        for (size_t k = 0; k < band.cols.size(); ++k) {
            const Column* c = cols_[band.cols[k]];
            const Cell* cell = row->record()->cellAt(c->item());
            // Text that does not show on screen is not printed either.
            if (!cell || cell->isTextHidden()) {
                // Keeps the texts in step with the band's columns; drawRow() reads them by the
                // same index.
                l.texts.emplace_back();
                continue;
            }
            // Fitted to the room left after the indentation and tick box, the same room that
            // drawRow() leaves.
            l.texts.push_back(fit(fontOf(*cell), cell->text(), textWidth(band, k) - lead(c, row, cell)));
            l.height = std::max(l.height, l.texts.back().height + kRowGap * scale_);
        }
        return l;
    }

    void fill(const QRectF& r, pr::Color color)
    {
        c_.fillTransparent = false;
        c_.fillColor = color;
        c_.drawWidth = 0;
        c_.box(r.left(), r.top(), r.right(), r.bottom(), color);
        // Set back so that boxes drawn later, such as tick boxes, are outlines and do not cover
        // what lies beneath.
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
        // Nothing is drawn for an empty entry or where the padding uses up the whole width.
        if (in.width() <= 0 || t.lines.empty())
            return;
        c_.font = f;
        c_.foreColor = color;
        c_.drawFittedText(in, t, a, true);
    }

    void startPage(const Band& band)
    {
        y_ = page_.top();
        // page header: left block, centred title, right block
        double h = 0;
        // drawBlock() does not move y_, so the three blocks share one top and y_ then advances
        // once, by the tallest.
        h = std::max(h, drawBlock(o_.headerLeft, base_, Align::Left));
        h = std::max(h, drawBlock(o_.header, title_, Align::Center));
        h = std::max(h, drawBlock(o_.headerRight, base_, Align::Right));
        y_ += h + (h > 0 ? 3 * kMm : 0);
        // column captions
        if (band.captionHeight <= 0)
            return;
        const QRectF strip(page_.left(), y_, page_.width(), band.captionHeight);
        fill(strip, pr::Color { 220, 220, 220 });
        for (size_t k = 0; k < band.cols.size(); ++k)
            text(cellRect(band, k, band.captionHeight), band.captions[k], alignOf(cols_[band.cols[k]]->alignment()),
                bold_);
        rule(strip.bottom(), pr::Color {});
        // Moves on by this band's own strip, which may be lower than the sheet's tallest.
        y_ += band.captionHeight;
    }

    // Returns the height used, 0 for an empty block, and leaves it to the caller to advance y_.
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
        // Without footer texts there is no rule either, and footer_ is empty, so the first entry
        // must not be read.
        if (o_.footer.isEmpty())
            return;
        rule(footerTop_, pr::Color {});
        const QRectF r(page_.left(), footerTop_ + kMm, page_.width(), page_.bottom() - footerTop_ - kMm);
        c_.font = small_;
        c_.foreColor = pr::Color {};
        // The first text goes to the left and the second, if there is one, to the right of the
        // same area.
        c_.drawFittedText(r, footer_[0], Align::Left, true);
        if (footer_.size() > 1)
            c_.drawFittedText(r, footer_[1], Align::Right, true);
    }

    QRectF cellRect(const Band& b, size_t k, double height) const
    {
        return QRectF(b.xs[k].first, y_, b.xs[k].second, height);
    }

    void drawRow(const Row* row, const Band& band, const RowLayout& l)
    {
        if (row->isGroupRow()) {
            const QRectF strip(page_.left(), y_, page_.width(), l.height);
            fill(strip, pr::Color { 236, 236, 236 });
            // Indented by level like the width in layout(), while the grey strip behind it runs
            // across the whole page.
            text(strip.adjusted(row->level() * kIndent, 0, 0, 0), l.texts[0], Align::Left, bold_);
            rule(strip.bottom(), pr::Color { 160, 160, 160 });
            y_ += l.height;
            return;
        }
        const Record* rec = row->record();
        for (size_t k = 0; k < band.cols.size(); ++k) {
            const Column* c = cols_[band.cols[k]];
            QRectF r = cellRect(band, k, l.height);
            const Cell* cell = rec->cellAt(c->item());
            // Painted before the indentation is taken off, so the colour covers the full cell, and
            // before the text and tick box, which lie on top.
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
                // A tick is printed as a cross of two diagonals.
                if (cell->isChecked()) {
                    c_.line(box.left(), box.top(), box.right(), box.bottom(), pr::Color {});
                    c_.line(box.right(), box.top(), box.left(), box.bottom(), pr::Color {});
                }
                // The same room as in lead(), by which the text was fitted.
                r.adjust(s + 1.2 * kMm, 0, 0, 0);
            }
            // An alignment or text colour of the cell's own goes first; without them the column's
            // alignment and the default colour are used.
            text(r, l.texts[k], alignOf(cell->alignment() ? cell->alignment() : c->alignment()), fontOf(*cell),
                cell->textColor().isValid() ? printColor(cell->textColor()) : pr::Color {});
        }
        rule(y_ + l.height, pr::Color { 210, 210, 210 });
        y_ += l.height;
    }

    // The caller passes the height because it is the greatest over all bands, as with ordinary
    // rows.
    void drawFooterRow(const Band& band, double height)
    {
        rule(y_, pr::Color {});
        for (size_t k = 0; k < band.cols.size(); ++k) {
            const Column* c = cols_[band.cols[k]];
            text(cellRect(band, k, height), fit(bold_, c->footerText(), textWidth(band, k)),
                alignOf(c->footerAlignment()), bold_);
        }
        y_ += height;
    }

    const GridModel& grid_;
    PrintCanvas& c_;
    // A reference, so the options must outlive the painter.
    const PrintOptions& o_;
    pr::Font base_, body_, bold_, small_, title_;
    std::vector<const Column*> cols_;
    std::vector<const Row*> rows_;
    std::vector<FittedText> footer_;
    std::vector<Measure> captionM_, footerM_;
    std::vector<std::vector<Measure>> cellM_; // [row][column]; none for group rows
    std::vector<std::vector<char>> values_; // the cell holds a value
    // Lets measure() return at once after its first run; the painter does not notice later changes
    // to the grid.
    bool measured_ = false;
    // Null when no tree column is shown; no column matches it then, and cells are not indented by
    // level.
    const Column* tree_ = nullptr;
    int headings_ = 1;
    QRectF page_;
    // This and the next two are written by setScale() and belong together.
    double scale_ = 1;
    double baseRow_ = 0;
    double checkSize_ = 0;
    double headerHeight_ = 0;
    // The top of the next thing to draw on the current page; startPage() resets it.
    double y_ = 0;
    double footerTop_ = 0;
};

} // namespace

// Returns the number of pages. A PrintError raised while planning or drawing ends the document
// through killDoc() and gives 0; other exceptions go on to the caller.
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
    // Declared before the canvas that draws through it, so it is destroyed after the canvas.
    vf::ui::print::PainterBackend backend(device);
    vf::print::PrintCanvas canvas(backend);
    return renderGrid(grid, canvas, options);
}

bool landscapeFitsBetter(const GridModel& grid, vf::print::PrintBackend& measure, const PrintOptions& options)
{
    vf::print::PrintCanvas canvas(measure);
    PagePainter p(grid, canvas, options);
    const bool better = p.landscapeFitsBetter();
    // The comparison switches the canvas between both orientations, so the backend is left in
    // portrait whatever the answer.
    canvas.setOrientation(vf::print::Orientation::Portrait);
    return better;
}

void previewGrid(QWidget* parent, const QString& title, const GridModel& grid, const PrintOptions& options)
{
    bool landscape = options.landscape;
    // A caller that asks for landscape gets it without the comparison; otherwise the better fit
    // decides how the preview opens.
    if (!landscape) {
        // Serves only for measuring; the pages go to the printer that the preview passes in.
        QPrinter probe(QPrinter::HighResolution);
        vf::ui::print::PainterBackend measure(&probe);
        landscape = landscapeFitsBetter(grid, measure, options);
    }
    vf::ui::print::showPreview(
        parent, title,
        [&grid, &options](QPrinter* p) {
            PrintOptions now = options;
            // Read from the printer at each rendering, so the pages follow the orientation set
            // there and not the one the preview opened with. The grid and options are captured by
            // reference and must be alive whenever this runs.
            now.landscape = p->pageLayout().orientation() == QPageLayout::Landscape;
            renderGrid(grid, p, now);
        },
        landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

} // namespace vf::grid
