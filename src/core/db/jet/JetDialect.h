#pragma once

namespace vf::db {
class Connection;
}

namespace vf::db::jet {

// Installs Jet's dialect on a connection: the statement translator and the
// VBA functions (IIF, VAL, NZ, FORMAT, ...).
void installJetDialect(Connection& c);

} // namespace vf::db::jet
