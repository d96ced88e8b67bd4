#pragma once

namespace vf {
class ScreenRegistry;
}

namespace vf::stock {

// The incoming and outgoing stock voucher screens.
void registerScreens(ScreenRegistry& r);

} // namespace vf::stock
