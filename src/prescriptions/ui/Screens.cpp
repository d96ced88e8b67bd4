#include "prescriptions/ui/Screens.h"

#include "prescriptions/ui/FrmPrescripciones.h"

#include "core/startup/ScreenRegistry.h"
#include "core/ui/ScreenOpener.h"

namespace vf::prescriptions {

void registerScreens(ScreenRegistry& r)
{
    r.add(QStringLiteral("FrmPrescripciones"), vf::ui::dialogOpener<ui::FrmPrescripciones>());
}

} // namespace vf::prescriptions
