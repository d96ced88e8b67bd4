#pragma once

#include <QString>

#include <optional>

namespace vf::fmt {

// What a field or a grid cell takes: whole numbers (heads, counts, priorities), amounts
// (money, prices, kilos: numbers with decimals that run into thousands) or other numbers with
// decimals (percentages, dry matter, factors).
enum class NumberKind { Whole, Decimal, Amount };

// A number as a user of this locale types it, read with the user's separators (es-AR:
// decimal ",", thousands "."):
// - a text holding both separators reads the thousands one as grouping: "1.320,75";
// - a text with only "." follows the kind: in a whole-number field and in an amount it is the
//   thousands separator ("1.200" is 1200, "18.000.000"), except that in an amount a single "."
//   that does not group the digits in threes is the numeric keypad's decimal comma ("12.5");
//   in a decimal field it is always that comma ("1.20" is 1,2; "1.025" is 1,025);
// - a leading "-" or "+" is a sign; blanks around the number are ignored.
// Nothing for an empty text or one that is not such a number: letters, two decimal
// separators, groups of other than three digits, a group starting with 0, grouping after the
// decimals; a whole-number field also refuses a fraction other than zeros.
std::optional<double> readTypedNumber(const QString& typed, NumberKind kind);

// The kind a Format pattern shows: Whole without digits after its decimal point ("#,##0");
// with them, Amount when it groups thousands ("#,##0.00", "$ #,##0.00"), else Decimal ("0.000").
NumberKind kindOfPattern(const QString& pattern);

} // namespace vf::fmt
