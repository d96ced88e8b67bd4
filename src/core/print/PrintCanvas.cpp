/*
 * Translates printing by current position into calls on a PrintBackend. The drawing methods first
 * go through ensureStarted, which opens the document once; print and printInline then measure,
 * break the page if needed, draw and move the position. endDoc and killDoc close the job and reset
 * the state, so the next output opens a new document.
 */
#include "core/print/PrintCanvas.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vf::print {

QStringList splitLines(const QString& text)
{
    // Pairs are replaced first, or CR LF would count as two breaks. The result has at least one
    // line: an empty text gives one empty line, and a break at the end adds one.
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

double PrintCanvas::twipsPerPixel() const
{
    // At 600 dots per inch a pixel is 2.4 twips; a device that reports no resolution is taken as a
    // screen.
    const double dpi = m_backend.dotsPerInch();
    return dpi > 0 ? kTwipsPerInch / dpi : kScreenTwipsPerPixel;
}

long PrintCanvas::toPixels(double twips) const
{
    return static_cast<long>(std::nearbyint(twips / twipsPerPixel()));
}

QSizeF PrintCanvas::lineExtent(const QString& line)
{
    // An empty line still has the height of the font.
    const QSizeF s = m_backend.measureText(line.isEmpty() ? QStringLiteral(" ") : line, font);
    // The space was measured only for its height, so the width goes back to 0.
    return line.isEmpty() ? QSizeF(0, s.height()) : s;
}

double PrintCanvas::textWidth(const QString& text)
{
    double w = 0;
    for (const QString& l : splitLines(text))
        w = std::max(w, lineExtent(l).width());
    return w;
}

double PrintCanvas::textHeight(const QString& text)
{
    double h = 0;
    for (const QString& l : splitLines(text))
        h += lineExtent(l).height();
    return h;
}

void PrintCanvas::ensureStarted()
{
    if (m_started)
        return;
    // The orientation goes first because the backend applies it from the next page on. The current
    // position is left alone, so a caller may set it before the first output.
    m_backend.setOrientation(m_orientation);
    m_backend.beginDocument();
    m_started = true;
    m_page = 1;
}

void PrintCanvas::print(const QString& text)
{
    ensureStarted();
    for (const QString& l : splitLines(text)) {
        const QSizeF ext = lineExtent(l);
        // At the top of a page the line is printed even if it is taller than the page, since a new
        // page would give it no more room. newPage also sets currentX to 0, so a line that moves
        // over starts at the left edge.
        if (currentY > 0 && currentY + ext.height() > scaleHeight())
            newPage();
        if (!l.isEmpty())
            m_backend.drawText(QPointF(currentX, currentY), l, font, foreColor);
        currentY += ext.height();
        currentX = 0;
    }
}

void PrintCanvas::printInline(const QString& text)
{
    ensureStarted();
    const QSizeF ext = lineExtent(text);
    if (currentY > 0 && currentY + ext.height() > scaleHeight())
        newPage();
    if (!text.isEmpty())
        m_backend.drawText(QPointF(currentX, currentY), text, font, foreColor);
    currentX += ext.width();
}

void PrintCanvas::drawTextInRect(const QRectF& rect, const QString& text, Align align, bool centerVertically)
{
    drawFittedText(rect, fitText(m_backend, font, text, rect.width()), align, centerVertically);
}

void PrintCanvas::drawFittedText(const QRectF& rect, const FittedText& text, Align align, bool centerVertically)
{
    ensureStarted();
    double y = rect.top();
    // Text taller than the rectangle gives a negative offset, so it overflows equally above and
    // below and the clip cuts both ends.
    if (centerVertically)
        y += std::trunc((rect.height() - text.height) / 2);
    for (const FittedLine& l : text.lines) {
        if (l.text.isEmpty()) {
            y += l.height;
            continue;
        }
        const double mark = l.cut ? m_backend.measureText(QStringLiteral("..."), font).width() : 0;
        // When the mark itself is as wide as the rectangle, the line is drawn without it, from the
        // left and clipped at the rectangle.
        if (l.cut && mark < rect.width()) {
            const QRectF clip(rect.left(), rect.top(), rect.width() - mark, rect.height());
            m_backend.drawText(QPointF(rect.left(), y), l.text, font, foreColor, clip);
            const double dot = std::max(font.size * 1.6, twipsPerPixel());
            // The dots are centred at 1/6, 3/6 and 5/6 of the mark's width: for a mark of 120
            // twips at 20, 60 and 100. Each is at least one device pixel wide so that it does not
            // vanish.
            for (int i = 0; i < 3; ++i)
                m_backend.drawRect(
                    QRectF(clip.right() + mark * (2 * i + 1) / 6 - dot / 2, y + l.height * 0.72 - dot, dot, dot),
                    foreColor, 0, foreColor);
        } else {
            double x = rect.left();
            if (align == Align::Center && !l.cut)
                x += (rect.width() - l.width) / 2;
            else if (align == Align::Right && !l.cut)
                x = rect.right() - l.width;
            m_backend.drawText(QPointF(x, y), l.text, font, foreColor, rect);
        }
        y += l.height;
    }
}

void PrintCanvas::line(double x1, double y1, double x2, double y2, Color color)
{
    ensureStarted();
    m_backend.drawLine(QPointF(x1, y1), QPointF(x2, y2), color, drawWidth);
}

void PrintCanvas::box(double x1, double y1, double x2, double y2, Color color)
{
    ensureStarted();
    // Normalized so that the corners may come in any order.
    const QRectF r = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
    m_backend.drawRect(r, color, drawWidth, fillTransparent ? std::nullopt : std::optional<Color>(fillColor));
}

void PrintCanvas::paintPicture(const Picture& picture, double x, double y, double width, double height, double srcX,
    double srcY, double srcWidth, double srcHeight)
{
    // Returns before ensureStarted, so a null picture does not open a document.
    if (picture.isNull())
        return;
    ensureStarted();
    const QSizeF natural = picture.sizeTwips();
    const double w = width < 0 ? natural.width() : width;
    const double h = height < 0 ? natural.height() : height;
    QRectF source;
    // With no part asked for, the source stays empty, which the backend reads as the whole
    // picture. A missing source width or height runs from the offset to the picture's edge.
    if (srcWidth >= 0 || srcHeight >= 0 || srcX > 0 || srcY > 0) {
        const double sw = srcWidth < 0 ? natural.width() - srcX : srcWidth;
        const double sh = srcHeight < 0 ? natural.height() - srcY : srcHeight;
        source = QRectF(srcX / kScreenTwipsPerPixel, srcY / kScreenTwipsPerPixel, sw / kScreenTwipsPerPixel,
            sh / kScreenTwipsPerPixel);
    }
    m_backend.drawPicture(QRectF(x, y, w, h), picture, source);
}

void PrintCanvas::setOrientation(Orientation o)
{
    // Kept as well as passed on, because ensureStarted hands it over again when a document begins.
    m_orientation = o;
    m_backend.setOrientation(o);
}

void PrintCanvas::newPage()
{
    // As the first output this opens the document on page 1 and then moves on, leaving page() at
    // 2.
    ensureStarted();
    m_backend.newPage();
    ++m_page;
    currentX = 0;
    currentY = 0;
}

void PrintCanvas::endDoc()
{
    if (m_started)
        m_backend.endDocument();
    m_started = false;
    m_page = 0;
    currentX = currentY = 0;
}

void PrintCanvas::killDoc()
{
    // Without a started job there is nothing to abort, so a second call only resets the state
    // again.
    if (m_started)
        m_backend.abortDocument();
    m_started = false;
    m_page = 0;
    currentX = currentY = 0;
}

} // namespace vf::print
