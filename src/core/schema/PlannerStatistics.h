#pragma once

namespace vf::db {
class Connection;
}

namespace vf::schema {

// The query planner's statistics (sqlite_stat1) every file keeps. The program never runs
// ANALYZE over the data (seconds on a large file); a file without statistics gets rows of the
// typical shape of a feedlot (measured on the large sample: a few hundred thousand readings
// over five years, ten operators, 200 pens), one for each table and index it lacks. Rows the file
// has, its own ANALYZE's included, stay. The connection plans with them at once.
// Returns the rows written. Inside the schema check's transaction.
int ensurePlannerStatistics(db::Connection& c);

} // namespace vf::schema
