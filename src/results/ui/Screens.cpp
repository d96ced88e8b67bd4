#include "results/ui/Screens.h"

#include "results/ui/FrmExistencias.h"

#include "core/startup/ScreenRegistry.h"
#include "core/ui/ScreenOpener.h"

namespace vf::results {

void registerScreens(ScreenRegistry& r)
{
    r.add(QStringLiteral("FrmExistencias"), vf::ui::dialogOpener<ui::FrmExistencias>());
}

} // namespace vf::results
