#include "bunks/ui/Screens.h"

#include "bunks/ui/FrmConsxRod.h"
#include "bunks/ui/FrmGrafHor.h"

#include "core/startup/ScreenRegistry.h"
#include "core/ui/ScreenOpener.h"

namespace vf::bunks {

void registerScreens(ScreenRegistry& r)
{
    r.add(QStringLiteral("FrmConsxRod"), vf::ui::dialogOpener<ui::FrmConsxRod>());
    r.add(QStringLiteral("FrmGrafHor"), vf::ui::dialogOpener<ui::FrmGrafHor>());
}

} // namespace vf::bunks
