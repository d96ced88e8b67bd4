#include "core/db/jet/JetDialect.h"

#include "core/db/Connection.h"

namespace vf::db::jet {

void installJetDialect(Connection&)
{
}

} // namespace vf::db::jet
