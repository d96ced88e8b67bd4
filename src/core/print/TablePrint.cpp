/*
 * Lays out a grid of text and picture cells with header and footer rows and draws it over as many
 * pages as it needs. The cell arrays are flat, row after row, and setting a row, column or
 * header-row count rebuilds them empty, so counts come before contents. Drawing has three steps:
 * layout chooses column widths, font scale and column bands, measure finds the row heights for
 * those widths, and DrawTable places the rows, calling onNewPage between pages. The steps share
 * m_scale and a pointer to the last font applied, which has to match what is on the canvas.
 */
#include "core/print/TablePrint.h"

#include "core/print/ColumnPlan.h"
#include "core/print/TextFit.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vf::print {

namespace {

[[noreturn]] void outOfRange()
{
    throw PrintError(9, QStringLiteral("Subscript out of range"));
}

[[noreturn]] void invalidValue()
{
    throw PrintError(380, QStringLiteral("Invalid property value"));
}

// Two-dimensional storage: a negative index on set walks that whole dimension.
template <class T> void set2(std::vector<T>& v, long rows, long cols, long r, long c, const T& value)
{
    // An empty array throws even for a negative index. With 3 rows and 2 columns, r = -1 and c = 1
    // write elements 1, 3 and 5.
    if (r >= rows || c >= cols || v.empty())
        outOfRange();
    const long r0 = r < 0 ? 0 : r, r1 = r < 0 ? rows - 1 : r;
    const long c0 = c < 0 ? 0 : c, c1 = c < 0 ? cols - 1 : c;
    for (long i = r0; i <= r1; ++i)
        for (long j = c0; j <= c1; ++j)
            v[size_t(i * cols + j)] = value;
}

template <class T> const T& get2(const std::vector<T>& v, long rows, long cols, long r, long c)
{
    if (r < 0 || c < 0 || r >= rows || c >= cols || v.empty())
        outOfRange();
    return v[size_t(r * cols + c)];
}

// A negative index fills the whole array, and does nothing when the array is empty. The merge
// flags pass negativeFills as false, so for them a negative index is error 9.
template <class T> void set1(std::vector<T>& v, long i, const T& value, bool negativeFills = true)
{
    if (i >= long(v.size()) || (i < 0 && !negativeFills))
        outOfRange();
    if (i < 0)
        std::fill(v.begin(), v.end(), value);
    else
        v[size_t(i)] = value;
}

template <class T> const T& get1(const std::vector<T>& v, long i)
{
    if (i < 0 || i >= long(v.size()))
        outOfRange();
    return v[size_t(i)];
}

} // namespace

clsTablePrintL::clsTablePrintL()
{
    resize();
}

// Drops all cell contents, widths, alignments and merge flags, even when the count is set to the
// value it already had. Columns come back 15 twips wide and left aligned, so widths have to be set
// after the counts.
void clsTablePrintL::resize()
{
    const size_t body = m_rows > 0 ? size_t(m_rows * m_cols) : 0;
    m_text.assign(body, QString());
    m_font.assign(body, FontRef());
    m_picture.assign(body, Picture());
    m_align.assign(size_t(m_cols), Align::Left);
    m_headerText.assign(size_t(m_headerRows * m_cols), QString());
    m_headerFont.assign(size_t(m_headerRows * m_cols), FontRef());
    m_width.assign(size_t(m_cols), 15.0);
    m_mergeCol.assign(size_t(m_cols), 0);
    m_mergeHeaderCol.assign(size_t(m_cols), 0);
    m_mergeRow.assign(size_t(std::max(0L, m_rows)), 0);
    m_mergeHeaderRow.assign(size_t(m_headerRows), 0);
    m_footerStorage = HasFooter;
    // Footer cells exist only when HasFooter was already true at this point. If it is turned on
    // later, reading a footer cell throws error 9 until one of the counts is set again.
    m_footerText.assign(HasFooter ? size_t(m_cols) : 0, QString());
    m_footerFont.assign(HasFooter ? size_t(m_cols) : 0, FontRef());
}

void clsTablePrintL::setRows(long n)
{
    // A table may have no body rows, but the column and header-row setters insist on at least 1.
    if (n < 0)
        invalidValue();
    m_rows = n;
    resize();
}

void clsTablePrintL::setCols(long n)
{
    if (n < 1)
        invalidValue();
    m_cols = n;
    resize();
}

