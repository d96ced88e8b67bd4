#include "report_designer/ui/Screens.h"

#include "report_designer/ui/FrmCreacion.h"

#include "core/startup/ScreenRegistry.h"
#include "core/ui/ScreenOpener.h"

namespace vf::report_designer {

void registerScreens(ScreenRegistry& r)
{
    // Fixed command 509 "Crear Reporte"; the ribbon is rebuilt when it closes.
    r.add(QStringLiteral("FrmCreacion"), vf::ui::dialogOpener<ui::FrmCreacion>());
}

} // namespace vf::report_designer
