/*
 * Registers an opener for the FrmRecetas dialog in the caller's registry, under the key
 * "FrmRecetas".
 */
#include "recipes/ui/Screens.h"

#include "recipes/ui/FrmRecetas.h"

#include "core/startup/ScreenRegistry.h"
#include "core/ui/ScreenOpener.h"

namespace vf::recipes {

void registerScreens(ScreenRegistry& r)
{
    r.add(QStringLiteral("FrmRecetas"), vf::ui::dialogOpener<ui::FrmRecetas>());
}

} // namespace vf::recipes
