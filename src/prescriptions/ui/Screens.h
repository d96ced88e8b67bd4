#pragma once

namespace vf {
class ScreenRegistry;
}

namespace vf::prescriptions {

// The prescriptions list.
void registerScreens(ScreenRegistry& r);

} // namespace vf::prescriptions
