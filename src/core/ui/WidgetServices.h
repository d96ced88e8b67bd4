#pragma once

#include "core/services/Progress.h"
#include "core/services/Services.h"

class QWidget;

namespace vf::ui {

// Message boxes, input boxes, file dialogs and the desktop's "open" on real widgets.
class WidgetMessageService : public MessageService {
public:
    MsgResult show(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title) override;
};

class WidgetFileDialogService : public FileDialogService {
public:
    QString openFile(const QString& caption, const QString& dir, const QString& filter) override;
    QString saveFile(const QString& caption, const QString& dir, const QString& filter) override;
    QString folder(const QString& caption, const QString& dir) override;
};

// QInputDialog with Spanish captions; a masked one echoes "*".
class WidgetInputService : public InputService {
public:
    std::optional<QString> text(
        const QString& prompt, const QString& title, const QString& initial, bool masked) override;
};

class WidgetDesktopService : public DesktopService {
public:
    bool open(const QString& pathOrUrl) override;
    bool launch(const QString& program, const QStringList& arguments) override;
};

// File-dialog filters as Qt reads them: "Excel (*.xls)|*.xls|Todos|*.*" (description
// and pattern pairs split by "|", patterns split by ";") becomes
// "Excel (*.xls);;Todos (*.*)". A filter without "|" is returned as it is.
QString qtFileFilter(const QString& filter);

// Qt's own texts in Spanish (file and print dialogs, standard buttons, editor menus): Qt's
// translations for es from the Qt installation. False when they are not installed.
bool installQtTranslations();

// The program's wait for network exchanges (NetworkWait): the windows repaint, the busy
// window's bar moves, and only the "Cancelar" of the busy window or of the waiting panel on show
// takes input; its press stops the exchange. Timers and every other input wait.
vf::Progress windowNetworkWait();

// Installs the widget services, with Qt's translations and the network wait; the clock stays
// the system clock.
void installWidgetServices();

// The window dialogs should stay above: the active window, else nothing.
QWidget* dialogParent();

} // namespace vf::ui
