#pragma once

namespace vf {
class ScreenRegistry;
}

namespace vf::bunks {

// The feeding reports.
void registerScreens(ScreenRegistry& r);

} // namespace vf::bunks