void clsTablePrintL::setHeaderRows(long n)
{
    if (n < 1)
        invalidValue();
    m_headerRows = n;
    resize();
}

void clsTablePrintL::setTextMatrix(long r, long c, const QString& t)
{
    set2(m_text, m_rows, m_cols, r, c, t);
}
QString clsTablePrintL::TextMatrix(long r, long c) const
{
    return get2(m_text, m_rows, m_cols, r, c);
}
void clsTablePrintL::setFontMatrix(long r, long c, const FontRef& f)
{
    set2(m_font, m_rows, m_cols, r, c, f);
}
FontRef clsTablePrintL::FontMatrix(long r, long c) const
{
    return get2(m_font, m_rows, m_cols, r, c);
}
void clsTablePrintL::setPictureMatrix(long r, long c, const Picture& p)
{
    set2(m_picture, m_rows, m_cols, r, c, p);
}
Picture clsTablePrintL::PictureMatrix(long r, long c) const
{
    return get2(m_picture, m_rows, m_cols, r, c);
}
void clsTablePrintL::setHeaderText(long r, long c, const QString& t)
{
    set2(m_headerText, m_headerRows, m_cols, r, c, t);
}
QString clsTablePrintL::HeaderText(long r, long c) const
{
    return get2(m_headerText, m_headerRows, m_cols, r, c);
}
void clsTablePrintL::setHeaderFont(long r, long c, const FontRef& f)
{
    set2(m_headerFont, m_headerRows, m_cols, r, c, f);
}
FontRef clsTablePrintL::HeaderFont(long r, long c) const
{
    return get2(m_headerFont, m_headerRows, m_cols, r, c);
}
void clsTablePrintL::setFooterText(long c, const QString& t)
{
    set1(m_footerText, c, t);
}
QString clsTablePrintL::FooterText(long c) const
{
    return get1(m_footerText, c);
}
void clsTablePrintL::setFooterFont(long c, const FontRef& f)
{
    set1(m_footerFont, c, f);
}
FontRef clsTablePrintL::FooterFont(long c) const
{
    return get1(m_footerFont, c);
}
void clsTablePrintL::setColAlignment(long c, Align a)
{
    set1(m_align, c, a);
}
Align clsTablePrintL::ColAlignment(long c) const
{
    return get1(m_align, c);
}
void clsTablePrintL::setColWidth(long c, double w)
{
    set1(m_width, c, w);
}
double clsTablePrintL::ColWidth(long c) const
{
    return get1(m_width, c);
}
void clsTablePrintL::setMergeCol(long c, bool on)
{
    // The flag is stored as char because get1 returns a reference to the element, which a vector
    // of bool cannot give.
    set1(m_mergeCol, c, char(on), false);
}
bool clsTablePrintL::MergeCol(long c) const
{
    return get1(m_mergeCol, c);
}
void clsTablePrintL::setMergeHeaderCol(long c, bool on)
{
    set1(m_mergeHeaderCol, c, char(on), false);
}
bool clsTablePrintL::MergeHeaderCol(long c) const
{
    return get1(m_mergeHeaderCol, c);
}
void clsTablePrintL::setMergeRow(long r, bool on)
{
    set1(m_mergeRow, r, char(on), false);
}
bool clsTablePrintL::MergeRow(long r) const
{
    return get1(m_mergeRow, r);
}
void clsTablePrintL::setMergeHeaderRow(long r, bool on)
{
    set1(m_mergeHeaderRow, r, char(on), false);
}
bool clsTablePrintL::MergeHeaderRow(long r) const
{
    return get1(m_mergeHeaderRow, r);
}

// Puts a cell's font on the canvas at the table's scale: 10 points at m_scale 0.8 print at 8.
// lastGiven has to be cleared when m_scale changes, or cells that share the last font would keep
// the old size.
void clsTablePrintL::give(PrintCanvas& t, const FontRef& f, const Font*& lastGiven) const
{
    // Fonts are set only when the cell's font is another object; a cell without a
    // font keeps the current one.
    if (f && f.get() != lastGiven) {
        t.font = *f;
        t.font.size *= m_scale;
        lastGiven = f.get();
    }
}

double clsTablePrintL::innerWidth(PrintCanvas& t, double colWidth) const
{
    // Works in device pixels so that the width used for wrapping equals the text rectangle
    // drawPage builds for an unmerged cell: column pixels less twice the offset pixels. Computed
    // in twips, a text could wrap differently when drawn than when measured.
    return t.fromPixels(double(t.toPixels(colWidth) - 2 * t.toPixels(CellXOffset)));
}

