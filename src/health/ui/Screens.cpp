/*
 * Ties two screen names to openers of their dialog classes in the registry, so that both can be
 * opened by name.
 */
#include "health/ui/Screens.h"

#include "health/ui/FrmProductos.h"
#include "health/ui/FrmSanitario.h"

#include "core/startup/ScreenRegistry.h"
#include "core/ui/ScreenOpener.h"

namespace vf::health {

void registerScreens(ScreenRegistry& r)
{
    r.add(QStringLiteral("FrmSanitario"), vf::ui::dialogOpener<ui::FrmSanitario>());
    r.add(QStringLiteral("FrmProductos"), vf::ui::dialogOpener<ui::FrmProductos>());
}

} // namespace vf::health
