#pragma once

class QWidget;

namespace vf::ui {

// A panel beside a window's grid: showing it widens the window by the panel's width (within
// the screen, moving the window when it would leave it) so the grid keeps its room; hiding it
// gives that width back and the window returns to where it was. A maximised or full-screen
// window keeps its size.
void showSidePanel(QWidget* window, QWidget* panel);
void hideSidePanel(QWidget* window, QWidget* panel);

} // namespace vf::ui
