/*
 * Connects a connection to Jet: SQL functions go onto its SQLite handle, then callbacks translate
 * statements and report the kinds of select items.
 */
#include "core/db/jet/JetDialect.h"

#include "core/db/Connection.h"
#include "core/db/jet/JetFunctions.h"
#include "core/db/jet/JetSelectKinds.h"
#include "core/db/jet/JetTranslator.h"

namespace vf::db::jet {

void installJetDialect(Connection& c)
{
    registerJetFunctions(c.handle());
    c.setTranslator([](const QString& sql) { return translate(sql); });
    c.setKindReporter([](Connection& conn, const QString& sql) { return selectItemKinds(conn, sql); });
}

} // namespace vf::db::jet
