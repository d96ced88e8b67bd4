#include "core/db/jet/JetDialect.h"

#include "core/db/Connection.h"
#include "core/db/jet/JetFunctions.h"
#include "core/db/jet/JetTranslator.h"

namespace vf::db::jet {

void installJetDialect(Connection& c)
{
    registerJetFunctions(c.handle());
    c.setTranslator([](const QString& sql) { return translate(sql); });
}

} // namespace vf::db::jet
