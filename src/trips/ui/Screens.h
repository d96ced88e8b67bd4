#pragma once

namespace vf {
class ScreenRegistry;
}

namespace vf::trips {

// The trip planner.
void registerScreens(ScreenRegistry& r);

} // namespace vf::trips
