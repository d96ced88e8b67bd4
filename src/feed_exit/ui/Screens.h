#pragma once

namespace vf {
class ScreenRegistry;
}

namespace vf::feed_exit {

// The feed exit screen.
void registerScreens(ScreenRegistry& r);

} // namespace vf::feed_exit
