/*
 * Enters the weighing dialogs in the registry under fixed names; FrmPesada opens "FrmEvo" by that
 * same text, so a name changed here must change there too.
 */
#include "weighing/ui/Screens.h"

#include "weighing/ui/FrmConsReg.h"
#include "weighing/ui/FrmEvo.h"
#include "weighing/ui/FrmPesada.h"

#include "core/startup/ScreenRegistry.h"
#include "core/ui/ScreenOpener.h"

namespace vf::weighing {

void registerScreens(ScreenRegistry& r)
{
    r.add(QStringLiteral("FrmPesada"), vf::ui::dialogOpener<ui::FrmPesada>());
    r.add(QStringLiteral("FrmEvo"), vf::ui::dialogOpener<ui::FrmEvo>());
    r.add(QStringLiteral("FrmConsReg"), vf::ui::dialogOpener<ui::FrmConsReg>());
}

} // namespace vf::weighing
