#pragma once

namespace vf {
class ScreenRegistry;
}

namespace vf::admin {

// The users, profiles and own-data screens.
void registerScreens(ScreenRegistry& r);

} // namespace vf::admin
