#pragma once

namespace vf::db {
class Connection;
}

namespace vf::schema {

// The rows the delivered database comes with (besides the menu catalogue): the settings row,
// the flags row, the version row, the first profile, scenario 1, water (feed 1), the unit 3,
// provinces, VAT conditions and the next-backup row. No user and no password.
void insertSeedRows(db::Connection& c);

} // namespace vf::schema
