#pragma once

namespace vf {
class ScreenRegistry;
}

namespace vf::readings {

// The review screen of the mixers' readings.
void registerScreens(ScreenRegistry& r);

} // namespace vf::readings
