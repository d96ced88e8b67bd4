#pragma once

namespace vf::admin::ui {

// Closing the users or profiles window: while an edit is open (Grabar available) the user is
// asked "Esta seguro de salir sin guardar los cambios???"; No keeps the window open.
bool confirmarSalida(bool editando);

} // namespace vf::admin::ui
