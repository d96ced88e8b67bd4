#pragma once

#include "core/print/PrintBackend.h"
#include "core/print/TextFit.h"

#include <QRectF>
#include <QString>

namespace vf::print {

// The printer as the list, table and chart printers use it: a current position,
// a current font and colour, lines of text that move the position down and start
// a new page when they do not fit, lines, boxes, pictures and the job itself.
// All lengths are twips; the job starts with the first output.
class PrintCanvas {
public:
    explicit PrintCanvas(PrintBackend& backend)
        : m_backend(backend)
    { }
    PrintCanvas(const PrintCanvas&) = delete;
    PrintCanvas& operator=(const PrintCanvas&) = delete;

    PrintBackend& backend() { return m_backend; }

    // Printable area of the page.
    double scaleWidth() const { return m_backend.pageSize().width(); }
    double scaleHeight() const { return m_backend.pageSize().height(); }
    double twipsPerPixel() const;
    // Device pixels, rounded half to even as the printers expect.
    long toPixels(double twips) const;
    double fromPixels(double pixels) const { return pixels * twipsPerPixel(); }

    double currentX = 0;
    double currentY = 0;
    Font font;
    Color foreColor;
    int drawWidth = 1; // pen width in device pixels
    bool fillTransparent = true; // boxes are outlines unless this is false
    Color fillColor;

    void setFontSize(double points) { font.size = points; }
    void setFontName(const QString& name) { font.name = name; }
    void setBold(bool b) { font.bold = b; }

    // Widest line and total height of a text (line breaks start new lines).
    double textWidth(const QString& text);
    double textHeight(const QString& text);

    // Prints the text at the current position and moves to the start of the next line;
    // a line that does not fit under the current position goes to a new page first.
    void print(const QString& text);
    void printEmptyLine() { print(QString()); }
    // Prints without ending the line: the position moves right by the text's width.
    void printInline(const QString& text);

    // Text inside a rectangle, fitted to its width (fitText): each line aligned, the
    // block centred vertically when asked, everything clipped at the rectangle.
    void drawTextInRect(const QRectF& rect, const QString& text, Align align, bool centerVertically);
    // The same with the lines already fitted in the current font. A cut line is drawn
    // from the left, clipped before an ellipsis mark made of three dots, so that the
    // whole text stays in the document's text layer.
    void drawFittedText(const QRectF& rect, const FittedText& text, Align align, bool centerVertically);

    void line(double x1, double y1, double x2, double y2, Color color);
    void box(double x1, double y1, double x2, double y2, Color color);
    // The picture at (x, y); a width or height below 0 takes its natural size. The
    // source part is in twips of the picture, below 0 for the whole picture.
    void paintPicture(const Picture& picture, double x, double y, double width = -1, double height = -1,
        double srcX = 0, double srcY = 0, double srcWidth = -1, double srcHeight = -1);

    Orientation orientation() const { return m_orientation; }
    void setOrientation(Orientation o);
    // 1 on the first page, 0 while nothing has been printed.
    int page() const { return m_page; }
    bool started() const { return m_started; }
    void newPage();
    // Sends the pages (EndDoc); a canvas with no output sends nothing.
    void endDoc();
    // Drops the job (KillDoc).
    void killDoc();

private:
    void ensureStarted();
    QSizeF lineExtent(const QString& line);

    PrintBackend& m_backend;
    Orientation m_orientation = Orientation::Portrait;
    int m_page = 0;
    bool m_started = false;
};

// Splits a text at CR LF, CR or LF.
QStringList splitLines(const QString& text);

} // namespace vf::print
