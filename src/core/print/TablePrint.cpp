#include "core/print/TablePrint.h"

#include "core/print/TextFit.h"

#include <algorithm>
#include <cmath>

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
    m_footerText.assign(HasFooter ? size_t(m_cols) : 0, QString());
    m_footerFont.assign(HasFooter ? size_t(m_cols) : 0, FontRef());
}

void clsTablePrintL::setRows(long n)
{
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

void clsTablePrintL::give(PrintCanvas& t, const FontRef& f, const Font*& lastGiven) const
{
    // Fonts are set only when the cell's font is another object; a cell without a
    // font keeps the current one.
    if (f && f.get() != lastGiven) {
        t.font = *f;
        lastGiven = f.get();
    }
}

double clsTablePrintL::innerWidth(PrintCanvas& t, double colWidth) const
{
    return t.fromPixels(double(t.toPixels(colWidth) - 2 * t.toPixels(CellXOffset)));
}

std::vector<double> clsTablePrintL::fittedWidths(PrintCanvas& t, const Font*& lastGiven)
{
    std::vector<double> need(size_t(m_cols), 0.0);
    PrintBackend& b = t.backend();
    for (long c = 0; c < m_cols; ++c) {
        double& n = need[size_t(c)];
        for (long r = 0; r < m_rows; ++r) {
            const size_t i = size_t(r * m_cols + c);
            give(t, m_font[i], lastGiven);
            n = std::max(n, unbreakableWidth(b, t.font, m_text[i]));
        }
        for (long r = 0; r < m_headerRows; ++r) {
            const size_t i = size_t(r * m_cols + c);
            give(t, m_headerFont[i], lastGiven);
            n = std::max(n, unbreakableWidth(b, t.font, m_headerText[i]));
        }
        if (HasFooter) {
            give(t, FooterFont(c), lastGiven);
            n = std::max(n, unbreakableWidth(b, t.font, FooterText(c)));
        }
        // Two pixels more for the rounding of the cell edges to device pixels.
        if (n > 0)
            n += 2 * CellXOffset + t.fromPixels(2);
    }
    return fitColumnWidths(m_width, need, t.scaleWidth() - 2 * MarginLeft);
}

clsTablePrintL::Heights clsTablePrintL::measure(
    PrintCanvas& t, const std::vector<double>& widths, const Font*& lastGiven)
{
    Heights h { MinRowHeight - 2 * CellYOffset, MinHeaderHeight - 2 * CellYOffset, MinFooterHeight - 2 * CellYOffset };
    PrintBackend& b = t.backend();
    for (long c = 0; c < m_cols; ++c) {
        const double w = innerWidth(t, widths[size_t(c)]);
        for (long r = 0; r < m_rows; ++r) {
            const size_t i = size_t(r * m_cols + c);
            give(t, m_font[i], lastGiven);
            h.body = std::max(h.body, fitText(b, t.font, m_text[i], w).height);
            if (FitPictures && !m_picture[i].isNull())
                h.body = std::max(h.body, m_picture[i].sizeTwips().height());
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
    h.body += 2 * CellYOffset;
    h.header += 2 * CellYOffset;
    if (h.footer > 0)
        h.footer += 2 * CellYOffset;
    return h;
}

double clsTablePrintL::CalcNumRowsPerPage(PrintCanvas& target, bool includeHeader, std::optional<bool> includeFooter)
{
    const Font* last = nullptr;
    const std::vector<double> widths = fittedWidths(target, last);
    const Heights h = measure(target, widths, last);
    double free = target.scaleHeight() - MarginTop - MarginBottom;
    if (includeHeader)
        free -= m_headerRows * h.header;
    if (includeFooter.value_or(HasFooter))
        free -= h.footer;
    if (h.body == 0)
        throw PrintError(11, QStringLiteral("Division by zero"));
    return free / h.body;
}

void clsTablePrintL::DrawTable(PrintCanvas& t, long startRow, long pageNumber)
{
    const Font saved = t.font;
    const Font* last = nullptr;
    const std::vector<double> widths = fittedWidths(t, last);
    const Heights h = measure(t, widths, last);

    std::vector<long> colPx(static_cast<size_t>(m_cols));
    std::vector<long> headerRun(size_t(m_cols), -1);
    double tableRight = MarginLeft;
    for (long c = 0; c < m_cols; ++c) {
        tableRight += widths[size_t(c)];
        colPx[size_t(c)] = t.toPixels(widths[size_t(c)]);
    }
    const long leftPx = t.toPixels(MarginLeft);
    const long offPx = t.toPixels(CellXOffset);
    t.fillTransparent = true;
    const Color black;

    auto px = [&](double v) { return t.toPixels(v); };
    auto rectOf = [&](long l, long top, long r, long b) {
        return QRectF(t.fromPixels(l), t.fromPixels(top), t.fromPixels(r - l), t.fromPixels(b - top));
    };
    auto cellBox = [&](long l, long top, long r, long b) {
        t.box(t.fromPixels(l - offPx), t.fromPixels(top), t.fromPixels(r + offPx), t.fromPixels(b), black);
    };

    long page = pageNumber;
    long lastDrawn = startRow - 1;
    while (true) {
        double free = t.scaleHeight() - t.currentY - MarginBottom;
        // A page started by this call always takes at least one row, so a header
        // taller than the page cannot stall the drawing.
        const bool mustProgress = page > pageNumber && lastDrawn < m_rows - 1;
        if (free >= h.body || mustProgress) {
            const bool withHeader = RepeatHeader || page == 1;
            if (withHeader)
                free -= m_headerRows * h.header;
            const long first = lastDrawn + 1;
            // A table with no rows left to place draws its header and footer only.
            long fit = 0;
            if (first <= m_rows - 1) {
                if (h.body == 0)
                    throw PrintError(11, QStringLiteral("Division by zero"));
                fit = long(std::floor(free / h.body));
            }
            if (mustProgress && fit < 1)
                fit = 1;
            lastDrawn = std::min(lastDrawn + std::max(0L, fit), m_rows - 1);
            const double pageTop = t.currentY;
            double runningY = pageTop;

            if (withHeader) {
                t.drawWidth = HeaderLineThickness;
                for (long r = 0; r < m_headerRows; ++r) {
                    long rl = leftPx + offPx, rr = leftPx - offPx;
                    bool drawNow = false, spans = false;
                    for (long c = 0; c < m_cols; ++c) {
                        bool done = true;
                        if (m_mergeHeaderCol[size_t(c)] && r < m_headerRows - 1
                            && HeaderText(r, c) == HeaderText(r + 1, c)) {
                            done = false;
                            if (headerRun[size_t(c)] < 0)
                                headerRun[size_t(c)] = r;
                        } else if (!m_mergeHeaderCol[size_t(c)]) {
                            headerRun[size_t(c)] = -1;
                        }
                        rr += colPx[size_t(c)];
                        if (done) {
                            long top, bottom;
                            const long s = headerRun[size_t(c)];
                            if (s < 0) {
                                top = px(pageTop + r * h.header);
                                bottom = px(pageTop + r * h.header + h.header);
                            } else {
                                top = px(pageTop + s * h.header);
                                bottom = px(pageTop + s * h.header + (r - s + 1) * h.header);
                                headerRun[size_t(c)] = -1;
                            }
                            give(t, HeaderFont(r, c), last);
                            if (m_mergeHeaderRow[size_t(r)] && c < m_cols - 1) {
                                if (HeaderText(r, c) == HeaderText(r, c + 1)) {
                                    drawNow = false;
                                    spans = true;
                                } else {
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

            // Body, column by column.
            const long bodyPx = px(h.body);
            t.drawWidth = LineThickness;
            std::vector<long> run(size_t(std::max(0L, m_rows)), -1);
            const double bodyTop = runningY;
            long rl = leftPx + offPx;
            double rx = MarginLeft;
            for (long c = 0; c < m_cols; ++c) {
                long top = px(bodyTop);
                double ry = bodyTop;
                const long rr = rl + colPx[size_t(c)] - 2 * offPx;
                long bottom = top;
                for (long r = first; r <= lastDrawn; ++r) {
                    give(t, FontMatrix(r, c), last);
                    bottom += bodyPx;
                    const QString& text = m_text[size_t(r * m_cols + c)];
                    const bool done
                        = !(m_mergeCol[size_t(c)] && r < lastDrawn && text == m_text[size_t((r + 1) * m_cols + c)]);
                    if (done) {
                        bool drawCell = true;
                        if (m_mergeRow[size_t(r)] && c < m_cols - 1 && text == m_text[size_t(r * m_cols + c + 1)]) {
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
                                const double colW = widths[size_t(c)];
                                if (colW - 2 * CellXOffset < w)
                                    w = colW - 2 * CellXOffset;
                                double off = (t.fromPixels(bottom - top) - ph) / 2;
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
                    ry += h.body;
                }
                rl = rr + 2 * offPx;
                rx += widths[size_t(c)];
            }
            const long drawnRows = std::max(0L, lastDrawn - first + 1);
            runningY = bodyTop + drawnRows * h.body;

            if (lastDrawn == m_rows - 1 && HasFooter) {
                t.drawWidth = FooterLineThickness;
                t.box(MarginLeft, runningY, tableRight, runningY + h.footer, black);
                const long ftop = px(bodyTop) + drawnRows * bodyPx;
                const long fbottom = ftop + px(h.footer);
                long fl = leftPx + offPx;
                double fx = MarginLeft;
                for (long c = 0; c < m_cols; ++c) {
                    give(t, FooterFont(c), last);
                    const long fr = fl + colPx[size_t(c)] - 2 * offPx;
                    t.drawTextInRect(rectOf(fl, ftop, fr, fbottom), FooterText(c), m_align[size_t(c)], true);
                    fl = fr + 2 * offPx;
                    if (c > 0)
                        t.line(fx, runningY, fx, runningY + h.footer, black);
                    fx += widths[size_t(c)];
                }
                runningY += h.footer;
            }
            t.currentY = runningY;
        }

        if (lastDrawn >= m_rows - 1)
            break;
        bool keep = false, cancel = false;
        if (onNewPage)
            onNewPage(t, keep, cancel, lastDrawn);
        if (cancel)
            break;
        if (!keep)
            t.currentY = MarginTop;
        ++page;
        std::fill(headerRun.begin(), headerRun.end(), -1);
    }
    t.font = saved;
}

} // namespace vf::print
