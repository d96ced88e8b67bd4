#pragma once

#include "core/print/PrintCanvas.h"
#include "core/print/TablePrint.h"

#include <QStringList>

#include <vector>

namespace vf::print {

// What the list printer reads of a list view: its column headers (caption, width in
// twips, alignment, display position) and its items (text, sub-items, small icon).
struct ListViewColumn {
    QString text;
    double width = 1440; // twips
    int alignment = 0; // 0 left, 1 right, 2 centred (list-view header values)
    int position = 0; // 1-based display position
};

struct ListViewItem {
    QString text;
    QStringList subItems;
    Picture smallIcon;
};

struct ListViewSource {
    std::vector<ListViewColumn> columns;
    std::vector<ListViewItem> items;
    Font font;
    bool hasSmallIcons = false; // the list has a small-icon image list
    int imageWidthPixels = 16;
    double spaceWidth = 0; // twips of " " in the list's font on screen; 0: measured on the printer
};

// Copies a list into a table printer: one header row of captions in display order,
// one body row per item, widths fitted into ancho when it is above 0.
void Llenar_Tabla_ListView(
    clsTablePrintL& tabla, const ListViewSource& lista, double ancho, bool conIconos, PrintCanvas* measure = nullptr);

// The settings the list printer and the table print wrapper share: the fit, the orientation,
// two heading lines and the closing line.
struct ListPrintSettings {
    bool AjustarColumnas = false;
    long Orientacion = 0; // kept only
    QString TextEncabezado1;
    QString TextEncabezado2;
    qint64 ColorEncabezado1 = 0;
    qint64 ColorEncabezado2 = 0;
    int SizeEncabezado1 = 0; // 0 prints at 8
    int SizeEncabezado2 = 0;
    qint64 ColorPiePagina = 0;
    QString TextPiePagina;
    int SizePiePagina = 0;
};

// The heading lines of the list and table printers: an empty line, then each heading that is
// not empty at its size (8 when 0) and colour, or `instead` alone at heading 2's size and
// colour when it is not empty; 250 twips more when either heading is set.
void printHeadings(PrintCanvas& printer, const ListPrintSettings& s, const QString& instead = {});

// Prints a list as a ruled table: the logo at the top right of the first page, one or
// two heading lines, the table over as many pages as needed, then the closing line.
class PrintListView : public ListPrintSettings {
public:
    bool PrinterIconos = false;
    // The program's logo (picture 5 of the main window's images).
    Picture Logo;

    // continuarDocumento empty: the job is ended when done; encabezado not empty:
    // printed instead of the two heading lines. Failures are shown in a message box
    // titled "Error"; the job is then dropped, so no half-drawn page is sent.
    void ImprimirListView(PrintCanvas& printer, const ListViewSource& lista, const QString& continuarDocumento = {},
        const QString& encabezado = {});
};

} // namespace vf::print
