#include "admin/ui/ConfirmarSalida.h"

#include "core/services/Services.h"

namespace vf::admin::ui {

bool confirmarSalida(bool editando)
{
    return !editando
        || askYesNo(QStringLiteral("Esta seguro de salir sin guardar los cambios???"), QStringLiteral("Salir???"),
            MsgIcon::Information);
}

} // namespace vf::admin::ui
