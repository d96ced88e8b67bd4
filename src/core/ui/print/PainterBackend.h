#pragma once

#include "core/print/PrintBackend.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <map>

class QPagedPaintDevice;
class QPrinter;

namespace vf::ui::print {

// Draws on any paged device (printer, PDF writer, preview) with QPainter; lengths
// arrive in twips and are turned into device pixels here.
class PainterBackend : public vf::print::PrintBackend {
public:
    explicit PainterBackend(QPagedPaintDevice* device, QPrinter* printer = nullptr);
    ~PainterBackend() override;

    void setOrientation(vf::print::Orientation o) override;
    void beginDocument() override;
    void newPage() override;
    void endDocument() override;
    void abortDocument() override;
    QSizeF pageSize() const override;
    double dotsPerInch() const override;
    QSizeF measureText(const QString& text, const vf::print::Font& font) override;
    void drawText(const QPointF& pos, const QString& text, const vf::print::Font& font, vf::print::Color color,
        const std::optional<QRectF>& clip) override;
    void drawLine(const QPointF& from, const QPointF& to, vf::print::Color color, double penPixels) override;
    void drawRect(
        const QRectF& rect, vf::print::Color color, double penPixels, std::optional<vf::print::Color> fill) override;
    void drawPicture(const QRectF& target, const vf::print::Picture& picture, const QRectF& source) override;

    QPainter& painter() { return m_painter; }

private:
    QPointF dev(const QPointF& twips) const;
    QRectF dev(const QRectF& twips) const;
    struct FontEntry {
        QFont font;
        QFontMetricsF metrics;
        // Printers measure a text to fit it and again to draw it; shaping is the cost.
        QHash<QString, qreal> advances;
    };
    FontEntry& fontEntry(const vf::print::Font& f);
    static qreal advance(FontEntry& f, const QString& text);
    QImage image(const vf::print::Picture& p);

    QPagedPaintDevice* m_device;
    QPrinter* m_printer;
    QPainter m_painter;
    std::map<QString, FontEntry> m_fonts;
    // The last font asked for, since the printers ask for one font many times over.
    vf::print::Font m_lastFont;
    FontEntry* m_last = nullptr;
    QHash<const void*, QImage> m_images;
};

// A picture for the printers from an image on screen (a chart, an icon).
vf::print::Picture pictureOf(const QImage& image);

// The printers' font for a widget font (a size in pixels only prints at 8 points).
vf::print::Font printFont(const QFont& font);

} // namespace vf::ui::print
