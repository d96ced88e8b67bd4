#pragma once

#include <QString>

// Names in the order a Spanish reader expects: case and accents ignored, "ñ" a letter of its own
// after "n" ("nube" < "ñandú" < "oveja"). SQLite's own ORDER BY folds only A to Z.
namespace vf::text {

// The text reduced to what the order compares.
QString readingKey(const QString& s);
// Negative, 0 or positive, as a before b, equal or after.
int compareReading(const QString& a, const QString& b);

} // namespace vf::text
