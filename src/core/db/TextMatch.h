#pragma once

#include <QString>

struct sqlite3;

namespace vf::db {

// How the searches as you type compare a name with what was typed: the typed text literally
// (no character is a wildcard: "%", "_", "*", "?", "#" and "[" match only themselves) and
// without regard to case for every letter, "ñ" and accented ones included ("á" matches "Á",
// not "a"). SQLite's own LIKE and NOCASE fold only A to Z.
bool textStartsWith(const QString& value, const QString& prefix);
bool textEquals(const QString& value, const QString& text);

// The same as SQL functions on a connection, for Jet and native statements alike:
// text_starts(value, prefix) and text_equals(value, text) give 1 or 0; a Null on either
// side gives 0. Every connection registers them when it opens.
void registerTextMatch(sqlite3* db);

} // namespace vf::db
