/*
 * Maps six screen names to openers for their dialogs. Five openers are built once, at
 * registration. The one for FrmAgregar is built inside a lambda on each request, because its table
 * name has to be read from the session when the screen opens, not when it is registered.
 */
#include "pens/ui/Screens.h"

#include "pens/ui/FrmAgregar.h"
#include "pens/ui/FrmAsiRod.h"
#include "pens/ui/FrmCambioCat.h"
#include "pens/ui/FrmRodeos.h"

#include "core/services/Session.h"
#include "core/startup/ScreenRegistry.h"
#include "core/ui/ScreenOpener.h"

namespace vf::pens {

void registerScreens(ScreenRegistry& r)
{
    r.add(QStringLiteral("FrmRodeos"), vf::ui::dialogOpener<ui::FrmRodeos>());
    // The generic editor edits the table the opener named in Tabla_Agregar.
    r.add(QStringLiteral("FrmAgregar"),
        [](const ScreenRequest& request) { vf::ui::dialogOpener<ui::FrmAgregar>(session().tablaAgregar)(request); });
    r.add(QStringLiteral("FrmCategorias"), vf::ui::dialogOpener<ui::FrmCategorias>());
    r.add(QStringLiteral("FrmCorrales"), vf::ui::dialogOpener<ui::FrmCorrales>());
    r.add(QStringLiteral("FrmAsiRod"), vf::ui::dialogOpener<ui::FrmAsiRod>());
    r.add(QStringLiteral("FrmCambioCat"), vf::ui::dialogOpener<ui::FrmCambioCat>());
}

} // namespace vf::pens
