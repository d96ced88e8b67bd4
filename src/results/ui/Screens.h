#pragma once

namespace vf {
class ScreenRegistry;
}

namespace vf::results {

// "FrmResultado", the result per batch.
void registerScreens(ScreenRegistry& r);

} // namespace vf::results
