#pragma once

#include <QString>

namespace vf::print {

// A PDF document written by positions, in the manner of the old PDF writer component: fonts
// and images registered under aliases, texts at a point, bordered text cells and images. Page
// units are points (72 to the inch) with the origin at the page's top left.
// vf::ui::print::createPdf makes one on a file; tests may record the calls instead.
class PdfDocument {
public:
    // Cell alignment codes: horizontal 0 left, 1 right, 2 centre; vertical 0 top, 1 bottom, 2 middle.
    enum Align { Start = 0, End = 1, Centre = 2 };

    virtual ~PdfDocument() = default;

    virtual void addFont(const QString& family, const QString& alias) = 0;
    // An image that cannot be read draws nothing where it is placed.
    virtual void addImage(const QString& path, const QString& alias) = 0;
    // Starts a page; the first text or cell without one starts the first page.
    virtual void newPage() = 0;
    // A text whose baseline starts at (x, y).
    virtual void text(double x, double y, const QString& text, const QString& font, double size) = 0;
    virtual void image(const QString& alias, double top, double left, double height, double width) = 0;
    // A text in a box; a text wider than the box is drawn smaller, down to a floor, then clipped.
    // `fill` is the background as 0xRRGGBB, or -1 for none.
    virtual void cell(double top, double left, double height, double width, const QString& text, const QString& font,
        double size, int alignH, int alignV, bool border, int fill = -1)
        = 0;
    // Ends the document; false when it could not be written whole.
    virtual bool close() = 0;
};

} // namespace vf::print
