#pragma once

#include "core/print/PrintCanvas.h"

#include <functional>
#include <vector>

namespace vf::print {

// A ruled table drawn page by page on a canvas: header rows, body rows and an optional
// footer row over the same columns, each cell with a text and a font (body cells also
// a picture), equal neighbouring texts merged where the merge flags allow. Texts wrap
// inside their columns; a body row grows to its tallest cell, the header and footer rows to
// the tallest of their kind (core/print/TextFit.h).
// Columns that do not fit the page print smaller, not below 7 pt, and beyond that go on in
// bands, each band on its own page after the first column (core/print/ColumnPlan.h).
// Lengths are twips; line thicknesses are device pixels. The class never starts a page:
// onNewPage does, between two pages (between the bands of one page of rows too).
class clsTablePrintL {
public:
    clsTablePrintL();

    bool RepeatHeader = false;
    bool CenterMergedHeader = false;
    double MinRowHeight = 0;
    double MinHeaderHeight = 0;
    double MinFooterHeight = 0;
    bool FitPictures = false;

    // Counts: setting one (even to its current value) empties the whole table.
    // rows < 0, Cols < 1 or HeaderRows < 1 throw PrintError 380 and change nothing.
    long rows() const { return m_rows; }
    void setRows(long n);
    long Cols() const { return m_cols; }
    void setCols(long n);
    long HeaderRows() const { return m_headerRows; }
    void setHeaderRows(long n);
    // Stored only; the footer storage follows it at the next resize.
    bool HasFooter = true;

    double MarginLeft = 0;
    double MarginTop = 0;
    double MarginBottom = 0;
    double CellXOffset = 0;
    double CellYOffset = 0;
    int LineThickness = 1;
    int HeaderLineThickness = 1;
    int FooterLineThickness = 1;

    // Indexed contents; a negative index on set addresses every row or column.
    // An index outside the storage throws PrintError 9.
    void setTextMatrix(long row, long col, const QString& text);
    QString TextMatrix(long row, long col) const;
    void setFontMatrix(long row, long col, const FontRef& font);
    FontRef FontMatrix(long row, long col) const;
    void setPictureMatrix(long row, long col, const Picture& picture);
    Picture PictureMatrix(long row, long col) const;
    void setHeaderText(long row, long col, const QString& text);
    QString HeaderText(long row, long col) const;
    void setHeaderFont(long row, long col, const FontRef& font);
    FontRef HeaderFont(long row, long col) const;
    void setFooterText(long col, const QString& text);
    QString FooterText(long col) const;
    void setFooterFont(long col, const FontRef& font);
    FontRef FooterFont(long col) const;
    void setColAlignment(long col, Align a);
    Align ColAlignment(long col) const;
    void setColWidth(long col, double width);
    double ColWidth(long col) const;
    void setColFont(long col, const FontRef& font) { setFontMatrix(-1, col, font); }
    FontRef ColFont(long col) const { return FontMatrix(0, col); }
    void setMergeCol(long col, bool on);
    bool MergeCol(long col) const;
    void setMergeHeaderCol(long col, bool on);
    bool MergeHeaderCol(long col) const;
    void setMergeRow(long row, bool on);
    bool MergeRow(long row) const;
    void setMergeHeaderRow(long row, bool on);
    bool MergeHeaderRow(long row) const;

    // Body rows that fit on a full page, with the fraction. Throws PrintError 11 when
    // the body row height is zero.
    double CalcNumRowsPerPage(PrintCanvas& target, bool includeHeader, std::optional<bool> includeFooter = {});

    // Draws from body row startRow to the end, starting at the canvas' currentY on page
    // pageNumber (1 for a new document).
    void DrawTable(PrintCanvas& target, long startRow = 0, long pageNumber = 1);

    // NewPage(target, keepCurrentY, cancel, lastRow): raised after a finished page while
    // body rows remain; the handler starts the new page. cancel stops the drawing;
    // keepCurrentY goes on at the handler's currentY instead of MarginTop.
    std::function<void(PrintCanvas&, bool& keepCurrentY, bool& cancel, long lastRow)> onNewPage;

private:
    struct Heights {
        double body = 0, header = 0, footer = 0; // body: the tallest row
        std::vector<double> rows; // each body row: its tallest cell
    };
    // Columns printed side by side on one page, with their widths there.
    struct Band {
        std::vector<long> cols;
        std::vector<double> widths;
    };
    void resize();
    // The columns of this drawing (core/print/ColumnPlan.h): all of them when they fit the
    // page (the right margin taken as wide as the left one), a column whose number or word does
    // not fit widened; else the fonts smaller, down to 7 pt; else bands of columns after the
    // first one, each band on its own page with the same rows.
    std::vector<Band> layout(PrintCanvas& t, const Font*& lastGiven);
    // The least width of each column's texts uncut, at the drawing's scale (and of its body
    // texts and its captions on one line), and the room a cell keeps beside its text.
    std::vector<double> needs(PrintCanvas& t, const Font*& lastGiven, std::vector<double>* whole = nullptr,
        std::vector<double>* header = nullptr);
    double cellPad(PrintCanvas& t) const;
    double smallestFont() const;
    // Text width inside a column, as the drawing gives it in device pixels.
    double innerWidth(PrintCanvas& t, double colWidth) const;
    Heights measure(PrintCanvas& t, const std::vector<Band>& bands, const Font*& lastGiven);
    void give(PrintCanvas& t, const FontRef& f, const Font*& lastGiven) const;

    long m_rows = 5, m_cols = 2, m_headerRows = 1;
    std::vector<QString> m_text, m_headerText, m_footerText;
    std::vector<FontRef> m_font, m_headerFont, m_footerFont;
    std::vector<Picture> m_picture;
    std::vector<Align> m_align;
    std::vector<double> m_width;
    std::vector<char> m_mergeCol, m_mergeHeaderCol, m_mergeRow, m_mergeHeaderRow;
    bool m_footerStorage = true;
    double m_scale = 1; // of the cells' fonts while drawing
};

using clsTablePrint = clsTablePrintL;

} // namespace vf::print
