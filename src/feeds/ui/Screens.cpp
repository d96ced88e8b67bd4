#include "feeds/ui/Screens.h"

#include "feeds/ui/FrmAlimentos.h"
#include "feeds/ui/FrmConcentrados.h"
#include "feeds/ui/FrmHistorialAlim.h"

#include "core/services/Session.h"
#include "core/startup/ScreenRegistry.h"

#include <QWidget>

namespace vf::feeds {

namespace {

template <class Screen> void abrir(const ScreenRequest& request)
{
    if (!session().conexionBase())
        return;
    Screen dlg(nullptr, qobject_cast<QWidget*>(request.owner));
    dlg.exec();
}

} // namespace

void registerScreens(ScreenRegistry& r)
{
    r.add(QStringLiteral("FrmAlimentos"), &abrir<ui::FrmAlimentos>);
    r.add(QStringLiteral("FrmConcentrados"), &abrir<ui::FrmConcentrados>);
    r.add(QStringLiteral("FrmHistorialAlim"), &abrir<ui::FrmHistorialAlim>);
}

} // namespace vf::feeds
