/*
 * Fills the screen registry with the commercial dialogs, pairing the text name of each one with an
 * opener built for its class by dialogOpener.
 */
#include "commercial/ui/Screens.h"

#include "commercial/ui/FrmLiqCompra.h"
#include "commercial/ui/FrmLiqVta.h"
#include "commercial/ui/FrmLocalidades.h"
#include "commercial/ui/FrmPrecioLeche.h"
#include "commercial/ui/FrmPrexCat.h"
#include "commercial/ui/FrmPrexEst.h"
#include "commercial/ui/FrmProveedores.h"

#include "core/startup/ScreenRegistry.h"
#include "core/ui/ScreenOpener.h"

namespace vf::commercial {

void registerScreens(ScreenRegistry& r)
{
    // The name is plain text that the compiler does not check against the class beside it, so
    // renaming a class leaves its registered name as it was.
    r.add(QStringLiteral("FrmProveedores"), vf::ui::dialogOpener<ui::FrmProveedores>());
    r.add(QStringLiteral("FrmLocalidades"), vf::ui::dialogOpener<ui::FrmLocalidades>());
    r.add(QStringLiteral("FrmPrexCat"), vf::ui::dialogOpener<ui::FrmPrexCat>());
    r.add(QStringLiteral("FrmPrexEst"), vf::ui::dialogOpener<ui::FrmPrexEst>());
    r.add(QStringLiteral("FrmLiqCompra"), vf::ui::dialogOpener<ui::FrmLiqCompra>());
    r.add(QStringLiteral("FrmLiqVta"), vf::ui::dialogOpener<ui::FrmLiqVta>());
    r.add(QStringLiteral("FrmPrecioLeche"), vf::ui::dialogOpener<ui::FrmPrecioLeche>());
}

} // namespace vf::commercial
