#pragma once

namespace vf {
class ScreenRegistry;
}

namespace vf::feeds {

// The feed, concentrate and price-history screens.
void registerScreens(ScreenRegistry& r);

} // namespace vf::feeds
