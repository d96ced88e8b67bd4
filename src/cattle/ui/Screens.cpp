/*
 * Registers the cattle note windows under the names by which they are opened. The purchase note
 * has its own opener, which chooses between a new note and the correction of a stored one.
 */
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
    // With a record id: the modify mode of that note (the caller sets Modo_Remito).
    r.add(QStringLiteral("FrmIngresoC"), [nueva = vf::ui::dialogOpener<ui::FrmIngresoC>()](const ScreenRequest& q) {
        // The correction needs both a record id and a modal request; id 0, or a request that is
        // not modal, opens an ordinary new note.
        if (q.recordId == 0 || !q.modal) {
            nueva(q);
            return;
        }
        // The window lives on the stack, which works because exec returns only once it is closed.
        ui::FrmIngresoC w(*q.connection, q.recordId, qobject_cast<QWidget*>(q.owner));
        if (q.windowIcon > 0)
            w.setWindowIcon(vf::ui::icons::menuIcon(q.windowIcon));
        w.exec();
    });
    r.add(QStringLiteral("FrmEgresoC"), vf::ui::dialogOpener<ui::FrmEgresoC>());
    r.add(QStringLiteral("frmEgXM"), vf::ui::dialogOpener<ui::frmEgXM>());
    r.add(QStringLiteral("frmCambCorr"), vf::ui::dialogOpener<ui::frmCambCorr>());
}

} // namespace vf::cattle
