#pragma once

#include "core/startup/ScreenRegistry.h"
#include "core/ui/Icons.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace vf::ui {

// An opener that builds the dialog on the request's connection over the request's owner, gives
// it the request's window icon, runs `prepare(dialog, request)` (a preset the request names) and
// shows it modal (or, for a modeless request, shows it and leaves it to delete itself on close;
// while it is open, opening it again brings it to the front as it is).
// `Dialog` takes (db::Connection&, extra arguments..., QWidget* parent).
template <class Dialog, class Prepare, class... Args> ScreenOpener preparedDialogOpener(Prepare prepare, Args... args)
{
    auto abierta = std::make_shared<QPointer<Dialog>>();
    return [=](const ScreenRequest& request) {
        QWidget* parent = qobject_cast<QWidget*>(request.owner);
        const auto ready = [&](Dialog& dlg) {
            if (request.windowIcon > 0)
                dlg.setWindowIcon(icons::menuIcon(request.windowIcon));
            prepare(dlg, request);
        };
        if (request.modal) {
            Dialog dlg(*request.connection, args..., parent);
            ready(dlg);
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
        ready(*dlg);
        dlg->show();
    };
}

// A screen made once per opener window and reused, so that its values stay between openings:
// `use` gets the dialog `name` the request's owner holds, or a new one over it on the request's
// connection (without an owner, one for this opening only).
template <class Dialog, class Use> void keptDialog(const ScreenRequest& request, const QString& name, Use use)
{
    QWidget* owner = qobject_cast<QWidget*>(request.owner);
    if (!owner) {
        Dialog dlg(*request.connection, nullptr);
        use(dlg);
        return;
    }
    Dialog* d = owner->findChild<Dialog*>(name, Qt::FindDirectChildrenOnly);
    use(d ? *d : *new Dialog(*request.connection, owner));
}

// The usual opener: the same without a preset.
template <class Dialog, class... Args> ScreenOpener dialogOpener(Args... args)
{
    return preparedDialogOpener<Dialog>([](Dialog&, const ScreenRequest&) {}, args...);
}

} // namespace vf::ui
