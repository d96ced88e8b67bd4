#include "commercial/ui/Screens.h"

#include "commercial/ui/FrmLocalidades.h"
#include "commercial/ui/FrmProveedores.h"

#include "core/startup/ScreenRegistry.h"
#include "core/ui/ScreenOpener.h"

namespace vf::commercial {

void registerScreens(ScreenRegistry& r)
{
    r.add(QStringLiteral("FrmProveedores"), vf::ui::dialogOpener<ui::FrmProveedores>());
    r.add(QStringLiteral("FrmLocalidades"), vf::ui::dialogOpener<ui::FrmLocalidades>());
}

} // namespace vf::commercial
