#pragma once

#include <QString>

namespace vf::text {

// StrConv's proper case: the first letter of every word capital, the rest lower case; words are
// split by blanks only ("o'brien" gives "O'brien", as it always has).
QString properCase(const QString& text);

} // namespace vf::text
