#include "core/ui/Icons.h"

#include <QHash>

#include <array>

// The resources live in a static library: register them before the first use.
static void registerIconResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    (void)done;
}

namespace vf::ui::icons {

namespace {

// What the numbers stand for in the menu catalogue, the dispatcher and the popups.
const QHash<int, QString>& menuTable()
{
    static const QHash<int, QString> t = {
        { 1, "document-new" }, { 2, "document-open" }, { 3, "system-log-out" }, // Salir
        { 4, "go-home" }, { 5, "system-users" }, // status bar: signed-in user
        { 6, "dialog-information" }, // backup notice
        { 22, "dialog-warning" }, // missing trips
        { 26, "x-office-calendar" }, // status bar: today
        { 36, "network-wired" }, // Cambiar Puerto
        { 47, "applications-system" }, // stock voucher: production
        { 48, "accessories-calculator" }, // stock voucher: count, stock exits
        { 49, "list-add" }, // stock voucher: purchase
        { 50, "system-search" }, // stock query
        { 51, "utilities-system-monitor" }, // feeding-times chart
        { 52, "x-office-spreadsheet" }, // consumption per herd
        { 53, "go-next" }, // cattle intake
        { 54, "go-previous" }, // cattle exit
        { 55, "x-office-presentation" }, // weighings
        { 56, "x-office-address-book" }, // persons
        { 57, "edit-find" }, // movement query
        { 58, "preferences-desktop-wallpaper" }, // Cambiar Fondo
        { 59, "text-x-generic" }, // delivery notes
        { 60, "x-office-document" }, // settlements
        { 61, "process-stop" }, // deaths
        { 62, "view-refresh" }, // pen change, re-categorisation
        { 63, "applications-accessories" }, // treatments
        { 64, "package-x-generic" }, // cattle on hand
        { 65, "help-browser" }, // About
        { 69, "utilities-system-monitor" }, // weight evolution, bunk rounds
        { 75, "network-transmit-receive" }, // status bar: real data
        { 76, "dialog-error" }, // failed backup notice
        { 79, "computer" }, // mixers
        { 80, "folder-new" }, // lookup-table editors
        { 82, "accessories-calculator" }, // result per batch
        { 83, "x-office-spreadsheet" }, // prices per stay
        { 84, "x-office-spreadsheet" }, // prices per category
        { 86, "emblem-favorite" }, // operators' bonus
        { 500, "preferences-desktop-theme" }, // skins
        { 501, "preferences-desktop-theme" }, { 502, "preferences-desktop-theme" },
        { 503, "preferences-desktop-theme" }, { 504, "preferences-desktop-theme" },
        { 506, "go-home" }, // application button, Fondo Original
        { 507, "software-update-available" }, // program update popup
        { 508, "preferences-system" }, // Tablero de Control
        { 509, "document-properties" }, // Crear Reporte
        { 510, "computer" }, // Mixers
        { 511, "software-update-urgent" }, // update download popup
        { 32989, "drive-harddisk" }, // message bar: database in use
    };
    return t;
}

// Numbers the catalogue may use without a fixed meaning.
constexpr std::array<const char*, 24> kCycle = {
    "document-new",
    "document-open",
    "document-save",
    "document-print",
    "edit-copy",
    "edit-delete",
    "folder",
    "network-server",
    "internet-web-browser",
    "mail-message-new",
    "appointment-new",
    "emblem-important",
    "edit-undo",
    "edit-redo",
    "media-playback-start",
    "media-playback-stop",
    "format-justify-fill",
    "weather-clear",
    "emblem-system",
    "printer",
    "list-remove",
    "x-office-document",
    "x-office-spreadsheet",
    "system-search",
};

QIcon fromName(const QString& name)
{
    QIcon i;
    i.addFile(resourcePath(name, 16), QSize(16, 16));
    i.addFile(resourcePath(name, 32), QSize(32, 32));
    return i;
}

} // namespace

QString resourcePath(const QString& name, int size)
{
    registerIconResources();
    return QStringLiteral(":/vf/icons/%1/%2.png").arg(size <= 16 ? 16 : 32).arg(name);
}

QString menuIconName(int number)
{
    const auto& t = menuTable();
    auto it = t.find(number);
    if (it != t.end())
        return *it;
    const int n = number < 0 ? -number : number;
    return QString::fromLatin1(kCycle[size_t(n) % kCycle.size()]);
}

QIcon menuIcon(int number)
{
    return fromName(menuIconName(number));
}

QIcon icon(Set set, int number)
{
    switch (set) {
    case Set::Menu:
        return menuIcon(number);
    case Set::ReportHeader:
        switch (number) {
        case 10:
            return fromName(QStringLiteral("list-add"));
        case 11:
            return fromName(QStringLiteral("format-justify-fill"));
        case 12:
            return fromName(QStringLiteral("accessories-calculator"));
        default:
            return {};
        }
    case Set::StockAlarm:
        switch (number) {
        case 1:
            return fromName(QStringLiteral("weather-clear"));
        case 2:
            return fromName(QStringLiteral("emblem-important"));
        case 3:
            return fromName(QStringLiteral("dialog-error"));
        case 4:
            return fromName(QStringLiteral("dialog-warning"));
        default:
            return {};
        }
    case Set::GridButtons:
        switch (number) {
        case 5:
            return fromName(QStringLiteral("list-add"));
        case 6:
            return fromName(QStringLiteral("list-remove"));
        case 7:
            return fromName(QStringLiteral("network-wireless"));
        case 8:
            return fromName(QStringLiteral("network-offline"));
        case 9:
            return fromName(QStringLiteral("edit-delete"));
        case 10:
            return fromName(QStringLiteral("document-properties"));
        default:
            return {};
        }
    }
    return {};
}

QIcon named(Named n)
{
    return fromName(n == Named::Logo ? QStringLiteral("weather-clear") : QStringLiteral("go-home"));
}

QPixmap pixmap(Named n, int size)
{
    return named(n).pixmap(size, size);
}

vf::print::Picture logoPicture()
{
    return vf::print::Picture::fromFile(resourcePath(QStringLiteral("weather-clear"), 32));
}

} // namespace vf::ui::icons