// Returns, for each column, the largest unbreakableWidth over body, header and footer. The
// optional arrays also collect the widest text on a single line, whole for the body and header for
// the captions; the footer counts in neither. Widths are for the current m_scale and carry no
// padding.
std::vector<double> clsTablePrintL::needs(
    PrintCanvas& t, const Font*& lastGiven, std::vector<double>* whole, std::vector<double>* header)
{
    std::vector<double> need(size_t(m_cols), 0.0);
    if (whole)
        whole->assign(size_t(m_cols), 0.0);
    if (header)
        header->assign(size_t(m_cols), 0.0);
    PrintBackend& b = t.backend();
    for (long c = 0; c < m_cols; ++c) {
        double& n = need[size_t(c)];
        for (long r = 0; r < m_rows; ++r) {
            const size_t i = size_t(r * m_cols + c);
            give(t, m_font[i], lastGiven);
            n = std::max(n, unbreakableWidth(b, t.font, m_text[i]));
            if (whole)
                (*whole)[size_t(c)] = std::max((*whole)[size_t(c)], t.textWidth(m_text[i]));
        }
        for (long r = 0; r < m_headerRows; ++r) {
            const size_t i = size_t(r * m_cols + c);
            give(t, m_headerFont[i], lastGiven);
            n = std::max(n, unbreakableWidth(b, t.font, m_headerText[i]));
            if (header)
                (*header)[size_t(c)] = std::max((*header)[size_t(c)], t.textWidth(m_headerText[i]));
        }
        if (HasFooter) {
            give(t, FooterFont(c), lastGiven);
            n = std::max(n, unbreakableWidth(b, t.font, FooterText(c)));
        }
    }
    return need;
}

double clsTablePrintL::cellPad(PrintCanvas& t) const
{
    // Two pixels more for the rounding of the cell edges to device pixels.
    return 2 * CellXOffset + t.fromPixels(2);
}

// The smallest point size among the table's fonts, or 0 when no cell has one. Neighbouring cells
// that share a font object are looked at once.
double clsTablePrintL::smallestFont() const
{
    double points = 0;
    auto look = [&](const FontRef& f) {
        if (f && (points == 0 || f->size < points))
            points = f->size;
    };
    const Font* last = nullptr;
    for (const auto* fonts : { &m_font, &m_headerFont, &m_footerFont })
        for (const FontRef& f : *fonts)
            if (f.get() != last) {
                look(f);
                last = f.get();
            }
    return points;
}

// Chooses the bands of columns and their widths, first measuring at full size and letting
// planColumns decide whether the fonts must shrink or the columns be split. It leaves m_scale at
// the chosen value because measure and the drawing need it, so the caller has to set it back to 1.
std::vector<clsTablePrintL::Band> clsTablePrintL::layout(PrintCanvas& t, const Font*& lastGiven)
{
    m_scale = 1;
    // MarginLeft is taken off on both sides: on a canvas 11185 wide with a margin of 500, the
    // columns share 10185 twips.
    const double page = t.scaleWidth() - 2 * MarginLeft;
    const double pad = cellPad(t);
    auto padded = [pad](std::vector<double> n) {
        // A column without any text keeps a need of 0 instead of asking for the padding alone.
        for (double& x : n)
            if (x > 0)
                x += pad;
        return n;
    };
    std::vector<double> body, header;
    const std::vector<double> text = needs(t, lastGiven, &body, &header);
    std::vector<PlanColumn> cols;
    // Text width and padding are passed apart, since cellPad does not depend on m_scale while the
    // text widths do.
    for (size_t c = 0; c < text.size(); ++c)
        cols.push_back({ text[c], body[c], text[c] > 0 ? pad : 0 });
    const ColumnPlan plan = planColumns(cols, 1, page, leastScaleFor(smallestFont()));
    std::vector<double> need = padded(text);
    // The body's texts on one line where other columns have room to spare beside their own
    // texts and captions on one line.
    auto oneLine = [&](std::vector<double> widths, const std::vector<long>& cs) {
        std::vector<double> w, keep;
        for (const long c : cs) {
            w.push_back(std::max(need[size_t(c)], body[size_t(c)] > 0 ? body[size_t(c)] + pad : 0));
            keep.push_back(header[size_t(c)] > 0 ? header[size_t(c)] + pad : 0);
        }
        return shareSpareWidth(std::move(widths), w, keep);
    };
    // At full size with one band the first measurements still hold, so no second pass is needed.
    if (plan.bands.size() == 1 && plan.scale == 1) {
        const std::vector<int>& cs = plan.bands.front();
        const std::vector<long> all(cs.begin(), cs.end());
        return { Band { all, oneLine(fitColumnWidths(m_width, need, page), all) } };
    }
    // Smaller fonts, or the columns in bands: measured again at the size they print.
    m_scale = plan.scale;
    // Makes give apply the fonts again at the new scale; otherwise cells sharing the last font
    // would be measured at full size.
    lastGiven = nullptr;
    // body and header are filled again too. oneLine captures them and need by reference, so from
    // here it works with the scaled widths.
    need = padded(needs(t, lastGiven, &body, &header));
    std::vector<Band> bands;
    for (const std::vector<int>& cs : plan.bands) {
        Band b;
        std::vector<double> widths, bandNeed;
        for (const int c : cs) {
            b.cols.push_back(c);
            widths.push_back(m_width[size_t(c)]);
            bandNeed.push_back(need[size_t(c)]);
        }
        // A band of some of the columns takes the page as the whole table would.
        const double sum = std::accumulate(widths.begin(), widths.end(), 0.0);
        // Widths of 2000 and 3000 on a page of 10000 become 4000 and 6000. A band already wider
        // than the page is left to fitColumnWidths.
        if (plan.bands.size() > 1 && sum > 0 && sum < page)
            for (double& w : widths)
                w *= page / sum;
        b.widths = oneLine(fitColumnWidths(std::move(widths), bandNeed, page), b.cols);
        bands.push_back(std::move(b));
    }
    return bands;
}

