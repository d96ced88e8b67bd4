#pragma once

namespace vf {
class ScreenRegistry;
}

namespace vf::health {

// The treatments screen ("FrmSanitario") and the product catalogue it opens ("FrmProductos").
void registerScreens(ScreenRegistry& r);

} // namespace vf::health
