#pragma once

class QDialog;
class QPushButton;

namespace vf::admin::ui {

// Closing the users or profiles window: while an edit is open (`grabar` available) the user is
// asked "Esta seguro de salir sin guardar los cambios???"; No keeps the window open.
void confirmarSalida(QDialog* window, const QPushButton* grabar);

} // namespace vf::admin::ui
