#include "core/ui/Icons.h"

#include <QHash>
#include <QImage>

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
        { 4, "go-home" }, { 5, "system-users" }, // Mis Datos; status bar: signed-in user
        { 6, "dialog-information" }, // backup notice
        // The catalogue's commands (ID_ico + 1).
        { 11, "system-users" }, // Usuarios
        { 12, "preferences-system" }, // Perfiles
        { 13, "edit-redo" }, // Cambiar Usuario
        { 15, "text-x-generic" }, // Notas
        { 16, "help-browser" }, // Ayuda
        { 17, "system-log-out" }, // Salir
        { 18, "emblem-system" }, // Mantenimiento de Tablas
        { 19, "document-save" }, // Realizar Backup
        { 20, "edit-undo" }, // Recuperar Backup
        { 21, "mail-message-new" }, // Soporte
        { 22, "dialog-warning" }, // missing trips
        { 23, "folder" }, // Concentrados
        { 24, "x-office-calendar" }, // Historial de Precios
        { 25, "x-office-document" }, // Dietas
        { 26, "x-office-calendar" }, // status bar: today
        { 27, "go-home" }, // Corrales
        { 28, "format-justify-fill" }, // Lectura de Comederos
        { 29, "media-playback-start" }, // Viajes
        { 30, "document-new" }, // Prescripciones
        { 31, "network-server" }, // Sucesos
        { 32, "list-remove" }, // Egreso por Alimentacion
        { 33, "accessories-calculator" }, // Precio de Leche
        { 36, "network-wired" }, // Cambiar Puerto
        { 38, "utilities-system-monitor" }, // Proyeccion de Stock
        { 39, "edit-find" }, // Auditoria de Viajes
        { 40, "package-x-generic" }, // Alimentos
        { 41, "edit-delete" }, // Sobrantes
        { 42, "appointment-new" }, // Turnos
        { 43, "document-properties" }, // Escenarios
        { 44, "folder" }, // Categorias
        { 45, "applications-accessories" }, // Actividades
        { 46, "computer" }, // Mixers, before the upgrade gives them 79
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
        { 505, "preferences-desktop-theme" }, // Cargar Skin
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

// The report set, picture n at n - 1: 81 distinct pictures.
constexpr std::array<const char*, kReportIcons> kReport = {
    "x-office-document",
    "edit-find-replace",
    "x-office-spreadsheet",
    "x-office-presentation",
    "x-office-calendar",
    "x-office-address-book",
    "x-office-drawing",
    "text-x-generic",
    "document-new",
    "document-open",
    "go-up",
    "document-save",
    "document-print",
    "document-print-preview",
    "document-properties",
    "accessories-calculator",
    "applications-office",
    "applications-graphics",
    "utilities-system-monitor",
    "system-search",
    "edit-find",
    "edit-copy",
    "edit-paste",
    "edit-cut",
    "format-justify-fill",
    "list-add",
    "list-remove",
    "go-home",
    "go-next",
    "go-previous",
    "go-down",
    "go-first",
    "go-last",
    "package-x-generic",
    "folder",
    "folder-new",
    "folder-remote",
    "computer",
    "drive-harddisk",
    "network-server",
    "network-wired",
    "network-wireless",
    "network-transmit-receive",
    "internet-web-browser",
    "accessories-text-editor",
    "mail-message-new",
    "mail-send-receive",
    "appointment-new",
    "office-calendar",
    "system-users",
    "contact-new",
    "user-home",
    "applications-accessories",
    "applications-system",
    "preferences-system",
    "emblem-system",
    "emblem-favorite",
    "emblem-important",
    "emblem-photos",
    "weather-clear",
    "weather-few-clouds",
    "weather-showers",
    "weather-storm",
    "media-playback-start",
    "media-playback-stop",
    "view-refresh",
    "edit-undo",
    "edit-redo",
    "software-update-available",
    "dialog-information",
    "dialog-warning",
    "bookmark-new",
    "camera-photo",
    "image-x-generic",
    "printer",
    "edit-delete",
    "process-stop",
    "help-browser",
    "start-here",
    "x-office-spreadsheet-template",
    "face-smile",
};

// Unavailable: grey and faded, whatever the style and the skin's colours make of a picture.
QPixmap disabledPixmap(const QString& file)
{
    QImage img = QImage(file).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int g = qGray(line[x]);
            line[x] = qRgba(g, g, g, qAlpha(line[x]) * 2 / 5);
        }
    }
    return QPixmap::fromImage(img);
}

QIcon fromName(const QString& name)
{
    static auto* made = new QHash<QString, QIcon>; // kept past the application's end
    auto it = made->constFind(name);
    if (it != made->constEnd())
        return *it;
    QIcon i;
    for (int size : { 16, 32 }) {
        const QString file = resourcePath(name, size);
        i.addFile(file, QSize(size, size));
        i.addPixmap(disabledPixmap(file), QIcon::Disabled);
    }
    made->insert(name, i);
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
        case 1:
            return fromName(QStringLiteral("document-save"));
        case 3:
            return fromName(QStringLiteral("edit-delete"));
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
    case Set::Audit: {
        static const char* const names[] = { nullptr, "weather-clear", "dialog-warning", "dialog-error", nullptr,
            nullptr, nullptr, "network-wireless", "network-offline", "media-playback-start", "document-save", "go-next",
            "process-stop", "media-playback-stop", "computer" };
        if (number < 1 || number > 14 || !names[number])
            return {};
        return fromName(QString::fromLatin1(names[number]));
    }
    case Set::Report:
        if (number < 1 || number > kReportIcons)
            return {};
        return fromName(QString::fromLatin1(kReport[size_t(number - 1)]));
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
