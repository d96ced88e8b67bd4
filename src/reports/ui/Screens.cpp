#include "reports/ui/Screens.h"

#include "reports/ui/FrmReportes.h"

#include "core/startup/ScreenRegistry.h"
#include "core/ui/Icons.h"

namespace vf::reports {

void registerScreens(ScreenRegistry& r)
{
    // The runner opens on the item's definition id, with the report name as its caption.
    r.add(QStringLiteral("FrmReportes"), [](const ScreenRequest& q) {
        ui::FrmReportes dlg(*q.connection, q.recordId, q.caption, qobject_cast<QWidget*>(q.owner));
        if (q.windowIcon > 0)
            dlg.setWindowIcon(vf::ui::icons::icon(vf::ui::icons::Set::Report, q.windowIcon));
        dlg.exec();
    });
}

} // namespace vf::reports
