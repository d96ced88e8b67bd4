/*
 * Carries out the print operations with one QPainter on a paged device, converting between twips
 * and device pixels in both directions. beginDocument opens the painter and must come before any
 * drawing, newPage moves the device on, and endDocument or abortDocument closes the painter.
 * Measuring needs only the device, and shares its cached fonts and text widths with drawing, so
 * both work from the same numbers. Failures to start a document or a page are thrown as
 * PrintError.
 */
#include "core/ui/print/PainterBackend.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPrinter>

namespace vf::ui::print {

using namespace vf::print;

namespace {
QColor qcolor(Color c)
{
    return QColor(c.r, c.g, c.b);
}
} // namespace

PainterBackend::PainterBackend(QPagedPaintDevice* device, QPrinter* printer)
    : m_device(device)
    , m_printer(printer)
{ }

PainterBackend::~PainterBackend()
{
    if (m_painter.isActive())
        m_painter.end();
}

void PainterBackend::setOrientation(Orientation o)
{
    m_device->setPageOrientation(o == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void PainterBackend::beginDocument()
{
    // A repeated call while painting changes nothing and keeps the caches.
    if (m_painter.isActive())
        return;
    // Metrics taken before now may follow a resolution set since.
    m_last = nullptr;
    // m_last points into this map, so it has to be reset along with it or fontEntry could return a
    // destroyed entry.
    m_fonts.clear();
    if (!m_painter.begin(m_device))
        throw PrintError(482, QStringLiteral("Error de impresora"));
}

void PainterBackend::newPage()
{
    if (!m_device->newPage())
        throw PrintError(482, QStringLiteral("Error de impresora"));
}

void PainterBackend::endDocument()
{
    if (m_painter.isActive())
        m_painter.end();
}

void PainterBackend::abortDocument()
{
    // The abort comes while the painter is still active, since ending it first would complete the
    // job. Without a printer the document is simply closed with what was drawn so far.
    if (m_printer)
        m_printer->abort();
    if (m_painter.isActive())
        m_painter.end();
}

double PainterBackend::dotsPerInch() const
{
    return m_device->logicalDpiY();
}

QSizeF PainterBackend::pageSize() const
{
    // Each axis uses its own resolution. At 600 dpi, a width of 4800 pixels is 8 inches, or 11520
    // twips.
    return QSizeF(m_device->width() * kTwipsPerInch / m_device->logicalDpiX(),
        m_device->height() * kTwipsPerInch / m_device->logicalDpiY());
}

QPointF PainterBackend::dev(const QPointF& t) const
{
    return QPointF(t.x() * m_device->logicalDpiX() / kTwipsPerInch, t.y() * m_device->logicalDpiY() / kTwipsPerInch);
}

QRectF PainterBackend::dev(const QRectF& t) const
{
    return QRectF(dev(t.topLeft()), dev(t.bottomRight()));
}

PainterBackend::FontEntry& PainterBackend::fontEntry(const Font& f)
{
    // Repeated requests for the same font skip building the key and searching the map. The pointer
    // stays valid as other fonts are added because std::map does not move its elements.
    if (m_last && f == m_lastFont)
        return *m_last;
    const QString key
        = QStringLiteral("%1|%2|%3%4%5").arg(f.name).arg(f.size).arg(f.bold).arg(f.italic).arg(f.underline);
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
        QFont q(f.name);
        q.setPointSizeF(f.size > 0 ? f.size : 8);
        q.setBold(f.bold);
        q.setItalic(f.italic);
        q.setUnderline(f.underline);
        // The metrics are tied to the device, so widths follow its resolution and not the
        // screen's.
        it = m_fonts.emplace(key, FontEntry { q, QFontMetricsF(q, m_device), {} }).first;
    }
    m_lastFont = f;
    m_last = &it->second;
    return it->second;
}

qreal PainterBackend::advance(FontEntry& f, const QString& text)
{
    auto it = f.advances.constFind(text);
    if (it != f.advances.constEnd())
        return *it;
    // Bounds the memory used by long reports: past 20000 texts the font's table is emptied and
    // fills again as texts are measured.
    if (f.advances.size() > 20000)
        f.advances.clear();
    return *f.advances.insert(text, f.metrics.horizontalAdvance(text));
}

QSizeF PainterBackend::measureText(const QString& text, const Font& font)
{
    FontEntry& f = fontEntry(font);
    // The height is the font's line height whatever the text, so an empty text measures zero wide
    // but still one line high.
    return QSizeF(advance(f, text) * kTwipsPerInch / m_device->logicalDpiX(),
        f.metrics.height() * kTwipsPerInch / m_device->logicalDpiY());
}

void PainterBackend::drawText(
    const QPointF& pos, const QString& text, const Font& font, Color color, const std::optional<QRectF>& clip)
{
    FontEntry& f = fontEntry(font);
    // The position is the text's top left corner. The half pixel of slack below absorbs rounding:
    // a text 100.4 pixels wide starting at the left edge of a 100 pixel clip counts as inside,
    // while one of 101 is clipped.
    const QPointF p = dev(pos);
    // A text inside its clip is drawn without one: clips cost the document a state each.
    const bool clipped = clip
        && !dev(*clip)
                .adjusted(-0.5, -0.5, 0.5, 0.5)
                .contains(QRectF(p.x(), p.y(), advance(f, text), f.metrics.height()));
    if (clipped) {
        m_painter.save();
        m_painter.setClipRect(dev(*clip));
    }
    m_painter.setFont(f.font);
    m_painter.setPen(qcolor(color));
    // QPainter places text by its baseline, so the ascent is added to the top edge.
    m_painter.drawText(QPointF(p.x(), p.y() + f.metrics.ascent()), text);
    if (clipped)
        m_painter.restore();
}

void PainterBackend::drawLine(const QPointF& from, const QPointF& to, Color color, double penPixels)
{
    // Pen widths are in device pixels and are not scaled from twips; anything thinner than 1, such
    // as 0.25, is drawn as 1.
    m_painter.setPen(QPen(qcolor(color), std::max(1.0, penPixels)));
    m_painter.drawLine(dev(from), dev(to));
}

void PainterBackend::drawRect(const QRectF& rect, Color color, double penPixels, std::optional<Color> fill)
{
    m_painter.setPen(QPen(qcolor(color), std::max(1.0, penPixels)));
    m_painter.setBrush(fill ? QBrush(qcolor(*fill)) : QBrush(Qt::NoBrush));
    m_painter.drawRect(dev(rect));
    // Leaves no fill behind for later shapes, including those drawn directly through painter().
    m_painter.setBrush(Qt::NoBrush);
}

QImage PainterBackend::image(const Picture& p)
{
    // Embedded data is tried first, then the path. A picture that cannot be loaded is stored as a
    // null image too, so it is attempted only once and drawPicture skips it.
    auto it = m_images.find(p.key());
    if (it == m_images.end()) {
        QImage img;
        if (!p.data().isEmpty())
            img.loadFromData(p.data());
        if (img.isNull() && !p.path().isEmpty())
            img.load(p.path());
        it = m_images.insert(p.key(), img);
    }
    return *it;
}

void PainterBackend::drawPicture(const QRectF& target, const Picture& picture, const QRectF& source)
{
    const QImage img = image(picture);
    if (img.isNull())
        return;
    // An empty source rectangle means the whole picture, stretched to the target.
    if (source.isEmpty()) {
        m_painter.drawImage(dev(target), img);
        return;
    }
    // The source part is in screen pixels of the picture's nominal size.
    const double sx = picture.pixels().width() > 0 ? double(img.width()) / picture.pixels().width() : 1.0;
    // The scale maps nominal pixels to the decoded image's own. With a nominal width of 100 and an
    // image 200 wide, a part at x 10 and 50 wide is read from x 20, 100 wide. A nominal size of
    // zero leaves the coordinates unscaled.
    const double sy = picture.pixels().height() > 0 ? double(img.height()) / picture.pixels().height() : 1.0;
    const QRectF src(source.x() * sx, source.y() * sy, source.width() * sx, source.height() * sy);
    m_painter.drawImage(dev(target), img, src);
}

Font printFont(const QFont& font)
{
    Font f;
    f.name = font.family();
    // Qt reports -1 points for a font sized in pixels, hence the test for a positive size.
    f.size = font.pointSizeF() > 0 ? font.pointSizeF() : 8;
    f.bold = font.bold();
    f.italic = font.italic();
    f.underline = font.underline();
    return f;
}

Picture pictureOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // PNG is lossless and keeps transparency. A null image cannot be saved and leaves the bytes
    // empty.
    image.save(&buf, "PNG");
    return Picture::fromData(bytes, image.size());
}

} // namespace vf::ui::print
