/*
 * Registers five editor dialogs by screen name. Each opener does nothing without a base
 * connection; otherwise it runs the dialog modally on the session's database.
 */
#include "pens/ui/LookupTableScreens.h"

#include "pens/ui/FrmAgregar.h"
#include "pens/ui/FrmAsiRod.h"
#include "pens/ui/FrmCambioCat.h"

#include "core/services/Session.h"
#include "core/startup/ScreenRegistry.h"

#include <QWidget>

namespace vf::pens {

namespace {

template <class Dialog, class... Args> ScreenOpener opener(Args... args)
{
    // The arguments are copied when the opener is made, at registration. The cast gives null for
    // an owner that is not a widget.
    return [=](const ScreenRequest& request) {
        if (!session().conexionBase())
            return;
        Dialog dlg(session().db(), args..., qobject_cast<QWidget*>(request.owner));
        dlg.exec();
    };
}

} // namespace

void registerEditorScreens(ScreenRegistry& r)
{
    // Written out because tablaAgregar must be read at opening time; opener() would freeze its
    // value at registration.
    r.add(QStringLiteral("FrmAgregar"), [](const ScreenRequest& request) {
        if (!session().conexionBase())
            return;
        ui::FrmAgregar dlg(session().db(), session().tablaAgregar, qobject_cast<QWidget*>(request.owner));
        dlg.exec();
    });
    r.add(QStringLiteral("FrmCategorias"), opener<ui::FrmCategorias>());
    r.add(QStringLiteral("FrmCorrales"), opener<ui::FrmCorrales>());
    r.add(QStringLiteral("FrmAsiRod"), opener<ui::FrmAsiRod>());
    r.add(QStringLiteral("FrmCambioCat"), opener<ui::FrmCambioCat>());
}

} // namespace vf::pens
