#pragma once

namespace vf {
class ScreenRegistry;
}

namespace vf::recipes {

// The recipe screen.
void registerScreens(ScreenRegistry& r);

} // namespace vf::recipes
