#pragma once

class QWidget;

namespace vf::ui {

// Paints the labels, frames, option buttons, check boxes, picture boxes and plain
// frames of a window in the scheme of the colour code in "Colores.txt": code 2 is
// the dark scheme (white text on grey), any other code the light one (black text on
// the button face). Other controls are left alone.
void Aplicar_Colores(QWidget* window);
// The same with a given colour code.
void aplicarColores(QWidget* window, int codigoColor);

} // namespace vf::ui
