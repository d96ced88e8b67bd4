/*
 * Declares the call that adds the report screens to a registry.
 */
#pragma once

namespace vf {
class ScreenRegistry;
}

namespace vf::reports {
void registerScreens(vf::ScreenRegistry& r);
}
