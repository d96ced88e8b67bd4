#include "cattle/ui/Screens.h"

#include "cattle/ui/FrmIngresoC.h"

#include "core/startup/ScreenRegistry.h"
#include "core/ui/ScreenOpener.h"

namespace vf::cattle {

void registerScreens(ScreenRegistry& r)
{
    r.add(QStringLiteral("FrmIngresoC"), vf::ui::dialogOpener<ui::FrmIngresoC>());
}

} // namespace vf::cattle
