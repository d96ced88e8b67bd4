#include "stock/ui/Screens.h"

#include "stock/ui/FrmStockIn.h"
#include "stock/ui/FrmStockOut.h"

#include "core/startup/ScreenRegistry.h"
#include "core/ui/ScreenOpener.h"

namespace vf::stock {

void registerScreens(ScreenRegistry& r)
{
    // The ribbon's key switches on its kind's option ("OptCompra", "OptProd", "OptRec").
    r.add(QStringLiteral("FrmStockIn"),
        vf::ui::preparedDialogOpener<ui::FrmStockIn>(
            [](ui::FrmStockIn& w, const ScreenRequest& q) { w.elegirOpcion(q.option); }));
    r.add(QStringLiteral("FrmStockOut"), vf::ui::dialogOpener<ui::FrmStockOut>());
}

} // namespace vf::stock