// Finds a height for each body row, one height shared by all header rows, and one for the footer.
// Heights start at their minimum less the vertical offsets, cells raise them, and the offsets are
// added back: a minimum of 300 with CellYOffset 30 starts at 240, a text 192 high changes nothing,
// and the row ends at 300. It has to run after layout, with the same m_scale.
clsTablePrintL::Heights clsTablePrintL::measure(PrintCanvas& t, const std::vector<Band>& bands, const Font*& lastGiven)
{
    Heights h { MinRowHeight - 2 * CellYOffset, MinHeaderHeight - 2 * CellYOffset, MinFooterHeight - 2 * CellYOffset,
        {} };
    h.rows.assign(size_t(std::max(0L, m_rows)), h.body);
    PrintBackend& b = t.backend();
    // All bands feed the same row heights, so a row is equally tall on the page of each band.
    for (const Band& band : bands)
        for (size_t k = 0; k < band.cols.size(); ++k) {
            const long c = band.cols[k];
            const double w = innerWidth(t, band.widths[k]);
            for (long r = 0; r < m_rows; ++r) {
                const size_t i = size_t(r * m_cols + c);
                give(t, m_font[i], lastGiven);
                double& row = h.rows[size_t(r)];
                row = std::max(row, fitText(b, t.font, m_text[i], w).height);
                if (FitPictures && !m_picture[i].isNull())
                    row = std::max(row, m_picture[i].sizeTwips().height());
            }
            for (long r = 0; r < m_headerRows; ++r) {
                const size_t i = size_t(r * m_cols + c);
                give(t, m_headerFont[i], lastGiven);
                h.header = std::max(h.header, fitText(b, t.font, m_headerText[i], w).height);
            }
            if (HasFooter) {
                give(t, FooterFont(c), lastGiven);
                h.footer = std::max(h.footer, fitText(b, t.font, FooterText(c), w).height);
            }
        }
    for (double& row : h.rows) {
        row += 2 * CellYOffset;
        // body ends as the height of the tallest row, which is what CalcNumRowsPerPage divides by.
        h.body = std::max(h.body, row);
    }
    // Without rows the loop above never adds the offsets to body, so they are added here.
    if (h.rows.empty())
        h.body += 2 * CellYOffset;
    h.header += 2 * CellYOffset;
    if (h.footer > 0)
        h.footer += 2 * CellYOffset;
    return h;
}

