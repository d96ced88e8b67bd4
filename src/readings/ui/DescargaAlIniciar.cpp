#include "readings/ui/DescargaAlIniciar.h"

#include "readings/ui/FrmSucesos.h"

#include "core/ui/EventPump.h"

namespace vf::readings::ui {

void Descarga_Al_Iniciar(QObject* owner, db::Connection& c)
{
    FrmSucesos f(c, qobject_cast<QWidget*>(owner));
    f.setDescargaAutomatica(true);
    // Shown without waiting, yet no other window takes a click while it works.
    f.setWindowModality(Qt::ApplicationModal);
    f.show();
    f.CmdDescargar_Click();
    vf::ui::EventPump::pump();
    if (f.hayViajesNuevos()) {
        f.Grabar();
        vf::ui::EventPump::pump();
    }
    f.setDescargaAutomatica(false);
    f.setHayViajesNuevos(false);
    f.close();
    vf::ui::EventPump::pump();
}

} // namespace vf::readings::ui
