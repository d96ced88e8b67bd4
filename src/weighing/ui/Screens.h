/*
 * Declares the function that enters the weighing screens in a ScreenRegistry.
 */
#pragma once

namespace vf {
class ScreenRegistry;
}

namespace vf::weighing {
void registerScreens(vf::ScreenRegistry& r);
}
