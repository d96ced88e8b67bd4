#include "core/startup/LaterServices.h"

namespace vf {

LaterServices& laterServices()
{
    static LaterServices s;
    return s;
}

} // namespace vf
