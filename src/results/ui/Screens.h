#pragma once

namespace vf {
class ScreenRegistry;
}

namespace vf::results {

// The cattle on hand per owner ("FrmExistencias").
void registerScreens(ScreenRegistry& r);

} // namespace vf::results
