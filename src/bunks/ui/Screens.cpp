/*
 * Enters six dialogs in the screen registry, each under a text key equal to its class name and
 * with an opener built for that class. The keys are plain strings, so renaming a class leaves its
 * key unchanged without a compiler error.
 */
#include "bunks/ui/Screens.h"

#include "bunks/ui/FrmBonif.h"
#include "bunks/ui/FrmComederos.h"
#include "bunks/ui/FrmConsxRod.h"
#include "bunks/ui/FrmGrafHor.h"
#include "bunks/ui/FrmRecorrida.h"
#include "bunks/ui/FrmSobrantes.h"

#include "core/startup/ScreenRegistry.h"
#include "core/ui/ScreenOpener.h"

void vf::bunks::registerScreens(vf::ScreenRegistry& r)
{
    r.add(QStringLiteral("FrmComederos"), vf::ui::dialogOpener<ui::FrmComederos>());
    r.add(QStringLiteral("FrmConsxRod"), vf::ui::dialogOpener<ui::FrmConsxRod>());
    r.add(QStringLiteral("FrmGrafHor"), vf::ui::dialogOpener<ui::FrmGrafHor>());
    r.add(QStringLiteral("FrmSobrantes"), vf::ui::dialogOpener<ui::FrmSobrantes>());
    r.add(QStringLiteral("FrmBonif"), vf::ui::dialogOpener<ui::FrmBonif>());
    r.add(QStringLiteral("FrmRecorrida"), vf::ui::dialogOpener<ui::FrmRecorrida>());
}
