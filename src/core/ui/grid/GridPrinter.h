#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QWidget;

namespace vf::print {
class PrintBackend;
class PrintCanvas;
}

namespace vf::grid {

class GridModel;

struct PrintOptions {
    // Page header: a centred title (may hold line breaks), bold 12 pt unless set,
    // with an optional block at the left and one at the right.
    QString header;
    QFont headerFont = defaultHeaderFont();
    QString headerLeft;
    QString headerRight;
    // Page footer: one or two texts (the first at the left, the second at the right).
    QStringList footer;
    bool landscape = false;
    // The four page margins, in millimetres inside the printable area.
    double marginMm = 8;
    // The leading shown columns that head every band of columns when they do not all fit.
    int headingColumns = 1;
    // Each page prints the heading columns and only the columns that hold a value on it (a text
    // that is not empty and not a zero), as the trip sheets' feed columns.
    bool onlyColumnsWithValues = false;

    static QFont defaultHeaderFont()
    {
        QFont f;
        f.setPointSize(12);
        f.setBold(true);
        return f;
    }
};

// Draws what the grid shows, page by page: the page header, the column captions, the
// rows (group rows, records and the child rows of expanded records), the footer row
// and the page footer. Hidden and button columns are left out. Texts wrap inside their
// columns and a row grows to its tallest text; a column too narrow for a number or a
// word is widened from the others' spare width (core/print/TextFit.h). Columns that do
// not fit the page print smaller, not below 7 pt, and beyond that go on in bands, one
// page of each band for the same rows, each band after the heading columns
// (core/print/ColumnPlan.h). A group caption goes to the next page with the row under
// it, a record with its child rows when they fit on one page. Returns the pages drawn,
// 0 when the device refused the job.
int renderGrid(const GridModel& grid, QPagedPaintDevice* device, const PrintOptions& options);
// The same on a canvas; the canvas' job is ended when the grid is drawn.
int renderGrid(const GridModel& grid, vf::print::PrintCanvas& canvas, const PrintOptions& options);

// Whether the grid's columns fit the paper better across the page than along it (fewer bands,
// larger fonts, fewer wrapped texts), measured on the printer's backend.
bool landscapeFitsBetter(const GridModel& grid, vf::print::PrintBackend& measure, const PrintOptions& options);

// The print preview of a grid (vf::ui::print::showPreview), across the page when the options ask
// for it or the columns fit better so; the pages follow the orientation the user turns it to.
void previewGrid(QWidget* parent, const QString& title, const GridModel& grid, const PrintOptions& options);

} // namespace vf::grid
