#pragma once

#include "core/print/PrintTypes.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace vf::print {

// One output device as the canvas sees it: a printer, a PDF file, a preview or a
// recorder for tests. Positions are twips from the top left of the printable area.
class PrintBackend {
public:
    virtual ~PrintBackend() = default;

    // Applies from the next page on (from the first when called before any output).
    virtual void setOrientation(Orientation o) = 0;
    // Called once, before the first output. Throws PrintError when the device refuses.
    virtual void beginDocument() = 0;
    virtual void newPage() = 0;
    virtual void endDocument() = 0;
    virtual void abortDocument() = 0;

    // Printable area of the current page.
    virtual QSizeF pageSize() const = 0;
    // Device resolution, for lengths given in device pixels (pen widths).
    virtual double dotsPerInch() const = 0;

    // Extent of one line of text.
    virtual QSizeF measureText(const QString& text, const Font& font) = 0;
    // One line of text with its top left at pos; cut at clip when given.
    virtual void drawText(const QPointF& pos, const QString& text, const Font& font, Color color,
        const std::optional<QRectF>& clip = std::nullopt)
        = 0;
    // penPixels: pen width in device pixels (0 or 1: the thinnest line).
    virtual void drawLine(const QPointF& from, const QPointF& to, Color color, double penPixels) = 0;
    virtual void drawRect(const QRectF& rect, Color color, double penPixels, std::optional<Color> fill) = 0;
    // source: the part of the picture in its own pixels; empty = the whole picture.
    virtual void drawPicture(const QRectF& target, const Picture& picture, const QRectF& source) = 0;
};

} // namespace vf::print
