/*
 * Ties a table printer's page turns to one printer: when the table asks for a new page there, the
 * printer starts one, and replacing the table first releases the old callback.
 */
#include "core/print/PrinterFlex.h"

namespace vf::print {

void PrinterFlex::setCTP(clsTablePrint* table)
{
    if (m_table)
        m_table->onNewPage = nullptr;
    m_table = table;
    if (m_table)
        m_table->onNewPage = [this](PrintCanvas& target, bool& keepCurrentY, bool& cancel, long lastRow) {
            cTP_NewPage(target, keepCurrentY, cancel, lastRow);
        };
}

void PrinterFlex::cTP_NewPage(PrintCanvas& target, bool&, bool&, long)
{
    if (&target == &m_printer)
        m_printer.newPage();
}

void PrinterFlex::Imprimir_Encabezados()
{
    printHeadings(m_printer, *this);
}

} // namespace vf::print
