#pragma once

namespace vf {
class ScreenRegistry;
}

namespace vf::cattle {

// The purchase intake note ("FrmIngresoC").
void registerScreens(ScreenRegistry& r);

} // namespace vf::cattle
