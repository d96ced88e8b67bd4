#pragma once

#include "core/startup/ScreenRegistry.h"

#include <QWidget>

namespace vf::ui {

// The usual opener: the dialog built on the request's connection over the request's owner,
// shown modal (or, for a modeless request, shown and left to delete itself on close).
// `Dialog` takes (db::Connection&, extra arguments..., QWidget* parent).
template <class Dialog, class... Args> ScreenOpener dialogOpener(Args... args)
{
    return [=](const ScreenRequest& request) {
        QWidget* parent = qobject_cast<QWidget*>(request.owner);
        if (request.modal) {
            Dialog dlg(*request.connection, args..., parent);
            dlg.exec();
            return;
        }
        auto* dlg = new Dialog(*request.connection, args..., parent);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->show();
    };
}

} // namespace vf::ui
