#pragma once

namespace vf {
class ScreenRegistry;
}

namespace vf::prescriptions {

// The prescriptions list, and the prescription of one read trip (the trip audit opens it).
void registerScreens(ScreenRegistry& r);

} // namespace vf::prescriptions
