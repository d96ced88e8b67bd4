#pragma once

namespace vf {
class ScreenRegistry;
}

namespace vf::pens {

// Registers every screen of the pens folder with the main window's registry, and the
// pens' services the main window calls (the daily-gain update on activation).
void registerScreens(ScreenRegistry& r);

// The pen screen's part (FrmRodeos.cpp).
void registerPenScreens(ScreenRegistry& r);

} // namespace vf::pens
