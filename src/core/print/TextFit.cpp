/*
 * Wraps texts into lines for a column and shares out column widths on a page, keeping no state
 * between calls. Texts are measured through the backend with the font passed in, so results hold
 * for that font only. fitText and unbreakableWidth use the same word ranges and number test, which
 * is why a column as wide as unbreakableWidth returns holds a text's words and numbers uncut in
 * fitText. The two width functions are plain arithmetic on a copy of the widths and work over the
 * shorter of the lists they compare.
 */
#include "core/print/TextFit.h"

#include "core/print/PrintCanvas.h"

#include <QStringList>

#include <algorithm>
#include <numeric>

namespace vf::print {

namespace {

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QChar::Nbsp || c == QLatin1Char('\t');
}

// Words of a line as [start, end) ranges; the first one starts at 0, so that leading
// spaces (an icon's room) stay in front of it.
std::vector<std::pair<qsizetype, qsizetype>> words(const QString& line)
{
    // For "  ab cd" the ranges are [0, 4) and [5, 7): the leading spaces belong to the first word,
    // later gaps to none. A line of spaces only gives no range at all.
    std::vector<std::pair<qsizetype, qsizetype>> w;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n && isSpace(line[i]))
        ++i;
    qsizetype start = 0;
    while (i < n) {
        while (i < n && !isSpace(line[i]))
            ++i;
        w.emplace_back(start, i);
        while (i < n && isSpace(line[i]))
            ++i;
        start = i;
    }
    return w;
}

} // namespace

bool FittedText::cut() const
{
    return std::any_of(lines.begin(), lines.end(), [](const FittedLine& l) { return l.cut; });
}

bool isNumberText(const QString& text)
{
    // At least one digit is required, so "-" alone is not a number; "1 250,50" is one, while
    // "12/05" is not, because of the slash.
    bool digit = false;
    for (const QChar c : text) {
        if (c.isDigit())
            digit = true;
        else if (!isSpace(c) && !QStringLiteral(".,-+%$()").contains(c))
            return false;
    }
    return digit;
}

FittedText fitText(PrintBackend& backend, const Font& font, const QString& text, double columnWidth)
{
    // Widths fitted to a text by arithmetic may come out a hair narrower than it.
    const double width = columnWidth + 0.01;
    FittedText out;
    auto add = [&](const QString& t, const QSizeF& s) {
        out.lines.push_back({ t, s.width(), s.height(), s.width() > width });
        out.height += s.height();
    };
    for (const QString& line : splitLines(text)) {
        if (line.isEmpty()) {
            // Measured with a space, because the line needs the height of the font although it has
            // no text.
            add(line, QSizeF(0, backend.measureText(QStringLiteral(" "), font).height()));
            continue;
        }
        const QSizeF whole = backend.measureText(line, font);
        // A number goes in whole even when it is too wide; add then marks it cut.
        if (whole.width() <= width || isNumberText(line)) {
            add(line, whole);
            continue;
        }
        QString current;
        QSizeF currentSize;
        qsizetype lastEnd = 0;
        for (const auto& [start, end] : words(line)) {
            if (!current.isEmpty()) {
                // Taking the text from lastEnd keeps the original run of spaces between two words.
                // At a wrap that run is dropped, since the next line begins at the word's own
                // start.
                const QString longer = current + line.mid(lastEnd, end - lastEnd);
                const QSizeF s = backend.measureText(longer, font);
                if (s.width() <= width) {
                    current = longer;
                    currentSize = s;
                    lastEnd = end;
                    continue;
                }
                add(current, currentSize);
            }
            current = line.mid(start, end - start);
            currentSize = backend.measureText(current, font);
            lastEnd = end;
        }
        if (current.isEmpty()) // spaces only
            add(line, whole);
        else
            add(current, currentSize);
    }
    return out;
}

double unbreakableWidth(PrintBackend& backend, const Font& font, const QString& text)
{
    double w = 0;
    for (const QString& line : splitLines(text)) {
        if (line.isEmpty())
            continue;
        if (isNumberText(line)) {
            w = std::max(w, backend.measureText(line, font).width());
            continue;
        }
        for (const auto& [start, end] : words(line))
            w = std::max(w, backend.measureText(line.mid(start, end - start), font).width());
    }
    return w;
}

std::vector<double> fitColumnWidths(std::vector<double> widths, const std::vector<double>& needed, double pageWidth)
{
    const size_t n = std::min(widths.size(), needed.size());
    // Example: widths 10, 30, 20, needs 20, 10, 20, page 64. The shortfall is 10, the spare 20 and
    // the free room 4, so 6 come from the second column and the result is 20, 24, 20.
    double short_ = 0, spare = 0;
    for (size_t i = 0; i < n; ++i) {
        short_ += std::max(0.0, needed[i] - widths[i]);
        spare += std::max(0.0, widths[i] - needed[i]);
    }
    if (short_ <= 0)
        return widths;
    const double free = std::max(0.0, pageWidth - std::accumulate(widths.begin(), widths.end(), 0.0));
    // Never more than the shortfall; when less, each narrow column gets the same fraction of what
    // it lacks.
    const double given = std::min(short_, free + spare);
    const double fromSpare = std::max(0.0, given - free);
    for (size_t i = 0; i < n; ++i) {
        const double d = needed[i] - widths[i];
        if (d > 0)
            widths[i] += d * given / short_;
        else if (spare > 0)
            widths[i] += d * fromSpare / spare; // d is minus this column's spare width
    }
    return widths;
}

std::vector<double> shareSpareWidth(
    std::vector<double> widths, const std::vector<double>& whole, const std::vector<double>& keep)
{
    const size_t n = std::min(widths.size(), whole.size());
    std::vector<double> own(n, 0.0); // what each column can give
    double spare = 0;
    std::vector<size_t> order;
    for (size_t i = 0; i < n; ++i) {
        // A column short of its whole text has nothing to give here, so no column both gives and
        // receives.
        own[i] = std::max(0.0, widths[i] - std::max(whole[i], i < keep.size() ? keep[i] : 0.0));
        spare += own[i];
        if (whole[i] > widths[i])
            order.push_back(i);
    }
    std::stable_sort(
        order.begin(), order.end(), [&](size_t a, size_t b) { return whole[a] - widths[a] < whole[b] - widths[b]; });
    // Example: widths 10, 20, 50 and whole texts 16, 40, 30 with no keep. The spare is 20: the
    // first column gets its 6, the second the remaining 14, and the third falls to 30, the total
    // staying 80.
    double given = 0;
    for (const size_t i : order) {
        const double more = std::min(spare - given, whole[i] - widths[i]);
        if (more <= 0)
            break;
        widths[i] += more;
        given += more;
    }
    // Taken from the spare columns in proportion to what each can give.
    for (size_t i = 0; i < n && given > 0; ++i)
        widths[i] -= own[i] * given / spare;
    return widths;
}

} // namespace vf::print
