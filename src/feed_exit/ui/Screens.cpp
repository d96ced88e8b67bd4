/*
 * Enters the feed exit dialog in the screen registry, pairing its string key with an opener.
 */
#include "feed_exit/ui/Screens.h"

#include "feed_exit/ui/FrmEgresoxAlim.h"

#include "core/startup/ScreenRegistry.h"
#include "core/ui/ScreenOpener.h"

namespace vf::feed_exit {

void registerScreens(ScreenRegistry& r)
{
    r.add(QStringLiteral("FrmEgresoxAlim"), vf::ui::dialogOpener<ui::FrmEgresoxAlim>());
}

} // namespace vf::feed_exit
