#pragma once

#include "core/db/Value.h"

#include <QString>

#include <vector>

namespace vf::db {
class Connection;
}

namespace vf::db::jet {

// The kinds of a Jet SELECT's items that the text tells and the engine does not declare: Min,
// Max, First and Last of a date column, and CDate, DateSerial, DateAdd, DateValue, Date and Now.
// Unknown for the rest (plain columns keep their declared kind).
std::vector<FieldKind> selectItemKinds(Connection& c, const QString& sql);

} // namespace vf::db::jet
