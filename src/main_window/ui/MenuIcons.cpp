/*
 * Turns a command's image number into one of fifteen standard pixmaps of the application's style.
 * Each result goes into a static cache, so a number is resolved once and later calls return the
 * stored icon.
 */
#include "main_window/ui/MenuIcons.h"

#include <QApplication>
#include <QHash>
#include <QStyle>

namespace vf::mw {

QIcon menuIcon(int number)
{
    static QHash<int, QIcon> cache;
    if (auto it = cache.constFind(number); it != cache.constEnd())
        return *it;
    static const QStyle::StandardPixmap pool[] = {
        QStyle::SP_FileIcon,           QStyle::SP_DirIcon,           QStyle::SP_DriveHDIcon,
        QStyle::SP_ComputerIcon,       QStyle::SP_DesktopIcon,       QStyle::SP_FileDialogDetailedView,
        QStyle::SP_FileDialogInfoView, QStyle::SP_DialogSaveButton,  QStyle::SP_BrowserReload,
        QStyle::SP_DialogHelpButton,   QStyle::SP_MessageBoxInformation, QStyle::SP_DirOpenIcon,
        QStyle::SP_FileDialogContentsView, QStyle::SP_ArrowRight,    QStyle::SP_DialogApplyButton,
    };
    QIcon icon;
    // Numbers past the pool wrap around: 16 gives 16 % 15 = 1, the directory icon. Zero and
    // negative numbers keep a null icon.
    if (number > 0 && qApp)
        icon = qApp->style()->standardIcon(pool[size_t(number) % (sizeof(pool) / sizeof(pool[0]))]);
    cache.insert(number, icon);
    return icon;
}

} // namespace vf::mw
