/*
 * Draws a grid as a paged PDF table followed by a legend. Exporta_PDF picks the visible columns,
 * writes the title and walks the rows, while a Paginador keeps the vertical position, the lines
 * used and the page number. They work in a fixed rhythm: lugar makes room, closing a full page and
 * opening the next, the caller draws at y(), and linea moves down. Leaving out one of these calls
 * would make the position and the line count disagree with what is drawn.
 */
#include "bunks/ExportaPdf.h"

#include "core/grid/GridModel.h"
#include "core/print/PdfDocument.h"

#include <vector>

namespace vf::bunks::recorrida {

namespace {

using print::PdfDocument;

const QString kFuente = QStringLiteral("F1");
constexpr int kBlanco = 0xFFFFFF;

class Paginador {
public:
    Paginador(PdfDocument& doc, const std::vector<grid::Column*>& cols, const OpcionesPdf& o)
        : m_doc(doc)
        , m_cols(cols)
        , m_o(o)
    {
        // Integer division, so 10 columns get 78 points each and the table is 780 wide, not 785.
        // The empty test avoids a division by zero.
        m_ancho = m_cols.empty() ? PaginaPdf::kAnchoTabla : PaginaPdf::kAnchoTabla / int(m_cols.size());
        m_x = m_ancho;
    }

    int ancho() const { return m_ancho; }
    int x() const { return m_x; }
    int y() const { return m_y; }
    void bajar(int cuanto) { m_y += cuanto; }
    void ir(int y) { m_y = y; }

    void cabecera(int y)
    {
        int x = m_x;
        for (const grid::Column* c : m_cols) {
            m_doc.cell(y, x, PaginaPdf::kAlto, m_ancho, c->caption(), kFuente, 6, PdfDocument::Centre,
                PdfDocument::Centre, true);
            x += m_ancho;
        }
    }

    // Room for one more line: at the page's last line the footer closes it and a new page
    // starts, with the header row again when `conCabecera`.
    void lugar(bool conCabecera)
    {
        if (m_lineas < limite())
            return;
        // The footer goes first: it draws on the page still open, at the current height and with
        // the current page number.
        pie();
        m_doc.newPage();
        ++m_pagina;
        m_lineas = 0;
        if (conCabecera)
            cabecera(PaginaPdf::kCabeceraSiguientes);
        // Body lines start right under the header row, at 10 + 15 = 25, even when no header was
        // drawn.
        m_y = PaginaPdf::kCabeceraSiguientes + PaginaPdf::kAlto;
    }
    void linea()
    {
        m_y += PaginaPdf::kAlto;
        ++m_lineas;
    }
    // Lines taken by a gap of the given height.
    void hueco(int alto)
    {
        m_y += alto;
        // Rounds up to whole lines: a gap of 50 counts as (50 + 14) / 15 = 4 lines.
        m_lineas += (alto + PaginaPdf::kAlto - 1) / PaginaPdf::kAlto;
    }

    void pie()
    {
        const QString fecha = m_o.hoy.toString(QStringLiteral("dd/MM/yyyy"));
        m_doc.cell(m_y, m_x, PaginaPdf::kAlto, 120, QStringLiteral("Velmor Feedlot - ") + fecha, kFuente, 6,
            PdfDocument::Start, PdfDocument::Centre, false, kBlanco);
        // The right edge comes from the truncated column width, so the page number lines up with
        // the last column.
        const int derecha = m_x + m_ancho * int(m_cols.size());
        m_doc.cell(m_y, derecha - 60, PaginaPdf::kAlto, 60, QStringLiteral("Hoja: ") + QString::number(m_pagina),
            kFuente, 6, PdfDocument::End, PdfDocument::Centre, false, kBlanco);
    }

private:
    // Page 1 ends its body at 65 + 34 * 15 = 575 and later pages at 25 + 36 * 15 = 565, which
    // leaves the footer its place on the sheet.
    int limite() const { return m_pagina == 1 ? PaginaPdf::kLineasPrimera : PaginaPdf::kLineasSiguientes; }

    PdfDocument& m_doc;
    // Held by reference, like the document and the options, so the caller's vector must outlive
    // the Paginador.
    const std::vector<grid::Column*>& m_cols;
    const OpcionesPdf& m_o;
    int m_ancho = 0;
    int m_x = 0;
    // Matches the first header row, drawn at 50 and 15 high.
    int m_y = PaginaPdf::kCuerpoPrimera;
    int m_lineas = 0;
    int m_pagina = 1;
};

} // namespace

QString archivoPdf()
{
    return QStringLiteral("Inf_Recorrida.pdf");
}

bool Exporta_PDF(PdfDocument& doc, const grid::GridModel& g, const OpcionesPdf& o)
{
    std::vector<grid::Column*> cols;
    for (grid::Column* c : g.columns())
        if (c->isShown())
            cols.push_back(c);

    doc.addFont(QStringLiteral("Arial"), kFuente);
    doc.addImage(o.logo, QStringLiteral("Logo"));
    // The first page is opened here, which is why Paginador counts from page 1.
    doc.newPage();
    doc.text(25, 20, QStringLiteral("Informe Recorrida"), kFuente, 20);
    doc.image(QStringLiteral("Logo"), 30, 775, 20, 30);
    if (!o.hotelero.isEmpty())
        doc.text(40, 40, QStringLiteral("Hotelero: ") + o.hotelero, kFuente, 14);

    Paginador p(doc, cols, o);
    p.cabecera(50);
    const int anchoTabla = p.ancho() * int(cols.size());
    // Every row as displayed, the children of collapsed groups too.
    for (const grid::Row* row : g.allRows()) {
        p.lugar(true);
        if (row->isGroupRow()) {
            doc.cell(p.y(), p.x(), PaginaPdf::kAlto, anchoTabla, row->groupCaption(), kFuente, 10, PdfDocument::Start,
                PdfDocument::Centre, true);
        } else if (const grid::Record* r = row->record()) {
            int x = p.x();
            for (const grid::Column* c : cols) {
                doc.cell(p.y(), x, PaginaPdf::kAlto, p.ancho(), r->text(c->item()), kFuente, 6, PdfDocument::Start,
                    PdfDocument::Start, true);
                x += p.ancho();
            }
        }
        // A row that drew nothing still takes its line.
        p.linea();
    }
    if (g.isFooterVisible() && !cols.empty()) {
        p.lugar(true);
        int x = p.x();
        for (const grid::Column* c : cols) {
            doc.cell(p.y(), x, PaginaPdf::kAlto, p.ancho(), c->footerText(), kFuente, 6, PdfDocument::Start,
                PdfDocument::Start, true);
            x += p.ancho();
        }
        p.linea();
    }
    p.hueco(50);

    // The legend is not part of the table, so its new pages get no header row.
    p.lugar(false);
    doc.text(10, p.y(), QStringLiteral("Referencias"), kFuente, 14);
    for (const QString& linea : o.referencias) {
        p.linea();
        p.lugar(false);
        doc.cell(p.y(), p.x(), PaginaPdf::kAlto, 350, linea, kFuente, 6, PdfDocument::Start, PdfDocument::Centre, true);
    }
    // Steps below the last line written, or the closing footer would be drawn over it.
    p.linea();
    p.pie();
    return doc.close();
}

} // namespace vf::bunks::recorrida