// Estimates the rows that fit on a full page, counting each row as tall as the tallest one. The
// result may have a fraction: a height of 16119 less two margins of 500 and one header row of 300
// leaves 14819, and rows of 300 give about 49.4. Nothing is drawn, and without includeFooter the
// footer counts when HasFooter is set.
double clsTablePrintL::CalcNumRowsPerPage(PrintCanvas& target, bool includeHeader, std::optional<bool> includeFooter)
{
    const Font saved = target.font;
    const Font* last = nullptr;
    const std::vector<Band> bands = layout(target, last);
    const Heights h = measure(target, bands, last);
    // Scale and font are put back before the check for a zero row height, so that error leaves
    // both as they were.
    m_scale = 1;
    target.font = saved;
    double free = target.scaleHeight() - MarginTop - MarginBottom;
    if (includeHeader)
        free -= m_headerRows * h.header;
    if (includeFooter.value_or(HasFooter))
        free -= h.footer;
    if (h.body == 0)
        throw PrintError(11, QStringLiteral("Division by zero"));
    return free / h.body;
}

// Draws from startRow on, beginning at the canvas's current Y and leaving it below the last thing
// drawn. pageNumber matters for the header: with RepeatHeader off and a single band, only page 1
// shows it, so a caller continuing a table passes a higher number.
void clsTablePrintL::DrawTable(PrintCanvas& t, long startRow, long pageNumber)
{
    const Font saved = t.font;
    const Font* last = nullptr;
    const std::vector<Band> bands = layout(t, last);
    const Heights h = measure(t, bands, last);

    const long leftPx = t.toPixels(MarginLeft);
    const long offPx = t.toPixels(CellXOffset);
    t.fillTransparent = true;
    const Color black;

    auto px = [&](double v) { return t.toPixels(v); };
    auto rectOf = [&](long l, long top, long r, long b) {
        return QRectF(t.fromPixels(l), t.fromPixels(top), t.fromPixels(r - l), t.fromPixels(b - top));
    };
    // Takes the edges of the text and widens them by the offset, so that neighbouring boxes share
    // a border. With the table at pixel 100, a column of 200 and an offset of 5, the text runs
    // from 105 to 295, the box from 100 to 300, and the next text starts at 305.
    auto cellBox = [&](long l, long top, long r, long b) {
        t.box(t.fromPixels(l - offPx), t.fromPixels(top), t.fromPixels(r + offPx), t.fromPixels(b), black);
    };

    // One page of one band: the header rows when asked, the body rows first to lastRow and,
    // after the table's last row, the footer.
    auto drawPage = [&](const Band& band, long first, long lastRow, bool withHeader) {
        const size_t n = band.cols.size();
        std::vector<long> colPx(n);
        double tableRight = MarginLeft;
        for (size_t k = 0; k < n; ++k) {
            tableRight += band.widths[k];
            colPx[k] = t.toPixels(band.widths[k]);
        }
        auto col = [&](size_t k) { return band.cols[k]; };
        const double pageTop = t.currentY;
        double runningY = pageTop;

        if (withHeader) {
            // For each column, the header row where a vertical merge began, or -1. A caption equal
            // in rows 0 and 1 is held back at row 0 and drawn at row 1 with twice the header
            // height.
            std::vector<long> headerRun(n, -1);
            t.drawWidth = HeaderLineThickness;
            for (long r = 0; r < m_headerRows; ++r) {
                // rr starts one offset left of the table, so adding the first column's pixels puts
                // it one offset inside that column's right edge.
                long rl = leftPx + offPx, rr = leftPx - offPx;
                bool drawNow = false, spans = false;
                for (size_t k = 0; k < n; ++k) {
                    const long c = col(k);
                    bool done = true;
                    if (m_mergeHeaderCol[size_t(c)] && r < m_headerRows - 1
                        && HeaderText(r, c) == HeaderText(r + 1, c)) {
                        done = false;
                        if (headerRun[k] < 0)
                            headerRun[k] = r;
                    } else if (!m_mergeHeaderCol[size_t(c)]) {
                        headerRun[k] = -1;
                    }
                    rr += colPx[k];
                    if (done) {
                        long top, bottom;
                        const long s = headerRun[k];
                        if (s < 0) {
                            top = px(pageTop + r * h.header);
                            bottom = px(pageTop + r * h.header + h.header);
                        } else {
                            top = px(pageTop + s * h.header);
                            bottom = px(pageTop + s * h.header + (r - s + 1) * h.header);
                            headerRun[k] = -1;
                        }
                        give(t, HeaderFont(r, c), last);
                        // Compares with the next column of this band only. For captions A, A, B
                        // the first is held back and rl stays at its left edge, so the second is
                        // drawn across both columns.
                        if (m_mergeHeaderRow[size_t(r)] && k + 1 < n) {
                            if (HeaderText(r, c) == HeaderText(r, col(k + 1))) {
                                drawNow = false;
                                spans = true;
                            } else {
                                // drawNow still holds the result of the previous column: true
                                // means the span was already drawn and is over, false means this
                                // column closes it and has to keep spans set.
                                if (spans && drawNow)
                                    spans = false;
                                drawNow = true;
                            }
                        } else {
                            drawNow = true;
                        }
                        if (drawNow) {
                            cellBox(rl, top, rr, bottom);
                            const Align a = spans && CenterMergedHeader ? Align::Center : m_align[size_t(c)];
                            t.drawTextInRect(rectOf(rl, top, rr, bottom), HeaderText(r, c), a, true);
                        }
                    }
                    if (drawNow)
                        rl = rr + 2 * offPx;
                }
            }
            runningY += m_headerRows * h.header;
        }

        // Body, column by column; each row as tall as its tallest cell.
        t.drawWidth = LineThickness;
        // For each row, the left pixel where a horizontal merge began, or -1. It is kept per row
        // because the body is drawn column by column, and a merge is taken up again only when the
        // next column reaches that row.
        std::vector<long> run(size_t(std::max(0L, m_rows)), -1);
        const double bodyTop = runningY;
        long rl = leftPx + offPx;
        double rx = MarginLeft;
        for (size_t k = 0; k < n; ++k) {
            const long c = col(k);
            long top = px(bodyTop);
            double ry = bodyTop;
            const long rr = rl + colPx[k] - 2 * offPx;
            long bottom = top;
            for (long r = first; r <= lastRow; ++r) {
                give(t, FontMatrix(r, c), last);
                bottom += px(h.rows[size_t(r)]);
                const QString& text = m_text[size_t(r * m_cols + c)];
                // The cell waits while the row below has the same text, and top stays put, so the
                // box finally drawn covers the whole run. A run is closed at the page's last row:
                // equal texts in rows 4 to 6 with a page ending at row 5 give one box for 4 and 5,
                // and row 6 starts anew.
                const bool done
                    = !(m_mergeCol[size_t(c)] && r < lastRow && text == m_text[size_t((r + 1) * m_cols + c)]);
                if (done) {
                    bool drawCell = true;
                    if (m_mergeRow[size_t(r)] && k + 1 < n && text == m_text[size_t(r * m_cols + col(k + 1))]) {
                        if (run[size_t(r)] < 0)
                            run[size_t(r)] = rl;
                        drawCell = false;
                    } else if (!m_mergeRow[size_t(r)]) {
                        run[size_t(r)] = -1;
                    }
                    if (drawCell) {
                        const long left = run[size_t(r)] >= 0 ? run[size_t(r)] : rl;
                        const Picture& pic = m_picture[size_t(r * m_cols + c)];
                        if (!pic.isNull()) {
                            double w = pic.sizeTwips().width(), ph = pic.sizeTwips().height();
                            const double colW = band.widths[k];
                            if (colW - 2 * CellXOffset < w)
                                w = colW - 2 * CellXOffset;
                            double off = (t.fromPixels(bottom - top) - ph) / 2;
                            // A picture taller than its cell loses the excess: 300 in a cell of
                            // 240 gives off = -30, so ph becomes 240 and off 0.
                            if (off < 0) {
                                ph += 2 * off;
                                off = 0;
                            }
                            double x = t.fromPixels(left);
                            if (m_align[size_t(c)] == Align::Right)
                                x = rx + colW - CellXOffset - w;
                            else if (m_align[size_t(c)] == Align::Center)
                                x = rx + (colW - w) / 2;
                            if (w > 0 && ph > 0)
                                t.paintPicture(pic, x, ry + off, w, ph, 0, 0, w, ph);
                        }
                        cellBox(left, top, rr, bottom);
                        t.drawTextInRect(rectOf(left, top, rr, bottom), text, m_align[size_t(c)], true);
                        run[size_t(r)] = -1;
                    }
                    top = bottom;
                }
                ry += h.rows[size_t(r)];
            }
            rl = rr + 2 * offPx;
            rx += band.widths[k];
        }
        long bodyPx = 0;
        runningY = bodyTop;
        for (long r = first; r <= lastRow; ++r) {
            runningY += h.rows[size_t(r)];
            // Heights are turned into pixels row by row, as in the column loop, so that the footer
            // text starts exactly at the last body border. Converting the sum at once could differ
            // by some pixels.
            bodyPx += px(h.rows[size_t(r)]);
        }

        // An empty table started at row 0 has lastRow = -1, which equals m_rows - 1, so it still
        // gets its footer.
        if (lastRow == m_rows - 1 && HasFooter) {
            t.drawWidth = FooterLineThickness;
            t.box(MarginLeft, runningY, tableRight, runningY + h.footer, black);
            const long ftop = px(bodyTop) + bodyPx;
            const long fbottom = ftop + px(h.footer);
            long fl = leftPx + offPx;
            double fx = MarginLeft;
            for (size_t k = 0; k < n; ++k) {
                give(t, FooterFont(col(k)), last);
                const long fr = fl + colPx[k] - 2 * offPx;
                t.drawTextInRect(rectOf(fl, ftop, fr, fbottom), FooterText(col(k)), m_align[size_t(col(k))], true);
                fl = fr + 2 * offPx;
                // The box above already drew the outer edges, so only the lines between columns
                // are left.
                if (k > 0)
                    t.line(fx, runningY, fx, runningY + h.footer, black);
                fx += band.widths[k];
            }
            runningY += h.footer;
        }
        t.currentY = runningY;
    };

    // Between two pages: false when the owner stops the drawing.
    long page = pageNumber;
    // Without a callback the drawing goes on at MarginTop of the same surface. A callback may set
    // keep to go on at the current Y, or cancel to end the drawing, in which case the page number
    // does not grow.
    auto turnPage = [&](long lastRow) {
        bool keep = false, cancel = false;
        if (onNewPage)
            onNewPage(t, keep, cancel, lastRow);
        if (cancel)
            return false;
        if (!keep)
            t.currentY = MarginTop;
        ++page;
        return true;
    };

    // The last row already placed; it is startRow - 1 until the first rows are drawn.
    long lastDrawn = startRow - 1;
    bool stopped = false;
    while (!stopped) {
        double free = t.scaleHeight() - t.currentY - MarginBottom;
        // A page started by this call always takes at least one row, so a header
        // taller than the page cannot stall the drawing.
        const bool mustProgress = page > pageNumber && lastDrawn < m_rows - 1;
        const double next = lastDrawn + 1 < m_rows ? h.rows[size_t(lastDrawn + 1)] : h.body;
        // When rows remain but the space left on the call's first page is less than the next row,
        // nothing is drawn there and the page is turned at once.
        if (free >= next || mustProgress) {
            // Columns in bands: every page shows its headings.
            const bool withHeader = RepeatHeader || page == 1 || bands.size() > 1;
            if (withHeader)
                free -= m_headerRows * h.header;
            const long first = lastDrawn + 1;
            // A table with no rows left to place draws its header and footer only.
            long fit = 0;
            if (first <= m_rows - 1) {
                if (h.body == 0)
                    throw PrintError(11, QStringLiteral("Division by zero"));
                // Adds rows while they fit: with 1000 free, rows of 400, 400 and 300 give two. The
                // small tolerance keeps a row that fills the space exactly from being lost to
                // floating-point rounding.
                for (double used = 0; first + fit < m_rows && used + h.rows[size_t(first + fit)] <= free + 1e-6;)
                    used += h.rows[size_t(first + fit++)];
            }
            if (mustProgress && fit < 1)
                fit = 1;
            // Never goes past the last row, even when fit was forced to 1.
            lastDrawn = std::min(lastDrawn + std::max(0L, fit), m_rows - 1);
            // The same rows on the page of each band, the band's columns after the headings.
            for (size_t b = 0; b < bands.size(); ++b) {
                // The first band uses the page already open and later bands turn to their own.
                // With two bands the order is band 0 and band 1 for the first rows, then both
                // again for the next rows.
                if (b > 0 && !turnPage(lastDrawn)) {
                    stopped = true;
                    break;
                }
                drawPage(bands[b], first, lastDrawn, withHeader);
            }
        }
        // Leaves before turning the page, so no blank page follows the last row.
        if (stopped || lastDrawn >= m_rows - 1)
            break;
        stopped = !turnPage(lastDrawn);
    }
    // layout's scale had to last until here, because give uses it for each cell drawn.
    m_scale = 1;
    t.font = saved;
}

} // namespace vf::print
