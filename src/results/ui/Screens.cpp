/*
 * Adds one entry to the registry it is given: "FrmResultado", paired with an opener for that
 * dialog.
 */
#include "results/ui/Screens.h"

#include "results/ui/FrmResultado.h"

#include "core/startup/ScreenRegistry.h"
#include "core/ui/ScreenOpener.h"

namespace vf::results {

void registerScreens(ScreenRegistry& r)
{
    r.add(QStringLiteral("FrmResultado"), vf::ui::dialogOpener<ui::FrmResultado>());
}

} // namespace vf::results
