#pragma once

namespace vf {
class ScreenRegistry;
}

namespace vf::cattle {

// The purchase intake note ("FrmIngresoC"), the sale note ("FrmEgresoC") and the death note
// ("frmEgXM").
void registerScreens(ScreenRegistry& r);

} // namespace vf::cattle
