#pragma once

#include "core/print/PrintListView.h"
#include "core/print/TablePrint.h"

namespace vf::print {

// A companion for printing a table on the printer: it starts each new page of its table
// printer there (and only there: on any other canvas the table goes on on the same surface)
// and keeps the list printer's settings; fit, orientation and closing line are kept only.
class PrinterFlex : public ListPrintSettings {
public:
    explicit PrinterFlex(PrintCanvas& printer)
        : m_printer(printer)
    { }
    ~PrinterFlex() { setCTP(nullptr); }
    PrinterFlex(const PrinterFlex&) = delete;
    PrinterFlex& operator=(const PrinterFlex&) = delete;

    // The table printer whose pages it starts; nullptr lets go of it.
    void setCTP(clsTablePrint* table);
    clsTablePrint* cTP() const { return m_table; }

    // The two heading lines on the printer, as the list printer prints them.
    void Imprimir_Encabezados();

private:
    void cTP_NewPage(PrintCanvas& target, bool& keepCurrentY, bool& cancel, long lastRow);

    PrintCanvas& m_printer;
    clsTablePrint* m_table = nullptr;
};

} // namespace vf::print
