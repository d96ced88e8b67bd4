#pragma once

#include <QString>

namespace vf::db {

// A text as a Jet Like pattern that matches it literally: the wildcards "*", "%", "?", "_",
// "#" and "[" stand in brackets. Add "*" for a prefix search.
QString likeLiteral(const QString& text);

} // namespace vf::db
