#pragma once

namespace vf {
class ScreenRegistry;
}

namespace vf::readings {

// The review screen of the mixers' readings, the mixers, and the unplanned loads, discharges
// and trips other screens open.
void registerScreens(ScreenRegistry& r);

} // namespace vf::readings
