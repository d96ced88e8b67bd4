#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

namespace vf::print {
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
// word is widened from the others' spare width (core/print/TextFit.h). Returns the
// pages drawn, 0 when the device refused the job.
int renderGrid(const GridModel& grid, QPagedPaintDevice* device, const PrintOptions& options);
// The same on a canvas; the canvas' job is ended when the grid is drawn.
int renderGrid(const GridModel& grid, vf::print::PrintCanvas& canvas, const PrintOptions& options);

} // namespace vf::grid
