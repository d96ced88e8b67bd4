/*
 * Declares the call that adds this module's dialogs to a registry.
 */
#pragma once

namespace vf {
class ScreenRegistry;
}

namespace vf::bunks {
void registerScreens(vf::ScreenRegistry& r);
}
