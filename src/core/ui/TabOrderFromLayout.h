#pragma once

class QWidget;

namespace vf::ui {

// Sets the window's tab order to the visual order of its layouts: the rows of a grid or form
// layout from the top, each from the left, box layouts in their order, the fields inside frames,
// group boxes and tab pages where they stand. Every screen calls it once its fields are laid out.
void tabOrderFromLayout(QWidget* window);

} // namespace vf::ui
