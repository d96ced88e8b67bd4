#pragma once

#include <QString>

namespace vf::db {

// A table, column or index name for SQLite text: "name", with inner quotes doubled.
QString quoteIdentifier(const QString& name);

} // namespace vf::db
