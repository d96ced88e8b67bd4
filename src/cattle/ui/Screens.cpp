#include "cattle/ui/Screens.h"

#include "cattle/ui/FrmCambCorr.h"
#include "cattle/ui/FrmEgXM.h"
#include "cattle/ui/FrmEgresoC.h"
#include "cattle/ui/FrmIngresoC.h"

#include "core/startup/ScreenRegistry.h"
#include "core/ui/ScreenOpener.h"

namespace vf::cattle {

void registerScreens(ScreenRegistry& r)
{
    r.add(QStringLiteral("FrmIngresoC"), vf::ui::dialogOpener<ui::FrmIngresoC>());
    r.add(QStringLiteral("FrmEgresoC"), vf::ui::dialogOpener<ui::FrmEgresoC>());
    r.add(QStringLiteral("frmEgXM"), vf::ui::dialogOpener<ui::frmEgXM>());
    r.add(QStringLiteral("frmCambCorr"), vf::ui::dialogOpener<ui::frmCambCorr>());
}

} // namespace vf::cattle
