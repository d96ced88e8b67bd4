#pragma once

#include "core/grid/ExportTable.h"

#include <QIODevice>
#include <QString>

namespace vf::db {
class Recordset;
}

// Spreadsheet exports, written as .xlsx workbooks.
namespace vf::spreadsheet {

// The grid layout: row 1 the captions in upper case, then one sheet row per
// grid row (a group row gives its caption in column 1). Each cell is written by
// its typed value: numbers as number cells in the column's number format, dates
// and times as date and time cells, yes/no as booleans, texts as text (never
// read as numbers or dates). The grid's footer line, when it shows one, follows the rows.
// False and *error on failure.
bool Planilla_Reporte(const grid::ExportTable& table, QIODevice& out, QString* error = nullptr);

// The recordset layout on the named sheet: A1 the title, A2 the second text
// (with no title: A2 "Consumo Totalizado " + third), row 4 the field names in
// upper case, from row 5 the rows from the recordset's position to its end.
bool Planilla_Recordset(const db::Recordset& rs, const QString& sheetName, const QString& title, const QString& second,
    const QString& third, QIODevice& out, QString* error = nullptr);

// Saves the grid layout at the path (replacing the file as a whole); a
// failure is shown with the critical icon and gives false.
bool ExportarReport_Excel(const QString& path, const grid::ExportTable& table);

// Writes the recordset layout to a new file in the temporary folder and opens
// it with the desktop's spreadsheet program; failures are shown with the
// critical icon and the title "Error". Returns the file written (empty on failure).
QString Exportar_Excel(const db::Recordset& rs, const QString& sheetName, const QString& title, const QString& second,
    const QString& third);

// The export button of the grid screens: asks where to save (starting from the
// default file name, or in the folder when it is empty; ".xls" names become ".xlsx"),
// exports and confirms with " Datos exportados en " + the file. False when cancelled or failed.
bool exportGridWithDialog(const grid::ExportTable& table, const QString& defaultFileName);

// The export button's save dialog alone: the chosen file with the workbook's extension,
// empty when cancelled (for a screen that shows its own busy state during the export).
QString askExportFile(const QString& defaultFileName);
// " Datos exportados en " + the file, with the information icon.
void confirmExport(const QString& file);

// The file dialog's filter for the exports.
QString fileFilter();
// A chosen name with the workbook's extension (".xls" and no extension become ".xlsx").
QString withWorkbookSuffix(const QString& path);

} // namespace vf::spreadsheet
