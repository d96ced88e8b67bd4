#include "prescriptions/ui/Screens.h"

#include "prescriptions/ui/FrmPrescripciones.h"
#include "prescriptions/ui/FrmVerPres.h"

#include "core/startup/ScreenRegistry.h"
#include "core/ui/ScreenOpener.h"

namespace vf::prescriptions {

namespace {

// The prescription (`relatedId`) the read trip `recordId` followed; the reply says whether the
// user confirmed another one, and which.
void verPrescripcion(const ScreenRequest& request)
{
    vf::ui::keptDialog<ui::FrmVerPres>(request, QStringLiteral("FrmVerPres"), [&](ui::FrmVerPres& v) {
        v.setId_Lectura_Ver(request.recordId);
        v.setId_Prescripcion_Ver(request.relatedId);
        v.exec();
        if (request.reply) {
            request.reply->changed = v.Prescripcion_Cambiada() == 1;
            request.reply->recordId = v.Id_Prescripcion_Ver();
        }
    });
}

} // namespace

void registerScreens(ScreenRegistry& r)
{
    r.add(QStringLiteral("FrmPrescripciones"), vf::ui::dialogOpener<ui::FrmPrescripciones>());
    r.add(QStringLiteral("FrmVerPres"), &verPrescripcion);
}

} // namespace vf::prescriptions
