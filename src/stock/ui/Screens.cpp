#include "stock/ui/Screens.h"

#include "stock/ProyeccionStock.h"
#include "stock/ui/FrmConStock.h"
#include "stock/ui/FrmProyStk.h"
#include "stock/ui/FrmStockIn.h"
#include "stock/ui/FrmStockOut.h"

#include "core/services/Services.h"
#include "core/startup/ScreenRegistry.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/ScreenOpener.h"

#include <QApplication>

namespace vf::stock {

void registerScreens(ScreenRegistry& r)
{
    // The ribbon's key switches on its kind's option ("OptCompra", "OptProd", "OptRec"); the stock
    // query hands over the voucher to modify.
    r.add(QStringLiteral("FrmStockIn"),
        vf::ui::preparedDialogOpener<ui::FrmStockIn>([](ui::FrmStockIn& w, const ScreenRequest& q) {
            w.elegirOpcion(q.option);
            w.setId_Movimiento_Modif(q.recordId);
        }));
    r.add(QStringLiteral("FrmStockOut"),
        vf::ui::preparedDialogOpener<ui::FrmStockOut>(
            [](ui::FrmStockOut& w, const ScreenRequest& q) { w.setId_Movimiento_Modif(q.recordId); }));
    r.add(QStringLiteral("FrmConStock"), vf::ui::dialogOpener<ui::FrmConStock>());

    // With Proyeccion_Cargada at 0 the projection only refreshes the stock alarm and shows no
    // window; never under an open modal screen (its work may hold a transaction or expect the
    // figures it shows to stay).
    const ScreenOpener pantalla = vf::ui::dialogOpener<ui::FrmProyStk>();
    r.add(QStringLiteral("FrmProyStk"), [pantalla](const ScreenRequest& q) {
        if (sharedSettings().Proyeccion_Cargada != 0) {
            pantalla(q);
            return;
        }
        if (QApplication::activeModalWidget())
            return;
        Pasada_Alarma_Stock(*q.connection, vf::today());
    });
}

} // namespace vf::stock
