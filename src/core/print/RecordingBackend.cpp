/*
 * Stores document, page and drawing calls as ops in one list, in call order, so that a test can
 * check what landed on which page. The page counter becomes 1 in beginDocument and grows in
 * newPage, and make stamps it on new ops. Drawing calls first pass through a shared counter, where
 * a failure can be set off. Text sizes come from arithmetic, not from real fonts.
 */
#include "core/print/RecordingBackend.h"

namespace vf::print {

RecordingBackend::Op RecordingBackend::make(Kind k) const
{
    Op op;
    op.kind = k;
    op.page = m_pages;
    return op;
}

// Throws before the op is stored: with failAtDrawing at 2, two drawings are recorded and the third
// fails. The count runs on over pages and is not reset by beginDocument.
void RecordingBackend::drawing()
{
    if (m_drawings++ == failAtDrawing)
        throw PrintError(482, QStringLiteral("Error de impresora"));
}

void RecordingBackend::setOrientation(Orientation o)
{
    m_orientation = o;
}

void RecordingBackend::beginDocument()
{
    if (beginFails)
        throw PrintError(482, QStringLiteral("Error de impresora"));
    m_pages = 1;
    Op op = make(Kind::Begin);
    op.page = 1;
    op.orientation = m_orientation;
    ops.push_back(op);
}

void RecordingBackend::newPage()
{
    ++m_pages;
    Op op = make(Kind::NewPage);
    op.page = m_pages;
    op.orientation = m_orientation;
    ops.push_back(op);
}

void RecordingBackend::endDocument()
{
    m_ended = true;
    ops.push_back(make(Kind::End));
}

void RecordingBackend::abortDocument()
{
    m_aborted = true;
    ops.push_back(make(Kind::Abort));
}

QSizeF RecordingBackend::pageSize() const
{
    // The stored size is the portrait one; landscape swaps it, so 11185 by 16119 becomes 16119 by
    // 11185.
    return m_orientation == Orientation::Portrait ? m_page : m_page.transposed();
}

QSizeF RecordingBackend::measureText(const QString& text, const Font& font)
{
    const double em = font.size * 20.0;
    return QSizeF(text.size() * em * 0.5, em * 1.2);
}

void RecordingBackend::drawText(
    const QPointF& pos, const QString& text, const Font& font, Color color, const std::optional<QRectF>& clip)
{
    drawing();
    Op op = make(Kind::Text);
    op.pos = pos;
    op.text = text;
    op.font = font;
    op.color = color;
    if (clip)
        op.rect = *clip;
    ops.push_back(op);
}

void RecordingBackend::drawLine(const QPointF& from, const QPointF& to, Color color, double penPixels)
{
    drawing();
    Op op = make(Kind::Line);
    op.pos = from;
    op.to = to;
    op.color = color;
    op.pen = penPixels;
    ops.push_back(op);
}

void RecordingBackend::drawRect(const QRectF& rect, Color color, double penPixels, std::optional<Color>)
{
    drawing();
    Op op = make(Kind::Rect);
    op.rect = rect;
    op.color = color;
    op.pen = penPixels;
    ops.push_back(op);
}

void RecordingBackend::drawPicture(const QRectF& target, const Picture& picture, const QRectF&)
{
    drawing();
    Op op = make(Kind::Picture);
    op.rect = target;
    // A picture held only as bytes has no path and is recorded with an empty text.
    op.text = picture.path();
    ops.push_back(op);
}

QStringList RecordingBackend::texts(int page) const
{
    QStringList l;
    for (const Op& op : ops)
        if (op.kind == Kind::Text && (page == 0 || op.page == page))
            l << op.text;
    return l;
}

std::vector<RecordingBackend::Op> RecordingBackend::opsOf(Kind kind, int page) const
{
    std::vector<Op> r;
    for (const Op& op : ops)
        if (op.kind == kind && (page == 0 || op.page == page))
            r.push_back(op);
    return r;
}

} // namespace vf::print
