#include "pens/ui/Screens.h"

namespace vf::pens {

void registerScreens(ScreenRegistry& r)
{
    registerPenScreens(r);
}

} // namespace vf::pens
