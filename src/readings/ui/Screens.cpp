#include "readings/ui/Screens.h"

#include "readings/ui/FrmMixers.h"
#include "readings/ui/FrmNuevaCarga.h"
#include "readings/ui/FrmNuevaDescarga.h"
#include "readings/ui/FrmNuevoViaje.h"
#include "readings/ui/FrmSucesos.h"

#include "core/startup/ScreenRegistry.h"
#include "core/ui/ScreenOpener.h"

namespace vf::readings {

namespace {

const QString kCarga = QStringLiteral("FrmNuevaCarga");
const QString kDescarga = QStringLiteral("FrmNuevaDescarga");

// Only a local save of the lines leaves "cargar": the opener then loads its view again.
void recargar(const ScreenRequest& request, const ui::FrmNuevaCarga& lineas)
{
    if (request.reply)
        request.reply->changed = lineas.viajeActual() == QLatin1String("cargar");
}

// The unplanned lines of one trip (`recordId`, saved to the target `option`), or of the trip the
// screen kept when the request names none.
template <class Lineas> void abrirLineas(const ScreenRequest& request, const QString& name)
{
    vf::ui::keptDialog<Lineas>(request, name, [&](Lineas& d) {
        if (request.recordId != 0) {
            d.setDestinoGuardado(request.option);
            d.setViajeActual(QString::number(request.recordId));
        }
        d.exec();
        recargar(request, d);
    });
}

// A new trip, whose lines go through the opener's own lines screens.
void abrirViaje(const ScreenRequest& request)
{
    vf::ui::keptDialog<ui::FrmNuevaCarga>(request, kCarga, [&](ui::FrmNuevaCarga& cargas) {
        vf::ui::keptDialog<ui::FrmNuevaDescarga>(request, kDescarga, [&](ui::FrmNuevaDescarga& descargas) {
            ui::FrmNuevoViaje dlg(*request.connection, &cargas, &descargas, qobject_cast<QWidget*>(request.owner));
            dlg.exec();
            recargar(request, cargas);
        });
    });
}

} // namespace

void registerScreens(ScreenRegistry& r)
{
    r.add(QStringLiteral("FrmSucesos"), vf::ui::dialogOpener<ui::FrmSucesos>());
    r.add(QStringLiteral("FrmMixers"), vf::ui::dialogOpener<ui::FrmMixers>());
    r.add(kCarga, [](const ScreenRequest& q) { abrirLineas<ui::FrmNuevaCarga>(q, kCarga); });
    r.add(kDescarga, [](const ScreenRequest& q) { abrirLineas<ui::FrmNuevaDescarga>(q, kDescarga); });
    r.add(QStringLiteral("FrmNuevoViaje"), &abrirViaje);
}

} // namespace vf::readings
