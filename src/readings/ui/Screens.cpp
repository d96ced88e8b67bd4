#include "readings/ui/Screens.h"

#include "readings/ui/FrmMixers.h"
#include "readings/ui/FrmSucesos.h"

#include "core/startup/ScreenRegistry.h"
#include "core/ui/ScreenOpener.h"

namespace vf::readings {

void registerScreens(ScreenRegistry& r)
{
    r.add(QStringLiteral("FrmSucesos"), vf::ui::dialogOpener<ui::FrmSucesos>());
    r.add(QStringLiteral("FrmMixers"), vf::ui::dialogOpener<ui::FrmMixers>());
}

} // namespace vf::readings
