#pragma once

namespace vf {
class ScreenRegistry;
}

namespace vf::results {

// "FrmResultado", the result per batch, and "FrmExistencias", the cattle on hand per owner.
void registerScreens(ScreenRegistry& r);

} // namespace vf::results
