/*
 * Sizes a window to its content and its main grid, limits it to the screen, then centres it on an
 * anchor. A property on the window records that this was done, so later calls return at once. The
 * size comes before the position, because centring needs the final width and height.
 */
#include "core/ui/PlaceWindow.h"

#include "core/ui/grid/GridView.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QVariant>

#include <algorithm>

namespace vf::ui {

namespace {

const char* const kPlaced = "vfVentanaUbicada";

// Gives the first visible one in Qt's list of top-level widgets, or null.
QWidget* visibleMainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    }
    return nullptr;
}

} // namespace

void placeWindow(QWidget* window, grid::GridView* mainGrid)
{
    if (!window || window->property(kPlaced).toBool())
        return;
    window->setProperty(kPlaced, true);
    if (QLayout* l = window->layout())
        l->activate(); // the grid's width within the window as it is now
    QSize size = window->size().expandedTo(window->minimumSizeHint());
    if (mainGrid) {
        mainGrid->refresh();
        // Widens by what the columns lack: content of 900 in a grid of 700 adds 200. A grid with
        // room to spare adds 0, so the window is not narrowed.
        size.rwidth() += std::max(0, mainGrid->contentWidth() - mainGrid->width());
    }
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    if (available.isValid())
        size = size.boundedTo(available.size());
    window->resize(size);

    QWidget* anchor = visibleMainWindow();
    if (!anchor && window->parentWidget() && window->parentWidget()->window()->isVisible())
        anchor = window->parentWidget()->window();
    const QRect around = anchor ? anchor->frameGeometry() : available;
    // With neither anchor nor screen the window keeps its new size but is not moved, and it
    // already counts as placed.
    if (!around.isValid())
        return;
    QRect r(QPoint(), size);
    r.moveCenter(around.center());
    // The anchor may lie near an edge or on another screen, so the centred position is brought
    // back into this window's own screen. If the window fills the area, its left or top edge wins.
    if (available.isValid()) {
        r.moveLeft(std::clamp(r.left(), available.left(), std::max(available.left(), available.right() - r.width())));
        r.moveTop(std::clamp(r.top(), available.top(), std::max(available.top(), available.bottom() - r.height())));
    }
    window->move(r.topLeft());
}

} // namespace vf::ui
