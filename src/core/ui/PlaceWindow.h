#pragma once

class QWidget;

namespace vf::grid {
class GridView;
}

namespace vf::ui {

// Where a window opens: at a size that shows its main grid's columns whole (within the
// screen) and centred on the main window, or, without one, on its parent or the screen. Only
// the first call places: a window the user moved or resized later stays as it is. A side panel
// that closes gives the window back its width (SidePanel.h).
void placeWindow(QWidget* window, grid::GridView* mainGrid = nullptr);

} // namespace vf::ui
