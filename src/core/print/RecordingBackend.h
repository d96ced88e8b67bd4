#pragma once

#include "core/print/PrintBackend.h"

#include <QStringList>

#include <vector>

namespace vf::print {

// A backend that keeps every drawing call, page by page, for tests. Text metrics are
// fixed so that layouts are predictable: a character is half the font size wide and
// a line 1.2 times the font size high (8 pt: 80 by 192 twips).
class RecordingBackend : public PrintBackend {
public:
    enum class Kind { Begin, Text, Line, Rect, Picture, NewPage, End, Abort };
    struct Op {
        Kind kind = Kind::Text;
        int page = 0; // 1-based page the op landed on
        QPointF pos; // text top left, line start
        QPointF to; // line end
        QRectF rect; // box, picture target, text clip
        QString text;
        Font font;
        Color color;
        double pen = 0;
        Orientation orientation = Orientation::Portrait;
    };

    explicit RecordingBackend(QSizeF page = QSizeF(11185, 16119), double dpi = 600)
        : m_page(page)
        , m_dpi(dpi)
    { }

    void setOrientation(Orientation o) override;
    void beginDocument() override;
    void newPage() override;
    void endDocument() override;
    void abortDocument() override;
    QSizeF pageSize() const override;
    double dotsPerInch() const override { return m_dpi; }
    QSizeF measureText(const QString& text, const Font& font) override;
    void drawText(const QPointF& pos, const QString& text, const Font& font, Color color,
        const std::optional<QRectF>& clip) override;
    void drawLine(const QPointF& from, const QPointF& to, Color color, double penPixels) override;
    void drawRect(const QRectF& rect, Color color, double penPixels, std::optional<Color> fill) override;
    void drawPicture(const QRectF& target, const Picture& picture, const QRectF& source) override;

    std::vector<Op> ops;
    bool beginFails = false; // makes beginDocument throw, as a printer that is not there
    // The drawing call (text, line, box or picture) with this 0-based number throws, as a
    // device that fails in the middle of a page; below 0 nothing fails.
    int failAtDrawing = -1;

    int pageCount() const { return m_pages; }
    bool ended() const { return m_ended; }
    bool aborted() const { return m_aborted; }
    // Texts drawn on one page (0: every page), in drawing order.
    QStringList texts(int page = 0) const;
    std::vector<Op> opsOf(Kind kind, int page = 0) const;

private:
    Op make(Kind k) const;
    void drawing();
    QSizeF m_page;
    double m_dpi;
    Orientation m_orientation = Orientation::Portrait;
    int m_pages = 0;
    int m_drawings = 0;
    bool m_ended = false;
    bool m_aborted = false;
};

} // namespace vf::print
