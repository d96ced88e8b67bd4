#pragma once

namespace vf {
class ScreenRegistry;
}

namespace vf::commercial {

// The persons screen ("prov") and the localities screen, which has no command of its own:
// it opens from the persons and cattle-note screens under their commands.
void registerScreens(vf::ScreenRegistry& r);

} // namespace vf::commercial
