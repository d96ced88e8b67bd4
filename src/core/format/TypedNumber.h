#pragma once

#include <QString>

#include <optional>

namespace vf::fmt {

// What a field or a grid cell takes: whole numbers (heads, counts, priorities) or numbers
// with decimals (prices, dry matter, kilos).
enum class NumberKind { Whole, Decimal };

// A number as a user of this locale types it, read with the user's separators (es-AR:
// decimal ",", thousands "."):
// - a text holding both separators reads the thousands one as grouping: "1.320,75";
// - a text with only "." follows the kind: in a decimal field it is the numeric keypad's
//   decimal comma ("1.20" is 1,2), in a whole-number field the thousands separator
//   ("1.200" is 1200);
// - a leading "-" or "+" is a sign; blanks around the number are ignored.
// Nothing for an empty text or one that is not such a number: letters, two decimal
// separators, groups of other than three digits, grouping after the decimals; a whole-number
// field also refuses a fraction other than zeros.
std::optional<double> readTypedNumber(const QString& typed, NumberKind kind);

// The kind a Format pattern shows: Decimal when it has digits after its decimal point
// ("#,##0.00", "0.000"), else Whole ("#,##0").
NumberKind kindOfPattern(const QString& pattern);

} // namespace vf::fmt
