/*
 * Fills the registry it is given with six dialogs, each under the text key by which it is
 * registered. Five use the plain opener; the maintenance dialog uses one that also runs a
 * preparation step with the request.
 */
#include "admin/ui/Screens.h"

#include "admin/ui/FrmCrearUsuario.h"
#include "admin/ui/FrmDatUsuario.h"
#include "admin/ui/FrmMantenimiento.h"
#include "admin/ui/FrmNotas.h"
#include "admin/ui/FrmTablero.h"
#include "admin/ui/FrmTipoUsuario.h"

#include "core/startup/ScreenRegistry.h"
#include "core/ui/ScreenOpener.h"

namespace vf::admin {

void registerScreens(ScreenRegistry& r)
{
    // The keys mix "frm" and "Frm", so copy the spelling exactly when referring to one.
    r.add(QStringLiteral("frmCrearUsuario"), vf::ui::dialogOpener<ui::FrmCrearUsuario>());
    r.add(QStringLiteral("frmTipoUsuario"), vf::ui::dialogOpener<ui::FrmTipoUsuario>());
    r.add(QStringLiteral("FrmDatUsuario"), vf::ui::dialogOpener<ui::FrmDatUsuario>());
    r.add(QStringLiteral("FrmTablero"), vf::ui::dialogOpener<ui::FrmTablero>());
    r.add(QStringLiteral("FrmNotas"), vf::ui::dialogOpener<ui::FrmNotas>());
    // The login's "Recuperar" disables "Ruta de la aplicación" of the restore tab.
    r.add(QStringLiteral("frmMantenimiento"),
        vf::ui::preparedDialogOpener<ui::FrmMantenimiento>([](ui::FrmMantenimiento& f, const ScreenRequest& q) {
            // Decided per request: with another option this step leaves the dialog as it was
            // built.
            if (q.option == QLatin1String("chkRecuperar"))
                f.deshabilitarRecuperarEnCarpeta();
        }));
}

} // namespace vf::admin
