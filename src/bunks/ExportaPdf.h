#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace vf::grid {
class GridModel;
}
namespace vf::print {
class PdfDocument;
}

// "Inf_Recorrida.pdf": the bunk-round report as shown (visible columns in display order, group
// rows, records, group totals and the footer), then the column legend.
namespace vf::bunks::recorrida {

struct OpcionesPdf {
    QString hotelero; // the owner filter's text; empty: no "Hotelero:" line
    QDate hoy;
    QString logo; // image file of the logo; one that cannot be read leaves its place empty
    QStringList referencias; // the legend's lines
};

// The page layout in points of an A4 landscape page.
struct PaginaPdf {
    static constexpr int kAnchoTabla = 785; // shared by the visible columns
    static constexpr int kAlto = 15; // every line
    static constexpr int kLineasPrimera = 34;
    static constexpr int kLineasSiguientes = 36;
    static constexpr int kCuerpoPrimera = 65; // first body line of page 1
    static constexpr int kCabeceraSiguientes = 10; // header row of the later pages
};

// Exporta_PDF on an open document; false when it did not close whole. A grid with no visible
// column writes the title and the legend only.
bool Exporta_PDF(print::PdfDocument& doc, const grid::GridModel& g, const OpcionesPdf& o);

// The file's name in the data folder.
QString archivoPdf(); // "Inf_Recorrida.pdf"

} // namespace vf::bunks::recorrida
