/*
 * Makes a dialog ask before it closes, taking the enabled state of its save button as the sign of
 * an open edit.
 */
#include "admin/ui/ConfirmarSalida.h"

#include "core/ui/UnsavedChangesGuard.h"

#include <QDialog>
#include <QPushButton>

namespace vf::admin::ui {

void confirmarSalida(QDialog* window, const QPushButton* grabar)
{
    auto* g = new vf::ui::UnsavedChangesGuard(window);
    g->setQuestion(QStringLiteral("Esta seguro de salir sin guardar los cambios???"), QStringLiteral("Salir???"),
        MsgIcon::Information);
    // Evaluated when the guard asks, so the button must live as long as the guard.
    g->askWhile([grabar] { return grabar->isEnabled(); });
}

} // namespace vf::admin::ui
