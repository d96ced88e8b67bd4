#pragma once

namespace vf {
class ScreenRegistry;
}

namespace vf::feeds {

// The feed, concentrate and price-history screens, and the feeds' services the stock
// calculation calls.
void registerScreens(ScreenRegistry& r);

} // namespace vf::feeds
