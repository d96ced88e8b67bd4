#pragma once

#include "core/print/PrintTypes.h"

#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's pictures, from one free icon set shipped in the resources (Tango,
// public domain). Screens and the ribbon ask for them by the numbers they have
// always used.
namespace vf::ui::icons {

// The main window's command icons (images numbered from 1): ribbon commands show
// image ID_ico + 1, screens take their window icon from here, popups and status
// panes too. Every number gives a picture; numbers without a meaning of their own
// get one from a fixed cycle, so a catalogue with new numbers still shows icons.
// Every icon has its unavailable picture, grey and faded.
QString menuIconName(int number);
QIcon menuIcon(int number);

// Small icon sets that single screens address by their own numbers.
enum class Set {
    Menu, // as menuIcon
    ReportHeader, // report grid column marks: 10 summed, 11 averaged, 12 calculated
    StockAlarm, // 1 enough, 2 very low, 3 none, 4 low
    // 1 stored (a mark), 3 delete on the server, 5 add row, 6 delete row, 7 position known,
    // 8 no position, 9 delete record, 10 open record
    GridButtons,
    // The trip audit: 1 "Bien", 2 "Regular" (and a corrected line), 3 "Mal"; 7 position known,
    // 8 no position; reading states 9 free mode or automatic, 10 GRABAR, 11 held GRABAR,
    // 12 IGNORAR, 13 a discharge in free mode, 14 made here
    Audit,
    // The report definitions' pictures 1 to kReportIcons (designer, ribbon, runner); the
    // designer's cell buttons use 2 replacement text, 11 upload, 45 filter SQL, 76 delete.
    Report,
};
inline constexpr int kReportIcons = 81;
QIcon icon(Set set, int number);

// Named pictures: the program's logo (busy window, top of printed lists) and the
// built-in background of the main window.
enum class Named { Logo, Background };
QIcon named(Named n);
QPixmap pixmap(Named n, int size);
// The logo as a printable picture.
vf::print::Picture logoPicture();

// The resource path of an icon file ("tango-name", 16 or 32 pixels).
QString resourcePath(const QString& name, int size);

} // namespace vf::ui::icons
