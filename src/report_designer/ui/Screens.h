/*
 * Declares the function that adds the report designer's screen to a registry.
 */
#pragma once

namespace vf {
class ScreenRegistry;
}

namespace vf::report_designer {

void registerScreens(vf::ScreenRegistry& r);

} // namespace vf::report_designer
