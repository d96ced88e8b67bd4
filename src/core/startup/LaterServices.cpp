/*
 * Holds the two process-wide callback tables, each built on first use and shared by reference.
 */
#include "core/startup/LaterServices.h"

namespace vf {

LaterServices& laterServices()
{
    static LaterServices s;
    return s;
}

} // namespace vf

#include "core/startup/MainWindowServices.h"

namespace vf {

MainWindowServices& mainWindowServices()
{
    static MainWindowServices s;
    return s;
}

} // namespace vf
