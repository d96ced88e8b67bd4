#pragma once

class QWidget;

namespace vf::ui {

// Every window of the program stays within its screen's available area: one that opens, grows
// (a panel shown, a layout that wants more room) or is moved by the program beyond it comes
// back inside, no larger than the area while its minimum size allows. Windows the user drags
// stay where they are put; maximised and full-screen windows and popups are left alone.
// Installed once, by the program.
void keepWindowsOnScreen();

// Brings one window within its screen's available area now.
void keepOnScreen(QWidget* window);

} // namespace vf::ui
