/*
 * Registers an opener for each of the three feed dialogs under its class name, so callers can open
 * a screen by that text without including its header.
 */
#include "feeds/ui/Screens.h"

#include "feeds/ui/FrmAlimentos.h"
#include "feeds/ui/FrmConcentrados.h"
#include "feeds/ui/FrmHistorialAlim.h"

#include "core/startup/ScreenRegistry.h"
#include "core/ui/ScreenOpener.h"

namespace vf::feeds {

void registerScreens(ScreenRegistry& r)
{
    r.add(QStringLiteral("FrmAlimentos"), vf::ui::dialogOpener<ui::FrmAlimentos>());
    r.add(QStringLiteral("FrmConcentrados"), vf::ui::dialogOpener<ui::FrmConcentrados>());
    r.add(QStringLiteral("FrmHistorialAlim"), vf::ui::dialogOpener<ui::FrmHistorialAlim>());
}

} // namespace vf::feeds
