/*
 * Prints a list view as a table with logo, headings and footer. ImprimirListView draws the logo
 * and headings, has Llenar_Tabla_ListView copy the list into a clsTablePrintL in display order,
 * then draws the table from the current position and the footer below it. The parts share the
 * canvas, each continuing where the one before left currentY. A PrintError from any step ends in
 * one place, which drops the job and shows the message.
 */
#include "core/print/PrintListView.h"

#include "core/services/Services.h"

#include <cmath>
#include <memory>

namespace vf::print {

namespace {

// Header of a display position, searched from header `from` on; -1 when none has it.
int headerAt(const ListViewSource& l, int position, int from)
{
    // Positions count from 1. If two headers claim the same position, the lower index wins.
    for (int i = from; i < int(l.columns.size()); ++i)
        if (l.columns[size_t(i)].position == position)
            return i;
    return -1;
}

Align alignOf(int listAlignment)
{
    switch (listAlignment) {
    case 1:
        return Align::Right;
    case 2:
        return Align::Center;
    default:
        return Align::Left;
    }
}

double sizeOr8(int size)
{
    // A size of 0 means none was set, and 8 points are used.
    return size == 0 ? 8.0 : size;
}

} // namespace

void Llenar_Tabla_ListView(
    clsTablePrintL& tabla, const ListViewSource& lista, double ancho, bool conIconos, PrintCanvas* measure)
{
    const long nCols = long(lista.columns.size());
    // Widths and texts below need at least one column, so an empty header list is refused before
    // the table is touched.
    if (nCols == 0)
        throw PrintError(380, QStringLiteral("Invalid property value"));
    tabla.HasFooter = false;
    tabla.setRows(long(lista.items.size()));
    tabla.setCols(nCols);

    const bool icons = conIconos && lista.hasSmallIcons;
    int iconRoom = 0;
    if (icons) {
        double space = lista.spaceWidth;
        if (space <= 0 && measure) {
            // The space must be measured in the list's font, the one the cells print in; the
            // caller's font is put back afterwards.
            const Font keep = measure->font;
            measure->font = lista.font;
            space = measure->textWidth(QStringLiteral(" "));
            measure->font = keep;
        }
        // Room for the icon is made of leading spaces: an image 240 twips wide with a space of 50
        // gives floor(4.8) + 2 = 6. Without a known space width no room is made.
        if (space > 0)
            iconRoom = int(std::floor(lista.imageWidthPixels * kScreenTwipsPerPixel / space)) + 2;
    }

    tabla.setHeaderRows(1);
    tabla.LineThickness = 1;
    tabla.HeaderLineThickness = 2 * tabla.LineThickness;
    tabla.CellXOffset = 60;
    tabla.CellYOffset = 30;
    tabla.CenterMergedHeader = false;
    tabla.FitPictures = true;
    tabla.RepeatHeader = true;
    const FontRef font = std::make_shared<Font>(lista.font);
    tabla.setHeaderFont(-1, -1, font);
    if (tabla.rows() > 0)
        tabla.setFontMatrix(-1, -1, font);

    // Columns in display order.
    std::vector<int> display(static_cast<size_t>(nCols));
    double total = 0;
    for (long i = 0; i < nCols; ++i) {
        // The positions must cover 1 to nCols without a gap, otherwise the fill stops with an
        // error.
        const int h = headerAt(lista, int(i) + 1, 0);
        if (h < 0)
            throw PrintError(35600, QStringLiteral("Index out of bounds"));
        display[size_t(i)] = h;
        const ListViewColumn& col = lista.columns[size_t(h)];
        tabla.setColAlignment(i, alignOf(col.alignment));
        total += col.width;
        tabla.setHeaderText(0, i, col.text);
    }

    const QString room(iconRoom, QLatin1Char(' '));
    for (long r = 0; r < long(lista.items.size()); ++r) {
        const ListViewItem& item = lista.items[size_t(r)];
        // Each row gets the same room, with or without an icon, so that the texts of the first
        // column line up.
        tabla.setTextMatrix(r, 0, room + item.text);
        if (icons && !item.smallIcon.isNull())
            tabla.setPictureMatrix(r, 0, item.smallIcon);
        for (long c = 1; c < nCols; ++c) {
            const int h = headerAt(lista, int(c) + 1, 1);
            if (h < 0)
                throw PrintError(35600, QStringLiteral("Index out of bounds"));
            // Header 0 stands for the item's own text, so header h shows sub-item h - 1. An item
            // with fewer sub-items gets an empty cell.
            const int sub = h - 1;
            tabla.setTextMatrix(r, c, sub < item.subItems.size() ? item.subItems.at(sub) : QString());
        }
    }

    for (long i = 0; i < nCols; ++i) {
        const double w = lista.columns[size_t(display[size_t(i)])].width;
        // Widths are shared out in proportion: columns of 1000 and 3000 in an ancho of 8000 become
        // 2000 and 6000. With ancho at or below 0 they keep their own width.
        tabla.setColWidth(i, ancho > 0 && total > 0 ? w / total * ancho : w);
    }
}

void printHeadings(PrintCanvas& printer, const ListPrintSettings& s, const QString& instead)
{
    const QString& text1 = s.TextEncabezado1;
    const QString& text2 = s.TextEncabezado2;
    printer.printEmptyLine();
    // A text in `instead` replaces both headings and prints in the size and colour of the second.
    if (instead.isEmpty()) {
        if (!text1.isEmpty()) {
            printer.setFontSize(sizeOr8(s.SizeEncabezado1));
            printer.foreColor = Color::fromVb(s.ColorEncabezado1);
            printer.print(text1);
        }
        if (!text2.isEmpty()) {
            printer.setFontSize(sizeOr8(s.SizeEncabezado2));
            printer.foreColor = Color::fromVb(s.ColorEncabezado2);
            printer.print(text2);
        }
    } else {
        printer.setFontSize(sizeOr8(s.SizeEncabezado2));
        printer.foreColor = Color::fromVb(s.ColorEncabezado2);
        printer.print(instead);
    }
    if (!text1.isEmpty() || !text2.isEmpty())
        printer.currentY += 250;
}

void PrintListView::ImprimirListView(
    PrintCanvas& printer, const ListViewSource& lista, const QString& continuarDocumento, const QString& encabezado)
{
    try {
        clsTablePrintL tabla;
        // A missing logo leaves its place empty instead of stopping the print.
        printer.paintPicture(Logo, 10000, 20);
        printHeadings(printer, *this, encabezado);
        // The 1134 twips taken off are two margins of 567, one for each side. The -1 keeps the
        // list's own column widths.
        Llenar_Tabla_ListView(
            tabla, lista, AjustarColumnas ? printer.scaleWidth() - 1134 : -1, PrinterIconos, &printer);
        tabla.MarginBottom = 567;
        tabla.MarginLeft = 567;
        tabla.MarginTop = 567;
        printer.currentY += tabla.MarginTop;
        // The headings leave their own colour on the canvas, so it is reset before the table is
        // drawn.
        printer.foreColor = Color {};
        tabla.onNewPage = [](PrintCanvas& target, bool&, bool&, long) { target.newPage(); };
        tabla.DrawTable(printer, 0, 1);
        if (!TextPiePagina.isEmpty()) {
            printer.currentX = 0;
            printer.currentY += 250;
            printer.currentY += 250;
            printer.setFontSize(sizeOr8(SizePiePagina));
            printer.foreColor = Color::fromVb(ColorPiePagina);
            // The line break at the end adds an empty line, so currentY ends one line below the
            // footer.
            printer.print(TextPiePagina + QStringLiteral("\r\n"));
        }
        // A non-empty continuarDocumento leaves the document open; the caller can print more on it
        // and has to end it.
        if (continuarDocumento.isEmpty())
            printer.endDoc();
    } catch (const PrintError& e) {
        // This drops the whole job, including what the caller printed before on the same open
        // document. The error goes no further than the message box.
        printer.killDoc();
        msgBox(e.description(), MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Error"));
    }
}

} // namespace vf::print
