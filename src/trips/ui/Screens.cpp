/*
 * Registers the trip planner dialog under the name "FrmViajes", with an opener that dialogOpener
 * supplies.
 */
#include "trips/ui/Screens.h"

#include "trips/ui/FrmViajes.h"

#include "core/startup/ScreenRegistry.h"
#include "core/ui/ScreenOpener.h"

namespace vf::trips {

void registerScreens(ScreenRegistry& r)
{
    r.add(QStringLiteral("FrmViajes"), vf::ui::dialogOpener<ui::FrmViajes>());
}

} // namespace vf::trips
