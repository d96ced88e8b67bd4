#pragma once

#include "core/startup/ScreenRegistry.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace vf::ui {

// The usual opener: the dialog built on the request's connection over the request's owner,
// shown modal (or, for a modeless request, shown and left to delete itself on close; while it
// is open, opening it again brings it to the front as it is).
// `Dialog` takes (db::Connection&, extra arguments..., QWidget* parent).
template <class Dialog, class... Args> ScreenOpener dialogOpener(Args... args)
{
    auto abierta = std::make_shared<QPointer<Dialog>>();
    return [=](const ScreenRequest& request) {
        QWidget* parent = qobject_cast<QWidget*>(request.owner);
        if (request.modal) {
            Dialog dlg(*request.connection, args..., parent);
            dlg.exec();
            return;
        }
        if (Dialog* open = *abierta) {
            open->show();
            open->raise();
            open->activateWindow();
            return;
        }
        auto* dlg = new Dialog(*request.connection, args..., parent);
        *abierta = dlg;
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->show();
    };
}

} // namespace vf::ui
