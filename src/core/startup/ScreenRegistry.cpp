#include "core/startup/ScreenRegistry.h"

namespace vf {

bool ScreenRegistry::open(const QString& screen, const ScreenRequest& request) const
{
    auto it = m_openers.constFind(screen);
    if (it == m_openers.constEnd() || !*it)
        return false;
    (*it)(request);
    return true;
}

ScreenRegistry& screens()
{
    static ScreenRegistry r;
    return r;
}

} // namespace vf
